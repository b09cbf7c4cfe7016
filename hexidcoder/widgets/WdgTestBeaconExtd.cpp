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
    connect(ui->externalButton, SIGNAL(toggled(bool)), this, SLOT(slotUserEncoPosDataSource()));
    connect(ui->dataEdit, SIGNAL(textChanged(QString)), this, SLOT(slotBeaTestExtd()));
}

WdgTestBeaconExtd::~WdgTestBeaconExtd()
{
    delete ui;
}

void WdgTestBeaconExtd::slotUserEncoPosDataSource()
{
    sourceBit = ui->externalButton->isChecked() ? QStringLiteral("0") : QStringLiteral("1");
    emit sigUpdate();
}

void WdgTestBeaconExtd::slotBeaTestExtd()
{
    dataBits = wdgTestExtdTakeData(ui->dataEdit);
    emit sigUpdate();
}

void WdgTestBeaconExtd::setLongMessage(bool longMsg)
{
    longMessage = longMsg;
    if (longMessage) {
        ui->dataGroup->hide();
        ui->sourceGroup->show();
    } else {
        ui->sourceGroup->hide();
        ui->dataGroup->show();
    }
}

QString WdgTestBeaconExtd::pdf2Bits()
{
    result = longMessage ? sourceBit : dataBits;
    return result;
}

void WdgTestBeaconExtd::applyProductInfo()
{
    const FgbProductInfo &info = fgbProductInfo();
    if (info.posDataSrc == 0)
        ui->internalButton->setChecked(true);
    else if (info.posDataSrc == 1)
        ui->externalButton->setChecked(true);
    ui->sourceGroup->setEnabled(info.posDataSrc == 2);
}
