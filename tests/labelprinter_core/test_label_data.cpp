// Label texts from hex IDs: the worked examples, the length rules, the country file.
#include "LabelData.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace lbl;

// Readable values in failure messages.
std::ostream &operator<<(std::ostream &os, const QString &s)
{
    return os << '"' << s.toStdString() << '"';
}
void PrintTo(const QString &s, std::ostream *os)
{
    *os << s;
}

namespace {

const QString kMessage = QStringLiteral("FFFE2F8E341ED1D700000000000000000000");
const QString kElt = QStringLiteral("1C683DA3AE00000");

void writeCountries(const QByteArray &text)
{
    ASSERT_TRUE(QDir().mkpath(QStringLiteral("datas")));
    QFile file(QString::fromLatin1(kCountryFile));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

} // namespace

TEST(LabelData, WorkedExamples)
{
    struct
    {
        QString input;
        QString longName;
        QString shortName;
        QString identification;
    } cases[] = {
        {kElt, "Standard Location Serialized ELT", "Std. Loc. Serial", "TAC:0123-Sn:04567"},
        {kMessage, "Standard Location Serialized ELT", "Std. Loc. Serial", "TAC:0123-Sn:04567"},
        {"9C6F40C0E4053A8", "Personal Locator Beacon with Cospas Sarsat Certification", "User C/S PLB",
         "Snr:0012345-Nat:0005-TAC:0234"},
        {"9C69D65028154D0", "Maritime User", "User Mar.", "RCS or MMSI:123456-Beacon:0"},
        {"1C6B89BBFE00000", "Standard Location Aircraft Operator Designator", "Std. Loc. AOD",
         "AOD:ABC-Sn:511"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(protocolName(c.input, false), c.longName) << c.input;
        EXPECT_EQ(protocolName(c.input, true), c.shortName) << c.input;
        EXPECT_EQ(identificationText(c.input), c.identification) << c.input;
    }
    EXPECT_EQ(hexIdFromMessage(kMessage), kElt);
    EXPECT_EQ(hexIdFromMessage(kMessage.toLower()), kElt);
    EXPECT_EQ(midFromHexId(kElt), 227);
    EXPECT_EQ(midFromHexId(kMessage), 227);
}

TEST(LabelData, LengthRules)
{
    for (const QString &bad : {QString(), QString(28, QLatin1Char('F')), QString(30, QLatin1Char('F')),
                               QStringLiteral("1C683DA3AE0000"), QStringLiteral("1C683DA3AE000000")}) {
        EXPECT_EQ(hexIdFromMessage(bad), QString()) << bad;
        EXPECT_EQ(midFromHexId(bad), 0) << bad;
        EXPECT_EQ(protocolName(bad, false), QString()) << bad;
        EXPECT_EQ(identificationText(bad), QString()) << bad;
        EXPECT_EQ(hexIdChecksum(bad), QString()) << bad;
    }
    // Lower case decodes like upper case except in decodeHexFields.
    const QString lower = kElt.toLower();
    EXPECT_EQ(identificationText(lower), QStringLiteral("TAC:0123-Sn:04567"));
    EXPECT_EQ(protocolName(lower, true), QStringLiteral("Std. Loc. Serial"));
    EXPECT_EQ(midFromHexId(lower), 227);
    EXPECT_EQ(hexIdChecksum(lower), hexIdChecksum(kElt));
    EXPECT_EQ(decodeHexFields(lower), QStringList{QStringLiteral("Not an Hex ID")});
    EXPECT_EQ(decodeHexFields(QString()), QStringList{QStringLiteral("15 Hex ID not provided")});
    EXPECT_EQ(decodeHexFields(QStringLiteral("12345")), QStringList{QStringLiteral("Not an Hex ID")});
    // A 36-character text that is no message decodes as an all-zero ID.
    const QString notHex = QStringLiteral("FFFE2F8E341ED1D70000000000000000000G");
    EXPECT_EQ(hexIdFromMessage(notHex), QString());
    EXPECT_EQ(midFromHexId(notHex), 0);
    EXPECT_EQ(protocolName(notHex, false), QStringLiteral("Protocol not defined"));
    EXPECT_EQ(protocolName(notHex, true), QStringLiteral("Not Def"));
    EXPECT_EQ(identificationText(notHex), QStringLiteral("Protocol Not Defined"));
    EXPECT_EQ(hexIdChecksum(notHex), QString());
    EXPECT_EQ(decodeHexFields(notHex), QStringList{QStringLiteral("Not an Hex ID")});
    // Digits of other scripts are no hex digits.
    for (const QChar digit : {QChar(0x0660), QChar(0xFF19)}) {
        QString id = kElt;
        id[3] = digit;
        EXPECT_EQ(decodeHexFields(id), QStringList{QStringLiteral("Not an Hex ID")});
        QString message = kMessage;
        message[20] = digit;
        EXPECT_EQ(hexIdFromMessage(message), QString());
    }
}

TEST(LabelData, ChecksumMatchesTheCoderLibrary)
{
    EXPECT_EQ(hexIdChecksum(QStringLiteral("000000000000000")), QStringLiteral("E9EE6"));
    EXPECT_EQ(hexIdChecksum(QStringLiteral("0123456789ABCDE")), QStringLiteral("7A07E"));
    EXPECT_EQ(hexIdChecksum(QStringLiteral("0123456789abcde")), QStringLiteral("7A07E"));
    EXPECT_EQ(hexIdChecksum(kMessage), hexIdChecksum(kElt));
    EXPECT_EQ(hexIdChecksum(kElt).size(), 5);
}

// An ID from fields: each {first bit, last bit, value} of message bits 26 to 85.
struct Field
{
    int first;
    int last;
    quint64 value;
};

QString idFrom(std::initializer_list<Field> fields)
{
    quint64 v = 0;
    for (const Field &f : fields)
        v |= f.value << (85 - f.last);
    return QStringLiteral("%1").arg(v, 15, 16, QLatin1Char('0')).toUpper();
}

TEST(LabelData, IdentificationEdges)
{
    struct
    {
        QString id;
        QString text;
    } cases[] = {
        // Values longer than their width keep all their digits.
        {idFrom({{37, 40, 2}, {41, 60, 1048575}, {61, 64, 3}}), "MMSI:1048575-Beacon:03"},
        {idFrom({{37, 40, 13}, {43, 52, 95}, {53, 66, 7}}), "RLS TAC:095-Sn:00007"},
        // RLS MMSI: beacon number for 00 and 01, nothing after the MMSI for 10 and 11.
        {idFrom({{37, 40, 13}, {41, 42, 0}, {43, 46, 15}, {47, 66, 123456}}), "RLS MMSI:123456-Beacon:1"},
        {idFrom({{37, 40, 13}, {41, 42, 1}, {43, 46, 15}, {47, 66, 123456}}), "RLS MMSI:123456-Beacon:2"},
        {idFrom({{37, 40, 13}, {41, 42, 2}, {43, 46, 15}, {47, 66, 123456}}), "RLS MMSI:123456"},
        {idFrom({{37, 40, 13}, {41, 42, 3}, {43, 46, 15}, {47, 66, 123456}}), "RLS MMSI:123456"},
        // "Reg:" ends with "-Beacon:" and one digit; 000000 groups give no character.
        {idFrom({{26, 26, 1}, {37, 39, 1}, {40, 45, 0x38}, {82, 83, 3}}), "Reg:A-Beacon:3"},
        // Maritime user whose beacon character is 000000.
        {idFrom({{26, 26, 1}, {37, 39, 2}, {40, 45, 0x38}}), "RCS or MMSI:A-Beacon:"},
        {idFrom({{37, 40, 3}, {41, 64, 0xABCDEF}}), "ICAO:ABCDEF"},
        {idFrom({{37, 40, 0}}), "Protocol Not Defined"},
        {idFrom({{26, 26, 1}, {37, 39, 0}}), "Protocol not defined"},
        {idFrom({{26, 26, 1}, {37, 39, 3}, {40, 42, 5}}), "Protocol not defined"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(identificationText(c.id), c.text) << c.id;
    const QString rlsPlb = idFrom({{37, 40, 13}, {41, 42, 2}, {43, 46, 15}});
    EXPECT_EQ(protocolName(rlsPlb, false), QStringLiteral("Standard Location RLS MMSI PLB"));
    EXPECT_EQ(protocolName(rlsPlb, true), QStringLiteral("RLS MMSI"));
    // A character that is no hex digit zeroes the values read from its digits only.
    QString broken = kElt;
    broken[14] = QLatin1Char('x');
    EXPECT_EQ(identificationText(broken), QStringLiteral("TAC:0123-Sn:04567"));
    broken[3] = QLatin1Char('x');
    EXPECT_EQ(protocolName(broken, false), QStringLiteral("Protocol not defined"));
}

TEST(LabelData, CountryFile)
{
    // Missing file.
    QFile::remove(QString::fromLatin1(kCountryFile));
    EXPECT_EQ(countryFromHexId(kElt), QStringLiteral("Unknown MID"));

    struct
    {
        QByteArray file;
        QString input;
        QString country;
    } cases[] = {
        {"MID - Country\r\n227 - France\r\n", kElt, "France"},
        {"MID - Country\n227 - France\n", kMessage, "France"},
        // Line 0 never matches.
        {"227 - Nowhere\n228 - France\n", kElt, "Unknown MID"},
        // Duplicates: the earlier line wins.
        {"MID\n227 - France\n227 - Elsewhere\n", kElt, "France"},
        // A matching line of six characters or fewer gives no name.
        {"MID\n227 - \n", kElt, "Unknown MID"},
        // MID 0 matches the first line whose number does not read; an empty remainder is unknown.
        {"MID\n227 - France\nxx    Zero land\n", QStringLiteral("junk"), "Zero land"},
        {"MID\n227 - France\n", QStringLiteral("junk"), "Unknown MID"},
        // Bytes after a NUL are ignored; UTF-8 names.
        {QByteArray("MID\n227 - Fran\xc3\xa7" "e\n\0" "227 - X\n", 25), kElt, QString::fromUtf8("Fran\xc3\xa7" "e")},
    };
    for (const auto &c : cases) {
        writeCountries(c.file);
        EXPECT_EQ(countryFromHexId(c.input), c.country) << c.file.constData();
    }
    writeCountries("MID - Country\n227 - France\n");
    EXPECT_EQ(decodeHexFields(kElt), (QStringList{QStringLiteral("France (227)"),
                                                  QStringLiteral("Standard Location Serialized ELT"),
                                                  QStringLiteral("TAC:0123-Sn:04567")}));
}
