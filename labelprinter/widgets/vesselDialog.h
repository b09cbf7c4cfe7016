// Asks for the vessel name printed on a box label.
#ifndef LABELPRINTER_VESSELDIALOG_H
#define LABELPRINTER_VESSELDIALOG_H

#include <QDialog>

namespace Ui {
class vesselDialog;
}

class vesselDialog : public QDialog
{
    Q_OBJECT

public:
    explicit vesselDialog(QWidget *parent = nullptr);
    ~vesselDialog() override;

    QString vesselName() const;

private:
    Ui::vesselDialog *ui;
};

#endif
