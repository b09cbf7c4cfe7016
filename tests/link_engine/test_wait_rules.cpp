// The rules of the link's waits, each with a test that fails when the rule is broken:
// - what was read before a wait's deadline is judged first: the prompts of a connect, the pen's
//   mode line (a pen check, a connect) and a frame's answer (its first byte, its rest), read in
//   the pass that reaches the deadline (the worker held before that pass while they come, as on
//   a loaded machine), end the wait as answers;
// - a console command's answer that reached the port by the command wait is returned however
//   late GetResponse is called (the caller and the worker held past the wait), every line of it
//   that gives bytes before any -1; unanswered, -1 once the wait has passed;
// - GetResponse does not wait for a worker that writes (it reads the port only once the write
//   has ended), and for a worker that does not come at most the hand-off budget;
// - every prompt read in a pass counts;
// - a frame's first answer byte is waited for CommandWaitMax, and an answer begun then the data
//   wait (DataWaitMax) between its bytes;
// - a console that answers at once ends each call within a small multiple of the protocol's own
//   time (its bytes' writing and the spacing of its wake-ups), far below any wait.
#include "ConnectionFunctionClass.h"
#include "beaconsim.h"
#include "link_test_util.h"
#include "platform_time.h"
#include "pty_peer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {
const int kPort = 41;

size_t count(const std::string &text, const std::string &what)
{
    size_t n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1))
        ++n;
    return n;
}

// The worker's pass that `when` picks (on the worker, before the pass takes its time and reads)
// is held for holdMs, once; `meanwhile` sends what that pass is to read.
struct HeldPass {
    std::function<bool(uint8_t task)> when;
    std::function<void()> meanwhile;
    int holdMs = 0;
    std::atomic<bool> fired{false};
};
HeldPass g_held;

void HoldThePass(uint8_t task)
{
    if (g_held.fired || !g_held.when(task))
        return;
    g_held.fired = true;
    g_held.meanwhile();
    SleepMs(static_cast<uint32_t>(g_held.holdMs));
}

const std::string kReadReply = beaconsim::makeReply("R,0000,11,22,33,44,");

class WaitRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peer.ok());
        setenv(("VESSORA_COM" + std::to_string(kPort)).c_str(), peer.slavePath().c_str(), 1);
        begin();
    }
    void TearDown() override { end(); }
    // A new connection object, nothing received yet (a row of a table).
    void begin()
    {
        end();
        peer.clearReceived();
        conn.reset(new ConnectionFunction());
        settings = TestSettings(kPort, 115200, eProgrammer_Hardwired);
    }
    void end()
    {
        CConnectionThread::BeforePassForTests = nullptr;
        conn.reset();
        peer.setHandler(nullptr);
        g_held.fired = false;
    }
    // Holds the pass `when` picks for holdMs while `meanwhile` sends.
    void hold(std::function<bool(uint8_t)> when, std::function<void()> meanwhile, int holdMs)
    {
        g_held.when = std::move(when);
        g_held.meanwhile = std::move(meanwhile);
        g_held.holdMs = holdMs;
        g_held.fired = false;
        CConnectionThread::BeforePassForTests = &HoldThePass;
    }
    // A read of 4 bytes at 0 whose statuses, bytes and frames sent are checked: answered by its
    // first frame.
    void expectReadAnsweredByItsFirstFrame(StatusLog &log, const std::vector<BYTE> &buf, int len)
    {
        ASSERT_TRUE(log.waitFinal(10 * 1000)) << "no final status";
        EXPECT_EQ((std::vector<eBCN_Status>{eBCN_BUSY, eBCN_BUSY, eBCN_COMPLETE}), log.statuses());
        EXPECT_EQ((std::vector<BYTE>{0x11, 0x22, 0x33, 0x44}), buf);
        EXPECT_EQ(4, len);
        EXPECT_EQ(1u, count(peer.received(), "$1,Q,0000,04,")) << "the frame was sent again";
    }

    PtyPeer peer;
    std::unique_ptr<ConnectionFunction> conn;
    TBeaconConnectionSettings settings;
};
} // namespace

