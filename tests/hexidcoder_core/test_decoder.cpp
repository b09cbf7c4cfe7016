/*
 * Runs decodeHexIdLines from input text to output lines, along with smaller readers for the
 * protocol name, country, MID, designator and the ID inside a message. Input is a bare ID of 15
 * digits or a beacon message, whose bits are numbered from 25 at the first digit after the
 * synchronisation. The lines come in a fixed order: country, family, short name, long name,
 * identification fields and beacon type, then for messages the designator, if present, and the 15
 * digit ID. The country text comes from a file on disk, which the fixture puts in place first.
 */
#include "FgbHexIdDecoder.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace {

// Installs the real country file before each test and removes it afterwards, so a test that
// rewrites or deletes it does not affect the next one.
class Decoder : public ::testing::Test
{
protected:
    void SetUp() override { installRealCountryFile(); }
    void TearDown() override { removeCountryFile(); }
};

QStringList decode(const QString &text) { return decodeHexIdLines(text); }

} // namespace

TEST_F(Decoder, BadInput)
{
    struct Case
    {
        QString input;
        QString line;
    };
    // Text is trimmed, upper-cased and its tab turned into a space before it is judged and quoted
    // back. Blanks inside are not dropped: the third row has 15 digits without them and is still
    // refused. Lengths 14, 16, 29 and 33 lie just beside the accepted 15, 22, 28, 30 and 36.
    const Case cases[] = {
        {QString(), QStringLiteral("Hex ID not provided")},
        {QStringLiteral("   \t\n "), QStringLiteral("Hex ID not provided")},
        {QStringLiteral(" 1d0c 9082\tceffbff "), QStringLiteral("1D0C 9082 CEFFBFF is not an Hex ID")},
        {QStringLiteral("1D0C9082CEFFBFG"), QStringLiteral("1D0C9082CEFFBFG is not an Hex ID")},
        {QStringLiteral("1D0C9082CEFFBFF0"), QStringLiteral("1D0C9082CEFFBFF0 is not an Hex ID")},       // 16
        {QStringLiteral("1D0C9082CEFFBF"), QStringLiteral("1D0C9082CEFFBF is not an Hex ID")},           // 14
        {QStringLiteral("FFFE2F8E864841677FDFFBC7483783E0F"), QStringLiteral("FFFE2F8E864841677FDFFBC7483783E0F is not an Hex ID")}, // 33
        {QString(29, QLatin1Char('0')), QString(29, QLatin1Char('0')) + QStringLiteral(" is not an Hex ID")},
        {QStringLiteral("1D0C9082-EFFBFF"), QStringLiteral("1D0C9082-EFFBFF is not an Hex ID")},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.input.toStdString());
        EXPECT_EQ(decode(k.input), QStringList{k.line});
    }
}

TEST_F(Decoder, MessagesOfTheSpecifiedLengths)
{
    // An EPIRB serial-number message, country 232, TAC 289, serial 359.
    const QString long36 = QStringLiteral("FFFE2F8E864841677FDFFBC7483783E0F66C");
    const QStringList expected = {
        QStringLiteral("232 - United Kingdom"),
        QStringLiteral("0 - Standard Location"),
        QStringLiteral("Std Loc EPIRB SN"),
        QStringLiteral("Standard Location EPIRB SN"),
        QStringLiteral("Serial Number: 00359"),
        QStringLiteral("C/S TAC: 0289"),
        QStringLiteral("EPIRB"),
        QStringLiteral("15 Hex: 1D0C9082CEFFBFF"),
    };
    // The same beacon in each accepted form. Six synchronisation digits may stand before 30 digits
    // (long) or 22 (short), which gives 36, 30, 28 and 22. The ID lies within the first 16 digits
    // after them, so cutting the tail changes no line.
    EXPECT_EQ(decode(long36), expected);
    EXPECT_EQ(decode(long36.mid(6)), expected);                  // 30
    EXPECT_EQ(decode(long36.left(28)), expected);                // 28, short
    EXPECT_EQ(decode(long36.mid(6, 22)), expected);              // 22
    EXPECT_EQ(decode(QStringLiteral("  ") + long36.toLower()), expected);
    EXPECT_EQ(decode(QStringLiteral("1D0C9082CEFFBFF")), expected.mid(0, 7)); // 15: no "15 Hex" line
    EXPECT_EQ(decode(QStringLiteral("1d0c9082ceffbff")), expected.mid(0, 7));

    // The synchronisation digits are not read.
    EXPECT_EQ(decode(QStringLiteral("000000") + long36.mid(6)), expected);
}

