/*
 * Encodes the test protocols and orbitography, showing the identification fields and PDF-2 editor
 * that fit the choice. A newly checked button runs updateTestSelection(), which records the
 * protocol in selected and switches the inputs; the input slots turn values into stored bits and
 * emit sigUpdate(). buildPdfBits() joins those bits with the position and the editor's output.
 * setLongMessage() enables protocols by size alone, so applyAllowedProtocols() has to follow it to
 * bring the catalogue back into force.
 */
#include "wdgtestmsg.h"

#include "ui_wdgtestmsg.h"

#include "FgbHexData.h"
#include "FgbProductInfo.h"
#include "FgbProtocolCatalog.h"
#include "FgbWidgetBits.h"
#include "WdgELTDTExtd.h"
#include "WdgLoc.h"
#include "WdgNatExtd.h"
#include "WdgRLSExtd.h"
#include "WdgStdExtd.h"
#include "WdgTestBeaconExtd.h"
#include "WdgTestOrbExtd.h"

#include <QMessageBox>

namespace {

bool allowed(FgbProtocolId id)
{
    return fgbProtocolCatalog().isAllowed(id);
}

} // namespace

wdgtestmsg::wdgtestmsg(QWidget *parent) : QWidget(parent), ui(new Ui::wdgtestmsg)
{
    ui->setupUi(this);
    // The starting view is that of the standard test; later changes of view go through
    // updateTestSelection().
    ui->boxStdTestSN->show();
    ui->boxNatTestSN->hide();
    ui->boxRLS->hide();
    ui->boxMMSI->hide();
    ui->boxELTDT->hide();
    ui->boxTestUserData->hide();

    loc = new WdgLoc(this);
    loc->show();
    ui->verticalLayout_3->addWidget(loc);

    stdExtd = new WdgStdExtd(this);
    natExtd = new WdgNatExtd(this);
    rlsExtd = new WdgRLSExtd(this);
    eltDtExtd = new WdgELTDTExtd(this);
    beaconExtd = new WdgTestBeaconExtd(this);
    orbExtd = new WdgTestOrbExtd(this);
    // Held under their common base class so that layout, visibility and signal are set up alike; a
    // new editor also has to join the list in updateTestSelection().
    const QList<QWidget *> editors{stdExtd, natExtd, rlsExtd, eltDtExtd, beaconExtd, orbExtd};
    for (QWidget *editor : editors) {
        ui->verticalLayout_4->addWidget(editor);
        editor->setVisible(editor == stdExtd);
    }

    if (parent) {
        connect(loc, SIGNAL(sigUpdate()), parent, SLOT(slotUpdateHexId()));
        for (QWidget *editor : editors)
            connect(editor, SIGNAL(sigUpdate()), parent, SLOT(slotUpdateHexId()));
    }

    // toggled() is used rather than clicked() so that a button checked by the program, as in
    // applyAllowedProtocols(), switches the view too.
    for (QRadioButton *r : {ui->radioButtonTestSTD, ui->radioButtonTestNAT, ui->radioButtonTestRLS,
                            ui->radioButtonTestRlsMMSI, ui->radioButtonTestELTDT,
                            ui->radioButtonTestBeacon, ui->radioButtonTestOrbitography})
        connect(r, SIGNAL(toggled(bool)), this, SLOT(slotTestButton(bool)));
    connect(ui->spinBoxSTDSerialNb, SIGNAL(valueChanged(int)), this, SLOT(slotSpinBoxStdSerialNb(int)));
    connect(ui->spinBoxNATSerialNb, SIGNAL(valueChanged(int)), this, SLOT(slotSpinBoxNatSerialNb(int)));
    connect(ui->spinBoxTestTAC, SIGNAL(valueChanged(int)), this, SLOT(slotSpinBoxTac(int)));
    connect(ui->spinBoxTestSN14, SIGNAL(valueChanged(int)), this, SLOT(slotSpinBoxSN14(int)));
    connect(ui->spinBoxMMSI, SIGNAL(valueChanged(int)), this, SLOT(slotSpinBoxMMSI(int)));
    connect(ui->comboBoxValEdt, SIGNAL(currentIndexChanged(int)), this, SLOT(slotELTDTBeacon()));
    connect(ui->comboBoxProtEdt, SIGNAL(currentIndexChanged(int)), this, SLOT(slotELTDTBeacon()));
    connect(ui->lineEditTestUserData, SIGNAL(textChanged(QString)), this, SLOT(slotTestUserData()));
}

wdgtestmsg::~wdgtestmsg()
{
    delete ui;
}

