// Bit texts ('0'/'1' characters, most significant bit first) and their packing into bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fgb {

// value in binary, padded on the left with '0' to width; never cut (a wider value gives a
// longer text).
std::string toBits(std::uint64_t value, int width);

// A text of '0'/'1' read as a base-2 number. Anything else (empty, other characters, more
// than 64 digits) reads as 0 with ok = false.
std::uint64_t bitsValue(const std::string &bits, bool *ok = nullptr);

// Packs a bit text into buf from byte start: full bytes of eight characters, then the
// remaining characters left-aligned in one more byte. Nothing is written at or past len.
void packBits(std::uint8_t *buf, std::size_t len, std::size_t start, const std::string &bits);

// Message bit k (1 = first transmitted) of a byte buffer.
bool messageBit(const std::uint8_t *buf, std::size_t len, int k);
void setMessageBit(std::uint8_t *buf, std::size_t len, int k, bool on);

// Bytes as upper-case hex digits, two per byte.
std::string toHex(const std::uint8_t *buf, std::size_t len);

// Groups of four characters of a bit text as hex digits (the last group may be shorter; an
// unreadable group gives '0').
std::string bitsToHexDigits(const std::string &bits);

} // namespace fgb
