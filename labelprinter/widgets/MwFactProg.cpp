/*
 * Fills, checks and prints the form of one beacon's production record. setPrintData or the user
 * puts the data into the form; printLabel reads it back, joins it with the product source's data
 * and gives FactProgRecord::paint one content record. Brand and model box signals are cut while
 * code changes those boxes. Ratio and offsets reach the painter through members that are set by
 * the spin box slots, so those connections stay in place during a fill.
 */
#include "MwFactProg.h"

#include "FactProgPainter.h"
#include "LabelData.h"
#include "LabelText.h"
#include "UProdSql.h"
#include "formEntry.h"
#include "labelPrinterSetup.h"
#include "printerChoice.h"
#include "ui_MwFactProg.h"

#include <QDateTime>
#include <QDebug>
#include <QPainter>
#include <QPrinter>

namespace {
const int kEntriesNeeded = 7;
const int kEntriesWithPrinter = 11;
const int kEntriesWithAdjustments = 17;
const QString kTrue = QStringLiteral("true");
} // namespace

MwFactProg::MwFactProg(QWidget *parent, QList<QString> *)
    : QWidget(parent)
    , ui(new Ui::MwFactProg)
{
    ui->setupUi(this);
    ui->doubleSpinBoxRatio->setValue(ratio);
    connectChoices();
    connect(ui->lineEditHexId, &QLineEdit::editingFinished, this, &MwFactProg::slotHexIDEntered);
    connect(ui->doubleSpinBoxRatio, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &MwFactProg::slotDoubleSpinBoxRatio);
    connect(ui->spinBoxXOffset, QOverload<int>::of(&QSpinBox::valueChanged), this, &MwFactProg::slotSpinBoxXOffset);
    connect(ui->spinBoxYOffset, QOverload<int>::of(&QSpinBox::valueChanged), this, &MwFactProg::slotSpinBoxYOffset);
    initFields();
}

MwFactProg::~MwFactProg()
{
    delete productSql;
    delete ui;
}

// Keeps a handle for each connection, so that initFields can cut the brand box alone. The handles
// are empty on the first call, where disconnecting them does nothing.
void MwFactProg::connectChoices()
{
    // A slot may reconnect while a fill is still running: never hold two connections of a box.
    disconnectChoices();
    brandConnection = connect(ui->comboBoxBrand, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                              &MwFactProg::slotEditModelComboBox);
    modelConnection = connect(ui->comboBoxModel, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                              &MwFactProg::slotTextModelComboBox);
}

void MwFactProg::disconnectChoices()
{
    disconnect(brandConnection);
    disconnect(modelConnection);
}

void MwFactProg::initFields()
{
    // Created before the fill because the model slot stays connected and reads productSql. Only
    // the brand slot is cut, as it would rebuild the model list while the boxes are being filled.
    productSql = new UProdSql(nullptr);
    disconnect(brandConnection);
    fillProductChoices(ui, productSql);
    connectChoices();
    setLabelFormDefaults(ui, productSql);
}

// Uses the first of the month, as the form holds no day. A month outside 1 to 12 makes an invalid
// QDate, whose text is empty.
QDate MwFactProg::batteryExpiry() const
{
    return QDate(ui->spinBoxBattYY->value(), ui->spinBoxBattMM->value(), 1);
}

// Both boxes are cut while the model list is replaced, since each index change would otherwise run
// slotTextModelComboBox on a half-built list.
void MwFactProg::slotEditModelComboBox()
{
    disconnectChoices();
    showModelsOfBrand(ui, productSql);
    connectChoices();
}

void MwFactProg::slotTextModelComboBox()
{
    disconnectChoices();
    showModelNumber(ui, productSql);
    connectChoices();
}

void MwFactProg::slotHexIDEntered()
{
    showCountryOfHexId(ui->lineEditHexId, ui->lineEditCountry);
}

void MwFactProg::slotDoubleSpinBoxRatio(double value)
{
    ratio = value;
}

void MwFactProg::slotSpinBoxXOffset(int value)
{
    xOffset = value;
}

void MwFactProg::slotSpinBoxYOffset(int value)
{
    yOffset = value;
}

