/*
 * Turns a beacon ID or a complete message into the texts printed on labels: country, protocol
 * name, identification and check value. Most entry points first bring their input to a 15-digit ID
 * through idOf, then read numbered message bits from it with bits. Bit 26 chooses between the user
 * and the location protocols, and the bits from 37 on choose the name and the layout of the
 * fields. Names and identification are decoded by separate switches over the same codes, so a new
 * protocol needs a case in both. Country names are read from a text file at each call.
 */
#include "LabelData.h"
#include "strictText.h"

#include "LabelCodeTables.h"

#include <QDebug>
#include <QFile>

#include <cstdint>

namespace lbl {

const char kCountryFile[] = "./datas/CountryCodes.txt";

namespace {

// The ID's first hex digit holds message bits 26 to 29, so bit n lies in digit (n - 26) / 4.
const int kIdFirstBit = 26;

// ASCII only: other scripts' digits are no hex digits.
bool isUpperHexDigitOrDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// The 15-hex ID of a 15- or 36-character text; ok false for any other length. A 36-character
// text that is no message gives an all-zero ID.
QString idOf(const QString &hex, bool *ok)
{
    *ok = true;
    // The digits are not checked here. In bits a field touching a bad digit reads as 0, while the
    // other fields keep their values.
    if (hex.size() == 15)
        return hex;
    if (hex.size() == 36) {
        const QString id = hexIdFromMessage(hex);
        return id.isEmpty() ? QString(15, QLatin1Char('0')) : id;
    }
    *ok = false;
    return QString();
}

// Bits a..b of the message (a most significant) read from the ID's hex digits; 0 when the
// digits holding them are not all hex digits.
std::uint64_t bits(const QString &id, int a, int b)
{
    // Example for bits 27 to 36 of an ID starting "9C6": digits 0 to 2 are read as 0x9C6, the run
    // ends at bit 37, one shift to the right gives 1251, and the mask of ten bits leaves 227.
    const int first = (a - kIdFirstBit) / 4;
    const int last = (b - kIdFirstBit) / 4;
    const QString run = id.mid(first, last - first + 1);
    bool ok = false;
    std::uint64_t value = 0;
    for (QChar c : run) {
        const int d = QString(c).toInt(&ok, 16);
        // Besides failed conversions this refuses characters outside ASCII. Lower-case hex digits
        // are accepted.
        if (!ok || c.unicode() > 0x7F)
            return 0;
        value = (value << 4) | static_cast<std::uint64_t>(d);
    }
    // The last digit read may reach past bit b, so the surplus low bits are shifted out.
    const int runLastBit = kIdFirstBit + 4 * last + 3;
    value >>= (runLastBit - b);
    const int width = b - a + 1;
    // The mask drops bits before a that share its digit. Shifting a 64-bit one by 64 or more would
    // be undefined, hence the separate case.
    return width >= 64 ? value : (value & ((std::uint64_t(1) << width) - 1));
}

// The width is a minimum: shorter numbers get leading zeros and longer ones are printed whole. A
// 20-bit field of width 6 can therefore take seven digits, up to 1048575.
QString dec(std::uint64_t v, int width)
{
    return QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0'));
}

QString hexw(std::uint64_t v, int width)
{
    return QStringLiteral("%1").arg(v, width, 16, QLatin1Char('0')).toUpper();
}

// Field a..b as characters of a code table, cut from the left into groups of its width.
QString chars(const QString &id, int a, int b, const CodeTable &table)
{
    const int width = b - a + 1;
    // Padding to the full field width keeps leading zero bits. Without it the first group would
    // not start at bit a and each later group would be shifted.
    const QString text = QStringLiteral("%1").arg(bits(id, a, b), width, 2, QLatin1Char('0'));
    QString out;
    // The callers pass fields whose length is a multiple of the table's width, such as bits 41 to
    // 55 for three groups of five. A group with no character adds nothing, so the text can be
    // shorter than the number of groups.
    for (int i = 0; i < text.size(); i += table.width)
        out += lookupCode(table, text.mid(i, table.width));
    return out;
}

// Both pointers refer to string literals, so a copy of this structure is cheap and stays valid.
struct Names
{
    const char *longName;
    const char *shortName;
};

const Names kNotDefined{"Protocol not defined", "Not Def"};

// Names for IDs whose bit 26 is 0, chosen by the four bits 37 to 40. Codes 0 and 1 have no
// protocol and reach the default.
Names locationName(const QString &id)
{
    switch (bits(id, 37, 40)) {
    case 2:
    case 12:
        return {"Standard Location MMSI", "Std. Loc. MMSI"};
    case 3:
        return {"Standard Location 24 bit address ICAO", "Std. Loc. ICAO"};
    case 4:
        return {"Standard Location Serialized ELT", "Std. Loc. Serial"};
    case 5:
        return {"Standard Location Aircraft Operator Designator", "Std. Loc. AOD"};
    case 6:
        return {"Standard Location Serialized EPIRB", "Std. Loc. Serial"};
    case 7:
        return {"Standard Location Serialized PLB", "Std. Loc. Serial"};
    case 8:
        return {"National Location ELT", "Nat. Loc."};
    case 10:
        return {"National Location EPIRB", "Nat. Loc."};
    case 11:
        return {"National Location PLB", "Nat. Loc."};
    case 9: {
        static const Names eltDt[4] = {
            {"Standard Location ELT(DT) Aircraft 24 bit address ICAO", "ELT(DT) ICAO"},
            {"Standard Location ELT(DT) Aircraft Operator Designator", "ELT(DT) AOD"},
            {"Standard Location ELT(DT) TAC + SN", "ELT(DT) TAC"},
            {"Test Location ELT(DT)", "ELT(DT)"}};
        // Two bits give 0 to 3, so the index cannot leave the four entries.
        return eltDt[bits(id, 41, 42)];
    }
    case 13: {
        static const Names rlsMmsi[4] = {{"Standard Location RLS MMSI EPIRB 1", "RLS MMSI"},
                                         {"Standard Location RLS MMSI EPIRB 2", "RLS MMSI"},
                                         {"Standard Location RLS MMSI PLB", "RLS MMSI"},
                                         {"Test Location RLS MMSI", "RLS MMSI"}};
        static const Names rls[4] = {{"Standard Location RLS ELT", "RLS"},
                                     {"Standard Location RLS EPIRB", "RLS"},
                                     {"Standard Location RLS PLB", "RLS"},
                                     {"Test Location RLS", "RLS"}};
        // Four ones in bits 43 to 46 mark the MMSI form, and bits 41 and 42 then choose the entry
        // in either table. locationIdentification makes the same test, so name and fields agree.
        return (bits(id, 43, 46) == 0xF ? rlsMmsi : rls)[bits(id, 41, 42)];
    }
    case 14:
        return {"Standard Location Test", "Std. Loc. Test"};
    case 15:
        return {"National Location Test", "Nat. Loc. Test"};
    default:
        return kNotDefined;
    }
}

// Names for IDs whose bit 26 is 1, chosen by the three bits 37 to 39. Codes 0 and 5 reach the
// default.
Names userName(const QString &id)
{
    switch (bits(id, 37, 39)) {
    case 2:
        return {"Maritime User", "User Mar."};
    case 6:
        return {"Radio Call Sign User", "User RCS"};
    case 1:
        return {"Aicraft Registration Marketing User", "User ARM"};
    case 4:
        return {"National User", "User Nat."};
    case 7:
        return {"User Test", "Usr Test"};
    case 3: {
        // [beacon type][certificate flag]
        static const Names serial[8][2] = {
            {{"Aircraft ELT User", "User Nat. Air. ELT"},
             {"Aircraft ELT User with Cospas Sarsat Certification", "User C/S Air. ELT"}},
            {{"Aicraft Operator Designator User", "User Nat. AOD"},
             {"Aicraft Operator Designator User with Cospas Sarsat Certification", "User C/S AOD"}},
            {{"Maritime EPIRB Float Free User", "User Nat. Mar. EPIRB FF"},
             {"Maritime EPIRB Float Free User with Cospas Sarsat Certification",
              "User C/S Mar. EPIRB FF"}},
            {{"Aicraft 24 bit address ICAO User", "User Nat. ICAO"},
             {"Aicraft 24 bit address ICAO User with Cospas Sarsat Certification",
              "User C/S ICAO - C/S"}},
            {{"Maritime EPIRB Non Float Free User", "User Nat. Mar. EPIRB Non FF"},
             {"Maritime EPIRB Non Float Free User with Cospas Sarsat Certification",
              "User C/S Mar. EPIRB Non FF"}},
            {kNotDefined, kNotDefined},
            {{"Personal Locator Beacon", "User Nat. PLB"},
             {"Personal Locator Beacon with Cospas Sarsat Certification", "User C/S PLB"}},
            {kNotDefined, kNotDefined}};
        // Three bits give rows 0 to 7 and one bit the column, so the table needs all eight rows,
        // with the undefined types 5 and 7 filled in.
        return serial[bits(id, 40, 42)][bits(id, 43, 43)];
    }
    default:
        return kNotDefined;
    }
}

// Field limits follow the protocol code, and the tags are part of the printed text. The cases are
// grouped by layout, so protocols with different names can share one.
QString locationIdentification(const QString &id)
{
    switch (bits(id, 37, 40)) {
    case 0:
    case 1:
        return QStringLiteral("Protocol Not Defined");
    case 2:
    case 12:
        return QStringLiteral("MMSI:") + dec(bits(id, 41, 60), 6) + QStringLiteral("-Beacon:")
               + dec(bits(id, 61, 64), 2);
    case 3:
        return QStringLiteral("ICAO:") + hexw(bits(id, 41, 64), 6);
    case 5:
        return QStringLiteral("AOD:") + chars(id, 41, 55, ita2LetterTable) + QStringLiteral("-Sn:")
               + dec(bits(id, 56, 64), 3);
    case 4:
    case 6:
    case 7:
        // Ten bits of TAC and fourteen of serial number: the serial can reach 16383 and so fills
        // five digits.
        return QStringLiteral("TAC:") + dec(bits(id, 41, 50), 4) + QStringLiteral("-Sn:")
               + dec(bits(id, 51, 64), 5);
    case 8:
    case 10:
    case 11:
        return QStringLiteral("Sn:") + dec(bits(id, 41, 58), 6);
    case 9:
        return QStringLiteral("ELT-DT Id:") + dec(bits(id, 43, 66), 8);
    case 13:
        // These four ones are also the top bits of the ten-bit TAC field below. A TAC of 960 or
        // more (15 * 64) is therefore read as an MMSI, and the TAC printed below never needs more
        // than three digits.
        if (bits(id, 43, 46) == 0xF) {
            QString text = QStringLiteral("RLS MMSI:") + dec(bits(id, 47, 66), 6);
            const std::uint64_t kind = bits(id, 41, 42);
            // Only kinds 0 and 1 carry a beacon number. Kinds 2 and 3 end after the MMSI.
            if (kind == 0)
                text += QStringLiteral("-Beacon:1");
            else if (kind == 1)
                text += QStringLiteral("-Beacon:2");
            return text;
        }
        return QStringLiteral("RLS TAC:") + dec(bits(id, 43, 52), 3) + QStringLiteral("-Sn:")
               + dec(bits(id, 53, 66), 5);
    case 14:
        return QStringLiteral("Test Sn:") + hexw(bits(id, 41, 64), 6);
    // The switch value has four bits and 0 to 14 are handled above, so only 15 arrives here.
    default: // 15
        return QStringLiteral("Test Nat:") + hexw(bits(id, 41, 64), 6);
    }
}

// Layouts of user protocol 3. Bits 40 to 42 give the beacon type, and bit 43 tells whether the
// last field is a TAC or a national number.
QString serialUserIdentification(const QString &id)
{
    const std::uint64_t type = bits(id, 40, 42);
    const bool certified = bits(id, 43, 43) == 1;
    switch (type) {
    case 0:
    case 2:
    case 4:
    case 6: {
        const QString sn = QLatin1String(type == 6 ? "Snr:" : "Sn:") + dec(bits(id, 44, 63), 7);
        // With the certificate flag, bits 64 to 83 are split into two numbers of ten bits. Without
        // it they are one number of twenty bits.
        if (certified)
            return sn + QStringLiteral("-Nat:") + dec(bits(id, 64, 73), 4) + QStringLiteral("-TAC:")
                   + dec(bits(id, 74, 83), 4);
        return sn + QStringLiteral("-Nat:") + dec(bits(id, 64, 83), 7);
    }
    case 1:
        return QStringLiteral("AOD:") + chars(id, 44, 61, baudot6Table) + QStringLiteral("-Sn:")
               + dec(bits(id, 62, 73), 4) + QLatin1String(certified ? "-TAC:" : "-Nat:")
               + dec(bits(id, 74, 83), 4);
    case 3:
        return QStringLiteral("ICAO:") + hexw(bits(id, 44, 67), 6) + QStringLiteral("-Sn:")
               + dec(bits(id, 68, 73), 2) + QLatin1String(certified ? "-TAC:" : "-Nat:")
               + dec(bits(id, 74, 83), 4);
    default:
        return QStringLiteral("Protocol not defined");
    }
}

QString userIdentification(const QString &id)
{
    switch (bits(id, 37, 39)) {
    case 2:
        return QStringLiteral("RCS or MMSI:") + chars(id, 40, 75, baudot6Table)
               + QStringLiteral("-Beacon:") + chars(id, 76, 81, baudot6Table);
    case 6:
        // The call sign changes code on the way: four characters of six bits, then three digits of
        // four bits, where 1010 stands for a blank.
        return QStringLiteral("RCS:") + chars(id, 40, 63, baudot6Table)
               + chars(id, 64, 75, bcdDigitTable) + QStringLiteral("-Beacon:")
               + chars(id, 76, 81, baudot6Table);
    case 1:
        return QStringLiteral("Reg:") + chars(id, 40, 81, baudot6Table) + QStringLiteral("-Beacon:")
               + QString::number(bits(id, 82, 83));
    case 4:
        // The field holds 46 bits, so the first of the twelve digits is at most 3. The other
        // eleven equal the last eleven digits of the ID.
        return QStringLiteral("Nat:") + hexw(bits(id, 40, 85), 12);
    case 7:
        return QStringLiteral("Test:") + hexw(bits(id, 40, 85), 12);
    case 3:
        return serialUserIdentification(id);
    default:
        return QStringLiteral("Protocol not defined");
    }
}

// Character code of the check value: hex digits, lower case as upper case, else 0.
std::uint32_t checkCode(char c)
{
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))
        return static_cast<unsigned char>(c);
    if (c >= 'a' && c <= 'f')
        return static_cast<std::uint32_t>(c - 'a' + 'A');
    return 0;
}

