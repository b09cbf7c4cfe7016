/*
 * Edits the eight bits that the RLS protocols carry in their second data field. Each control has a
 * slot that stores its bit, or the two provider bits, and emits sigUpdate; pdf2Bits() joins them
 * on demand. The product information can preset some controls and lock others, and presets reach
 * the bits through the same slots. The constructor reads no control, so the initial bits in the
 * class must agree with the form.
 */
#include "WdgRLSExtd.h"

#include "ui_WdgRLSExtd.h"

#include "FgbProductInfo.h"

namespace {
QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}
} // namespace

WdgRLSExtd::WdgRLSExtd(QWidget *parent) : QWidget(parent), ui(new Ui::WdgRLSExtd)
{
    ui->setupUi(this);
    // The internal radio needs no connection of its own: as the two exclude each other, choosing
    // it unchecks this one and runs the slot.
    connect(ui->radioButtonRLSExtDev, SIGNAL(toggled(bool)), this, SLOT(slotExtDeviceButton()));
    connect(ui->checkBoxRLS1215MHz, SIGNAL(stateChanged(int)), this, SLOT(slotNat1215Mhz()));
    connect(ui->checkBoxRLMAcc1, SIGNAL(stateChanged(int)), this, SLOT(slotRLMAcc1()));
    connect(ui->checkBoxRLMAcc2, SIGNAL(stateChanged(int)), this, SLOT(slotRLMAcc2()));
    connect(ui->checkBoxRLMFb1, SIGNAL(stateChanged(int)), this, SLOT(slotRLMFb1()));
    connect(ui->checkBoxRLMFb2, SIGNAL(stateChanged(int)), this, SLOT(slotRLMFb2()));
    connect(ui->radioButtonGalileo, SIGNAL(toggled(bool)), this, SLOT(slotGalileoButton()));
    connect(ui->radioButtonGlonass, SIGNAL(toggled(bool)), this, SLOT(slotGlonassButton()));
    connect(ui->radioButtonOtherProvider, SIGNAL(toggled(bool)), this, SLOT(slotOtherProviderButton()));
}

WdgRLSExtd::~WdgRLSExtd()
{
    delete ui;
}

// The order of the terms is the order in the message. The initial values give 1, 1, 1, 0, 0, 0 and
// 01, hence 11100001.
QString WdgRLSExtd::pdf2Bits() const
{
    return posSourceBit + aux1215Bit + rlmAcc1Bit + rlmAcc2Bit + rlmFb1Bit + rlmFb2Bit +
           providerBits.rightJustified(2, QLatin1Char('0'));
}

void WdgRLSExtd::applyProductInfo()
{
    const FgbProductInfo &info = fgbProductInfo();
    // Checked for aux 0 alone; with 2 or 4 the box starts cleared but stays editable, and with
    // other values it is locked.
    ui->checkBoxRLS1215MHz->setChecked(info.aux == 0);
    ui->checkBoxRLS1215MHz->setEnabled(info.aux == 2 || info.aux == 4);
    if (info.posDataSrc == 0)
        ui->radioButtonRLSIntDev->setChecked(true);
    else if (info.posDataSrc == 1)
        ui->radioButtonRLSExtDev->setChecked(true);
    ui->groupBoxRLSPosSource->setEnabled(info.posDataSrc == 2);
    ui->checkBoxRLMFb1->setChecked(info.rlm1);
    ui->checkBoxRLMFb2->setChecked(info.rlm2);
    // Feedback is locked at the values just set, while the request and provider groups are locked
    // at whatever they already hold.
    ui->groupBoxRLMFb->setEnabled(false);
    ui->groupBoxRLMRequest->setEnabled(false);
    ui->groupRLSProvider->setEnabled(false);
}

void WdgRLSExtd::slotExtDeviceButton()
{
    // Inverted, because 1 means the internal device.
    posSourceBit = flag(!ui->radioButtonRLSExtDev->isChecked());
    emit sigUpdate();
}

void WdgRLSExtd::slotNat1215Mhz()
{
    aux1215Bit = flag(ui->checkBoxRLS1215MHz->isChecked());
    emit sigUpdate();
}

void WdgRLSExtd::slotRLMAcc1()
{
    rlmAcc1Bit = flag(ui->checkBoxRLMAcc1->isChecked());
    emit sigUpdate();
}

void WdgRLSExtd::slotRLMAcc2()
{
    rlmAcc2Bit = flag(ui->checkBoxRLMAcc2->isChecked());
    emit sigUpdate();
}

void WdgRLSExtd::slotRLMFb1()
{
    rlmFb1Bit = flag(ui->checkBoxRLMFb1->isChecked());
    emit sigUpdate();
}

void WdgRLSExtd::slotRLMFb2()
{
    rlmFb2Bit = flag(ui->checkBoxRLMFb2->isChecked());
    emit sigUpdate();
}

// The provider slots write their code on unchecking as well. Going from Galileo to Glonass first
// writes 01 again, then 10, since Qt unchecks the old radio before the new one reports its change.
void WdgRLSExtd::slotGalileoButton()
{
    providerBits = QStringLiteral("01");
    emit sigUpdate();
}

void WdgRLSExtd::slotGlonassButton()
{
    providerBits = QStringLiteral("10");
    emit sigUpdate();
}

void WdgRLSExtd::slotOtherProviderButton()
{
    providerBits = QStringLiteral("00");
    emit sigUpdate();
}
