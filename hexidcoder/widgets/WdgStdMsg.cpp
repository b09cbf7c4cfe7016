/*
 * Turns the beacon type, identification protocol and field choices of a form into two bit strings.
 * Most field slots convert one control's value into a cached string of '0' and '1' and emit
 * sigUpdate(); buildPdfBits() later joins those strings with the position bits from loc and the
 * head from the PDF-2 editor in use. Choosing a beacon type runs applyType(), which settles which
 * protocols can be picked and ends in updateExtensionEditor(), where the in-use flags read by
 * buildPdfBits() are set. A cached string keeps its member default until its control first
 * changes.
 */
#include "WdgStdMsg.h"

#include "ui_WdgStdMsg.h"

#include "FgbProductInfo.h"
#include "FgbProtocolCatalog.h"
#include "FgbWidgetBits.h"
#include "WdgELTDTExtd.h"
#include "WdgLoc.h"
#include "WdgRLSExtd.h"
#include "WdgStdExtd.h"

#include <QMessageBox>
#include <QValidator>

namespace {

struct IcaoUnit {
    const char *text;
    int base;
    const char *mask;
    int length;
};

// The row order is the combo box index, as slotComboBoxUnitICAO() looks rows up by it. Each row
// spans 24 bits: 6 digits of 4 bits, 24 of 1 bit or 8 of 3 bits. The lower-case mask letters and
// '0' accept a digit without requiring it, so the field may be short or empty.
const IcaoUnit icaoUnits[3] = {
    {"Hex", 16, "hhhhhh", 6},
    {"Bin", 2, "bbbbbbbbbbbbbbbbbbbbbbbb", 24},
    {"Oct", 8, "00000000", 8},
};

// The octal mask admits every decimal digit; this refuses 8 and 9 as they are typed.
class OctalDigitsValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        // Intermediate is not returned, so a partly typed or empty field counts as acceptable;
        // slot24ICAOcode() reads an empty one as 0.
        return input.contains(QLatin1Char('8')) || input.contains(QLatin1Char('9')) ? Invalid
                                                                                   : Acceptable;
    }
};

// The cast is unchecked, so each id passed in must equal the numeric value of its FgbProtocolId.
bool allowed(int id)
{
    return fgbProtocolCatalog().isAllowed(static_cast<FgbProtocolId>(id));
}

} // namespace

