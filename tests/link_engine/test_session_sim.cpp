// Console session against the beacon simulator: pen profile, prompts, shutdown, abort, the
// pen check, the threads statuses come on, and the link log of a connection.
#include "sim_fixture.h"

#include <atomic>
#include <cstring>
#include <functional>

namespace {
using beaconsim::Faults;
using beaconsim::Options;

std::thread::id caller() { return std::this_thread::get_id(); }

size_t count(const std::string &text, const std::string &what)
{
    size_t n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1))
        ++n;
    return n;
}
}

class Session : public SimFixture {};

TEST_F(Session, PenInOtherModeGetsProfileThenConsoleConnects)
{
    Options o;
    o.penMode = '1';
    startSim(o);
    StatusLog log;
    ASSERT_EQ(1, conn->ConnectBeacon(settings, &log, &StatusLog::Callback));
    ASSERT_TRUE(log.waitFinal(5000));
    auto ev = log.events();
    ASSERT_EQ(1u, ev.size());
    EXPECT_EQ(eBCN_CONNECTED, ev[0].status);
    EXPECT_NE(caller(), ev[0].thread);
    EXPECT_EQ('2', sim->penMode());
    EXPECT_EQ(0u, sim->received().find("ENA2\r"));
    // Connected at the fifth prompt (the log below tells); a wake-up written again before a
    // prompt came in (its wait is 20 ms, which a loaded machine outlasts) is answered too.
    const int wakeUps = static_cast<int>(occurrences(ReadLinkLog(), "\nT:[0D]"));
    EXPECT_GE(wakeUps, 5);
    EXPECT_TRUE(sim->waitFor([&] { return sim->counters().prompts == wakeUps; }, 3000 * kLoadRoom))
        << sim->counters().prompts << " prompts for " << wakeUps << " wake-ups";
    EXPECT_TRUE(conn->Engine().ThreadStatus() & STATUS_BEACON_CONNECTED);
    EXPECT_EQ('>', conn->Engine().Terminator());

    // The link log tells the story in the system's own words, in order.
    ASSERT_TRUE(WaitUntil(
        [] { return ReadLinkLog().find("\nD:Connected at: ") != std::string::npos; }, 500));
    std::string logText = ReadLinkLog();
    const char *steps[] = {
        "\nD:Creating thread",
        "\nD:ConnectionFunction::ConnectBeacon(): OpenPort[0D]",
        "\nD:Opened COM port at 115200 bauds[0A]",
        "\nD:ThreadConnectBeacon connType = 13",
        "\nD:Command Idle[0A]",
        "\nD:SetSlowWrite(): m_SlowWrite=20",
        "\nD:Sending break interrogate pen",
        "\nD:External Change task from COMMAND_IDLE to COMMAND_SEND_BREAK_PEN at ",
        "\nR:CUR1[0D]",
        "\nD:Examine 'CUR1[0D]'",
        "\nD:send ENA2[0D]",
        "\nT:ENA2",
        "\nD:Wait Max: ConnectWaitMax=20, m_Retries=500, CommandWaitMax=1000",
        "\nD:Sending 1 bytes[0A]",
        "\nT:[0D]",
        "\nD:Remain 3 prompt '>' before validated connection[0A]",
        "\nD:Remain 0 prompt '>' before validated connection[0A]",
        "\nD:Connected at: ticks=",
    };
    size_t pos = 0;
    for (const char *step : steps) {
        size_t at = logText.find(step, pos);
        ASSERT_NE(std::string::npos, at) << step;
        pos = at;
    }
    // Nothing but records: every record starts with a line break, a prefix and ':'.
    for (size_t p = 0; (p = logText.find('\n', p)) != std::string::npos; ++p)
        ASSERT_TRUE(std::strchr("TRD", logText[p + 1]) && logText[p + 2] == ':') << p;
}

