/*
 * Edits the user and user-location protocols and builds their two data fields as strings of 0 and
 * 1. A beacon type button leads to selectBeaconType, which settles on one of that type's protocol
 * buttons and calls updateProtocolView to set flags, visible groups and titles. The input slots
 * keep their fields as bit text and emit sigUpdate. buildPdfBits joins those fields by the same
 * flags and adds what userExtd or userExtdNat and loc supply, so the flags must be up to date
 * before it runs.
 */
#include "WdgUserMsg.h"

#include "ui_WdgUserMsg.h"

#include "FgbHexData.h"
#include "FgbProductInfo.h"
#include "FgbProtocolCatalog.h"
#include "FgbUserCoding.h"
#include "FgbWidgetBits.h"
#include "WdgLoc.h"
#include "WdgUserExtd.h"
#include "WdgUserExtdNat.h"

namespace {

// One way to write the 24-bit address; digits is the width that holds 24 bits in that base: 6 x 4,
// 24 x 1 or 8 x 3.
struct IcaoUnit {
    const char *text;
    int base;
    int digits;
    const char *mask;
};

// The row index is the combo index, as the constructor adds the texts in this order. A further row
// also needs the fixed bound in slotComboBoxUnitICAO raised.
const IcaoUnit icaoUnits[3] = {
    {"Hex", 16, 6, ">hhhhhh"},
    {"Bin", 2, 24, "bbbbbbbbbbbbbbbbbbbbbbbb"},
    {"Oct", 8, 8, "00000000"},
};

bool allowed(int id)
{
    return fgbProtocolCatalog().isAllowed(static_cast<FgbProtocolId>(id));
}

} // namespace