WdgStdMsg::WdgStdMsg(QWidget *parent) : QWidget(parent), ui(new Ui::WdgStdMsg)
{
    ui->setupUi(this);
    ui->radioButtonARM->hide();
    ui->boxAOD->hide();
    ui->boxARM->hide();
    ui->boxMMSI->hide();
    ui->box24ICAO->hide();
    ui->boxRlsMMSI->hide();
    ui->boxRlsSerial->hide();
    ui->boxSerial->show();

    loc = new WdgLoc(this);
    ui->verticalLayout_6->addWidget(loc);
    loc->show();
    stdExtd = new WdgStdExtd(this);
    rlsExtd = new WdgRLSExtd(this);
    eltDtExtd = new WdgELTDTExtd(this);
    ui->verticalLayout_7->addWidget(stdExtd);
    ui->verticalLayout_7->addWidget(rlsExtd);
    ui->verticalLayout_7->addWidget(eltDtExtd);
    stdExtd->show();
    rlsExtd->hide();
    eltDtExtd->hide();

    // Filling the box before the connections below keeps slotComboBoxUnitICAO() from running here;
    // index 0 (Hex) agrees with the defaults of icaoBase and icaoDigits.
    for (const IcaoUnit &unit : icaoUnits)
        ui->comboBoxUnitICAO->addItem(QString::fromLatin1(unit.text));
    ui->comboBoxUnitICAO->setCurrentIndex(0);

    // The string-based connect looks slotUpdateHexId() up at run time, so a plain QWidget pointer
    // is enough. The connections stay with this constructor argument even if a layout later gives
    // the page another parent.
    if (parent) {
        connect(loc, SIGNAL(sigUpdate()), parent, SLOT(slotUpdateHexId()));
        connect(stdExtd, SIGNAL(sigUpdate()), parent, SLOT(slotUpdateHexId()));
        connect(rlsExtd, SIGNAL(sigUpdate()), parent, SLOT(slotUpdateHexId()));
        connect(eltDtExtd, SIGNAL(sigUpdate()), parent, SLOT(slotUpdateHexId()));
    }

    connect(ui->radioButtonStdELT, SIGNAL(toggled(bool)), this, SLOT(slotStdELTButton(bool)));
    connect(ui->radioButtonStdELTDT, SIGNAL(toggled(bool)), this, SLOT(slotStdELTDTButton(bool)));
    connect(ui->radioButtonStdEPIRB, SIGNAL(toggled(bool)), this, SLOT(slotStdEPIRBButton(bool)));
    connect(ui->radioButtonStdPLB, SIGNAL(toggled(bool)), this, SLOT(slotStdPLBButton(bool)));
    for (QRadioButton *r : {ui->radioButtonSN, ui->radioButton24bitICAO, ui->radioButtonAOD,
                            ui->radioButtonARM, ui->radioButtonMMSI, ui->radioButtonRLS,
                            ui->radioButtonRlsMMSI})
        connect(r, SIGNAL(toggled(bool)), this, SLOT(slotVerifyExt(bool)));
    connect(ui->spinBoxMMSI, SIGNAL(valueChanged(int)), this, SLOT(slotMMSIcode(int)));
    connect(ui->spinBoxRlsMMSI, SIGNAL(valueChanged(int)), this, SLOT(slotMMSIcode(int)));
    connect(ui->spinBoxBeaconNb, SIGNAL(valueChanged(int)), this, SLOT(slotSpinBoxBeaconNb(int)));
    connect(ui->spinBoxRlsEpirbNb, SIGNAL(valueChanged(int)), this, SLOT(slotSpinBoxEpirbNb(int)));
    connect(ui->comboBoxUnitICAO, SIGNAL(currentIndexChanged(int)), this, SLOT(slotComboBoxUnitICAO(int)));
    connect(ui->line24ICAO, SIGNAL(textChanged(QString)), this, SLOT(slot24ICAOcode()));
    connect(ui->lineBaudot, SIGNAL(textChanged(QString)), this, SLOT(slotAODCode()));
    connect(ui->lineARM, SIGNAL(textChanged(QString)), this, SLOT(slotAirReg()));
    connect(ui->spinBoxSN9, SIGNAL(valueChanged(int)), this, SLOT(slotSpinBoxSN9(int)));
    connect(ui->spinBoxStdTAC, SIGNAL(valueChanged(int)), this, SLOT(slotSpinBoxTac(int)));
    connect(ui->spinBoxStdSN14, SIGNAL(valueChanged(int)), this, SLOT(slotSpinBoxSN14(int)));
    connect(ui->spinBoxRlsTAC, SIGNAL(valueChanged(int)), this, SLOT(slotSpinBoxRlsTac(int)));
    connect(ui->spinBoxRlsSN14, SIGNAL(valueChanged(int)), this, SLOT(slotSpinBoxRlsSN14(int)));
}

WdgStdMsg::~WdgStdMsg()
{
    // Frees only the struct of pointers; the controls are children of this widget and go with it.
    delete ui;
}