TEST_F(Session, PenAlreadyInModeWithJunkGetsCarriageReturn)
{
    Options o;
    o.penMode = '2';
    o.faults.junkBeforeBanner = "xx";
    startSim(o);
    connect();
    EXPECT_EQ(0, sim->counters().enaProfiles);
    EXPECT_EQ(std::string::npos, sim->received().find("ENA"));
    EXPECT_EQ('\r', sim->received()[0]);
    std::string logText = ReadLinkLog();
    EXPECT_NE(std::string::npos, logText.find("\nD:Examine 'xxCUR2[0D]'\nD:delete 2 chars"));
    EXPECT_NE(std::string::npos, logText.find("\nD:Data send raw"));
}

TEST_F(Session, FourPromptsDoNotConnectTheFifthDoes)
{
    Options o;
    o.faults.promptsBeforeSilence = 4;
    startSim(o);
    StatusLog log;
    const uint32_t requested = TickMs();
    ASSERT_EQ(1, conn->ConnectBeacon(settings, &log, &StatusLog::Callback));
    ASSERT_TRUE(sim->waitFor([&] { return sim->counters().prompts == 4; }, 3000 * kLoadRoom));
    SleepMs(500);
    EXPECT_TRUE(log.statuses().empty());
    EXPECT_FALSE(conn->Engine().ThreadStatus() & STATUS_BEACON_CONNECTED);
    // The carriage returns go on, each at least writing time (10 ms) plus ConnectWaitMax (20 ms)
    // after the one before: never more than one per 30 ms since the request.
    int before = sim->counters().carriageReturns;
    ASSERT_TRUE(sim->waitFor([&] { return sim->counters().carriageReturns >= before + 6; }, 3000 * kLoadRoom));
    int crs = sim->counters().carriageReturns;
    EXPECT_LE(crs, static_cast<int32_t>(TickMs() - requested) / 30 + 1);

    Faults f = sim->faults();
    f.promptsBeforeSilence = -1;
    sim->setFaults(f);
    ASSERT_TRUE(log.waitFinal(2000));
    EXPECT_EQ(std::vector<eBCN_Status>{eBCN_CONNECTED}, log.statuses());
    // The link took four prompts as not yet a connection and connected at the next. The
    // simulator may have sent more: a carriage return written before the link read the fifth
    // prompt (a worker or simulator late on a loaded machine) gets one too.
    const std::string logText = ReadLinkLog();
    int remain = 0;
    for (size_t at = logText.find("\nD:Remain "); at != std::string::npos;
         at = logText.find("\nD:Remain ", at + 1))
        ++remain;
    EXPECT_EQ(4, remain);
    EXPECT_GE(sim->counters().prompts, 5);
}

TEST_F(Session, ConnectWaitZeroIsOneAndRateAboveLimitIsLowered)
{
    startSim();
    settings.ConnectWaitMax = 0;
    settings.BaudRate = 230400;
    connect();
    EXPECT_EQ(230400, settings.BaudRate);
    EXPECT_EQ(115200, sim->lineBaud());
    EXPECT_EQ(115200, conn->Engine().Settings().BaudRate);
    EXPECT_EQ(9600u, conn->Engine().GetAltBaudRate());
    EXPECT_NE(std::string::npos,
              ReadLinkLog().find("\nD:Wait Max: ConnectWaitMax=0, m_Retries=10000"));
}