WdgUserMsg::WdgUserMsg(QWidget *parent) : QWidget(parent), ui(new Ui::WdgUserMsg)
{
    marIdBits = fgbBaudotField(QStringLiteral("AAAAAA"), 6);
    rcsBits = fgbRadioCallSignBits(QStringLiteral("AAAA000"));
    regMarkBits = fgbBaudotField(QStringLiteral("AAAAAAA"), 7);
    aodBits = fgbBaudotField(QStringLiteral("AAA"), 3);

    ui->setupUi(this);
    ui->groupBoxUserAirData->show();
    for (QGroupBox *g : {ui->groupBoxUserMarData, ui->groupBoxUserRadCallData,
                       ui->groupBoxUserNatUseData, ui->groupBoxAppCert, ui->groupBoxCSNatUse,
                       ui->groupBoxCSCertiNb, ui->groupBoxOtherNatUse, ui->groupBoxUserSerialAirAOD,
                       ui->groupBoxUserSerialAir24ICAO, ui->groupBoxUserELTSerialNb,
                       ui->groupBoxUserEPIRBSerialNb, ui->groupBoxUserPLBSerialNb})
        g->hide();

    // The editors must exist before selectBeaconType runs below, since its view update calls into
    // userExtd and userExtdNat at once.
    loc = new WdgLoc(this);
    loc->show();
    ui->verticalLayout_9->addWidget(loc);
    userExtdNat = new WdgUserExtdNat(this);
    userExtdNat->hide();
    ui->verticalLayout_10->addWidget(userExtdNat);
    userExtd = new WdgUserExtd(this);
    userExtd->show();
    ui->verticalLayout_10->addWidget(userExtd);

    for (const IcaoUnit &unit : icaoUnits)
        ui->comboBoxUserUnit24ICAO->addItem(QString::fromLatin1(unit.text));

    selectBeaconType(BeaconType::Elt);

    // The editors report straight to the parent, past this widget's own sigUpdate. These connects
    // are resolved by name at run time, so the parent needs a slot called slotUpdateHexId().
    if (parent) {
        connect(loc, SIGNAL(sigUpdate()), parent, SLOT(slotUpdateHexId()));
        connect(userExtdNat, SIGNAL(sigUpdate()), parent, SLOT(slotUpdateHexId()));
        connect(userExtd, SIGNAL(sigUpdate()), parent, SLOT(slotUpdateHexId()));
    }
    connect(ui->radioButtonUserELT, SIGNAL(toggled(bool)), this, SLOT(slotUserProtocolELT(bool)));
    connect(ui->radioButtonUserEPIRB, SIGNAL(toggled(bool)), this, SLOT(slotUserProtocolEPIRB(bool)));
    connect(ui->radioButtonUserPLB, SIGNAL(toggled(bool)), this, SLOT(slotUserProtocolPLB(bool)));
    connect(ui->checkBoxCSNatUseDefVal, SIGNAL(stateChanged(int)), this, SLOT(slotCSNatUseDefaultValues()));
    connect(ui->lineEditAirRegMark, SIGNAL(textChanged(QString)), this, SLOT(slotAirMarkRegCode()));
    connect(ui->lineEditRadCall6CharMMSI, SIGNAL(textChanged(QString)), this, SLOT(slotRadCall6CharMMSICode()));
    connect(ui->lineEditMarDataBeaNb, SIGNAL(textChanged(QString)), this, SLOT(slotMarBeaconNb()));
    connect(ui->lineEditRadCall7CharData, SIGNAL(textChanged(QString)), this, SLOT(slotRadCall7CharCode()));
    connect(ui->lineEditRadCallDataBeaNb, SIGNAL(textChanged(QString)), this, SLOT(slotRadCallSignBeaconNb()));
    connect(ui->lineEditAirAOD3letters, SIGNAL(textChanged(QString)), this, SLOT(slotAirAODCode()));
    connect(ui->lineEditUserAir24CAO, SIGNAL(textChanged(QString)), this, SLOT(slotAir24ICAOCode()));
    connect(ui->lineEditUserNatUseData, SIGNAL(textChanged(QString)), this, SLOT(slotUserNatData()));
    connect(ui->spinBoxAirDataBeaNb, SIGNAL(valueChanged(int)), this, SLOT(slotAirBeaconNb(int)));
    connect(ui->spinBoxAirAODSerialNb, SIGNAL(valueChanged(int)), this, SLOT(slotAirAODSerialNb(int)));
    connect(ui->spinBoxAir24ICAOSerialNb, SIGNAL(valueChanged(int)), this, SLOT(slot24ICAOAddBeacon(int)));
    connect(ui->spinBoxELTSerialNb, SIGNAL(valueChanged(int)), this, SLOT(slotELTSerialNb(int)));
    connect(ui->spinBoxEPIRBSerialNb, SIGNAL(valueChanged(int)), this, SLOT(slotEPIRBSerialNb(int)));
    connect(ui->spinBoxPLBSerialNb, SIGNAL(valueChanged(int)), this, SLOT(slotPLBSerialNb(int)));
    connect(ui->spinBoxCSCertiNb, SIGNAL(valueChanged(int)), this, SLOT(slotCSCertifNb(int)));
    connect(ui->spinBoxCSNatUse, SIGNAL(valueChanged(int)), this, SLOT(slotCSNatUseNb(int)));
    connect(ui->spinBoxOtherNatUse, SIGNAL(valueChanged(int)), this, SLOT(slotOtherNatUseNb(int)));
    connect(ui->comboBoxUserUnit24ICAO, SIGNAL(currentIndexChanged(int)), this, SLOT(slotComboBoxUnitICAO(int)));
}

WdgUserMsg::~WdgUserMsg()
{
    delete ui;
}

