/*
 * Shows the identity and running times read from a beacon, restarts its battery count and writes
 * one GNSS setting to it. The page does no transfer itself: fields and command replies arrive
 * through slots, and writes and commands leave as signals. A field list fills the lines and may
 * ask for the firmware version, whose reply settles whether the patch group is shown. Model code,
 * GNSS value and firmware are kept between these calls, because field list and reply come
 * separately, and slotClear returns them to their unread state.
 */
#include "MwTarn2RstBat.h"
#include "ui_MwTarn2RstBat.h"

#include "esnIdentity.h"
#include "liveCode.h"
#include "serviceTexts.h"

namespace {
const QString kVerCommand = QStringLiteral("ver\r");
const QString kGnssEnablePath = QStringLiteral("perm/GNSS_System_Enable");
const QString kLiveUsageLimitPath = QStringLiteral("param/liveMode/live_usage_fail_limite_mn");
// The text that is written, while kGnssPatched is the number compared when the field is read back;
// the two must change together, or a patched beacon would show as NOK.
const QString kPatchValue = QStringLiteral("0x41");
constexpr int kGnssPatched = 0x41;
// Firmware up to this version lacks the patch (0.0: no version read).
constexpr double kLastUnpatchedFirmware = 2.04;

bool isTarn2Family(int modelCode)
{
    return modelCode > int(tarn2FamilyMax);
}

enum class Param { ModelCode, Esn, LiveCode, LeoChan, HomerChan, GnssEnable, ProductTicks, BatteryTicks };
// Maps a field's full name to its case in slotSetInformations. The match is exact, and a field
// with no row here is ignored; a new row also needs an enumerator and a case.
const struct {
    const char *path;
    Param param;
} kParams[] = {
    {"product/beacon_model_code", Param::ModelCode},
    {"product/esn", Param::Esn},
    {"perm/LiveCode/code", Param::LiveCode},
    {"perm/leoChan", Param::LeoChan},
    {"perm/homerChan", Param::HomerChan},
    {"perm/GNSS_System_Enable", Param::GnssEnable},
    {"history/ProductLifeLog/TotalSystemTicks", Param::ProductTicks},
    {"history/FuelGaugeLog/BatTotalSystem_ticks", Param::BatteryTicks},
};
}

MwTarn2RstBat::MwTarn2RstBat(QWidget *parent) : QWidget(parent), ui(new Ui_MwTarn2RstBat)
{
    ui->setupUi(this);
    connect(ui->resetButton, &QPushButton::clicked, this, &MwTarn2RstBat::slotResetBatt);
    connect(ui->patchButton, &QPushButton::clicked, this, &MwTarn2RstBat::slotPatchBeacon);
    // The model comes from the beacon, so mouse and keyboard focus are kept off these two boxes.
    // setChecked still works on them, and they are not greyed as disabled boxes would be.
    for (QWidget *box : {static_cast<QWidget *>(ui->t60Box), static_cast<QWidget *>(ui->k7mBox)}) {
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        box->setFocusPolicy(Qt::NoFocus);
    }
    ui->rlsPatchGroup->hide();
}

MwTarn2RstBat::~MwTarn2RstBat()
{
    delete ui;
}

// Firmware 0.0 makes the next field list ask for the version again, and the unknown battery model
// lets the next known model select its default battery.
void MwTarn2RstBat::slotClear()
{
    firmware = 0.0;
    gnssEnable = 0;
    modelCode = int(unknownModelCode);
    batteryModel = int(unknownModelCode);
    for (QLineEdit *line : {ui->dateLine, ui->hexIdLine, ui->csFreqEdit, ui->batteryText,
                            ui->homFreqEdit, ui->beaconSnLine, ui->beaconTacLine, ui->prodActiveText})
        line->clear();
    ui->t60Box->setChecked(true);
    ui->smallBatBox->setChecked(true);
    ui->rlsPatchGroup->hide();
}

// Only sends the write. The status and gnssEnable stay as they are until a later field list brings
// the value back.
void MwTarn2RstBat::slotPatchBeacon()
{
    emit sigWriteParam(kGnssEnablePath, kPatchValue);
}

// The patch button is left out, since showPatchStatus sets its state.
void MwTarn2RstBat::slotSetEnable(bool ena)
{
    for (QWidget *w : {static_cast<QWidget *>(ui->batIntBox), static_cast<QWidget *>(ui->battBox),
                       static_cast<QWidget *>(ui->resetButton), static_cast<QWidget *>(ui->smallBatBox),
                       static_cast<QWidget *>(ui->bigBatBox)})
        w->setEnabled(ena);
}

