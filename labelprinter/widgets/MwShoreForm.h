// Shore-based maintenance form (print kind 5): a serial number printed on the brand's PDF form
// "<brand>_SBM_Form".
#ifndef LABELPRINTER_MWSHOREFORM_H
#define LABELPRINTER_MWSHOREFORM_H

#include <QList>
#include <QString>
#include <QWidget>

namespace Ui {
class MwShoreForm;
}

class MwShoreForm : public QWidget
{
    Q_OBJECT

public:
    explicit MwShoreForm(QWidget *parent);
    ~MwShoreForm() override;

    // printData: 0 serial number text, 1 brand, 2 printer (only in a list of exactly 3).
    // False for fewer than 2 entries.
    bool setPrintData(QList<QString> *printData);
    // False when the serial number is empty, the print dialog is cancelled or printing failed.
    bool printForm();

private:
    Ui::MwShoreForm *ui;
    QString printerName;
};

#endif