// Moves to the first enabled type in the order ELT, ELT(DT), EPIRB, even when the current type is
// still enabled. PLB is the fallback and is picked without a test of its own.
void WdgStdMsg::applyAllowedProtocols()
{
    // The ids repeat those that applyType() gives to its radio buttons; a protocol added there has
    // to be added here too, or its type can stay disabled.
    ui->radioButtonStdELT->setEnabled(allowed(4) || allowed(1) || allowed(2) || allowed(11));
    ui->radioButtonStdELTDT->setEnabled(allowed(14) || allowed(15) || allowed(16) || allowed(17));
    ui->radioButtonStdEPIRB->setEnabled(allowed(0) || allowed(3) || allowed(9) || allowed(12));
    ui->radioButtonStdPLB->setEnabled(allowed(5) || allowed(10) || allowed(13));

    QRadioButton *pick = ui->radioButtonStdPLB;
    for (QRadioButton *r : {ui->radioButtonStdELT, ui->radioButtonStdELTDT, ui->radioButtonStdEPIRB}) {
        if (r->isEnabledTo(this)) {
            pick = r;
            break;
        }
    }
    if (!pick->isChecked()) {
        pick->setChecked(true); // its slot runs the type's handler
        return;
    }
    // Checking a button that is already checked emits no toggled(), so the handler is called
    // directly to apply the new permissions.
    if (pick == ui->radioButtonStdELT)
        applyEltType();
    else if (pick == ui->radioButtonStdELTDT)
        applyEltDtType();
    else if (pick == ui->radioButtonStdEPIRB)
        applyEpirbType();
    else
        applyPlbType();
}

void WdgStdMsg::applyProductInfo()
{
    const FgbProductInfo &info = fgbProductInfo();
    const quint32 t = info.tac;
    const bool tacFree = t == 0;
    const bool serialFree = info.serialNb == 0;

    ui->spinBoxStdTAC->setEnabled(tacFree);
    ui->spinBoxRlsTAC->setEnabled(tacFree);

    // The type is left alone when the catalogue has disabled its button. isEnabledTo(this) looks
    // at the button's state below this page, so a disabled page does not make every type look
    // refused.
    auto selectType = [this](QRadioButton *chosen) {
        if (!chosen->isEnabledTo(this))
            return;
        chosen->setChecked(true);
        for (QRadioButton *r : {ui->radioButtonStdEPIRB, ui->radioButtonStdELT, ui->radioButtonStdPLB}) {
            if (r != chosen)
                r->setEnabled(false);
        }
    };
    // A TAC below 1000 is a plain standard TAC and goes to its spin box, 0 included. The higher
    // bands tell the beacon type instead: 2100, for example, selects ELT and disables EPIRB and
    // PLB.
    if (t < 1000)
        ui->spinBoxStdTAC->setValue(static_cast<int>(t));
    else if (t >= 1001 && t <= 1949)
        selectType(ui->radioButtonStdEPIRB);
    else if (t >= 2001 && t <= 2949)
        selectType(ui->radioButtonStdELT);
    else if (t >= 3001 && t <= 3949)
        selectType(ui->radioButtonStdPLB);
    // This must follow the type selection. Checking ELT makes applyType() set the range to start
    // at 2000, so 2100 is accepted; under the range of another type the spin box would clamp it.
    if (t >= 1001 && t <= 3949)
        ui->spinBoxRlsTAC->setValue(static_cast<int>(t));

    // Maximum plus one is the modulus, so the remainder fits the control: a maximum of 511 gives
    // the modulus 512.
    ui->spinBoxSN9->setValue(info.serialNbModulo(ui->spinBoxSN9->maximum() + 1));
    ui->spinBoxStdSN14->setValue(info.serialNbModulo(ui->spinBoxStdSN14->maximum() + 1));
    ui->spinBoxRlsSN14->setValue(info.serialNbModulo(ui->spinBoxRlsSN14->maximum() + 1));
    if (!serialFree) {
        ui->spinBoxSN9->setEnabled(false);
        ui->spinBoxStdSN14->setEnabled(false);
        ui->spinBoxRlsSN14->setEnabled(false);
    }

    loc->lockDefaultPosition();
    stdExtd->applyProductInfo();
    rlsExtd->applyProductInfo();
    eltDtExtd->applyProductInfo();

    // A serial group is disabled as a whole only when both TAC and serial number are fixed by the
    // product.
    ui->boxSerial->setEnabled(tacFree || serialFree);
    ui->boxRlsSerial->setEnabled(tacFree || serialFree);
}

