/*
 * Edits the PDF-2 part of a test message, either a position source bit or six data bits. Both
 * slots cache their control's value and emit sigUpdate(), and pdf2Bits() returns the cached string
 * that fits the length given to setLongMessage().
 */
#include "WdgTestBeaconExtd.h"

#include "FgbProductInfo.h"
#include "WdgTestExtdForm.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {
const WdgTestExtdForm::Names formNames = {
    "WdgTestBeaconExtd",
    "groupBoxUserTestBeaEncoPosDataSource",
    "radioButtonUserTestBeaInt",
    "radioButtonUserTestBeaExt",
    "groupBoxTestBeaDataExtd",
    QT_TRANSLATE_NOOP("WdgTestBeaconExtd", "Test Beacon Data (Binary)"),
    "lineEditTestBeaDataExtd",
    472,
    323};
}

WdgTestBeaconExtd::WdgTestBeaconExtd(QWidget *parent) : QWidget(parent), ui(new WdgTestExtdForm)
{
    ui->setupUi(this, formNames, "WdgTestBeaconExtd");
    ui->dataGroup->hide();
    // The two source buttons exclude each other, so watching one catches both directions.
    connect(ui->externalButton, SIGNAL(toggled(bool)), this, SLOT(slotUserEncoPosDataSource()));
    connect(ui->dataEdit, SIGNAL(textChanged(QString)), this, SLOT(slotBeaTestExtd()));
}

WdgTestBeaconExtd::~WdgTestBeaconExtd()
{
    delete ui;
}

void WdgTestBeaconExtd::slotUserEncoPosDataSource()
{
    sourceBit = ui->sourceBit();
    emit sigUpdate();
}

void WdgTestBeaconExtd::slotBeaTestExtd()
{
    dataBits = wdgTestExtdTakeData(ui->dataEdit);
    emit sigUpdate();
}

// Emits no sigUpdate(), so the caller has to read pdf2Bits() again after a change of length.
void WdgTestBeaconExtd::setLongMessage(bool longMsg)
{
    longMessage = longMsg;
    ui->showForLength(longMessage);
}

QString WdgTestBeaconExtd::pdf2Bits()
{
    result = longMessage ? sourceBit : dataBits;
    return result;
}

void WdgTestBeaconExtd::applyProductInfo()
{
    ui->applyPositionSource(fgbProductInfo().posDataSrc);
}
