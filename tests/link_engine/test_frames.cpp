// '$' frames byte by byte and the taking apart of replies.
#include "crc_utils.h"
#include "dollar_frames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
const uint32_t kCpuId[3] = {0x0012A3F4u, 0x3C5D7E9Bu, 0x00004D5Eu};

// The negative length of a refused frame becomes a marker string, so the tests can compare
// refusals and frames with the same macros. The string is cut at the returned length, not at the
// NUL.
std::string write(int offset, std::vector<BYTE> data, int productArea, uint16_t seed)
{
    char out[kFrameBufferSize];
    int n = BuildWriteFrame(out, offset, data.data(), static_cast<int>(data.size()), productArea,
                            seed);
    return n < 0 ? std::string("<refused>") : std::string(out, static_cast<size_t>(n));
}

std::string read(int offset, int length)
{
    char out[kFrameBufferSize];
    int n = BuildReadFrame(out, offset, length);
    return n < 0 ? std::string("<refused>") : std::string(out, static_cast<size_t>(n));
}

// A reply line as the beacon sends it, with the CRC computed bit by bit here.
std::string reply(const std::string &body, bool lower = false)
{
    // This second CRC stands apart from crc_utils.h, so a fault there cannot cancel itself out. It
    // starts at 0xFFFF, takes the high bit first and covers only the body, commas included, not
    // "$1," or the '*'.
    uint16_t c = 0xFFFF;
    for (unsigned char ch : body) {
        c ^= static_cast<uint16_t>(ch << 8);
        for (int i = 0; i < 8; ++i)
            c = static_cast<uint16_t>((c & 0x8000) ? (c << 1) ^ 0x1021 : c << 1);
    }
    char crc[8];
    // Only the CRC digits follow the lower flag; a body with lower-case hex has to be passed in
    // that way.
    snprintf(crc, sizeof crc, lower ? "%04x" : "%04X", c);
    return "$1," + body + "*" + crc + "\r\n";
}
}

TEST(Frames, ByteExactRequests)
{
    const uint16_t seed = serial_seed(kCpuId);
    ASSERT_EQ(0x5E3B, seed);
    char out[kFrameBufferSize];
    // The length counts the carriage return but not the NUL. A07E is the CRC from 0xFFFF over the
    // two characters "C,", the same span that reply() covers.
    ASSERT_EQ(11, BuildCommitFrame(out));
    EXPECT_STREQ("$1,C,*A07E\r", out);
    EXPECT_EQ("$1,Q,0002,01,*6C3F\r", read(0x0002, 1));
    EXPECT_EQ("$1,Q,0000,30,*42DD\r", read(0, 0x30));
    EXPECT_EQ("$1,W,0100,02,12,AB,*2E12\r", write(0x0100, {0x12, 0xAB}, 56, seed));
    // The programming markers: 0x8000 is seeded even without a product area, 0x8001 is not.
    EXPECT_EQ("$0,W,8000,01,00,*DBA2\r", write(EXT_PROG_START, {0}, 0, seed));
    // With seed 0 the frame still begins with "$0"; only the CRC differs from the line above, so
    // the form depends on the address and not on the seed.
    EXPECT_EQ("$0,W,8000,01,00,*5430\r", write(EXT_PROG_START, {0}, 0, 0));
    EXPECT_EQ("$1,W,8001,01,00,*3BEF\r", write(EXT_PROG_END, {0}, 56, seed));
    // Inside the product area: seeded; a write of nothing has no data fields.
    EXPECT_EQ("$0,W,0021,03,41,42,43,*76A7\r", write(33, {0x41, 0x42, 0x43}, 56, seed));
    EXPECT_EQ("$0,W,0000,00,*A6CA\r", write(0, {}, 56, seed));
    EXPECT_EQ("$1,W,0100,00,*D053\r", write(0x100, {}, 56, seed));
    uint16_t crc = 0;
    // A seeded CRC starts at the seed in place of 0xFFFF: from 0x5E3B over "Z,20," it comes to
    // 8832. The optional last argument hands the same value back.
    ASSERT_GT(BuildResetFrame(out, 0x20, seed, &crc), 0);
    EXPECT_STREQ("$0,Z,20,*8832\r", out);
    EXPECT_EQ(0x8832, crc);
    ASSERT_GT(BuildResetFrame(out, 0x01, seed), 0);
    EXPECT_STREQ("$0,Z,01,*D563\r", out);
}

