// Connects one after the other on one simulator, as the main window reconnects: the console
// command it sends at CONNECTED ("echo 0") and a disconnect answer in the line's own time after
// every connect, the first and the later ones, with either programmer and whatever profile the
// pen is in (after the first connect the pen answers its break in the profile wanted, and the link
// writes the pen's carriage return, which this pen takes), also when the console does not answer
// the first wake-up (a console asleep that loses it, the simulator's pen in line with the
// hardwired programmer, which takes it). A pen that passes that carriage return on to a console
// that answers it late: the prompt it gets is no line of the command's answer. A pen check whose
// carriage return the pen takes, or passes on to a console answering it late: the console command
// and the disconnect after it are not held, and no prompt is a line of the answer. The late
// prompts come from a peer of the test's own at a known point (read by the link before the
// command), so that a slow scheduler changes nothing of what is checked; the console answered
// every carriage return it got with one prompt, and no profile text was sent. Each command and
// disconnect ends within a small multiple of its own time (the writing of what it wrote), a ratio
// that holds on a loaded machine. A read right after a connect to a console that answers every
// line late is answered by its first frame. Through the exported functions.
#include "exports_fixture.h"
#include "../link_engine/pty_peer.h"
#include "test_time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace {
const int kCom = 33;

int32_t Since(uint32_t start)
{
    return static_cast<int32_t>(TickMs() - start);
}

// The time the link logged holding a line end after its log had `from` characters, for a prompt
// its rules still believe may come (twice the time between the last two lines written, which the
// test's own pace between calls stretches on a loaded machine).
int32_t LoggedHoldMsSince(size_t from)
{
    static const std::string kHeld = "\nD:Line end held ";
    const std::string log = ReadLinkLog();
    int32_t ms = 0;
    for (size_t at = log.find(kHeld, from); at != std::string::npos; at = log.find(kHeld, at + 1))
        ms += std::atoi(log.c_str() + at + kHeld.size());
    return ms;
}

// The time the far end took to answer what the link wrote after its log had `from` characters:
// from each write the link logged to the first read after it (a peer thread held by a loaded
// machine answers late; that is no wait of the link's).
int32_t PeerAnswerMsSince(size_t from)
{
    static const std::string kSent = "m_SendTime=";
    static const std::string kRead = "\nD:Read ";
    const std::string log = ReadLinkLog();
    int32_t ms = 0;
    for (size_t at = log.find(kSent, from); at != std::string::npos; at = log.find(kSent, at + 1)) {
        const uint32_t sent = static_cast<uint32_t>(std::atoll(log.c_str() + at + kSent.size()));
        const size_t read = log.find(kRead, at);
        if (read == std::string::npos || log.find(kSent, at + 1) < read)
            continue;
        const size_t when = log.find(" at ", read);
        if (when == std::string::npos)
            continue;
        const uint32_t got = static_cast<uint32_t>(std::atoll(log.c_str() + when + 4));
        ms += std::max<int32_t>(0, static_cast<int32_t>(got - sent));
    }
    return ms;
}

// The call begun at `start`, when the link's log had `from` characters, took no more than a small
// multiple of its own time (the writing of what it wrote, and `heldMs` the link may hold it for a
// prompt its rules still believe), besides the holds the link logged, each well short of the
// wait the link must not add (3 s for a prompt that never comes), and the far end's answers.
void WithinItsOwnTime(uint32_t start, size_t from, const char *what, int32_t heldMs = 0)
{
    const int32_t took = Since(start);
    const int32_t hold = LoggedHoldMsSince(from);
    const int32_t peer = PeerAnswerMsSince(from);
    const int32_t own = WritingMsSince(from) + heldMs;
    EXPECT_GT(own, 0) << what << ": nothing written";
    EXPECT_LT(hold, 3000) << what << " held its line end " << hold << " ms\n" << ReadLinkLog().substr(from);
    EXPECT_LE(took - hold - peer, kOwnTimeRatio * own)
        << what << " took " << took << " ms, " << hold << " of them holding a line end and " << peer
        << " waiting for the far end's answers, against its own " << own << " ms\n"
        << ReadLinkLog().substr(from);
}

bool Connect(char *h, const TBeaconConnectionSettings &st)
{
    StatusLog connect;
    if (ConnectBeacon(h, st, &connect, &StatusLog::Callback) != 1 || !connect.waitFinal(20 * 1000))
        return false;
    return connect.statuses() == std::vector<eBCN_Status>{eBCN_CONNECTED};
}

