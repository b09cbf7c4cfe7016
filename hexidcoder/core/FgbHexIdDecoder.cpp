/*
 * Turns a hex ID or a complete message into text lines such as country, protocol, identification
 * and beacon type. The input is normalised, then reduced by its length to a 15-digit ID, and the
 * line builders read that ID with bit 26 as its first bit. Only the three-letter designator comes
 * from the full text, because its bits lie behind those of the ID. The acceptance test and the
 * decoder share the same reduction, so they agree on which texts hold an ID.
 */
#include "FgbHexIdDecoder.h"
#include "strictText.h"

#include "FgbCodeTables.h"
#include "FgbHexBits.h"
#include "FgbIdFields.h"
#include "FgbProtocolCatalog.h"

#include <optional>

namespace {

struct ProtocolChoice
{
    const char *family;
    int id; // -1: no protocol
};

ProtocolChoice protocolOf(const QString &hexId)
{
    // Fifteen digits are 60 bits, 26 to 85, and fit into one 64-bit value.
    const fgbProtocols::IdProtocol read =
        fgbIdFieldsOfBits(FgbHexBits(hexId, 26).value(26, 85)).protocol;
    switch (read.family) {
    case fgbProtocols::Family::Standard: return {"0 - Standard Location", read.id};
    case fgbProtocols::Family::National: return {"0 - National Location", read.id};
    case fgbProtocols::Family::EltDt: return {"0 - ELT-DT Location", read.id};
    case fgbProtocols::Family::Rls: return {"0 - RLS Location", read.id};
    // Leaves the switch for the return below it, which also gives the function a result after the
    // switch.
    case fgbProtocols::Family::User: break;
    }
    return {"1 - User Protocol", read.id};
}

// ASCII hex digits only, not the digits of other scripts.
bool isHexIdCharacter(QChar c)
{
    return asciiHexDigit(c) >= 0;
}

// The 15-digit ID of a cleaned-up input text, or nothing when the text is not accepted.
std::optional<QString> hexIdOfCleanText(const QString &clean)
{
    if (clean.isEmpty())
        return std::nullopt;
    for (QChar c : clean) {
        if (!isHexIdCharacter(c))
            return std::nullopt;
    }
    switch (clean.size()) {
    // An ID is taken as it is. Messages of 22 or 30 digits start at bit 25; those of 28 or 36 have
    // six more digits in front, which are skipped. Sixteen digits then cover bits 25 to 88, enough
    // for the whole ID.
    case 15: return clean;
    case 22:
    case 30: return hexIdFromMessage(clean.mid(0, 16));
    case 28:
    case 36: return hexIdFromMessage(clean.mid(6, 16));
    default: return std::nullopt;
    }
}

} // namespace

QString cleanUpHexIdText(const QString &text)
{
    // simplified() trims the ends but leaves one blank between words, so a text with a blank
    // inside still fails the hex check.
    return strictText::asciiUpper(text.simplified());
}

bool isDecodableHexIdText(const QString &text)
{
    return hexIdOfCleanText(cleanUpHexIdText(text)).has_value();
}

QString hexIdFromMessage(const QString &digits16)
{
    quint64 v = FgbHexBits(digits16.left(16), 0).value(0, 63);
    // Any length other than 16 ends as fifteen zeros, and so does a group with a character that is
    // not a hex digit.
    if (digits16.size() != 16)
        v = 0;
    // The shift pushes bit 25 out at the top, so that bit 26 leads the first digit, and the cut to
    // 15 digits drops what follows bit 85. For example, 9234567890ABCDEF becomes 2468ACF121579BDE
    // and then 2468ACF121579BD.
    v <<= 1;
    return QString::number(v, 16).toUpper().rightJustified(16, QLatin1Char('0')).left(15);
}

QStringList decodeHexIdLines(QString text)
{
    text = cleanUpHexIdText(text);
    const QString notHexId = QStringLiteral("%1 is not an Hex ID").arg(text);
    for (QChar c : text) {
        if (!isHexIdCharacter(c))
            return {notHexId};
    }
    // An empty text passes the loop above and needs its own message here, before hexIdOfCleanText
    // refuses it like any unusable length.
    if (text.isEmpty())
        return {QStringLiteral("Hex ID not provided")};
    const std::optional<QString> id = hexIdOfCleanText(text);
    if (!id)
        return {notHexId};

    QStringList lines;
    lines << countryFromHexId(*id);
    lines << protocolName(*id, true);
    // protocolName returns the family and the name. The call above adds both, so this one adds
    // only the long name.
    lines << protocolName(*id, false).value(1);
    lines << identificationText(*id).split(QLatin1Char(','));
    const QString type = beaconTypeLine(*id);
    // Added even when empty, so this position in the list is kept for a beacon without a known
    // type. The two kinds of line after it appear only when they apply.
    lines << type;
    if (type == QLatin1String("ELT-DT")) {
        const QString designator = threeLetterDesignator(text);
        if (!designator.isEmpty())
            lines << QStringLiteral("3LD: %1").arg(designator);
    }
    if (text.size() != 15)
        lines << QStringLiteral("15 Hex: %1").arg(*id);
    return lines;
}

