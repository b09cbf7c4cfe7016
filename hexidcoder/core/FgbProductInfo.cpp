/*
 * Fills the product record from the host's "key:value" items. Each item is matched by its key, and
 * its value goes to the parser of that field; a hex ID is run through the decoder instead, which
 * supplies the MID and perhaps a serial number. The single shared record lives in fgbProductInfo,
 * and resetting assigns defaults to it in place, so references to it stay valid.
 */
#include "FgbProductInfo.h"

#include "FgbHexIdDecoder.h"

#include <QStringList>

namespace {

// Any other word leaves the member as it was, unlike the source and aux parsers, which store a
// value for unknown words.
void applyBooleanWord(bool &member, const QString &word)
{
    const QString w = word.toLower();
    if (w == QLatin1String("true"))
        member = true;
    else if (w == QLatin1String("false"))
        member = false;
}

// Decimal number with blanks around it and an optional sign; 0 when unreadable.
int readDecimal(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

// The text after the first colon up to the next colon or the end.
QString itemValue(const QString &item)
{
    return item.section(QLatin1Char(':'), 1, 1);
}

} // namespace

void FgbProductInfo::setTac(quint32 value)
{
    // A negative number from the host arrives here as a huge unsigned value and is refused as
    // well.
    if (value <= 3999)
        tac = value;
}

void FgbProductInfo::parseRlm1(const QString &word) { applyBooleanWord(rlm1, word); }
void FgbProductInfo::parseRlm2(const QString &word) { applyBooleanWord(rlm2, word); }
void FgbProductInfo::parseAutoAct(const QString &word) { applyBooleanWord(autoAct, word); }

void FgbProductInfo::parsePosDataSrc(const QString &word)
{
    const QString w = word.toLower();
    if (w == QLatin1String("int") || w == QLatin1String("internal"))
        posDataSrc = 0;
    else if (w == QLatin1String("ext") || w == QLatin1String("external"))
        posDataSrc = 1;
    else
        posDataSrc = 2;
}

void FgbProductInfo::parseAux(const QString &word)
{
    const QString w = word.toLower();
    if (w == QLatin1String("121.5mhz") || w == QLatin1String("121.5") || w == QLatin1String("homing"))
        aux = 0;
    else if (w == QLatin1String("sart") || w == QLatin1String("9ghz"))
        aux = 1;
    else if (w == QLatin1String("other"))
        aux = 2;
    else
        aux = 3;
}

qint32 FgbProductInfo::serialNbModulo(qint32 modulus) const
{
    if (modulus <= 0)
        return 0;
    // The remainder takes the sign of serialNb, so a negative one is lifted by the modulus: -1
    // modulo 16384 gives 16383.
    const qint64 r = static_cast<qint64>(serialNb) % modulus;
    return static_cast<qint32>(r < 0 ? r + modulus : r);
}

FgbProductInfo &fgbProductInfo()
{
    static FgbProductInfo info;
    return info;
}

void resetFgbProductInfo()
{
    fgbProductInfo() = FgbProductInfo();
}

namespace {
// Set the defaults when the library is loaded rather than at first use.
const bool kProductInfoSetAtLoad = (fgbProductInfo(), true);
} // namespace

std::optional<int> applyProductInfoItem(FgbProductInfo &info, const QString &item)
{
    const auto hasKey = [&item](const char *key) {
        // The colon is part of the key, and a blank before the key prevents a match.
        return item.startsWith(QLatin1String(key), Qt::CaseInsensitive);
    };
    const QString value = itemValue(item);

    if (hasKey("HexID:")) {
        // A value that is not a hex ID yields only an error line: it sets no MID.
        if (!isDecodableHexIdText(value))
            return std::nullopt;
        const QStringList lines = decodeHexIdLines(value);
        // The first line starts with the MID followed by " - ", so the part before the first '-'
        // is the number; readDecimal trims the blank.
        const int mid = readDecimal(lines.value(0).section(QLatin1Char('-'), 0, 0));
        for (const QString &line : lines) {
            // A serial number already set is kept, and a later "SerialNb:" item overwrites one
            // found here, so a nonzero explicit number wins in either order.
            if (info.serialNb != 0)
                break;
            if (line.startsWith(QLatin1String("Serial Number:")))
                info.serialNb = readDecimal(line.section(QLatin1Char(':'), 1, 1));
        }
        return mid;
    }
    if (hasKey("TAC:")) {
        // An unreadable value counts as 0 and so sets the TAC to 0.
        info.setTac(static_cast<quint32>(readDecimal(value)));
    } else if (hasKey("PosDataSrc:")) {
        info.parsePosDataSrc(value.simplified());
    } else if (hasKey("Aux:")) {
        info.parseAux(value.simplified());
    } else if (hasKey("Rlm1:")) {
        info.parseRlm1(value.simplified());
    } else if (hasKey("Rlm2:")) {
        info.parseRlm2(value.simplified());
    } else if (hasKey("AutoAct:")) {
        info.parseAutoAct(value.simplified());
    } else if (hasKey("SerialNb:")) {
        info.serialNb = readDecimal(value.simplified());
    }
    return std::nullopt;
}