TEST_F(Session, ShutdownIsSentAtMostTwiceAndThePortClosesEitherWay)
{
    for (bool answered : {true, false}) {
        Options o;
        o.faults.noPromptAfterShutdown = !answered;
        startSim(o);
        connect();
        EXPECT_EQ("", exchange("echo 0\r").substr(0, 0));
        sim->clearLog();
        StatusLog log;
        uint32_t start = TickMs();
        ASSERT_EQ(1, conn->DisconnectBeacon(&log, &StatusLog::Callback));
        ASSERT_TRUE(log.waitFinal(static_cast<int>(3 * (90 + settings.CommandWaitMax))));
        auto ev = log.events();
        ASSERT_EQ(1u, ev.size());
        EXPECT_EQ(answered ? eBCN_DISCONNECTED : eBCN_TIMEOUT, ev[0].status);
        EXPECT_NE(caller(), ev[0].thread);
        EXPECT_FALSE(conn->Engine().ThreadStatus() & STATUS_PORT_OPEN);
        EXPECT_FALSE(conn->Engine().ThreadStatus() & STATUS_BEACON_CONNECTED);
        EXPECT_EQ(answered ? 1u : 2u, count(sim->received(), "shutdown\r"));
        if (!answered) {
            // Each wait starts when "shutdown\r" (90 ms) has been written.
            EXPECT_GE(static_cast<int32_t>(TickMs() - start),
                      static_cast<int32_t>(2 * (90 + settings.CommandWaitMax)));
            EXPECT_NE(std::string::npos, ReadLinkLog().find("\nD:Disconnect Timeout 0[0A]"));
        }
        // A closed port answers at once on the calling thread.
        StatusLog again;
        EXPECT_EQ(0, conn->DisconnectBeacon(&again, &StatusLog::Callback));
        auto ev2 = again.events();
        ASSERT_EQ(1u, ev2.size());
        EXPECT_EQ(eBCN_NO_PORT, ev2[0].status);
        EXPECT_EQ(caller(), ev2[0].thread);
        conn.reset();
        sim->stop();
    }
}

TEST_F(Session, AnswersGivenOnTheCallingThread)
{
    startSim();
    struct Case {
        const char *what;
        std::function<int(StatusLog &)> call;
        int result;
        eBCN_Status status;
    };
    TBeaconConnectionSettings noPort = settings;
    noPort.PortNumber = 250;  // no such device
    TBeaconConnectionSettings other = settings;
    other.ConnType = eFT_DUREL;
    TBeaconConnectionSettings hardwired = settings;
    hardwired.Programmer = eProgrammer_Hardwired;
    auto cb = &StatusLog::Callback;
    std::vector<Case> cases = {
        {"connect, no port", [&](StatusLog &l) { return conn->ConnectBeacon(noPort, &l, cb); }, -1,
         eBCN_NO_PORT},
        {"pen check, no port",
         [&](StatusLog &l) { return conn->CheckProgrammingPen(noPort, &l, cb); }, -1, eBCN_NO_PORT},
        {"disconnect, closed", [&](StatusLog &l) { return conn->DisconnectBeacon(&l, cb); }, 0,
         eBCN_NO_PORT},
        {"abort, closed", [&](StatusLog &l) { return conn->AbortBeacon(&l, cb); }, 0, eBCN_NO_PORT},
        {"pen check, not the multi programmer",
         [&](StatusLog &l) { return conn->CheckProgrammingPen(hardwired, &l, cb); }, 0,
         eBCN_COMPLETE},
        {"connect, other link type",
         [&](StatusLog &l) { return conn->ConnectBeacon(other, &l, cb); }, 1, eBCN_CONNECTED},
        {"abort, other link type", [&](StatusLog &l) { return conn->AbortBeacon(&l, cb); }, 1,
         eBCN_DISCONNECTED},
        {"disconnect, other link type",
         [&](StatusLog &l) { return conn->DisconnectBeacon(&l, cb); }, 1, eBCN_DISCONNECTED},
    };
    for (Case &c : cases) {
        StatusLog log;
        EXPECT_EQ(c.result, c.call(log)) << c.what;
        auto ev = log.events();
        ASSERT_EQ(1u, ev.size()) << c.what;
        EXPECT_EQ(c.status, ev[0].status) << c.what;
        EXPECT_EQ(caller(), ev[0].thread) << c.what;
    }
}

