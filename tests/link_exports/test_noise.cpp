// A line that never goes quiet (a junk byte every 5 ms, no valid answer): requests still end
// with a time-out, within the bound their wait settings give, through the exported functions.
#include "exports_fixture.h"
#include "test_time.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {
const int kCom = 11;
const int kJunkEveryMs = 5;
// Longest line the library takes; an answer may not take longer than that at the line's rate.
const int kLongestLine = 1000;
// Scheduling allowance per attempt (worker pass, simulator thread, a loaded machine).
const int kSlackMs = 100;

// Time of `bytes` at the line's rate, 10 bits a byte.
int lineMs(int bytes, int baud) { return (bytes * 10 * 1000 + baud - 1) / baud; }

int countOf(const std::string &text, const std::string &what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class NoisyLine : public SimulatedLine {
protected:
    void start(const beaconsim::Options &options)
    {
        ASSERT_NO_FATAL_FAILURE(startLine(options, kCom));
        settings.CommandWaitMax = 20;
        settings.DataWaitMax = 50;
    }
};
} // namespace

TEST_F(NoisyLine, BlockReadEndsInTimeoutAfterItsRetryBudget)
{
    start(beaconsim::Options());
    StatusLog log;
    ASSERT_EQ(1, ConnectBeacon(h, settings, &log, &StatusLog::Callback));
    ASSERT_TRUE(log.waitFinal(5000));
    ASSERT_EQ(std::vector<eBCN_Status>{eBCN_CONNECTED}, log.statuses());
    beaconsim::Faults junk;
    junk.junkEveryMs = kJunkEveryMs;
    sim->setFaults(junk);
    sim->clearLog();

    log.clear();
    BYTE buf[16];
    int len = sizeof buf;
    ASSERT_EQ(0, GetAddressedNVRAMParameter(h, &log, &StatusLog::Callback, 0x38, buf, &len));

    // Each of the 30 sends: the frame written at 10 ms a byte, then at most the command wait, one
    // silence allowance and the longest line plus the frame's echo at the line's rate.
    const std::string frame = "$1,Q,0038,10,*XXXX\r";
    const int frameLen = static_cast<int>(frame.size());
    const int attemptMs = 10 * frameLen + static_cast<int>(settings.CommandWaitMax)
                          + static_cast<int>(settings.DataWaitMax)
                          + lineMs(kLongestLine + frameLen, settings.BaudRate);
    const int boundMs = 30 * (attemptMs + kSlackMs);
    // The wait allows a loaded machine room on top of the bound; how near the request ends to
    // its silent-line cost is measured against a silent read below.
    ASSERT_TRUE(log.waitFinal(boundMs + 5000)) << "no final status on a noisy line";
    SleepMs(20);
    EXPECT_EQ((std::vector<eBCN_Status>{eBCN_BUSY, eBCN_BUSY, eBCN_TIMEOUT}), log.statuses());
    // Each attempt ends within its bound and spends one retry (the simulator's thread may read
    // the last frame a while after the link ended).
    sim->waitFor([&] { return countOf(sim->received(), "$1,Q,0038,10,") >= 30; }, 3000 * kLoadRoom);
    EXPECT_EQ(30, countOf(sim->received(), "$1,Q,0038,10,"));
    EXPECT_GT(sim->counters().junkBytes, 0);

    // The line is usable again once it is quiet.
    sim->setFaults(beaconsim::Faults());
    SleepMs(30);
    log.clear();
    len = 1;
    ASSERT_EQ(0, GetAddressedNVRAMParameter(h, &log, &StatusLog::Callback, 2, buf, &len));
    ASSERT_TRUE(log.waitFinal(3000));
    SleepMs(20);
    EXPECT_EQ((std::vector<eBCN_Status>{eBCN_BUSY, eBCN_BUSY, eBCN_COMPLETE}), log.statuses());
    EXPECT_EQ(1, len);
}

