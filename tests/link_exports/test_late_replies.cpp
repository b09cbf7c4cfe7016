// A beacon slower than the command wait answers each frame after the library has sent it again:
// the answers to those second frames come while the next request runs. Every request still gets
// its own answer: reads their own offset's bytes, a refused write its refusal. Through the
// exported functions, against the simulator at the line's rate (LINE_BAUD, one program a rate).
#include "exports_fixture.h"
#include "../link_engine/pty_peer.h"
#include "test_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {
const int kCom = 17;
const int kWaitMs = 200;
// Later than the command wait, within the command wait and one silence allowance.
const int kAnswerDelayMs = 300;
// Two blocks of the sample layout with different bytes.
const int kFirstOffset = 0x20;
const int kSecondOffset = 0x40;
const int kReadBytes = 16;

TBeaconConnectionSettings lineSettings()
{
    TBeaconConnectionSettings st = TestSettings(kCom, LINE_BAUD, eProgrammer_Hardwired);
    st.CommandWaitMax = kWaitMs;
    st.DataWaitMax = kWaitMs;
    return st;
}

class LateAnswers : public SimulatedLine {
protected:
    void SetUp() override
    {
        beaconsim::Options options;
        options.pacing = true;
        options.echoAtStart = false;     // as the main program leaves it after "echo 0"
        options.faults.silentPen = true; // a hardwired line: nothing answers the opening
        options.faults.answerDelayMs = kAnswerDelayMs;
        ASSERT_NO_FATAL_FAILURE(startLine(options, kCom));
        settings = lineSettings();
        ASSERT_EQ(0, ReopenPort(h, settings));
        ASSERT_TRUE(sim->waitFor([&] { return sim->lineBaud() == LINE_BAUD; }, 5000));
    }

    // Starts a read of kReadBytes at offset into buf.
    void startRead(StatusLog &log, int offset, std::vector<BYTE> &buf, int &len)
    {
        buf.assign(kReadBytes, 0xEE);
        len = kReadBytes;
        ASSERT_EQ(0, GetAddressedNVRAMParameter(h, &log, &StatusLog::Callback, offset, buf.data(),
                                                &len));
    }

    // A read that ends COMPLETE with the beacon's bytes at offset.
    void expectOwnBytes(int offset)
    {
        SCOPED_TRACE(offset);
        StatusLog log;
        std::vector<BYTE> buf;
        int len = 0;
        ASSERT_NO_FATAL_FAILURE(startRead(log, offset, buf, len));
        ASSERT_TRUE(log.waitFinal(30 * 1000)) << "no final status";
        EXPECT_EQ((std::vector<eBCN_Status>{eBCN_BUSY, eBCN_BUSY, eBCN_COMPLETE}), log.statuses());
        EXPECT_EQ(kReadBytes, len);
        const std::vector<uint8_t> image = sim->image();
        EXPECT_EQ(std::vector<BYTE>(image.begin() + offset, image.begin() + offset + kReadBytes), buf);
    }
};
} // namespace

TEST_F(LateAnswers, BackToBackReadsGetTheirOwnBytes)
{
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        expectOwnBytes(kFirstOffset);
        expectOwnBytes(kSecondOffset);
    }
}

TEST_F(LateAnswers, ReadAfterAnAbortedReadGetsItsOwnBytes)
{
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        StatusLog aborted;
        std::vector<BYTE> buf;
        int len = 0;
        const size_t framesBefore = sim->frames().size();
        ASSERT_NO_FATAL_FAILURE(startRead(aborted, kFirstOffset, buf, len));
        // The beacon has the frame and will answer it; the abort comes first.
        ASSERT_TRUE(sim->waitFor([&] { return sim->frames().size() > framesBefore; }, 5000));
        StatusLog abortLog;
        ASSERT_EQ(1, AbortBeacon(h, &abortLog, &StatusLog::Callback));
        expectOwnBytes(kSecondOffset);
        EXPECT_EQ((std::vector<eBCN_Status>{eBCN_BUSY, eBCN_BUSY}), aborted.statuses());
        EXPECT_EQ(std::vector<BYTE>(kReadBytes, 0xEE), buf);
    }
}

// A write right after a slow one, to an address the beacon refuses on every frame: the earlier
// write's late success is not its answer.
TEST_F(LateAnswers, WriteRefusedOnEveryFrameEndsInBadParams)
{
    const BYTE value[] = {0x5A};
    StatusLog first;
    ASSERT_EQ(0, SetAddressedNVRAMParameter(h, &first, &StatusLog::Callback, 0x60, value, 1));
    ASSERT_TRUE(first.waitFinal(30 * 1000)) << "no final status";
    ASSERT_EQ((std::vector<eBCN_Status>{eBCN_BUSY, eBCN_BUSY, eBCN_COMPLETE}), first.statuses());

    StatusLog refused;
    ASSERT_EQ(0, SetAddressedNVRAMParameter(h, &refused, &StatusLog::Callback, 0x7000, value, 1));
    ASSERT_TRUE(refused.waitFinal(60 * 1000)) << "no final status";
    EXPECT_EQ((std::vector<eBCN_Status>{eBCN_BUSY, eBCN_BUSY, eBCN_BADPARAMS}), refused.statuses());
    EXPECT_EQ(0x5A, sim->image()[0x60]);
}

// A reply for another offset that comes before the read's own is no answer of the read, and
// costs it no try.
TEST(ReplyOffsets, ReadTakesOnlyTheReplyForItsOffset)
{
    PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    setenv(("VESSORA_COM" + std::to_string(kCom)).c_str(), peer.slavePath().c_str(), 1);
    const std::string other = beaconsim::makeReply("R,0020,11,22,33,44,") + "\r\n>";
    const std::string own = beaconsim::makeReply("R,0040,AA,BB,CC,DD,") + "\r\n>";
    peer.setHandler([&](const std::string &line) {
        return line.find("$1,Q,0040,04,") != std::string::npos ? other + own : std::string();
    });
    char *h = ConstructConnectionFunction();
    ASSERT_EQ(0, ReopenPort(h, lineSettings()));
    StatusLog log;
    BYTE buf[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    int len = 4;
    EXPECT_EQ(0, GetAddressedNVRAMParameter(h, &log, &StatusLog::Callback, 0x40, buf, &len));
    EXPECT_TRUE(log.waitFinal(5000)) << "no final status";
    SleepMs(50);
    EXPECT_EQ((std::vector<eBCN_Status>{eBCN_BUSY, eBCN_BUSY, eBCN_COMPLETE}), log.statuses());
    EXPECT_EQ(4, len);
    EXPECT_EQ((std::vector<BYTE>{0xAA, 0xBB, 0xCC, 0xDD}), std::vector<BYTE>(buf, buf + 4));
    const std::string sent = peer.received();
    EXPECT_EQ(sent.find("$1,Q,0040,04,"), sent.rfind("$1,Q,0040,04,")) << "sent again: " << sent;
    DestroyConnectionFunction(h);
}
