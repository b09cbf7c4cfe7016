// The one reading of an ID's fields: country, protocol, TAC and serial number by protocol, the
// protocols an ID may be of by its message's format; and the country table's MIDs.
#include "FgbCountryTable.h"
#include "FgbIdFields.h"
#include "test_support.h"

#include <QDir>

#include <gtest/gtest.h>

#include <optional>

// The valid flag says only that the text is 15 hex digits: an ID of no known protocol is still
// valid and reports protocol -1. TAC and serial number are empty optionals, not 0, where the ID
// gives none.
TEST(IdFields, ByProtocol)
{
    const std::optional<int> none;
    const struct {
        const char *what;
        const char *id;
        int country;
        int protocol;
        // RLS IDs store the TAC without its band: bits 43 to 52 of the RLS EPIRB row hold 289,
        // which is read as 1289, and the RLS PLB row turns 106 into 3106.
        std::optional<int> tac;
        // The ELT(DT) test row has the type bits of the serial number protocol but zeros in its
        // fields, and then neither number is given. All ones, 16383 in the ELT row, still counts
        // as a serial number.
        std::optional<int> serial;
        // One more than the largest serial number the field can hold: 14 bits give 16384, 20 bits
        // give 1 << 20. Rows without a serial number put 0 here, which is not compared.
        int modulus;
    } cases[] = {
        {"EPIRB with serial number", "1D0C9082CEFFBFF", 232, FgbStdLocEpirbSn, 289, 359, 16384},
        {"PLB with serial number", "1D0E3503E8FFBFF", 232, FgbStdLocPlbSn, 106, 500, 16384},
        {"ELT with serial number", "1A6833FFFE00000", 211, FgbStdLocEltSn, 103, 16383, 16384},
        {"RLS EPIRB: TAC of the 1000 band", "1D1AA420B3FFDFF", 232, FgbStdLocRlsEpirb, 1289, 359, 16384},
        {"RLS PLB: TAC of the 3000 band", "1C7B0D40FA00000", 227, FgbStdLocRlsPlb, 3106, 500, 16384},
        {"RLS MMSI", "1D1AF8F12000000", 232, FgbStdLocRlsMmsiEpirb, none, none, 0},
        {"RLS of the test type", "1D1B8D40FA00000", 232, FgbStdLocRlsTest, none, none, 0},
        {"ELT(DT) with TAC and serial number", "1D132B218480000", 232, FgbStdLocEltDtSn, 345, 777, 16384},
        {"ELT(DT) test", "1D1300000000000", 232, FgbStdLocEltDtSn, none, none, 0},
        {"national location: no maker's serial", "1D1008490000000", 232, FgbNatLocEltSn, none, none, 0},
        {"standard location test", "193DF380C6FFBFF", 201, FgbStdLocTest, none, none, 0},
        {"serial user with certificate", "9D0E4001EC003ED", 232, FgbUsrMarNff, 251, 123, 1 << 20},
        {"serial user without certificate", "9D0E0001EC00000", 232, FgbUsrMarNff, none, 123, 1 << 20},
        {"serial user aircraft address: TAC only", "9D0DEAF37BC53EC", 232, FgbUsrEltIcao, 251, none, 0},
        {"user test", "9D1C00000000123", 232, FgbUsrTest, none, none, 0},
        {"orbitography", "9C6000000000001", 227, FgbOrbitography, none, none, 0},
        {"no protocol of the coder", "1C6000000000000", 227, -1, none, none, 0},
        {"erased to all ones", "FFFFFFFFFFFFFFF", 1023, FgbUsrTest, none, none, 0},
        {"erased to all zeros", "000000000000000", 0, -1, none, none, 0},
        {"lower case", "1d0c9082ceffbff", 232, FgbStdLocEpirbSn, 289, 359, 16384},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const FgbIdFields id = fgbIdFields(QString::fromLatin1(c.id));
        EXPECT_TRUE(id.valid);
        EXPECT_EQ(id.country, c.country);
        EXPECT_EQ(id.protocol.id, c.protocol);
        EXPECT_EQ(id.tac, c.tac);
        EXPECT_EQ(id.serial, c.serial);
        if (c.serial) {
            EXPECT_EQ(id.serialModulus, c.modulus);
        }
    }
    // Nothing is trimmed here, unlike in the decoder: the last text has 15 characters with a
    // leading blank and is refused. An ID that is not valid also yields no protocols.
    for (const char *bad : {"", "1D0C9082CEFFBF", "1D0C9082CEFFBFFF", "1D0C9082CEFFBFG", " D0C9082CEFFBFF"}) {
        const FgbIdFields id = fgbIdFields(QString::fromLatin1(bad));
        EXPECT_FALSE(id.valid) << bad;
        EXPECT_EQ(id.tac, none) << bad;
        EXPECT_EQ(fgbProtocolsOfId(id, fgbProtocols::MessageFormat::Long), QList<FgbProtocolId>()) << bad;
    }
    // A digit of another script is no hex digit.
    EXPECT_FALSE(fgbIdFields(QStringLiteral("1D0C9082CEFFBF") + QChar(0x0663)).valid);
}