TEST_F(Decoder, HexIdOfAMessageIsBits26To85)
{
    // Bit 25 (the format flag) and bits 86-88 do not enter the ID.
    MsgBits m;
    // The mask keeps the 60 bits that fit the field, so the ID is BCDEF0123456789. Bits 25 and 86
    // to 88 are all set, so an ID read one bit off would come out different.
    m.set(25, 25, 1).set(26, 85, 0xABCDEF0123456789ULL & ((1ULL << 60) - 1)).set(86, 88, 7);
    EXPECT_EQ(hexIdFromMessage(m.long30().left(16)), m.hexId());
    // The ID digits do not line up with the message digits: 8E3 is 1000 1110 0011, and without its
    // first bit it reads 0001 1100 011, so the ID begins with 1C.
    EXPECT_EQ(hexIdFromMessage(QStringLiteral("8E341ED1D7000000")), QStringLiteral("1C683DA3AE00000"));
    EXPECT_EQ(decode(QStringLiteral("FFFE2F8E341ED1D700000000000000000000")).last(),
              QStringLiteral("15 Hex: 1C683DA3AE00000"));
    // Even the short forms carry bits 25 to 112, so all four give the same ID.
    for (const QString &text : {m.long30(), m.long36(), m.short22(), m.short28()})
        EXPECT_EQ(decode(text).last(), QStringLiteral("15 Hex: ") + m.hexId()) << text.toStdString();
}

