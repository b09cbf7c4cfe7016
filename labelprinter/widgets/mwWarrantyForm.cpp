/*
 * Gathers the warranty data of one beacon and prints it on the "warranty" PDF form. Without a
 * print list, the brand box drives the model box, which drives the model number. A print list
 * replaces these choices with a single product and cuts those links. Printing checks the fields,
 * passes their values on in a fixed order and reports brand, model and printer to the caller's
 * list.
 */
#include "mwWarrantyForm.h"
#include "ui_mwWarrantyForm.h"

#include "LabelData.h"
#include "UProdSql.h"
#include "formEntry.h"
#include "pdfFormPrint.h"

#include <QDebug>

mwWarrantyForm::mwWarrantyForm(QWidget *parent, QList<QString> *printedData)
    : QWidget(parent), ui(new Ui::mwWarrantyForm), prodSql(nullptr), printedData(printedData)
{
    ui->setupUi(this);
    prodSql = new UProdSql();

    fillProductChoices(ui, prodSql);
    showModelNumber(ui, prodSql);
    // The default expiry depends on the model shown, so the product boxes must be filled first.
    setBatteryDefaults(ui, prodSql);

    connect(ui->comboBoxBrand, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &mwWarrantyForm::slotEditModelComboBox);
    connect(ui->comboBoxModel, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &mwWarrantyForm::slotEditModelDatas);
}

mwWarrantyForm::~mwWarrantyForm()
{
    // The catalogue object is owned here; the printed data list is the caller's and is left alone.
    delete prodSql;
    delete ui;
}

void mwWarrantyForm::slotEditModelDatas()
{
    showModelNumber(ui, prodSql);
}

void mwWarrantyForm::slotEditModelComboBox()
{
    // Clearing and refilling the model box would run the model slot on the way, even with no model
    // shown. It is cut off meanwhile and called once when the new list stands.
    disconnect(ui->comboBoxModel, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
               &mwWarrantyForm::slotEditModelDatas);
    showModelsOfBrand(ui, prodSql);
    slotEditModelDatas();
    connect(ui->comboBoxModel, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &mwWarrantyForm::slotEditModelDatas);
}

bool mwWarrantyForm::setPrintData(QList<QString> *printData)
{
    // Entries 0 to 2 are product, ID and serial number, 5 and 6 the battery month and year; 3 and
    // 4 are not read.
    if (!printData || printData->size() < 7) {
        qDebug() << "MwWarranty: Not enough input informations";
        return false;
    }
    const QList<QString> &data = *printData;
    const QString product = data.at(0);
    const QString hex = data.at(1);
    setTextLocked(ui->lineEditModelNbr, product);
    setTextLocked(ui->lineEditHexId, hex);
    setTextLocked(ui->lineEditSerialNb,
                  QStringLiteral("%1-%2").arg(prodSql->getZNumber(product)).arg(data.at(2)));
    setTextLocked(ui->lineEditCountry, lbl::midCountryText(hex));

    // Left connected, the refills below would put all the brand's products in the model box and
    // overwrite the model number field set above.
    disconnect(ui->comboBoxBrand, nullptr, this, nullptr);
    disconnect(ui->comboBoxModel, nullptr, this, nullptr);
    ui->comboBoxBrand->clear();
    ui->comboBoxModel->clear();
    ui->comboBoxBrand->addItem(prodSql->getBrand(product));
    ui->comboBoxModel->addItem(product);

    ui->spinBoxBattMM->setValue(data.at(5).toInt());
    ui->spinBoxBattYY->setValue(data.at(6).toInt());
    // The printer is taken only from a list of exactly eight entries; otherwise the name stays as
    // it was.
    if (data.size() == 8)
        printerName = data.at(7);
    return true;
}

QStringList mwWarrantyForm::formValues() const
{
    const QString hex = ui->lineEditHexId->text();
    // The seven values go by position, so their order must match the form. Month and year are
    // padded with zeros: 3 and 2031 give "03/2031".
    return {ui->lineEditSerialNb->text(),
            ui->lineEditCountry->text(),
            hex,
            lbl::identificationText(hex),
            QStringLiteral("%1 %2").arg(ui->comboBoxBrand->currentText(), ui->comboBoxModel->currentText()),
            lbl::protocolName(hex, false),
            QStringLiteral("%1/%2")
                .arg(ui->spinBoxBattMM->value(), 2, 10, QLatin1Char('0'))
                .arg(ui->spinBoxBattYY->value(), 4, 10, QLatin1Char('0'))};
}

bool mwWarrantyForm::printForm()
{
    // The form wants the 15-digit ID, not the complete message.
    if (ui->lineEditHexId->text().size() != 15 || ui->lineEditSerialNb->text().isEmpty()
        || ui->lineEditModelNbr->text().isEmpty() || ui->comboBoxModel->currentText().isEmpty()) {
        showMissingInformation();
        return false;
    }
    if (!printPdfFormOn(this, QStringLiteral("Warranty Certificate"), &printerName, QStringLiteral("warranty"),
                        formValues()))
        return false;
    // Reached only after a successful print, so a cancelled one adds nothing to the list.
    if (printedData)
        *printedData << ui->comboBoxBrand->currentText() << ui->comboBoxModel->currentText() << printerName;
    return true;
}
