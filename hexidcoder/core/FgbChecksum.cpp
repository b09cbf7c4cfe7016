/*
 * Folds the character codes of an ID into a running value, with a multiplier that changes at each
 * step, and keeps the low 20 bits as five hex digits.
 */
#include "FgbChecksum.h"

#include <cstdint>
#include <cstdio>

namespace fgb {

namespace {

std::int64_t charCode(char c)
{
    if (c >= '0' && c <= '9')
        return c;
    if (c >= 'A' && c <= 'F')
        return c;
    // Lower case takes the code of upper case, so both spellings of an ID give the same checksum.
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 'A';
    return 0;
}

} // namespace

std::string hexIdChecksum(const std::string &hexId15)
{
    if (hexId15.size() != 15)
        return std::string();
    std::int64_t v = 0;
    std::int64_t m = 3803;
    for (int i = 0; i < 14; ++i) {
        v = (m * v + charCode(hexId15[static_cast<std::size_t>(i)])) % 538471;
        m = (m * 3911) % 3847;
    }
    const std::int64_t r = (m * v + charCode(hexId15[14])) & 0xFFFFF;
    char out[8];
    std::snprintf(out, sizeof out, "%05X", static_cast<unsigned>(r));
    return out;
}

} // namespace fgb
