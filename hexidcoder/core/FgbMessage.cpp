/*
 * Joins flags, country and PDF bits into one bit string and packs it into message bytes with their
 * check codes. The order matters: the first BCH is computed on the short buffer before that is
 * copied into the long one, and the second only after PDF-2 is in place.
 */
#include "FgbMessage.h"

#include "FgbBch.h"
#include "FgbBits.h"
#include "FgbChecksum.h"

#include <algorithm>

namespace fgb {

MessageResult assembleMessage(const MessageInput &in)
{
    MessageResult r;
    r.lengthsOk = in.pdf1.size() == 49 && (!in.longMessage || in.pdf2.size() == 26);

    std::string header = in.formatFlag + in.protocolFlag;
    if (in.midBits.size() < 10)
        header += std::string(10 - in.midBits.size(), '0');
    header += in.midBits;
    header += in.pdf1;

    // Bits 25-85 into bytes 3-10 of the short buffer.
    ShortMessage a{};
    a[0] = 0xFF;
    a[1] = 0xFE;
    a[2] = 0x2F;
    packBits(a.data(), a.size(), 3, header.substr(0, 61));
    computeBch1(a);

    LongMessage b{};
    // The OR keeps the top two bits of this byte, 105 and 106, which end the first BCH code.
    std::copy(a.begin(), a.end(), b.begin());
    // First six PDF-2 bits: bits 107-112, right-aligned in byte 13.
    b[13] |= static_cast<std::uint8_t>(bitsValue(in.pdf2.substr(0, 6)) & 0x3Fu);
    if (in.pdf2.size() > 6)
        packBits(b.data(), b.size(), 14, in.pdf2.substr(6, 20));
    computeBch2(b);

    // Leaves out the format flag, bit 25, which is not part of the ID.
    r.hexId15 = bitsToHexDigits(header.substr(1));
    r.checksum = hexIdChecksum(r.hexId15);
    r.messageHex = toHex(b.data(), in.longMessage ? 18 : 14);
    return r;
}

} // namespace fgb
