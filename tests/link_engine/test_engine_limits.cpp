// The engine on a pseudo-terminal: wait limits across their whole unsigned range, settings
// changed by a caller while the worker writes, and what a cancelled or aborted request may still
// report.
#include "ConnectionThread.h"
#include "crc_utils.h"
#include "link_test_util.h"
#include "platform_time.h"
#include "pty_peer.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {
const int kPort = 4;

class EngineLimits : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peer.ok());
        setenv("VESSORA_COM4", peer.slavePath().c_str(), 1);
        engine.reset(new CConnectionThread());
        settings = TestSettings(kPort, 115200, eProgrammer_Hardwired);
    }
    void TearDown() override { engine.reset(); }

    size_t count(const std::string &what)
    {
        const std::string all = peer.received();
        size_t n = 0;
        for (size_t p = all.find(what); p != std::string::npos; p = all.find(what, p + 1))
            ++n;
        return n;
    }

    // The bytes of the last write in the link log (printable frames only).
    static std::string lastWrite()
    {
        const std::string log = ReadLinkLog();
        size_t at = log.rfind("\nT:");
        if (at == std::string::npos)
            return std::string();
        at += 3;
        // The bytes themselves: "[0D]" stands for a carriage return (a write cut short ends
        // with one).
        std::string bytes = log.substr(at, log.find('\n', at) - at);
        for (size_t cr; (cr = bytes.find("[0D]")) != std::string::npos;)
            bytes.replace(cr, 4, "\r");
        return bytes;
    }

    PtyPeer peer;
    std::unique_ptr<CConnectionThread> engine;
    TBeaconConnectionSettings settings;
};
}

