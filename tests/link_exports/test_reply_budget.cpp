// A 255-byte read keeps its 30 tries for the replies that do arrive, however long they take at
// the line's rate: replies with a wrong CRC spend one try each, a reply after many silent frames
// is read whole. A line that only sends noise still ends near the cost of 30 attempts at the
// awaited reply's length, and a silent line as it always did. Through the exported functions,
// against the simulator sending at the line's rate; the rate is the program's (LINE_BAUD, one
// program a rate).
#include "exports_fixture.h"
#include "test_time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {
const int kCom = 15;
const int kReadBytes = 255;
// Where the layout's block starts and where the read starts.
const int kBlockOffset = 2;
const int kOffset = 2;
const int kWaitMs = 200;
// The read frame "$1,Q,0002,FF,*CRC\r" and the longest reply line to it: "$1,R,0002," then
// three characters a byte, "*CRC" and the line end.
const int kFrameBytes = 19;
const int kReplyBytes = 10 + 3 * kReadBytes + 5 + 2;
const int kFrameWriteMs = 10 * kFrameBytes;
// Scheduling allowance of an attempt (worker pass, simulator thread).
const int kSlackMs = 100;

// Time of `bytes` at the line's rate, 10 bits a byte.
int lineMs(int bytes, int baud) { return (bytes * 10 * 1000 + baud - 1) / baud; }

// What one attempt costs when it gets the longest reply: the frame written, the command wait,
// one silence allowance, the echo and the reply at the line's rate.
int attemptCostMs(int baud)
{
    return kFrameWriteMs + 2 * kWaitMs + lineMs(kFrameBytes + 1 + kReplyBytes, baud) + kSlackMs;
}

// A layout with a block longer than one read, at kBlockOffset.
std::string writeLayout()
{
    const std::string path = "budget_layout.xml";
    std::ofstream out(path);
    out << "<menuset version=\"9\"><s_nvram_parameter><product>"
           "<crc offset=\"0\" array=\"no\" datatype=\"uint16_t\" min=\"0\" max=\"0\"/>"
           "</product><history>"
           "<block offset=\""
        << kBlockOffset
        << "\" array=\"yes\" datatype=\"uint8_t\" min=\"0\" max=\"299\"/>"
           "</history></s_nvram_parameter></menuset>\n";
    return path;
}

std::vector<uint8_t> blockValue()
{
    std::vector<uint8_t> v(300);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = static_cast<uint8_t>(i * 7 + 3);
    return v;
}

struct Case {
    const char *what;
    beaconsim::Faults faults;
    eBCN_Status final;
    int frames;
    // Bounds of the whole read, 0 for none.
    int atLeastMs;
    int atMostMs;
};

beaconsim::Faults badCrc(int n)
{
    beaconsim::Faults f;
    f.badCrcReplies = n;
    return f;
}
beaconsim::Faults silentFrames(int n)
{
    beaconsim::Faults f;
    f.silentFrames = n;
    return f;
}
beaconsim::Faults silentConsole()
{
    beaconsim::Faults f;
    f.silentConsole = true;
    return f;
}
beaconsim::Faults noise()
{
    beaconsim::Faults f;
    f.junkEveryMs = 5;
    return f;
}

// Answered frames that the library may have sent again because their answer came late: the
// simulator's thread stalled (a loaded machine), so the answer began after the command wait,
// paused in its middle for about the data wait, or ended after the next frame began to arrive.
// Each may cost the road one more frame. Told by the simulator's own records: when it took each
// frame, when each answer's first and last byte went out and its longest pause, and when each
// frame began to arrive.
int lateAnswers(const beaconsim::Simulator &sim)
{
    std::vector<beaconsim::Clock::time_point> starts;
    std::vector<beaconsim::LogEntry> answers;
    for (const beaconsim::LogEntry &e : sim.log()) {
        if (e.dir == beaconsim::Dir::Rx) {
            for (char c : e.bytes)
                if (c == '$')
                    starts.push_back(e.time);
        } else if (e.dir == beaconsim::Dir::Tx) {
            for (size_t at = e.bytes.find("$1,"); at != std::string::npos; at = e.bytes.find("$1,", at + 1))
                answers.push_back(e);
        }
    }
    // An answer that goes out at once begins well within this of its frame; the link's wait
    // starts when it has written the frame, a little before the simulator takes it.
    const auto afterWait = std::chrono::milliseconds(kWaitMs - kSlackMs);
    const std::vector<beaconsim::FrameRecord> frames = sim.frames();
    int late = 0;
    size_t answer = 0;
    for (size_t i = 0; i < frames.size() && answer < answers.size(); ++i) {
        if (!frames[i].crcOk || frames[i].reason == "no answer (fault)")
            continue;
        const beaconsim::LogEntry &a = answers[answer++];
        if (a.time > frames[i].time + afterWait || a.longestGap > afterWait
            || (i + 1 < starts.size() && starts[i + 1] < a.end))
            ++late;
    }
    return late;
}

