// The '$' parameter frames: building the four requests and taking the beacon's replies apart.
#ifndef TORVIK_DOLLAR_FRAMES_H
#define TORVIK_DOLLAR_FRAMES_H

#include "ConnectionTypes.h"

#include <stdint.h>

enum : int {
    kFrameBufferSize = 500,
    kMaxWriteBytes = 160,   // what fits a frame of kFrameBufferSize characters
    kMaxFrameLength = 0xFF, // two hex digits
    kMaxFrameOffset = 0xFFFF
};

// Each builder writes a NUL-terminated frame ending in "\r" into out (kFrameBufferSize
// characters) and returns its length, or -1 when a field does not fit the frame.
// Writes below the product area and to EXT_PROG_START are the seeded '$0' kind.
int BuildWriteFrame(char *out, int offset, const BYTE *data, int length, int productAreaSize,
                    uint16_t seed);
int BuildReadFrame(char *out, int offset, int length);
int BuildCommitFrame(char *out);
int BuildResetFrame(char *out, int mask, uint16_t seed, uint16_t *crcOut = nullptr);

enum eDollarReply { REPLY_NONE, REPLY_BAD_CRC, REPLY_SUCCESS, REPLY_PARAMS_ERROR, REPLY_READ,
                    REPLY_OTHER };

struct DollarReply {
    eDollarReply kind = REPLY_NONE;
    int start = -1;  // index of the last "$1," in the line
    int star = -1;   // index of the last '*' after it
};

// Finds the reply in a received line (the last "$1,") and checks its CRC.
DollarReply ParseDollarReply(const char *line, int len);

// The offset field of a "$1,R," reply (four hex digits and a comma), -1 when it has none.
int ReadReplyOffset(const char *line, const DollarReply &reply);

// Data bytes of a "$1,R," reply: from its eleventh character, one byte every three characters,
// at most `max`. Returns the count stored.
int DecodeReadReply(const char *line, const DollarReply &reply, BYTE *out, int max);

#endif
