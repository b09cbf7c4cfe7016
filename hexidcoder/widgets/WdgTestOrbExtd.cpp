/*
 * Supplies the PDF-2 part of an orbitography message, one position source bit when long and six
 * data bits when short. The slots keep both strings up to date whichever group is visible, so
 * pdf2Bits() only has to choose by the length last set.
 */
#include "WdgTestOrbExtd.h"

#include "FgbProductInfo.h"
#include "WdgTestExtdForm.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {
// Initialised by position, so the entries must keep the order of the Names members.
const WdgTestExtdForm::Names formNames = {
    "WdgTestOrbExtd",
    "groupBoxUserTestOrbEncoPosDataSource",
    "radioButtonUserTestOrbInt",
    "radioButtonUserTestOrbExt",
    "groupBoxTestOrbDataExtd",
    QT_TRANSLATE_NOOP("WdgTestOrbExtd", "Test Orbitography Data (Binary)"),
    "lineEditTestOrbDataExtd",
    675,
    434};
}

WdgTestOrbExtd::WdgTestOrbExtd(QWidget *parent) : QWidget(parent), ui(new WdgTestExtdForm)
{
    ui->setupUi(this, formNames, "WdgTestOrbExtd");
    // The orbitography data field takes no input.
    ui->dataEdit->setEnabled(false);
    ui->dataGroup->hide();
    connect(ui->externalButton, SIGNAL(toggled(bool)), this, SLOT(slotUserEncoPosDataSource()));
    connect(ui->dataEdit, SIGNAL(textChanged(QString)), this, SLOT(slotOrbTestExtd()));
}

WdgTestOrbExtd::~WdgTestOrbExtd()
{
    delete ui;
}

void WdgTestOrbExtd::slotUserEncoPosDataSource()
{
    sourceBit = ui->sourceBit();
    emit sigUpdate();
}

void WdgTestOrbExtd::slotOrbTestExtd()
{
    dataBits = wdgTestExtdTakeData(ui->dataEdit);
    emit sigUpdate();
}

// Switches the visible group and the string pdf2Bits() returns, without emitting sigUpdate().
void WdgTestOrbExtd::setLongMessage(bool longMsg)
{
    longMessage = longMsg;
    ui->showForLength(longMessage);
}

QString WdgTestOrbExtd::pdf2Bits()
{
    result = longMessage ? sourceBit : dataBits;
    return result;
}

void WdgTestOrbExtd::applyProductInfo()
{
    // May check the external button, which then runs slotUserEncoPosDataSource() and emits
    // sigUpdate().
    ui->applyPositionSource(fgbProductInfo().posDataSrc);
}
