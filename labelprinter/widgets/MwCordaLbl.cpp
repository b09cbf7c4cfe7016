/*
 * Fills, checks and prints the form of one box label. A list from setPrintData or the user's own
 * choices end up in the form's fields; printLabel reads them, adds what the product source knows
 * of the model, and passes everything as one content record to CordaLabel::paint. The brand, model
 * and HRU boxes drive each other, so their connections are kept as handles and cut whenever code
 * changes the boxes. Ratio and offsets live in members that follow the spin boxes.
 */
#include "MwCordaLbl.h"

#include "CordaLabelPainter.h"
#include "LabelData.h"
#include "LabelText.h"
#include "UProdInfo.h"
#include "UProdSql.h"
#include "formEntry.h"
#include "labelPrinterSetup.h"
#include "printerChoice.h"
#include "ui_MwCordaLbl.h"
#include "vesselDialog.h"

#include <QDate>
#include <QDebug>
#include <QPainter>
#include <QPrinter>

namespace {
const int kHruYears = 7;
const int kEntriesNeeded = 7;
const int kEntriesWithAdjustments = 17;
const QString kTrue = QStringLiteral("true");
} // namespace

// The printed list belongs to the caller and may be null. It is written only at the end of a
// print, so it must live as long as this widget can print.
MwCordaLbl::MwCordaLbl(QWidget *parent, QList<QString> *printed)
    : QWidget(parent)
    , ui(new Ui::MwCordaLbl)
    , printedData(printed)
{
    ui->setupUi(this);
    ui->doubleSpinBoxRatio->setValue(ratio);
    connectChoices();
    connect(ui->lineEditHexId, &QLineEdit::editingFinished, this, &MwCordaLbl::slotHexIDEntered);
    connect(ui->doubleSpinBoxRatio, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &MwCordaLbl::slotDoubleSpinBoxRatio);
    connect(ui->spinBoxXOffset, QOverload<int>::of(&QSpinBox::valueChanged), this, &MwCordaLbl::slotSpinBoxXOffset);
    connect(ui->spinBoxYOffset, QOverload<int>::of(&QSpinBox::valueChanged), this, &MwCordaLbl::slotSpinBoxYOffset);
    initFields();
}

MwCordaLbl::~MwCordaLbl()
{
    delete productSql;
    delete ui;
}

// Stores a handle for each connection, so that one box can be cut alone, as initFields does with
// the brand box.
void MwCordaLbl::connectChoices()
{
    // A slot may reconnect while a fill is still running: never hold two connections of a box.
    disconnectChoices();
    brandConnection = connect(ui->comboBoxBrand, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                              &MwCordaLbl::slotEditModelComboBox);
    hruConnection = connect(ui->checkBoxHRU, &QCheckBox::stateChanged, this, &MwCordaLbl::slotEditModelComboBox);
    modelConnection = connect(ui->comboBoxModel, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                              &MwCordaLbl::slotTextModelComboBox);
}

// On the first call the handles are still empty; disconnecting an empty handle does nothing, so no
// test is needed.
void MwCordaLbl::disconnectChoices()
{
    disconnect(brandConnection);
    disconnect(hruConnection);
    disconnect(modelConnection);
}

void MwCordaLbl::initFields()
{
    productSql = new UProdSql(nullptr);
    // Only the brand slot is cut for the fill, as it would clear and rebuild the model list. The
    // model slot can still run, which is why productSql is created first.
    disconnect(brandConnection);
    fillProductChoices(ui, productSql);
    connectChoices();
    ui->label_HruExp->setToolTip(QStringLiteral("HRU expiration date on box label"));
    ui->label_Vessel->setToolTip(QStringLiteral("Vessel name of beacon registration"));
    ui->label_Wheel->setToolTip(QStringLiteral("Year of Wheelmark registration on box label"));
    const QDate today = QDate::currentDate();
    ui->spinBoxHruMM->setValue(today.month());
    // The HRU date starts at the current month seven years ahead: in 2030 the box gets 2037.
    ui->spinBoxHruYY->setValue(today.year() + kHruYears);
    // The wheelmark year is held with two digits: 2030 % 100 gives 30.
    ui->spinBoxWhlYY->setValue(today.year() % 100);
    setLabelFormDefaults(ui, productSql);
}

// Shows the AIS label and field together, or hides both, by whether the model's options contain
// "AIS". Hiding does not clear the field, so its text still counts in printLabel.
void MwCordaLbl::showAisFor(const QString &model)
{
    const bool ais = productSql->getOptions(model).contains(QLatin1String("AIS"));
    ui->label_9->setVisible(ais);
    ui->lineEditAISID->setVisible(ais);
}

