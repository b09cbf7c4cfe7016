// CRC-16 (polynomial 0x1021, MSB first, no reflection, no final XOR) and hex helpers
// of the '$' parameter frames.
#ifndef TORVIK_CRC_UTILS_H
#define TORVIK_CRC_UTILS_H

#include <stdint.h>

enum : uint16_t {
    CRC_INITIAL = 0xFFFF,
    // Start value of the CPU-id seed; the beacon firmware computes the seed from the same value.
    CRC_SERIAL_SEED_GUARD = 0x7E53
};

extern const uint16_t CRC_CCITT16table[256];

uint16_t calc_crc(const void *data, uint16_t length, uint16_t start);

// Seed of the '$0' frames: CRC over the three CPU-id words, each least significant byte first.
uint16_t serial_seed(const uint32_t words[3]);

// Reads count hex digits, most significant first; any other character counts as 0. The value is
// the low 32 bits of the number, as a two's complement int (8 digits from "80000000" on are
// negative; digits beyond 8 shift the first ones out).
int HexToDecimal(const char *text, int count);

// Value of one hex digit, or -1.
int hex_digit_value(char c);

#endif