int midFromHexId(const QString &hexId)
{
    return fgbIdFieldsOfBits(FgbHexBits(hexId, 26).value(26, 85)).country;
}

QString countryFromHexId(const QString &hexId)
{
    const int mid = midFromHexId(hexId);
    QString result;
    if (const std::optional<QStringList> lines = readCountryLines())
        result = countryLineOfMid(*lines, mid);
    // A missing table and a MID without a line both leave the result empty and end in the same
    // text.
    if (result.isEmpty())
        result = QStringLiteral("%1 - Unknown MID").arg(mid);
    return result;
}

QStringList protocolName(const QString &hexId, bool shortName)
{
    const ProtocolChoice choice = protocolOf(hexId);
    QString name;
    if (choice.id >= 0)
        name = fgbProtocolCatalog().nameOf(static_cast<FgbProtocolId>(choice.id), shortName);
    else
        name = shortName ? QStringLiteral("Not Def") : QStringLiteral("Protocol Not Defined");
    return {QString::fromLatin1(choice.family), name};
}

QString beaconTypeLine(const QString &hexId)
{
    const FgbHexBits bits(hexId, 26);
    // Bit 26 decides how the code that follows is read: four bits, 37 to 40, when it is 0, and
    // three bits, 37 to 39, when it is 1. Each case in this branch returns, so a location protocol
    // never reaches the user codes below.
    if (bits.value(26, 26) == 0) {
        switch (bits.value(37, 40)) {
        case 0x2:
        case 0x6:
        case 0xA:
        case 0xC: return QStringLiteral("EPIRB");
        case 0x3:
        case 0x4:
        case 0x5:
        case 0x8: return QStringLiteral("ELT");
        case 0x7:
        case 0xB: return QStringLiteral("PLB");
        case 0x9: return QStringLiteral("ELT-DT");
        // This code covers several beacon types, told apart by bits 41 and 42: 0 is ELT, 1 EPIRB,
        // 2 PLB, and 3 gives an empty text. When bits 43 to 46 are all ones, 0 means EPIRB instead
        // of ELT.
        case 0xD: {
            static const char *const types[4] = {"ELT", "EPIRB", "PLB", ""};
            static const char *const mmsiTypes[4] = {"EPIRB", "EPIRB", "PLB", ""};
            const quint64 b4142 = bits.value(41, 42);
            const bool mmsi = bits.value(43, 46) == 0xF;
            return QString::fromLatin1(mmsi ? mmsiTypes[b4142] : types[b4142]);
        }
        default: return QString();
        }
    }
    // User protocols: the type the protocol code stands for.
    switch (bits.value(37, 39)) {
    case 1: return QStringLiteral("ELT");   // aviation
    case 2:                                 // maritime
    case 6: return QStringLiteral("EPIRB"); // radio call sign
    case 3:
        // Code 3 does not settle the type by itself, so the next three bits do. Values 5 and 7
        // give an empty text.
        switch (bits.value(40, 42)) {
        case 0:
        case 1:
        case 3: return QStringLiteral("ELT");
        case 2:
        case 4: return QStringLiteral("EPIRB");
        case 6: return QStringLiteral("PLB");
        default: return QString();
        }
    default: return QString(); // orbitography, national, test, spare
    }
}

QString threeLetterDesignator(const QString &text)
{
    // Dropping the six leading digits of a 36-digit text makes both accepted lengths start at bit
    // 25, and 30 digits reach bit 144. Shorter inputs, such as a bare ID, end before bit 113 and
    // give no designator.
    QString digits = text;
    if (digits.size() == 36)
        digits = digits.mid(6);
    if (digits.size() != 30)
        return QString();
    const FgbHexBits bits(digits, 25);
    if (bits.value(113, 116) != 0)
        return QString();
    QString letters;
    // Bits 117 to 132 are 16 bits for three letters, so the first field is one bit wider than the
    // others.
    const int fields[3][2] = {{117, 122}, {123, 127}, {128, 132}};
    for (const auto &f : fields) {
        // Each value is written with at least five digits to match the table's codes: 2 becomes
        // "00010". A first field with its top bit set stays six digits long and matches no
        // five-bit code.
        const QString code =
            QString::number(bits.value(f[0], f[1]), 2).rightJustified(5, QLatin1Char('0'));
        // A code without a row adds nothing, so the result can be shorter than three letters, and
        // the caller leaves the line out when it is empty.
        letters += lookupCode(ita2LetterTable, code);
    }
    return letters;
}
