// What does not fit of a beacon ID for a page's programming: the protocols the product lists,
// the TAC of the serial number's block, a TAC the page programs, the serial number, the
// country, a country the country table lists; the LiveCode written; what the operator is told
// to do.
#include "FgbMessageBuilder.h"
#include "esnIdentity.h"
#include "fgb_test_ids.h"
#include "identityFit.h"
#include "liveCode.h"

#include "qstring_print.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

using namespace identityFit;
using fgbProtocols::MessageFormat;

namespace {

// These values are the first argument of serialLocationId and end up as the four bits behind the
// country in the ID. In 1D0C9082CEFFBFF those bits are 0110, the 6 of epirb; in 7FE83383E8FFBFF
// they are 0100, the 4 of elt. The enum is unscoped so that a value converts to a number without a
// cast.
enum LocationCode { elt = 4, epirb = 6, plb = 7 };

// The long message's record of an ID, as the production page builds it for a typed ID.
QString recordOf(const QString &hexId)
{
    // The builder yields the message without the leading FFFE2F, so that is put in front before
    // newLiveCode makes the record. A message built this way from an ID is a long one, which is
    // why a short record has to start from shortUserMessage instead.
    return newLiveCode(QStringLiteral("FFFE2F") + FgbMessageBuilder(hexId).message(),
                       QStringLiteral("123"));
}

// The serial user protocol, maritime non float-free, country 232, TAC 251, serial number 123,
// in a short message (bit 25 clear) and its ID.
const QString shortUserMessage = QStringLiteral("FFFE2F4E872000F6001F6EC54290");
// These are the 60 bits behind the format bit of shortUserMessage. Drop the first bit of
// 4E872000F6001F6E and the rest reads 9D0E4001EC003ED in hex. The two constants must be changed
// together, or the short record no longer carries the ID it is compared with.
const QString userId = QStringLiteral("9D0E4001EC003ED");
// Carries a country (9C6 is 1, then 0011100011 = 227) but neither a TAC nor a serial number that a
// page could be compared with. Tests that write it with a real table therefore need 227 to be
// listed there.
const QString orbitography = QStringLiteral("9C6000000000001");

// The order matters: the expected messages name the protocols in the order of this list, with
// "and" before the last.
const QStringList plbProtocols{"Standard Location PLB SN", "National Location PLB SN", "User PLB SN"};

// The country table in the working folder, as the program's folder holds it.
QByteArray realCountryTable()
{
    // The test runner has to set VESSORA_SOURCE_DIR to the root of the source tree. Without it the
    // path starts at /data, the file is normally not found and the result is empty.
    QFile f(QString::fromLocal8Bit(std::getenv("VESSORA_SOURCE_DIR"))
            + QStringLiteral("/data/datas/CountryCodes.txt"));
    // A file that cannot be opened gives an empty array, the same as an empty file. Callers must
    // treat empty as a failure; writeCountryTable does so by returning false.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Puts a table where the checked code looks for it, relative to the working folder. The file is
// closed when f goes out of scope at the return, so the content is on disk before the caller runs
// its check.
bool writeCountryTable(const QByteArray &content)
{
    // QFile does not create folders, so opening the file for writing would fail in a fresh working
    // folder without this.
    QDir().mkpath(QStringLiteral("datas"));
    QFile f(QStringLiteral("datas/CountryCodes.txt"));
    // The order of the tests protects an existing table: empty content stops the expression before
    // open() could truncate the file. A partial write also counts as failure.
    return !content.isEmpty() && f.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && f.write(content) == content.size();
}

// Builds what a page programs for a chosen product. The page's own TAC, the country and the
// product remedy stay unset, which switches their comparisons off; a test that wants them sets
// them on the result.
Programmed product(const char *name, const QStringList &protocols, const QStringList &tacs,
                   std::optional<int> serial)
{
    Programmed p;
    p.name = QStringLiteral("\"%1\"").arg(QLatin1String(name));
    // Assigning even an empty list sets the optional, which means that the product allows no
    // protocol. Only an optional left unset means that the protocol is not checked.
    p.protocols = protocols;
    p.tacList = tacs;
    // std::nullopt stands for a page without a serial number. An ID that carries one then yields
    // NoSerial misfits instead of passing.
    p.serial = serial;
    return p;
}

} // namespace

// An ID fits only a product that lists its protocol, by a name the coder takes (short or long),
// in the format of its message; a product that lists none, or no product, allows none.
TEST(IdentityFit, Protocols)
{
    // Serial number 500 is repeated in the products below, and their TAC lists are empty. Serial
    // number and TAC therefore raise nothing, and what remains is the protocol's verdict.
    const QString plbId = serialLocationId(plb, 232, 106, 500);
    // The end of several expected messages. Products may list short names, but the message gives
    // the long ones: "Usr Mar NFF" below is reported as "User Maritime Non Float Free".
    const QString plbNames = QStringLiteral(
        "\"Tarn2 K7M PLB\" lists Standard Location PLB SN, National Location PLB SN and User PLB SN.");
    // A set but empty list together with an empty name is how a page says that no product is
    // chosen. The message then speaks of no product instead of naming one.
    Programmed unnamed;
    unnamed.protocols = QStringList();
    unnamed.serial = 500;
    // Protocols stay unset here, in contrast to the empty list above, so any protocol passes. The
    // missing serial number does no harm because this object is paired with the orbitography ID,
    // which carries none to compare.
    Programmed unchecked;
    unchecked.name = QStringLiteral("\"Tarn2 K7M PLB\"");
    // The format is part of the input because the same 15 digits mean different protocols: userId
    // is a user protocol in a short message and user location in a long one. With Unknown, either
    // reading may match the product's list.
    const struct {
        const char *what;
        QString id;
        MessageFormat format;
        Programmed programmed;
        QStringList lines;
    } cases[] = {
        {"listed by its long name", plbId, MessageFormat::Long,
         product("Tarn2 K7M PLB", plbProtocols, {}, 500), {}},
        {"listed by its short name", plbId, MessageFormat::Long,
         product("Tarn2 K7M PLB", {"Std Loc PLB SN"}, {}, 500), {}},
        {"the board's orbitography ID", orbitography, MessageFormat::Long,
         product("Tarn2 K7M PLB", plbProtocols, {}, 500),
         {"The Hex ID is of the Orbitography protocol; " + plbNames}},
        {"orbitography listed", orbitography, MessageFormat::Long,
         product("Test Buoy", {"Orbitography"}, {}, 500), {}},
        {"the standard location test ID", QStringLiteral("193DF380C6FFBFF"), MessageFormat::Long,
         product("Tarn2 K7M PLB", plbProtocols, {}, 500),
         {"The Hex ID is of the Standard Location Test protocol; " + plbNames}},
        {"user protocol, short message", userId, MessageFormat::Short,
         product("Corda", {"User Maritime Non Float Free"}, {}, 123), {}},
        {"user location (long) where the user protocol is listed", userId, MessageFormat::Long,
         product("Corda", {"Usr Mar NFF"}, {}, 123),
         {"The Hex ID is of the User Location Maritime Non Float Free protocol; \"Corda\" lists "
          "User Maritime Non Float Free."}},
        {"format unknown: either", userId, MessageFormat::Unknown,
         product("Corda", {"User Maritime Non Float Free"}, {}, 123), {}},
        {"names the coder does not know", plbId, MessageFormat::Long,
         product("Tarn2 K7M PLB", {"Standard Location PLB", "PLB Serial"}, {}, 500),
         {"The Hex ID is of the Standard Location PLB SN protocol; \"Tarn2 K7M PLB\" lists no protocol."}},
        {"an empty Protocols column", plbId, MessageFormat::Long,
         product("Tarn2 K7M PLB", {QString()}, {}, 500),
         {"The Hex ID is of the Standard Location PLB SN protocol; \"Tarn2 K7M PLB\" lists no protocol."}},
        {"no product", plbId, MessageFormat::Long, unnamed,
         {"The Hex ID is of the Standard Location PLB SN protocol; there is no product to allow it."}},
        {"an ID of no protocol", QStringLiteral("1C6000000000000"), MessageFormat::Long,
         product("Tarn2 K7M PLB", plbProtocols, {}, 500),
         {"The Hex ID is of no protocol that the Hex ID generator builds; " + plbNames}},
        {"protocol not checked", orbitography, MessageFormat::Long, unchecked, {}},
    };
    for (const auto &c : cases) {
        // The format is handed in by the case instead of being taken from a record; WriteMisfits
        // covers the path where it comes from the LiveCode itself.
        const QList<Misfit> found = misfits(c.id, c.format, c.programmed);
        EXPECT_EQ(linesOf(found), c.lines) << c.what;
        // Guards the setup of the table as well: a case whose serial number or TAC did not match
        // its ID would show up here with another cause.
        for (const Misfit &m : found)
            EXPECT_EQ(m.cause, Cause::Protocol) << c.what;
    }
}

// The TAC must be the one of the serial number's block in the product's list (entry serial /
// 16384, the coder's rule), and the one the page programs when it programs one.
TEST(IdentityFit, TacOfTheSerialNumbersBlock)
{
    // Position is meaning: entry 0 serves serial numbers 0 to 16383, entry 1 serves 16384 to
    // 32767. So 500 needs TAC 103, 16884 needs 104, and 33268 / 16384 = 2 lies beyond the list,
    // which is reported as "has no TAC".
    const QStringList k7m{"103", "104"};
    // Eight blocks, but 359 / 16384 = 0, so the first entry, 253, is the one TAC that fits the
    // cases below. A TAC that stands later in the list, such as 260, is as wrong as 289, which is
    // not in it.
    const QStringList corda{"253", "260", "261", "262", "263", "264", "265", "266"};
    const QStringList eltSn{"Standard Location ELT SN"};
    const QStringList epirbSn{"Standard Location EPIRB SN"};
    // Adds the TAC the page itself programs, which is checked apart from the product's list. The
    // argument is taken by value, so the product passed in stays unchanged.
    auto withTac = [](Programmed p, int tac) {
        p.tac = tac;
        return p;
    };
    // When the ID contradicts the page's TAC and the list agrees with the page, one misfit is
    // expected, not two. When the ID agrees with the page but the list does not, the message sets
    // the page against the product. Without a serial number NoSerial comes twice, because both the
    // TAC's block and the serial number itself remain unchecked.
    const struct {
        const char *what;
        QString id;
        Programmed programmed;
        QList<Cause> causes;
        QStringList lines;
    } cases[] = {
        {"the first block's TAC", serialLocationId(elt, 232, 103, 500),
         product("Tarn2 K7M ELT", eltSn, k7m, 500), {}, {}},
        {"the list's second TAC with a serial number of the first block",
         serialLocationId(elt, 232, 104, 500), product("Tarn2 K7M ELT", eltSn, k7m, 500),
         {Cause::ProductTac},
         {"The Hex ID carries TAC 104; \"Tarn2 K7M ELT\" has TAC 103 for serial number 500."}},
        {"the second block: serial number 16884 is carried as 500",
         serialLocationId(elt, 232, 104, 500), product("Tarn2 K7M ELT", eltSn, k7m, 16884), {}, {}},
        {"the first TAC for a serial number of the second block",
         serialLocationId(elt, 232, 103, 500), product("Tarn2 K7M ELT", eltSn, k7m, 16884),
         {Cause::ProductTac},
         {"The Hex ID carries TAC 103; \"Tarn2 K7M ELT\" has TAC 104 for serial number 16884."}},
        {"Corda Auto: serial number 359 has TAC 253", serialLocationId(epirb, 232, 260, 359),
         product("Corda Auto", epirbSn, corda, 359), {Cause::ProductTac},
         {"The Hex ID carries TAC 260; \"Corda Auto\" has TAC 253 for serial number 359."}},
        {"Corda Auto, its own TAC", serialLocationId(epirb, 232, 253, 359),
         product("Corda Auto", epirbSn, corda, 359), {}, {}},
        {"a TAC of no list", serialLocationId(epirb, 232, 289, 359),
         product("Corda Auto", epirbSn, corda, 359), {Cause::ProductTac},
         {"The Hex ID carries TAC 289; \"Corda Auto\" has TAC 253 for serial number 359."}},
        {"a serial number beyond the list", serialLocationId(elt, 232, 104, 500),
         product("Tarn2 K7M ELT", eltSn, k7m, 33268), {Cause::ProductTac},
         {"The Hex ID carries TAC 104; \"Tarn2 K7M ELT\" has no TAC for serial number 33268."}},
        {"the page's TAC, also the block's: said once", serialLocationId(elt, 232, 104, 500),
         withTac(product("Tarn2 K7M ELT", eltSn, k7m, 500), 103), {Cause::Tac},
         {"The Hex ID carries TAC 104; the page programs TAC 103."}},
        {"the page's TAC, not the product's block's", serialLocationId(plb, 232, 106, 123),
         withTac(product("Tarn2 K7M ELT", {"Standard Location PLB SN"}, k7m, 123), 106),
         {Cause::ProductTac},
         {"The page programs TAC 106; \"Tarn2 K7M ELT\" has TAC 103 for serial number 123."}},
        {"the page's TAC only", serialLocationId(elt, 232, 104, 500),
         withTac(product("Tarn2 K7M ELT", eltSn, {}, 500), 103), {Cause::Tac},
         {"The Hex ID carries TAC 104; the page programs TAC 103."}},
        {"no TAC list: nothing to compare", serialLocationId(elt, 232, 104, 500),
         product("Tarn2 K7M ELT", eltSn, {QString()}, 500), {}, {}},
        {"no serial number to find the block", serialLocationId(elt, 232, 103, 500),
         product("Tarn2 K7M ELT", eltSn, k7m, std::nullopt), {Cause::NoSerial, Cause::NoSerial},
         {"The Hex ID carries TAC 103; the page has no serial number to tell which of the TACs of "
          "\"Tarn2 K7M ELT\" it must be.",
          "The Hex ID carries serial number 500; the page has no serial number to compare it with."}},
    };
    for (const auto &c : cases) {
        const QList<Misfit> found = misfits(c.id, MessageFormat::Long, c.programmed);
        EXPECT_EQ(linesOf(found), c.lines) << c.what;
        QList<Cause> causes;
        for (const Misfit &m : found)
            causes << m.cause;
        // The causes are compared besides the texts because remediesOf works on them: Tac and
        // ProductTac read much alike to the operator but lead to different instructions. The order
        // of the misfits is compared too.
        EXPECT_EQ(causes, c.causes) << c.what;
    }
}

TEST(IdentityFit, SerialAndCountry)
{
    // Serial number 359 is in block 0, so 289 is the entry that counts; 290 would apply from 16384
    // on.
    Programmed corda = product("Corda AIS Auto", {"Standard Location EPIRB SN"}, {"289", "290"}, 359);
    corda.country = 232;
    // EPIRB with serial number: country 232, TAC 289, serial number 359.
    const QString id = QStringLiteral("1D0C9082CEFFBFF");
    // The ID decodes as follows: 1D0 holds country 232, the next four bits are 6 (epirb), the ten
    // bits after them 0100100001 = 289, and the fourteen after those 00000101100111 = 359. Each
    // value matches the page, so nothing is reported.
    EXPECT_EQ(linesOf(misfits(id, MessageFormat::Long, corda)), QStringList());

    // The serial field holds serial numbers modulo 16384 (the block's TAC follows).
    Programmed higher = corda;
    // Three entries are needed because the serial number set next falls into block 2; with the two
    // entries of corda it would have no TAC at all.
    higher.tacList = QStringList{"289", "289", "289"};
    // 33127 / 16384 is 2 with a remainder of 359. The ID's serial field has fourteen bits and can
    // hold just the remainder, so the ID fits.
    higher.serial = 359 + 2 * 16384;
    EXPECT_EQ(linesOf(misfits(id, MessageFormat::Long, higher)), QStringList());
    // 16744 is in block 1, whose TAC is again 289, and leaves a remainder of 360. One misfit
    // remains, and its text must give both the full number and the one the ID would carry, or the
    // operator could not relate 16744 to 359.
    higher.serial = 360 + 16384;
    EXPECT_EQ(linesOf(misfits(id, MessageFormat::Long, higher)),
              QStringList("The Hex ID carries serial number 359; the page programs serial number "
                          "16744, which the Hex ID would carry as 360."));

    // Two deviations at once: both must be reported, the serial number before the country. 358 is
    // still in block 0, so the TAC stays right and adds no third line.
    Programmed other = corda;
    other.serial = 358;
    other.country = 211;
    EXPECT_EQ(linesOf(misfits(id, MessageFormat::Long, other)),
              QStringList({"The Hex ID carries serial number 359; the page programs serial number 358.",
                           "The Hex ID carries country 232; the page programs country 211."}));
    // An ID without TAC and serial number still carries its country.
    other.protocols = QStringList{"Standard Location Test"};
    EXPECT_EQ(linesOf(misfits(QStringLiteral("193DF380C6FFBFF"), MessageFormat::Long, other)),
              QStringList("The Hex ID carries country 201; the page programs country 211."));
    // An unset country means that the page does not choose one, and the ID's country is then not
    // compared.
    other.country.reset();
    EXPECT_EQ(linesOf(misfits(QStringLiteral("193DF380C6FFBFF"), MessageFormat::Long, other)),
              QStringList());
    // A text that is no ID carries nothing to compare (the write's check refuses it).
    EXPECT_EQ(linesOf(misfits(QString(), MessageFormat::Long, other)), QStringList());
}

TEST(IdentityFit, PageTexts)
{
    // Leading zeros do not change the number, and anything but digits gives no number, so that
    // "-5" or "12a" cannot pass for a serial number. For the TAC, blanks around the digits are
    // accepted.
    EXPECT_EQ(serialOfText(QStringLiteral("000500")), 500);
    EXPECT_EQ(serialOfText(QStringLiteral("")), std::nullopt);
    EXPECT_EQ(serialOfText(QStringLiteral("12a")), std::nullopt);
    EXPECT_EQ(serialOfText(QStringLiteral("-5")), std::nullopt);
    EXPECT_EQ(tacOfText(QStringLiteral(" 103 ")), 103);
    EXPECT_EQ(tacOfText(QString()), std::nullopt);
    // The number in front of the '-' counts. The table's heading line has none there and must not
    // become a country.
    EXPECT_EQ(countryOfLine(QStringLiteral("232 - United Kingdom")), 232);
    EXPECT_EQ(countryOfLine(QStringLiteral("MID - Country")), std::nullopt);
    EXPECT_EQ(countryOfLine(QString()), std::nullopt);
    EXPECT_EQ(messageFormatOf(recordOf(orbitography)), MessageFormat::Long);
    // The first digit behind FFFE2F decides: 4 is 0100, and its leading 0 marks the short message.
    // With nothing behind the prefix, or with a character that is no hex digit, the format stays
    // Unknown instead of being guessed.
    EXPECT_EQ(messageFormatOf(shortUserMessage), MessageFormat::Short);
    EXPECT_EQ(messageFormatOf(QStringLiteral("FFFE2F")), MessageFormat::Unknown);
    EXPECT_EQ(messageFormatOf(QStringLiteral("FFFE2FZ0")), MessageFormat::Unknown);
}

// The serial number and TAC an ESN carries by its form; the production page's fields.
TEST(IdentityFit, EsnForms)
{
    // The form needs exactly eight digits before the '-', which split into three for the TAC and
    // five for the serial number. 10616384 thus gives 106 and the full 16384, not reduced to the
    // ID's fourteen bits. In the other forms no TAC is taken, even where the text starts with
    // plausible digits.
    const struct {
        const char *esn;
        const char *tac;
        const char *serial;
    } cases[] = {
        {"10300800-261201", "103", "00800"}, // as the production page writes it
        {"10616384-251201", "106", "16384"},
        {"000359-0031", "", "000359"},       // the marine factory's forms
        {"000359-A", "", "000359"},
        {"000359-", "", "000359"},
        {"123-010", "", "123"},
        {"32768", "", "32768"},              // no '-': the whole text
        {"1030080-261201", "", "1030080"},   // seven digits: no production form
        {"10300A00-261201", "", "10300A00"}, // not all digits
        {"", "", ""},
    };
    for (const auto &c : cases) {
        const EsnIdentity esn = esnIdentity(QString::fromLatin1(c.esn));
        EXPECT_EQ(esn.tac, QString::fromLatin1(c.tac)) << c.esn;
        EXPECT_EQ(esn.serial, QString::fromLatin1(c.serial)) << c.esn;
    }
    const ProductionEsn fields = productionEsnFields(QStringLiteral("10401234-251201"));
    EXPECT_EQ(fields.tac, QStringLiteral("104"));
    EXPECT_EQ(fields.serial, QStringLiteral("01234"));
    EXPECT_EQ(fields.date, QStringLiteral("251201"));
    // Without a '-' the production fields stay empty although the text starts with eight digits.
    // QString compares null and empty as equal, so this does not tell the two apart.
    EXPECT_EQ(productionEsnFields(QStringLiteral("1040123425")).serial, QString());
}

// A write is checked on the ID the LiveCode record carries, in its message's format; a record
// that carries no ID, or an erased one, is refused whatever the page programs.
TEST(IdentityFit, WriteMisfits)
{
    // writeMisfits also checks the country against the table in the working folder. Without a
    // table the cases that should fit would fail, so the test stops here if it cannot be written.
    ASSERT_TRUE(writeCountryTable(realCountryTable()));
    Programmed corda = product("Corda AIS Auto", {"Standard Location EPIRB SN"}, {"289"}, 359);
    const QString id = QStringLiteral("1D0C9082CEFFBFF");
    const QString record = recordOf(id);
    // One text serves both an empty record and one cut off too early. The record cut to 20 digits
    // has 14 behind FFFE2F, 56 bits, fewer than the format bit and the 60 bits of an ID.
    const QString noId = QStringLiteral("The LiveCode to be written carries no Hex ID.");
    auto erased = [](const char *hexId) {
        return QStringLiteral("The LiveCode to be written is erased: its Hex ID %1 is no beacon's "
                              "identity.")
            .arg(QLatin1String(hexId));
    };
    // With the protocol unchecked, the erased cases show that an erased ID is refused on its own
    // account and not because no product lists it. The orbitography ID passes with the same
    // object, so the refusal is not aimed at test identities in general.
    Programmed anyProtocol = corda;
    anyProtocol.protocols.reset();
    // TAC 251 and serial number 123 are those of userId, so the message format alone decides
    // between the short record that fits and the long one that does not.
    Programmed userProduct = product("Corda", {"User Maritime Non Float Free"}, {"251"}, 123);
    QString shortRecord = newLiveCode(shortUserMessage, QStringLiteral("123"));
    // "written" is the LiveCode record, "recorded" the Hex ID shown beside it. They are compared
    // without regard to case. In the case of another ID shown, a single line is expected: the fit
    // is judged by the record's ID, or the shown one would add its own misfits.
    const struct {
        const char *what;
        QString written;
        QString recorded;
        Programmed programmed;
        QStringList lines;
    } cases[] = {
        {"fits, recorded as written", record, id, corda, {}},
        {"recorded in lower case", record, id.toLower(), corda, {}},
        {"another ID recorded", record, QStringLiteral("1D0E3503E8FFBFF"), corda,
         {"The Hex ID shown, 1D0E3503E8FFBFF, is not the one the LiveCode carries."}},
        {"nothing recorded", record, QString(), corda,
         {"The Hex ID shown, none, is not the one the LiveCode carries."}},
        {"a short message's record: the user protocol", shortRecord, userId, userProduct, {}},
        {"the same ID typed: a long message, user location", recordOf(userId), userId, userProduct,
         {"The Hex ID is of the User Location Maritime Non Float Free protocol; \"Corda\" lists "
          "User Maritime Non Float Free."}},
        // A check that cannot run does not pass, whatever the page programs.
        {"no record", QString(), QString(), corda, {noId}},
        {"a record too short for an ID", record.left(20), id, corda, {noId}},
        {"erased to all F", QString(60, QLatin1Char('F')), QStringLiteral("FFFFFFFFFFFFFFF"),
         anyProtocol, {erased("FFFFFFFFFFFFFFF")}},
        {"erased to all 0", QString(60, QLatin1Char('0')), QStringLiteral("000000000000000"),
         anyProtocol, {erased("000000000000000")}},
        {"an erased ID typed", recordOf(QStringLiteral("FFFFFFFFFFFFFFF")),
         QStringLiteral("FFFFFFFFFFFFFFF"), Programmed(), {erased("FFFFFFFFFFFFFFF")}},
        {"a test identity on purpose", recordOf(orbitography), orbitography, anyProtocol, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(linesOf(writeMisfits(c.written, c.recorded, c.programmed)), c.lines) << c.what;
}

// Every page's write refuses an ID of a country the country table does not list, the table read
// at the check: what Generate makes of an erased LiveCode (MID 1023 or 0) is refused whatever
// the page programs, and a table that cannot be read lets no country pass.
TEST(IdentityFit, CountryOfTheTable)
{
    const QByteArray real = realCountryTable();
    // An empty table means "no table" in the cases below, so the test must not go on if the real
    // one could not be read.
    ASSERT_FALSE(real.isEmpty());
    const QStringList eltSn{"Standard Location ELT SN"};
    const Programmed k7m = product("Tarn2 K7M ELT", eltSn, {"103", "104"}, 500);
    // With a TAC but no country, this page has nothing of its own to compare a country with. An
    // UnknownCountry misfit can then come from the table alone.
    Programmed dealer = k7m; // the dealer's: the TAC of the beacon's ESN, no country
    dealer.tac = 103;
    Programmed factory = product("Corda AIS Auto", {"Standard Location EPIRB SN"}, {"289"}, 359);
    // 211 is a listed country but not the one of the IDs used with it. A listed 232 gives the
    // Country misfit; an unlisted 0 gives UnknownCountry in its place, not both.
    factory.country = 211;
    auto unknown = [](int country) {
        return QStringLiteral("The Hex ID carries country %1, which the country table does not list.")
            .arg(country);
    };
    // The text names the path relative to the program's folder, and it replaces the verdict on the
    // country: without a table even MID 1023 is reported this way and not as unknown.
    const QString noTable = QStringLiteral("The country table \"./datas/CountryCodes.txt\" cannot be "
                                           "read: the Hex ID's country cannot be checked.");
    const QString uk = serialLocationId(elt, 232, 103, 500);
    // The country is the ten bits behind the first: 7FE gives 1111111111 = 1023, 000 gives 0, and
    // 800 also gives 0 because its 1 is the bit in front. The two small tables have 211 as the
    // last line; where 232 stands in the first line it is taken for the heading and is not listed.
    const struct {
        const char *what;
        QByteArray table; // empty: no table
        QString id;
        Programmed programmed;
        QStringList lines;
        QList<Cause> causes;
    } cases[] = {
        {"a country of the table", real, uk, dealer, {}, {}},
        {"Generate after a LiveCode of all F: MID 1023", real, QStringLiteral("7FE83383E8FFBFF"),
         dealer, {unknown(1023)}, {Cause::UnknownCountry}},
        {"Generate after a LiveCode of all 0: MID 0", real, QStringLiteral("00083383E8FFBFF"), dealer,
         {unknown(0)}, {Cause::UnknownCountry}},
        {"a MID of no country", real, serialLocationId(elt, 999, 103, 500), k7m, {unknown(999)},
         {Cause::UnknownCountry}},
        {"the page's country is not compared with one nobody can choose", real,
         serialLocationId(epirb, 0, 289, 359), factory, {unknown(0)}, {Cause::UnknownCountry}},
        {"the page's country, a country of the table", real, serialLocationId(epirb, 232, 289, 359),
         factory, {"The Hex ID carries country 232; the page programs country 211."}, {Cause::Country}},
        {"other misfits stand beside it", real, serialLocationId(elt, 1023, 104, 500), k7m,
         {"The Hex ID carries TAC 104; \"Tarn2 K7M ELT\" has TAC 103 for serial number 500.",
          unknown(1023)},
         {Cause::ProductTac, Cause::UnknownCountry}},
        {"a test identity written on purpose carries a country too", real,
         QStringLiteral("800000000000001"), Programmed(), {unknown(0)}, {Cause::UnknownCountry}},
        {"the table as it is at the check", "MID - Country\n211 - Germany\n", uk, dealer,
         {unknown(232)}, {Cause::UnknownCountry}},
        {"the heading line is no country", "232 - United Kingdom\n211 - Germany\n", uk, dealer,
         {unknown(232)}, {Cause::UnknownCountry}},
        {"no table: nothing passes unchecked", QByteArray(), uk, dealer, {noTable},
         {Cause::NoCountryTable}},
        {"no table, MID 1023", QByteArray(), QStringLiteral("7FE83383E8FFBFF"), dealer, {noTable},
         {Cause::NoCountryTable}},
    };
    for (const auto &c : cases) {
        // Each case sets up its own file state before the check, so a case does not depend on the
        // one before it. Removing the file matters for the cases without a table, as an earlier
        // case has left one there.
        if (c.table.isEmpty())
            QFile::remove(QStringLiteral("datas/CountryCodes.txt"));
        else
            ASSERT_TRUE(writeCountryTable(c.table)) << c.what;
        // The same ID goes in as record and as shown ID, which keeps NotShown out of the causes.
        const QList<Misfit> found = writeMisfits(recordOf(c.id), c.id, c.programmed);
        EXPECT_EQ(linesOf(found), c.lines) << c.what;
        QList<Cause> causes;
        for (const Misfit &m : found)
            causes << m.cause;
        EXPECT_EQ(causes, c.causes) << c.what;
    }
    // The last cases leave the folder without a table. Put back, it serves whatever runs next in
    // this working folder.
    ASSERT_TRUE(writeCountryTable(real));
}

// What the operator is told to do follows the cause: a country or a serial number is not
// mended by choosing a product.
TEST(IdentityFit, Remedies)
{
    // productRemedy is unset here, so the remedy for a product misfit has its default wording.
    Programmed page;
    // This local name hides the helper function product() for the rest of the test.
    const QString product = QStringLiteral("Choose the product that fits, or generate the Hex ID again.");
    const QString again = QStringLiteral("Generate the Hex ID again for this beacon's TAC and serial number.");
    const QString country = QStringLiteral("Choose the country the Hex ID carries, or generate the Hex ID again.");
    const QString read = QStringLiteral("Read the beacon again, or generate a Hex ID.");
    const QString coderCountry = QStringLiteral(
        "Choose the country in the Hex ID generator: generate the Hex ID again and choose it under "
        "\"3 - Country\".");
    const QString table =
        QStringLiteral("Put the country table \"./datas/CountryCodes.txt\" back into the program's folder.");
    // Several causes can share a remedy, and it is then given once: ProductTac with Protocol
    // yields one line, and so does Tac with Serial. Different remedies follow in the order
    // product, generate again, country, or read before generate again.
    const struct {
        QList<Cause> causes;
        QStringList remedies;
    } cases[] = {
        {{Cause::Protocol}, {product}},
        {{Cause::ProductTac, Cause::Protocol}, {product}},
        {{Cause::Serial}, {again}},
        {{Cause::Tac, Cause::Serial}, {again}},
        {{Cause::Country}, {country}},
        {{Cause::ProductTac, Cause::Serial, Cause::Country}, {product, again, country}},
        {{Cause::NoHexId}, {read}},
        {{Cause::Erased}, {read}},
        {{Cause::NotShown, Cause::Serial}, {read, again}},
        {{Cause::NoSerial}, {"The beacon needs its serial number first."}},
        {{Cause::UnknownCountry}, {coderCountry}},
        {{Cause::NoCountryTable}, {table}},
    };
    for (const auto &c : cases) {
        QList<Misfit> found;
        // The misfits are given no text, since the remedy must follow from the cause alone.
        for (const Cause cause : c.causes)
            found << Misfit{cause, QString()};
        EXPECT_EQ(remediesOf(found, page), c.remedies);
    }
    // The page's wording replaces the first half of the sentence, and the rest is appended to it
    // with a comma. It therefore has to be given without a full stop.
    page.productRemedy = QStringLiteral("Scan this beacon's own label");
    EXPECT_EQ(remediesOf({Misfit{Cause::Protocol, QString()}}, page),
              QStringList("Scan this beacon's own label, or generate the Hex ID again."));
}

// The names the coder takes (its short name first, as it allows a name).
TEST(FgbProtocols, NamesAndIds)
{
    EXPECT_EQ(fgbProtocols::idOfName(QStringLiteral("Std Loc PLB SN")), FgbStdLocPlbSn);
    EXPECT_EQ(fgbProtocols::idOfName(QStringLiteral("Standard Location PLB SN")), FgbStdLocPlbSn);
    // The short name without a device type stands for the EPIRB variant; the PLB variant is
    // reached here by its long name. Looking up short names first settles which one is meant.
    EXPECT_EQ(fgbProtocols::idOfName(QStringLiteral("Std Loc RLS MMSI")), FgbStdLocRlsMmsiEpirb);
    EXPECT_EQ(fgbProtocols::idOfName(QStringLiteral("Standard Location RLS MMSI PLB")),
              FgbStdLocRlsMmsiPlb);
    EXPECT_EQ(fgbProtocols::idOfName(QStringLiteral("Orbitography")), FgbOrbitography);
    // Names must match in case, and an unknown or empty one gives -1, not an exception. This is
    // why a product whose names are all unknown counts as listing no protocol.
    EXPECT_EQ(fgbProtocols::idOfName(QStringLiteral("std loc plb sn")), -1);
    EXPECT_EQ(fgbProtocols::idOfName(QString()), -1);
    EXPECT_EQ(fgbProtocols::longName(FgbUsrMarNff), QStringLiteral("User Maritime Non Float Free"));
    // A number without a short name gives an empty string, so a caller has to test for empty
    // before showing it.
    EXPECT_EQ(fgbProtocols::shortName(46), QString());

}