TEST_F(Session, PenCheckAnswersFromTheWorker)
{
    // The simulator cannot see a break on its pseudo-terminal and answers a time after the
    // port opened; the worker forgets what came before its break. So the answer comes late
    // enough for a loaded machine's worker to have sent its break, and the wait for it is long.
    for (bool silent : {false, true}) {
        Options o;
        o.faults.silentPen = silent;
        o.penAnswerDelayMs = 1000;
        startSim(o);
        // After startSim, which sets the test settings afresh.
        settings.DataWaitMax = 5000;
        StatusLog log;
        ASSERT_EQ(1, conn->CheckProgrammingPen(settings, &log, &StatusLog::Callback));
        ASSERT_TRUE(log.waitFinal(3000));
        auto ev = log.events();
        ASSERT_EQ(1u, ev.size());
        EXPECT_EQ(silent ? eBCN_TIMEOUT : eBCN_COMPLETE, ev[0].status) << ReadLinkLog();
        EXPECT_NE(caller(), ev[0].thread);
        EXPECT_NE(std::string::npos,
                  ReadLinkLog().find(silent ? "\nD:Timed out Pen setup" : "\nD:Completed Pen setup"));
        EXPECT_TRUE(conn->Engine().ThreadStatus() & STATUS_PORT_OPEN);
        conn.reset();
        sim->stop();
    }
}

TEST_F(Session, SilentPenStillWakesTheConsole)
{
    Options o;
    o.faults.silentPen = true;
    startSim(o);
    connect();
    EXPECT_NE(std::string::npos, ReadLinkLog().find("\nD:Timed out Pen Setup continue to Connect"));
    EXPECT_EQ(std::string::npos, sim->received().find("ENA"));
}

TEST_F(Session, AbortStopsTheWakeUpsAndReportsNothing)
{
    Options o;
    o.faults.silentConsole = true;
    startSim(o);
    StatusLog log;
    ASSERT_EQ(1, conn->ConnectBeacon(settings, &log, &StatusLog::Callback));
    ASSERT_TRUE(sim->waitFor([&] { return sim->counters().carriageReturns >= 3; }, 3000 * kLoadRoom));
    StatusLog abortLog;
    EXPECT_EQ(1, conn->AbortBeacon(&abortLog, &StatusLog::Callback));
    // What was written before the abort returned reaches the simulator in its own time; nothing
    // follows.
    const int crs = static_cast<int>(occurrences(ReadLinkLog(), "\nT:[0D]"));
    ASSERT_TRUE(sim->waitFor([&] { return sim->counters().carriageReturns >= crs; }, 2000 * kLoadRoom));
    SleepMs(300);
    EXPECT_EQ(crs, sim->counters().carriageReturns);
    EXPECT_TRUE(log.statuses().empty());
    EXPECT_TRUE(abortLog.statuses().empty());
    EXPECT_TRUE(conn->Engine().ThreadStatus() & STATUS_PORT_OPEN);
    EXPECT_EQ(COMMAND_IDLE, conn->Engine().CurrentTask());
}

TEST_F(Session, ConsoleCommandsAndReopen)
{
    startSim();
    connect();
    std::string echoed = exchange("echo 0\r");
    EXPECT_EQ('>', echoed.back()) << echoed;
    EXPECT_EQ(">", exchange("\r"));
    std::string id = exchange("cpu_id\r");
    EXPECT_NE(std::string::npos, id.find("serial: 0012A3F4,3C5D7E9B,00004D5E")) << id;

    // Reopening keeps the second rate; closing closes.
    EXPECT_EQ(0, conn->ReopenPort(settings));
    EXPECT_EQ(9600u, conn->Engine().GetAltBaudRate());
    conn->ClosePort();
    EXPECT_FALSE(conn->Engine().ThreadStatus() & STATUS_PORT_OPEN);
    BYTE b[4];
    EXPECT_EQ(-1, conn->SendCommand(reinterpret_cast<const BYTE *>("x"), 1));
    EXPECT_EQ(-1, conn->GetResponse(b, 4));
    std::string logText = ReadLinkLog();
    EXPECT_NE(std::string::npos, logText.find("\nD:ConnectionFunction::ReopenPort(): OpenPort[0D]"));
    EXPECT_NE(std::string::npos, logText.find("\nD:Request Close Port"));
    EXPECT_NE(std::string::npos, logText.find("\nD:Closed Port[0A]"));
}

