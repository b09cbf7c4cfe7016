/*
 * Edits the label layout stored for each pair of model and label type, and the three printers
 * stored for forms, labels and rear labels. Changing the model or the label type loads that pair's
 * values into the controls, and nothing is stored until one of the save buttons is clicked.
 * labelValues and loadLabelSettings must agree on the order of the six values. The test print
 * hands sample data and the current controls to a dialog created by a plugin.
 */
#include "PrinterSettingsDialog.h"
#include "LabelPrinterInterface.h"
#include "PluginLoader.h"
#include "UPrefSql.h"
#include "UProdSql.h"
#include "printClass.h"
#include "ui_PrinterSettingsDialog.h"

#include <QPrinterInfo>

namespace {

// Brands whose products have label settings.
const char *const labelBrands[] = {"Halvern", "Brisko", "Umbrane"};

QString trueFalse(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

// Fixed sample data of the test print, entries 1 to 9 of the label layout.
const QStringList testSample = {
    QStringLiteral("FFFE2F8E864841677FDFFBC7483783E0F66C"), QStringLiteral("000000"),
    QStringLiteral("654321"), QStringLiteral("698554"), QStringLiteral("06"),
    QStringLiteral("2022"), QStringLiteral("02"), QStringLiteral("2029"),
    QStringLiteral("true")};

}

PrinterSettingsDialog::PrinterSettingsDialog(QWidget *parent)
    : QDialog(parent), ui(new Ui::PrinterSettingsDialog), prefSql(nullptr)
{
    ui->setupUi(this);

    UProdSql *catalogue = new UProdSql;
    for (const QString &brand : catalogue->brands()) {
        for (const char *labelBrand : labelBrands) {
            // Brand names must match exactly, case included; the products appear in the
            // catalogue's brand order.
            if (brand == QLatin1String(labelBrand))
                ui->modelBox->addItems(catalogue->productsByBrand(brand));
        }
    }
    delete catalogue;

    // Created before the loads below, which read from it, and after the model box is filled, so
    // the first model's settings can be looked up. The signals are connected last so that filling
    // the boxes triggers no loads.
    prefSql = new UPrefSql(this);
    loadLabelSettings(ui->modelBox->currentText(), ui->labelBox->currentText());
    fillPrinters(ui->printerFormBox, prefSql->getPrinter());
    fillPrinters(ui->printerLabelBox, prefSql->getPrinterLabel());
    fillPrinters(ui->printerRearBox, prefSql->getPrinterRear());

    connect(ui->saveLabelButton, SIGNAL(clicked(bool)), this, SLOT(slotSaveLabel()));
    connect(ui->savePrinterButton, SIGNAL(clicked(bool)), this, SLOT(slotSavePrinter()));
    connect(ui->testButton, SIGNAL(clicked(bool)), this, SLOT(slotPrint()));
    connect(ui->modelBox, SIGNAL(currentIndexChanged(QString)), this,
            SLOT(slotUpdateModelValues(QString)));
    connect(ui->labelBox, SIGNAL(currentIndexChanged(QString)), this,
            SLOT(slotUpdateLabelValues(QString)));
}

PrinterSettingsDialog::~PrinterSettingsDialog()
{
    delete ui;
}

void PrinterSettingsDialog::fillPrinters(QComboBox *box, const QString &stored)
{
    box->addItems(QPrinterInfo::availablePrinterNames());
    // The blank entry stands for no printer and comes last. With two printers installed it has
    // index 2, and an empty stored name selects it.
    box->addItem(QString());
    // A stored printer that is no longer installed leaves the first printer selected.
    const int index = box->findText(stored, Qt::MatchExactly | Qt::MatchCaseSensitive);
    box->setCurrentIndex(index >= 0 ? index : 0);
}

void PrinterSettingsDialog::loadLabelSettings(QString model, QString labelType)
{
    const QStringList values = prefSql->getLabelSettings(model, labelType);
    // An empty ratio means nothing is stored for this pair, so each control gets its default.
    if (values.value(0).isEmpty()) {
        ui->spinBoxRatio->setValue(1.0);
        ui->spinBoxXOffset->setValue(0);
        ui->spinBoxYOffset->setValue(0);
        ui->paperTypeBox->setCurrentIndex(0);
        ui->paperOrientationBox->setCurrentIndex(0);
        ui->borderBox->setChecked(false);
        return;
    }
    ui->spinBoxRatio->setValue(values.value(0).toDouble());
    ui->spinBoxXOffset->setValue(values.value(1).toInt());
    ui->spinBoxYOffset->setValue(values.value(2).toInt());
    const int paper = ui->paperTypeBox->findText(values.value(3), Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A stored name the box does not offer leaves its current choice standing.
    if (paper >= 0)
        ui->paperTypeBox->setCurrentIndex(paper);
    const int orientation =
        ui->paperOrientationBox->findText(values.value(4), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (orientation >= 0)
        ui->paperOrientationBox->setCurrentIndex(orientation);
    ui->borderBox->setChecked(values.value(5) == QLatin1String("true"));
}

QStringList PrinterSettingsDialog::labelValues() const
{
    // Entries 0 to 5 are ratio, X offset, Y offset, paper, orientation and border, as
    // loadLabelSettings reads them. The ratio is kept to two decimals, so 1 is stored as 1.00.
    return {QString::number(ui->spinBoxRatio->value(), 'f', 2),
            QString::number(ui->spinBoxXOffset->value()),
            QString::number(ui->spinBoxYOffset->value()), ui->paperTypeBox->currentText(),
            ui->paperOrientationBox->currentText(), trueFalse(ui->borderBox->isChecked())};
}

void PrinterSettingsDialog::slotUpdateModelValues(QString model)
{
    // Loading overwrites the controls, so edits not saved for the previous model are lost.
    loadLabelSettings(model, ui->labelBox->currentText());
}

void PrinterSettingsDialog::slotUpdateLabelValues(QString labelType)
{
    loadLabelSettings(ui->modelBox->currentText(), labelType);
}

void PrinterSettingsDialog::slotSaveLabel()
{
    prefSql->setLabelSettings(ui->modelBox->currentText(), ui->labelBox->currentText(),
                              labelValues());
}

void PrinterSettingsDialog::slotSavePrinter()
{
    prefSql->setPrinter(ui->printerFormBox->currentText());
    prefSql->setPrinterLabel(ui->printerLabelBox->currentText());
    prefSql->setPrinterRear(ui->printerRearBox->currentText());
}

void PrinterSettingsDialog::slotPrint()
{
    // Declared for the whole slot, so the library object outlives the dialog run at the end.
    PluginLoader library(printClass::libraryPath());
    const auto create = library.resolve<CreatePrintWdgFn>(LabelPrinterPlugin::createPrintWdgName);
    // Without the plugin or its function the button does nothing, and no message is shown.
    if (!create)
        return;
    QList<QString> data;
    // Entry 0 is the model, 1 to 9 the sample, 10 the printer and 11 to 16 the label values, so
    // the ratio is at 11 and the border flag at 16. The printer is the stored one, while the label
    // values come from the controls, saved or not.
    data << ui->modelBox->currentText() << testSample << prefSql->getPrinter() << labelValues();
    // Only the exact text Rear Label selects the rear layout; any other label type prints as a
    // front label.
    const unsigned kind = ui->labelBox->currentText() == QLatin1String("Rear Label")
        ? PrintCordaBoxLabel
        : PrintLumoFrontLabel;
    runPrintDialog(create(this, kind, &data, nullptr));
}