// The console answers the first three wake-ups at once and the fourth and fifth only while the
// worker is held before the pass that reaches the fifth one's deadline: both prompts are read in
// that pass, both count, and the connection is made without a sixth wake-up.
TEST_F(WaitRules, ConnectCountsEveryPromptReadInThePassThatReachesItsDeadline)
{
    settings.ConnectWaitMax = 300;
    int wakeUps = 0;
    peer.setHandler([&](const std::string &line) {
        return line == "\r" && ++wakeUps <= 3 ? std::string("\r\n>") : std::string();
    });
    hold([](uint8_t task) {
             return task == COMMAND_CONNECTING_WAIT && count(ReadLinkLog(), "\nT:[0D]") == 5;
         },
         [&] { peer.write("\r\n>\r\n>"); }, static_cast<int>(settings.ConnectWaitMax) + 200);
    StatusLog log;
    ASSERT_EQ(1, conn->ConnectBeacon(settings, &log, &StatusLog::Callback));
    ASSERT_TRUE(log.waitFinal(20 * 1000)) << "no final status";
    EXPECT_TRUE(g_held.fired) << "the reader was never held";
    EXPECT_EQ(std::vector<eBCN_Status>{eBCN_CONNECTED}, log.statuses());
    EXPECT_EQ(5u, count(ReadLinkLog(), "\nT:[0D]")) << "a wake-up after the prompts were read";
}

