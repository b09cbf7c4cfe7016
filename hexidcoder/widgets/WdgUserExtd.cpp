/*
 * Turns the choices of auxiliary device, position source, activation and emergency into strings of
 * 0 and 1. Signals of the form run small slots that store one or two bit members and emit
 * sigUpdate; pdf2Bits joins those members when asked. Message size and beacon type, set from
 * outside, decide both the visible groups and the members that pdf2Bits uses. A hidden group keeps
 * its bits.
 */
#include "WdgUserExtd.h"

#include "ui_WdgUserExtd.h"

#include "FgbProductInfo.h"

WdgUserExtd::WdgUserExtd(QWidget *parent) : QWidget(parent), ui(new Ui::WdgUserExtd)
{
    // The position in this list is also the combo index, by which slotComboBoxEmerCode looks up
    // the code. Row 0 is sent with the emergency flag at 0.
    emergencyCodes = {
        {QStringLiteral("0000"), QStringLiteral("Unspecified distress")},
        {QStringLiteral("0001"), QStringLiteral("Fire/explosion")},
        {QStringLiteral("0010"), QStringLiteral("Flooding")},
        {QStringLiteral("0011"), QStringLiteral("Collision")},
        {QStringLiteral("0100"), QStringLiteral("Grounding")},
        {QStringLiteral("0101"), QStringLiteral("Listing, in danger of capsizing ")},
        {QStringLiteral("0110"), QStringLiteral("Sinking")},
        {QStringLiteral("0111"), QStringLiteral("Disabled and adrift")},
        {QStringLiteral("1000"), QStringLiteral("Abandoning ship")},
    };

    ui->setupUi(this);
    ui->groupBoxUserMeanAct->hide();
    ui->groupBoxUserMarEmerCode->hide();
    ui->groupBoxUserNonMarEmerCode->hide();
    ui->groupBoxUserEncoPosDataSource->show();
    // Filled before the connects, so the index change caused by the first item does not reach
    // slotComboBoxEmerCode; natureBits already starts with the code of row 0.
    for (const auto &row : emergencyCodes)
        ui->comboBoxUserEmerCode->addItem(row.second);

    connect(ui->radioButtonUser1215Mhz, SIGNAL(toggled(bool)), this, SLOT(slotUser1215Mhz()));
    connect(ui->radioButtonUser9GhzSart, SIGNAL(toggled(bool)), this, SLOT(slotUser9GhzSart()));
    connect(ui->radioButtonUserOtherAuxDev, SIGNAL(toggled(bool)), this, SLOT(slotUserOtherAuxDev()));
    connect(ui->radioButtonUserNoAux, SIGNAL(toggled(bool)), this, SLOT(slotUserNoAux()));
    connect(ui->radioButtonUserManualAct, SIGNAL(toggled(bool)), this, SLOT(slotUserMeanAct()));
    connect(ui->comboBoxUserEmerCode, SIGNAL(currentIndexChanged(int)), this, SLOT(slotComboBoxEmerCode(int)));
    connect(ui->radioButtonUserExt, SIGNAL(toggled(bool)), this, SLOT(slotUserEncoPosDataSource()));
    connect(ui->checkBoxUserUnspecDistress, SIGNAL(stateChanged(int)), this, SLOT(slotDefaulDistresMsg()));
    connect(ui->checkBoxUserFireCode, SIGNAL(stateChanged(int)), this, SLOT(slotFireCode()));
    connect(ui->checkBoxUserMedHelpCode, SIGNAL(stateChanged(int)), this, SLOT(slotMedCode()));
    connect(ui->checkBoxUserDisCode, SIGNAL(stateChanged(int)), this, SLOT(slotDisCode()));
}

WdgUserExtd::~WdgUserExtd()
{
    delete ui;
}

void WdgUserExtd::setLongMessage(bool longMsg)
{
    longMessage = longMsg;
    if (longMessage) {
        ui->groupBoxUserMeanAct->hide();
        ui->groupBoxUserMarEmerCode->hide();
        ui->groupBoxUserNonMarEmerCode->hide();
        ui->groupBoxUserEncoPosDataSource->show();
    } else {
        ui->groupBoxUserEncoPosDataSource->hide();
        ui->groupBoxUserMeanAct->show();
        if (epirbType)
            ui->groupBoxUserMarEmerCode->show();
        else
            ui->groupBoxUserNonMarEmerCode->show();
    }
}

// The size given here steers visibility alone. pdf2Bits goes by longMessage, which setLongMessage
// stores, so both calls must be given the same size.
void WdgUserExtd::setEpirbType(bool epirb, bool longMsg)
{
    epirbType = epirb;
    if (longMsg || epirb) {
        ui->groupBoxUserNonMarEmerCode->hide();
        ui->groupBoxUserMarEmerCode->setVisible(!longMsg);
    } else {
        ui->groupBoxUserMarEmerCode->hide();
        ui->groupBoxUserNonMarEmerCode->show();
    }
}

