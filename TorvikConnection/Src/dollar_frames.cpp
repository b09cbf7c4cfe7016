/*
 * Builds each request as text in the caller's buffer and closes it through sealFrame, which adds
 * the checksum and carriage return. On the way back, ParseDollarReply locates the reply in a
 * received line, checks its checksum and sorts it by kind. The positions it stores are indexes
 * into that same line, so ReadReplyOffset and DecodeReadReply must be given the unchanged line
 * together with its DollarReply.
 */
#include "dollar_frames.h"

#include "crc_utils.h"

#include <cstdio>
#include <cstring>

namespace {
// Appends "*CRC\r" over the frame from its fourth character; returns the whole length.
int sealFrame(char *out, int len, uint16_t start, uint16_t *crcOut = nullptr)
{
    // The CRC skips the three characters of "$0," or "$1,", so the kind digit is not covered; for
    // the commit frame it runs over "C," alone.
    uint16_t crc = calc_crc(out + 3, static_cast<uint16_t>(len - 3), start);
    if (crcOut)
        *crcOut = crc;
    return len + std::snprintf(out + len, static_cast<size_t>(kFrameBufferSize - len), "*%04X\r",
                               crc);
}
}

int BuildWriteFrame(char *out, int offset, const BYTE *data, int length, int productAreaSize,
                    uint16_t seed)
{
    // At 160 bytes the frame is exactly full: 13 header characters, 480 for the data, 6 for the
    // checksum and line end, then the NUL make 500.
    if (offset < 0 || offset > kMaxFrameOffset || length < 0 || length > kMaxWriteBytes
        || (length > 0 && !data))
        return -1;
    const bool seeded = offset < productAreaSize || offset == EXT_PROG_START;
    int len = std::snprintf(out, kFrameBufferSize, "$%c,W,%04X,%02X,", seeded ? '0' : '1',
                            static_cast<unsigned>(offset), static_cast<unsigned>(length));
    for (int i = 0; i < length; ++i)
        len += std::snprintf(out + len, static_cast<size_t>(kFrameBufferSize - len), "%02X,",
                             data[i]);
    return sealFrame(out, len, seeded ? seed : static_cast<uint16_t>(CRC_INITIAL));
}

int BuildReadFrame(char *out, int offset, int length)
{
    if (offset < 0 || offset > kMaxFrameOffset || length < 0 || length > kMaxFrameLength)
        return -1;
    int len = std::snprintf(out, kFrameBufferSize, "$1,Q,%04X,%02X,", static_cast<unsigned>(offset),
                            static_cast<unsigned>(length));
    return sealFrame(out, len, CRC_INITIAL);
}

int BuildCommitFrame(char *out)
{
    int len = std::snprintf(out, kFrameBufferSize, "$1,C,");
    return sealFrame(out, len, CRC_INITIAL);
}

int BuildResetFrame(char *out, int mask, uint16_t seed, uint16_t *crcOut)
{
    int len = std::snprintf(out, kFrameBufferSize, "$0,Z,%02X,", static_cast<unsigned>(mask));
    return sealFrame(out, len, seed, crcOut);
}

DollarReply ParseDollarReply(const char *line, int len)
{
    DollarReply r;
    // Searching from the end passes over an echoed request earlier in the line. Starting at len -
    // 3 keeps line[i + 2] in range; a shorter line leaves REPLY_NONE.
    for (int i = len - 3; i >= 0; --i) {
        if (line[i] == '$' && line[i + 1] == '1' && line[i + 2] == ',') {
            r.start = i;
            break;
        }
    }
    if (r.start < 0)
        return r;
    for (int i = len - 1; i > r.start + 3; --i) {
        if (line[i] == '*') {
            r.star = i;
            break;
        }
    }
    if (r.star < 0)
        return r;
    const char *body = line + r.start + 3;
    const int bodyLen = r.star - (r.start + 3);
    // A checksum cut short counts as a bad one. Replies are checked from CRC_INITIAL even when the
    // request was seeded.
    if (len - (r.star + 1) < 4
        || calc_crc(body, static_cast<uint16_t>(bodyLen), CRC_INITIAL)
               != HexToDecimal(line + r.star + 1, 4)) {
        r.kind = REPLY_BAD_CRC;
        return r;
    }
    const char *reply = line + r.start;
    const int replyLen = r.star - r.start;
    auto begins = [&](const char *text) {
        int n = static_cast<int>(std::strlen(text));
        return replyLen >= n && std::strncmp(reply, text, static_cast<size_t>(n)) == 0;
    };
    if (begins("$1,SUCCESS"))
        r.kind = REPLY_SUCCESS;
    else if (begins("$1,PARAMS_ERROR"))
        r.kind = REPLY_PARAMS_ERROR;
    else if (begins("$1,R,"))
        r.kind = REPLY_READ;
    else
        r.kind = REPLY_OTHER;
    return r;
}

int ReadReplyOffset(const char *line, const DollarReply &reply)
{
    const int at = reply.start + 5; // after "$1,R,"
    if (reply.star < at + 5 || line[at + 4] != ',')
        return -1;
    int offset = 0;
    for (int i = at; i < at + 4; ++i) {
        const int digit = hex_digit_value(line[i]);
        if (digit < 0)
            return -1;
        offset = offset * 16 + digit;
    }
    return offset;
}

int DecodeReadReply(const char *line, const DollarReply &reply, BYTE *out, int max)
{
    int count = 0;
    // In "$1,R,0010,AB,CD,*" the star is at 16, so p takes 10 and 13 and stops at 16, giving two
    // bytes. An unparsed reply has star -1 and gives 0.
    for (int p = reply.start + 10; p + 2 <= reply.star && count < max; p += 3)
        out[count++] = static_cast<BYTE>(HexToDecimal(line + p, 2));
    return count;
}