void MwTarn2RstBat::showModel(int code)
{
    modelCode = code;
    ui->infosBox->setEnabled(isTarn2Family(modelCode));
    // Exclusive boxes cannot be unchecked directly: the other choice is checked instead.
    const bool k7m = modelCode == int(k7mModelCode);
    (k7m ? ui->k7mBox : ui->t60Box)->setChecked(true);
    // The model's battery by default; the operator's choice stays while the model does.
    if (modelCode != batteryModel) {
        batteryModel = modelCode;
        (k7m ? ui->bigBatBox : ui->smallBatBox)->setChecked(true);
    }
}

void MwTarn2RstBat::showEsn(const QString &hex)
{
    // The production page's fields: both Tarn2 pages show one ESN alike.
    const ProductionEsn esn = productionEsnFields(esnFromHex(hex));
    ui->beaconTacLine->setText(esn.tac);
    ui->beaconSnLine->setText(esn.serial);
    ui->dateLine->setText(esn.date);
}

void MwTarn2RstBat::showPatchStatus(bool patched)
{
    const QString state = patched ? QStringLiteral("OK") : QStringLiteral("NOK");
    const QString colour = patched ? QStringLiteral("green") : QStringLiteral("red");
    ui->rlsPatchLabel->setText(QStringLiteral("Status: %1").arg(state));
    ui->rlsPatchBar->setStyleSheet(
        QStringLiteral("QProgressBar::chunk{background-color:%1}").arg(colour));
    ui->patchButton->setEnabled(!patched);
}

void MwTarn2RstBat::slotSetInformations(QList<UNvField> nvfields)
{
    // A list without a model code must not be handled under the model of an earlier one. Firmware
    // and GNSS value are kept from before.
    modelCode = int(unknownModelCode);
    for (const UNvField &field : nvfields) {
        const QString name = field.fullName();
        const QString value = field.beaconValue();
        for (const auto &p : kParams) {
            if (name != QLatin1String(p.path))
                continue;
            switch (p.param) {
            case Param::ModelCode:
                showModel(hexValue(value));
                break;
            case Param::Esn:
                showEsn(value);
                break;
            case Param::LiveCode:
                ui->hexIdLine->setText(liveCodeHexId(value));
                break;
            case Param::LeoChan:
                ui->csFreqEdit->setText(csFrequencyText(unsigned(hexValue(value))));
                break;
            case Param::HomerChan:
                ui->homFreqEdit->setText(homingFrequencyText(unsigned(hexValue(value))));
                break;
            case Param::GnssEnable:
                gnssEnable = hexValue(value);
                // An unread version, 0.0, passes this test too, so the status may be provisional.
                // With a GNSS value of 0 and no version yet, the group appears as NOK; if the
                // version then turns out to be 2.05, slotSpecificData hides it.
                if (firmware <= kLastUnpatchedFirmware) {
                    const bool patched = gnssEnable == kGnssPatched;
                    showPatchStatus(patched);
                    if (!patched)
                        ui->rlsPatchGroup->show();
                }
                break;
            case Param::ProductTicks:
                ui->prodActiveText->setText(tickDurationText(hexValue(value)));
                break;
            case Param::BatteryTicks:
                ui->batteryText->setText(tickDurationText(hexValue(value)));
                break;
            }
            break;
        }
    }
    // Tested after the loop because the model code may stand anywhere in the list. Once a version
    // is held, later lists do not ask again.
    if (isTarn2Family(modelCode) && firmware == 0.0) {
        resendVer = true;
        emit sigSendSpecCmd(kVerCommand);
    }
}

void MwTarn2RstBat::slotSpecificData(QString command, QString data)
{
    if (command != kVerCommand)
        return;
    if (data.isEmpty() && resendVer) {
        // Cleared before the command goes out, so an empty reply is retried once; a second empty
        // one goes on to firmwareVersion instead of looping.
        resendVer = false;
        emit sigSendSpecCmd(kVerCommand);
        return;
    }
    firmware = firmwareVersion(data);
    // Uses the GNSS value and model kept from the last field list, so that list has to be handled
    // before the reply. Version 2.04 itself still counts as unpatched.
    if (gnssEnable != kGnssPatched && firmware <= kLastUnpatchedFirmware && isTarn2Family(modelCode)) {
        ui->rlsPatchGroup->show();
        showPatchStatus(false);
    } else {
        ui->rlsPatchGroup->hide();
    }
}

void MwTarn2RstBat::slotResetBatt()
{
    emit sigResetBattery();
    // The limit follows the boxes as they stand now, so the operator's battery choice counts, not
    // just the model's default.
    const unsigned limit = liveUsageLimit(ui->k7mBox->isChecked(), ui->bigBatBox->isChecked());
    emit sigWriteParam(kLiveUsageLimitPath, numberToHex(limit));
}
