// Checks and fills that the print widgets' forms share.
#ifndef LABELPRINTER_FORMENTRY_H
#define LABELPRINTER_FORMENTRY_H

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QSpinBox>
#include <QString>

#include "UProdSql.h"

// The box without title or parent that refuses to print: "All information must be filled".
void showMissingInformation();

// True when the product's TAC list holds the TAC of the serial field's block, or holds no TAC
// at all; otherwise a box names the serial number that has no TAC and the label is not to be
// printed.
bool tacCoversSerial(UProdSql *sql, const QString &product, const QString &serialField);

// Puts the MID and country of the 15-digit ID in hexEdit into countryEdit; any other length
// shows "15 HexID required" instead and changes nothing.
void showCountryOfHexId(const QLineEdit *hexEdit, QLineEdit *countryEdit);

// Entries 11 to 16 of a print list into the adjustment controls of a form (ratio, x and y
// offsets, paper, orientation, border): a paper or orientation the list does not name keeps the
// current choice; the border is checked exactly when entry 16 is "true". The list must hold them.
template <class Form>
void applyPaperAdjustments(const QList<QString> &d, Form *ui)
{
    ui->doubleSpinBoxRatio->setValue(d.at(11).toDouble());
    ui->spinBoxXOffset->setValue(d.at(12).toInt());
    ui->spinBoxYOffset->setValue(d.at(13).toInt());
    const int paper = ui->paperSizeBox->findText(d.at(14));
    if (paper >= 0)
        ui->paperSizeBox->setCurrentIndex(paper);
    const int orientation = ui->paperOrienBox->findText(d.at(15));
    if (orientation >= 0)
        ui->paperOrienBox->setCurrentIndex(orientation);
    ui->checkBoxBorder->setChecked(d.at(16) == QLatin1String("true"));
}

// The model box refilled with the products of the brand the brand box shows.
template <class Form>
void showModelsOfBrand(Form *ui, UProdSql *sql)
{
    ui->comboBoxModel->clear();
    ui->comboBoxModel->addItems(sql->productsByBrand(ui->comboBoxBrand->currentText()));
}

// The brand box filled with the catalogue's brands, the model box with the first brand's products.
template <class Form>
void fillProductChoices(Form *ui, UProdSql *sql)
{
    ui->comboBoxBrand->addItems(sql->brands());
    showModelsOfBrand(ui, sql);
}

// The model number field shows the Z number of the model the model box shows.
template <class Form>
void showModelNumber(Form *ui, UProdSql *sql)
{
    ui->lineEditModelNbr->setText(QString::number(sql->getZNumber(ui->comboBoxModel->currentText())));
}

// Battery expiry boxes at this month, this year plus the shown model's battery life.
template <class Form>
void setBatteryDefaults(Form *ui, UProdSql *sql)
{
    const QDate today = QDate::currentDate();
    ui->spinBoxBattMM->setValue(today.month());
    ui->spinBoxBattYY->setValue(today.year() + sql->getBatteryYears(ui->comboBoxModel->currentText()));
}

// Start settings the label forms share: tool tips of the battery and model number, the battery
// defaults and the adjustments closed.
template <class Form>
void setLabelFormDefaults(Form *ui, UProdSql *sql)
{
    ui->label_BattExp->setToolTip(QStringLiteral("Battery expiration date on box label"));
    ui->label_ZNumb->setToolTip(QStringLiteral("Identification model number of beacon"));
    setBatteryDefaults(ui, sql);
    ui->checkBoxAdvSet->setChecked(false);
}

// Entries 0 to 3 of a print list (product, message, batch, serial) into a label form: model
// number, message, batch, "Z-serial" and countryText, all made read-only; the brand and model
// boxes hold only the listed product's.
template <class Form>
void showListedProduct(const QList<QString> &d, Form *ui, UProdSql *sql, const QString &countryText)
{
    const QString model = d.at(0);
    const int zNumber = sql->getZNumber(model);
    ui->lineEditModelNbr->setText(QString::number(zNumber));
    ui->lineEditHexId->setText(d.at(1));
    ui->lineEditBatchNb->setText(d.at(2));
    ui->lineEditSerialNb->setText(QStringLiteral("%1-%2").arg(zNumber).arg(d.at(3)));
    ui->lineEditCountry->setText(countryText);
    for (QLineEdit *edit :
         {ui->lineEditModelNbr, ui->lineEditHexId, ui->lineEditBatchNb, ui->lineEditSerialNb, ui->lineEditCountry})
        edit->setReadOnly(true);
    ui->comboBoxBrand->clear();
    ui->comboBoxBrand->addItem(sql->getBrand(model));
    ui->comboBoxModel->clear();
    ui->comboBoxModel->addItem(model);
}

#endif
