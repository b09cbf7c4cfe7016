// Identification fields of a hex ID (bits 37-85 by protocol).
#include "FgbCodeTables.h"
#include "FgbHexBits.h"
#include "FgbHexIdDecoder.h"

namespace {

// Answer for the codes no branch covers: location codes 0x0 and 0x1, user codes 0 and 5, and
// serial user types 5 and 7.
const QString kNotDefined = QStringLiteral("Protocol Not Defined: 0000");

// Lets the formatters below address the ID by message bit number; each text helper turns one bit
// range into digits or characters.
class Fields
{
public:
    explicit Fields(const QString &hexId) : bits(hexId, 26) {}

    // The width is a minimum: rightJustified pads with zeros but does not cut, so a 20-bit value
    // of 1048575 keeps its seven digits even where six are asked for.
    QString dec(int first, int last, int width = 0) const
    {
        return QString::number(bits.value(first, last)).rightJustified(width, QLatin1Char('0'));
    }
    QString hex(int first, int last, int width) const
    {
        return QString::number(bits.value(first, last), 16).toUpper().rightJustified(width, QLatin1Char('0'));
    }
    // Takes five bits a letter, so a range should be a multiple of five: bits 43-57 give three
    // letters.
    QString letters(int first, int last) const
    {
        return decodeCodeGroups(ita2LetterTable, bits.bitText(first, last), 5);
    }
    // Takes six bits a character: bits 40-75 give six characters.
    QString baudot(int first, int last) const
    {
        return decodeCodeGroups(baudot6Table, bits.bitText(first, last), 6);
    }
    // Takes four bits a digit: bits 64-75 give three digits.
    QString bcd(int first, int last) const
    {
        return decodeCodeGroups(bcdDigitTable, bits.bitText(first, last), 4);
    }
    quint64 value(int first, int last) const { return bits.value(first, last); }

private:
    FgbHexBits bits;
};

QString eltDtFields(const Fields &f)
{
    QString text;
    switch (f.value(41, 42)) {
    case 0:
        text = QStringLiteral("24 bit address ICAO: ") + f.dec(43, 66, 8);
        break;
    case 1:
        text = QStringLiteral("AOD: ") + f.letters(43, 57) + QStringLiteral(",Serial Number: ") + f.dec(58, 66, 3);
        break;
    case 2:
        text = QStringLiteral("Serial Number: ") + f.dec(53, 66, 5) + QStringLiteral(",C/S TAC: ") + f.dec(43, 52, 4);
        break;
    default:
        break;
    }
    const quint64 id24 = f.value(43, 66);
    // Same test as in readLocationIdentity, but here the remark is added to the fields already
    // formatted, whatever the type bits say.
    if (id24 == 0 || id24 == 0xFFFFFF)
        text += QStringLiteral(",Test Protocol");
    // The remark depends on all 19 bits matching and is independent of the type and of the test
    // remark, so both can appear.
    if (f.value(67, 85) == 0x7EBFA)
        text += QStringLiteral(",Cancel Message");
    return text;
}

QString locationFields(const Fields &f)
{
    switch (f.value(37, 40)) {
    case 0x2:
    case 0xC:
        return QStringLiteral("MMSI: ") + f.dec(41, 60, 7) + QStringLiteral(",Beacon Number: ") + f.dec(61, 64, 2);
    case 0x3:
        return QStringLiteral("24 bit address ICAO: ") + f.hex(41, 64, 6);
    case 0x5:
        return QStringLiteral("AOD: ") + f.letters(41, 55) + QStringLiteral(",Serial Number: ") + f.dec(56, 64, 3);
    case 0x4:
    case 0x6:
    case 0x7:
        // applyProductInfoItem searches the decoded lines for one beginning "Serial Number:", so
        // this label cannot be reworded here alone.
        return QStringLiteral("Serial Number: ") + f.dec(51, 64, 5) + QStringLiteral(",C/S TAC: ") + f.dec(41, 50, 4);
    case 0x8:
    case 0xA:
    case 0xB:
        return QStringLiteral("Serial Number: ") + f.dec(41, 58, 6);
    case 0xD:
        // Must be tested first, because the serial number form uses bits 43-46 as the top of its
        // TAC field.
        if (f.value(43, 46) == 0xF)
            return QStringLiteral("MMSI: ") + f.dec(47, 66, 6);
        // Prints the bare ten-bit field; the band base that rlsTacBase supplies is not added in
        // this text.
        return QStringLiteral("Serial Number: ") + f.dec(53, 66, 4) + QStringLiteral(",C/S TAC: ") + f.dec(43, 52, 4);
    case 0x9:
        return eltDtFields(f);
    case 0xE:
        return QStringLiteral("Serial Number: ") + f.hex(41, 64, 6);
    case 0xF:
        return QStringLiteral("National Data: ") + f.hex(41, 64, 6);
    default:
        return kNotDefined;
    }
}

QString serialUserFields(const Fields &f)
{
    // Bit 43 decides what bits 74-83 mean: a TAC when set, national use when clear.
    const bool certificate = f.value(43, 43) == 1;
    const QString tacOrNatUse = certificate ? QStringLiteral(",TAC: ") : QStringLiteral(",Nat Use: ");
    switch (f.value(40, 42)) {
    case 0:
    case 2:
    case 4:
    case 6: {
        QString text = QStringLiteral("Serial Number: ") + f.dec(44, 63, 7);
        // With a certificate the last 20 bits split into ten of national use and ten of TAC;
        // without one they are a single number of up to 1048575, hence seven digits.
        if (certificate)
            text += QStringLiteral(",National Use: ") + f.dec(64, 73, 4) + QStringLiteral(",TAC: ") + f.dec(74, 83, 4);
        else
            text += QStringLiteral(",National Use: ") + f.dec(64, 83, 7);
        return text;
    }
    case 3:
        return QStringLiteral("24 bit address ICAO: ") + f.hex(44, 67, 6) + QStringLiteral(",Serial Number: ")
               + f.dec(68, 73, 2) + tacOrNatUse + f.dec(74, 83, 4);
    case 1:
        return QStringLiteral("AOD: ") + f.baudot(44, 61) + QStringLiteral(",Serial Number: ") + f.dec(62, 73, 4)
               + tacOrNatUse + f.dec(74, 83, 4);
    default:
        return kNotDefined;
    }
}

QString userFields(const Fields &f)
{
    switch (f.value(37, 39)) {
    case 2:
        return QStringLiteral("RCS or MMSI: ") + f.baudot(40, 75) + QStringLiteral(",Beacon Number: ") + f.baudot(76, 81);
    case 6:
        // The call sign mixes two codes: four six-bit characters in bits 40-63, then three
        // four-bit digits in bits 64-75.
        return QStringLiteral("Rad Call Sign: ") + f.baudot(40, 63) + f.bcd(64, 75) + QStringLiteral(",Beacon Number: ")
               + f.baudot(76, 81);
    case 1:
        return QStringLiteral("Aircraft Registration: ") + f.baudot(40, 81) + QStringLiteral(",Beacon Number: ")
               + f.dec(82, 83);
    case 4:
        // These 46 bits need twelve hex digits, the first of which holds two bits and so is 0 to
        // 3.
        return QStringLiteral("National Use: ") + f.hex(40, 85, 12);
    case 7:
        return QStringLiteral("Test Datas: ") + f.hex(40, 85, 12);
    case 3:
        return serialUserFields(f);
    default:
        return kNotDefined;
    }
}

} // namespace

QString identificationText(const QString &hexId)
{
    const Fields f(hexId);
    // Bit 26 must be read first, since bits 37-40 are a location code when it is 0 and begin with
    // a three-bit user code when it is 1.
    return f.value(26, 26) == 0 ? locationFields(f) : userFields(f);
}
