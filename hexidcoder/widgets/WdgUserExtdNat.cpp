/*
 * Builds a small form in code with two inputs, of which the message size shows one: a position
 * source for long messages, six binary digits for short ones. The slots store the input as text of
 * 0 and 1 and emit sigUpdate; pdf2Bits returns the member that fits the size. setLongMessage emits
 * nothing, so a caller that changes the size has to ask for the bits again.
 */
#include "WdgUserExtdNat.h"

#include "FgbProductInfo.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

WdgUserExtdNat::WdgUserExtdNat(QWidget *parent) : QWidget(parent), ui(new Form)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("WdgUserExtdNat"));
    resize(484, 310);
    setWindowTitle(tr("Form"));

    ui->verticalLayout = new QVBoxLayout(this);
    ui->verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    // Hosted in a group box, whose layout gives the margins.
    ui->verticalLayout->setContentsMargins(0, 0, 0, 0);

    ui->groupBoxUserNatEncoPosDataSource = new QGroupBox(tr("Encoded Position Data Source"), this);
    ui->groupBoxUserNatEncoPosDataSource->setObjectName(QStringLiteral("groupBoxUserNatEncoPosDataSource"));
    ui->verticalLayout_2 = new QVBoxLayout(ui->groupBoxUserNatEncoPosDataSource);
    ui->verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    ui->radioButtonUserNatInt =
        new QRadioButton(tr("Internal navigation device"), ui->groupBoxUserNatEncoPosDataSource);
    ui->radioButtonUserNatInt->setObjectName(QStringLiteral("radioButtonUserNatInt"));
    // Checked before the connect below; this matches the initial 1 of posSourceBit without a
    // signal.
    ui->radioButtonUserNatInt->setChecked(true);
    ui->verticalLayout_2->addWidget(ui->radioButtonUserNatInt);
    ui->radioButtonUserNatExt =
        new QRadioButton(tr("External navigation device"), ui->groupBoxUserNatEncoPosDataSource);
    ui->radioButtonUserNatExt->setObjectName(QStringLiteral("radioButtonUserNatExt"));
    ui->verticalLayout_2->addWidget(ui->radioButtonUserNatExt);
    ui->verticalLayout->addWidget(ui->groupBoxUserNatEncoPosDataSource);

    ui->groupBoxUserNatUseExtd = new QGroupBox(tr("National Use (Binary)"), this);
    ui->groupBoxUserNatUseExtd->setObjectName(QStringLiteral("groupBoxUserNatUseExtd"));
    ui->horizontalLayout = new QHBoxLayout(ui->groupBoxUserNatUseExtd);
    ui->horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    ui->lineEditUserNatUseExtd = new QLineEdit(ui->groupBoxUserNatUseExtd);
    ui->lineEditUserNatUseExtd->setObjectName(QStringLiteral("lineEditUserNatUseExtd"));
    ui->lineEditUserNatUseExtd->setAlignment(Qt::AlignCenter);
    // The mask letter b allows a 0 or 1 but does not require one, so the text can be shorter than
    // six digits; slotNatUseExtd pads it.
    ui->lineEditUserNatUseExtd->setInputMask(QStringLiteral("bbbbbb"));
    ui->lineEditUserNatUseExtd->setText(QStringLiteral("000000"));
    ui->horizontalLayout->addWidget(ui->lineEditUserNatUseExtd);
    ui->verticalLayout->addWidget(ui->groupBoxUserNatUseExtd);

    setTabOrder(ui->radioButtonUserNatExt, ui->lineEditUserNatUseExtd);
    ui->groupBoxUserNatUseExtd->hide();

    // The two radio buttons share a parent and exclude each other, so listening to this one
    // catches a change in either direction.
    connect(ui->radioButtonUserNatExt, SIGNAL(toggled(bool)), this, SLOT(slotUserEncoPosDataSource()));
    connect(ui->lineEditUserNatUseExtd, SIGNAL(textChanged(QString)), this, SLOT(slotNatUseExtd()));
}

WdgUserExtdNat::~WdgUserExtdNat()
{
    // Frees the struct of pointers; the widgets are children and are deleted by the QWidget base.
    delete ui;
}

void WdgUserExtdNat::setLongMessage(bool longMsg)
{
    longMessage = longMsg;
    ui->groupBoxUserNatUseExtd->setVisible(!longMessage);
    ui->groupBoxUserNatEncoPosDataSource->setVisible(longMessage);
}

// 0 and 1 choose a source and lock the group; 2 leaves the present choice and keeps the group open
// to the user.
void WdgUserExtdNat::applyProductInfo()
{
    const FgbProductInfo &info = fgbProductInfo();
    if (info.posDataSrc == 0)
        ui->radioButtonUserNatInt->setChecked(true);
    else if (info.posDataSrc == 1)
        ui->radioButtonUserNatExt->setChecked(true);
    ui->groupBoxUserNatEncoPosDataSource->setEnabled(info.posDataSrc == 2);
}

QString WdgUserExtdNat::pdf2Bits()
{
    result = longMessage ? posSourceBit : natUseBits;
    return result;
}

void WdgUserExtdNat::slotUserEncoPosDataSource()
{
    posSourceBit = ui->radioButtonUserNatExt->isChecked() ? QStringLiteral("0") : QStringLiteral("1");
    emit sigUpdate();
}

// Padding on the left keeps the value: 11 becomes 000011. pdf2Bits adds no padding, so the six
// digits have to be complete here.
void WdgUserExtdNat::slotNatUseExtd()
{
    natUseBits = ui->lineEditUserNatUseExtd->text().rightJustified(6, QLatin1Char('0'));
    // Rewriting the text runs this slot once more with the same bits.
    if (ui->lineEditUserNatUseExtd->text() != natUseBits)
        ui->lineEditUserNatUseExtd->setText(natUseBits);
    emit sigUpdate();
}