// Gives None when no button is checked, a case the callers handle: no editor is shown and PDF-1
// starts with zeros.
wdgtestmsg::Protocol wdgtestmsg::checkedProtocol() const
{
    if (ui->radioButtonTestSTD->isChecked())
        return Protocol::Standard;
    if (ui->radioButtonTestNAT->isChecked())
        return Protocol::National;
    if (ui->radioButtonTestRLS->isChecked())
        return Protocol::Rls;
    if (ui->radioButtonTestRlsMMSI->isChecked())
        return Protocol::RlsMmsi;
    if (ui->radioButtonTestELTDT->isChecked())
        return Protocol::EltDt;
    if (ui->radioButtonTestBeacon->isChecked())
        return Protocol::TestUser;
    if (ui->radioButtonTestOrbitography->isChecked())
        return Protocol::Orbitography;
    return Protocol::None;
}

// Relies on selected, not on the buttons, so it is right only after updateTestSelection() has run
// for the present choice. The encoder reads it each time it assembles a test message.
QString wdgtestmsg::protocolFlag() const
{
    return selected == Protocol::TestUser || selected == Protocol::Orbitography ? QStringLiteral("1")
                                                                                : QStringLiteral("0");
}

void wdgtestmsg::slotTestButton(bool enaButton)
{
    // A change of choice also fires toggled(false) for the button left behind; passing over it
    // gives one update per change.
    if (enaButton)
        updateTestSelection();
}

void wdgtestmsg::updateTestSelection()
{
    for (QWidget *editor : QList<QWidget *>{stdExtd, natExtd, rlsExtd, eltDtExtd, beaconExtd, orbExtd})
        editor->hide();
    // repaint() draws at once instead of waiting for the event loop, so the old editor is gone
    // from the screen before the next one is shown.
    repaint();

    selected = checkedProtocol();
    ui->boxTestUserData->setVisible(selected == Protocol::TestUser || selected == Protocol::Orbitography);
    switch (selected) {
    case Protocol::Standard:
        stdExtd->show();
        break;
    case Protocol::National:
        natExtd->show();
        break;
    case Protocol::Rls:
    // Both RLS forms share one PDF-2 editor and differ only in the identification box shown below.
    case Protocol::RlsMmsi:
        rlsExtd->show();
        break;
    case Protocol::EltDt:
        eltDtExtd->show();
        break;
    case Protocol::TestUser:
        beaconExtd->show();
        break;
    case Protocol::Orbitography:
        orbExtd->show();
        break;
    case Protocol::None:
        break;
    }
    ui->boxStdTestSN->setVisible(selected == Protocol::Standard);
    ui->boxNatTestSN->setVisible(selected == Protocol::National);
    ui->boxRLS->setVisible(selected == Protocol::Rls);
    ui->boxMMSI->setVisible(selected == Protocol::RlsMmsi);
    ui->boxELTDT->setVisible(selected == Protocol::EltDt);
    emit sigUpdate();
}

void wdgtestmsg::slotSpinBoxStdSerialNb(int value)
{
    stdSerialBits = fgbBitText(value, 24);
    emit sigUpdate();
}

void wdgtestmsg::slotSpinBoxNatSerialNb(int value)
{
    natSerialBits = fgbBitText(value, 18);
    emit sigUpdate();
}

// Only the last three digits of the TAC are encoded: 2123 gives 2123 - 2000 = 123, stored in 10
// bits. A value above 3999 is encoded as 0.
void wdgtestmsg::slotSpinBoxTac(int value)
{
    int t = 0;
    if (value <= 1999)
        t = value - 1000;
    else if (value <= 2999)
        t = value - 2000;
    else if (value <= 3999)
        t = value - 3000;
    // From 960 on, the 10 bits begin with 1111 (960 is 1111000000), and buildPdfBits() writes that
    // same prefix, after the same 110111, to mark an MMSI.
    if (t > fgbRlsTacLastMax) {
        // Refused: the message would read as RLS MMSI. The highest TAC of the thousand instead.
        ui->spinBoxTestTAC->setValue(value - t + fgbRlsTacLastMax);
        // By now the corrected value is already stored: setValue() above ran this slot again, with
        // the last three digits at the limit, and that inner call set tacBits and emitted
        // sigUpdate(). The warning box is modal and comes after it.
        QMessageBox box(QMessageBox::Warning, tr("TAC Alert"),
                        QStringLiteral("RLS TAC ending 960 to 999 is refused: the message would read as RLS MMSI"),
                        QMessageBox::Close, this);
        box.exec();
        // Leaves before the refused number can overwrite the bits set by the inner call.
        return;
    }
    tacBits = fgbBitText(t, 10);
    emit sigUpdate();
}