// The list is read in stages by its length: 7 to 10 entries fill the product, battery and flag, 11
// to 16 also the printer, 17 or more also the paper adjustments. Each of these counts as success;
// only a null or shorter list fails, and it leaves the form untouched.
bool MwFactProg::setPrintData(QList<QString> *printData)
{
    if (!printData || printData->size() < kEntriesNeeded) {
        qDebug() << "MwFactProgForm: Not enough input informations";
        return false;
    }
    const QList<QString> &d = *printData;
    disconnectChoices();
    showListedProduct(d, ui, productSql, lbl::midCountryText(d.at(1), QStringLiteral("-")));
    ui->spinBoxBattMM->setValue(d.at(5).toInt());
    ui->spinBoxBattYY->setValue(d.at(6).toInt());
    ui->progBox->setChecked(d.value(9) == kTrue);
    if (d.size() < kEntriesWithPrinter)
        return true;
    printerName = d.at(10);
    if (d.size() < kEntriesWithAdjustments)
        return true;
    // The ratio and offset members are not set here; they follow through the valueChanged slots
    // when the boxes change.
    applyPaperAdjustments(d, ui);
    return true;
}

// The message must have exactly 36 characters, and serial, model number and model must not be
// empty. This is tested before a printer is asked for.
bool MwFactProg::printLabel()
{
    const QString hex = ui->lineEditHexId->text();
    const QString model = ui->comboBoxModel->currentText();
    if (hex.size() != 36 || ui->lineEditSerialNb->text().isEmpty() || ui->lineEditModelNbr->text().isEmpty()
        || model.isEmpty()) {
        showMissingInformation();
        qDebug() << hex << ui->lineEditSerialNb->text() << ui->lineEditModelNbr->text() << model;
        return false;
    }

    QPrinter printer(QPrinter::PrinterResolution);
    if (!choosePrinter(&printer, printerName, this))
        return false;
    // Comes after the choice, so that the page setup applies to the chosen printer, and before
    // painter.begin().
    setUpPaperPage(&printer, FactProgRecord::kResolutionDpi, ui->paperSizeBox->currentText(),
                   ui->paperOrienBox->currentText());

    const QString options = productSql->getOptions(model);
    FactProgContent c;
    c.beaconType = productSql->getBeaconType(model);
    qDebug() << "MwFactProg: beacon type" << c.beaconType;
    c.ean = productSql->getEan(model);
    c.upca = productSql->getUpca(model);
    c.serial = ui->lineEditSerialNb->text();
    // Month 4 and year 2030 give "04/2030".
    c.batteryDate = batteryExpiry().toString(QStringLiteral("MM/yyyy"));
    c.hexId15 = lbl::hexIdFromMessage(hex);
    c.code39Family = LabelText::code39Family();
    // The 15 values carry no names, so their position alone tells the painter what each one is;
    // inserting or moving one shifts those after it. Serial, battery date and short ID are taken
    // from c and must be set above.
    c.values = QStringList{
        ui->progBox->isChecked() ? QStringLiteral("Unprogrammed") : QStringLiteral("Programmed"),
        QStringLiteral("%1 %2").arg(ui->comboBoxBrand->currentText(), model),
        productSql->getPartNumber(model),
        ui->lineEditBatchNb->text(),
        c.serial,
        c.batteryDate,
        FactProgRecord::gnssWord(options),
        options.contains(QLatin1String("AUTORELEASE")) ? QStringLiteral("Automatic") : QStringLiteral("Manual"),
        lbl::identificationText(hex),
        c.hexId15,
        lbl::hexIdChecksum(hex),
        hex,
        lbl::midCountryText(hex),
        lbl::protocolName(hex, false),
        QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm")),
    };

    QPainter painter;
    // Fails when the printer cannot be opened for painting; the record is then reported as not
    // printed.
    if (!painter.begin(&printer)) {
        qDebug() << "MwFactProg: cannot print on" << printer.printerName();
        return false;
    }
    FactProgRecord::paint(&painter, c, xOffset, yOffset, ratio);
    painter.end();
    return true;
}
