/*
 * Tests characters against ASCII ranges before a text goes to Qt's conversions, which accept more
 * than is wanted here, such as blanks around a number. The numeric readers share one failure path:
 * it clears the caller's flag and returns false, which becomes 0 in their return types. The flag
 * is written on success and failure alike, so it needs no initial value, and it may be null.
 */
#include "strictText.h"

#include <cmath>

namespace strictText {

namespace {

bool fail(bool *ok)
{
    if (ok)
        *ok = false;
    return false;
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

bool isAsciiHexDigit(QChar c)
{
    return isAsciiDigit(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
           || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

bool isAsciiHex(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (!isAsciiHexDigit(c))
            return false;
    }
    return true;
}

QString asciiUpper(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return out;
}

quint64 hexValue(const QString &text, bool *ok)
{
    // Sixteen digits fill 64 bits exactly, so the conversion below cannot overflow and its own
    // flag is not asked for.
    if (text.size() > 16 || !isAsciiHex(text))
        return fail(ok);
    if (ok)
        *ok = true;
    return text.toULongLong(nullptr, 16);
}

int integer(const QString &text, int min, int max, bool *ok)
{
    // Steps over one leading '-'. An empty text or a lone "-" then has no digits left and fails.
    const int digitsFrom = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (text.size() == digitsFrom)
        return fail(ok);
    for (int i = digitsFrom; i < text.size(); ++i) {
        if (!isAsciiDigit(text.at(i)))
            return fail(ok);
    }
    bool parsed = false;
    const qlonglong value = text.toLongLong(&parsed, 10);
    // parsed is false for digits beyond 64 bits. Comparing the wide value with the int limits
    // makes the later cast lossless.
    if (!parsed || value < min || value > max)
        return fail(ok);
    if (ok)
        *ok = true;
    return static_cast<int>(value);
}

double number(const QString &text, double min, double max, bool *ok)
{
    for (const QChar c : text) {
        const bool allowed = isAsciiDigit(c) || c == QLatin1Char('.') || c == QLatin1Char('-')
                             || c == QLatin1Char('+') || c == QLatin1Char('e')
                             || c == QLatin1Char('E');
        if (!allowed)
            return fail(ok);
    }
    bool parsed = false;
    const double value = text.toDouble(&parsed);
    if (!parsed || !std::isfinite(value) || value < min || value > max)
        return fail(ok);
    if (ok)
        *ok = true;
    return value;
}

} // namespace strictText
