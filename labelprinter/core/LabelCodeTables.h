// The label library's own character code tables of first-generation messages.
#ifndef LABELPRINTER_LABELCODETABLES_H
#define LABELPRINTER_LABELCODETABLES_H

#include <QString>

#include <cstddef>

namespace lbl {

// One row of a code table: a character and its code, first message bit first.
struct CodeRow
{
    char character;
    const char *code;
};

struct CodeTable
{
    const CodeRow *rows;
    std::size_t count;
    int width;
};

// ITA2 letter-shift codes: A-Z, space (5 bits).
extern const CodeTable ita2LetterTable;
// Modified-Baudot code: A-Z, space, '-', '/', 0-9 (6 bits).
extern const CodeTable baudot6Table;
// Binary-coded digits 0-9 and space as 1010 (4 bits).
extern const CodeTable bcdDigitTable;

// The character of the first row whose code equals bits, or an empty text.
QString lookupCode(const CodeTable &table, const QString &bits);

} // namespace lbl

#endif
