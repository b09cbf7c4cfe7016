/*
 * Edits the second data field of the national location protocols. Each slot turns one control into
 * a bit string and emits sigUpdate, after which pdf2Bits() joins the current strings. The delta
 * position radio selects between two alternative fields of different length, and the flag bit in
 * the head tells which one follows.
 */
#include "WdgNatExtd.h"

#include "ui_WdgNatExtd.h"

#include "FgbProductInfo.h"

WdgNatExtd::WdgNatExtd(QWidget *parent) : QWidget(parent), ui(new Ui::WdgNatExtd)
{
    ui->setupUi(this);
    // Shows the additional information box first, in line with deltaPos starting as true; no slot
    // is connected yet to do it.
    ui->groupBoxNatInfo->hide();
    ui->groupBoxAddNatInfo->show();

    connect(ui->radioButtonDeltaPos, SIGNAL(toggled(bool)), this, SLOT(slotDeltaPosButton()));
    connect(ui->radioButtonExtDev, SIGNAL(toggled(bool)), this, SLOT(slotExtDeviceButton()));
    connect(ui->checkBoxNat1215MHz, SIGNAL(stateChanged(int)), this, SLOT(slotNat1215Mhz()));
    connect(ui->checkBoxDefValExtd, SIGNAL(stateChanged(int)), this, SLOT(slotDefaultAddNat()));
    connect(ui->lineEditNatInfo, SIGNAL(textChanged(QString)), this, SLOT(slotNatInfo()));
    connect(ui->lineEditAddNatInfo, SIGNAL(textChanged(QString)), this, SLOT(slotAddNatInfo()));
}

WdgNatExtd::~WdgNatExtd()
{
    delete ui;
}

// The initial head is 110 + 1 + 1 + 1 = 110111. The second part has 6 bits for delta position and
// 20 for national information.
QStringList WdgNatExtd::pdf2Bits()
{
    const QString head = QStringLiteral("110") + addDataFlagBit + posSourceBit + homingBit;
    result = QStringList{head, deltaPos ? addInfoBits : natInfoBits};
    return result;
}

// A posDataSrc of 0 forces the internal device, 1 the external one, and 2 leaves the choice open.
// An aux of 0 checks the 121.5 MHz box, other values clear it, and only 2 or 4 leave it editable.
// The bits follow through the toggle signals.
void WdgNatExtd::applyProductInfo()
{
    const FgbProductInfo &info = fgbProductInfo();
    ui->checkBoxNat1215MHz->setChecked(info.aux == 0);
    if (info.posDataSrc == 0)
        ui->radioButtonIntDev->setChecked(true);
    else if (info.posDataSrc == 1)
        ui->radioButtonExtDev->setChecked(true);
    ui->groupBoxNatPosSource->setEnabled(info.posDataSrc == 2);
    ui->checkBoxNat1215MHz->setEnabled(info.aux == 2 || info.aux == 4);
}

// Flag, visible box and deltaPos must change together, or the flag would announce the wrong field.
// The bits of the hidden field are kept for switching back.
void WdgNatExtd::slotDeltaPosButton()
{
    deltaPos = ui->radioButtonDeltaPos->isChecked();
    if (deltaPos) {
        ui->groupBoxNatInfo->hide();
        ui->groupBoxAddNatInfo->show();
        addDataFlagBit = QStringLiteral("1");
    } else {
        ui->groupBoxAddNatInfo->hide();
        ui->groupBoxNatInfo->show();
        addDataFlagBit = QStringLiteral("0");
    }
    emit sigUpdate();
}

void WdgNatExtd::slotExtDeviceButton()
{
    posSourceBit = ui->radioButtonExtDev->isChecked() ? QStringLiteral("0") : QStringLiteral("1");
    emit sigUpdate();
}

void WdgNatExtd::slotNat1215Mhz()
{
    homingBit = ui->checkBoxNat1215MHz->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    emit sigUpdate();
}

void WdgNatExtd::slotNatInfo()
{
    // Zeros are added on the left, so 101 becomes seventeen zeros and 101; longer text is not cut.
    natInfoBits = ui->lineEditNatInfo->text().rightJustified(20, QLatin1Char('0'));
    emit sigUpdate();
}

void WdgNatExtd::slotAddNatInfo()
{
    addInfoBits = ui->lineEditAddNatInfo->text().rightJustified(6, QLatin1Char('0'));
    emit sigUpdate();
}

// Checking the box zeroes the bits but leaves the typed text, which is encoded again when the box
// is cleared.
void WdgNatExtd::slotDefaultAddNat()
{
    if (ui->checkBoxDefValExtd->isChecked()) {
        ui->lineEditAddNatInfo->setEnabled(false);
        addInfoBits = QStringLiteral("000000");
    } else {
        ui->lineEditAddNatInfo->setEnabled(true);
        slotAddNatInfo();
    }
    emit sigUpdate();
}