TEST(Frames, FieldsThatDoNotFitAreRefused)
{
    std::vector<BYTE> full(kMaxWriteBytes, 0x5A);
    std::string longest = write(0x100, full, 0, 0);
    ASSERT_NE("<refused>", longest);
    // A write frame has 13 characters up to the comma after the count, three for each data byte
    // and six for '*', CRC and carriage return. The largest one fills the buffer with just the NUL
    // to spare.
    EXPECT_EQ(size_t(kFrameBufferSize - 1), longest.size());
    full.push_back(0);
    EXPECT_EQ("<refused>", write(0x100, full, 0, 0));
    // The offset field has four hex digits, and 0x10000 would need five.
    EXPECT_EQ("<refused>", write(0x10000, {1}, 0, 0));
    EXPECT_EQ("<refused>", write(-1, {1}, 0, 0));
    EXPECT_NE("<refused>", write(EXT_SET_BAUD, {1}, 0, 0));
    // The length field has two hex digits, so 255 is the most a read can ask for.
    EXPECT_EQ("<refused>", read(0, 256));
    EXPECT_EQ("<refused>", read(0x10000, 1));
    EXPECT_EQ("<refused>", read(0, -1));
    EXPECT_EQ("$1,Q,FFFF,FF,", read(0xFFFF, 255).substr(0, 13));
}

TEST(Frames, RepliesAreJudgedByTheirLastFrameAndCrc)
{
    struct Case {
        std::string line;
        eDollarReply kind;
    };
    // The echo carries no line end, so in the joined case request and reply form one line with two
    // valid frames, and the second must win.
    const std::string echo = "$1,Q,0002,01,*6C3F";
    // A '*' with wrong or too few CRC digits is a bad CRC, while a missing '*' or an empty body is
    // no frame at all. A sound frame with an unknown word is REPLY_OTHER.
    const std::vector<Case> cases = {
        {reply("SUCCESS,"), REPLY_SUCCESS},
        {reply("PARAMS_ERROR,"), REPLY_PARAMS_ERROR},
        {reply("R,0002,38,"), REPLY_READ},
        {reply("R,0002,ab,", true), REPLY_READ},
        {echo + reply("R,0002,38,"), REPLY_READ},
        {"noise>" + reply("SUCCESS,"), REPLY_SUCCESS},
        {reply("WHATEVER,"), REPLY_OTHER},
        {"$1,SUCCESS,*0000\r\n", REPLY_BAD_CRC},
        {"$1,SUCCESS,*A0\r\n", REPLY_BAD_CRC},
        {"$1,SUCCESS,\r\n", REPLY_NONE},
        {"$1,*1234\r\n", REPLY_NONE},
        {"SUCCESS\r\n", REPLY_NONE},
    };
    for (const Case &c : cases) {
        DollarReply r = ParseDollarReply(c.line.c_str(), static_cast<int>(c.line.size()));
        EXPECT_EQ(c.kind, r.kind) << c.line;
    }
}

TEST(Frames, ReadDataIsBoundedByRequestAndReply)
{
    std::string line = reply("R,0010,0A,bC,7f,");
    DollarReply r = ParseDollarReply(line.c_str(), static_cast<int>(line.size()));
    ASSERT_EQ(REPLY_READ, r.kind);
    BYTE out[8] = {0};
    EXPECT_EQ(3, DecodeReadReply(line.c_str(), r, out, 8));
    EXPECT_EQ(0x0A, out[0]);
    EXPECT_EQ(0xBC, out[1]);
    EXPECT_EQ(0x7F, out[2]);
    BYTE two[2] = {0};
    // Three fields arrived but there is room for two: the smaller number limits what is written.
    EXPECT_EQ(2, DecodeReadReply(line.c_str(), r, two, 2));
    std::string empty = reply("R,0010,");
    // The parsed result belongs to the line it came from, so the new line is parsed before it is
    // decoded.
    r = ParseDollarReply(empty.c_str(), static_cast<int>(empty.size()));
    EXPECT_EQ(0, DecodeReadReply(empty.c_str(), r, out, 8));
}

// The offset a read reply answers: four hex digits of either case and a comma, else none.
TEST(Frames, ReadReplyNamesItsOffset)
{
    const std::vector<std::pair<std::string, int>> cases = {
        {reply("R,0040,AA,"), 0x40},
        {"noise" + reply("R,00ab,01,", true), 0xAB},
        {reply("R,0040,"), 0x40},
        {reply("R,40,AA,"), -1},
        {reply("R,00G0,AA,"), -1},
        {reply("R,0040"), -1},
    };
    for (const auto &c : cases) {
        DollarReply r = ParseDollarReply(c.first.c_str(), static_cast<int>(c.first.size()));
        // A malformed offset does not change the kind: the reply still parses as REPLY_READ, and
        // only ReadReplyOffset tells that it names no usable offset.
        ASSERT_EQ(REPLY_READ, r.kind) << c.first;
        EXPECT_EQ(c.second, ReadReplyOffset(c.first.c_str(), r)) << c.first;
    }
}