QStringList WdgStdMsg::buildPdfBits()
{
    radios = snapshot();
    QString pdf1 = identificationBits(radios);

    // RLS and ELT(DT) identifications take 30 bits instead of 28, which leaves 19 instead of 21 of
    // the 49 PDF-1 bits for the position. The mode has to be set before positionBits() is read.
    const int mode = (radios.eltDt || radios.rls || radios.rlsMmsi) ? 1 : 0;
    loc->setEncodingMode(mode, 0);
    const QStringList position = loc->positionBits();
    // value() yields an empty string when the list is shorter than expected, where operator[]
    // would assert or read out of bounds.
    pdf1 += position.value(0);

    QString head;
    if (stdEditorInUse)
        head = stdExtd->pdf2Bits();
    else if (rlsEditorInUse)
        head = rlsExtd->pdf2Bits();
    else if (eltDtEditorInUse)
        head = eltDtExtd->pdf2Bits();
    QString pdf2 = head;
    // The 3LD form of the ELT(DT) head already fills the field.
    if (!(eltDtEditorInUse && eltDtExtd->pdf2Bits().size() != 8))
        pdf2 += position.value(1);

    result = QStringList{pdf1, pdf2};
    return result;
}

WdgStdMsg::Radios WdgStdMsg::snapshot() const
{
    Radios r;
    r.elt = ui->radioButtonStdELT->isChecked();
    r.eltDt = ui->radioButtonStdELTDT->isChecked();
    r.epirb = ui->radioButtonStdEPIRB->isChecked();
    r.plb = ui->radioButtonStdPLB->isChecked();
    r.sn = ui->radioButtonSN->isChecked();
    r.icao = ui->radioButton24bitICAO->isChecked();
    r.aod = ui->radioButtonAOD->isChecked();
    r.arm = ui->radioButtonARM->isChecked();
    r.rls = ui->radioButtonRLS->isChecked();
    r.mmsi = ui->radioButtonMMSI->isChecked();
    r.rlsMmsi = ui->radioButtonRlsMMSI->isChecked();
    return r;
}

// Builds protocol code plus identification from the cached strings. Standard forms add up to 28
// bits, such as 4 + 10 TAC + 14 serial or 4 + 15 operator + 9 serial; RLS and ELT(DT) forms use a
// 6-bit prefix and reach 30. A changed width here has to be matched by the mode chosen in
// buildPdfBits().
QString WdgStdMsg::identificationBits(const Radios &r) const
{
    const QString icao = icaoBits.rightJustified(24, QLatin1Char('0'));
    const QString aod = aodBits.rightJustified(15, QLatin1Char('0'));
    if (r.elt) {
        if (r.sn)
            return QStringLiteral("0100") + tacBits + serial14Bits;
        if (r.icao)
            return QStringLiteral("0011") + icao;
        if (r.aod)
            return QStringLiteral("0101") + aod + serial9Bits;
        if (r.rls)
            return QStringLiteral("110100") + rlsTacBits + rlsSerialBits;
        // RLS MMSI is not offered for ELT; zeros of the 30-bit length keep the position bits in
        // place.
        if (r.rlsMmsi)
            return QString(30, QLatin1Char('0'));
    } else if (r.eltDt) {
        if (r.sn)
            return QStringLiteral("100110") + tacBits + serial14Bits;
        if (r.icao)
            return QStringLiteral("100100") + icaoBits;
        if (r.aod)
            return QStringLiteral("100101") + aodBits + serial9Bits;
        // These protocols are refused for ELT(DT), so the field is filled with zeros at its usual
        // length.
        if (r.rls || r.mmsi || r.rlsMmsi)
            return QString(30, QLatin1Char('0'));
    } else if (r.epirb) {
        if (r.sn)
            return QStringLiteral("0110") + tacBits + serial14Bits;
        if (r.rls)
            return QStringLiteral("110101") + rlsTacBits + rlsSerialBits;
        if (r.mmsi) {
            // The beacon number also selects the protocol code: 0 gives 1100, while 3, for
            // example, gives 0010.
            const QString code = beaconNumberBits == QLatin1String("0000") ? QStringLiteral("1100")
                                                                            : QStringLiteral("0010");
            return code + mmsiBits + beaconNumberBits;
        }
        // 4 + 2 + 4 + 20 bits make up the 30 of an RLS identification.
        if (r.rlsMmsi)
            return QStringLiteral("1101") + rlsEpirbNumberBits + QStringLiteral("1111") + mmsiBits;
    } else if (r.plb) {
        if (r.sn)
            return QStringLiteral("0111") + tacBits + serial14Bits;
        if (r.rls)
            return QStringLiteral("110110") + rlsTacBits + rlsSerialBits;
        if (r.rlsMmsi)
            return QStringLiteral("1101") + QStringLiteral("10") + QStringLiteral("1111") + mmsiBits;
    }
    // Reached when no type is checked or the protocol has no encoding for the type, as with ARM.
    return QString(28, QLatin1Char('0'));
}

