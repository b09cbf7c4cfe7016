// BCH-1 of a first-generation beacon message.
#ifndef VESSORA_FGBBCH_H
#define VESSORA_FGBBCH_H

#include <cstdint>

constexpr int fgbBch1DataBits = 61; // message bits 25-85
constexpr int fgbBch1Bits = 21;     // message bits 86-106

// The 21 BCH-1 bits (most significant first) of message bits 25-85, given with bit 25 as the
// most significant of the 61 low bits.
std::uint32_t fgbBch1(std::uint64_t dataBits);

#endif
