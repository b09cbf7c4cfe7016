// Values the beacon pages show: tick texts, message of a LiveCode record, PCB identification
// and ESN texts, numbers of hex values.
#include "beaconValues.h"
#include "esnIdentity.h"
#include "esnText.h"

#include <gtest/gtest.h>

using namespace beaconValues;

TEST(BeaconValues, TicksText)
{
    // A minute is 4500 ticks and an hour 270000; remainders are dropped, not rounded, so 4499
    // still reads 0mn. 0x41EB0 is 270000, exactly one hour.
    const struct { qint64 ticks; const char *text; } cases[] = {
        {0, "0mn"}, {4499, "0mn"}, {4500, "1mn"}, {269999, "59mn"}, {270000, "1h0mn"},
        {3 * 270000 + 12 * 4500 + 4499, "3h12mn"}, {0x41EB0, "1h0mn"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ticksText(c.ticks), QString::fromLatin1(c.text)) << c.ticks;
}

TEST(BeaconValues, MessageBody)
{
    const QString record = QStringLiteral("FFFE2F8E864841677FDFFBC7483783E0F66C");
    // The first six digits go, and so does whatever follows the 36th: the appended 1122 must not
    // reach the message.
    EXPECT_EQ(messageBody(record + QStringLiteral("1122")), record.mid(6));
    // A record shorter than 36 digits gives what it has after the sixth.
    EXPECT_EQ(messageBody(QStringLiteral("FFFE2F12")), QStringLiteral("12"));
}

TEST(BeaconValues, PcbIdentAndEsnTexts)
{
    // The text ends at the first 2A ('*'), so the 30 and 31 behind it are not shown.
    EXPECT_EQ(pcbIdentText(QStringLiteral("41422A3031")), QStringLiteral("AB"));
    EXPECT_EQ(pcbIdentText(QStringLiteral("414243")), QStringLiteral("AB"));   // last byte never read
    // A zero byte ends the text too.
    EXPECT_EQ(pcbIdentText(QStringLiteral("3132003334")), QStringLiteral("12"));
    EXPECT_EQ(pcbIdentText(QStringLiteral("41")), QString());
    EXPECT_EQ(pcbIdentText(QString()), QString());

    const QString esn = QStringLiteral("3100320033002D00300031003000");
    // Here zero bytes are skipped instead of ending the text, which lets two-byte characters read
    // as plain ones.
    EXPECT_EQ(bytesText(esn), QStringLiteral("123-010"));
    EXPECT_EQ(esnIdentity(bytesText(esn)).lead, QStringLiteral("123"));
    EXPECT_EQ(esnIdentity(QStringLiteral("000123")).lead, QStringLiteral("000123"));
    EXPECT_EQ(bytesText(QStringLiteral("534F5300")), QStringLiteral("SOS"));
}

TEST(BeaconValues, HexNumbers)
{
    EXPECT_EQ(hexNumber(QStringLiteral("0A")), 10);
    EXPECT_EQ(hexNumber(QStringLiteral("00041EB0")), 270000);
    EXPECT_EQ(hexNumber(QStringLiteral("7FFFFFFF")), 0x7FFFFFFF);
    // Nine digits exceed 32 bits; the result is 0, the same as for a real zero.
    EXPECT_EQ(hexNumber(QStringLiteral("FFFFFFFFF")), 0);
    EXPECT_EQ(hexNumber(QStringLiteral("G1")), 0);
    EXPECT_EQ(hexNumber(QString()), 0);
}

TEST(EsnText, HexAsciiAndByteSum)
{
    EXPECT_EQ(toHexAscii(QStringLiteral("123-A")), QStringLiteral("3132332d41"));
    // The second argument is a minimum count of digits, filled with zeros at the end; longer text
    // is not cut.
    EXPECT_EQ(toHexAscii(QStringLiteral("12"), 8), QStringLiteral("31320000"));
    EXPECT_EQ(toHexAscii(QStringLiteral("1234"), 4), QStringLiteral("31323334"));
    // Every character gives two digits, also below 0x10.
    EXPECT_EQ(toHexAscii(QString(QChar(0x09)) + QChar(0x263A)), QStringLiteral("0900"));
    // The character codes are summed, not the hex pairs: 0x135 keeps its low byte, 0x35.
    EXPECT_EQ(byteSum(QStringLiteral("123456")), quint8((0x31 + 0x32 + 0x33 + 0x34 + 0x35 + 0x36) & 0xFF));
    EXPECT_EQ(byteSum(QStringLiteral("zzz")), quint8((3 * 0x7A) & 0xFF));
    EXPECT_EQ(byteSum(QString()), 0);
}
