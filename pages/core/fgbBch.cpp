#include "fgbBch.h"

namespace {
// x^21 + x^18 + x^17 + x^15 + x^14 + x^12 + x^11 + x^8 + x^7 + x^6 + x^5 + x + 1
constexpr std::uint32_t bch1Generator = 0x26D9E3;
} // namespace

std::uint32_t fgbBch1(std::uint64_t dataBits)
{
    // The data followed by 21 zero bits, divided by the generator over GF(2).
    std::uint64_t remainder = 0;
    for (int i = fgbBch1DataBits - 1; i >= -fgbBch1Bits; --i) {
        remainder = (remainder << 1) | (i >= 0 ? (dataBits >> i) & 1 : 0);
        if (remainder & (std::uint64_t(1) << fgbBch1Bits))
            remainder ^= bch1Generator;
    }
    return static_cast<std::uint32_t>(remainder);
}