// Each row gives a button, its beacon type, the protocol id tested for a short message and the one
// for a long message. National use is not in the list, so selectBeaconType adds it by hand.
QList<WdgUserMsg::ProtocolButton> WdgUserMsg::protocolButtons() const
{
    // Pick order within each beacon type; national use serves every type.
    return {
        {ui->radioButtonAviation, BeaconType::Elt, FgbUsrEltAvia, FgbUsrLocEltAvia},
        {ui->radioButtonAodSn, BeaconType::Elt, FgbUsrAodSn, FgbUsrLocAodSn},
        {ui->radioButtonAviaSn, BeaconType::Elt, FgbUsrEltSn, FgbUsrLocEltSn},
        {ui->radioButtonIcaoSn, BeaconType::Elt, FgbUsrEltIcao, FgbUsrLocEltIcao},
        {ui->radioButtonMaritime, BeaconType::Epirb, FgbUsrEpirbMar, FgbUsrLocEpirbMar},
        {ui->radioButtonRCS, BeaconType::Epirb, FgbUsrEpirbRcs, FgbUsrLocEpirbRcs},
        {ui->radioButtonMarFF, BeaconType::Epirb, FgbUsrMarFf, FgbUsrLocMarFf},
        {ui->radioButtonMarNFF, BeaconType::Epirb, FgbUsrMarNff, FgbUsrLocMarNff},
        {ui->radioButtonPlbSn, BeaconType::Plb, FgbUsrPlbSn, FgbUsrLocPlbSn},
    };
}

// Besides the protocol buttons this holds radioButtonCS and radioButtonOtherPro, whose change
// alters the visible groups and the tail of the serial protocols.
QList<QRadioButton *> WdgUserMsg::verifyButtons() const
{
    return {ui->radioButtonAviation, ui->radioButtonAviaSn, ui->radioButtonAodSn, ui->radioButtonIcaoSn,
            ui->radioButtonMaritime, ui->radioButtonMarFF, ui->radioButtonMarNFF, ui->radioButtonRCS,
            ui->radioButtonPlbSn, ui->radioButtonUserNat, ui->radioButtonCS, ui->radioButtonOtherPro};
}

// Switches the page to one beacon type. The checked protocol stays if it belongs to the type and
// is allowed; else the first allowed one is checked, with national use last. If none is allowed,
// the checked button is left alone. updateProtocolView then runs once, however many buttons
// changed.
void WdgUserMsg::selectBeaconType(BeaconType type)
{
    // The protocol buttons change below without running the view update for each of them.
    for (QRadioButton *r : verifyButtons())
        disconnect(r, SIGNAL(toggled(bool)), this, SLOT(slotVerifyParamExt(bool)));

    typeElt = type == BeaconType::Elt;
    typeEpirb = type == BeaconType::Epirb;
    typePlb = type == BeaconType::Plb;

    const QList<ProtocolButton> buttons = protocolButtons();
    for (const ProtocolButton &b : buttons) {
        if (b.type != type)
            b.radio->hide();
    }
    repaint();
    for (const ProtocolButton &b : buttons) {
        if (b.type == type) {
            b.radio->show();
            b.radio->setEnabled(allowed(longMessage ? b.longId : b.shortId));
        }
    }
    ui->radioButtonUserNat->show();
    ui->radioButtonUserNat->setEnabled(allowed(FgbUsrNational));

    QList<QRadioButton *> order;
    for (const ProtocolButton &b : buttons) {
        if (b.type == type)
            order << b.radio;
    }
    order << ui->radioButtonUserNat;
    bool keep = false;
    // isEnabledTo(this) leaves out the state of this page and its parents. isEnabled would be
    // false for all buttons while the page is disabled, and no protocol would be picked.
    for (QRadioButton *r : order)
        keep = keep || (r->isChecked() && r->isEnabledTo(this));
    if (!keep) {
        for (QRadioButton *r : order) {
            if (r->isEnabledTo(this)) {
                r->setChecked(true);
                break;
            }
        }
    }

    updateProtocolView();
    for (QRadioButton *r : verifyButtons())
        connect(r, SIGNAL(toggled(bool)), this, SLOT(slotVerifyParamExt(bool)), Qt::UniqueConnection);
}