class ReplyBudget : public SimulatedLine {};
} // namespace

TEST_F(ReplyBudget, ReadKeepsItsTriesForRepliesThatArrive)
{
    const int baud = LINE_BAUD;
    beaconsim::Options options;
    options.layoutPath = writeLayout();
    options.values["history/block"] = blockValue();
    options.pacing = true;
    options.faults.silentPen = true; // a hardwired line: nothing answers the opening
    ASSERT_NO_FATAL_FAILURE(startLine(options, kCom));
    settings.BaudRate = baud;
    settings.Programmer = eProgrammer_Hardwired;
    settings.CommandWaitMax = kWaitMs;
    settings.DataWaitMax = kWaitMs;
    ASSERT_EQ(0, ReopenPort(h, settings));
    ASSERT_TRUE(sim->waitFor([&] { return sim->lineBaud() == baud; }, 5000));

    // Read frames that reached the line (the simulator's console may not hear them).
    auto sends = [&] {
        const std::string all = sim->received();
        int n = 0;
        for (size_t at = all.find("$1,Q,0002,FF,"); at != std::string::npos;
             at = all.find("$1,Q,0002,FF,", at + 1))
            ++n;
        return n;
    };
    const int silentAttemptMs = kFrameWriteMs + kWaitMs;
    const std::vector<Case> cases = {
        {"five replies with a wrong CRC, then a good one", badCrc(5), eBCN_COMPLETE, 6, 0, 0},
        {"silent for 26 frames, then a reply", silentFrames(26), eBCN_COMPLETE, 27, 0, 0},
        // As ever: 30 sends, each waiting the command wait.
        {"silent line", silentConsole(), eBCN_TIMEOUT, 30, 30 * silentAttemptMs, 0},
        // Each attempt ends within what it costs when it gets the longest reply; room for a
        // loaded machine on top.
        {"noise only", noise(), eBCN_TIMEOUT, 30, 30 * kFrameWriteMs, 3 * 30 * attemptCostMs(baud)},
    };
    const std::vector<uint8_t> block = blockValue();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        sim->setFaults(c.faults);
        sim->clearLog();
        StatusLog log;
        std::vector<BYTE> buf(kReadBytes + 1, 0xEE);
        int len = kReadBytes;
        const uint32_t t0 = TickMs();
        ASSERT_EQ(0, GetAddressedNVRAMParameter(h, &log, &StatusLog::Callback, kOffset, buf.data(),
                                                &len));
        // The wait for the end has room beyond any bound: a read that never ends fails here.
        ASSERT_TRUE(log.waitFinal(2 * 30 * attemptCostMs(baud))) << "no final status";
        const int took = static_cast<int>(TickMs() - t0);
        // The simulator's thread may read the last frame a while after the link ended.
        sim->waitFor([&] { return sends() >= c.frames; }, 3000 * kLoadRoom);
        EXPECT_EQ((std::vector<eBCN_Status>{eBCN_BUSY, eBCN_BUSY, c.final}), log.statuses());
        // The road's frames, and at most one more for each answer the simulator was late with.
        const int late = lateAnswers(*sim);
        EXPECT_GE(sends(), c.frames);
        EXPECT_LE(sends(), c.frames + late) << late << " answers sent late";
        if (c.final == eBCN_COMPLETE) {
            EXPECT_EQ(kReadBytes, len);
            EXPECT_TRUE(std::equal(buf.begin(), buf.begin() + kReadBytes,
                                   block.begin() + (kOffset - kBlockOffset)));
        } else {
            EXPECT_EQ(kReadBytes, len);
            EXPECT_EQ(0xEE, buf[0]);
        }
        EXPECT_EQ(0xEE, buf[kReadBytes]);
        if (c.atLeastMs) {
            EXPECT_GE(took, c.atLeastMs);
        }
        if (c.atMostMs) {
            EXPECT_LE(took, c.atMostMs);
        }
        std::printf("[   time   ] %d baud, %s: %d ms\n", baud, c.what, took);
        // The line goes quiet before the next case.
        sim->setFaults(beaconsim::Faults());
        SleepMs(3 * kWaitMs);
    }
}