TEST_F(Session, SendBreakGoesThroughTheWorker)
{
    startSim();
    connect();
    conn->SendBreak();
    ASSERT_TRUE(WaitUntil(
        [&] { return ReadLinkLog().find("to COMMAND_SEND_BREAK at") != std::string::npos; }, 500));
    std::string logText = ReadLinkLog();
    size_t at = logText.find("\nD:SendBreak()\nD:SendBreak deb");
    ASSERT_NE(std::string::npos, at);
    EXPECT_NE(std::string::npos, logText.find("\nD:SendBreak end", at));
    EXPECT_NE(std::string::npos, logText.find("to COMMAND_SEND_BREAK at", at));
}

TEST_F(Session, VanishedDeviceWhileConnectingEndsTheRequest)
{
    Options o;
    o.faults.silentConsole = true;
    startSim(o);
    StatusLog log;
    ASSERT_EQ(1, conn->ConnectBeacon(settings, &log, &StatusLog::Callback));
    ASSERT_TRUE(sim->waitFor([&] { return sim->counters().carriageReturns >= 2; }, 3000 * kLoadRoom));
    sim->vanish();
    ASSERT_TRUE(log.waitFinal(2000));
    EXPECT_EQ(std::vector<eBCN_Status>{eBCN_TIMEOUT}, log.statuses());
    uint32_t start = TickMs();
    StatusLog after;
    EXPECT_EQ(0, conn->DisconnectBeacon(&after, &StatusLog::Callback));
    EXPECT_EQ(std::vector<eBCN_Status>{eBCN_NO_PORT}, after.statuses());
    EXPECT_EQ(-1, conn->ConnectBeacon(settings, &after, &StatusLog::Callback));
    EXPECT_LT(static_cast<int32_t>(TickMs() - start), kAtOnceMs);
}

namespace {
// The statuses of several requests in the order they came, each with the request it was told to.
class HeardInOrder {
public:
    struct Caller {
        HeardInOrder *heard;
        std::string who;
    };
    static void Callback(void *context, eBCN_Status status)
    {
        Caller *caller = static_cast<Caller *>(context);
        HeardInOrder *self = caller->heard;
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->m_heard.emplace_back(caller->who, status);
        self->m_cv.notify_all();
    }
    bool waitFinal(const std::string &who, int timeoutMs)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs * kLoadRoom), [&] {
            for (const auto &h : m_heard)
                if (h.first == who && h.second != eBCN_BUSY)
                    return true;
            return false;
        });
    }
    std::vector<std::pair<std::string, eBCN_Status>> heard()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_heard;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<std::pair<std::string, eBCN_Status>> m_heard;
};
} // namespace

