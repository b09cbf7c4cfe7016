/*
 * Reads a typed position and encodes it as the bit strings of the location protocols. Parsing
 * accepts the text step by step and checks the range last. Encoding splits each coordinate into a
 * coarse value rounded to the nearest step and an offset that corrects it. The range is not
 * checked again when encoding, so the field widths rely on magnitudes of at most 90 and 180
 * degrees, which parsePositionEntry ensures for what it accepts.
 */
#include "FgbPosition.h"

#include "FgbBits.h"

#include <cmath>
#include <cstdint>
#include <locale>
#include <sstream>

namespace fgb {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The degree sign as its two UTF-8 bytes.
const std::string degreeSign = "\xC2\xB0";

// One coordinate at pos: optional '-', 1..maxDigits digits, optional ".digits", optional
// degree sign. Returns false when the text there is not of that form.
bool readCoordinate(const std::string &t, std::size_t &pos, int maxDigits, double *value)
{
    const std::size_t start = pos;
    if (pos < t.size() && t[pos] == '-')
        ++pos;
    int digits = 0;
    while (pos < t.size() && isDigit(t[pos])) {
        ++pos;
        ++digits;
    }
    if (digits < 1 || digits > maxDigits)
        return false;
    if (pos < t.size() && t[pos] == '.') {
        std::size_t p = pos + 1;
        while (p < t.size() && isDigit(t[p]))
            ++p;
        // A point needs a digit after it, so "43." is refused.
        if (p == pos + 1)
            return false;
        pos = p;
    }
    std::istringstream in(t.substr(start, pos - start));
    // Keeps '.' as the decimal point whatever the program's global locale is.
    in.imbue(std::locale::classic());
    double v = 0;
    in >> v;
    if (in.fail())
        return false;
    *value = v;
    // pos is at most t.size() here, so compare finds no match at the end of the text rather than
    // throwing.
    if (t.compare(pos, degreeSign.size(), degreeSign) == 0)
        pos += degreeSign.size();
    return true;
}

} // namespace

PositionEntry parsePositionEntry(const std::string &text, double *lat, double *lon)
{
    std::size_t pos = 0;
    double la = 0, lo = 0;
    if (!readCoordinate(text, pos, 2, &la))
        return PositionEntry::BadFormat;
    if (pos < text.size() && isSpace(text[pos]))
        ++pos;
    if (pos >= text.size() || text[pos] != ',')
        return PositionEntry::BadFormat;
    ++pos;
    if (pos < text.size() && isSpace(text[pos]))
        ++pos;
    if (!readCoordinate(text, pos, 3, &lo))
        return PositionEntry::BadFormat;
    while (pos < text.size() && isSpace(text[pos]))
        ++pos;
    if (pos < text.size() && text[pos] != ',')
        return PositionEntry::BadFormat;
    // Checked after the form, so latitude 91 is OutOfRange, while 100 has too many digits and is
    // already BadFormat.
    if (std::fabs(la) > 90.0 || std::fabs(lo) > 180.0)
        return PositionEntry::OutOfRange;
    *lat = la;
    *lon = lo;
    return PositionEntry::Ok;
}

namespace {

struct Coordinate {
    std::string coarse; // flag and units (degrees and steps in mode 2)
    std::string offset; // sign, minutes, 4-second steps
};

// All offsets are counted in 4-second units (1/900 degree), so they come out exact.
Coordinate encodeCoordinate(double value, bool longitude, int mode, int variant)
{
    Coordinate c;
    c.coarse = value < 0 ? "1" : "0";
    const double a = std::fabs(value);
    // For 43.56 degrees in mode 0, fine is 39204. The nearest quarter degree is 174 units, or
    // 39150, which leaves an offset of 54: sign "1", 3 minutes and 9 steps of 4 seconds.
    const std::int64_t fine = std::llround(a * 900.0);
    std::int64_t coarse = 0;
    if (mode == 0 || mode == 1) {
        const int perDegree = mode == 0 ? 4 : 2;
        const std::int64_t units = std::llround(a * perDegree);
        coarse = units * (900 / perDegree);
        // Latitude takes 9 bits in mode 0 and 8 in mode 1, enough for 90 degrees as 360 quarters
        // or 180 halves; longitude takes one bit more.
        c.coarse += toBits(static_cast<std::uint64_t>(units), (longitude ? 10 : 9) - mode);
    } else {
        // Variant 0 counts 2-minute steps in five bits, variant 1 counts 4-minute steps in four.
        const int s = variant == 0 ? 30 : 15;
        std::int64_t degrees = static_cast<std::int64_t>(std::trunc(a));
        const double frac = a - std::floor(a);
        std::int64_t steps = std::llround(frac * s);
        // Rounding can reach a full degree: 43.99 gives 30 steps of 30, which must become 44
        // degrees and 0 steps to fit the field.
        if (steps == s) {
            ++degrees;
            steps = 0;
        }
        // Counts in 2-minute steps for either variant; this matters for variant 0 alone, as
        // encodePosition does not write the offset of variant 1.
        coarse = static_cast<std::int64_t>(std::floor(a)) * 900 + std::llround(frac * 30) * 30;
        c.coarse += toBits(static_cast<std::uint64_t>(degrees), longitude ? 8 : 7);
        c.coarse += toBits(static_cast<std::uint64_t>(steps), 5 - variant);
    }
    std::int64_t off = fine - coarse;
    // The sign is relative to the magnitude, not to north or east: "1" adds to the coarse value
    // and also stands for a zero offset.
    c.offset = off < 0 ? "0" : "1";
    if (off < 0)
        off = -off;
    // The offset is at most half a coarse step: 7.5 minutes in mode 0, 15 in mode 1 and 1 in mode
    // 2, so 5, 4 and 2 bits hold the minutes.
    const int minuteWidth = mode == 2 ? 2 : 5 - mode;
    c.offset += toBits(static_cast<std::uint64_t>(off / 15), minuteWidth);
    c.offset += toBits(static_cast<std::uint64_t>(off % 15), 4);
    return c;
}

} // namespace

void encodePosition(double latitude, double longitude, int mode, int variant, bool useDefault,
                    std::array<std::string, 2> &result)
{
    const bool userVariant = mode == 2 && variant == 1;
    if (mode < 0 || mode > 2 || (mode == 2 && variant != 0 && variant != 1))
        return;
    // The default patterns have the same lengths as the encoded fields, for example 21 and 20 bits
    // in mode 0.
    if (useDefault) {
        switch (mode) {
        case 0:
            result[0] = "011111111101111111111";
            result[1] = "10000011111000001111";
            break;
        case 1:
            result[0] = "0111111110111111111";
            result[1] = "100001111100001111";
            break;
        default:
            if (userVariant) {
                result[1] = "0111111100000111111110000";
            } else {
                result[0] = "011111110000001111111100000";
                result[1] = "10011111001111";
            }
            break;
        }
        return;
    }
    const Coordinate la = encodeCoordinate(latitude, false, mode, variant);
    const Coordinate lo = encodeCoordinate(longitude, true, mode, variant);
    if (userVariant) {
        result[1] = la.coarse + lo.coarse;
        return;
    }
    result[0] = la.coarse + lo.coarse;
    result[1] = la.offset + lo.offset;
}

} // namespace fgb
