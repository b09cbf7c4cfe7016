/*
 * Edits the second data field of the ELT(DT) protocols and keeps it as ready-made bit strings.
 * Each control's slot rewrites its own string and emits sigUpdate, on which a listener can fetch
 * the joined result from pdf2Bits(). The constructor does not read the controls, so the strings'
 * initial values in the class must agree with the form's initial state. Choosing the three-letter
 * designator affects two parts at once: it forces the freshness bits to 00 and lengthens the
 * result.
 */
#include "WdgELTDTExtd.h"

#include "ui_WdgELTDTExtd.h"

#include "FgbWidgetBits.h"

namespace {

struct AltitudeRow {
    const char *code;
    const char *text;
};

// The row number is also the combo box index, so the order here decides which code a choice gives.
// Row 0 is the default and matches the initial altitudeBits, 1111.
const AltitudeRow eltDtAltitudeTable[16] = {
    {"1111", "Not available"},
    {"0000", "Altitude is less than 400 m (1312 ft)"},
    {"0001", "Altitude is between 400 m (1312 ft) and 800 m (2625 ft)"},
    {"0010", "Altitude is between 800 m (2625 ft) and 1200 m (3937 ft)"},
    {"0011", "Altitude is between 1200 m (3937 ft) and 1600 m (5249 ft)"},
    {"0100", "Altitude is between 1600 m (5249 ft) and 2200 m (7218 ft)"},
    {"0101", "Altitude is between 2200 m (7218 ft) and 2800 m (9186 ft)"},
    {"0110", "Altitude is between 2800 m (9186 ft) and 3400 m (11155 ft)"},
    {"0111", "Altitude is between 3400 m (11155 ft) and 4000 m (13123 ft)"},
    {"1000", "Altitude is between 4000 m (13123 ft) and 4800 m (15748 ft)"},
    {"1001", "Altitude is between 4800 m (15748 ft) and 5600 m (18373 ft)"},
    {"1010", "Altitude is between 5600 m (18373 ft) and 6600 m (21654 ft)"},
    {"1011", "Altitude is between 6600 m (21654 ft) and 7600 m (24934 ft)"},
    {"1100", "Altitude is between 7600 m (24934 ft) and 8800 m (28871 ft)"},
    {"1101", "Altitude is between 8800 m (28871 ft) and 10000 m (32808 ft)"},
    {"1110", "Altitude is greater than 10000 m (32808 ft)"},
};

const char defaultDesignator[] = "100010100101010";

} // namespace

WdgELTDTExtd::WdgELTDTExtd(QWidget *parent) : QWidget(parent), ui(new Ui::WdgELTDTExtd)
{
    ui->setupUi(this);
    for (const AltitudeRow &row : eltDtAltitudeTable)
        ui->comboBoxELTDTAltSea->addItem(QString::fromLatin1(row.text));
    ui->comboBoxELTDTAltSea->setCurrentIndex(0);
    ui->groupBox3LD->setEnabled(false);

    // textEdited fires for typing only; text set from code would not refresh the designator.
    connect(ui->lineEdit3LD, SIGNAL(textEdited(QString)), this, SLOT(slotUpdate3LD()));
    connect(ui->radioButton3LD, SIGNAL(toggled(bool)), this, SLOT(slot3LDButton(bool)));
    // The activation slots ignore the toggled state and write their code on unchecking too. This
    // works while the radios exclude each other, because Qt unchecks the old one first: its slot
    // runs before that of the new one, whose code therefore stays.
    connect(ui->radioButtonELTDTManual, SIGNAL(toggled(bool)), this, SLOT(slotELTDTManualButton()));
    connect(ui->radioButtonELTDTAutoBeacon, SIGNAL(toggled(bool)), this, SLOT(slotELTDTAutoBeaconButton()));
    connect(ui->radioButtonELTDTAutoOther, SIGNAL(toggled(bool)), this, SLOT(slotELTDTAutoOtherButton()));
    connect(ui->radioButtonELTDTOther, SIGNAL(toggled(bool)), this, SLOT(slotELTDTOtherButton()));
    // Every freshness radio, so that the bits follow whichever one is checked.
    connect(ui->radioButtonCurrentLoc, SIGNAL(toggled(bool)), this, SLOT(slotELTDTCurrentLocButton()));
    connect(ui->radioButtonDftLoc, SIGNAL(toggled(bool)), this, SLOT(slotELTDTCurrentLocButton()));
    connect(ui->radioButtonOldLoc, SIGNAL(toggled(bool)), this, SLOT(slotELTDTCurrentLocButton()));
    connect(ui->comboBoxELTDTAltSea, SIGNAL(currentIndexChanged(int)), this,
            SLOT(slotComboBoxELTDTAltSea(int)));
}