void WdgStdMsg::applyEltType()
{
    applyType(BeaconType::Elt);
}

void WdgStdMsg::applyEltDtType()
{
    applyType(BeaconType::EltDt);
}

void WdgStdMsg::applyEpirbType()
{
    applyType(BeaconType::Epirb);
}

void WdgStdMsg::applyPlbType()
{
    applyType(BeaconType::Plb);
}

// Offers the protocols of a type, moves the selection if it no longer fits, then sets the RLS TAC
// range and the PDF-2 editor. The type's own radio button must already be checked, because
// updateExtensionEditor() and slotSpinBoxRlsTac() read the type from the buttons.
void WdgStdMsg::applyType(BeaconType type)
{
    QList<OfferedProtocol> offered;
    QList<QRadioButton *> refused;
    int low = 0, high = 0;
    switch (type) {
    case BeaconType::Elt:
        offered = {{ui->radioButtonSN, 4}, {ui->radioButton24bitICAO, 1}, {ui->radioButtonAOD, 2},
                   {ui->radioButtonRLS, 11}};
        refused = {ui->radioButtonARM, ui->radioButtonMMSI, ui->radioButtonRlsMMSI};
        low = 2000;
        high = low + fgbRlsTacLastMax;
        break;
    case BeaconType::EltDt:
        offered = {{ui->radioButtonSN, 14}, {ui->radioButton24bitICAO, 15}, {ui->radioButtonAOD, 16}};
        refused = {ui->radioButtonRLS, ui->radioButtonMMSI, ui->radioButtonRlsMMSI};
        break;
    case BeaconType::Epirb:
        offered = {{ui->radioButtonSN, 3}, {ui->radioButtonRLS, 9}, {ui->radioButtonRlsMMSI, 12},
                   {ui->radioButtonMMSI, 0}};
        refused = {ui->radioButton24bitICAO, ui->radioButtonAOD, ui->radioButtonARM};
        low = 1000;
        high = low + fgbRlsTacLastMax;
        break;
    case BeaconType::Plb:
        offered = {{ui->radioButtonSN, 5}, {ui->radioButtonRLS, 10}, {ui->radioButtonRlsMMSI, 13}};
        refused = {ui->radioButtonAOD, ui->radioButtonARM, ui->radioButtonMMSI, ui->radioButton24bitICAO};
        low = 3000;
        high = low + fgbRlsTacLastMax;
        break;
    }

    // Enabling comes before the repick test, which relies on the buttons' new enabled state.
    for (const OfferedProtocol &p : offered)
        p.radio->setEnabled(allowed(p.id));

    QRadioButton *checked = nullptr;
    for (QRadioButton *r : {ui->radioButtonSN, ui->radioButton24bitICAO, ui->radioButtonAOD,
                            ui->radioButtonARM, ui->radioButtonRLS, ui->radioButtonRlsMMSI,
                            ui->radioButtonMMSI}) {
        if (r->isChecked())
            checked = r;
    }
    bool isOffered = false;
    for (const OfferedProtocol &p : offered)
        isOffered = isOffered || p.radio == checked;
    // For ELT, EPIRB and PLB the selection is kept only if it is offered and allowed. Going from
    // ELT with AOD checked to PLB, AOD is not offered, so the first allowed protocol in the list
    // is taken, SN if it is permitted.
    bool repick;
    if (type == BeaconType::EltDt)
        repick = checked == ui->radioButtonRLS || checked == ui->radioButtonMMSI ||
                 checked == ui->radioButtonRlsMMSI;
    else
        repick = !checked || !isOffered || !checked->isEnabledTo(this);
    if (repick) {
        for (const OfferedProtocol &p : offered) {
            if (p.radio->isEnabledTo(this)) {
                // Checking the button runs slotVerifyExt() at once. If no offered protocol is
                // enabled, the old selection stays.
                p.radio->setChecked(true);
                break;
            }
        }
    }

    for (QRadioButton *r : refused)
        r->setEnabled(false);
    // ELT(DT) has no RLS band; its low and high are still 0 and would squeeze the range to a
    // single value. For the others, a TAC outside the new range is clamped, and the resulting
    // valueChanged() refreshes rlsTacBits.
    if (type != BeaconType::EltDt)
        ui->spinBoxRlsTAC->setRange(low, high);
    // Called even without a repick: SN may stay checked from ELT to ELT(DT), which emits no
    // toggled() but needs another editor.
    updateExtensionEditor();
}

