#pragma once

#include <QString>
#include <QtGlobal>

// Reads numbered message bits out of a text of hex digits. Digit k holds the bits
// firstBit + 4k to firstBit + 4k + 3, most significant first.
class FgbHexBits
{
public:
    FgbHexBits(const QString &digits, int firstBit) : text(digits), base(firstBit) {}

    // Bits first to last (at most 64) as an unsigned number whose most significant bit is
    // bit first. A group of digits that holds a character other than an ASCII hex digit
    // (or lies beyond the text) reads as 0.
    quint64 value(int first, int last) const;
    // The same bits as a text of '0' and '1', first bit first.
    QString bitText(int first, int last) const;

private:
    QString text;
    int base;
};

// Value of an ASCII hex digit, or -1.
int asciiHexDigit(QChar c);