// The pen's mode line comes while the worker is held past the longest the pen is given after its
// break, behind a line of the console (its prompt): both are read in the pass that reaches the
// deadline, every line is examined, and a pen check completes, a connect switches the pen to the
// profile wanted.
TEST_F(WaitRules, PenModeLineReadInThePassThatReachesItsDeadline)
{
    struct Row {
        const char *what;
        bool connect;
        const char *modeLine;
    };
    const std::vector<Row> rows = {
        {"a connect", true, "CUR1\r"},
        {"a pen check", false, "CUR2\r"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        begin();
        settings.Programmer = eProgrammer_Multi;
        settings.DataWaitMax = 300;
        peer.setHandler([](const std::string &line) {
            return line.back() == '\r' ? std::string("\r\n>") : std::string();
        });
        const std::string modeLine = row.modeLine;
        // Past the longest the pen is given after its break (reading resets its silence).
        hold([](uint8_t task) { return task == COMMAND_SEND_BREAK_PEN_WAIT; },
             [&] { peer.write("\r\n>" + modeLine); },
             static_cast<int>(CConnectionThread::AnswerLimitMs(settings, settings.DataWaitMax, 0)) + 200);
        StatusLog log;
        if (row.connect) {
            ASSERT_EQ(1, conn->ConnectBeacon(settings, &log, &StatusLog::Callback));
        } else {
            ASSERT_EQ(1, conn->CheckProgrammingPen(settings, &log, &StatusLog::Callback));
        }
        ASSERT_TRUE(log.waitFinal(20 * 1000)) << "no final status";
        EXPECT_TRUE(g_held.fired) << "the reader was never held";
        EXPECT_EQ(std::vector<eBCN_Status>{row.connect ? eBCN_CONNECTED : eBCN_COMPLETE}, log.statuses());
        const std::string linkLog = ReadLinkLog();
        EXPECT_EQ(std::string::npos, linkLog.find("Timed out Pen")) << "the mode line was not taken";
        if (row.connect) {
            EXPECT_NE(std::string::npos, linkLog.find("\nT:ENA2")) << "no profile text";
        }
        end();
    }
}

// A read's answer comes while the worker is held past a deadline: its first byte past the
// command wait, or (the answer begun at once) its rest past the attempt's bound. Either is read in the
// pass that reaches the deadline and answers the frame, which is not sent again.
TEST_F(WaitRules, FrameAnswerReadInThePassThatReachesItsDeadline)
{
    struct Row {
        const char *what;
        // Sent at once as the frame's line end comes; the rest while the worker is held.
        size_t atOnce;
        uint8_t heldIn;
    };
    const std::vector<Row> rows = {
        {"the first byte past the command wait", 0, COMMAND_DOLLAR_WAIT_INIT},
        {"the answer begun, its rest past the attempt's bound", 10, COMMAND_DOLLAR_WAIT},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        begin();
        // The answer begun at once is read well within the command wait on a loaded machine.
        settings.CommandWaitMax = 600;
        settings.DataWaitMax = 300;
        const std::string first = kReadReply.substr(0, row.atOnce);
        const std::string rest = kReadReply.substr(row.atOnce) + "\r\n>";
        peer.setHandler([&](const std::string &line) {
            return line.find("$1,Q,") == 0 ? first : std::string();
        });
        const uint8_t heldIn = row.heldIn;
        // Reading resets the data wait: an answer begun is held past the attempt's bound.
        const uint32_t deadlineMs = heldIn == COMMAND_DOLLAR_WAIT_INIT
                                        ? settings.CommandWaitMax
                                        : CConnectionThread::AttemptLimitMs(settings, static_cast<int>(kReadReply.size()) + 3);
        hold([heldIn](uint8_t task) { return task == heldIn; }, [&] { peer.write(rest); },
             static_cast<int>(deadlineMs) + 200);
        ASSERT_EQ(0, conn->ReopenPort(settings));
        StatusLog log;
        std::vector<BYTE> buf(4, 0);
        int len = 4;
        ASSERT_EQ(0, conn->GetAddressedNVRAMParameter(&log, &StatusLog::Callback, 0, buf.data(), &len));
        ASSERT_NO_FATAL_FAILURE(expectReadAnsweredByItsFirstFrame(log, buf, len));
        EXPECT_TRUE(g_held.fired) << "the reader was never held";
        end();
    }
}

// A console command's answer: given at once and asked for at once (a console's normal use), given
// in time while the worker is held and first asked for after the command wait (the caller held
// too, as on a loaded machine: the answer is on the port, not read yet), or never given. An answer
// that reached the port is returned, however late the caller asks: each of its lines that gives
// bytes, in order, a blank line or a line of control bytes only passed over; -1 comes only once
// the command wait has passed since the command was written and no such line is left, and then
// within a call's own time.
TEST_F(WaitRules, ConsoleAnswerOnThePortIsReturnedHoweverLateTheCallerAsks)
{
    enum Answer { AT_ONCE, WHILE_HELD, NEVER };
    struct Row {
        const char *what;
        Answer answer;
        BYTE terminator;
        std::string text;
        std::vector<std::string> lines;
    };
    const std::string prompted = "\r\nv1.0\r\n>";
    const std::vector<Row> rows = {
        {"answered at once", AT_ONCE, '>', prompted, {"v1.0\r\n>"}},
        {"answered in time, the caller and the worker held past the command wait", WHILE_HELD, '>',
         prompted, {"v1.0\r\n>"}},
        {"never answered", NEVER, '>', "", {}},
        // Lines cut at line feeds, as after a frame.
        {"a blank line and a line of control bytes between two lines, both held", WHILE_HELD, '\n',
         "first part\r\n\r\n\x07\x1b\r\nsecond part\r\n>", {"first part\r\n", "second part\r\n"}},
        {"a first line of control bytes, both held", WHILE_HELD, '\n', "\x1b\x9b\r\nv1.0\r\n>",
         {"v1.0\r\n"}},
    };
    const std::string command = "ver\r";
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        begin();
        settings.CommandWaitMax = 300;
        ASSERT_EQ(0, conn->ReopenPort(settings));
        conn->SetTerminator(row.terminator);
        const std::string answer = row.text;
        std::atomic<bool> answered{false};
        std::atomic<bool> asked{false};
        if (row.answer == AT_ONCE)
            peer.setHandler([command, answer](const std::string &line) { return line == command ? answer : std::string(); });
        if (row.answer == WHILE_HELD)
            // The worker's first pass after the command's line end is held while the answer
            // comes, until the caller has asked for it and a while more.
            hold([&](uint8_t task) { return task == COMMAND_READ && peer.received() == command; },
                 [&] {
                     peer.write(answer);
                     answered = true;
                     WaitUntil([&] { return asked.load(); }, 10 * 1000);
                 },
                 100);
        const uint32_t start = TickMs();
        ASSERT_EQ(1, conn->SendCommand(reinterpret_cast<const BYTE *>(command.data()),
                                       static_cast<int>(command.size())));
        const uint32_t written = TickMs();
        if (row.answer == WHILE_HELD) {
            ASSERT_TRUE(WaitUntil([&] { return answered.load(); }, 2000)) << "the reader was never held";
            // The wait began as the command's line end went out, before SendCommand returned.
            SleepMs(settings.CommandWaitMax + 100);
            asked = true;
        }
        // Polled until -1, as the main program does.
        std::vector<int> results;
        std::vector<std::string> lines;
        uint32_t timedOutAt = 0;
        int32_t longestCallMs = 0;
        while (timedOutAt == 0 && static_cast<int32_t>(TickMs() - start) < 20 * 1000) {
            BYTE buf[64];
            const uint32_t call = TickMs();
            const int r = conn->GetResponse(buf, sizeof buf);
            longestCallMs = std::max(longestCallMs, static_cast<int32_t>(TickMs() - call));
            results.push_back(r);
            if (r > 0)
                lines.emplace_back(reinterpret_cast<const char *>(buf), static_cast<size_t>(r));
            if (r < 0)
                timedOutAt = TickMs();
            SleepMs(5);
        }
        ASSERT_NE(0u, timedOutAt) << "no -1";
        // Every line before the -1.
        EXPECT_EQ(row.lines, lines);
        if (row.answer == WHILE_HELD) {
            EXPECT_TRUE(g_held.fired) << "the reader was never held";
            EXPECT_GT(results.front(), 0) << "the answer on the port was not taken at the first call";
        }
        // Not before the wait from the line end (4 bytes at 10 ms), then at once.
        EXPECT_GE(static_cast<int32_t>(timedOutAt - start), 40 + static_cast<int32_t>(settings.CommandWaitMax));
        EXPECT_LE(static_cast<int32_t>(timedOutAt - written), static_cast<int32_t>(settings.CommandWaitMax) + kAtOnceMs);
        EXPECT_LT(longestCallMs, kAtOnceMs);
        end();
    }
}