// Records the choice in flags rather than asking isVisible() later, since that is false for a
// shown editor while its page is hidden. RLS is decided by the protocol and ELT(DT) by the beacon
// type; the standard editor serves the rest.
void WdgStdMsg::updateExtensionEditor()
{
    stdExtd->hide();
    rlsExtd->hide();
    eltDtExtd->hide();
    rlsEditorInUse = ui->radioButtonRLS->isChecked() || ui->radioButtonRlsMMSI->isChecked();
    eltDtEditorInUse = ui->radioButtonStdELTDT->isChecked();
    stdEditorInUse = !rlsEditorInUse && !eltDtEditorInUse;
    stdExtd->setVisible(stdEditorInUse);
    rlsExtd->setVisible(rlsEditorInUse);
    eltDtExtd->setVisible(eltDtEditorInUse);
    emit sigUpdate();
}

// toggled() fires for the button being left as well as the one being entered; acting on true alone
// gives one run per switch. The three slots below work the same way.
void WdgStdMsg::slotStdELTButton(bool ena)
{
    if (ena)
        applyEltType();
}

void WdgStdMsg::slotStdELTDTButton(bool ena)
{
    if (ena)
        applyEltDtType();
}

void WdgStdMsg::slotStdEPIRBButton(bool ena)
{
    if (ena)
        applyEpirbType();
}

void WdgStdMsg::slotStdPLBButton(bool ena)
{
    if (ena)
        applyPlbType();
}

void WdgStdMsg::slotVerifyExt(bool ena)
{
    if (ena)
        updateExtensionEditor();
}

void WdgStdMsg::slotMMSIcode(int value)
{
    mmsiBits = fgbBitText(value, 20);
    emit sigUpdate();
}

void WdgStdMsg::slotSpinBoxBeaconNb(int value)
{
    beaconNumberBits = fgbBitText(value, 4);
    emit sigUpdate();
}

// Number 1 maps to 00 and every other value to 01, so the code tells only two beacons apart.
void WdgStdMsg::slotSpinBoxEpirbNb(int value)
{
    rlsEpirbNumberBits = value == 1 ? QStringLiteral("00") : QStringLiteral("01");
    emit sigUpdate();
}