// Bit 26 chooses between location (0) and user protocols (1). Location protocols are told apart by
// bits 37 to 40; 1001 and 1101 need bits 41 and 42 too, and 1101 becomes an MMSI form only when
// bits 43 to 46 are all ones, so 1110 there stays an ordinary one. User protocols use bits 37 to
// 39, and code 3 splits further by bits 40 to 42.
TEST_F(Decoder, EveryProtocolCode)
{
    struct Case
    {
        // An initializer_list only points at its elements. They live as long as the cases array
        // because the rows are brace-initialised in its declaration; a row built elsewhere and
        // copied in would not keep them alive.
        std::initializer_list<Field> fields;
        const char *family;
        const char *shortName;
        const char *longName;
        // Expected last line; it is empty where the protocol names no beacon type, as for
        // orbitography.
        const char *type;
    };
    const char *std = "0 - Standard Location";
    const char *nat = "0 - National Location";
    const char *rls = "0 - RLS Location";
    const char *dt = "0 - ELT-DT Location";
    const char *usr = "1 - User Protocol";
    const Case cases[] = {
        {{{37, 40, 0x2}}, std, "Std Loc MMSI", "Standard Location MMSI", "EPIRB"},
        {{{37, 40, 0xC}}, std, "Std Loc MMSI", "Standard Location MMSI", "EPIRB"},
        {{{37, 40, 0x3}}, std, "Std Loc ELT ICAO", "Standard Location ELT ICAO", "ELT"},
        {{{37, 40, 0x4}}, std, "Std Loc ELT SN", "Standard Location ELT SN", "ELT"},
        {{{37, 40, 0x5}}, std, "Std Loc ELT AOD", "Standard Location ELT AOD", "ELT"},
        {{{37, 40, 0x6}}, std, "Std Loc EPIRB SN", "Standard Location EPIRB SN", "EPIRB"},
        {{{37, 40, 0x7}}, std, "Std Loc PLB SN", "Standard Location PLB SN", "PLB"},
        {{{37, 40, 0x8}}, nat, "Nat Loc ELT SN", "National Location ELT SN", "ELT"},
        {{{37, 40, 0x9}, {41, 42, 0}}, dt, "Std Loc ELT-DT ICAO", "Standard Location ELT-DT ICAO", "ELT-DT"},
        {{{37, 40, 0x9}, {41, 42, 1}}, dt, "Std Loc ELT-DT AOD", "Standard Location ELT-DT AOD", "ELT-DT"},
        {{{37, 40, 0x9}, {41, 42, 2}}, dt, "Std Loc ELT-DT SN", "Standard Location ELT-DT SN", "ELT-DT"},
        {{{37, 40, 0x9}, {41, 42, 3}}, dt, "Std Loc ELT-DT Test", "Standard Location ELT-DT Test", "ELT-DT"},
        {{{37, 40, 0xA}}, nat, "Nat Loc EPIRB SN", "National Location EPIRB SN", "EPIRB"},
        {{{37, 40, 0xB}}, nat, "Nat Loc PLB SN", "National Location PLB SN", "PLB"},
        {{{37, 40, 0xD}, {41, 42, 0}}, rls, "Std Loc RLS ELT", "Standard Location RLS ELT", "ELT"},
        {{{37, 40, 0xD}, {41, 42, 1}}, rls, "Std Loc RLS EPIRB", "Standard Location RLS EPIRB", "EPIRB"},
        {{{37, 40, 0xD}, {41, 42, 2}}, rls, "Std Loc RLS PLB", "Standard Location RLS PLB", "PLB"},
        {{{37, 40, 0xD}, {41, 42, 3}}, rls, "Std Loc RLS Test", "Standard Location RLS Test", ""},
        {{{37, 40, 0xD}, {41, 42, 0}, {43, 46, 0xF}}, rls, "Std Loc RLS MMSI", "Standard Location RLS MMSI EPIRB", "EPIRB"},
        {{{37, 40, 0xD}, {41, 42, 1}, {43, 46, 0xF}}, rls, "Std Loc RLS MMSI", "Standard Location RLS MMSI EPIRB", "EPIRB"},
        {{{37, 40, 0xD}, {41, 42, 2}, {43, 46, 0xF}}, rls, "Std Loc RLS MMSI", "Standard Location RLS MMSI PLB", "PLB"},
        {{{37, 40, 0xD}, {41, 42, 3}, {43, 46, 0xF}}, rls, "Std Loc RLS MMSI Tst", "Standard Location RLS MMSI Test", ""},
        {{{37, 40, 0xD}, {41, 42, 1}, {43, 46, 0xE}}, rls, "Std Loc RLS EPIRB", "Standard Location RLS EPIRB", "EPIRB"},
        {{{37, 40, 0xE}}, std, "Std Loc Test", "Standard Location Test", ""},
        {{{37, 40, 0xF}}, nat, "Nat Loc Test", "National Location Test", ""},
        {{{37, 40, 0x0}}, std, "Not Def", "Protocol Not Defined", ""},
        {{{37, 40, 0x1}}, std, "Not Def", "Protocol Not Defined", ""},
        {{{26, 26, 1}, {37, 39, 0}}, usr, "Orbitography", "Orbitography", ""},
        {{{26, 26, 1}, {37, 39, 1}}, usr, "Usr ELT Avia", "User ELT Aviation", "ELT"},
        {{{26, 26, 1}, {37, 39, 2}}, usr, "Usr EPIRB Mar", "User EPIRB Maritime", "EPIRB"},
        {{{26, 26, 1}, {37, 39, 3}, {40, 42, 0}}, usr, "Usr ELT SN", "User ELT SN", "ELT"},
        {{{26, 26, 1}, {37, 39, 3}, {40, 42, 1}}, usr, "Usr AOD SN", "User AOD SN", "ELT"},
        {{{26, 26, 1}, {37, 39, 3}, {40, 42, 2}}, usr, "Usr Mar FF", "User Maritime Float Free", "EPIRB"},
        {{{26, 26, 1}, {37, 39, 3}, {40, 42, 3}}, usr, "Usr ELT ICAO", "User ELT ICAO", "ELT"},
        {{{26, 26, 1}, {37, 39, 3}, {40, 42, 4}}, usr, "Usr Mar NFF", "User Maritime Non Float Free", "EPIRB"},
        {{{26, 26, 1}, {37, 39, 3}, {40, 42, 5}}, usr, "Not Def", "Protocol Not Defined", ""},
        {{{26, 26, 1}, {37, 39, 3}, {40, 42, 6}}, usr, "Usr PLB SN", "User PLB SN", "PLB"},
        {{{26, 26, 1}, {37, 39, 3}, {40, 42, 7}}, usr, "Not Def", "Protocol Not Defined", ""},
        {{{26, 26, 1}, {37, 39, 4}}, usr, "Usr National", "User National", ""},
        {{{26, 26, 1}, {37, 39, 5}}, usr, "Not Def", "Protocol Not Defined", ""},
        {{{26, 26, 1}, {37, 39, 6}}, usr, "Usr EPIRB RCS", "User EPIRB Radio Call Sign", "EPIRB"},
        {{{26, 26, 1}, {37, 39, 7}}, usr, "Usr Test", "User Test", ""},
    };
    for (const Case &k : cases) {
        const QString id = idWith(k.fields);
        SCOPED_TRACE(id.toStdString());
        const QStringList lines = decode(id);
        // Stops if lines are missing, because at() must not be called out of range. A decoded ID
        // gives at least six: country, family, two names, one identification line, which may be
        // empty, and the type.
        ASSERT_GE(lines.size(), 6);
        EXPECT_EQ(lines.at(1), QLatin1String(k.family));
        EXPECT_EQ(lines.at(2), QLatin1String(k.shortName));
        EXPECT_EQ(lines.at(3), QLatin1String(k.longName));
        // The inputs here are bare IDs, so no ID line follows and the type comes last.
        EXPECT_EQ(lines.last(), QLatin1String(k.type));
        EXPECT_EQ(protocolName(id, true), (QStringList{QLatin1String(k.family), QLatin1String(k.shortName)}));
        EXPECT_EQ(protocolName(id, false), (QStringList{QLatin1String(k.family), QLatin1String(k.longName)}));
    }
}