// "echo 0" as the main window sends it at CONNECTED: written, and its answer (a prompt), each
// within the bound.
void EchoZeroAnswered(char *h)
{
    const size_t from = ReadLinkLog().size();
    const uint32_t start = TickMs();
    ASSERT_EQ(1, SendCommandString(h, "echo 0\r"));
    WithinItsOwnTime(start, from, "the command's writing");
    const std::string answer = FirstResponse(h, 3000);
    WithinItsOwnTime(start, from, "the command's answer");
    ASSERT_FALSE(answer.empty()) << "no answer";
    EXPECT_EQ('>', answer.back()) << answer;
}

void DisconnectedInTime(char *h)
{
    StatusLog disconnect;
    const size_t from = ReadLinkLog().size();
    const uint32_t start = TickMs();
    ASSERT_EQ(1, DisconnectBeacon(h, &disconnect, &StatusLog::Callback));
    ASSERT_TRUE(disconnect.waitFinal(10 * 1000)) << "no final status";
    WithinItsOwnTime(start, from, "the disconnect");
    EXPECT_EQ(std::vector<eBCN_Status>{eBCN_DISCONNECTED}, disconnect.statuses());
}
} // namespace

class SecondConnect : public SimulatedLine {};

TEST_F(SecondConnect, ConsoleCommandAndDisconnectAnswerInTheLinesOwnTime)
{
    struct Row {
        const char *what;
        eProgrammerType programmer;
        char penMode;
        // A pen between the programmer and the console (it takes the carriage return that ends
        // its command mode after the opening: with the hardwired programmer the first wake-up).
        bool penInLine;
        // Carriage returns the console loses after each opening.
        int asleep;
    };
    const std::vector<Row> rows = {
        {"multi programmer, pen in another profile first", eProgrammer_Multi, '1', true, 0},
        {"multi programmer, pen in the profile wanted", eProgrammer_Multi, '2', true, 0},
        {"hardwired programmer", eProgrammer_Hardwired, '1', false, 0},
        {"hardwired programmer, the simulator's pen in line", eProgrammer_Hardwired, '1', true, 0},
        {"multi programmer, the console loses the first wake-up", eProgrammer_Multi, '1', true, 1},
        {"hardwired programmer, the console loses the first wake-up", eProgrammer_Hardwired, '1', false, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        beaconsim::Options options;
        options.penMode = row.penMode;
        options.faults.silentPen = !row.penInLine;
        options.faults.asleepCarriageReturns = row.asleep;
        ASSERT_NO_FATAL_FAILURE(startLine(options, kCom));
        settings = TestSettings(kCom, 115200, row.programmer);
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            // The console command, then the disconnect.
            ASSERT_TRUE(Connect(h, settings)) << "no connection";
            ASSERT_NO_FATAL_FAILURE(EchoZeroAnswered(h));
            ASSERT_NO_FATAL_FAILURE(DisconnectedInTime(h));
            // A disconnect right after the connect.
            ASSERT_TRUE(Connect(h, settings)) << "no connection";
            ASSERT_NO_FATAL_FAILURE(DisconnectedInTime(h));
        }
        if (row.programmer == eProgrammer_Multi) {
            // From the second connect on, the pen was in the profile wanted.
            EXPECT_EQ(row.penMode == '1' ? 1 : 0, sim->counters().enaProfiles);
        }
        DestroyConnectionFunction(h);
        h = nullptr;
        sim->stop();
    }
}

namespace {
// A pen in the profile wanted in front of a console, on a pseudo-terminal of the test's own. The
// pen answers its break when the test says so ("CUR2"); the link then writes the pen's carriage
// return, which the pen takes, or passes on to the console, whose prompt for it the test sends
// when it likes (release()). The console answers every other line at once: a wake-up and the
// shutdown with a prompt, "ver" with its version.
class PenConsole {
public:
    PenConsole(int com, bool passesLineEnd) : m_passes(passesLineEnd)
    {
        setenv(("VESSORA_COM" + std::to_string(com)).c_str(), peer.slavePath().c_str(), 1);
        peer.setHandler([this](const std::string &line) {
            std::lock_guard<std::mutex> lock(m_mutex);
            std::string answer;
            ++m_carriageReturns;
            m_profiles += line.find("ENA") != std::string::npos ? 1 : 0;
            if (line == "\r" && m_penLineEnd) {
                m_penLineEnd = false;
                m_held += m_passes ? 1 : 0;
                m_penTook += m_passes ? 0 : 1;
            } else if (line == "\r" || line == "shutdown\r") {
                answer = "\r\n>";
            } else if (line == "ver\r") {
                answer = "2.05\r\n>";
            }
            m_prompts += static_cast<int>(std::count(answer.begin(), answer.end(), '>'));
            return answer;
        });
    }
    ~PenConsole() { peer.setHandler(nullptr); }
    // The pen answers the break that began the request.
    bool greet()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_penLineEnd = true;
        }
        return peer.write("CUR2\r");
    }
    // The console's prompt for the pen's carriage return, if it got it, goes out now.
    bool release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const bool ok = m_held == 0 || peer.write(std::string("\r\n>"));
        m_prompts += m_held;
        m_held = 0;
        return ok;
    }
    // Every prompt sent has been read by the link (its log's records of bytes read); the link
    // is given a read with nothing to write first (an idle link reads nothing after a pen check).
    bool promptsRead(char *h, int timeoutMs)
    {
        if (SendCommand(h, nullptr, 0) != 1)
            return false;
        return WaitUntil([&] {
            int sent;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                sent = m_prompts;
            }
            return promptsInLog() == sent;
        }, timeoutMs);
    }
    // The console answered every carriage return it got with one prompt (it got all the link
    // wrote but those the pen took), and no profile text was sent.
    void expectEveryLineAnswered()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        EXPECT_EQ(m_carriageReturns - m_penTook, m_prompts);
        EXPECT_EQ(m_passes ? 0 : 2, m_penTook);
        EXPECT_EQ(0, m_held);
        EXPECT_EQ(0, m_profiles);
    }
    PtyPeer peer;