// A disconnect under way (the beacon never answers its shutdown) given up by a later request:
// its own caller hears FAIL once, by the time the later call returns and before any status of the
// later request from the worker; the later request hears only its own.
TEST_F(Session, DisconnectGivenUpByALaterRequestHearsFailOnce)
{
    using Heard = std::vector<std::pair<std::string, eBCN_Status>>;
    struct Row {
        const char *what;
        std::function<int(ConnectionFunction &, HeardInOrder::Caller &)> call;
        int result;
        // What the later request's own callback hears after the disconnect's FAIL.
        std::vector<eBCN_Status> own;
    };
    auto cb = &HeardInOrder::Callback;
    const std::vector<Row> rows = {
        {"an abort", [&](ConnectionFunction &c, HeardInOrder::Caller &l) { return c.AbortBeacon(&l, cb); },
         1, {}},
        {"a connect",
         [&](ConnectionFunction &c, HeardInOrder::Caller &l) { return c.ConnectBeacon(settings, &l, cb); }, 1,
         {eBCN_CONNECTED}},
        {"a console command",
         [&](ConnectionFunction &c, HeardInOrder::Caller &) {
             return c.SendCommand(reinterpret_cast<const BYTE *>("ver\r"), 4);
         },
         1, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        Options o;
        o.faults.noPromptAfterShutdown = true;
        startSim(o);
        connect();
        HeardInOrder heard;
        HeardInOrder::Caller disconnect{&heard, "disconnect"};
        HeardInOrder::Caller later{&heard, "later"};
        ASSERT_EQ(1, conn->DisconnectBeacon(&disconnect, cb));
        // Under way: the shutdown is in, its answer is waited for (1 s each, twice).
        ASSERT_TRUE(sim->waitFor([&] { return sim->counters().shutdowns >= 1; }, 2000 * kLoadRoom));
        ASSERT_TRUE(heard.heard().empty()) << "the disconnect ended before it was given up";
        EXPECT_EQ(row.result, row.call(*conn, later));
        const Heard atReturn = heard.heard();
        if (atReturn.empty())
            ADD_FAILURE() << "the disconnect's caller heard nothing when it was given up";
        else
            EXPECT_EQ(std::make_pair(std::string("disconnect"), eBCN_FAIL), atReturn.front());
        if (!row.own.empty()) {
            ASSERT_TRUE(heard.waitFinal("later", 5000));
        }
        // Past the disconnect's own time-out: nothing more of it comes.
        SleepMs(static_cast<uint32_t>(2 * (90 + settings.CommandWaitMax)));
        Heard expected = {{"disconnect", eBCN_FAIL}};
        for (eBCN_Status s : row.own)
            expected.emplace_back("later", s);
        EXPECT_EQ(expected, heard.heard());
        conn.reset();
        sim->stop();
    }
}

namespace {
// Holds the worker in a final report, before its callback is called, until an abort has been
// asked for, and a while more (the abort then waits for the report).
std::atomic<bool> g_inFinalReport{false};
std::atomic<bool> g_abortAsked{false};
void holdFinalReportForTheAbort()
{
    g_inFinalReport = true;
    const uint32_t start = TickMs();
    while (!g_abortAsked && static_cast<int32_t>(TickMs() - start) < 5000 * kLoadRoom)
        SleepMs(1);
    SleepMs(100);
}
} // namespace

// An abort while a disconnect waits for the answer to its shutdown gives it up: FAIL. An abort
// just after the beacon answered (the worker has closed the port and is about to report) finds the
// disconnect ended: it hears DISCONNECTED alone, the abort NO_PORT (the port is closed).
TEST_F(Session, DisconnectGivenUpByAnAbortHearsItsTrueEnd)
{
    struct Row {
        const char *what;
        bool answered;
        eBCN_Status heard;
        int abortResult;
        std::vector<eBCN_Status> abortHeard;
    };
    const std::vector<Row> rows = {
        {"before the beacon answered", false, eBCN_FAIL, 1, {}},
        {"just after the beacon answered", true, eBCN_DISCONNECTED, 0, {eBCN_NO_PORT}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        Options o;
        o.faults.noPromptAfterShutdown = !row.answered;
        startSim(o);
        connect();
        g_inFinalReport = false;
        g_abortAsked = false;
        if (row.answered)
            CConnectionThread::BeforeFinalReportForTests = holdFinalReportForTheAbort;
        StatusLog disconnect;
        ASSERT_EQ(1, conn->DisconnectBeacon(&disconnect, &StatusLog::Callback));
        if (row.answered) {
            ASSERT_TRUE(WaitUntil([&] { return g_inFinalReport.load(); }, 3000)) << "no final report";
        } else {
            ASSERT_TRUE(sim->waitFor([&] { return sim->counters().shutdowns >= 1; }, 2000 * kLoadRoom));
        }
        StatusLog aborted;
        int abortResult = -2;
        std::thread abort([&] {
            g_abortAsked = true;
            abortResult = conn->AbortBeacon(&aborted, &StatusLog::Callback);
        });
        abort.join();
        ASSERT_TRUE(disconnect.waitFinal(3000)) << "no final status";
        CConnectionThread::BeforeFinalReportForTests = nullptr;
        SleepMs(300);
        EXPECT_EQ(std::vector<eBCN_Status>{row.heard}, disconnect.statuses());
        EXPECT_EQ(row.abortResult, abortResult);
        EXPECT_EQ(row.abortHeard, aborted.statuses());
        conn.reset();
        sim->stop();
    }
}

// A disconnect given up by a later request hears FAIL once that request has taken over; a request
// made from that report is served like any other: a connect connects, a disconnect disconnects,
// and a disconnect afterwards is not refused as one under way.
TEST_F(Session, RequestFromTheReportOfAGivenUpDisconnectIsServed)
{
    struct Row {
        const char *later;
        const char *fromReport;
    };
    const std::vector<Row> rows = {
        {"an abort", "connect"},
        {"a connect", "connect"},
        {"an abort", "disconnect"},
        {"a connect", "disconnect"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string("given up by ") + row.later + ", a " + row.fromReport + " from its FAIL");
        Options o;
        o.faults.noPromptAfterShutdown = true;
        startSim(o);
        connect();
        const bool connectFromReport = std::string(row.fromReport) == "connect";
        StatusLog nested;
        std::atomic<int> nestedResult{-2};
        struct Given {
            std::function<void(eBCN_Status)> onStatus;
            StatusLog log;
            static void Callback(void *context, eBCN_Status status)
            {
                Given *self = static_cast<Given *>(context);
                StatusLog::Callback(&self->log, status);
                self->onStatus(status);
            }
        } given;
        given.onStatus = [&](eBCN_Status status) {
            if (status != eBCN_FAIL)
                return;
            // The beacon answers shutdowns from here on.
            Faults f = sim->faults();
            f.noPromptAfterShutdown = false;
            sim->setFaults(f);
            nestedResult = connectFromReport ? conn->ConnectBeacon(settings, &nested, &StatusLog::Callback)
                                             : conn->DisconnectBeacon(&nested, &StatusLog::Callback);
        };
        ASSERT_EQ(1, conn->DisconnectBeacon(&given, &Given::Callback));
        ASSERT_TRUE(sim->waitFor([&] { return sim->counters().shutdowns >= 1; }, 2000 * kLoadRoom));
        StatusLog later;
        if (std::string(row.later) == "an abort") {
            EXPECT_EQ(1, conn->AbortBeacon(&later, &StatusLog::Callback));
        } else {
            EXPECT_EQ(1, conn->ConnectBeacon(settings, &later, &StatusLog::Callback));
        }
        EXPECT_EQ(std::vector<eBCN_Status>{eBCN_FAIL}, given.log.statuses());
        EXPECT_EQ(1, nestedResult.load());
        ASSERT_TRUE(nested.waitFinal(5000)) << "the request made from the report never ended";
        EXPECT_EQ(std::vector<eBCN_Status>{connectFromReport ? eBCN_CONNECTED : eBCN_DISCONNECTED},
                  nested.statuses());
        // The later request was taken over by the one made from the report: it hears nothing.
        SleepMs(300);
        EXPECT_TRUE(later.statuses().empty());
        if (connectFromReport) {
            StatusLog last;
            EXPECT_EQ(1, conn->DisconnectBeacon(&last, &StatusLog::Callback));
            ASSERT_TRUE(last.waitFinal(5000));
            EXPECT_EQ(std::vector<eBCN_Status>{eBCN_DISCONNECTED}, last.statuses());
        }
        conn.reset();
        sim->stop();
    }
}