TEST_F(Decoder, CountryFromTheRealTable)
{
    EXPECT_EQ(countryFromHexId(idWith({{27, 36, 232}})), QStringLiteral("232 - United Kingdom"));
    EXPECT_EQ(countryFromHexId(idWith({{27, 36, 201}})), QStringLiteral("201 - Albania"));
    EXPECT_EQ(countryFromHexId(idWith({{27, 36, 999}})), QStringLiteral("999 - Unknown MID"));
    // A MID without a country line is printed without leading zeros.
    EXPECT_EQ(countryFromHexId(idWith({{27, 36, 5}})), QStringLiteral("5 - Unknown MID"));
    // The MID is ten bits, 27 to 36, so 1023 is its largest value; the ones set on both sides of
    // it must not leak in.
    EXPECT_EQ(midFromHexId(idWith({{26, 26, 1}, {27, 36, 1023}, {37, 40, 0xF}})), 1023);
}

TEST_F(Decoder, CountryFileMissing)
{
    removeCountryFile();
    // Has to exist before the call whose debug output it collects.
    DebugCapture debug;
    EXPECT_EQ(decode(QStringLiteral("1D0C9082CEFFBFF")).first(), QStringLiteral("232 - Unknown MID"));
    EXPECT_TRUE(debug.lines().contains(QStringLiteral("DLL FGB Widget: ./datas/CountryCodes.txt not found")))
        << debug.lines().join(QLatin1Char('|')).toStdString();
    // A missing file gives an empty optional, which callers can tell from an empty list.
    EXPECT_FALSE(readCountryLines().has_value());
}