// Rebuilds the model list after a change of brand or of the HRU box. The signals are cut because
// clear() and the first addItem() both change the current index and would run
// slotTextModelComboBox in mid-loop.
void MwCordaLbl::slotEditModelComboBox()
{
    disconnectChoices();
    ui->comboBoxModel->clear();
    const bool autoRelease = ui->checkBoxHRU->isChecked();
    for (const QString &product : productSql->productsByBrand(ui->comboBoxBrand->currentText())) {
        // Keeps a product when both sides agree: with the HRU box checked just the AUTORELEASE
        // products are listed, with it unchecked just the others.
        if (productSql->getOptions(product).contains(QLatin1String("AUTORELEASE")) == autoRelease)
            ui->comboBoxModel->addItem(product);
    }
    // The model slot was cut during the rebuild, so the AIS field is matched to the new current
    // model here.
    showAisFor(ui->comboBoxModel->currentText());
    connectChoices();
}

void MwCordaLbl::slotTextModelComboBox()
{
    disconnectChoices();
    showAisFor(ui->comboBoxModel->currentText());
    showModelNumber(ui, productSql);
    connectChoices();
}

void MwCordaLbl::slotHexIDEntered()
{
    showCountryOfHexId(ui->lineEditHexId, ui->lineEditCountry);
}

void MwCordaLbl::slotDoubleSpinBoxRatio(double value)
{
    ratio = value;
}

void MwCordaLbl::slotSpinBoxXOffset(int value)
{
    xOffset = value;
}

void MwCordaLbl::slotSpinBoxYOffset(int value)
{
    yOffset = value;
}

// A null or short list is refused before the form is touched. Otherwise the choice signals are cut
// first, because setting the HRU box below would run slotEditModelComboBox and replace the listed
// product.
bool MwCordaLbl::setPrintData(QList<QString> *printData)
{
    if (!printData || printData->size() < kEntriesNeeded) {
        qDebug() << "MwCordaLbl: Not enough input informations";
        return false;
    }
    const QList<QString> &d = *printData;
    disconnectChoices();
    const QString model = d.at(0);
    showListedProduct(d, ui, productSql, lbl::midCountryText(d.at(1)));
    ui->lineEditAISID->setText(d.at(4));
    ui->lineEditAISID->setReadOnly(true);
    showAisFor(model);
    // The box follows the product's options and is then locked, so the user cannot make it
    // disagree with the listed beacon.
    ui->checkBoxHRU->setChecked(productSql->getOptions(model).contains(QLatin1String("AUTORELEASE")));
    ui->checkBoxHRU->setEnabled(false);
    // Two-digit years are 20YY; dates missing from a short list keep their defaults.
    ui->spinBoxBattMM->setValue(d.at(5).toInt());
    ui->spinBoxBattYY->setValue(LabelText::fullYear(d.at(6)));
    if (d.size() > 7)
        ui->spinBoxHruMM->setValue(d.at(7).toInt());
    if (d.size() > 8)
        ui->spinBoxHruYY->setValue(LabelText::fullYear(d.at(8)));
    // value(9) gives an empty string for a list that ends earlier, so a missing flag counts as
    // programmed.
    ui->progBox->setChecked(d.value(9) == kTrue);
    if (d.size() > 10)
        printerName = d.at(10);
    if (d.size() == kEntriesWithAdjustments) {
        ratio = d.at(11).toDouble();
        xOffset = d.at(12).toInt();
        yOffset = d.at(13).toInt();
        applyPaperAdjustments(d, ui);
    }
    // An unprogrammed beacon gets the fixed text "ATP" and no question. Otherwise the dialog
    // blocks until it is closed, and cancelling it keeps the vessel field as it was while the fill
    // still succeeds.
    if (ui->progBox->isChecked()) {
        ui->lineEditVessel->setText(QStringLiteral("ATP"));
    } else {
        vesselDialog dialog(this);
        if (dialog.exec() == QDialog::Accepted)
            ui->lineEditVessel->setText(dialog.vesselName());
    }
    return true;
}

