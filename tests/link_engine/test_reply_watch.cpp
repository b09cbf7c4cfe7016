// What an attempt of a '$' request receives, judged against the reply it waits for: whether the
// bytes can still become that reply.
#include "crc_utils.h"
#include "dollar_frames.h"
#include "reply_watch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {
// "$1," body "*" CRC, without line end.
std::string reply(const std::string &body, bool lower = false)
{
    char crc[8];
    std::snprintf(crc, sizeof crc, lower ? "%04x" : "%04X",
                  calc_crc(body.data(), static_cast<uint16_t>(body.size()), CRC_INITIAL));
    return "$1," + body + "*" + crc;
}

std::string readFrame(int offset, int length)
{
    char out[kFrameBufferSize];
    return std::string(out, static_cast<size_t>(BuildReadFrame(out, offset, length)));
}

std::string commitFrame()
{
    char out[kFrameBufferSize];
    return std::string(out, static_cast<size_t>(BuildCommitFrame(out)));
}

std::string writeFrame()
{
    char out[kFrameBufferSize];
    const BYTE data[] = {0x41, 0x42};
    return std::string(out, static_cast<size_t>(BuildWriteFrame(out, 0x21, data, 2, 56, 0x5E3B)));
}

// The frame as the console echoes it: without its carriage return.
std::string echoOf(const std::string &frame) { return frame.substr(0, frame.size() - 1); }

bool impossibleAfter(const std::string &frame, int readLength, const std::string &bytes,
                     bool byteByByte)
{
    ReplyWatch w;
    w.Expect(frame.data(), static_cast<int>(frame.size()), readLength);
    const BYTE *p = reinterpret_cast<const BYTE *>(bytes.data());
    if (byteByByte) {
        for (size_t i = 0; i < bytes.size(); ++i)
            w.Feed(p + i, 1);
    } else {
        w.Feed(p, static_cast<int>(bytes.size()));
    }
    return w.Impossible();
}
} // namespace

TEST(ReplyWatch, BytesThatCanStillBecomeTheReply)
{
    const std::string read3 = readFrame(0x56, 3);
    const std::string commit = commitFrame();
    const std::string seeded = writeFrame();
    struct Case {
        const char *what;
        std::string frame;
        int readLength;
        std::string bytes;
        bool impossible;
    };
    const std::vector<Case> cases = {
        {"nothing yet", read3, 3, "", false},
        {"prompt, echo and its line end", read3, 3, ">" + echoOf(read3) + "\r\n", false},
        {"echo, then a reply arriving", read3, 3, echoOf(read3) + "\r\n" + reply("R,0056,AB,C"),
         false},
        {"echo and reply on one line", read3, 3, echoOf(read3) + reply("R,0056,AB,CD,EF,") + "\r",
         false},
        {"lower-case digits", read3, 3, reply("R,0056,ab,cd,ef,", true) + "\r", false},
        {"fewer data fields than asked", read3, 3, reply("R,0056,AB,CD,") + "\r", false},
        {"success", commit, -1, echoOf(commit) + "\r\n" + reply("SUCCESS,") + "\r", false},
        {"refused", read3, 3, reply("PARAMS_ERROR,") + "\r", false},
        {"a seeded frame's echo", seeded, -1, echoOf(seeded) + "\r\n$1,SUCC", false},
        {"a line judged by its last reply start", commit, -1, "$1,SUC$1,SUCCESS,*", false},
        {"prompts, no reply yet", commit, -1, "\r\n>\r\n>", false},
        // Something else came.
        {"a noise byte", read3, 3, std::string(1, '\x93'), true},
        {"text", read3, 3, "OK\r\n", true},
        {"another echo", read3, 3, "$1,Q,0057", true},
        {"an unknown kind", read3, 3, "$1,X", true},
        {"read data for a commit", commit, -1, "$1,R,", true},
        {"a control byte in the body", read3, 3, "$1,R,0056,\x01", true},
        {"a CRC that is no hex", commit, -1, "$1,SUCCESS,*91G", true},
        {"something after the CRC", commit, -1, reply("SUCCESS,") + "x", true},
        // More than the reply can hold.
        {"more data fields than asked", read3, 3, "$1,R,0056,AB,CD,EF,01,", true},
        {"a success with a long body", commit, -1, "$1,SUCCESS,0123456789", true},
        // The reply line came and did not end the request (a wrong CRC).
        {"a whole reply line", commit, -1, "$1,SUCCESS,*0000\r\n", true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.impossible, impossibleAfter(c.frame, c.readLength, c.bytes, false)) << c.what;
        EXPECT_EQ(c.impossible, impossibleAfter(c.frame, c.readLength, c.bytes, true))
            << c.what << ", byte by byte";
    }
}

