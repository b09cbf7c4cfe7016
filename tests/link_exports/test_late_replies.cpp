// A beacon slower than the command wait answers each frame after the library has sent it again:
// the answers to those second frames come while the next request runs. Every request still gets
// its own answer: reads their own offset's bytes, a refused write its refusal. Through the
// exported functions, against the simulator at the line's rate (LINE_BAUD, one program a rate).
#include "exports_fixture.h"
#include "../link_engine/pty_peer.h"
#include "test_time.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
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
// Outside the product area (written with the unseeded frame).
const int kReadBackOffset = 0x70;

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

    // Frames beginning with `text` that the link has written whole, as its log tells.
    static int linkWrote(const std::string &text)
    {
        const std::string log = ReadLinkLog();
        int n = 0;
        for (size_t at = log.find("\nT:" + text); at != std::string::npos;
             at = log.find("\nT:" + text, at + 1))
            ++n;
        return n;
    }
    // Frames beginning with `text` that the simulator has taken, as its record tells.
    int simTook(const std::string &text) const
    {
        int n = 0;
        for (const beaconsim::FrameRecord &f : sim->frames())
            n += f.text.compare(0, text.size(), text) == 0;
        return n;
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
        const std::string frame = "$1,Q,0020,10,";
        const int writtenBefore = linkWrote(frame);
        ASSERT_NO_FATAL_FAILURE(startRead(aborted, kFirstOffset, buf, len));
        // The beacon has this read's frame (it has taken every one the link wrote) and will
        // answer it; the abort comes first.
        ASSERT_TRUE(WaitUntil([&] { return linkWrote(frame) > writtenBefore; }, 5000));
        ASSERT_TRUE(sim->waitFor([&] { return simTook(frame) >= linkWrote(frame); }, 5000 * kLoadRoom));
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
    // Waits far above the peer's answer on a loaded machine: a frame sent again is the fault.
    TBeaconConnectionSettings st = lineSettings();
    st.CommandWaitMax = 5000;
    st.DataWaitMax = 5000;
    ASSERT_EQ(0, ReopenPort(h, st));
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

// A far end that slows down in the middle of its reply: the reply line is still arriving when the
// attempt's time is up (its gaps well within the data wait). It is taken whole, within one
// silence allowance more, and the frame is not sent again.
TEST(SlowReply, ReplyArrivingAtTheAttemptsLimitIsTakenWhole)
{
    PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    setenv(("VESSORA_COM" + std::to_string(kCom)).c_str(), peer.slavePath().c_str(), 1);
    TBeaconConnectionSettings st = lineSettings();
    st.DataWaitMax = 1000;
    // The attempt's limit: the command wait, one silence allowance and the longest answer at the
    // line's rate (under 0.11 s); the reply line takes 1.6 s, a byte every 25 ms.
    const int kGapMs = 25;
    std::string body = "R,0070,";
    std::vector<BYTE> own;
    for (int i = 0; i < kReadBytes; ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X,", 0xA0 + i);
        body += hex;
        own.push_back(static_cast<BYTE>(0xA0 + i));
    }
    const std::string reply = beaconsim::makeReply(body) + "\r\n>";
    std::atomic<int> frames{0};
    peer.setHandler([&](const std::string &line) {
        if (line.find("$1,Q,0070,10,") != std::string::npos)
            ++frames;
        return std::string();
    });
    char *h = ConstructConnectionFunction();
    ASSERT_EQ(0, ReopenPort(h, st));
    StatusLog log;
    std::vector<BYTE> buf(kReadBytes, 0xEE);
    int len = kReadBytes;
    ASSERT_EQ(0, GetAddressedNVRAMParameter(h, &log, &StatusLog::Callback, 0x70, buf.data(), &len));
    ASSERT_TRUE(WaitUntil([&] { return frames > 0; }, 5000));
    // Never sooner than its schedule.
    const auto t0 = std::chrono::steady_clock::now();
    for (size_t i = 0; i < reply.size(); ++i) {
        std::this_thread::sleep_until(t0 + std::chrono::milliseconds(kGapMs * static_cast<int>(i)));
        ASSERT_TRUE(peer.write(reply.substr(i, 1)));
    }
    ASSERT_TRUE(log.waitFinal(30 * 1000)) << "no final status";
    EXPECT_EQ((std::vector<eBCN_Status>{eBCN_BUSY, eBCN_BUSY, eBCN_COMPLETE}), log.statuses());
    EXPECT_EQ(kReadBytes, len);
    EXPECT_EQ(own, buf);
    EXPECT_EQ(1, frames.load()) << "the frame was sent again";
    DestroyConnectionFunction(h);
}

namespace {
// One road of requests against a beacon that answers each frame `delayMs` late (the frames are
// sent again meanwhile, so their answers outlive the request), or at once and twice (the copy
// before the next request: a copy that comes while the next frame is out is no different from
// that frame's answer).
struct LateRow {
    int delayMs;
    bool twice;
};

class LateAnswerTable : public ::testing::TestWithParam<LateRow> {
protected:
    void SetUp() override
    {
        beaconsim::Options options;
        options.pacing = true;
        options.echoAtStart = false;
        options.faults.silentPen = true;
        sim.reset(new beaconsim::Simulator(options));
        ASSERT_TRUE(sim->start()) << sim->lastError();
        ASSERT_TRUE(sim->exportCom(kCom));
        h = ConstructConnectionFunction();
        ASSERT_EQ(0, ReopenPort(h, lineSettings()));
        ASSERT_TRUE(sim->waitFor([&] { return sim->lineBaud() == LINE_BAUD; }, 5000));
    }
    void TearDown() override
    {
        DestroyConnectionFunction(h);
        if (sim)
            sim->stop();
    }

    // The row's beacon, answering each frame `delayMs` late.
    void slow(int delayMs)
    {
        beaconsim::Faults f;
        f.answerDelayMs = delayMs;
        f.answerTwice = GetParam().twice;
        sim->setFaults(f);
    }

    // A request's statuses: two BUSY, then its final status.
    eBCN_Status finalOf(StatusLog &log)
    {
        if (!log.waitFinal(60 * 1000))
            return eBCN_NO_STATUS;
        const std::vector<eBCN_Status> got = log.statuses();
        EXPECT_EQ(3u, got.size());
        return got.size() == 3 && got[0] == eBCN_BUSY && got[1] == eBCN_BUSY ? got[2] : eBCN_FAIL;
    }
    eBCN_Status write(int offset, const std::vector<BYTE> &bytes)
    {
        StatusLog log;
        EXPECT_EQ(0, SetAddressedNVRAMParameter(h, &log, &StatusLog::Callback, offset, bytes.data(),
                                                static_cast<int>(bytes.size())));
        return finalOf(log);
    }
    // A read that ends COMPLETE with the beacon's `length` bytes at offset.
    void expectOwnBytes(int offset, int length)
    {
        SCOPED_TRACE("read of " + std::to_string(length) + " at " + std::to_string(offset));
        StatusLog log;
        std::vector<BYTE> buf(static_cast<size_t>(length), 0xEE);
        int len = length;
        ASSERT_EQ(0, GetAddressedNVRAMParameter(h, &log, &StatusLog::Callback, offset, buf.data(),
                                                &len));
        EXPECT_EQ(eBCN_COMPLETE, finalOf(log));
        EXPECT_EQ(length, len);
        const std::vector<uint8_t> image = sim->image();
        EXPECT_EQ(std::vector<BYTE>(image.begin() + offset, image.begin() + offset + length), buf);
    }

    // The bytes the link has read, as its log tells.
    static std::string bytesRead()
    {
        return LoggedReads(ReadLinkLog());
    }
    // Frame answers among the bytes the link has read.
    static int answersRead()
    {
        const std::string read = bytesRead();
        int n = 0;
        for (size_t at = read.find("$1,"); at != std::string::npos; at = read.find("$1,", at + 1))
            ++n;
        return n;
    }

    // When the link's write logged at `record` ended (its tick); false when not logged.
    static bool frameEndAt(const std::string &log, size_t record, uint32_t &tick)
    {
        const std::string mark = "m_SendTime=";
        const size_t at = log.find(mark, record);
        if (record == std::string::npos || at == std::string::npos
            || log.find("\nT:", record + 1) < at)
            return false;
        tick = static_cast<uint32_t>(std::strtol(log.c_str() + at + mark.size(), nullptr, 10));
        return true;
    }
    // Milliseconds from `tick` to when the simulator began to send `e` (the same clock).
    static int32_t sentAfter(const beaconsim::LogEntry &e, uint32_t tick)
    {
        return static_cast<int32_t>(static_cast<uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(e.time.time_since_epoch()).count()) - tick);
    }

    // The simulator sent a success answer later than the link waits for answers to earlier
    // frames (3 s after the end of the last frame it wrote before `nextFrame`): its thread
    // stalled past that wait on a loaded machine, and the link cannot tell that answer from
    // one to `nextFrame`. Told by the simulator's record of its answers against the link's log
    // of its writes (both on the monotonic clock).
    bool simulatorStalledBefore(const std::string &nextFrame) const
    {
        const std::string log = ReadLinkLog();
        const size_t next = log.find("\nT:" + nextFrame);
        uint32_t frameEnd = 0;
        if (next == std::string::npos || !frameEndAt(log, log.rfind("\nT:$", next - 1), frameEnd))
            return false;
        for (const beaconsim::LogEntry &e : sim->log())
            if (e.dir == beaconsim::Dir::Tx && e.bytes.find("$1,SUCCESS") != std::string::npos
                && sentAfter(e, frameEnd) > 3000)
                return true;
        return false;
    }

    // The simulator began its answer to the link's last `frame` later than the command wait
    // after that frame ended (its thread stalled on a loaded machine): that attempt times out,
    // which is the link's right. Told by the simulator's record of its answers against the
    // link's log; an answer that never began is no such case.
    bool simulatorLateAfterLast(const std::string &frame) const
    {
        const std::string log = ReadLinkLog();
        uint32_t frameEnd = 0;
        if (!frameEndAt(log, log.rfind("\nT:" + frame), frameEnd))
            return false;
        // An answer's first byte reaches the link within this of going out.
        const int32_t crossing = 20;
        int32_t after = -1;
        // A stalled simulator may answer after the link has given up: waited for.
        sim->waitFor([&] {
            for (const beaconsim::LogEntry &e : sim->log()) {
                if (e.dir == beaconsim::Dir::Tx && e.bytes.find("$1,") != std::string::npos
                    && (after = sentAfter(e, frameEnd)) >= 0)
                    return true;
            }
            return false;
        }, 5000 * kLoadRoom);
        return after > kWaitMs - crossing;
    }

    std::unique_ptr<beaconsim::Simulator> sim;
    char *h = nullptr;
};
} // namespace