void wdgtestmsg::slotSpinBoxSN14(int value)
{
    rlsSerialBits = fgbBitText(value, 14);
    emit sigUpdate();
}

void wdgtestmsg::slotSpinBoxMMSI(int value)
{
    mmsiBits = fgbBitText(value, 20);
    emit sigUpdate();
}

void wdgtestmsg::slotELTDTBeacon()
{
    eltDtTypeBits = QStringLiteral("11");
    bool ok = false;
    // The combo box text is read as hexadecimal; 24 bits hold six hex digits. Text that does not
    // parse gives 24 zeros.
    const qulonglong value = ui->comboBoxValEdt->currentText().toULongLong(&ok, 16);
    eltDtIdBits = fgbBitText(ok ? static_cast<qint64>(value) : 0, 24);
    emit sigUpdate();
}

void wdgtestmsg::slotTestUserData()
{
    // Both user forms put a 3-bit prefix before this text, so it has to be 46 bits long to fill
    // the 49 bits of PDF-1.
    testUserData = fgbHexDataBits(ui->lineEditTestUserData);
    emit sigUpdate();
}

// PDF-1 is the protocol code, the identification and, for a location protocol, the position; PDF-2
// is the editor's head, the position's second part where it applies, and a tail. The buttons are
// read directly, so the result follows what is checked now.
QStringList wdgtestmsg::buildPdfBits()
{
    const Protocol p = checkedProtocol();
    QString pdf1;
    int mode = 0;
    int variant = 0;
    // The identification differs in length, and the position mode must fit what is left of 49
    // bits. Standard uses 4 + 24 = 28 and leaves 21; national uses 4 + 18 = 22 and leaves 27; RLS
    // uses 6 + 10 + 14 = 30, RLS MMSI 6 + 4 + 20 = 30 and ELT(DT) 4 + 2 + 24 = 30, each leaving
    // 19.
    switch (p) {
    case Protocol::Standard:
        pdf1 = QStringLiteral("1110") + stdSerialBits;
        break;
    case Protocol::National:
        pdf1 = QStringLiteral("1111") + natSerialBits;
        mode = 2;
        break;
    case Protocol::Rls:
        pdf1 = QStringLiteral("110111") + tacBits + rlsSerialBits;
        mode = 1;
        break;
    case Protocol::RlsMmsi:
        pdf1 = QStringLiteral("110111") + QStringLiteral("1111") + mmsiBits;
        mode = 1;
        break;
    case Protocol::EltDt:
        pdf1 = QStringLiteral("1001") + eltDtTypeBits + eltDtIdBits;
        mode = 1;
        break;
    case Protocol::TestUser:
        pdf1 = QStringLiteral("111") + testUserData;
        mode = 2;
        variant = 1;
        break;
    case Protocol::Orbitography:
        pdf1 = QStringLiteral("000") + testUserData;
        mode = 2;
        variant = 1;
        break;
    case Protocol::None:
        pdf1 = QString(28, QLatin1Char('0'));
        break;
    }

    // Has to come before positionBits(), which must encode for the protocol of this build and not
    // for the one before.
    loc->setEncodingMode(mode, variant);
    const QStringList position = loc->positionBits();
    const bool userTest = p == Protocol::TestUser || p == Protocol::Orbitography;
    // In the two user forms the test data already runs to the end of PDF-1, so no position is
    // added there.
    if (longMessage && !userTest)
        pdf1 += position.value(0);

    QString head;
    QString tail;
    switch (p) {
    case Protocol::Standard:
        head = stdExtd->pdf2Bits();
        break;
    case Protocol::National: {
        // The national editor returns two parts because the position's second part goes between
        // them; the other editors return a head only.
        const QStringList nat = natExtd->pdf2Bits();
        head = nat.value(0);
        tail = nat.value(1);
        break;
    }
    case Protocol::Rls:
    case Protocol::RlsMmsi:
        head = rlsExtd->pdf2Bits();
        break;
    case Protocol::EltDt:
        head = eltDtExtd->pdf2Bits();
        break;
    case Protocol::TestUser:
        head = beaconExtd->pdf2Bits();
        break;
    case Protocol::Orbitography:
        head = orbExtd->pdf2Bits();
        break;
    case Protocol::None:
        break;
    }

    // National drops the position's second part when the fourth bit of the head is 0. ELT(DT)
    // keeps it only after a head of 8 bits, which leaves 26 - 8 = 18 bits for it. The other
    // protocols append whatever the position editor gives.
    bool withOffset = true;
    if (p == Protocol::National)
        withOffset = !(head.size() > 3 && head.at(3) == QLatin1Char('0'));
    else if (p == Protocol::EltDt)
        withOffset = head.size() == 8;
    QString pdf2 = head;
    if (withOffset)
        pdf2 += position.value(1);
    pdf2 += tail;

    result = QStringList{pdf1, pdf2};
    return result;
}

