/*
 * Collects the programming data of one beacon and prints it as a list of values on a brand's PDF
 * form. The constructor offers the whole catalogue; a print list then narrows the form to one
 * product and locks its message and serial number. Printing checks the fields, builds the values
 * from them and reports the choices back through the caller's list.
 */
#include "mwProgCertForm.h"
#include "ui_mwProgCertForm.h"

#include "LabelData.h"
#include "UProdSql.h"
#include "formEntry.h"
#include "pdfFormPrint.h"

#include <QDate>
#include <QDebug>

mwProgCertForm::mwProgCertForm(QWidget *parent, QList<QString> *printedData)
    : QWidget(parent), ui(new Ui::mwProgCertForm), prodSql(nullptr),
      versionText(QStringLiteral("NA")), printedData(printedData)
{
    ui->setupUi(this);
    prodSql = new UProdSql();
    fillProductChoices(ui, prodSql);
    // Connected after the boxes are filled, so the first filling does not run the slot.
    connect(ui->comboBoxBrand, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &mwProgCertForm::slotEditModelComboBox);
}

mwProgCertForm::~mwProgCertForm()
{
    delete prodSql;
    delete ui;
}

void mwProgCertForm::slotEditModelComboBox()
{
    showModelsOfBrand(ui, prodSql);
}

bool mwProgCertForm::setPrintData(QList<QString> *printData)
{
    if (!printData || printData->size() < 4) {
        qDebug() << "MwProgCert: Not enough input informations";
        return false;
    }
    const QList<QString> &data = *printData;
    const QString product = data.at(0);
    setTextLocked(ui->lineEditHexId, data.at(1));
    // Z number 100 and serial number 5 show as "100-5".
    setTextLocked(ui->lineEditSerialNb,
                  QStringLiteral("%1-%2").arg(prodSql->getZNumber(product)).arg(data.at(2)));

    // Clearing and refilling the brand box changes its index; a live connection would refill the
    // model box with all the brand's products instead of the listed one.
    disconnect(ui->comboBoxBrand, nullptr, this, nullptr);
    ui->comboBoxBrand->clear();
    ui->comboBoxModel->clear();
    ui->comboBoxBrand->addItem(prodSql->getBrand(product));
    ui->comboBoxModel->addItem(product);

    versionText = data.at(3);
    if (data.size() >= 5)
        printerName = data.at(4);
    return true;
}

QString mwProgCertForm::formName() const
{
    return QStringLiteral("%1_Prog_Certif").arg(ui->comboBoxBrand->currentText());
}

QStringList mwProgCertForm::formValues() const
{
    const QString hex = ui->lineEditHexId->text();
    const QString brand = ui->comboBoxBrand->currentText();
    const QString model = ui->comboBoxModel->currentText();
    // The order is the contract with the PDF form: moving an entry moves it to another
    // placeholder. Brand B, model M and Z number 100 give "B M (Z100)" in the tenth value.
    return {lbl::protocolName(hex, true),
            ui->lineEditSerialNb->text(),
            lbl::hexIdFromMessage(hex),
            brand,
            lbl::midCountryText(hex),
            versionText,
            model,
            lbl::hexIdChecksum(hex),
            hex,
            QStringLiteral("%1 %2 (Z%3)").arg(brand, model, QString::number(prodSql->getZNumber(model))),
            QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")),
            lbl::identificationText(hex),
            prodSql->getPartNumber(model)};
}

bool mwProgCertForm::printForm()
{
    // The full 36-digit message is needed here, since the ID, checksum and protocol are all
    // derived from it.
    if (ui->lineEditHexId->text().size() != 36 || ui->lineEditSerialNb->text().isEmpty()
        || ui->comboBoxModel->currentText().isEmpty()) {
        qDebug() << "MwProgCert: missing information" << ui->lineEditHexId->text()
                 << ui->lineEditSerialNb->text() << ui->comboBoxModel->currentText();
        showMissingInformation();
        return false;
    }
    if (!printPdfFormOn(this, QStringLiteral("Programming Certificate"), &printerName, formName(),
                        formValues()))
        return false;
    // Appended only after a successful print; the list belongs to the caller and may be null.
    if (printedData)
        *printedData << ui->comboBoxBrand->currentText() << ui->comboBoxModel->currentText() << printerName;
    return true;
}
