/*
 * Holds three character code tables and the search that turns a group of bits, written as '0' and
 * '1' characters, into its character. Each table ties its rows to their count and code width, and
 * LabelData.cpp cuts a message field into groups of that width before calling lookupCode.
 */
#include "LabelCodeTables.h"

namespace lbl {

namespace {

// Constant tables: laid down when the library is loaded, never changed.
const CodeRow kIta2Rows[] = {
    {'A', "11000"}, {'B', "10011"}, {'C', "01110"}, {'D', "10010"}, {'E', "10000"},
    {'F', "10110"}, {'G', "01011"}, {'H', "00101"}, {'I', "01100"}, {'J', "11010"},
    {'K', "11110"}, {'L', "01001"}, {'M', "00111"}, {'N', "00110"}, {'O', "00011"},
    {'P', "01101"}, {'Q', "11101"}, {'R', "01010"}, {'S', "10100"}, {'T', "00001"},
    {'U', "11100"}, {'V', "01111"}, {'W', "11001"}, {'X', "10111"}, {'Y', "10101"},
    {'Z', "10001"}, {' ', "00100"},
};

// Letters and space are the five-bit codes above with a leading 1, as 'A' 11000 becomes 111000.
// The codes of '-', '/' and the digits start with 0.
const CodeRow kBaudot6Rows[] = {
    {'A', "111000"}, {'B', "110011"}, {'C', "101110"}, {'D', "110010"}, {'E', "110000"},
    {'F', "110110"}, {'G', "101011"}, {'H', "100101"}, {'I', "101100"}, {'J', "111010"},
    {'K', "111110"}, {'L', "101001"}, {'M', "100111"}, {'N', "100110"}, {'O', "100011"},
    {'P', "101101"}, {'Q', "111101"}, {'R', "101010"}, {'S', "110100"}, {'T', "100001"},
    {'U', "111100"}, {'V', "101111"}, {'W', "111001"}, {'X', "110111"}, {'Y', "110101"},
    {'Z', "110001"}, {' ', "100100"}, {'-', "011000"}, {'/', "010111"}, {'0', "001101"},
    {'1', "011101"}, {'2', "011001"}, {'3', "010000"}, {'4', "001010"}, {'5', "000001"},
    {'6', "010101"}, {'7', "011100"}, {'8', "001100"}, {'9', "000011"},
};

const CodeRow kBcdRows[] = {
    {'0', "0000"}, {'1', "0001"}, {'2', "0010"}, {'3', "0011"}, {'4', "0100"}, {'5', "0101"},
    {'6', "0110"}, {'7', "0111"}, {'8', "1000"}, {'9', "1001"}, {' ', "1010"},
};

// Takes the row count from the array type, so a new row needs no other change. The width must
// equal the length of the code strings.
template <std::size_t N>
constexpr CodeTable table(const CodeRow (&rows)[N], int width)
{
    return CodeTable{rows, N, width};
}

} // namespace

const CodeTable ita2LetterTable = table(kIta2Rows, 5);
const CodeTable baudot6Table = table(kBaudot6Rows, 6);
const CodeTable bcdDigitTable = table(kBcdRows, 4);

QString lookupCode(const CodeTable &table, const QString &bits)
{
    for (std::size_t i = 0; i < table.count; ++i) {
        // Compares the whole text, so a group shorter than the table's width matches no row.
        if (bits == QLatin1String(table.rows[i].code))
            return QString(QLatin1Char(table.rows[i].character));
    }
    // Codes without a row, such as 1011 in the digit table, end here, and the caller's text
    // becomes one character shorter.
    return QString();
}

} // namespace lbl