TEST_F(Decoder, CountryFileRules)
{
    struct Case
    {
        // Bytes rather than a C string, because one row holds a NUL and so states its length, 32,
        // itself. Its literal is split after the NUL since \0232 would be read as the octal escape
        // \023 followed by a 2.
        QByteArray file;
        int mid;
        const char *line;
    };
    // The first three characters of a line are read as its MID. So ' 7 ' is 7, while '07x' and '7
    // -' are not numbers and read as 0, which is why MID 7 is not found in a line that starts with
    // a lone 7. The country text is the line itself, leading blank included.
    const Case cases[] = {
        // The first line is a header and never matches.
        {"232 - Header\n", 232, "232 - Unknown MID"},
        {"232 - Header\n232 - Here\n", 232, "232 - Here"},
        // First match wins; carriage returns go; blanks around the number are allowed.
        {"MID\r\n231 - A\r\n232 - B\r\n232 - C\r\n", 232, "232 - B"},
        {"MID\n 7 - Seven\n", 7, " 7 - Seven"},
        {"MID\n07x - Odd\n 7 - Seven\n", 7, " 7 - Seven"},
        {"MID\n7 - Seven\n", 7, "7 - Unknown MID"},
        // Three characters that are not a number read as 0.
        {"MID\nabc - Letters\n", 0, "abc - Letters"},
        // An empty line (after the final line feed) matches MID 0 but gives no country.
        {"MID\n201 - Albania\n", 0, "0 - Unknown MID"},
        // Text after a NUL byte is not read.
        {QByteArray("MID\n201 - Albania\n\0" "232 - Hidden\n", 32), 232, "232 - Unknown MID"},
        // UTF-8 text is kept.
        {"MID\n232 - R\xC3\xA9union\n", 232, "232 - R\xC3\xA9union"},
        {"", 232, "232 - Unknown MID"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.file.toStdString());
        writeCountryFile(k.file);
        EXPECT_EQ(countryFromHexId(idWith({{27, 36, static_cast<unsigned>(k.mid)}})), QString::fromUtf8(k.line));
    }
}

// The second file has to show up in the very next call, so the table must not be cached between
// calls.
TEST_F(Decoder, CountryFileIsReadOnEveryCall)
{
    const QString id = idWith({{27, 36, 232}});
    writeCountryFile("MID\n232 - First\n");
    EXPECT_EQ(decode(id).first(), QStringLiteral("232 - First"));
    writeCountryFile("MID\n232 - Second\n");
    EXPECT_EQ(decode(id).first(), QStringLiteral("232 - Second"));
}

// The designator is three letters of five bits each in bits 118 to 132. A message of 30 digits
// reaches bit 144 and can hold it; one of 22 digits ends at bit 112.
TEST_F(Decoder, ThreeLetterDesignatorOfEltDtMessages)
{
    MsgBits m;
    m.set(25, 25, 1).set(27, 36, 232).set(37, 40, 0x9).set(41, 42, 2).set(43, 52, 289).set(53, 66, 359);
    m.setBits(118, QStringLiteral("10001")).setBits(123, QStringLiteral("01001")).setBits(128, QStringLiteral("01010"));
    const QStringList lines = decode(m.long30());
    // Counted from the end, since the number of identification lines before them varies by
    // protocol.
    EXPECT_EQ(lines.mid(lines.size() - 3),
              (QStringList{QStringLiteral("ELT-DT"), QStringLiteral("3LD: ZLR"), QStringLiteral("15 Hex: ") + m.hexId()}));
    EXPECT_EQ(decode(m.long36()), lines);
    EXPECT_EQ(threeLetterDesignator(m.long30()), QStringLiteral("ZLR"));

    // A short message of the same protocol has no designator.
    const QStringList shortLines = decode(m.short28());
    EXPECT_EQ(shortLines.at(shortLines.size() - 2), QStringLiteral("ELT-DT"));
    EXPECT_FALSE(shortLines.join(QLatin1Char('|')).contains(QStringLiteral("3LD")));
    EXPECT_TRUE(threeLetterDesignator(m.short22()).isEmpty());
    // Neither has an input of 15 digits.
    EXPECT_FALSE(decode(m.hexId()).join(QLatin1Char('|')).contains(QStringLiteral("3LD")));

    // Bit 117 set: the first letter is not found.
    MsgBits b117 = m;
    // Letters are matched one by one: a first code that fails is left out and the other two still
    // stand.
    b117.set(117, 117, 1);
    EXPECT_TRUE(decode(b117.long30()).contains(QStringLiteral("3LD: LR")));
    // Unmatched codes everywhere: no line.
    MsgBits none = m;
    // Five zeros are no letter code, so the text is empty and the whole line is left out, prefix
    // included.
    none.set(117, 132, 0);
    EXPECT_TRUE(threeLetterDesignator(none.long30()).isEmpty());
    EXPECT_FALSE(decode(none.long30()).join(QLatin1Char('|')).contains(QStringLiteral("3LD")));
    // Bits 113-116 must be 0.
    MsgBits flagged = m;
    // All three letter codes are still there; this one bit is enough to give up the designator.
    flagged.set(116, 116, 1);
    EXPECT_TRUE(threeLetterDesignator(flagged.long30()).isEmpty());

    // Other protocols carry no designator line even with the same bits.
    MsgBits other = m;
    // Only the protocol code changes, from 1001 to 0100, so it alone decides.
    other.set(37, 40, 0x4);
    EXPECT_FALSE(decode(other.long30()).join(QLatin1Char('|')).contains(QStringLiteral("3LD")));
}

