/*
 * Checks the three tables that turn bit groups into characters, and the functions that read them:
 * lookupCode for a single code and decodeCodeGroups for a string of codes. The expected rows are
 * written out again in kRows, so a changed or moved table row shows up as a difference. Codes that
 * match no row must give nothing, and a string of codes must drop them and carry on.
 */
#include "FgbCodeTables.h"

#include <gtest/gtest.h>

namespace {

// One expected character; a nullptr code means the loop below skips the check of that table.
struct Row
{
    char character;
    const char *baudot;
    const char *ita2;
    const char *bcd;
};

// Every character with its code in each table (nullptr: no row).
const Row kRows[] = {
    {'A', "111000", "11000", nullptr}, {'B', "110011", "10011", nullptr}, {'C', "101110", "01110", nullptr},
    {'D', "110010", "10010", nullptr}, {'E', "110000", "10000", nullptr}, {'F', "110110", "10110", nullptr},
    {'G', "101011", "01011", nullptr}, {'H', "100101", "00101", nullptr}, {'I', "101100", "01100", nullptr},
    {'J', "111010", "11010", nullptr}, {'K', "111110", "11110", nullptr}, {'L', "101001", "01001", nullptr},
    {'M', "100111", "00111", nullptr}, {'N', "100110", "00110", nullptr}, {'O', "100011", "00011", nullptr},
    {'P', "101101", "01101", nullptr}, {'Q', "111101", "11101", nullptr}, {'R', "101010", "01010", nullptr},
    {'S', "110100", "10100", nullptr}, {'T', "100001", "00001", nullptr}, {'U', "111100", "11100", nullptr},
    {'V', "101111", "01111", nullptr}, {'W', "111001", "11001", nullptr}, {'X', "110111", "10111", nullptr},
    {'Y', "110101", "10101", nullptr}, {'Z', "110001", "10001", nullptr}, {' ', "100100", "00100", "1010"},
    {'-', "011000", nullptr, nullptr}, {'/', "010111", nullptr, nullptr}, {'0', "001101", nullptr, "0000"},
    {'1', "011101", nullptr, "0001"},  {'2', "011001", nullptr, "0010"},  {'3', "010000", nullptr, "0011"},
    {'4', "001010", nullptr, "0100"},  {'5', "000001", nullptr, "0101"},  {'6', "010101", nullptr, "0110"},
    {'7', "011100", nullptr, "0111"},  {'8', "001100", nullptr, "1000"},  {'9', "000011", nullptr, "1001"},
};

} // namespace

// The Baudot and letter tables are compared row by row, so kRows has to keep their order. The
// digit table is searched by code instead, because kRows puts the space before the digits.
TEST(CodeTables, EveryRowInTableOrder)
{
    // A wrong size has to stop the test, since the loop indexes the tables up to these counts.
    ASSERT_EQ(baudot6Table.size(), 39u);
    ASSERT_EQ(ita2LetterTable.size(), 27u);
    ASSERT_EQ(bcdDigitTable.size(), 11u);
    std::size_t baudot = 0, ita2 = 0;
    for (const Row &r : kRows) {
        SCOPED_TRACE(r.character);
        const QString ch(QLatin1Char(r.character));
        EXPECT_EQ(baudot6Table[baudot].character, r.character);
        EXPECT_STREQ(baudot6Table[baudot++].code, r.baudot);
        EXPECT_EQ(lookupCode(baudot6Table, QLatin1String(r.baudot)), ch);
        if (r.ita2) {
            EXPECT_EQ(ita2LetterTable[ita2].character, r.character);
            // This index moves only on rows with a letter code, so the two tables can be walked
            // side by side.
            EXPECT_STREQ(ita2LetterTable[ita2++].code, r.ita2);
            EXPECT_EQ(lookupCode(ita2LetterTable, QLatin1String(r.ita2)), ch);
            // The letter code is the Baudot code without its leading 1.
            EXPECT_EQ(QLatin1String(r.baudot), QStringLiteral("1") + QLatin1String(r.ita2));
        }
        if (r.bcd) {
            EXPECT_EQ(lookupCode(bcdDigitTable, QLatin1String(r.bcd)), ch);
        }
    }
    // Digits first, space last in the digit table.
    EXPECT_EQ(bcdDigitTable[0].character, '0');
    EXPECT_EQ(bcdDigitTable[10].character, ' ');
}

TEST(CodeTables, UnmatchedCodesGiveNothing)
{
    // A code must match in full: 1110000 starts with the code of A, 111000, but has one digit too
    // many.
    for (const char *code : {"000000", "111111", "00000", "", "1110000"})
        EXPECT_TRUE(lookupCode(baudot6Table, QLatin1String(code)).isEmpty()) << code;
    // The first five are the five-bit values that no letter uses, 32 less the 27 rows; the last
    // two have the wrong length.
    for (const char *code : {"00000", "00010", "01000", "11011", "11111", "111000", "1100"})
        EXPECT_TRUE(lookupCode(ita2LetterTable, QLatin1String(code)).isEmpty()) << code;
    for (const char *code : {"1011", "1100", "1101", "1110", "1111", "01010", "000"})
        EXPECT_TRUE(lookupCode(bcdDigitTable, QLatin1String(code)).isEmpty()) << code;
}

TEST(CodeTables, GroupsSkipUnmatchedAndKeepSpaces)
{
    // A, unmatched 000000, space, 9
    EXPECT_EQ(decodeCodeGroups(baudot6Table, QStringLiteral("111000000000100100000011"), 6), QStringLiteral("A 9"));
    // 1, space (1010), unmatched 1111
    EXPECT_EQ(decodeCodeGroups(bcdDigitTable, QStringLiteral("000110101111"), 4), QStringLiteral("1 "));
    // Cut every five digits: 10001, 01001, 01010.
    EXPECT_EQ(decodeCodeGroups(ita2LetterTable, QStringLiteral("100010100101010"), 5), QStringLiteral("ZLR"));
}