// Works in a fixed order: check the form, check the serial against the model's TACs, choose the
// printer, set up the page, collect the content, paint, report. Each failure returns before the
// caller's list is touched.
bool MwCordaLbl::printLabel()
{
    const QString model = ui->comboBoxModel->currentText();
    const QString options = productSql->getOptions(model);
    // An AIS product with AIS off has no AIS identity: its label carries no AIS line.
    const bool noAis = ui->lineEditAISID->text().isEmpty();
    const bool aisLine = options.contains(QLatin1String("AIS")) && !noAis;
    const bool noHex = ui->lineEditHexId->text().size() != 36;
    const bool noSerial = ui->lineEditSerialNb->text().isEmpty();
    const bool noZNumber = ui->lineEditModelNbr->text().isEmpty();
    const bool noModel = model.isEmpty();
    // The missing AIS ID is logged below but does not stop the print, since a label may go without
    // its AIS line.
    if (noHex || noSerial || noZNumber || noModel) {
        showMissingInformation();
        qDebug() << "Corda Label missing information"
                 << "Hex Id" << noHex << "Sn" << noSerial << "AIS" << noAis << "Z Number" << noZNumber << "Model"
                 << noModel;
        return false;
    }
    if (!tacCoversSerial(productSql, model, ui->lineEditSerialNb->text()))
        return false;

    QPrinter printer(QPrinter::HighResolution);
    if (!choosePrinter(&printer, printerName, this))
        return false;
    // Set after the printer is chosen, so that resolution, paper and orientation apply to that
    // printer, and before painting begins.
    setUpPaperPage(&printer, CordaLabel::kResolutionDpi, ui->paperSizeBox->currentText(),
                   ui->paperOrienBox->currentText());

    const QString brand = ui->comboBoxBrand->currentText();
    hexId15 = lbl::hexIdFromMessage(ui->lineEditHexId->text());
    const QString countryField = ui->lineEditCountry->text();
    const QString serial = ui->lineEditSerialNb->text();
    const bool unprogrammed = ui->progBox->isChecked();

    CordaLabelContent c;
    c.hruPart = ui->checkBoxHRU->isChecked();
    c.border = ui->checkBoxBorder->isChecked();
    c.unprogrammed = unprogrammed;
    c.vessel = ui->lineEditVessel->text();
    // The country field holds two parts: part 0 is printed as the MID, part 1 as the country's
    // name.
    c.mid = LabelText::countryPart(countryField, 0);
    c.countryName = LabelText::countryPart(countryField, 1);
    c.coding = lbl::protocolName(hexId15, true);
    c.serial = serial;
    c.hexId15 = hexId15;
    c.modelNumber = ui->lineEditModelNbr->text();
    c.batteryDate = LabelText::expiryDate(ui->spinBoxBattMM->value(), ui->spinBoxBattYY->value());
    c.hruDate = LabelText::expiryDate(ui->spinBoxHruMM->value(), ui->spinBoxHruYY->value());
    c.notifiedBody = productSql->getEuNotifiedBody(model);
    c.wheelmarkYear = ui->spinBoxWhlYY->value();
    c.ean = productSql->getEan(model);
    c.upca = productSql->getUpca(model);
    c.batch = ui->lineEditBatchNb->text();
    c.partNumber = productSql->getPartNumber(model);
    // Reads c.modelNumber, so it has to stay below the line that sets it.
    c.title = CordaLabel::title(unprogrammed, c.modelNumber, brand, model);
    // A model can have several TACs; the serial number decides which of them goes on the label.
    const QString tac = tacOfSerialField(productSql->getTacList(model), serial);
    c.registration = LabelText::registrationText(c.vessel, QStringLiteral("1"), unprogrammed, hexId15, aisLine,
                                                 ui->lineEditAISID->text(), countryField,
                                                 lbl::identificationText(hexId15), ui->checkBoxHRU->isChecked(), tac,
                                                 serial);
    c.code39Family = LabelText::code39Family();
    c.wheelmark = QImage(QStringLiteral("./images/wheelmark.png"));
    // Any other brand leaves the logo a null image.
    if (brand == QLatin1String("Halvern"))
        c.logo = QImage(QStringLiteral("./images/halvern_logo.jpg"));
    else if (brand == QLatin1String("Brisko"))
        c.logo = QImage(QStringLiteral("./images/brisko_logo.jpg"));

    QPainter painter;
    if (!painter.begin(&printer)) {
        qDebug() << "MwCordaLbl: cannot print on" << printer.printerName();
        return false;
    }
    CordaLabel::paint(&painter, c, xOffset, yOffset, ratio);
    painter.end();

    // Adds three entries for each label, in the order brand, model, printer. Entries of earlier
    // prints stay in the list.
    if (printedData)
        *printedData << brand << model << printerName;
    return true;
}