// Presets go through setChecked, so the toggled slots update the bits. A source of 2 or a device
// of 4 checks no button and leaves that group open to the user; other values lock it.
void WdgUserExtd::applyProductInfo()
{
    const FgbProductInfo &info = fgbProductInfo();
    if (info.posDataSrc == 0)
        ui->radioButtonUserInt->setChecked(true);
    else if (info.posDataSrc == 1)
        ui->radioButtonUserExt->setChecked(true);
    switch (info.aux) {
    case 0:
        ui->radioButtonUser1215Mhz->setChecked(true);
        break;
    case 1:
        ui->radioButtonUser9GhzSart->setChecked(true);
        break;
    case 2:
        ui->radioButtonUserOtherAuxDev->setChecked(true);
        break;
    case 3:
        ui->radioButtonUserNoAux->setChecked(true);
        break;
    default:
        break;
    }
    if (info.autoAct)
        ui->radioButtonUserAutoAct->setChecked(true);
    else
        ui->radioButtonUserManualAct->setChecked(true);

    ui->groupBoxUserEncoPosDataSource->setEnabled(info.posDataSrc == 2);
    ui->groupBoxUserAuxRadDev->setEnabled(info.aux == 4);
    ui->groupBoxUserMeanAct->setEnabled(false);
    ui->groupBoxUserMarEmerCode->setEnabled(false);
    ui->groupBoxUserNonMarEmerCode->setEnabled(false);
}

// A long message takes one position source bit, a short one six digits. An EPIRB with combo row 3
// and automatic activation gives 1 + 1 + 0011 = 110011. Another beacon with manual activation,
// fire and disabled ticked gives 1 + 0 + 1 + 0 + 1 + 0 = 101010.
QStringList WdgUserExtd::pdf2Bits()
{
    QString head;
    if (longMessage)
        head = posSourceBit;
    else if (epirbType)
        head = emergencyFlagBit + activationBit + natureBits;
    else if (ui->checkBoxUserUnspecDistress->isChecked())
        head = QStringLiteral("0") + activationBit + QStringLiteral("0000");
    else
        head = QStringLiteral("1") + activationBit + fireBit + medicalBit + disabledBit + QStringLiteral("0");
    result = QStringList{auxBits, head};
    return result;
}

// toggled fires on unchecking too, so the button being left writes its code once more. Qt unchecks
// it before the newly checked button emits, so the new code is written last; the other three
// device slots rely on this as well.
void WdgUserExtd::slotUser1215Mhz()
{
    auxBits = QStringLiteral("01");
    emit sigUpdate();
}

void WdgUserExtd::slotUser9GhzSart()
{
    auxBits = QStringLiteral("10");
    emit sigUpdate();
}

void WdgUserExtd::slotUserOtherAuxDev()
{
    auxBits = QStringLiteral("11");
    emit sigUpdate();
}

void WdgUserExtd::slotUserNoAux()
{
    auxBits = QStringLiteral("00");
    emit sigUpdate();
}

void WdgUserExtd::slotUserMeanAct()
{
    activationBit = ui->radioButtonUserManualAct->isChecked() ? QStringLiteral("0") : QStringLiteral("1");
    emit sigUpdate();
}

// Row 0 and an index out of range, such as -1 for no selection, give flag 0 and 0000.
void WdgUserExtd::slotComboBoxEmerCode(int index)
{
    if (index <= 0 || index >= emergencyCodes.size()) {
        emergencyFlagBit = QStringLiteral("0");
        natureBits = QStringLiteral("0000");
    } else {
        emergencyFlagBit = QStringLiteral("1");
        natureBits = emergencyCodes.at(index).first;
    }
    emit sigUpdate();
}

void WdgUserExtd::slotUserEncoPosDataSource()
{
    posSourceBit = ui->radioButtonUserExt->isChecked() ? QStringLiteral("0") : QStringLiteral("1");
    emit sigUpdate();
}

// The three boxes are disabled, not cleared: pdf2Bits skips their bits for now, and unticking
// brings them back.
void WdgUserExtd::slotDefaulDistresMsg()
{
    const bool unspecified = ui->checkBoxUserUnspecDistress->isChecked();
    ui->checkBoxUserFireCode->setEnabled(!unspecified);
    ui->checkBoxUserMedHelpCode->setEnabled(!unspecified);
    ui->checkBoxUserDisCode->setEnabled(!unspecified);
    emit sigUpdate();
}

void WdgUserExtd::slotFireCode()
{
    fireBit = ui->checkBoxUserFireCode->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    emit sigUpdate();
}

void WdgUserExtd::slotMedCode()
{
    medicalBit = ui->checkBoxUserMedHelpCode->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    emit sigUpdate();
}

void WdgUserExtd::slotDisCode()
{
    disabledBit = ui->checkBoxUserDisCode->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    emit sigUpdate();
}
