/*
 * Turns text for the user and test protocols into strings of '0' and '1'. Baudot text should pass
 * through fgbBaudotKeep first: the field builders pad by counting characters, so one without a
 * code would leave its field six bits short. Hex data takes a separate path through fgbHexData46.
 */
#include "FgbUserCoding.h"

#include "FgbBits.h"
#include "FgbCodeTables.h"

namespace {

const char spaceCode[] = "100100";
const char noDigitCode[] = "1010";

QString baudotCode(QChar c)
{
    for (const FgbCodeRow &row : baudot6Table) {
        if (QLatin1Char(row.character) == c)
            return QLatin1String(row.code);
    }
    return QString();
}

// A space is refused even if the table has a row for it, so it never takes up a digit place in a
// call sign.
QString digitCode(QChar c)
{
    for (const FgbCodeRow &row : bcdDigitTable) {
        if (row.character != ' ' && QLatin1Char(row.character) == c)
            return QLatin1String(row.code);
    }
    return QString();
}

} // namespace

QString fgbHexData46(const QString &hexDigits)
{
    bool ok = false;
    qulonglong value = hexDigits.toULongLong(&ok, 16);
    if (!ok)
        value = 0;
    // Twelve digits fill 48 bits, so the top two bits of the first digit are lost: C00000000000
    // yields 46 zeros.
    const std::string bits = fgb::toBits(value, 48);
    // A value wider than 48 bits cannot come from 12 digits; keep the low 46 bits in any case.
    return QString::fromStdString(bits.substr(bits.size() - 46));
}

QString fgbBaudotKeep(const QString &text, int maxLength)
{
    QString kept;
    for (QChar c : text.toUpper()) {
        if (kept.size() >= maxLength)
            break;
        if (!baudotCode(c).isEmpty())
            kept += c;
    }
    return kept;
}

QString fgbBaudotField(const QString &kept, int length)
{
    QString bits;
    for (int i = kept.size(); i < length; ++i)
        bits += QLatin1String(spaceCode);
    for (QChar c : kept)
        bits += baudotCode(c);
    return bits;
}

QString fgbRadioCallSignBits(const QString &kept)
{
    QString bits;
    if (kept.size() > 4) {
        for (int i = 0; i < 4; ++i)
            bits += baudotCode(kept.at(i));
        int places = 0;
        // Characters that are not digits are skipped without using a place: ABCD1E2 gives the
        // digits 1 and 2, then one 1010 filler.
        for (int i = 4; i < kept.size() && places < 3; ++i) {
            const QString code = digitCode(kept.at(i));
            if (!code.isEmpty()) {
                bits += code;
                ++places;
            }
        }
        for (; places < 3; ++places)
            bits += QLatin1String(noDigitCode);
    } else {
        for (QChar c : kept)
            bits += baudotCode(c);
        // Short call signs are filled on the right, whereas fgbBaudotField fills on the left.
        for (int i = kept.size(); i < 4; ++i)
            bits += QLatin1String(spaceCode);
        for (int i = 0; i < 3; ++i)
            bits += QLatin1String(noDigitCode);
    }
    return bits;
}
