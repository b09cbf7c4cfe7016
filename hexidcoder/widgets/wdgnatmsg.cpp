/*
 * Encodes the national location protocols from a beacon type, an 18-bit number and the output of
 * two child editors. The input slots store bits or refresh the buttons and emit sigUpdate();
 * buildPdfBits() reads the buttons and editors only when the message is wanted. Which beacon types
 * can be chosen comes from the shared catalogue.
 */
#include "wdgnatmsg.h"

#include "ui_wdgnatmsg.h"

#include "FgbProtocolCatalog.h"
#include "FgbWidgetBits.h"
#include "WdgLoc.h"
#include "WdgNatExtd.h"

wdgnatmsg::wdgnatmsg(QWidget *parent) : QWidget(parent), ui(new Ui::wdgnatmsg)
{
    ui->setupUi(this);

    loc = new WdgLoc(this);
    loc->show();
    ui->verticalLayout_2->addWidget(loc);
    extd = new WdgNatExtd(this);
    extd->show();
    ui->verticalLayout_3->addWidget(extd);

    if (parent) {
        connect(loc, SIGNAL(sigUpdate()), parent, SLOT(slotUpdateHexId()));
        connect(extd, SIGNAL(sigUpdate()), parent, SLOT(slotUpdateHexId()));
    }
    connect(ui->spinBoxNatMsg, SIGNAL(valueChanged(int)), this, SLOT(slotNatMsg(int)));
    connect(ui->radioButtonNatELT, SIGNAL(clicked(bool)), this, SLOT(slotNatUpdate(bool)));
    connect(ui->radioButtonNatEPIRB, SIGNAL(clicked(bool)), this, SLOT(slotNatUpdate(bool)));
    connect(ui->radioButtonNatPLB, SIGNAL(clicked(bool)), this, SLOT(slotNatUpdate(bool)));
}

wdgnatmsg::~wdgnatmsg()
{
    delete ui;
}

void wdgnatmsg::slotNatMsg(int value)
{
    natIdBits = fgbBitText(value, 18);
    emit sigUpdate();
}

void wdgnatmsg::slotNatUpdate(bool checked)
{
    if (checked)
        refreshAllowedTypes();
}

void wdgnatmsg::refreshAllowedTypes()
{
    const FgbProtocolCatalog &catalog = fgbProtocolCatalog();
    ui->radioButtonNatELT->setEnabled(catalog.isAllowed(FgbNatLocEltSn));
    ui->radioButtonNatEPIRB->setEnabled(catalog.isAllowed(FgbNatLocEpirbSn));
    ui->radioButtonNatPLB->setEnabled(catalog.isAllowed(FgbNatLocPlbSn));
    emit sigUpdate();
}

void wdgnatmsg::applyAllowedProtocols()
{
    refreshAllowedTypes();
    // isEnabledTo(this) disregards a disabled encoder around the page, which would make
    // isEnabled() false for allowed types too.
    if (ui->radioButtonNatELT->isChecked() && !ui->radioButtonNatELT->isEnabledTo(this)) {
        if (ui->radioButtonNatEPIRB->isEnabledTo(this))
            ui->radioButtonNatEPIRB->setChecked(true);
        else
            ui->radioButtonNatPLB->setChecked(true);
    }
}

void wdgnatmsg::applyProductInfo()
{
    loc->lockDefaultPosition();
    extd->applyProductInfo();
}

QStringList wdgnatmsg::buildPdfBits()
{
    result = QStringList{QString(), QString()};
    typeElt = ui->radioButtonNatELT->isChecked();
    typeEpirb = ui->radioButtonNatEPIRB->isChecked();
    typePlb = ui->radioButtonNatPLB->isChecked();

    QString pdf1;
    if (typeElt)
        pdf1 = QStringLiteral("1000");
    else if (typeEpirb)
        pdf1 = QStringLiteral("1010");
    else if (typePlb)
        pdf1 = QStringLiteral("1011");
    // The 4-bit type code and the 18-bit number make 22 bits, which leaves 27 of the 49 PDF-1 bits
    // for the position.
    pdf1 += natIdBits;

    loc->setEncodingMode(2, 0);
    const QStringList position = loc->positionBits();
    pdf1 += position.value(0);

    const QStringList ext = extd->pdf2Bits();
    const QString head = ext.value(0);
    QString pdf2 = head;
    // The fourth bit of the head tells whether the second part of the position follows. A 1 puts
    // it between head and tail; a 0, or a head shorter than four bits, leaves it out.
    if (head.size() > 3 && head.at(3) == QLatin1Char('1'))
        pdf2 += position.value(1);
    pdf2 += ext.value(1);

    result = QStringList{pdf1, pdf2};
    return result;
}