// Enables the protocols the catalogue allows for this size, then selects the first enabled one in
// the order of the list, even if the present choice is still allowed. The location protocols exist
// only as long messages, and the user test is looked up under a different id for each size.
void wdgtestmsg::applyAllowedProtocols(bool longMsg)
{
    const QList<QRadioButton *> location{ui->radioButtonTestSTD, ui->radioButtonTestNAT,
                                         ui->radioButtonTestRLS, ui->radioButtonTestRlsMMSI,
                                         ui->radioButtonTestELTDT};
    if (longMsg) {
        ui->radioButtonTestSTD->setEnabled(allowed(FgbStdLocTest));
        ui->radioButtonTestNAT->setEnabled(allowed(FgbNatLocTest));
        ui->radioButtonTestRLS->setEnabled(allowed(FgbStdLocRlsTest));
        ui->radioButtonTestRlsMMSI->setEnabled(allowed(FgbStdLocRlsMmsiTest));
        ui->radioButtonTestELTDT->setEnabled(allowed(FgbStdLocEltDtTest));
        ui->radioButtonTestBeacon->setEnabled(allowed(FgbUsrLocTest));
    } else {
        for (QRadioButton *r : location)
            r->setEnabled(false);
        ui->radioButtonTestBeacon->setEnabled(allowed(FgbUsrTest));
    }
    ui->radioButtonTestOrbitography->setEnabled(allowed(FgbOrbitography));

    // Orbitography is tried last: it stays the pick when no other button is enabled.
    QRadioButton *pick = ui->radioButtonTestOrbitography;
    for (QRadioButton *r : location + QList<QRadioButton *>{ui->radioButtonTestBeacon}) {
        if (r->isEnabledTo(this)) {
            pick = r;
            break;
        }
    }
    // Checking a button that is already checked emits no toggled(), so in that case the view has
    // to be refreshed by a direct call.
    if (!pick->isChecked())
        pick->setChecked(true); // its slot runs the selection
    else
        updateTestSelection();
}

void wdgtestmsg::setLongMessage(bool longMsg)
{
    longMessage = longMsg;
    const QList<QRadioButton *> location{ui->radioButtonTestSTD, ui->radioButtonTestNAT,
                                         ui->radioButtonTestRLS, ui->radioButtonTestRlsMMSI,
                                         ui->radioButtonTestELTDT};
    if (longMessage) {
        for (QRadioButton *r : location)
            r->setEnabled(true);
        ui->groupBoxTestGPS->show();
        ui->groupBoxTestExtInfo->setTitle(tr("7 - Extended Information"));
    } else {
        // The choice is moved before the location buttons are disabled, so that none of them stays
        // checked. Orbitography is kept, as it exists in both sizes.
        if (!ui->radioButtonTestOrbitography->isChecked())
            ui->radioButtonTestBeacon->setChecked(true);
        for (QRadioButton *r : location)
            r->setEnabled(false);
        ui->groupBoxTestGPS->hide();
        ui->groupBoxTestExtInfo->setTitle(tr("6 - Extended Information"));
    }
    beaconExtd->setLongMessage(longMessage);
    orbExtd->setLongMessage(longMessage);
}

void wdgtestmsg::applyProductInfo()
{
    const FgbProductInfo &info = fgbProductInfo();
    // A TAC or serial number of 0 counts as not given and leaves the field as it is. setValue()
    // runs slotSpinBoxTac(), so a TAC from the host passes the same limit as a typed one.
    if (info.tac != 0)
        ui->spinBoxTestTAC->setValue(static_cast<int>(info.tac));
    // The modulus is one more than the largest value the field takes, to keep a long serial number
    // in range. With a maximum of 16383, for instance, 20000 becomes 20000 - 16384 = 3616.
    if (info.serialNb != 0)
        ui->spinBoxTestSN14->setValue(info.serialNbModulo(ui->spinBoxTestSN14->maximum() + 1));
    loc->lockDefaultPosition();
    stdExtd->applyProductInfo();
    natExtd->applyProductInfo();
    rlsExtd->applyProductInfo();
    eltDtExtd->applyProductInfo();
    orbExtd->applyProductInfo();
    beaconExtd->applyProductInfo();
}