TEST_F(NoisyLine, PenCheckWithoutModeLineEndsInTimeout)
{
    beaconsim::Options options;
    options.faults.silentPen = true;
    options.faults.junkEveryMs = kJunkEveryMs;
    start(options);
    StatusLog log;
    ASSERT_EQ(1, CheckProgrammingPen(h, settings, &log, &StatusLog::Callback));
    // The pen's answer may start within the silence allowance, then has one more allowance and
    // the longest line at the line's rate.
    const int boundMs = 2 * static_cast<int>(settings.DataWaitMax)
                        + lineMs(kLongestLine, settings.BaudRate) + 5 * kSlackMs;
    ASSERT_TRUE(log.waitFinal(boundMs + 5000)) << "no final status on a noisy line";
    EXPECT_EQ(std::vector<eBCN_Status>{eBCN_TIMEOUT}, log.statuses());
    EXPECT_GT(sim->counters().junkBytes, 0);
}

// A block read on a line that never goes quiet takes about what it takes on a silent line plus,
// for each of its 30 attempts, the wait and the longest reply at the line's rate, also at a slow
// line rate: measured against the silent read on the same machine, with room to spare.
TEST_F(NoisyLine, NoisyReadTakesAboutASilentReadWithItsReplies)
{
    const int kMultiple = 3;
    beaconsim::Options options;
    options.faults.silentConsole = true;
    start(options);
    settings.BaudRate = 4800;
    settings.Programmer = eProgrammer_Hardwired;
    ASSERT_EQ(0, ReopenPort(h, settings));
    // The whole read, from the call to its final status.
    auto timedRead = [&](uint32_t *elapsed, std::vector<eBCN_Status> *statuses) {
        StatusLog log;
        BYTE buf[16];
        int len = sizeof buf;
        const uint32_t t0 = TickMs();
        ASSERT_EQ(0, GetAddressedNVRAMParameter(h, &log, &StatusLog::Callback, 0x38, buf, &len));
        ASSERT_TRUE(log.waitFinal(600000)) << "no final status";
        *elapsed = TickMs() - t0;
        SleepMs(20);
        *statuses = log.statuses();
    };
    const std::vector<eBCN_Status> timedOut = {eBCN_BUSY, eBCN_BUSY, eBCN_TIMEOUT};

    uint32_t silentMs = 0;
    std::vector<eBCN_Status> statuses;
    ASSERT_NO_FATAL_FAILURE(timedRead(&silentMs, &statuses));
    EXPECT_EQ(timedOut, statuses);
    // The simulator's thread may read the last frame a while after the link ended.
    sim->waitFor([&] { return countOf(sim->received(), "$1,Q,0038,10,") >= 30; }, 3000 * kLoadRoom);
    EXPECT_EQ(30, countOf(sim->received(), "$1,Q,0038,10,"));

    beaconsim::Faults junk;
    junk.silentConsole = true;
    junk.junkEveryMs = kJunkEveryMs;
    sim->setFaults(junk);
    sim->clearLog();
    uint32_t noisyMs = 0;
    ASSERT_NO_FATAL_FAILURE(timedRead(&noisyMs, &statuses));
    EXPECT_EQ(timedOut, statuses);
    sim->waitFor([&] { return countOf(sim->received(), "$1,Q,0038,10,") >= 30; }, 3000 * kLoadRoom);
    EXPECT_EQ(30, countOf(sim->received(), "$1,Q,0038,10,"));
    EXPECT_GT(sim->counters().junkBytes, 0);
    // What the longest reply adds to an attempt: one silence allowance, the frame's echo and
    // the reply "$1,R,0038," with three characters a byte, "*CRC" and the line end.
    const int replyBytes = 10 + 3 * 16 + 5 + 2;
    const int frameBytes = 19;
    const int replyMs = static_cast<int>(settings.DataWaitMax)
                        + lineMs(frameBytes + 1 + replyBytes, settings.BaudRate);
    EXPECT_LE(noisyMs, kMultiple * (silentMs + 30 * replyMs))
        << "silent " << silentMs << " ms, noisy " << noisyMs << " ms";
}