private:
    static int promptsInLog()
    {
        const std::string log = ReadLinkLog();
        int n = 0;
        for (size_t at = log.find("\nR:"); at != std::string::npos; at = log.find("\nR:", at + 1)) {
            const size_t end = log.find('\n', at + 1);
            n += static_cast<int>(std::count(log.begin() + static_cast<long>(at),
                                             end == std::string::npos ? log.end() : log.begin() + static_cast<long>(end),
                                             '>'));
        }
        return n;
    }

    const bool m_passes;
    std::mutex m_mutex;
    bool m_penLineEnd = false;
    int m_held = 0;
    int m_prompts = 0;
    int m_carriageReturns = 0;
    int m_penTook = 0;
    int m_profiles = 0;
};

// The link did not hold the request since the log's size was `from` for prompts it is owed (it
// holds a console command or a disconnect up to 3 s for those).
void NotHeldForPrompts(size_t from)
{
    const std::string log = ReadLinkLog();
    EXPECT_EQ(std::string::npos, log.find("Taking in the prompts owed", from)) << log.substr(from);
}

// "ver" answered with its own line, not held; then a disconnect ended by the shutdown's answer,
// not held either: each within a small multiple of its own time (the command with `heldMs` for a
// prompt of the pen's carriage return the link still believes).
void CommandThenDisconnect(char *h, bool command, int32_t heldMs = 0)
{
    if (command) {
        const size_t from = ReadLinkLog().size();
        const uint32_t start = TickMs();
        ASSERT_EQ(1, SendCommandString(h, "ver\r"));
        EXPECT_EQ("2.05\r\n>", FirstResponse(h, 3000));
        WithinItsOwnTime(start, from, "the command", heldMs);
        NotHeldForPrompts(from);
    }
    const size_t from = ReadLinkLog().size();
    const uint32_t start = TickMs();
    StatusLog disconnect;
    ASSERT_EQ(1, DisconnectBeacon(h, &disconnect, &StatusLog::Callback));
    ASSERT_TRUE(disconnect.waitFinal(10 * 1000)) << "no final status";
    WithinItsOwnTime(start, from, "the disconnect");
    EXPECT_EQ(std::vector<eBCN_Status>{eBCN_DISCONNECTED}, disconnect.statuses());
    NotHeldForPrompts(from);
}

struct PenRow {
    const char *what;
    bool penPassesLineEnd;
};
const std::vector<PenRow> kPenRows = {
    {"the pen takes its carriage return", false},
    {"the pen passes its carriage return on to a console answering it late", true},
};
} // namespace

// A pen in the profile wanted at a connect takes the carriage return it gets after its banner,
// or passes it on to a console that answers it only after the connection counted (the prompt
// read before the first console command): the command is not held for a prompt that does not
// come, and a prompt that does come is no line of the command's answer.
TEST_F(SecondConnect, LatePromptOfThePensCarriageReturnIsNoLineOfTheAnswer)
{
    const int kPort = 34;
    for (const PenRow &row : kPenRows) {
        SCOPED_TRACE(row.what);
        PenConsole console(kPort, row.penPassesLineEnd);
        ASSERT_TRUE(console.peer.ok());
        h = ConstructConnectionFunction();
        const TBeaconConnectionSettings st = TestSettings(kPort, 115200, eProgrammer_Multi);
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            StatusLog connect;
            ASSERT_EQ(1, ConnectBeacon(h, st, &connect, &StatusLog::Callback));
            ASSERT_TRUE(console.greet());
            ASSERT_TRUE(connect.waitFinal(20 * 1000)) << "no final status";
            ASSERT_EQ(std::vector<eBCN_Status>{eBCN_CONNECTED}, connect.statuses());
            // The late prompt, and every wake-up's, are in before the command.
            ASSERT_TRUE(console.release());
            ASSERT_TRUE(console.promptsRead(h, 5000)) << "prompts sent but not read";
            ASSERT_NO_FATAL_FAILURE(CommandThenDisconnect(h, true));
        }
        console.expectEveryLineAnswered();
        DestroyConnectionFunction(h);
        h = nullptr;
    }
}

