#pragma once

#include <QString>

#include <array>
#include <cstddef>

// One row of a character code table: a character and its code in message bit order.
struct FgbCodeRow
{
    char character;
    const char *code;
};

using FgbBaudot6Table = std::array<FgbCodeRow, 39>;
using FgbIta2LetterTable = std::array<FgbCodeRow, 27>;
using FgbBcdDigitTable = std::array<FgbCodeRow, 11>;

// Modified-Baudot code of first-generation messages: A-Z, space, '-', '/', 0-9 (6 bits).
extern const FgbBaudot6Table baudot6Table;
// ITA2 letters: A-Z and space, the Baudot code without its leading 1 (5 bits).
extern const FgbIta2LetterTable ita2LetterTable;
// Digits 0-9 as 4-bit numbers and space as 1010.
extern const FgbBcdDigitTable bcdDigitTable;

// The character of the first row whose code equals bits, or an empty text.
QString lookupCode(const FgbCodeRow *rows, std::size_t count, const QString &bits);

template <std::size_t N>
QString lookupCode(const std::array<FgbCodeRow, N> &table, const QString &bits)
{
    return lookupCode(table.data(), N, bits);
}

// Cuts bits into groups of width from the first bit and appends the character of each
// group that matches a row; a shorter last group is looked up as it is.
template <std::size_t N>
QString decodeCodeGroups(const std::array<FgbCodeRow, N> &table, const QString &bits, int width)
{
    QString out;
    for (int i = 0; i < bits.size(); i += width)
        out += lookupCode(table, bits.mid(i, width));
    return out;
}
