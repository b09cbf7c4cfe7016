/*
 * Computes a table-driven 16-bit CRC, derives a seed from three serial words with it, and converts
 * hex text to numbers.
 */
#include "crc_utils.h"

namespace {
// Each entry is the CRC of one byte, high bit first: for 1, seven shifts reach 0x8000 and the
// eighth gives 0x1021.
struct CrcTable {
    uint16_t v[256];
    constexpr CrcTable() : v() {
        for (int i = 0; i < 256; ++i) {
            uint16_t r = static_cast<uint16_t>(i << 8);
            for (int b = 0; b < 8; ++b)
                r = static_cast<uint16_t>((r & 0x8000) ? (r << 1) ^ 0x1021 : (r << 1));
            v[i] = r;
        }
    }
};
constexpr CrcTable kTable;
}

const uint16_t CRC_CCITT16table[256] = {
#define R(i) kTable.v[i]
#define R8(i) R(i), R(i + 1), R(i + 2), R(i + 3), R(i + 4), R(i + 5), R(i + 6), R(i + 7)
#define R64(i) R8(i), R8(i + 8), R8(i + 16), R8(i + 24), R8(i + 32), R8(i + 40), R8(i + 48), R8(i + 56)
    R64(0), R64(64), R64(128), R64(192)
#undef R64
#undef R8
#undef R
};

// Longer data can be checked in pieces by passing each result as the next start; length 0 returns
// start.
uint16_t calc_crc(const void *data, uint16_t length, uint16_t start)
{
    const uint8_t *p = static_cast<const uint8_t *>(data);
    uint16_t crc = start;
    for (uint16_t i = 0; i < length; ++i)
        crc = static_cast<uint16_t>((crc << 8) ^ CRC_CCITT16table[((crc >> 8) ^ p[i]) & 0xFF]);
    return crc;
}

uint16_t serial_seed(const uint32_t words[3])
{
    uint8_t bytes[12];
    // Low byte first on every host: 0x11223344 becomes 44 33 22 11.
    for (int w = 0; w < 3; ++w)
        for (int b = 0; b < 4; ++b)
            bytes[w * 4 + b] = static_cast<uint8_t>(words[w] >> (8 * b));
    return calc_crc(bytes, sizeof bytes, CRC_SERIAL_SEED_GUARD);
}

int hex_digit_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

int HexToDecimal(const char *text, int count)
{
    // Unsigned, so excess digits wrap and the last eight remain. Exactly count characters are
    // read, without stopping at a NUL; "1G" gives 16.
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        int d = hex_digit_value(text[i]);
        value = value * 16u + static_cast<uint32_t>(d < 0 ? 0 : d);
    }
    return static_cast<int32_t>(value);
}
