// A line that never goes quiet and never answers: a prompt, a prompt on its own line, a '$', or
// the start of a reply over and over, every 150 ms (less than the data wait). A read still ends
// in a time-out: a line of prompts, line ends or '$' costs what a silent line does (within 1.3
// times the same read on a silent line), the start of a reply at most 3 times, measured side by
// side (both at once, so that a loaded machine slows both). Lines that come back to back without
// end, each read ending one line and beginning the next: a console command and a request still
// go out once the lines have arrived for as long as the longest line takes. Through the exported
// functions, at the line's rate (LINE_BAUD, one program a rate).
#include "ConnectionFunctions.h"
#include "../link_engine/link_test_util.h"
#include "beaconsim.h"
#include "test_time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {
const int kFirstCom = 20;
const int kWaitMs = 200;
const int kEveryMs = 150;
const int kOffset = 0x10;
// Bounds against the silent read: bytes that are no answer, and a reply that never ends (each
// attempt then lasts as long as one that gets the longest reply).
const double kNoAnswerMultiple = 1.3;
const double kEndlessReplyMultiple = 3;

// The statuses of one read and when its final one came.
struct TimedRead {
    std::mutex m;
    std::condition_variable cv;
    std::vector<eBCN_Status> statuses;
    uint32_t start = 0;
    uint32_t end = 0;

    static void Callback(void *context, eBCN_Status status)
    {
        TimedRead *self = static_cast<TimedRead *>(context);
        std::lock_guard<std::mutex> lock(self->m);
        self->statuses.push_back(status);
        if (status != eBCN_BUSY && !self->end)
            self->end = TickMs();
        self->cv.notify_all();
    }
    // Waits until the final status or the deadline (a tick).
    bool waitFinal(uint32_t deadline)
    {
        std::unique_lock<std::mutex> lock(m);
        for (;;) {
            if (end)
                return true;
            const int32_t left = static_cast<int32_t>(deadline - TickMs());
            if (left <= 0)
                return false;
            cv.wait_for(lock, std::chrono::milliseconds(left));
        }
    }
    std::vector<eBCN_Status> got()
    {
        std::lock_guard<std::mutex> lock(m);
        return statuses;
    }
    int took()
    {
        std::lock_guard<std::mutex> lock(m);
        return static_cast<int>(end - start);
    }
};

// A simulator on its own port, a handle on it, and a read of `length` bytes.
struct Line {
    std::unique_ptr<beaconsim::Simulator> sim;
    char *h = nullptr;
    TimedRead read;
    std::vector<BYTE> buf;
    int len = 0;

    ~Line() { DestroyConnectionFunction(h); }
    void start(const beaconsim::Faults &faults, int com)
    {
        beaconsim::Options options;
        options.pacing = true;
        options.faults = faults;
        options.faults.silentPen = true;
        sim.reset(new beaconsim::Simulator(options));
        ASSERT_TRUE(sim->start()) << sim->lastError();
        ASSERT_TRUE(sim->exportCom(com));
        h = ConstructConnectionFunction();
        TBeaconConnectionSettings st = TestSettings(com, LINE_BAUD, eProgrammer_Hardwired);
        st.CommandWaitMax = kWaitMs;
        st.DataWaitMax = kWaitMs;
        ASSERT_EQ(0, ReopenPort(h, st));
        ASSERT_TRUE(sim->waitFor([&] { return sim->lineBaud() == LINE_BAUD; }, 5000 * kLoadRoom));
    }
    void startRead(int length)
    {
        buf.assign(static_cast<size_t>(length), 0xEE);
        len = length;
        read.start = TickMs();
        ASSERT_EQ(0, GetAddressedNVRAMParameter(h, &read, &TimedRead::Callback, kOffset, buf.data(),
                                                &len));
    }
    int frames()
    {
        const std::string all = sim->received();
        int n = 0;
        for (size_t at = all.find("$1,Q,"); at != std::string::npos; at = all.find("$1,Q,", at + 1))
            ++n;
        return n;
    }
};

struct Case {
    const char *what;
    std::string text;
    int length;
    double multiple;
};
} // namespace