// The protocols the coder builds that give an ID's bits, by the format of its message.
TEST(IdFields, ProtocolsOfId)
{
    using fgbProtocols::MessageFormat;
    using L = QList<FgbProtocolId>;
    // The bits of a user ID do not tell its message format: 9D0E4001EC003ED is the plain user
    // protocol in a short message, the user location one in a long message, and both when the
    // format is unknown. The order within a list counts too. An ELT(DT) ID with type bits 00 and
    // zero fields may be the ICAO protocol or the test one, so both are listed.
    const struct {
        const char *id;
        MessageFormat format;
        L protocols;
    } cases[] = {
        {"1D0C9082CEFFBFF", MessageFormat::Long, {FgbStdLocEpirbSn}},
        {"1D0E3503E8FFBFF", MessageFormat::Short, {FgbStdLocPlbSn}}, // location: any format
        {"193DF380C6FFBFF", MessageFormat::Long, {FgbStdLocTest}},
        {"1D1AA420B3FFDFF", MessageFormat::Long, {FgbStdLocRlsEpirb}},
        {"1D1AF8F12000000", MessageFormat::Long, {FgbStdLocRlsMmsiEpirb}},
        {"1D132B218480000", MessageFormat::Long, {FgbStdLocEltDtSn}},
        // The coder's ELT(DT) test identity before its type bits are chosen.
        {"1D1300000000000", MessageFormat::Long, {FgbStdLocEltDtSn, FgbStdLocEltDtTest}},
        {"00120000003FDFF", MessageFormat::Long, {FgbStdLocEltDtIcao, FgbStdLocEltDtTest}},
        {"1D1008490000000", MessageFormat::Long, {FgbNatLocEltSn}},
        {"9D0E4001EC003ED", MessageFormat::Short, {FgbUsrMarNff}},
        {"9D0E4001EC003ED", MessageFormat::Long, {FgbUsrLocMarNff}},
        {"9D0E4001EC003ED", MessageFormat::Unknown, {FgbUsrLocMarNff, FgbUsrMarNff}},
        {"9D1C00000000123", MessageFormat::Long, {FgbUsrLocTest}},
        {"9C6000000000001", MessageFormat::Short, {FgbOrbitography}},
        {"9C6000000000001", MessageFormat::Long, {FgbOrbitography}},
        {"1C6000000000000", MessageFormat::Long, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fgbProtocolsOfId(fgbIdFields(QString::fromLatin1(c.id)), c.format), c.protocols) << c.id;
}

// A MID is a country's when a line after the heading holds it; 0 and 1023 never are.
TEST(CountryTable, CountryMids)
{
    // Only the first three characters of a line count, with blanks allowed around the number. The
    // 999 line shows that no name is needed after it, and the 000 line that an entry in the table
    // does not make 0 a country.
    const QStringList table = QString::fromUtf8("MID - Country\n 7 - Seven\n232 - United Kingdom\n"
                                                "000 - Zero\n1023 - Wide\n999\n\n")
                                  .split(QLatin1Char('\n'));
    const struct {
        int mid;
        bool country;
    } cases[] = {{232, true}, {7, true}, {999, true}, {201, false}, {0, false},
                 {102, true}, // "1023 - Wide" begins with 102
                 {1023, false}, {-1, false}};
    for (const auto &c : cases)
        EXPECT_EQ(isCountryMid(table, c.mid), c.country) << c.mid;
    // The heading line is no country.
    EXPECT_FALSE(isCountryMid({QStringLiteral("232 - Heading")}, 232));
    EXPECT_FALSE(isCountryMid({}, 232));
    EXPECT_EQ(midOfCountryLine(QStringLiteral("232 - United Kingdom")), 232);
    // Text that is not a number reads as 0, which is never a country, so such a line matches none.
    EXPECT_EQ(midOfCountryLine(QStringLiteral("MID - Country")), 0);
}

TEST(CountryTable, ReadNowOrNothing)
{
    installRealCountryFile();
    std::optional<QStringList> lines = readCountryLines();
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(lines->value(0), QStringLiteral("MID - Country"));
    EXPECT_TRUE(isCountryMid(*lines, 232));
    EXPECT_FALSE(isCountryMid(*lines, 1023));
    writeCountryFile("MID - Country\r\n201 - Albania\r\n");
    // Carriage returns are removed, and the line feed at the end leaves an empty last entry.
    EXPECT_EQ(readCountryLines(), QStringList({"MID - Country", "201 - Albania", ""}));
    removeCountryFile();
    DebugCapture debug;
    EXPECT_FALSE(readCountryLines().has_value());
    EXPECT_EQ(debug.lines(), QStringList("DLL FGB Widget: ./datas/CountryCodes.txt not found"));
    // A table that cannot be read counts as none.
    QDir().mkpath(QStringLiteral("datas/CountryCodes.txt"));
    // The directory made above takes the name without being readable as a file, a different
    // failure from a missing one.
    EXPECT_FALSE(readCountryLines().has_value());
    // Left behind, the directory would keep later tests from writing a country file under the same
    // name.
    QDir().rmdir(QStringLiteral("datas/CountryCodes.txt"));
}
