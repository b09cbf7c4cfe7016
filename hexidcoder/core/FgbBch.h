// BCH codes of the first-generation 406 MHz message.
#pragma once

#include <array>
#include <cstdint>

namespace fgb {

using ShortMessage = std::array<std::uint8_t, 14>; // bits 1-112
using LongMessage = std::array<std::uint8_t, 18>;  // bits 1-144

// BCH(82,61) over bits 25-85, written into bits 86-106 (earlier content of those bits is
// replaced). Works on the first 14 bytes, so a long message may be given too.
void computeBch1(std::uint8_t *msg14);
inline void computeBch1(ShortMessage &m) { computeBch1(m.data()); }
inline void computeBch1(LongMessage &m) { computeBch1(m.data()); }

// BCH(38,26) over bits 107-132, written into bits 133-144.
void computeBch2(LongMessage &msg);

// True when the stored BCH bits match the data they protect.
bool bch1Valid(const std::uint8_t *msg14);
bool bch2Valid(const LongMessage &msg);

} // namespace fgb
