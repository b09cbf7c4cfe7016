/*
 * Converts between numbers, texts of '0' and '1', and message bytes, most significant bit first.
 * Message bits count from 1: bit k lies in byte (k - 1) / 8, so bit 25 is the top bit of byte 3.
 * Positions outside the buffer read as false and are ignored on writing, without any error to the
 * caller.
 */
#include "FgbBits.h"

namespace fgb {

std::string toBits(std::uint64_t value, int width)
{
    std::string out;
    while (value) {
        out.insert(out.begin(), (value & 1u) ? '1' : '0');
        value >>= 1;
    }
    // Zero never enters the loop, so its single digit is added here.
    if (out.empty())
        out = "0";
    if (static_cast<int>(out.size()) < width)
        out.insert(out.begin(), static_cast<std::size_t>(width) - out.size(), '0');
    return out;
}

std::uint64_t bitsValue(const std::string &bits, bool *ok)
{
    if (ok)
        *ok = false;
    if (bits.empty() || bits.size() > 64)
        return 0;
    std::uint64_t v = 0;
    for (char c : bits) {
        if (c != '0' && c != '1')
            return 0;
        v = (v << 1) | (c == '1' ? 1u : 0u);
    }
    if (ok)
        *ok = true;
    return v;
}

void packBits(std::uint8_t *buf, std::size_t len, std::size_t start, const std::string &bits)
{
    const std::size_t n = bits.size();
    std::size_t byte = start;
    std::size_t off = 0;
    // The strict comparison leaves the last group, even a full one of eight, to the code after the
    // loop: 16 characters give one pass here and one final byte.
    for (; off + 8 < n; off += 8, ++byte) {
        if (byte < len)
            buf[byte] = static_cast<std::uint8_t>(bitsValue(bits.substr(off, 8)));
    }
    const std::string rest = bits.substr(off);
    if (byte < len) {
        const std::uint64_t v = bitsValue(rest);
        // Moves a short group to the top of the byte: "101" is 5, and 5 << 5 gives 0xA0. An empty
        // text writes a zero byte.
        buf[byte] = static_cast<std::uint8_t>((v << (8 - rest.size())) & 0xFFu);
    }
}

bool messageBit(const std::uint8_t *buf, std::size_t len, int k)
{
    if (k < 1 || static_cast<std::size_t>(k - 1) / 8 >= len)
        return false;
    return buf[(k - 1) / 8] & (0x80u >> ((k - 1) % 8));
}

void setMessageBit(std::uint8_t *buf, std::size_t len, int k, bool on)
{
    if (k < 1 || static_cast<std::size_t>(k - 1) / 8 >= len)
        return;
    const std::uint8_t mask = static_cast<std::uint8_t>(0x80u >> ((k - 1) % 8));
    if (on)
        buf[(k - 1) / 8] |= mask;
    else
        buf[(k - 1) / 8] &= static_cast<std::uint8_t>(~mask);
}

std::string toHex(const std::uint8_t *buf, std::size_t len)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(len * 2);
    for (std::size_t i = 0; i < len; ++i) {
        out += digits[buf[i] >> 4];
        out += digits[buf[i] & 0x0F];
    }
    return out;
}

std::string bitsToHexDigits(const std::string &bits)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    // A short last group is read as a number of its own and not left-aligned as in packBits: "11"
    // gives '3'.
    for (std::size_t off = 0; off < bits.size(); off += 4)
        out += digits[bitsValue(bits.substr(off, 4)) & 0x0F];
    return out;
}

} // namespace fgb
