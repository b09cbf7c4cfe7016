/*
 * Checks the 16-bit CRC, its lookup table, the seed made from three serial words, and the hex
 * parser that reads a CRC back from text. The frame examples join the two sides: the CRC computed
 * over a frame must equal both the listed value and the four digits parsed after its star.
 */
#include "crc_utils.h"

#include <gtest/gtest.h>
#include <string>

namespace {
// The length is cut to 16 bits, so a text must stay below 65536 bytes.
uint16_t crcOf(const std::string &s, uint16_t start = CRC_INITIAL)
{
    return calc_crc(s.data(), static_cast<uint16_t>(s.size()), start);
}

// CRC of a frame: from the fourth character up to and including the comma before '*'.
uint16_t frameCrc(const std::string &frame)
{
    // In "$1,C,*A07E" the star is at index 5, so substr(3, 2) gives "C,".
    std::string::size_type star = frame.rfind('*');
    return crcOf(frame.substr(3, star - 3));
}
}

TEST(Crc, CheckValue)
{
    EXPECT_EQ(0x29B1, crcOf("123456789"));
    // With no bytes the start value comes back unchanged.
    EXPECT_EQ(0xFFFF, crcOf(""));
}

TEST(Crc, TableFollowsPolynomial)
{
    EXPECT_EQ(0x0000, CRC_CCITT16table[0]);
    EXPECT_EQ(0x1021, CRC_CCITT16table[1]);
    EXPECT_EQ(0x2042, CRC_CCITT16table[2]);
    EXPECT_EQ(0x1EF0, CRC_CCITT16table[255]);
}

TEST(Crc, ReproducesFrameExamples)
{
    struct Case {
        const char *frame;
        uint16_t crc;
    } cases[] = {
        {"$1,C,*A07E\r", 0xA07E},
        {"$1,Q,0002,01,*6C3F\r", 0x6C3F},
        {"$1,W,0100,02,12,AB,*2E12\r", 0x2E12},
    };
    for (const Case &c : cases) {
        std::string f(c.frame);
        EXPECT_EQ(c.crc, frameCrc(f)) << f;
        std::string::size_type star = f.rfind('*');
        EXPECT_EQ(c.crc, HexToDecimal(f.c_str() + star + 1, 4)) << f;
    }
}

TEST(Crc, StartValueMatters)
{
    EXPECT_NE(crcOf("C,", 0xFFFF), crcOf("C,", 0x0000));
}

TEST(Crc, SerialSeedDependsOnEveryByteInOrder)
{
    const uint32_t a[3] = {0x12345678, 0x9ABCDEF0, 0x0F1E2D3C};
    const uint32_t b[3] = {0x12345679, 0x9ABCDEF0, 0x0F1E2D3C};
    const uint32_t c[3] = {0x9ABCDEF0, 0x12345678, 0x0F1E2D3C};
    EXPECT_NE(serial_seed(a), serial_seed(b));
    EXPECT_NE(serial_seed(a), serial_seed(c));
    // Least significant byte of each word first.
    const uint8_t bytes[12] = {0x78, 0x56, 0x34, 0x12, 0xF0, 0xDE, 0xBC, 0x9A, 0x3C, 0x2D, 0x1E, 0x0F};
    EXPECT_EQ(calc_crc(bytes, 12, CRC_SERIAL_SEED_GUARD), serial_seed(a));
}

// A character that is no hex digit counts as a zero digit: "1Z" gives 0x10 and "Z1" gives 1.
TEST(HexToDecimal, DigitsCasesAndJunk)
{
    struct Case {
        const char *text;
        int count;
        int value;
    } cases[] = {
        {"6C3F", 4, 0x6C3F}, {"6c3f", 4, 0x6C3F}, {"FFFF", 4, 0xFFFF}, {"0A", 2, 10},
        {"Z1", 2, 1},        {"1Z", 2, 0x10},     {"12", 1, 1},        {"", 0, 0},
        // 8 digits and more: the low 32 bits, no signed overflow on the way.
        {"7FFFFFFF", 8, INT32_MAX}, {"80000000", 8, INT32_MIN}, {"FFFFFFFF", 8, -1},
        {"123456789", 9, 0x23456789}, {"FFFFFFFFF0", 10, -16},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.value, HexToDecimal(c.text, c.count)) << c.text;
}