// Rereads the radio buttons into the flags, then shows the groups that fit. The beacon type flags
// must be set already, as shortTail and the titles depend on them, and the protocol flags come
// before renumberTitles, which reads them too.
void WdgUserMsg::updateProtocolView()
{
    for (QGroupBox *g : {ui->groupBoxUserAirData, ui->groupBoxUserMarData,
                       ui->groupBoxUserRadCallData, ui->groupBoxUserNatUseData, ui->groupBoxAppCert,
                       ui->groupBoxCSNatUse, ui->groupBoxCSCertiNb, ui->groupBoxOtherNatUse,
                       ui->groupBoxUserSerialAirAOD, ui->groupBoxUserSerialAir24ICAO,
                       ui->groupBoxUserELTSerialNb, ui->groupBoxUserEPIRBSerialNb,
                       ui->groupBoxUserPLBSerialNb})
        g->hide();
    userExtd->hide();
    userExtdNat->hide();
    repaint();

    protAviation = ui->radioButtonAviation->isChecked();
    protMaritime = ui->radioButtonMaritime->isChecked();
    protRcs = ui->radioButtonRCS->isChecked();
    protSerial = ui->radioButtonAodSn->isChecked() || ui->radioButtonPlbSn->isChecked() ||
                 ui->radioButtonAviaSn->isChecked() || ui->radioButtonIcaoSn->isChecked() ||
                 ui->radioButtonMarFF->isChecked() || ui->radioButtonMarNFF->isChecked();
    csApproval = ui->radioButtonCS->isChecked();
    serialAod = ui->radioButtonAodSn->isChecked();
    serialIcao = ui->radioButtonIcaoSn->isChecked();
    serialAvia = ui->radioButtonAviaSn->isChecked();
    protNatUse = ui->radioButtonUserNat->isChecked();
    serialMarFF = ui->radioButtonMarFF->isChecked();
    // AOD and ICAO serials leave ten tail bits instead of twenty. ICAO takes 6 + 1 + 24 + 6 + 10 =
    // 47 bits, a plain ELT serial 6 + 1 + 20 + 20 = 47. With a certificate, its number fills the
    // short tail, so the national number is hidden.
    const bool shortTail = typeElt && (serialAod || serialIcao);

    ui->groupBoxUserAirData->setVisible(protAviation);
    ui->groupBoxUserMarData->setVisible(protMaritime);
    ui->groupBoxUserRadCallData->setVisible(protRcs);
    ui->groupBoxAppCert->setVisible(protSerial);
    ui->groupBoxCSNatUse->setVisible(protSerial && csApproval && !shortTail);
    ui->groupBoxCSCertiNb->setVisible(protSerial && csApproval);
    ui->groupBoxOtherNatUse->setVisible(protSerial && !csApproval);
    ui->groupBoxUserSerialAirAOD->setVisible(serialAod);
    ui->groupBoxUserSerialAir24ICAO->setVisible(serialIcao);
    ui->groupBoxUserELTSerialNb->setVisible(serialAvia);
    ui->groupBoxUserEPIRBSerialNb->setVisible(ui->radioButtonMarFF->isChecked() ||
                                               ui->radioButtonMarNFF->isChecked());
    ui->groupBoxUserPLBSerialNb->setVisible(ui->radioButtonPlbSn->isChecked());
    ui->groupBoxUserNatUseData->setVisible(protNatUse);

    // 1023 is the largest ten-bit number, 1048575 the largest of twenty bits. Lowering the maximum
    // clamps a larger value, and valueChanged then refreshes otherNatUseNb; without this the text
    // could be too long for tail10, as rightJustified pads but does not cut.
    ui->spinBoxOtherNatUse->setMaximum(shortTail ? 1023 : 1048575);
    renumberTitles();
    userExtd->setEpirbType(typeEpirb, longMessage);

    showUserExtdNat = protNatUse;
    showUserExtd = !showUserExtdNat;
    userExtd->setVisible(showUserExtd);
    userExtdNat->setVisible(showUserExtdNat);
    emit sigUpdate();
}

