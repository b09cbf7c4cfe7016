// CRC-16 and the text of frames and replies, as the beacon computes them.
#include "beaconsim.h"

#include <cstdio>

namespace beaconsim {

// Works bit by bit, highest bit first, without a table. The start value is the caller's, and zero
// length returns it unchanged. "123456789" from 0xFFFF gives 0x29B1.
uint16_t crc16(const void *data, size_t len, uint16_t start)
{
    const uint8_t *p = static_cast<const uint8_t *>(data);
    uint16_t crc = start;
    for (size_t i = 0; i < len; ++i) {
        crc = static_cast<uint16_t>(crc ^ (p[i] << 8));
        for (int bit = 0; bit < 8; ++bit) {
            if (crc & 0x8000)
                crc = static_cast<uint16_t>((crc << 1) ^ 0x1021);
            else
                crc = static_cast<uint16_t>(crc << 1);
        }
    }
    return crc;
}

// Lays out each word low byte first whatever the host's byte order: 0x11223344 becomes 44 33 22
// 11.
uint16_t serialSeedOf(const uint32_t cpuId[3])
{
    uint8_t bytes[12];
    for (int w = 0; w < 3; ++w)
        for (int i = 0; i < 4; ++i)
            bytes[w * 4 + i] = static_cast<uint8_t>(cpuId[w] >> (8 * i));
    return crc16(bytes, sizeof bytes, 0x7E53);
}

static std::string hex4(uint16_t v)
{
    char b[8];
    std::snprintf(b, sizeof b, "%04X", v);
    return b;
}

// The CRC covers the body alone, not "$", the kind or the comma.
std::string makeFrame(char kind, const std::string &body, uint16_t start)
{
    return std::string("$") + kind + "," + body + "*" + hex4(crc16(body, start)) + "\r";
}

// Unlike makeFrame(), adds no carriage return.
std::string makeReply(const std::string &body)
{
    return "$1," + body + "*" + hex4(crc16(body, 0xFFFF));
}

static int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool replyCrcOk(const std::string &lineIn)
{
    std::string line = lineIn;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    // Searching from the end skips an echo standing before the reply.
    size_t start = line.rfind("$1,");
    if (start == std::string::npos)
        return false;
    size_t star = line.rfind('*');
    // Requires a nonempty body and exactly four characters after the star: in "$1,ab*1234" the
    // star is at 5 and the size is 10.
    if (star == std::string::npos || star <= start + 3 || star + 5 != line.size())
        return false;
    int v = 0;
    for (size_t i = star + 1; i < star + 5; ++i) {
        int h = hexDigit(line[i]);
        if (h < 0)
            return false;
        v = v * 16 + h;
    }
    return crc16(line.data() + start + 3, star - start - 3, 0xFFFF) == v;
}

} // namespace beaconsim
