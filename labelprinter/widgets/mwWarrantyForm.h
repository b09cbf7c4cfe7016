// Warranty form (print kind 3): the warranty data of one beacon, printed on the PDF form
// "warranty".
#ifndef LABELPRINTER_MWWARRANTYFORM_H
#define LABELPRINTER_MWWARRANTYFORM_H

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace Ui {
class mwWarrantyForm;
}

inline namespace labelprinter {
class UProdSql;
}

class mwWarrantyForm : public QWidget
{
    Q_OBJECT

public:
    mwWarrantyForm(QWidget *parent, QList<QString> *printedData);
    ~mwWarrantyForm() override;

    // printData: 0 product, 1 hex ID (15 digits), 2 serial number, 5 battery month, 6 battery
    // year, 7 printer (only in a list of exactly 8). False for fewer than 7 entries.
    bool setPrintData(QList<QString> *printData);
    // False when the form is incomplete, the print dialog is cancelled or printing failed.
    bool printForm();
    // Values of the form's placeholders, in placeholder order.
    QStringList formValues() const;

private slots:
    void slotEditModelDatas();
    void slotEditModelComboBox();

private:
    Ui::mwWarrantyForm *ui;
    QString printerName;
    UProdSql *prodSql;
    QList<QString> *printedData;
};

#endif
