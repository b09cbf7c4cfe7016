/*
 * Picks a range of bits out of a hex text by message bit number: with base 26, bits 37 to 40 are
 * the lowest bit of digit 2 and the top three bits of digit 3.
 */
#include "FgbHexBits.h"

int asciiHexDigit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

quint64 FgbHexBits::value(int first, int last) const
{
    if (last < first || first < base)
        return 0;
    const int firstDigit = (first - base) / 4;
    const int lastDigit = (last - base) / 4;
    if (lastDigit >= text.size())
        return 0;
    // Checks each digit the range touches before any bit is taken, so a bad digit gives 0 and not
    // a partly read number.
    for (int d = firstDigit; d <= lastDigit; ++d) {
        if (asciiHexDigit(text.at(d)) < 0)
            return 0;
    }
    quint64 v = 0;
    for (int bit = first; bit <= last; ++bit) {
        const int digit = asciiHexDigit(text.at((bit - base) / 4));
        const int shift = 3 - (bit - base) % 4;
        v = (v << 1) | static_cast<quint64>((digit >> shift) & 1);
    }
    return v;
}

QString FgbHexBits::bitText(int first, int last) const
{
    if (last < first)
        return QString();
    // QString::number drops leading zeros, so the padding restores the width: 5 over six bits
    // gives "000101".
    return QString::number(value(first, last), 2).rightJustified(last - first + 1, QLatin1Char('0'));
}
