// Strict readings of hex and number texts: ASCII digits only, nothing around them (no blank,
// sign, "0x" or digits of other scripts), and numbers that are finite and within range.
#ifndef VESSORA_STRICT_TEXT_H
#define VESSORA_STRICT_TEXT_H

#include <QString>

namespace strictText {

bool isAsciiHexDigit(QChar c);
// A text of one or more ASCII hex digits and nothing else.
bool isAsciiHex(const QString &text);
// The text with ASCII letters in upper case and every other character unchanged (so that no
// character of another script turns into ASCII letters, as U+FB00 into "FF").
QString asciiUpper(const QString &text);
// The value of a text of 1 to 16 ASCII hex digits; 0 with ok false for any other text.
quint64 hexValue(const QString &text, bool *ok = nullptr);
// A decimal integer (an optional '-', then ASCII digits) within [min, max]; 0 with ok false
// otherwise.
int integer(const QString &text, int min, int max, bool *ok = nullptr);
// A decimal number (ASCII digits, an optional sign, point and exponent; no blanks) that is
// finite and within [min, max]; 0 with ok false otherwise.
double number(const QString &text, double min, double max, bool *ok = nullptr);

} // namespace strictText

#endif