// Step numbers follow the protocol and the size. For a long message with a PLB serial and a
// certificate, the certificate is 8, the serial 9, the coordinates 10 and the extended information
// 11. A short message hides the coordinates, and the extended information takes their number.
void WdgUserMsg::renumberTitles()
{
    const bool shortTail = typeElt && (serialAod || serialIcao);
    int gps = 7;
    if (protSerial) {
        if (csApproval) {
            if (shortTail) {
                ui->groupBoxCSCertiNb->setTitle(tr("7 - Cospas Sarsat Certificate Number"));
                ui->groupBoxUserSerialAirAOD->setTitle(tr("8 - AOD"));
                ui->groupBoxUserSerialAir24ICAO->setTitle(tr("8 - 24 bit ICAO"));
                gps = 10;
            } else {
                ui->groupBoxCSCertiNb->setTitle(tr("8 - Cospas Sarsat Certificate Number"));
                ui->groupBoxUserSerialAirAOD->setTitle(tr("9 - AOD"));
                ui->groupBoxUserSerialAir24ICAO->setTitle(tr("9 - 24 bit ICAO"));
                ui->groupBoxUserELTSerialNb->setTitle(tr("9 - ELT Serial Number"));
                ui->groupBoxUserEPIRBSerialNb->setTitle(tr("9 - EPIRB Serial Number"));
                ui->groupBoxUserPLBSerialNb->setTitle(tr("9 - PLB Serial Number"));
                gps = typePlb ? 10 : 11;
            }
        } else {
            ui->groupBoxUserSerialAirAOD->setTitle(tr("8 - AOD"));
            ui->groupBoxUserSerialAir24ICAO->setTitle(tr("8 - 24 bit ICAO"));
            ui->groupBoxUserELTSerialNb->setTitle(tr("8 - ELT Serial Number"));
            ui->groupBoxUserEPIRBSerialNb->setTitle(tr("8 - EPIRB Serial Number"));
            ui->groupBoxUserPLBSerialNb->setTitle(tr("8 - PLB Serial Number"));
            gps = typePlb ? 9 : 10;
        }
    }
    if (longMessage)
        ui->groupBoxUserGPS->setTitle(tr("%1 - GPS Coordinates").arg(gps));
    ui->groupBoxUserExtdInfo->setTitle(tr("%1 - Extended Information").arg(longMessage ? gps + 1 : gps));
}

void WdgUserMsg::slotUserProtocolELT(bool checked)
{
    if (checked)
        selectBeaconType(BeaconType::Elt);
}

void WdgUserMsg::slotUserProtocolEPIRB(bool checked)
{
    if (checked)
        selectBeaconType(BeaconType::Epirb);
}

void WdgUserMsg::slotUserProtocolPLB(bool checked)
{
    if (checked)
        selectBeaconType(BeaconType::Plb);
}

// toggled also fires for the button being left; acting on the checked one alone avoids a second
// update with the same result.
void WdgUserMsg::slotVerifyParamExt(bool checked)
{
    if (checked)
        updateProtocolView();
}

// Enables the beacon types that have an allowed protocol, then selects one. The pairs are short
// id, long id. If national use is allowed, all three types are enabled. selectBeaconType goes by
// longMessage, not by longMsg, so setLongMessage has to come first with the same size.
void WdgUserMsg::applyAllowedProtocols(bool longMsg)
{
    auto any = [longMsg](std::initializer_list<QPair<int, int>> ids) {
        for (const auto &id : ids) {
            if (allowed(longMsg ? id.second : id.first))
                return true;
        }
        return allowed(FgbUsrNational);
    };
    ui->radioButtonUserELT->setEnabled(any({{FgbUsrEltAvia, FgbUsrLocEltAvia},
                                            {FgbUsrAodSn, FgbUsrLocAodSn},
                                            {FgbUsrEltSn, FgbUsrLocEltSn},
                                            {FgbUsrEltIcao, FgbUsrLocEltIcao}}));
    ui->radioButtonUserEPIRB->setEnabled(any({{FgbUsrEpirbMar, FgbUsrLocEpirbMar},
                                              {FgbUsrEpirbRcs, FgbUsrLocEpirbRcs},
                                              {FgbUsrMarFf, FgbUsrLocMarFf},
                                              {FgbUsrMarNff, FgbUsrLocMarNff}}));
    ui->radioButtonUserPLB->setEnabled(any({{FgbUsrPlbSn, FgbUsrLocPlbSn}}));

    QRadioButton *pick = ui->radioButtonUserPLB;
    BeaconType type = BeaconType::Plb;
    if (ui->radioButtonUserELT->isEnabledTo(this)) {
        pick = ui->radioButtonUserELT;
        type = BeaconType::Elt;
    } else if (ui->radioButtonUserEPIRB->isEnabledTo(this)) {
        pick = ui->radioButtonUserEPIRB;
        type = BeaconType::Epirb;
    }
    // setChecked emits nothing on a button that is already checked, so the selection is then
    // called directly to apply the new permissions.
    if (!pick->isChecked())
        pick->setChecked(true); // its slot runs the selection
    else
        selectBeaconType(type);
}