TEST_F(Decoder, MessagesOfTheProductionAndTestRecords)
{
    struct Case
    {
        const char *input;
        QStringList lines;
    };
    // In the row with ID 993D00018C00000, bits 40 to 85 are 46 bits of test data: the first two,
    // 01, make the digit 1 and the other 44 give 00018C00000, hence 100018C00000. The text of the
    // XPA02 row starts with a coded space, which is kept, so two spaces follow its colon. An empty
    // string in the place of the type stands for a protocol without a beacon type.
    const Case cases[] = {
        {"8E320000007FDFFD0FA4B483E0FCCA",
         {"227 - France", "0 - Standard Location", "Std Loc MMSI", "Standard Location MMSI", "MMSI: 0000000",
          "Beacon Number: 00", "EPIRB", "15 Hex: 1C64000000FFBFF"}},
        {"CE3000000000000DBD0E4FE0FF0F61",
         {"227 - France", "1 - User Protocol", "Orbitography", "Orbitography", "Protocol Not Defined: 0000", "",
          "15 Hex: 9C6000000000001"}},
        {"FFFE2F8E341ED1D700000000000000000000",
         {"227 - France", "0 - Standard Location", "Std Loc ELT SN", "Standard Location ELT SN",
          "Serial Number: 04567", "C/S TAC: 0123", "ELT", "15 Hex: 1C683DA3AE00000"}},
        {"1C6B89BBFE00000",
         {"227 - France", "0 - Standard Location", "Std Loc ELT AOD", "Standard Location ELT AOD", "AOD: ABC",
          "Serial Number: 511", "ELT"}},
        {"9C6F40C0E4053A8",
         {"227 - France", "1 - User Protocol", "Usr PLB SN", "User PLB SN", "Serial Number: 0012345",
          "National Use: 0005", "TAC: 0234", "PLB"}},
        {"9C69D65028154D0",
         {"227 - France", "1 - User Protocol", "Usr EPIRB Mar", "User EPIRB Maritime", "RCS or MMSI: 123456",
          "Beacon Number: 0", "EPIRB"}},
        {"FFFE2FCC9E8000C6000003441D2FE0FF0146",
         {"201 - Albania", "1 - User Protocol", "Usr Test", "User Test", "Test Datas: 100018C00000", "",
          "15 Hex: 993D00018C00000"}},
        {"FFFE2FCC97A000C6007CE83E1FEFE0FF0146",
         {"201 - Albania", "1 - User Protocol", "Usr PLB SN", "User PLB SN", "Serial Number: 0000099",
          "National Use: 0000", "TAC: 0999", "PLB", "15 Hex: 992F40018C00F9D"}},
        {"FFFE2FCC94186186186689DE52AFE0FF0146",
         {"201 - Albania", "1 - User Protocol", "Usr EPIRB Mar", "User EPIRB Maritime", "RCS or MMSI: 999999",
          "Beacon Number: 0", "EPIRB", "15 Hex: 992830C30C30CD1"}},
        {"FFFE2FCC9526F6F06B268F9F322FE0FF0146",
         {"201 - Albania", "1 - User Protocol", "Usr EPIRB Mar", "User EPIRB Maritime", "RCS or MMSI:  XPA02",
          "Beacon Number: 0", "EPIRB", "15 Hex: 992A4DEDE0D64D1"}},
        {"FFFE2FCC970000C600000E9F6CEFE0FF0146",
         {"201 - Albania", "1 - User Protocol", "Usr Mar NFF", "User Maritime Non Float Free",
          "Serial Number: 0000099", "National Use: 0000000", "EPIRB", "15 Hex: 992E00018C00001"}},
        {"FFFE2F8C97F9C0637FDFFF11B23783E0F66C",
         {"201 - Albania", "0 - Standard Location", "Std Loc PLB SN", "Standard Location PLB SN",
          "Serial Number: 00099", "C/S TAC: 0999", "PLB", "15 Hex: 192FF380C6FFBFF"}},
        {"FFFE2F8C96F9C0637FDFF992EF3783E0F66C",
         {"201 - Albania", "0 - Standard Location", "Std Loc EPIRB SN", "Standard Location EPIRB SN",
          "Serial Number: 00099", "C/S TAC: 0999", "EPIRB", "15 Hex: 192DF380C6FFBFF"}},
        {"FFFE2F8C92F423F07FDFFB2BF03783E0F66C",
         {"201 - Albania", "0 - Standard Location", "Std Loc MMSI", "Standard Location MMSI", "MMSI: 0999999",
          "Beacon Number: 00", "EPIRB", "15 Hex: 1925E847E0FFBFF"}},
        {"FFFE2F8C9DFE7018DFEFF8129DF861F0FABE",
         {"201 - Albania", "0 - RLS Location", "Std Loc RLS MMSI Tst", "Standard Location RLS MMSI Test",
          "MMSI: 639075", "", "15 Hex: 193BFCE031BFDFF"}},
        {"FFFE2F8C9F70465FC0FF01F754779F3C0010",
         {"201 - Albania", "0 - National Location", "Nat Loc Test", "National Location Test",
          "National Data: 70465F", "", "15 Hex: 193EE08CBF81FE0"}},
        {"FFFE2F8C9B70465FC0FF0120A9379F3C0010",
         {"201 - Albania", "0 - National Location", "Nat Loc PLB SN", "National Location PLB SN",
          "Serial Number: 114969", "PLB", "15 Hex: 1936E08CBF81FE0"}},
        {"8C9A70465FC0FF07A3F4379F3C0010",
         {"201 - Albania", "0 - National Location", "Nat Loc EPIRB SN", "National Location EPIRB SN",
          "Serial Number: 114969", "EPIRB", "15 Hex: 1934E08CBF81FE0"}},
        {"193DF380C6FFBFF",
         {"201 - Albania", "0 - Standard Location", "Std Loc Test", "Standard Location Test",
          "Serial Number: F9C063", ""}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.input);
        EXPECT_EQ(decode(QLatin1String(k.input)), k.lines);
    }
}