TEST_P(LateAnswerTable, EveryRequestTakesItsOwnAnswer)
{
    const int late = GetParam().delayMs;
    const BYTE mark = static_cast<BYTE>(0x40 + late / 100);

    // A refused write right after a late-answered write: the refusal, not the earlier success.
    slow(late);
    ASSERT_EQ(eBCN_COMPLETE, write(0x60, {mark}));
    slow(0);
    const eBCN_Status refused = write(0x7000, {mark});
    if (refused == eBCN_COMPLETE && simulatorStalledBefore("$1,W,7000,"))
        std::printf("[   note   ] the simulator sent an answer later than 3 s: not the link's\n");
    else if (refused == eBCN_TIMEOUT && simulatorLateAfterLast("$1,W,7000,"))
        std::printf("[   note   ] the simulator answered the last try late: a time-out is right\n");
    else
        EXPECT_EQ(eBCN_BADPARAMS, refused);
    EXPECT_EQ(mark, sim->image()[0x60]);

    // A read at another offset after a late-answered write: its own bytes.
    slow(late);
    ASSERT_EQ(eBCN_COMPLETE, write(0x61, {mark}));
    expectOwnBytes(kSecondOffset, kReadBytes);

    // A longer read after a shorter one at the same offset: its own length.
    expectOwnBytes(kFirstOffset, 4);
    expectOwnBytes(kFirstOffset, kReadBytes);

    // A beacon slow to read and quick to write: the read-back gets the written bytes.
    expectOwnBytes(kReadBackOffset, 4);
    slow(0);
    const std::vector<BYTE> fresh = {static_cast<BYTE>(~mark), 0x11, 0x22, mark};
    ASSERT_EQ(eBCN_COMPLETE, write(kReadBackOffset, fresh));
    const std::vector<uint8_t> image = sim->image();
    EXPECT_EQ(fresh, std::vector<BYTE>(image.begin() + kReadBackOffset,
                                       image.begin() + kReadBackOffset + 4));
    expectOwnBytes(kReadBackOffset, 4);

    // A console command after an aborted write: console lines only, also once the late answers
    // to the write have reached the link.
    slow(late);
    const size_t framesBefore = sim->frames().size();
    const int answersBefore = answersRead();
    StatusLog aborted;
    const BYTE value = mark;
    ASSERT_EQ(0, SetAddressedNVRAMParameter(h, &aborted, &StatusLog::Callback, 0x62, &value, 1));
    ASSERT_TRUE(sim->waitFor([&] { return sim->frames().size() > framesBefore; }, 5000 * kLoadRoom));
    StatusLog abortLog;
    ASSERT_EQ(1, AbortBeacon(h, &abortLog, &StatusLog::Callback));
    ASSERT_EQ(1, SendCommandString(h, "ver\r"));
    std::vector<std::string> lines;
    char buf[200];
    const uint32_t deadline = TickMs() + 60 * 1000 * kLoadRoom;
    for (bool arrived = false;;) {
        // The command's wait over after an answer of the write and the command's answer were
        // read (a loaded machine may delay that answer past the wait): its lines are all in.
        arrived = arrived || (answersRead() > answersBefore && bytesRead().find("2.05") != std::string::npos);
        const int r = GetResponse(h, reinterpret_cast<BYTE *>(buf), sizeof buf);
        if (r > 0)
            lines.push_back(buf);
        else if (r == -1 && arrived)
            break;
        else
            SleepMs(5);
        ASSERT_LT(static_cast<int32_t>(TickMs() - deadline), 0) << "no answer to the write read";
    }
    int answers = 0;
    for (const std::string &line : lines) {
        EXPECT_EQ(std::string::npos, line.find('$')) << "a frame answer as a console line: " << line;
        answers += line.find("2.05") != std::string::npos;
    }
    EXPECT_EQ(1, answers);
    // Nothing after the abort; a beacon that answers at once may have answered before it.
    const std::vector<eBCN_Status> busy = {eBCN_BUSY, eBCN_BUSY};
    const std::vector<eBCN_Status> done = {eBCN_BUSY, eBCN_BUSY, eBCN_COMPLETE};
    EXPECT_TRUE(aborted.statuses() == busy || (late == 0 && aborted.statuses() == done));
}

INSTANTIATE_TEST_SUITE_P(Late, LateAnswerTable,
                         ::testing::Values(LateRow{200, false}, LateRow{460, false},
                                           LateRow{1100, false}, LateRow{1500, false},
                                           LateRow{0, true}),
                         [](const ::testing::TestParamInfo<LateRow> &row) {
                             return std::to_string(row.param.delayMs) + "ms"
                                    + (row.param.twice ? "_twice" : "");
                         });