// Changes the view and the size that buildPdfBits uses, but emits no sigUpdate and does not test
// again which protocols are allowed for the new size; that waits for the next selectBeaconType.
void WdgUserMsg::setLongMessage(bool longMsg)
{
    longMessage = longMsg;
    ui->groupBoxUserGPS->setVisible(longMessage);
    userExtd->setLongMessage(longMessage);
    userExtdNat->setLongMessage(longMessage);
    renumberTitles();
}

void WdgUserMsg::applyProductInfo()
{
    const FgbProductInfo &info = fgbProductInfo();
    // The certificate field has ten bits, so larger numbers are held at 1023. A tac of 0 leaves
    // the box open for typing.
    ui->spinBoxCSCertiNb->setValue(static_cast<int>(qMin<quint32>(info.tac, 1023)));
    ui->spinBoxCSCertiNb->setEnabled(info.tac == 0);
    // 1048576 is 2 to the power of 20, one more than the largest 20-bit serial. A nonzero serialNb
    // disables the boxes, and nothing in this method enables them again.
    const int serial = info.serialNbModulo(1048576);
    for (QSpinBox *box : {ui->spinBoxELTSerialNb, ui->spinBoxEPIRBSerialNb, ui->spinBoxPLBSerialNb}) {
        box->setValue(serial);
        if (info.serialNb != 0)
            box->setEnabled(false);
    }
    loc->lockDefaultPosition();
    userExtdNat->applyProductInfo();
    userExtd->applyProductInfo();
}

// Returns PDF-1 and PDF-2 as text. PDF-1 is a prefix, the protocol's fields and, for serials, a
// tail; userExtd then adds its two auxiliary digits. The parts are joined with no check of length,
// so a field of the wrong width would shift all that follows it.
QStringList WdgUserMsg::buildPdfBits()
{
    result = QStringList{QString(), QString()};
    const QString csFlag = csApproval ? QStringLiteral("1") : QStringLiteral("0");
    // With a certificate the tail is ten national bits, or ten zeros for the default, and ten
    // certificate bits. Otherwise the number is padded on the left: 101 becomes
    // 00000000000000000101 here and 0000000101 in tail10.
    const QString tail20 =
        csApproval ? (ui->checkBoxCSNatUseDefVal->isChecked() ? QString(10, QLatin1Char('0')) : csNatUseBits) +
                         csCertBits
                   : otherNatUseNb.rightJustified(20, QLatin1Char('0'));
    const QString tail10 = csApproval ? csCertBits : otherNatUseNb.rightJustified(10, QLatin1Char('0'));

    QString pdf1;
    if (protMaritime) {
        pdf1 = QStringLiteral("010") + marIdBits + marBeaconNbBits + QStringLiteral("00");
    } else if (protRcs) {
        pdf1 = QStringLiteral("110") + rcsBits + rcsBeaconNbBits + QStringLiteral("00");
    } else if (protAviation) {
        pdf1 = QStringLiteral("001") + regMarkBits + airBeaconNbBits;
    } else if (protSerial) {
        // The last ELT case is reached by elimination: neither AOD nor ICAO means the plain ELT
        // serial. Likewise a serial EPIRB without serialMarFF takes 011100.
        if (typeElt) {
            if (serialAod)
                pdf1 = QStringLiteral("011001") + csFlag + aodBits + aodSerialBits + tail10;
            else if (serialIcao)
                pdf1 = QStringLiteral("011011") + csFlag + icaoBits + icaoBeaconNbBits + tail10;
            else
                pdf1 = QStringLiteral("011000") + csFlag + eltSerialBits + tail20;
        } else if (typeEpirb) {
            pdf1 = (serialMarFF ? QStringLiteral("011010") : QStringLiteral("011100")) + csFlag +
                   epirbSerialBits + tail20;
        } else if (typePlb) {
            pdf1 = QStringLiteral("011110") + csFlag + plbSerialBits + tail20;
        }
    } else if (protNatUse) {
        pdf1 = QStringLiteral("100") + natUseDataBits;
    }

    QString pdf2;
    if (showUserExtd) {
        const QStringList ext = userExtd->pdf2Bits();
        pdf1 += ext.value(0);
        pdf2 = ext.value(1);
    } else {
        pdf2 = userExtdNat->pdf2Bits();
    }
    // A long message follows its one-digit head with position bits; a short one ends with its
    // six-digit head.
    if (longMessage) {
        loc->setEncodingMode(2, 1);
        pdf2 += loc->positionBits().value(1);
    }

    result = QStringList{pdf1, pdf2};
    return result;
}