// An attempt takes its prompts, echo and the longest reply, and not a byte more.
TEST(ReplyWatch, AnAttemptHoldsTheLongestReplyAndNoMore)
{
    const std::string frame = readFrame(0x0002, 255);
    ReplyWatch w;
    w.Expect(frame.data(), static_cast<int>(frame.size()), 255);
    // The echo with its line end, "$1,R,0002," three characters a byte, "*CRC", the line end.
    const int replyLine = 10 + 3 * 255 + 5 + 2;
    EXPECT_EQ(ReplyWatch::kFillerBytes + static_cast<int>(frame.size()) + 1 + replyLine,
              w.AttemptBytes());

    std::string data = "R,0002,";
    for (int i = 0; i < 255; ++i)
        data += "5A,";
    const std::string longest = ">" + echoOf(frame) + "\r\n" + reply(data) + "\r";
    w.Feed(reinterpret_cast<const BYTE *>(longest.data()), static_cast<int>(longest.size()));
    EXPECT_FALSE(w.Impossible());

    // Prompts alone: as many as an attempt holds.
    for (int more : {0, 1}) {
        w.NewAttempt();
        const std::string prompts(static_cast<size_t>(w.AttemptBytes() + more), '>');
        w.Feed(reinterpret_cast<const BYTE *>(prompts.data()), static_cast<int>(prompts.size()));
        EXPECT_EQ(more == 1, w.Impossible()) << more;
    }
    // A new attempt judges its own bytes.
    w.NewAttempt();
    EXPECT_FALSE(w.Impossible());
}

// Which bytes belong to an answer: line ends and prompts alone, or a bare '$', do not (a line
// that sends only those is as good as silent); the echo, a reply past its '$', and anything that
// can no longer become the reply do.
TEST(ReplyWatch, BytesOfAnAnswer)
{
    const std::string read3 = readFrame(0x56, 3);
    const std::vector<std::pair<std::string, bool>> cases = {
        {">", false},
        {"\r\n>", false},
        {"$", false},
        {"$$$", false},
        {"$1", true},
        {echoOf(read3).substr(0, 4), true},
        {"x", true},
        {std::string(1, '\x93'), true},
        {"$>", true},
    };
    for (const auto &c : cases) {
        ReplyWatch w;
        w.Expect(read3.data(), static_cast<int>(read3.size()), 3);
        EXPECT_EQ(c.second, w.Feed(reinterpret_cast<const BYTE *>(c.first.data()),
                                   static_cast<int>(c.first.size())))
            << c.first;
    }
    // Once nothing can become the reply, every byte counts, prompts too.
    ReplyWatch w;
    w.Expect(read3.data(), static_cast<int>(read3.size()), 3);
    const BYTE noise = 'x', prompt = '>';
    EXPECT_TRUE(w.Feed(&noise, 1));
    EXPECT_TRUE(w.Feed(&prompt, 1));
}

// A reply line arriving (past its "$1,") and which one of the attempt it is.
TEST(ReplyWatch, ReplyLinesArriving)
{
    const std::string read3 = readFrame(0x56, 3);
    ReplyWatch w;
    w.Expect(read3.data(), static_cast<int>(read3.size()), 3);
    auto feed = [&](const std::string &bytes) {
        w.Feed(reinterpret_cast<const BYTE *>(bytes.data()), static_cast<int>(bytes.size()));
    };
    feed(echoOf(read3) + "\r\n$1");
    EXPECT_FALSE(w.ReplyArriving());
    feed(",R,0056,AB,");
    EXPECT_TRUE(w.ReplyArriving());
    EXPECT_EQ(1, w.RepliesBegun());
    feed("$");
    EXPECT_FALSE(w.ReplyArriving());
    feed("1,R,");
    EXPECT_TRUE(w.ReplyArriving());
    EXPECT_EQ(2, w.RepliesBegun());
    w.NewAttempt();
    feed(reply("SUCCESS,") + "\r\n");
    EXPECT_FALSE(w.ReplyArriving());
    EXPECT_EQ(1, w.RepliesBegun());
}