WdgELTDTExtd::~WdgELTDTExtd()
{
    delete ui;
}

// With the initial values this is 00, 1111 and 01, giving 00111101. With the designator chosen it
// becomes 00111100, followed by 000 and the 15 designator bits: 8 + 3 + 15 = 26.
QString WdgELTDTExtd::pdf2Bits() const
{
    QString bits = activationBits.rightJustified(2, QLatin1Char('0')) +
                   altitudeBits.rightJustified(4, QLatin1Char('0')) +
                   freshnessBits.rightJustified(2, QLatin1Char('0'));
    if (ui->radioButton3LD->isChecked())
        bits += spareBits + designatorBits;
    return bits;
}

// Locks the three groups without changing any value, so the bits already chosen are still encoded.
void WdgELTDTExtd::applyProductInfo()
{
    ui->groupBoxELTDTActMec->setEnabled(false);
    ui->groupBoxELTDTAltSea->setEnabled(false);
    ui->groupELTDTEncoLocFresh->setEnabled(false);
}

// The designator radio is tested first because it overrides the location radios. The final 10
// stands for the old location, the one choice left.
QString WdgELTDTExtd::freshnessFromRadios() const
{
    if (ui->radioButton3LD->isChecked())
        return QStringLiteral("00");
    if (ui->radioButtonCurrentLoc->isChecked())
        return QStringLiteral("11");
    if (ui->radioButtonDftLoc->isChecked())
        return QStringLiteral("01");
    return QStringLiteral("10");
}

void WdgELTDTExtd::slotELTDTManualButton()
{
    activationBits = QStringLiteral("00");
    emit sigUpdate();
}

void WdgELTDTExtd::slotELTDTAutoBeaconButton()
{
    activationBits = QStringLiteral("01");
    emit sigUpdate();
}

void WdgELTDTExtd::slotELTDTAutoOtherButton()
{
    activationBits = QStringLiteral("10");
    emit sigUpdate();
}

void WdgELTDTExtd::slotELTDTOtherButton()
{
    activationBits = QStringLiteral("11");
    emit sigUpdate();
}

void WdgELTDTExtd::slotELTDTCurrentLocButton()
{
    freshnessBits = freshnessFromRadios();
    emit sigUpdate();
}

// Rebuilds the designator whichever way the radio went; pdf2Bits() decides whether it is used. On
// unchecking, the freshness returns to what the location radios show.
void WdgELTDTExtd::slot3LDButton(bool ena)
{
    const QString letters = ui->lineEdit3LD->text();
    if (letters.size() == 3) {
        designatorBits.clear();
        // Three letters give 3 x 5 = 15 bits, the length of the default. A character that is not a
        // letter takes the space code, so A1B has 00100 in the middle.
        for (QChar c : letters)
            designatorBits += fgbIta2Code(c.toUpper());
    } else {
        designatorBits = QLatin1String(defaultDesignator);
    }
    freshnessBits = ena ? QStringLiteral("00") : freshnessFromRadios();
    emit sigUpdate();
}

void WdgELTDTExtd::slotComboBoxELTDTAltSea(int index)
{
    // An empty selection reports index -1, which keeps the previous altitude and avoids reading
    // outside the table.
    if (index >= 0 && index < 16)
        altitudeBits = QLatin1String(eltDtAltitudeTable[index].code);
    emit sigUpdate();
}

// Passes true because typing a designator counts as having chosen it, so the freshness becomes 00.
void WdgELTDTExtd::slotUpdate3LD()
{
    slot3LDButton(true);
    emit sigUpdate();
}