// Writes the text back to the edit if fgbBaudotKeep changed it. The nested slot run stores its
// bits and emits first, then the outer run does both again, so one such edit emits sigUpdate more
// than once.
QString WdgUserMsg::takeBaudotText(QLineEdit *edit, int length)
{
    const QString kept = fgbBaudotKeep(edit->text(), length);
    // The rewrite runs the calling slot once more on the kept text; the bound guards
    // against an edit whose mask would not keep the text as given.
    if (kept != edit->text() && textRewrites < 2) {
        ++textRewrites;
        edit->setText(kept);
        --textRewrites;
    }
    return kept;
}

// The 7 is given twice, as the length limit for the text and as the width of the encoded field.
// The two must agree, here and in the other text slots.
void WdgUserMsg::slotAirMarkRegCode()
{
    regMarkBits = fgbBaudotField(takeBaudotText(ui->lineEditAirRegMark, 7), 7);
    emit sigUpdate();
}

void WdgUserMsg::slotAirBeaconNb(int value)
{
    airBeaconNbBits = fgbBitText(value, 2);
    emit sigUpdate();
}

void WdgUserMsg::slotRadCall6CharMMSICode()
{
    marIdBits = fgbBaudotField(takeBaudotText(ui->lineEditRadCall6CharMMSI, 6), 6);
    emit sigUpdate();
}

void WdgUserMsg::slotMarBeaconNb()
{
    marBeaconNbBits = fgbBaudotField(takeBaudotText(ui->lineEditMarDataBeaNb, 1), 1);
    emit sigUpdate();
}

void WdgUserMsg::slotRadCall7CharCode()
{
    rcsBits = fgbRadioCallSignBits(takeBaudotText(ui->lineEditRadCall7CharData, 7));
    emit sigUpdate();
}

void WdgUserMsg::slotRadCallSignBeaconNb()
{
    rcsBeaconNbBits = fgbBaudotField(takeBaudotText(ui->lineEditRadCallDataBeaNb, 1), 1);
    emit sigUpdate();
}

void WdgUserMsg::slotAirAODCode()
{
    aodBits = fgbBaudotField(takeBaudotText(ui->lineEditAirAOD3letters, 3), 3);
    emit sigUpdate();
}

void WdgUserMsg::slotAirAODSerialNb(int value)
{
    aodSerialBits = fgbBitText(value, 12);
    emit sigUpdate();
}