// While the worker writes (a frame of a 100-byte write: over 3 s of writing) it reads the port
// only once the write has ended: GetResponse does not wait for it, each call answers at once, and
// the write goes on undisturbed.
TEST_F(WaitRules, GetResponseDoesNotWaitForAWorkerThatWrites)
{
    ASSERT_EQ(0, conn->ReopenPort(settings));
    peer.setHandler([](const std::string &line) {
        return line.find(",W,") == 2 ? beaconsim::makeReply("SUCCESS,") + "\r\n>" : std::string();
    });
    const std::vector<BYTE> data(100, 0x5A);
    StatusLog log;
    ASSERT_EQ(0, conn->SetAddressedNVRAMParameter(&log, &StatusLog::Callback, 0x100, data.data(),
                                                  static_cast<int>(data.size())));
    ASSERT_TRUE(WaitUntil([&] { return peer.received().find(",W,") != std::string::npos; }, 2000));
    int calls = 0;
    int32_t longestCallMs = 0;
    // Until the frame's line end has gone out.
    while (peer.received().find('\r') == std::string::npos) {
        BYTE buf[64];
        const uint32_t call = TickMs();
        conn->GetResponse(buf, sizeof buf);
        longestCallMs = std::max(longestCallMs, static_cast<int32_t>(TickMs() - call));
        ++calls;
        SleepMs(20);
    }
    EXPECT_GT(calls, 0);
    EXPECT_LT(longestCallMs, kAtOnceMs) << "a call waited for the write";
    ASSERT_TRUE(log.waitFinal(10 * 1000)) << "no final status";
    EXPECT_EQ((std::vector<eBCN_Status>{eBCN_BUSY, eBCN_BUSY, eBCN_COMPLETE}), log.statuses());
    EXPECT_EQ(1u, count(peer.received(), ",W,")) << "the frame was sent again";
}

namespace {
// A read's final report queues a long console command (2 s of writing) from the worker.
struct QueuingReport {
    ConnectionFunction *conn = nullptr;
    std::string command = std::string(200, 'x') + "\r";
    std::atomic<int> queued{-2};
    StatusLog log;

    static void Callback(void *context, eBCN_Status status)
    {
        QueuingReport *self = static_cast<QueuingReport *>(context);
        if (status == eBCN_COMPLETE)
            self->queued = self->conn->SendCommand(reinterpret_cast<const BYTE *>(self->command.data()),
                                                   static_cast<int>(self->command.size()));
        StatusLog::Callback(&self->log, status);
    }
};
}