// The hex-ID coder library's check value constants: both libraries print the same value.
const std::uint32_t kInitialMultiplier = 3803;
// After the first step the multiplier stays below 3847 and the accumulator below 538471. Their
// product is at most about 2.07 billion, so 32 unsigned bits hold it without overflow.
const std::uint32_t kMultiplierFactor = 3911;
const std::uint32_t kMultiplierModulus = 3847;
const std::uint32_t kAccumulatorModulus = 538471;

} // namespace

QString hexIdFromMessage(const QString &message)
{
    if (message.size() != 36)
        return QString();
    const QString text = strictText::asciiUpper(message);
    for (QChar c : text) {
        if (!isUpperHexDigitOrDigit(c))
            return QString();
    }
    // Digits 6 to 21 of the message are eight bytes covering bits 25 to 88, one bit ahead of the
    // ID.
    unsigned b[8];
    for (int j = 0; j < 8; ++j) {
        bool ok = false;
        b[j] = text.mid(6 + 2 * j, 2).toUInt(&ok, 16);
        if (!ok)
            b[j] = 0;
    }
    QString id;
    // Each byte moves left by one bit and takes the top bit of the next, which drops bit 25. Bytes
    // 4E 31 become 9C 62 or 9C 63, so the ID starts with "9C6". Padding to two digits keeps the
    // total at fourteen.
    for (int j = 0; j < 7; ++j)
        id += QStringLiteral("%1").arg(((b[j] << 1) & 0xFF) + (b[j + 1] >> 7), 2, 16, QLatin1Char('0'));
    // The fifteenth digit is bits 82 to 85, the middle of the last byte; the three bits after them
    // do not belong to the ID.
    id += QString::number((b[7] >> 3) & 0xF, 16);
    return id.toUpper();
}