// Changes the base and keeps the address: hex 00000A is read as 10 and rewritten as octal
// 00000012. The old text and base must be saved before the members change, and icaoBase must be
// new before the final setText, whose signal makes slotAir24ICAOCode parse in it.
void WdgUserMsg::slotComboBoxUnitICAO(int index)
{
    if (index < 0 || index >= 3)
        return;
    const QString oldText = ui->lineEditUserAir24CAO->text();
    const int oldBase = icaoBase;
    const IcaoUnit &unit = icaoUnits[index];
    icaoBase = unit.base;
    icaoDigits = unit.digits;

    bool ok = false;
    qulonglong value = oldText.toULongLong(&ok, oldBase);
    if (!ok)
        value = 0;

    // Signals stay blocked while the mask is swapped; otherwise the half-way texts would run
    // slotAir24ICAOCode, which would pad and rewrite them.
    ui->lineEditUserAir24CAO->blockSignals(true);
    ui->lineEditUserAir24CAO->clear();
    ui->lineEditUserAir24CAO->setInputMask(QString::fromLatin1(unit.mask));
    ui->lineEditUserAir24CAO->setMaxLength(unit.digits);
    ui->lineEditUserAir24CAO->clear();
    ui->lineEditUserAir24CAO->blockSignals(false);
    ui->lineEditUserAir24CAO->setText(
        QString::number(value, unit.base).toUpper().rightJustified(unit.digits, QLatin1Char('0')));
    emit sigUpdate();
}

// Text that does not parse, such as an empty field, counts as 0. The edit is then padded and put
// in capitals, a1 to 0000A1 in hex. The rewrite runs this slot again and ends there, because the
// shown text no longer changes.
void WdgUserMsg::slotAir24ICAOCode()
{
    const QString text = ui->lineEditUserAir24CAO->text();
    bool ok = false;
    qulonglong value = text.toULongLong(&ok, icaoBase);
    if (!ok)
        value = 0;
    icaoBits = fgbBitText(static_cast<qint64>(value & 0xFFFFFFu), 24);
    const QString shown = text.rightJustified(icaoDigits, QLatin1Char('0')).toUpper();
    if (shown != text)
        ui->lineEditUserAir24CAO->setText(shown);
    emit sigUpdate();
}

void WdgUserMsg::slot24ICAOAddBeacon(int value)
{
    icaoBeaconNbBits = fgbBitText(value, 6);
    emit sigUpdate();
}

void WdgUserMsg::slotELTSerialNb(int value)
{
    eltSerialBits = fgbBitText(value, 20);
    emit sigUpdate();
}

void WdgUserMsg::slotEPIRBSerialNb(int value)
{
    epirbSerialBits = fgbBitText(value, 20);
    emit sigUpdate();
}

void WdgUserMsg::slotPLBSerialNb(int value)
{
    plbSerialBits = fgbBitText(value, 20);
    emit sigUpdate();
}

void WdgUserMsg::slotCSCertifNb(int value)
{
    csCertBits = fgbBitText(value, 10);
    emit sigUpdate();
}

void WdgUserMsg::slotCSNatUseNb(int value)
{
    csNatUseBits = fgbBitText(value, 10);
    emit sigUpdate();
}

// Kept without padding, since buildPdfBits chooses between ten and twenty digits: 5 stays 101.
void WdgUserMsg::slotOtherNatUseNb(int value)
{
    otherNatUseNb = QString::number(value, 2);
    emit sigUpdate();
}

// The box is disabled but csNatUseBits keeps its number, which returns when the default is
// unticked; until then buildPdfBits uses ten zeros.
void WdgUserMsg::slotCSNatUseDefaultValues()
{
    ui->spinBoxCSNatUse->setEnabled(!ui->checkBoxCSNatUseDefVal->isChecked());
    emit sigUpdate();
}

// The result goes into PDF-1 right after 100, unpadded and with no auxiliary bits behind it, so it
// has to fill the rest of the field.
void WdgUserMsg::slotUserNatData()
{
    natUseDataBits = fgbHexDataBits(ui->lineEditUserNatUseData);
    emit sigUpdate();
}