// Waits are unsigned milliseconds: a limit of 2^31 or more is a long wait, not one that has
// already passed.
TEST_F(EngineLimits, WaitLimitsAboveTheSignedRangeDoNotExpireAtOnce)
{
    for (uint32_t limit : {0x80000000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(limit);
        peer.clearReceived();
        TBeaconConnectionSettings st = settings;
        st.ConnectWaitMax = limit;
        st.CommandWaitMax = limit;
        st.DataWaitMax = limit;
        ASSERT_EQ(0, engine->OpenPort(st));

        // A silent beacon: the frame is sent once and the request keeps waiting.
        StatusLog frame;
        ASSERT_EQ(0, engine->ThreadCommitParameter(&frame, &StatusLog::Callback));
        ASSERT_TRUE(WaitUntil([&] { return count("$1,C,*A07E\r") > 0; }, 2000));
        SleepMs(400);
        EXPECT_EQ((std::vector<eBCN_Status>{eBCN_BUSY, eBCN_BUSY}), frame.statuses());
        EXPECT_EQ(1u, count("$1,C,*A07E\r"));

        // No answer to a console command yet: "none yet", not "too late". (Before the half
        // answer below: a console command's start awaits a line still arriving, here for as
        // long as the data wait.)
        const BYTE cmd[] = {'x', '\r'};
        ASSERT_EQ(1, engine->SendCommand(cmd, 2));
        SleepMs(100);
        BYTE buf[8];
        EXPECT_EQ(0, engine->GetResponse(buf, sizeof buf));
        // The peer reads in its own time: the command is in before the next step looks.
        ASSERT_TRUE(WaitUntil([&] { return count("x\r") > 0; }, 2000));

        // An answer that stops half-way is waited for as well.
        peer.clearReceived();
        peer.setHandler([](const std::string &) { return std::string("$1,SUC"); });
        StatusLog partial;
        ASSERT_EQ(0, engine->ThreadCommitParameter(&partial, &StatusLog::Callback));
        ASSERT_TRUE(WaitUntil([&] { return count("$1,C,*A07E\r") > 0; }, 2000));
        SleepMs(400);
        EXPECT_EQ((std::vector<eBCN_Status>{eBCN_BUSY, eBCN_BUSY}), partial.statuses());
        EXPECT_EQ(1u, count("$1,C,*A07E\r"));
        peer.setHandler(nullptr);

        // The wake-up carriage return is not repeated and the connect does not time out.
        peer.clearReceived();
        engine->SetAltBaudRate(115200);
        StatusLog connect;
        ASSERT_EQ(1, engine->ThreadConnectBeacon(&connect, &StatusLog::Callback));
        ASSERT_TRUE(WaitUntil([&] { return !peer.received().empty(); }, 2000));
        SleepMs(300);
        EXPECT_TRUE(connect.statuses().empty());
        EXPECT_EQ("\r", peer.received());

        // The shutdown is not repeated either.
        peer.clearReceived();
        StatusLog disconnect;
        ASSERT_EQ(1, engine->ThreadDisconnectBeacon(&disconnect, &StatusLog::Callback));
        ASSERT_TRUE(WaitUntil([&] { return count("shutdown\r") > 0; }, 2000));
        SleepMs(300);
        EXPECT_TRUE(disconnect.statuses().empty());
        EXPECT_EQ("shutdown\r", peer.received());

        // The pen check waits for the pen.
        StatusLog pen;
        ASSERT_EQ(1, engine->ThreadCheckProgrammingPen(&pen, &StatusLog::Callback));
        SleepMs(200);
        EXPECT_TRUE(pen.statuses().empty());
        engine->RequestClosePort();
    }
}

// The pacing value and the port's settings may be changed by a caller while the worker writes.
TEST_F(EngineLimits, SettingsChangedWhileTheWorkerWrites)
{
    ASSERT_EQ(0, engine->OpenPort(settings));
    peer.setHandler([](const std::string &line) {
        return line.find("$1,C,") != std::string::npos ? std::string("$1,SUCCESS,*9110\n")
                                                       : std::string();
    });
    StatusLog log;
    ASSERT_EQ(0, engine->ThreadCommitParameter(&log, &StatusLog::Callback));
    for (int i = 0; i < 5; ++i) {
        engine->SetSlowWrite(20 + i);
        ASSERT_EQ(0, engine->OpenPort(settings));
        SleepMs(15);
    }
    ASSERT_TRUE(log.waitFinal(3000));
    EXPECT_EQ((std::vector<eBCN_Status>{eBCN_BUSY, eBCN_BUSY, eBCN_COMPLETE}), log.statuses());
    EXPECT_NE(std::string::npos, peer.received().find("$1,C,*A07E\r"));
}

// A request cancelled by a later call reports nothing more, even when the device vanishes
// afterwards; a running one ends with TIMEOUT.
TEST(EngineCancelled, VanishedDeviceReportsOnlyToARunningRequest)
{
    struct Case {
        const char *what;
        std::function<void(CConnectionThread &, const TBeaconConnectionSettings &)> cancel;
        bool reported;
    };
    const std::vector<Case> cases = {
        {"still running", [](CConnectionThread &, const TBeaconConnectionSettings &) {}, true},
        {"console command",
         [](CConnectionThread &e, const TBeaconConnectionSettings &) {
             ASSERT_EQ(1, e.SendCommand(nullptr, 0));
         },
         false},
        {"port closed and reopened",
         [](CConnectionThread &e, const TBeaconConnectionSettings &st) {
             e.RequestClosePort();
             ASSERT_EQ(0, e.OpenPort(st));
             ASSERT_EQ(1, e.SendCommand(nullptr, 0));
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PtyPeer peer;
        ASSERT_TRUE(peer.ok());
        setenv("VESSORA_COM5", peer.slavePath().c_str(), 1);
        CConnectionThread engine;
        TBeaconConnectionSettings st = TestSettings(5, 115200, eProgrammer_Hardwired);
        st.CommandWaitMax = 5000;
        ASSERT_EQ(0, engine.OpenPort(st));
        StatusLog frame;
        ASSERT_EQ(0, engine.ThreadCommitParameter(&frame, &StatusLog::Callback));
        ASSERT_TRUE(frame.waitCount(2, 1000));
        ASSERT_TRUE(WaitUntil([&] { return peer.received().find("*A07E\r") != std::string::npos; },
                              1000));
        c.cancel(engine, st);
        peer.vanish();
        ASSERT_TRUE(WaitUntil([&] { return !engine.WorkerRunning(); }, 1000));
        SleepMs(20);
        std::vector<eBCN_Status> expected = {eBCN_BUSY, eBCN_BUSY};
        if (c.reported)
            expected.push_back(eBCN_TIMEOUT);
        EXPECT_EQ(expected, frame.statuses());
    }
}

// Once an abort has returned, the request it cancels is over: the worker has left it and
// writes neither to the line nor into the request's buffers any more.
TEST_F(EngineLimits, AbortReturnsWhenTheRunningRequestIsOver)
{
    ASSERT_EQ(0, engine->OpenPort(settings));
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        StatusLog frame;
        std::vector<BYTE> data(160, 0x5A);
        ASSERT_EQ(0, engine->ThreadSetRawParameter(&frame, &StatusLog::Callback, 0x100, data.data(),
                                                   160));
        ASSERT_TRUE(WaitUntil([&] { return engine->CurrentTask() == COMMAND_WRITINGDOLLAR; }, 1000));
        SleepMs(5 + i);
        StatusLog abortLog;
        ASSERT_EQ(1, engine->ThreadAbortBeacon(&abortLog, &StatusLog::Callback));
        EXPECT_EQ(COMMAND_IDLE, engine->CurrentTask());
        // What the worker had written when the abort returned (its link log record); the peer
        // reads it in its own time, and nothing follows.
        const std::string sent = lastWrite();
        ASSERT_FALSE(sent.empty());
        ASSERT_TRUE(WaitUntil([&] { return peer.received().size() >= sent.size(); }, 2000));
        SleepMs(30);
        EXPECT_EQ(sent, peer.received());
        EXPECT_EQ((std::vector<eBCN_Status>{eBCN_BUSY, eBCN_BUSY}), frame.statuses());
        EXPECT_TRUE(abortLog.statuses().empty());
        peer.clearReceived();
    }
}

namespace {
// Holds the worker at one point of its final report, until released: by default right before
// it, or with DuringFinalReportForTests with the report under way, right before its callback.
struct FinalReportHold {
    static std::mutex m;
    static std::condition_variable cv;
    static bool held;
    static bool released;
    void (**hook)();
    explicit FinalReportHold(void (**at)() = &CConnectionThread::BeforeFinalReportForTests) : hook(at)
    {
        held = released = false;
        *hook = [] {
            std::unique_lock<std::mutex> lock(m);
            held = true;
            cv.notify_all();
            cv.wait_for(lock, std::chrono::seconds(60), [] { return released; });
        };
    }
    ~FinalReportHold()
    {
        release();
        *hook = nullptr;
    }
    bool waitHeld()
    {
        std::unique_lock<std::mutex> lock(m);
        return cv.wait_for(lock, std::chrono::seconds(10 * kLoadRoom), [] { return held; });
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(m);
        released = true;
        cv.notify_all();
    }
};
std::mutex FinalReportHold::m;
std::condition_variable FinalReportHold::cv;
bool FinalReportHold::held = false;
bool FinalReportHold::released = false;

// A read of 4 bytes at 0 into `buf`, which the peer answers (11 22 33 44, as it answers the
// shutdown, each with its prompt) and whose final report the worker then holds.
void StartHeldRead(PtyPeer &peer, CConnectionThread &engine, FinalReportHold &hold, StatusLog &read,
                   BYTE *buf, int &len)
{
    const std::string body = "R,0000,11,22,33,44,";
    char crc[8];
    std::snprintf(crc, sizeof crc, "%04X",
                  calc_crc(body.data(), static_cast<uint16_t>(body.size()), CRC_INITIAL));
    const std::string answer = "$1," + body + "*" + crc + "\r\n>";
    peer.setHandler([answer](const std::string &line) {
        if (line.find("$1,Q,0000,04,") != std::string::npos)
            return answer;
        return line == "shutdown\r" ? std::string("\r\n>") : std::string();
    });
    ASSERT_EQ(0, engine.ThreadGetRawParameter(&read, &StatusLog::Callback, 0, buf, &len));
    ASSERT_TRUE(hold.waitHeld());
}
}

// A read whose reply the worker holds when an abort comes, and which the worker does not leave in
// time: once the abort has returned, the read reports nothing (to its callback or the abort's)
// and its buffers stay as they were.
TEST_F(EngineLimits, AbortedReadReportsNothingOnceTheAbortHasReturned)
{
    ASSERT_EQ(0, engine->OpenPort(settings));
    FinalReportHold hold;
    StatusLog read;
    BYTE buf[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    int len = 4;
    ASSERT_NO_FATAL_FAILURE(StartHeldRead(peer, *engine, hold, read, buf, len));
    StatusLog abortLog;
    EXPECT_EQ(1, engine->ThreadAbortBeacon(&abortLog, &StatusLog::Callback));
    EXPECT_NE(std::string::npos,
              ReadLinkLog().find("\nD:ThreadAbortBeacon(): task not taken, buffers detached"));
    hold.release();
    ASSERT_TRUE(WaitUntil([&] { return engine->CurrentTask() == COMMAND_IDLE; }, 2000));
    SleepMs(100);
    EXPECT_EQ((std::vector<eBCN_Status>{eBCN_BUSY, eBCN_BUSY}), read.statuses());
    EXPECT_TRUE(abortLog.statuses().empty());
    EXPECT_EQ(4, len);
    for (BYTE b : buf)
        EXPECT_EQ(0xEE, b);
}

// A disconnect that comes while a read's final report is under way (held right before the read's
// callback): the report still goes to the read, and the disconnect's callback gets only its own
// DISCONNECTED.
TEST_F(EngineLimits, DisconnectDuringAReadsFinalReportGetsOnlyDisconnected)
{
    ASSERT_EQ(0, engine->OpenPort(settings));
    FinalReportHold hold(&CConnectionThread::DuringFinalReportForTests);
    StatusLog read;
    BYTE buf[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    int len = 4;
    ASSERT_NO_FATAL_FAILURE(StartHeldRead(peer, *engine, hold, read, buf, len));
    StatusLog disconnect;
    int started = -1;
    std::thread caller([&] { started = engine->ThreadDisconnectBeacon(&disconnect, &StatusLog::Callback); });
    // Long enough for the disconnect to have set its callback had it not waited for the report.
    SleepMs(100);
    hold.release();
    caller.join();
    EXPECT_EQ(1, started);
    ASSERT_TRUE(disconnect.waitFinal(3000));
    EXPECT_EQ(std::vector<eBCN_Status>{eBCN_DISCONNECTED}, disconnect.statuses());
    EXPECT_EQ((std::vector<eBCN_Status>{eBCN_BUSY, eBCN_BUSY, eBCN_COMPLETE}), read.statuses());
    EXPECT_EQ((std::vector<BYTE>{0x11, 0x22, 0x33, 0x44}), std::vector<BYTE>(buf, buf + 4));
}