// The result lies between 0 and 1023. Zero can also mean a wrong length, a bad digit in the field
// or a 36-character text that is no message.
int midFromHexId(const QString &hex)
{
    bool ok = false;
    const QString id = idOf(hex, &ok);
    if (!ok)
        return 0;
    return static_cast<int>(bits(id, 27, 36));
}

// A missing or unreadable file is no error for the caller, who gets "Unknown MID" as for a number
// that is not listed.
QString countryFromHexId(const QString &hex)
{
    const int mid = midFromHexId(hex);
    QString country;
    QFile file(QString::fromLatin1(kCountryFile));
    if (!file.exists()) {
        qDebug().noquote() << QStringLiteral("DLL FGB Widget:") + file.fileName()
                                  + QStringLiteral(" not found");
    } else if (file.open(QIODevice::ReadOnly)) {
        QByteArray bytes = file.readAll();
        // Anything from the first zero byte on is not treated as text.
        const int nul = bytes.indexOf('\0');
        if (nul >= 0)
            bytes.truncate(nul);
        QString text = QString::fromUtf8(bytes);
        text.remove(QLatin1Char('\r'));
        const QStringList lines = text.split(QLatin1Char('\n'));
        // Starts at 1 because the first line is not searched. The first matching line wins.
        for (int i = 1; i < lines.size(); ++i) {
            bool numeric = false;
            // A line has the MID in its first three characters and the name from the seventh, as
            // in "227 - France". Lines without a number there count as MID 0.
            int lineMid = lines.at(i).left(3).toInt(&numeric, 10);
            if (!numeric)
                lineMid = 0;
            if (lineMid == mid) {
                country = lines.at(i).mid(6);
                break;
            }
        }
        file.close();
    }
    return country.isEmpty() ? QStringLiteral("Unknown MID") : country;
}