// QChar::isDigit is true for decimal digits of other scripts too, so a check built on it would let
// the Arabic-Indic and fullwidth ones through; only 0 to 9 and A to F may pass.
TEST_F(Decoder, DigitsOfOtherScriptsAreRefused)
{
    // Arabic-Indic one in the MID digits of an ID, fullwidth nine and Arabic-Indic zero at its
    // ends, Arabic-Indic one in a message, a fraction.
    const QString inputs[] = {
        QString(QChar(0x0661)) + QStringLiteral("D0C9082CEFFBFF"),
        QStringLiteral("1D0C9082CEFFBF") + QChar(0xFF19),
        QString(QChar(0x0660)) + QStringLiteral("D0C9082CEFFBFF"),
        QStringLiteral("FFFE2F8E86484167") + QChar(0x0661) + QStringLiteral("FDFFBC7483783E0F66C"),
        QStringLiteral("1D0C9082CEFFBF\u00BD"),
    };
    // Each input has an accepted length, 15 or 36, so it is the one odd character that gets it
    // refused.
    for (const QString &input : inputs) {
        SCOPED_TRACE(input.toStdString());
        EXPECT_EQ(decode(input), QStringList{input + QStringLiteral(" is not an Hex ID")});
        EXPECT_FALSE(isDecodableHexIdText(input));
    }
}
