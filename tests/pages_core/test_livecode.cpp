// LiveCode stamp, trailer and the ID read back out of a record.
#include "FgbMessageBuilder.h"
#include "liveCode.h"

#include "qstring_print.h"

#include <gtest/gtest.h>

namespace {

// The stamp date outlives a single call, so the fixture pins it to give the tests fixed strings to
// expect.
class LiveCode : public ::testing::Test
{
protected:
    void SetUp() override { setLiveCodeDate(QDate(2025, 12, 13)); }
    // A null date returns the stamp to the current day, so the fixed date does not leak into later
    // tests.
    void TearDown() override { setLiveCodeDate(QDate()); }
};

} // namespace

// The expected sums fit each byte rotated left by one bit and added up in 16 bits, followed by AA:
// 80 becomes 01, FF stays FF, and together they give 0100.
TEST_F(LiveCode, Trailer)
{
    const struct {
        const char *in;
        const char *out;
    } cases[] = {
        {"0102", "0006AA"},
        {"80FF", "0100AA"},
        {"", "0000AA"},
        {"010", "0002AA"},   // an odd last digit is ignored
        {"01ZZ02", "0006AA"}, // a pair that is not hex counts as 0
        {"+1 1-1", "0000AA"},
        {"ff", "00FFAA"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(liveCodeTrailer(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

// A stamp is nine bytes: the serial as six hex digits, the date as ddMMyy, then FFFFFF. Serial
// 70000 is hex 011170; text that is no valid number gives 000000.
TEST_F(LiveCode, Stamp)
{
    const struct {
        const char *serial;
        const char *out;
    } cases[] = {
        {"70000", "011170131225FFFFFF"},
        {"0", "000000131225FFFFFF"},
        {"16777215", "FFFFFF131225FFFFFF"},
        {"16777216", "000000131225FFFFFF"}, // only the low 24 bits
        {"16843009", "010101131225FFFFFF"},
        {"", "000000131225FFFFFF"},
        {"12AB", "000000131225FFFFFF"}, // not a decimal number
        {"-5", "000000131225FFFFFF"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(liveCodeStamp(QString::fromLatin1(c.serial)), QString::fromLatin1(c.out))
            << c.serial;

    setLiveCodeDate(QDate(2026, 1, 2));
    EXPECT_EQ(liveCodeStamp("1"), "000001020126FFFFFF");
    setLiveCodeDate(QDate());
    EXPECT_EQ(liveCodeStamp("1").mid(6, 6), QDate::currentDate().toString("ddMMyy"));
}

TEST_F(LiveCode, WholeRecord)
{
    const QString message = "FFFE2F" + FgbMessageBuilder("1C64000000FFBFF").message();
    const QString record = newLiveCode(message, "70000");
    const QString stamped = message + liveCodeStamp("70000");
    EXPECT_EQ(record, stamped + liveCodeTrailer(stamped));
    // 6 digits of prefix, 30 of message, 18 of stamp and 6 of trailer.
    EXPECT_EQ(record.size(), 60);
    EXPECT_TRUE(record.startsWith("FFFE2F8E320000007FDFFD0FA4B483E0FCCA011170131225FFFFFF"));
    EXPECT_TRUE(record.endsWith("AA"));
    EXPECT_EQ(liveCodeHexId(record), "1C64000000FFBFF");
}

// The ID is 60 bits starting at the second bit after the three prefix bytes, so it ends inside the
// eleventh byte and leaves that byte's low three bits unused.
TEST_F(LiveCode, HexIdOfShortOrBadRecords)
{
    EXPECT_EQ(liveCodeHexId(""), QString());
    EXPECT_EQ(liveCodeHexId("FFFE2FCC9E8000C60000"), QString()); // ten bytes
    EXPECT_EQ(liveCodeHexId("FFFE2FCC9E8000C6000003"), "993D00018C00000");
    // The bad pair counts as 00, and 03 differs from that only in the unused bits, so the ID
    // matches the one above.
    EXPECT_EQ(liveCodeHexId("FFFE2FCC9E8000C60000ZZ"), "993D00018C00000");
    EXPECT_EQ(liveCodeHexId(QString(22, QLatin1Char('0'))), "000000000000000");
}

// Only hex digits, whole bytes and a length of at least 22 digits matter here. The sum is not
// compared: 1234 does not match the bytes before it, yet the record passes.
TEST(LiveCodeRecord, WhatMayBeWritten)
{
    const QString longRecord = QStringLiteral("FFFE2F8E864841677FDFFBC7483783E0F66C00007B141226FFFFFF1234AA");
    const struct {
        QString text;
        bool record;
    } cases[] = {
        {longRecord, true},                                 // long message: 60 digits
        {longRecord.left(52), true},                        // short message: 52 digits
        {longRecord.left(22), true},                        // the bytes that hold the ID
        {longRecord.toLower(), true},
        {longRecord.left(20), false},
        {longRecord.left(59), false},                       // half a byte
        {longRecord.left(56) + QStringLiteral("ZZ"), false},
        {longRecord.left(56) + QStringLiteral(" 1"), false},
        {QString(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isLiveCodeRecord(c.text), c.record) << qPrintable(c.text);
}