// The take-in's own bound: the worker does not come (held before the pass that takes the command
// queued by a report, as on a loaded machine). GetResponse waits for it the hand-off budget, not
// the writing time of a command waiting for the worker, and answers 0: the command's answer cannot
// be late before it is written.
TEST_F(WaitRules, GetResponseWaitsForAWorkerThatDoesNotComeTheHandOffBudget)
{
    ASSERT_EQ(0, conn->ReopenPort(settings));
    peer.setHandler([](const std::string &line) {
        return line.find("$1,Q,") == 0 ? kReadReply + "\r\n>" : std::string();
    });
    // Outlives the test: the worker is let go however the test ends.
    static std::atomic<bool> returned;
    returned = false;
    struct LetGo {
        ~LetGo() { returned = true; }
    } letGo;
    hold([](uint8_t task) { return task == COMMAND_READ; },
         [] { WaitUntil([] { return returned.load(); }, 10 * 1000); }, 0);
    QueuingReport report;
    report.conn = conn.get();
    std::vector<BYTE> buf(4, 0);
    int len = 4;
    ASSERT_EQ(0, conn->GetAddressedNVRAMParameter(&report, &QueuingReport::Callback, 0, buf.data(), &len));
    ASSERT_TRUE(report.log.waitFinal(10 * 1000)) << "no final status";
    ASSERT_EQ(1, report.queued.load()) << "the command was not queued";
    ASSERT_TRUE(WaitUntil([&] { return g_held.fired.load(); }, 2000)) << "the worker was never held";
    BYTE line[64];
    const uint32_t call = TickMs();
    const int r = conn->GetResponse(line, sizeof line);
    const int32_t callMs = static_cast<int32_t>(TickMs() - call);
    returned = true;
    EXPECT_EQ(0, r);
    EXPECT_LT(callMs, CConnectionThread::HandOffWaitMs + kAtOnceMs);
}

// The first byte of a frame's answer is waited for the command wait, not the data wait; once the
// answer has begun, a pause inside it is allowed the data wait, not the command wait. Each row
// makes the wrong wait the shorter one, far below the answer's delay.
TEST_F(WaitRules, FirstAnswerWaitsTheCommandWaitAndAnAnswerBegunTheDataWait)
{
    struct Row {
        const char *what;
        uint32_t commandWaitMs;
        uint32_t dataWaitMs;
        // Sent at once as the frame's line end comes; the rest delayMs later.
        size_t atOnce;
    };
    // Far from either wait, also on a loaded machine.
    const int delayMs = 1500;
    const std::vector<Row> rows = {
        {"the first byte after the data wait, within the command wait", 3000, 500, 0},
        {"a pause inside the answer longer than the command wait, within the data wait", 500, 3000, 10},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        begin();
        settings.CommandWaitMax = row.commandWaitMs;
        settings.DataWaitMax = row.dataWaitMs;
        const std::string first = kReadReply.substr(0, row.atOnce);
        peer.setHandler([&](const std::string &line) {
            return line.find("$1,Q,") == 0 ? first : std::string();
        });
        ASSERT_EQ(0, conn->ReopenPort(settings));
        StatusLog log;
        std::vector<BYTE> buf(4, 0);
        int len = 4;
        ASSERT_EQ(0, conn->GetAddressedNVRAMParameter(&log, &StatusLog::Callback, 0, buf.data(), &len));
        ASSERT_TRUE(WaitUntil([&] { return peer.received().find("*") != std::string::npos
                                           && peer.received().back() == '\r'; }, 2000)) << "no frame";
        SleepMs(delayMs);
        peer.write(kReadReply.substr(row.atOnce) + "\r\n>");
        ASSERT_NO_FATAL_FAILURE(expectReadAnsweredByItsFirstFrame(log, buf, len));
        end();
    }
}

namespace {
const int kSimCom = 42;
// The waits: a wait taken where none is due adds far more than kOwnTimeRatio times a call's own
// time.
const uint32_t kWaitMs = 4000;
// The pauses before and after the pen's profile text or carriage return.
const int kPenPausesMs = 20;

// The tick of the first "<what><tick>" in a link log, -1 without one.
long tickAfter(const std::string &log, const std::string &what)
{
    const size_t at = log.find(what);
    return at == std::string::npos ? -1 : std::strtol(log.c_str() + at + what.size(), nullptr, 10);
}
}