QString midCountryText(const QString &hex, const QString &separator)
{
    return QStringLiteral("%1").arg(midFromHexId(hex), 3, 10, QLatin1Char('0')) + separator
           + countryFromHexId(hex);
}

// Passes on the text for an undefined protocol like any other name; only an input of the wrong
// length gives an empty result.
QString protocolName(const QString &hex, bool shortName)
{
    bool ok = false;
    const QString id = idOf(hex, &ok);
    if (!ok)
        return QString();
    // Bit 26 is the protocol flag, and identificationText must branch on it in the same way.
    const Names names = bits(id, 26, 26) ? userName(id) : locationName(id);
    return QLatin1String(shortName ? names.shortName : names.longName);
}

QString identificationText(const QString &hex)
{
    bool ok = false;
    const QString id = idOf(hex, &ok);
    if (!ok)
        return QString();
    return bits(id, 26, 26) ? userIdentification(id) : locationIdentification(id);
}

// Does not use idOf, because a text that is no message must give an empty result here and not the
// check value of an all-zero ID.
QString hexIdChecksum(const QString &hex)
{
    QString id;
    if (hex.size() == 15)
        id = hex;
    else if (hex.size() == 36)
        id = hexIdFromMessage(hex);
    if (id.size() != 15)
        return QString();
    const QByteArray bytes = id.toUtf8();
    auto code = [&bytes](int i) { return i < bytes.size() ? checkCode(bytes.at(i)) : 0u; };
    std::uint32_t acc = 0;
    std::uint32_t mul = kInitialMultiplier;
    for (int i = 0; i < 14; ++i) {
        // For an ID starting "9C", '9' has code 57 and leaves 57 in the accumulator, and the
        // multiplier becomes 3803 * 3911 % 3847 = 1031. 'C' with code 67 then gives 67 + 1031 * 57
        // = 58834.
        acc = (code(i) + mul * acc) % kAccumulatorModulus;
        mul = (mul * kMultiplierFactor) % kMultiplierModulus;
    }
    // The last digit is added without the modulus. Keeping the low twenty bits makes the value fit
    // five hex digits.
    const std::uint32_t value = (code(14) + acc * mul) & 0xFFFFF;
    return QStringLiteral("%1").arg(value, 5, 16, QLatin1Char('0')).toUpper();
}

// Checks the whole input before decoding, so the calls below see only hex digits and a valid
// length.
QStringList decodeHexFields(const QString &hex)
{
    if (hex.isEmpty())
        return {QStringLiteral("15 Hex ID not provided")};
    const QStringList notHex{QStringLiteral("Not an Hex ID")};
    if (hex.size() == 36) {
        for (QChar c : strictText::asciiUpper(hex)) {
            if (!isUpperHexDigitOrDigit(c))
                return notHex;
        }
    } else if (hex.size() == 15) {
        // An ID must be upper case already, whereas a message is accepted in either case.
        for (QChar c : hex) {
            if (!isUpperHexDigitOrDigit(c))
                return notHex;
        }
    } else {
        return notHex;
    }
    QStringList out;
    out << countryFromHexId(hex) + QStringLiteral(" (")
               + QStringLiteral("%1").arg(midFromHexId(hex), 3, 10, QLatin1Char('0'))
               + QStringLiteral(")");
    out << protocolName(hex, false);
    // No tag or table character contains a comma, so the identification stays one entry and the
    // list has three.
    out << identificationText(hex).split(QLatin1Char(','));
    return out;
}

} // namespace lbl