// Rewrites the entered address in the new base without changing its value: hex ABCDEF becomes
// octal 52746757, and hex 00000F becomes 00000017. Unreadable or empty text becomes 0.
void WdgStdMsg::slotComboBoxUnitICAO(int index)
{
    // Qt reports -1 when the box has no current item; the upper bound must follow the size of
    // icaoUnits.
    if (index < 0 || index >= 3)
        return;
    const int oldBase = icaoBase;
    const IcaoUnit &unit = icaoUnits[index];
    bool ok = false;
    // The text is still in the old base, so it has to be parsed before icaoBase changes.
    qlonglong value = ui->line24ICAO->text().toLongLong(&ok, oldBase);
    if (!ok)
        value = 0;
    // Set before the field is touched, because clear() and setText() below run slot24ICAOcode(),
    // which parses with icaoBase. Clearing may store zeros for a moment until setText() brings the
    // value back.
    icaoBase = unit.base;
    icaoDigits = unit.length;

    ui->line24ICAO->clear();
    // Without this the octal check would stay on and refuse 8 and 9 in hex.
    ui->line24ICAO->setValidator(nullptr);
    ui->line24ICAO->setInputMask(QString::fromLatin1(unit.mask));
    ui->line24ICAO->setMaxLength(unit.length);
    if (unit.base == 8)
        ui->line24ICAO->setValidator(new OctalDigitsValidator(ui->line24ICAO));
    ui->line24ICAO->setText(
        QString::number(value, unit.base).toUpper().rightJustified(unit.length, QLatin1Char('0')));
    emit sigUpdate();
}

void WdgStdMsg::slot24ICAOcode()
{
    bool ok = false;
    qlonglong value = ui->line24ICAO->text().toLongLong(&ok, icaoBase);
    if (!ok || value < 0)
        value = 0;
    icaoBits = fgbBitText(value, 24);
    emit sigUpdate();
}

void WdgStdMsg::slotAODCode()
{
    const QString letters = ui->lineBaudot->text().toUpper();
    QString bits;
    // Missing letters are made up in front with 00100, keeping 5 bits per position: two letters
    // give one filler followed by their two codes.
    for (int i = letters.size(); i < 3; ++i)
        bits += QStringLiteral("00100");
    for (QChar c : letters)
        bits += fgbIta2Code(c);
    aodBits = bits;
    emit sigUpdate();
}

void WdgStdMsg::slotAirReg()
{
    QString bits;
    for (QChar c : ui->lineARM->text().toUpper())
        bits += fgbBaudot6Code(c);
    armBits = bits;
    emit sigUpdate();
}

void WdgStdMsg::slotSpinBoxSN9(int value)
{
    serial9Bits = fgbBitText(value, 9);
    emit sigUpdate();
}

void WdgStdMsg::slotSpinBoxTac(int value)
{
    tacBits = fgbBitText(value, 10);
    emit sigUpdate();
}

void WdgStdMsg::slotSpinBoxSN14(int value)
{
    serial14Bits = fgbBitText(value, 14);
    emit sigUpdate();
}

// Stores the TAC as its offset within the band of its type, so 2005 becomes 5; a value outside the
// three bands is stored as 0. A band that disagrees with the checked type brings up a warning but
// does not stop the value from being stored.
void WdgStdMsg::slotSpinBoxRlsTac(int value)
{
    enum Band { None, Epirb, Elt, Plb };
    Band band = None;
    int first = 0;
    if (value >= 1000 && value <= 1999) {
        band = Epirb;
        first = 1000;
    } else if (value >= 2000 && value <= 2999) {
        band = Elt;
        first = 2000;
    } else if (value >= 3000 && value <= 3999) {
        band = Plb;
        first = 3000;
    }
    rlsTacBits = band == None ? fgbBitText(0, 10) : fgbBitText(value - first, 10);

    if (band != None) {
        QString message;
        if (ui->radioButtonStdELT->isChecked() && band != Elt)
            message = QStringLiteral("ELT RLS TAC range is 2000 - 2999");
        else if (ui->radioButtonStdEPIRB->isChecked() && band != Epirb)
            message = QStringLiteral("EPIRB RLS TAC range is 1000 - 1999");
        else if (ui->radioButtonStdPLB->isChecked() && band != Plb)
            message = QStringLiteral("PLB RLS TAC range is 3000 - 3999");
        if (!message.isEmpty()) {
            QMessageBox box(QMessageBox::Warning, tr("TAC Alert"), message, QMessageBox::Close, this);
            // exec() blocks until the box is closed, so sigUpdate() goes out only afterwards.
            box.exec();
        }
    }
    emit sigUpdate();
}

void WdgStdMsg::slotSpinBoxRlsSN14(int value)
{
    rlsSerialBits = fgbBitText(value, 14);
    emit sigUpdate();
}
