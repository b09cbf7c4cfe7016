/*
 * Converts between the beacon's hex parameter values and the texts and models the pages use. Most
 * functions stand alone and keep no state. The frequency texts share mhz(), and tarn2Model is the
 * single rule that gives a code its model.
 */
#include "tarn2Values.h"
#include "strictText.h"

namespace {

const unsigned liveUsageLimits[] = {1378, 4064, 397, 2244}; // T-60 small, large; K7M small, large

constexpr unsigned csBaseKhz = 406001;
constexpr unsigned csStepKhz = 3;
constexpr unsigned homingBaseKhz = 119000;
constexpr unsigned homingStepKhz = 25;

QString mhz(double khz)
{
    // Six significant digits, with trailing zeros dropped: 406040 kHz becomes "406.04".
    return QString::number(khz / 1000.0, 'g', 6);
}

} // namespace

QString esnFromHex(const QString &hex)
{
    QString text;
    for (int i = 0; i + 1 < hex.size(); i += 2) {
        const int c = static_cast<int>(strictText::hexValue(hex.mid(i, 2)));
        // Zero bytes are skipped and the text goes on after them, whereas pcbIdentFromHex stops at
        // the first one. An odd last digit is ignored.
        if (c != 0)
            text += QChar(c);
    }
    return text;
}

QString pcbIdentFromHex(const QString &hex)
{
    QString text;
    const int bytes = hex.size() / 2;
    for (int k = 0; k + 1 < bytes; ++k) {
        const int c = static_cast<int>(strictText::hexValue(hex.mid(2 * k, 2)));
        if (c == 0 || c == '*')
            break;
        text += QChar(c);
    }
    return text;
}

QString csFrequencyText(unsigned channel)
{
    return mhz(csStepKhz * double(channel) + csBaseKhz) + QStringLiteral("Mhz");
}

QString homingFrequencyText(unsigned channel)
{
    // Channel 100 gives 2500 + 119000 = 121500 kHz, shown with its double as "121.5Mhz / 243Mhz".
    const double khz = homingStepKhz * double(channel) + homingBaseKhz;
    return mhz(khz) + QStringLiteral("Mhz / ") + mhz(2 * khz) + QStringLiteral("Mhz");
}

QString textToHex(const QString &text)
{
    QString hex;
    for (const QChar c : text) {
        // A character above 255 does not fit one byte and is written as 00, so each character
        // still takes exactly two digits.
        const unsigned code = c.unicode() > 255 ? 0 : c.unicode();
        hex += QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0'));
    }
    return hex;
}

QString numberToHex(unsigned value)
{
    // No padding and lower-case letters: 10 gives "a", not "0A".
    return QString::number(value, 16);
}

unsigned liveUsageLimit(bool k7m, bool largeBattery)
{
    // The model picks the pair and the battery the entry in it: K7M with a large battery is 2 * 1
    // + 1 = 3, which is 2244.
    return liveUsageLimits[2 * (k7m ? 1 : 0) + (largeBattery ? 1 : 0)];
}

QString ticketDateText(const QString &yymmdd)
{
    // "240315" becomes "2024-03-15". An all-zero date would give month and day 00, which no
    // calendar has, so it is replaced by the first day of 2000.
    const QString date = QStringLiteral("20%1-%2-%3")
                             .arg(yymmdd.mid(0, 2), yymmdd.mid(2, 2), yymmdd.mid(4, 2));
    return date == QLatin1String("2000-00-00") ? QStringLiteral("2000-01-01") : date;
}

bool isCompleteTicketRecord(const QStringList &record)
{
    // The size is tested first because first() must not be called on an empty list.
    return record.size() >= ticketRecordMinColumns && !record.first().isEmpty();
}

bool sameBatterySize(const QString &page, const QString &ticket)
{
    auto norm = [](const QString &s) {
        // "Large" and "Big" name the same size, so both sides are brought to "Big" before
        // comparing; other words must match exactly.
        return s == QLatin1String("Large") ? QStringLiteral("Big") : s;
    };
    return norm(page) == norm(ticket);
}

Tarn2Model tarn2Model(unsigned modelCode)
{
    if (modelCode == k7mModelCode)
        return Tarn2Model::K7M;
    // Both bounds are excluded: tarn2FamilyMax itself and unknownModelCode itself have no model.
    // The K7M code is matched exactly before this range is tried.
    if (modelCode > tarn2FamilyMax && modelCode < unknownModelCode)
        return Tarn2Model::T60;
    return Tarn2Model::None;
}

QString tarn2ModelName(Tarn2Model model)
{
    switch (model) {
    case Tarn2Model::K7M:
        return QStringLiteral("K7M");
    case Tarn2Model::T60:
        return QStringLiteral("T-60");
    case Tarn2Model::None:
        break;
    }
    return QString();
}
