// Application-modal dialog hosting one print widget, with Print and Cancel.
#ifndef LABELPRINTER_PRINTDIALOG_H
#define LABELPRINTER_PRINTDIALOG_H

#include <QDialog>

namespace Ui {
class printDialog;
}

class printDialog : public QDialog
{
    Q_OBJECT

public:
    printDialog(QWidget *parent, unsigned kind, QWidget *printWidget);
    ~printDialog() override;

private slots:
    void slotPrintButton();
    void slotCancelButton();

private:
    Ui::printDialog *ui;
    QWidget *printWidget;
    unsigned printKind;
};

#endif
