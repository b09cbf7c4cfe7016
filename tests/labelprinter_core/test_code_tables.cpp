// The label library's own code tables: spot rows, widths, unused codes.
#include "LabelCodeTables.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace lbl;

namespace {
// Checks three code tables both as raw rows and through lookupCode. The first test walks the rows
// directly for count, width and uniqueness. The other two go through look, which turns a Latin-1
// bit string into the QString that lookupCode takes, and compare the character found. The tables
// are only read here, so the tests can run in any order.
QString look(const CodeTable &t, const char *bits)
{
    return lookupCode(t, QString::fromLatin1(bits));
}
} // namespace

TEST(LabelCodeTables, SizesWidthsAndUniqueCodes)
{
    struct
    {
        const CodeTable *table;
        std::size_t rows;
        int width;
    } cases[] = {{&ita2LetterTable, 27, 5}, {&baudot6Table, 39, 6}, {&bcdDigitTable, 11, 4}};
    for (const auto &c : cases) {
        EXPECT_EQ(c.table->count, c.rows);
        EXPECT_EQ(c.table->width, c.width);
        QSet<QString> codes;
        for (std::size_t i = 0; i < c.table->count; ++i) {
            const QString code = QString::fromLatin1(c.table->rows[i].code);
            EXPECT_EQ(code.size(), c.width) << c.table->rows[i].character;
            codes.insert(code);
        }
        // A set drops duplicates, so a repeated code would leave it smaller than the table: 27
        // rows with one repeat give 26 entries.
        EXPECT_EQ(std::size_t(codes.size()), c.rows);
    }
}

TEST(LabelCodeTables, SpotRowsAndCodesWithoutRow)
{
    struct
    {
        const CodeTable *table;
        const char *bits;
        // Empty marks a code without a row. A space is a real result, as "00100" in the five-bit
        // table shows. Null and empty QString compare equal, so this check does not tell them
        // apart.
        const char *character;
    } cases[] = {
        {&ita2LetterTable, "11000", "A"}, {&ita2LetterTable, "10000", "E"}, {&ita2LetterTable, "00001", "T"},
        {&ita2LetterTable, "10001", "Z"}, {&ita2LetterTable, "00100", " "}, {&ita2LetterTable, "00000", ""},
        {&ita2LetterTable, "00010", ""},  {&ita2LetterTable, "01000", ""},  {&ita2LetterTable, "11011", ""},
        {&ita2LetterTable, "11111", ""},
        {&baudot6Table, "111000", "A"},   {&baudot6Table, "110001", "Z"},   {&baudot6Table, "100100", " "},
        {&baudot6Table, "011000", "-"},   {&baudot6Table, "010111", "/"},   {&baudot6Table, "001101", "0"},
        {&baudot6Table, "011101", "1"},   {&baudot6Table, "000001", "5"},   {&baudot6Table, "000011", "9"},
        {&baudot6Table, "000000", ""},    {&baudot6Table, "100000", ""},    {&baudot6Table, "111111", ""},
        {&bcdDigitTable, "0000", "0"},    {&bcdDigitTable, "1001", "9"},    {&bcdDigitTable, "1010", " "},
        {&bcdDigitTable, "1100", ""},     {&bcdDigitTable, "1111", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(look(*c.table, c.bits), QString::fromLatin1(c.character)) << c.bits;
}

TEST(LabelCodeTables, BaudotIsLetterCodeAfterOne)
{
    for (std::size_t i = 0; i < ita2LetterTable.count; ++i) {
        const CodeRow &row = ita2LetterTable.rows[i];
        // For the row of A, "11000" becomes "111000", which must give A again. The temporary
        // QByteArray lives until look has returned, so its pointer stays valid for the call.
        EXPECT_EQ(look(baudot6Table, (QByteArray("1") + row.code).constData()),
                  QString(QLatin1Char(row.character)));
    }
}
