// The message builder against worked examples and the stored test records of the test-house
// page (each a complete LiveCode record whose message the builder must reproduce).
#include "FgbMessageBuilder.h"
#include "liveCode.h"

#include "qstring_print.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct StoredRecord {
    const char *record;
    const char *id;
};

// Test records with placeholder bytes 112233445566778899 in place of serial, date and filler.
const StoredRecord storedRecords[] = {
    {"FFFE2FCC9E8000C6000003441D2FE0FF01461122334455667788990B2EAA", "993D00018C00000"},
    {"FFFE2FCC97A000C6007CE83E1FEFE0FF01461122334455667788990D9CAA", "992F40018C00F9D"},
    {"FFFE2FCC94186186186689DE52AFE0FF01461122334455667788990D34AA", "992830C30C30CD1"},
    {"FFFE2FCC9526F6F06B268F9F322FE0FF01461122334455667788990DC4AA", "992A4DEDE0D64D1"},
    {"FFFE2FCC970000C600000E9F6CEFE0FF01461122334455667788990C0BAA", "992E00018C00001"},
    {"FFFE2F8C9EF9C0637FDFF83D15B783E0F66C1122334455667788990F34AA", "193DF380C6FFBFF"},
    {"FFFE2F8C97F9C0637FDFFF11B23783E0F66C1122334455667788990F16AA", "192FF380C6FFBFF"},
    {"FFFE2F8C96F9C0637FDFF992EF3783E0F66C1122334455667788990F85AA", "192DF380C6FFBFF"},
    {"FFFE2F8C92F423F07FDFFB2BF03783E0F66C1122334455667788990F8AAA", "1925E847E0FFBFF"},
    {"FFFE2F8C9DFE7018DFEFF8129DF861F0FABE1122334455667788990FABAA", "193BFCE031BFDFF"},
    {"FFFE2F8C9F70465FC0FF01F754779F3C00101122334455667788990DB6AA", "193EE08CBF81FE0"},
    {"FFFE2F8C9B70465FC0FF0120A9379F3C00101122334455667788990C2AAA", "1936E08CBF81FE0"},
    {"FFFE2F8C9A70465FC0FF07A3F4379F3C00101122334455667788990CD1AA", "1934E08CBF81FE0"},
};

// Bits first..first+count-1 (1-based within the 30 message digits, i.e. message bit 25 is 1)
// as a string of '0' and '1'.
std::string bits(const QString &hex, int first, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i) {
        const int k = first - 1 + i;
        const int digit = hex.mid(k / 4, 1).toInt(nullptr, 16);
        out += (digit >> (3 - k % 4)) & 1 ? '1' : '0';
    }
    return out;
}

// Remainder of data followed by (generator length - 1) zeros divided by the generator.
std::string remainder(const std::string &data, const std::string &generator)
{
    std::string r = data + std::string(generator.size() - 1, '0');
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (r[i] == '1') {
            for (std::size_t j = 0; j < generator.size(); ++j)
                r[i + j] = r[i + j] == generator[j] ? '0' : '1';
        }
    }
    return r.substr(data.size());
}

// Message bits 25-144 as the 30 digits hold them: 25-85 data, 86-106 BCH-1, 107-132 second
// field, 133-144 BCH-2.
void expectValidCodes(const QString &message)
{
    EXPECT_EQ(remainder(bits(message, 1, 61), "1001101101100111100011"), bits(message, 62, 21));
    EXPECT_EQ(remainder(bits(message, 83, 26), "1010100111001"), bits(message, 109, 12));
}

} // namespace

TEST(MessageBuilder, WorkedExamples)
{
    EXPECT_EQ(FgbMessageBuilder("9C6000000000001").message(),
              "CE3000000000000DBD0E4FE0FF0F61");
    EXPECT_EQ(FgbMessageBuilder("1C64000000FFBFF").message(),
              "8E320000007FDFFD0FA4B483E0FCCA");
    // The default position is set before BCH-1, so the ID without it gives the same message.
    EXPECT_EQ(FgbMessageBuilder("1C6400000000000").message(),
              "8E320000007FDFFD0FA4B483E0FCCA");
    // Lower-case input is read as upper case.
    EXPECT_EQ(FgbMessageBuilder("9c6000000000001").message(),
              "CE3000000000000DBD0E4FE0FF0F61");
}

// The defaults of the second field per protocol family, with valid codes.
TEST(MessageBuilder, SecondFieldDefaults)
{
    const struct {
        const char *id;
        const char *field; // bits 107-132
    } cases[] = {
        {"993D00018C00000", "00111111100000111111110000"}, // user test
        {"193DF380C6FFBFF", "11010010000011111000001111"}, // standard test (code 14)
        {"1925E847E0FFBFF", "11010010000011111000001111"}, // standard EPIRB MMSI (code 2)
        {"193EE08CBF81FE0", "11010010011111001111000000"}, // national test (code 15)
        {"1934E08CBF81FE0", "11010010011111001111000000"}, // national EPIRB (code 10)
        {"193BFCE031BFDFF", "11010010011111001111000000"}, // RLS (code 13)
    };
    for (const auto &c : cases) {
        const QString message = FgbMessageBuilder(QString::fromLatin1(c.id)).message();
        SCOPED_TRACE(c.id);
        EXPECT_EQ(bits(message, 83, 26), c.field);
        expectValidCodes(message);
    }
}

TEST(MessageBuilder, StoredTestRecords)
{
    for (const StoredRecord &r : storedRecords) {
        const QString record = QString::fromLatin1(r.record);
        SCOPED_TRACE(r.id);
        // The records were made with other settings of the second protected field than the
        // builder's defaults: they agree on bits 25-106 (the ID and BCH-1).
        const QString message = FgbMessageBuilder(QString::fromLatin1(r.id)).message();
        EXPECT_EQ(bits(message, 1, 82), bits(record.mid(6, 30), 1, 82));
        expectValidCodes(message);
        expectValidCodes(record.mid(6, 30));
        EXPECT_EQ(liveCodeTrailer(record.left(54)), record.mid(54));
        EXPECT_EQ(liveCodeHexId(record), QString::fromLatin1(r.id));
    }
}

// Whatever the length of the text, only its low 64 bits are read (the low 60 are the ID);
// anything but hex digits gives no message.
TEST(MessageBuilder, OddInputs)
{
    const QString user = FgbMessageBuilder("9C6000000000001").message();
    EXPECT_EQ(FgbMessageBuilder("00009C6000000000001").message(), user);
    EXPECT_EQ(FgbMessageBuilder("F9C6000000000001").message(), user);
    EXPECT_EQ(FgbMessageBuilder(QString(400, QLatin1Char('F')) + "9C6000000000001").message(),
              user);
    EXPECT_EQ(FgbMessageBuilder("1").message().size(), 30);
    EXPECT_EQ(FgbMessageBuilder("").message(), QString());
    EXPECT_EQ(FgbMessageBuilder("9C600000000000G").message(), QString());
    EXPECT_EQ(FgbMessageBuilder("9C6000 00000001").message(), QString());
    EXPECT_EQ(FgbMessageBuilder("0x9C60000000001").message(), QString());
}