TEST(EndlessLine, ReadEndsWithinItsBoundBesideASilentRead)
{
    const std::vector<Case> cases = {
        {"a prompt", ">", 49, kNoAnswerMultiple},
        {"a prompt", ">", 255, kNoAnswerMultiple},
        {"a prompt on its own line", "\r\n>", 49, kNoAnswerMultiple},
        {"a prompt on its own line", "\r\n>", 255, kNoAnswerMultiple},
        {"a '$'", "$", 49, kNoAnswerMultiple},
        {"a '$'", "$", 255, kNoAnswerMultiple},
        {"the start of a reply", "$1,R,0010,", 49, kEndlessReplyMultiple},
    };
    // Every case and its silent read at once.
    std::vector<std::unique_ptr<Line>> noisy, silent;
    int com = kFirstCom;
    for (const Case &c : cases) {
        beaconsim::Faults endless;
        endless.junkEveryMs = kEveryMs;
        endless.junkText = c.text;
        beaconsim::Faults mute;
        mute.silentConsole = true;
        noisy.emplace_back(new Line);
        ASSERT_NO_FATAL_FAILURE(noisy.back()->start(endless, com++));
        silent.emplace_back(new Line);
        ASSERT_NO_FATAL_FAILURE(silent.back()->start(mute, com++));
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        ASSERT_NO_FATAL_FAILURE(noisy[i]->startRead(cases[i].length));
        ASSERT_NO_FATAL_FAILURE(silent[i]->startRead(cases[i].length));
    }
    const std::vector<eBCN_Status> timedOut = {eBCN_BUSY, eBCN_BUSY, eBCN_TIMEOUT};
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(c.length) + " bytes");
        // Far beyond 30 silent attempts, also on a loaded machine.
        ASSERT_TRUE(silent[i]->read.waitFinal(silent[i]->read.start + 30 * 1000 * kLoadRoom));
        const int silentMs = silent[i]->read.took();
        const bool ended =
            noisy[i]->read.waitFinal(noisy[i]->read.start + static_cast<uint32_t>(c.multiple * silentMs));
        EXPECT_TRUE(ended) << "no final status within " << c.multiple << " x " << silentMs << " ms";
        if (!ended)
            continue;
        const int noisyMs = noisy[i]->read.took();
        SleepMs(20);
        EXPECT_EQ(timedOut, silent[i]->read.got());
        EXPECT_EQ(timedOut, noisy[i]->read.got());
        EXPECT_EQ(30, noisy[i]->frames());
        EXPECT_EQ(0xEE, noisy[i]->buf[0]);
        EXPECT_GT(noisy[i]->sim->counters().junkBytes, 0);
        std::printf("[   time   ] %d baud, %s, %d bytes: %d ms, silent %d ms\n", LINE_BAUD, c.what,
                    c.length, noisyMs, silentMs);
    }
}

// Every read brings the end of one line and the beginning of the next, so a line is always
// arriving: what was received is emptied all the same once lines have kept coming for as long as
// the longest line takes (with the data wait), and the console command, then the request's first
// frame, go out.
TEST(EndlessLine, CommandAndRequestGoOutOnLinesBackToBack)
{
    const int com = kFirstCom + 20;
    beaconsim::Options options;
    options.faults.silentPen = true;
    // Unpaced: each text arrives in one read.
    options.faults.junkEveryMs = 5;
    options.faults.junkText = "\r\nline";
    beaconsim::Simulator sim(options);
    ASSERT_TRUE(sim.start()) << sim.lastError();
    ASSERT_TRUE(sim.exportCom(com));
    char *h = ConstructConnectionFunction();
    TBeaconConnectionSettings st = TestSettings(com, LINE_BAUD, eProgrammer_Hardwired);
    st.CommandWaitMax = kWaitMs;
    st.DataWaitMax = kWaitMs;
    ASSERT_EQ(0, ReopenPort(h, st));
    ASSERT_TRUE(sim.waitFor([&] { return sim.lineBaud() == LINE_BAUD && sim.counters().junkBytes > 0; },
                            5000 * kLoadRoom));
    // The longest line (1000 bytes) at the line's rate and the data wait, then the command's or
    // the frame's writing (10 ms a byte), with room for a loaded machine; past it nothing goes
    // out without a cap.
    const int capMs = kWaitMs + 1000 * 10 * 1000 / LINE_BAUD;
    const int boundMs = (capMs + 500) * kLoadRoom;

    uint32_t start = TickMs();
    std::future<int> sent = std::async(std::launch::async, [&] { return SendCommandString(h, "ver\r"); });
    const bool commandOut = sim.waitFor(
        [&] { return sim.received().find("ver\r") != std::string::npos; }, boundMs);
    const int commandMs = static_cast<int>(TickMs() - start);
    StatusLog abortLog;
    if (!commandOut)
        AbortBeacon(h, &abortLog, &StatusLog::Callback); // releases the held command
    EXPECT_TRUE(commandOut) << "the console command did not go out within " << boundMs << " ms";
    const int sentResult = sent.get();
    if (commandOut) {
        EXPECT_EQ(1, sentResult);
    }

    StatusLog read;
    std::vector<BYTE> buf(16, 0xEE);
    int len = 16;
    start = TickMs();
    ASSERT_EQ(0, GetAddressedNVRAMParameter(h, &read, &StatusLog::Callback, kOffset, buf.data(), &len));
    const bool frameOut = sim.waitFor(
        [&] { return sim.received().find("$1,Q,0010,10,") != std::string::npos; }, boundMs);
    const int frameMs = static_cast<int>(TickMs() - start);
    EXPECT_TRUE(frameOut) << "the request's frame did not go out within " << boundMs << " ms";
    ASSERT_EQ(1, AbortBeacon(h, &abortLog, &StatusLog::Callback));
    std::printf("[   time   ] %d baud, lines back to back: command out in %d ms, frame in %d ms "
                "(cap %d ms)\n", LINE_BAUD, commandMs, frameMs, capMs);
    DestroyConnectionFunction(h);
    sim.stop();
}