// A console that answers at once (the pen too): the pen check, the connect, a console command
// and its answer, a read and the disconnect each end within a small multiple of their own time:
// the writing of the bytes the call wrote (10 ms a byte), the spacing of the connect's wake-ups
// and the pen's break. The waits themselves are far longer.
TEST(WaitRulesAtOnce, EachCallEndsWithinASmallMultipleOfItsOwnTime)
{
    beaconsim::Options options;
    options.penMode = '2';
    options.penAnswerDelayMs = 0;
    beaconsim::Simulator sim{options};
    ASSERT_TRUE(sim.start()) << sim.lastError();
    ASSERT_TRUE(sim.exportCom(kSimCom));
    ConnectionFunction conn;
    TBeaconConnectionSettings st = TestSettings(kSimCom, 115200, eProgrammer_Multi);
    st.ConnectWaitMax = 20;
    st.CommandWaitMax = kWaitMs;
    st.DataWaitMax = kWaitMs;

    struct Took {
        const char *call;
        int32_t ms;
        int32_t ownMs;
    };
    std::vector<Took> took;
    // Times one call (`run` returns once it has ended) against its own time: the bytes it wrote,
    // each wake-up beyond the first one spacing more, and a pen break as the port took it (from
    // the link's log) with the pauses around the pen's profile text.
    auto timed = [&](const char *call, bool penBreak, const std::function<void()> &run) {
        const size_t from = ReadLinkLog().size();
        const uint32_t start = TickMs();
        run();
        const int32_t ms = static_cast<int32_t>(TickMs() - start);
        const std::string log = ReadLinkLog().substr(from);
        const std::string written = LoggedWrites(log);
        int32_t own = 10 * static_cast<int32_t>(written.size());
        if (penBreak) {
            const long breakMs = tickAfter(log, "to COMMAND_SEND_BREAK_PEN_WAIT at ")
                                 - tickAfter(log, "to COMMAND_SEND_BREAK_PEN at ");
            EXPECT_GE(breakMs, 0) << log;
            own += static_cast<int32_t>(breakMs) + kPenPausesMs;
        }
        const size_t wakeUps = count(written, "\r");
        if (std::string(call) == "connect" && wakeUps > 2)
            own += static_cast<int32_t>(wakeUps - 2) * static_cast<int32_t>(st.ConnectWaitMax);
        took.push_back({call, ms, own});
    };

    timed("connect", true, [&] {
        StatusLog log;
        ASSERT_EQ(1, conn.ConnectBeacon(st, &log, &StatusLog::Callback));
        ASSERT_TRUE(log.waitFinal(20 * 1000));
        ASSERT_EQ(std::vector<eBCN_Status>{eBCN_CONNECTED}, log.statuses());
    });
    timed("console command", false, [&] {
        const std::string cmd = "echo 0\r";
        ASSERT_EQ(1, conn.SendCommand(reinterpret_cast<const BYTE *>(cmd.data()), static_cast<int>(cmd.size())));
        BYTE line[200];
        int r = 0;
        ASSERT_TRUE(WaitUntil([&] { return (r = conn.GetResponse(line, sizeof line)) != 0; }, 2 * kWaitMs));
        ASSERT_GT(r, 0) << "no answer";
        EXPECT_EQ('>', line[r - 1]);
    });
    timed("read", false, [&] {
        StatusLog log;
        BYTE version = 0;
        int length = 1;
        ASSERT_EQ(0, conn.GetAddressedNVRAMParameter(&log, &StatusLog::Callback, 2, &version, &length));
        ASSERT_TRUE(log.waitFinal(20 * 1000));
        ASSERT_EQ((std::vector<eBCN_Status>{eBCN_BUSY, eBCN_BUSY, eBCN_COMPLETE}), log.statuses());
    });
    timed("disconnect", false, [&] {
        StatusLog log;
        ASSERT_EQ(1, conn.DisconnectBeacon(&log, &StatusLog::Callback));
        ASSERT_TRUE(log.waitFinal(20 * 1000));
        ASSERT_EQ(std::vector<eBCN_Status>{eBCN_DISCONNECTED}, log.statuses());
    });
    timed("pen check", true, [&] {
        StatusLog log;
        ASSERT_EQ(1, conn.CheckProgrammingPen(st, &log, &StatusLog::Callback));
        ASSERT_TRUE(log.waitFinal(20 * 1000));
        ASSERT_EQ(std::vector<eBCN_Status>{eBCN_COMPLETE}, log.statuses());
    });
    ASSERT_EQ(5u, took.size());
    for (const Took &t : took) {
        SCOPED_TRACE(t.call);
        ASSERT_GT(t.ownMs, 0);
        EXPECT_LE(t.ms, kOwnTimeRatio * t.ownMs) << t.ms << " ms against its own " << t.ownMs << " ms";
    }
    sim.stop();
}