// A pen check with the pen already in the profile wanted: the link writes the pen's carriage
// return, which the pen takes, or passes on to a console that answers it late (the prompt read
// before the console command). The console command and the disconnect after the check are not
// held for a prompt that does not come (beyond the command wait from the carriage return's
// writing, which the link gives its prompt), and a prompt that does come is no line of the
// command's answer nor ends the disconnect.
TEST_F(SecondConnect, PenCheckCarriageReturnCostsNoWaitAndIsNoLineOfTheAnswer)
{
    const int kPort = 35;
    for (const PenRow &row : kPenRows) {
        SCOPED_TRACE(row.what);
        PenConsole console(kPort, row.penPassesLineEnd);
        ASSERT_TRUE(console.peer.ok());
        h = ConstructConnectionFunction();
        TBeaconConnectionSettings st = TestSettings(kPort, 115200, eProgrammer_Multi);
        // The console's answer wait: a prompt for the pen's carriage return is believed that
        // long, no longer.
        st.CommandWaitMax = 400;
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            StatusLog check;
            ASSERT_EQ(1, CheckProgrammingPen(h, st, &check, &StatusLog::Callback));
            ASSERT_TRUE(console.greet());
            ASSERT_TRUE(check.waitFinal(5000)) << "no final status";
            ASSERT_EQ(std::vector<eBCN_Status>{eBCN_COMPLETE}, check.statuses());
            // The pen's carriage return has come; then the late prompt, if any.
            ASSERT_TRUE(WaitUntil([&] { return console.peer.received().find('\r') != std::string::npos; }, 5000));
            ASSERT_TRUE(console.release());
            ASSERT_TRUE(console.promptsRead(h, 5000)) << "prompts sent but not read";
            // The command may wait for a prompt of the pen's carriage return up to the command
            // wait from its writing.
            ASSERT_NO_FATAL_FAILURE(CommandThenDisconnect(h, round == 1, static_cast<int32_t>(st.CommandWaitMax)));
            console.peer.clearReceived();
        }
        console.expectEveryLineAnswered();
        DestroyConnectionFunction(h);
        h = nullptr;
    }
}

// A read right after the connect, before the console has answered every wake-up (it answers each
// line, frames too, 400 ms late), or after a connect whose first wake-up the console lost: the
// prompts still to come are no part of the read's answer, so the first frame gets its reply and
// the read completes with the beacon's byte.
TEST_F(SecondConnect, ReadRightAfterTheConnectIsAnsweredByItsFirstFrame)
{
    struct Row {
        const char *what;
        int lateMs;
        int asleep;
    };
    const std::vector<Row> rows = {
        {"a console answering every line 400 ms late", 400, 0},
        {"a console that loses the first wake-up", 0, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        beaconsim::Options options;
        options.echoAtStart = false;
        options.faults.silentPen = true;
        options.faults.lineAnswerDelayMs = row.lateMs;
        options.faults.answerDelayMs = row.lateMs;
        options.faults.asleepCarriageReturns = row.asleep;
        ASSERT_NO_FATAL_FAILURE(startLine(options, kCom));
        settings = TestSettings(kCom, 115200, eProgrammer_Hardwired);
        ASSERT_TRUE(Connect(h, settings)) << "no connection";
        StatusLog read;
        BYTE version = 0;
        int length = 1;
        ASSERT_EQ(0, GetAddressedNVRAMParameter(h, &read, &StatusLog::Callback, 2, &version, &length));
        ASSERT_TRUE(read.waitFinal(10 * 1000)) << "no final status";
        EXPECT_EQ((std::vector<eBCN_Status>{eBCN_BUSY, eBCN_BUSY, eBCN_COMPLETE}), read.statuses());
        EXPECT_EQ(0x38, version);
        EXPECT_EQ(1, length);
        EXPECT_EQ(1, sim->counters().framesRead) << "the frame was sent again";
        DestroyConnectionFunction(h);
        h = nullptr;
        sim->stop();
    }
}
