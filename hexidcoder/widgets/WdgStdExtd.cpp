/*
 * Edits the two variable bits that the standard location protocols carry in their second data
 * field: position source and 121.5 MHz device. The controls are built in code, and their slots
 * store the bits and emit sigUpdate for whoever then reads pdf2Bits(). Product information may
 * preset and lock both controls, and the bits change through the same slots.
 */
#include "WdgStdExtd.h"

#include "FgbProductInfo.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

WdgStdExtd::WdgStdExtd(QWidget *parent) : QWidget(parent), ui(new Form)
{
    setObjectName(QStringLiteral("WdgStdExtd"));
    setWindowTitle(QStringLiteral("Form"));
    ui->gridLayout = new QGridLayout(this);
    ui->gridLayout->setObjectName(QStringLiteral("gridLayout"));
    // Hosted in a group box, whose layout gives the margins.
    ui->gridLayout->setContentsMargins(0, 0, 0, 0);

    ui->groupBoxStdPosSource = new QGroupBox(tr("Position Data Source"), this);
    ui->groupBoxStdPosSource->setObjectName(QStringLiteral("groupBoxStdPosSource"));
    ui->verticalLayout = new QVBoxLayout(ui->groupBoxStdPosSource);
    ui->verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    // Both radios have the group box as parent, which makes Qt treat them as exclusive.
    ui->radioButtonStdIntDev = new QRadioButton(tr("Internal navigation device"), ui->groupBoxStdPosSource);
    ui->radioButtonStdIntDev->setObjectName(QStringLiteral("radioButtonStdIntDev"));
    // Set before the signals are connected, so no slot runs; the initial posSourceBit of 1 already
    // means internal.
    ui->radioButtonStdIntDev->setChecked(true);
    ui->verticalLayout->addWidget(ui->radioButtonStdIntDev);
    ui->radioButtonStdExtDev = new QRadioButton(tr("External navigation device"), ui->groupBoxStdPosSource);
    ui->radioButtonStdExtDev->setObjectName(QStringLiteral("radioButtonStdExtDev"));
    ui->verticalLayout->addWidget(ui->radioButtonStdExtDev);
    ui->gridLayout->addWidget(ui->groupBoxStdPosSource, 0, 1);

    ui->checkBoxStd1215MHz = new QCheckBox(tr("121.5 MHz auxilary radio location included"), this);
    ui->checkBoxStd1215MHz->setObjectName(QStringLiteral("checkBoxStd1215MHz"));
    ui->checkBoxStd1215MHz->setChecked(true);
    ui->gridLayout->addWidget(ui->checkBoxStd1215MHz, 1, 1);

    // Listening to the external radio is enough, since choosing the internal one unchecks it.
    connect(ui->radioButtonStdExtDev, SIGNAL(toggled(bool)), this, SLOT(slotExtDeviceButton()));
    connect(ui->checkBoxStd1215MHz, SIGNAL(stateChanged(int)), this, SLOT(slotNat1215Mhz()));
}

// The struct holds only pointers, and Qt deletes the controls as children of this widget.
WdgStdExtd::~WdgStdExtd()
{
    delete ui;
}

// The prefix is fixed, unlike the national editor, where the fourth bit can change. The initial
// result is 110111.
QString WdgStdExtd::pdf2Bits() const
{
    return QStringLiteral("1101") + posSourceBit + aux1215Bit;
}

// Setting a control to the state it already has emits nothing, and its bit is then already right.
// With aux 0 and posDataSrc 1 the result is 110101 and both controls are locked.
void WdgStdExtd::applyProductInfo()
{
    const FgbProductInfo &info = fgbProductInfo();
    ui->checkBoxStd1215MHz->setChecked(info.aux == 0);
    ui->checkBoxStd1215MHz->setEnabled(info.aux == 2 || info.aux == 4);
    if (info.posDataSrc == 0)
        ui->radioButtonStdIntDev->setChecked(true);
    else if (info.posDataSrc == 1)
        ui->radioButtonStdExtDev->setChecked(true);
    // Only 2 leaves the source to the operator, and the radio chosen earlier then stays.
    ui->groupBoxStdPosSource->setEnabled(info.posDataSrc == 2);
}

// Runs on checking and unchecking alike, so it reads the radio's state instead of assuming it.
void WdgStdExtd::slotExtDeviceButton()
{
    posSourceBit = ui->radioButtonStdExtDev->isChecked() ? QStringLiteral("0") : QStringLiteral("1");
    emit sigUpdate();
}

void WdgStdExtd::slotNat1215Mhz()
{
    aux1215Bit = ui->checkBoxStd1215MHz->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    emit sigUpdate();
}
