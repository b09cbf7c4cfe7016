// A disconnect while a read's answer is still arriving, with and without an abort first, at
// several points of the answer: the answer and its prompt are taken whole, and the disconnect
// is reported only once the beacon has answered "shutdown": against the simulator (by its record
// of when it began writing the answer's last byte), and against a peer that answers the
// shutdown late (by its record of when it answered), also when a frame answer comes only after
// the shutdown was written. A disconnect right after a console command or wake-ups answered late,
// or while the beacon begins a line of its own, ends on the shutdown's answer too; the late
// prompts of wake-ups reach no console command, and the connection counts one prompt a wake-up.
// Through the exported functions at the line's rate (LINE_BAUD, one program a rate).
#include "exports_fixture.h"
#include "../link_engine/pty_peer.h"
#include "test_time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {
const int kCom = 23;
const int kOffset = 0x40;
// The answer takes about 120 ms at 9600 baud, longer than the shutdown's writing (90 ms).
const int kReadBytes = 32;

using Clock = beaconsim::Clock;

// The statuses of a request and when each came.
class TimedStatuses {
public:
    static void Callback(void *context, eBCN_Status status)
    {
        TimedStatuses *self = static_cast<TimedStatuses *>(context);
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->m_statuses.push_back(status);
        self->m_times.push_back(Clock::now());
        self->m_cv.notify_all();
    }
    bool waitFinal(int timeoutMs)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs * kLoadRoom), [&] {
            for (eBCN_Status s : m_statuses)
                if (s != eBCN_BUSY)
                    return true;
            return false;
        });
    }
    std::vector<eBCN_Status> statuses()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_statuses;
    }
    Clock::time_point firstTime()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_times.empty() ? Clock::time_point() : m_times.front();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<eBCN_Status> m_statuses;
    std::vector<Clock::time_point> m_times;
};

// The disconnect ends with DISCONNECTED alone, reported no earlier than the peer's answer to
// the shutdown.
void ExpectDisconnectedOnlyAfter(TimedStatuses &disconnect, Clock::time_point answeredAt)
{
    ASSERT_TRUE(disconnect.waitFinal(10 * 1000)) << "no final status";
    EXPECT_EQ(std::vector<eBCN_Status>{eBCN_DISCONNECTED}, disconnect.statuses());
    EXPECT_GE(disconnect.firstTime(), answeredAt)
        << "reported "
        << std::chrono::duration_cast<std::chrono::microseconds>(answeredAt - disconnect.firstTime()).count()
        << " us before the peer answered the shutdown";
}

// The simulator's answer to the first "shutdown" it received from log entry `from` on: the first
// record it sent with a prompt after the shutdown's line end came. Null when there is none.
const beaconsim::LogEntry *shutdownAnswer(const std::vector<beaconsim::LogEntry> &log, size_t from)
{
    std::string received;
    bool shutdownIn = false;
    for (size_t i = from; i < log.size(); ++i) {
        const beaconsim::LogEntry &e = log[i];
        if (e.dir == beaconsim::Dir::Rx) {
            received += e.bytes;
            shutdownIn = shutdownIn || received.find("shutdown\r") != std::string::npos;
        } else if (e.dir == beaconsim::Dir::Tx && shutdownIn && e.bytes.find('>') != std::string::npos) {
            return &e;
        }
    }
    return nullptr;
}

struct Case {
    const char *point;
    // Bytes of the answer (its prompt included) the beacon has sent when the disconnect comes,
    // from its end: the whole answer less this many.
    int left;
    bool abortFirst;
};
} // namespace

class DisconnectMidAnswer : public SimulatedLine {};

TEST_F(DisconnectMidAnswer, DisconnectedOnlyAfterTheShutdownIsAnswered)
{
    beaconsim::Options options;
    options.pacing = true;
    options.faults.silentPen = true;
    ASSERT_NO_FATAL_FAILURE(startLine(options, kCom));
    settings = TestSettings(kCom, LINE_BAUD, eProgrammer_Hardwired);
    settings.CommandWaitMax = 1000;
    settings.DataWaitMax = 200;
    // The answer: "$1,R,0040," a field a byte, '*', the CRC, CR LF and the prompt.
    const int answerBytes = 10 + 3 * kReadBytes + 5 + 3;
    const std::vector<Case> cases = {
        {"its first byte", answerBytes - 1, false},
        {"its first byte", answerBytes - 1, true},
        {"half of it", answerBytes / 2, false},
        {"half of it", answerBytes / 2, true},
        {"all but its line end and prompt", 3, false},
        {"all but its line end and prompt", 3, true},
        {"all but its prompt", 1, false},
        {"all but its prompt", 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.point) + (c.abortFirst ? ", aborted first" : ""));
        ASSERT_EQ(0, ReopenPort(h, settings));
        ASSERT_TRUE(sim->waitFor([&] { return sim->slaveOpen() && sim->lineBaud() == LINE_BAUD; },
                                 5000 * kLoadRoom));
        const size_t logFrom = sim->log().size();
        const size_t sentFrom = sim->sent().size();
        const int shutdownsBefore = sim->counters().shutdowns;

        TimedStatuses read;
        std::vector<BYTE> buf(kReadBytes, 0xEE);
        int len = kReadBytes;
        ASSERT_EQ(0, GetAddressedNVRAMParameter(h, &read, &TimedStatuses::Callback, kOffset, buf.data(),
                                                &len));
        // The beacon has sent the answer up to the point.
        ASSERT_TRUE(sim->waitFor([&] {
            const std::string sent = sim->sent();
            const size_t at = sent.find("$1,R,", sentFrom);
            return at != std::string::npos && sent.size() - at >= static_cast<size_t>(answerBytes - c.left);
        }, 10 * 1000 * kLoadRoom));
        if (c.abortFirst) {
            TimedStatuses aborted;
            ASSERT_EQ(1, AbortBeacon(h, &aborted, &TimedStatuses::Callback));
        }
        TimedStatuses disconnect;
        ASSERT_EQ(1, DisconnectBeacon(h, &disconnect, &TimedStatuses::Callback));
        ASSERT_TRUE(disconnect.waitFinal(10 * 1000)) << "no final status";
        EXPECT_EQ(std::vector<eBCN_Status>{eBCN_DISCONNECTED}, disconnect.statuses());
        // Written once: the first shutdown got its answer.
        ASSERT_TRUE(sim->waitFor([&] { return sim->counters().shutdowns > shutdownsBefore; }, 1000 * kLoadRoom));
        EXPECT_EQ(shutdownsBefore + 1, sim->counters().shutdowns);
        const std::vector<beaconsim::LogEntry> log = sim->log();
        const beaconsim::LogEntry *answer = shutdownAnswer(log, logFrom);
        if (!answer) {
            // The port was closed before the beacon could answer.
            ADD_FAILURE() << "disconnected, but the beacon never answered the shutdown";
            continue;
        }
        EXPECT_GE(disconnect.firstTime(), answer->end)
            << "reported "
            << std::chrono::duration_cast<std::chrono::microseconds>(answer->end - disconnect.firstTime()).count()
            << " us before the beacon answered the shutdown";
        // The read was given up or answered, never timed out.
        for (eBCN_Status s : read.statuses())
            EXPECT_NE(eBCN_TIMEOUT, s);
    }
}

namespace {
// The link log's form of received bytes: line ends in brackets.
std::string logged(const std::string &bytes)
{
    std::string out;
    for (char c : bytes) {
        if (c == '\r')
            out += "[0D]";
        else if (c == '\n')
            out += "[0A]";
        else
            out += c;
    }
    return out;
}

} // namespace

// A beacon slow to answer the shutdown: the rest of the read's answer (its line end and prompt
// among it) goes out at the line's rate, beginning a character after the disconnect is asked
// for, and the shutdown's answer only a while after both the rest and the shutdown have come.
// The link has read the answer up to each point when the disconnect comes.
TEST(DisconnectMidAnswerSlowShutdown, DisconnectedOnlyAfterTheShutdownIsAnswered)
{
    const int kPort = 24;
    const int kShutdownAnswerMs = 150;
    std::string reads;
    for (int i = 0; i < kReadBytes; ++i)
        reads += "5A,";
    const std::string answer = beaconsim::makeReply("R,0040," + reads) + "\r\n>";
    const int answerBytes = static_cast<int>(answer.size());
    // What the peer answers a read with, set before each read.
    std::mutex m;
    std::string head;
    PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    setenv(("VESSORA_COM" + std::to_string(kPort)).c_str(), peer.slavePath().c_str(), 1);
    peer.setHandler([&](const std::string &line) {
        std::lock_guard<std::mutex> lock(m);
        return line.find("$1,Q,0040,") != std::string::npos ? head : std::string();
    });
    char *h = ConstructConnectionFunction();
    TBeaconConnectionSettings st = TestSettings(kPort, LINE_BAUD, eProgrammer_Hardwired);
    st.CommandWaitMax = 1000;
    st.DataWaitMax = 1000;
    const std::vector<Case> cases = {
        {"its first byte", answerBytes - 1, false},
        {"its first byte", answerBytes - 1, true},
        {"half of it", answerBytes / 2, false},
        {"half of it", answerBytes / 2, true},
        {"all but its line end and prompt", 3, false},
        {"all but its line end and prompt", 3, true},
        {"all but its prompt", 1, false},
        {"all but its prompt", 1, true},
    };
    const auto charTime = std::chrono::microseconds(10 * 1000 * 1000 / LINE_BAUD);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.point) + (c.abortFirst ? ", aborted first" : ""));
        const std::string sentHead = answer.substr(0, static_cast<size_t>(answerBytes - c.left));
        const std::string tail = answer.substr(sentHead.size());
        {
            std::lock_guard<std::mutex> lock(m);
            head = sentHead;
        }
        ASSERT_EQ(0, ReopenPort(h, st));
        peer.clearReceived();
        const size_t logFrom = ReadLinkLog().size();
        TimedStatuses read;
        std::vector<BYTE> buf(kReadBytes, 0xEE);
        int len = kReadBytes;
        ASSERT_EQ(0, GetAddressedNVRAMParameter(h, &read, &TimedStatuses::Callback, kOffset, buf.data(),
                                                &len));
        // The link has read the answer up to the point.
        ASSERT_TRUE(WaitUntil([&] {
            return LoggedReads(ReadLinkLog(), logFrom).find(logged(sentHead)) != std::string::npos;
        }, 10 * 1000));
        if (c.abortFirst) {
            TimedStatuses aborted;
            ASSERT_EQ(1, AbortBeacon(h, &aborted, &TimedStatuses::Callback));
        }
        TimedStatuses disconnect;
        ASSERT_EQ(1, DisconnectBeacon(h, &disconnect, &TimedStatuses::Callback));
        for (char byte : tail) {
            std::this_thread::sleep_for(charTime);
            ASSERT_TRUE(peer.write(std::string(1, byte)));
        }
        ASSERT_TRUE(WaitUntil([&] { return peer.received().find("shutdown\r") != std::string::npos; }, 5000))
            << "no shutdown";
        std::this_thread::sleep_for(std::chrono::milliseconds(kShutdownAnswerMs));
        const Clock::time_point answeredAt = Clock::now();
        // Fails when the link has closed the port already.
        peer.write("\r\n>");
        ExpectDisconnectedOnlyAfter(disconnect, answeredAt);
        const std::string received = peer.received();
        EXPECT_EQ(received.find("shutdown\r"), received.rfind("shutdown\r")) << "written twice";
        for (eBCN_Status s : read.statuses())
            EXPECT_NE(eBCN_TIMEOUT, s);
    }
    DestroyConnectionFunction(h);
}

// The answer to an aborted read comes only after the shutdown was written (later than the
// link waits for answers to earlier frames), and the shutdown's answer a while after it: the
// frame answer and its prompt do not end the disconnect.
TEST(DisconnectMidAnswerSlowShutdown, FrameAnswerAfterTheShutdownDoesNotEndIt)
{
    const int kPort = 25;
    const int kShutdownAnswerMs = 150;
    PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    setenv(("VESSORA_COM" + std::to_string(kPort)).c_str(), peer.slavePath().c_str(), 1);
    char *h = ConstructConnectionFunction();
    TBeaconConnectionSettings st = TestSettings(kPort, LINE_BAUD, eProgrammer_Hardwired);
    ASSERT_EQ(0, ReopenPort(h, st));
    TimedStatuses read;
    std::vector<BYTE> buf(4, 0xEE);
    int len = 4;
    ASSERT_EQ(0, GetAddressedNVRAMParameter(h, &read, &TimedStatuses::Callback, kOffset, buf.data(), &len));
    // The whole frame has reached the peer, which does not answer it yet.
    ASSERT_TRUE(WaitUntil([&] {
        const std::string received = peer.received();
        const size_t at = received.find("$1,Q,0040,04,");
        return at != std::string::npos && received.find('\r', at) != std::string::npos;
    }, 5000));
    TimedStatuses aborted;
    ASSERT_EQ(1, AbortBeacon(h, &aborted, &TimedStatuses::Callback));
    TimedStatuses disconnect;
    ASSERT_EQ(1, DisconnectBeacon(h, &disconnect, &TimedStatuses::Callback));
    ASSERT_TRUE(WaitUntil([&] { return peer.received().find("shutdown\r") != std::string::npos; }, 10 * 1000))
        << "no shutdown";
    ASSERT_TRUE(peer.write(beaconsim::makeReply("R,0040,11,22,33,44,") + "\r\n>"));
    std::this_thread::sleep_for(std::chrono::milliseconds(kShutdownAnswerMs));
    const Clock::time_point answeredAt = Clock::now();
    // Fails when the link has closed the port already.
    peer.write("\r\n>");
    ExpectDisconnectedOnlyAfter(disconnect, answeredAt);
    EXPECT_EQ((std::vector<BYTE>{0xEE, 0xEE, 0xEE, 0xEE}), buf);
    DestroyConnectionFunction(h);
}

namespace {
// A console on a pseudo-terminal that answers its lines late: each answer goes out a set time
// after the line came (in the order of those times, never before the answer before it has
// gone), a byte every character time of the line; an answer may also wait until a number of
// lines more of its kind have come. It keeps when the writing of each named answer's last byte
// began.
class SlowConsole {
public:
    explicit SlowConsole(int com)
    {
        setenv(("VESSORA_COM" + std::to_string(com)).c_str(), peer.slavePath().c_str(), 1);
        // Called on the peer's thread with the peer's lock held: the peer's lock is always
        // taken before this one.
        peer.setHandler([this](const std::string &line) {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto rule = m_rules.find(line);
            if (rule == m_rules.end() && !line.empty() && line[0] == '$')
                rule = m_rules.find("$");
            if (rule != m_rules.end()) {
                const Clock::time_point now = Clock::now();
                for (const Rule &r : rule->second) {
                    for (int i = 0; i < r.copies; ++i) {
                        const Answer a{now + std::chrono::milliseconds(r.delayMs), r.text, r.name};
                        if (r.lag == 0) {
                            queue(a);
                            continue;
                        }
                        std::deque<Answer> &held = m_held[line];
                        held.push_back(a);
                        // Its `lag`-th later line has come: the oldest held answer goes.
                        if (static_cast<int>(held.size()) > r.lag) {
                            queue(held.front());
                            held.pop_front();
                        }
                    }
                }
            }
            return std::string();
        });
        m_thread = std::thread([this] { run(); });
    }
    ~SlowConsole()
    {
        peer.setHandler(nullptr);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_cv.notify_all();
        m_thread.join();
    }
    // Each line `line` (with its carriage return) is answered `delayMs` later with `text`,
    // `copies` times, under `name`; rules for one line add up. The line "$" stands for every
    // frame without a rule of its own. With `lag`, an answer also waits until `lag` more such
    // lines have come, or until releaseHeld().
    void answer(const std::string &line, int delayMs, const std::string &text,
                const std::string &name = std::string(), int copies = 1, int lag = 0)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_rules[line].push_back(Rule{delayMs, text, name, copies, lag});
    }
    // The answers waiting for later lines go, each at its time. Called on the peer's thread too
    // (from a byte handler): the peer's lock is taken before this one.
    void releaseHeld()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto &line : m_held) {
            for (const Answer &a : line.second)
                queue(a);
        }
        m_held.clear();
    }
    // Writes `text` now at the line's pace (after what is queued).
    void send(const std::string &text)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        queue({Clock::now(), text, std::string()});
    }
    // When the writing of the last byte of the first answer named `name` began; false when it
    // has not been written within the time.
    bool lastByteAt(const std::string &name, Clock::time_point &at, int timeoutMs)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs * kLoadRoom),
                           [&] { return m_done.count(name) != 0; }))
            return false;
        at = m_done[name];
        return true;
    }
    // Forgets the rules, what is queued and what was answered.
    void reset()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_rules.clear();
            m_queue.clear();
            m_held.clear();
            m_done.clear();
        }
        // Not under m_mutex: the peer's thread takes its lock first and then m_mutex.
        peer.clearReceived();
    }

    PtyPeer peer;

private:
    struct Rule {
        int delayMs;
        std::string text;
        std::string name;
        int copies;
        int lag;
    };
    struct Answer {
        Clock::time_point due;
        std::string text;
        std::string name;
    };
    // Caller holds m_mutex. In the order of their times.
    void queue(const Answer &a)
    {
        auto at = std::find_if(m_queue.begin(), m_queue.end(), [&](const Answer &q) { return q.due > a.due; });
        m_queue.insert(at, a);
        m_cv.notify_all();
    }
    void run()
    {
        const auto charTime = std::chrono::microseconds(10 * 1000 * 1000 / LINE_BAUD);
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_stop) {
            if (m_queue.empty()) {
                m_cv.wait(lock);
                continue;
            }
            const Clock::time_point due = m_queue.front().due;
            if (Clock::now() < due) {
                m_cv.wait_until(lock, due);
                continue;
            }
            const Answer a = m_queue.front();
            m_queue.pop_front();
            lock.unlock();
            Clock::time_point next = Clock::now();
            Clock::time_point last = next;
            for (size_t i = 0; i < a.text.size(); ++i) {
                std::this_thread::sleep_until(next);
                last = Clock::now();
                peer.write(a.text.substr(i, 1));
                next += charTime;
            }
            lock.lock();
            if (!a.name.empty())
                m_done.emplace(a.name, last);
            m_cv.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::map<std::string, std::vector<Rule>> m_rules;
    std::deque<Answer> m_queue;
    // Answers waiting for later lines, by line.
    std::map<std::string, std::deque<Answer>> m_held;
    std::map<std::string, Clock::time_point> m_done;
    bool m_stop = false;
    std::thread m_thread;
};

// Wakes the console as the main program does (hardwired, a wake-up every 30 ms); true on
// CONNECTED.
bool Connect(char *h, const TBeaconConnectionSettings &st)
{
    TimedStatuses connect;
    if (ConnectBeacon(h, st, &connect, &TimedStatuses::Callback) != 1 || !connect.waitFinal(20 * 1000))
        return false;
    return connect.statuses() == std::vector<eBCN_Status>{eBCN_CONNECTED};
}

const char kVer[] = "ver\r";
const char kVerAnswer[] = "firmware 2.05, build 1234, console ready\r\n>";
const char kShutdown[] = "shutdown\r";
const int kShutdownAnswerMs = 150;

TBeaconConnectionSettings SlowConsoleSettings(int com)
{
    TBeaconConnectionSettings st = TestSettings(com, LINE_BAUD, eProgrammer_Hardwired);
    st.ConnectWaitMax = 20;
    st.CommandWaitMax = 1000;
    // The silence allowed between the late prompts of a console that answers late: far above
    // what the console's thread waits for a scheduler round on a loaded machine, so that its
    // late wake-up prompts are never taken for the shutdown's answer.
    st.DataWaitMax = 1000;
    return st;
}

struct LineBefore {
    const char *what;
    // The console answers its wake-ups (connected first) or a console command ("ver") this late.
    int wakeUpAnswerMs;
    int commandAnswerMs;
    // The beacon begins a line of its own while the shutdown is written, ending it after: a pen
    // check first, whose carriage return the pen passes on, and the console's prompt for it
    // with the line's beginning sent as the shutdown's first byte arrives, so that the link
    // holds the shutdown's line end until both are in.
    bool lineDuringShutdown;
};
} // namespace

// A disconnect right after the console was given something to answer, answered late: the
// disconnect ends only on the beacon's answer to its shutdown, which is written once. A console
// that answers its wake-ups late answers no carriage return before three more have come or
// another line begins, so that at least two wake-ups are still unanswered when the connection
// counts, however the scheduler delays the link or the console: their prompts are those of a
// console known to answer late, which the shutdown's line end waits for.
TEST(DisconnectAfterAConsoleLine, DisconnectedOnlyAfterTheShutdownIsAnswered)
{
    const int kPort = 26;
    SlowConsole console(kPort);
    ASSERT_TRUE(console.peer.ok());
    char *h = ConstructConnectionFunction();
    const TBeaconConnectionSettings st = SlowConsoleSettings(kPort);
    const std::vector<LineBefore> rows = {
        {"a console command answered as the shutdown is written", 0, 60, false},
        {"a console command answered after the shutdown was written", 0, 150, false},
        {"wake-ups answered 150 ms late", 150, 0, false},
        {"wake-ups answered 600 ms late", 600, 0, false},
        // Each wake-up answered later than the data wait (1000 ms).
        {"wake-ups answered 1500 ms late", 1500, 0, false},
        {"a line begun while the shutdown is written", 0, 0, true},
    };
    // The shutdown's first byte: the prompt for the pen's carriage return and the beacon's own
    // line begun, in one write.
    std::mutex m;
    bool beginLine = false;
    bool lineBegun = false;
    console.peer.setByteHandler([&](const std::string &line) {
        if (line.size() == 1)
            console.releaseHeld();
        std::lock_guard<std::mutex> lock(m);
        if (!beginLine || lineBegun || line != "s")
            return std::string();
        lineBegun = true;
        return std::string("\r\n>battery low");
    });
    for (const LineBefore &row : rows) {
        SCOPED_TRACE(row.what);
        console.reset();
        {
            std::lock_guard<std::mutex> lock(m);
            beginLine = row.lineDuringShutdown;
            lineBegun = false;
        }
        // The pen's carriage return goes unanswered until the shutdown begins.
        if (!row.lineDuringShutdown)
            console.answer("\r", row.wakeUpAnswerMs, "\r\n>", std::string(), 1, row.wakeUpAnswerMs > 0 ? 3 : 0);
        console.answer(kVer, row.commandAnswerMs, kVerAnswer);
        // The beacon's own line ends after the shutdown's line end came.
        if (row.lineDuringShutdown)
            console.answer(kShutdown, 0, "\r\n>");
        console.answer(kShutdown, kShutdownAnswerMs, "\r\n>", "shutdown");
        if (row.wakeUpAnswerMs > 0) {
            ASSERT_TRUE(Connect(h, st)) << "no connection";
        } else if (row.lineDuringShutdown) {
            TBeaconConnectionSettings pen = st;
            pen.Programmer = eProgrammer_Multi;
            TimedStatuses check;
            ASSERT_EQ(1, CheckProgrammingPen(h, pen, &check, &TimedStatuses::Callback));
            ASSERT_TRUE(console.peer.write("CUR2\r"));
            ASSERT_TRUE(check.waitFinal(5000)) << "no final status";
            ASSERT_EQ(std::vector<eBCN_Status>{eBCN_COMPLETE}, check.statuses());
            ASSERT_TRUE(WaitUntil([&] { return console.peer.received().find('\r') != std::string::npos; }, 5000))
                << "no carriage return after the pen's mode";
        } else {
            ASSERT_EQ(0, ReopenPort(h, st));
        }
        if (row.commandAnswerMs > 0) {
            ASSERT_EQ(1, SendCommandString(h, const_cast<char *>(kVer)));
        }
        TimedStatuses disconnect;
        ASSERT_EQ(1, DisconnectBeacon(h, &disconnect, &TimedStatuses::Callback));
        if (row.lineDuringShutdown) {
            ASSERT_TRUE(WaitUntil([&] {
                std::lock_guard<std::mutex> lock(m);
                return lineBegun;
            }, 5000)) << "no shutdown";
        }
        Clock::time_point answeredAt;
        ASSERT_TRUE(console.lastByteAt("shutdown", answeredAt, 5000)) << "the shutdown was never answered";
        ExpectDisconnectedOnlyAfter(disconnect, answeredAt);
        const std::string received = console.peer.received();
        EXPECT_EQ(received.find(kShutdown), received.rfind(kShutdown)) << "written twice";
    }
    console.peer.setByteHandler(nullptr);
    DestroyConnectionFunction(h);
}

// A console that answers every line 150 or 600 ms late, its wake-ups and with the multi
// programmer the pen's carriage return after its mode line too: the prompts still owed when the
// connection counts are no line of the first console command's answer. The console answers no
// carriage return before three more have come or another line begins, so that whatever the
// scheduler does to the link or to the console's thread, at least two wake-ups are still
// unanswered when the connection counts: the prompts of a console known to answer late, whose
// silence between them the link allows up to the data wait. (With fewer behind, their prompts
// are believed only about two wake-up spacings after the last prompt: a console held longer than
// that cannot be told from one that answers the next line.)
TEST(DisconnectAfterAConsoleLine, LateWakeUpPromptsAreNoConsoleLine)
{
    struct Row {
        const char *what;
        eProgrammerType programmer;
        int lateMs;
    };
    const std::vector<Row> rows = {
        {"wake-ups 150 ms late", eProgrammer_Hardwired, 150},
        {"the pen's carriage return and wake-ups 150 ms late", eProgrammer_Multi, 150},
        {"wake-ups 600 ms late", eProgrammer_Hardwired, 600},
        {"the pen's carriage return and wake-ups 600 ms late", eProgrammer_Multi, 600},
    };
    const int kPort = 27;
    SlowConsole console(kPort);
    ASSERT_TRUE(console.peer.ok());
    char *h = ConstructConnectionFunction();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        console.reset();
        console.answer("\r", row.lateMs, "\r\n>", std::string(), 1, 3);
        // As late as the wake-ups: the console answers in order.
        console.answer(kVer, row.lateMs, kVerAnswer);
        console.peer.setByteHandler([&console](const std::string &line) {
            if (line.size() == 1)
                console.releaseHeld();
            return std::string();
        });
        TBeaconConnectionSettings st = SlowConsoleSettings(kPort);
        st.Programmer = row.programmer;
        TimedStatuses connect;
        ASSERT_EQ(1, ConnectBeacon(h, st, &connect, &TimedStatuses::Callback));
        // The pen answers its break with its mode, the one wanted: the link sends a carriage
        // return, which the console answers as any other.
        if (row.programmer == eProgrammer_Multi) {
            ASSERT_TRUE(console.peer.write("CUR2\r"));
        }
        ASSERT_TRUE(connect.waitFinal(20 * 1000));
        ASSERT_EQ(std::vector<eBCN_Status>{eBCN_CONNECTED}, connect.statuses());
        ASSERT_EQ(1, SendCommandString(h, const_cast<char *>(kVer)));
        EXPECT_EQ(std::string(kVerAnswer), FirstResponse(h, 10 * 1000));
    }
    console.peer.setByteHandler(nullptr);
    DestroyConnectionFunction(h);
}

// A connect to a console that never answers times out; the console then answers: the first
// console command does not wait for the prompts of the unanswered wake-ups (the allowance of
// late prompts is 3 s from the last of them), and gets its answer.
TEST(DisconnectAfterAConsoleLine, ConnectTimeOutLeavesNoPromptOwed)
{
    const int kPort = 31;
    const int kAllowanceMs = 3000;
    SlowConsole console(kPort);
    ASSERT_TRUE(console.peer.ok());
    char *h = ConstructConnectionFunction();
    TBeaconConnectionSettings st = SlowConsoleSettings(kPort);
    st.ConnectWaitMax = 200;
    TimedStatuses connect;
    ASSERT_EQ(1, ConnectBeacon(h, st, &connect, &TimedStatuses::Callback));
    ASSERT_TRUE(connect.waitFinal(30 * 1000));
    ASSERT_EQ(std::vector<eBCN_Status>{eBCN_TIMEOUT}, connect.statuses());
    console.answer(kVer, 0, kVerAnswer);
    const Clock::time_point asked = Clock::now();
    ASSERT_EQ(1, SendCommandString(h, const_cast<char *>(kVer)));
    const auto writtenAfter = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked);
    EXPECT_LT(writtenAfter.count(), kAllowanceMs / 2) << "the command waited for prompts owed to the wake-ups";
    EXPECT_EQ(std::string(kVerAnswer), FirstResponse(h, 10 * 1000));
    DestroyConnectionFunction(h);
}

// A console that answers each wake-up twice: the connection counts one prompt a wake-up, at the
// fifth wake-up's.
TEST(DisconnectAfterAConsoleLine, ConnectCountsOnePromptAWakeUp)
{
    const int kPort = 28;
    SlowConsole console(kPort);
    ASSERT_TRUE(console.peer.ok());
    console.answer("\r", 0, "\r\n>", std::string(), 2);
    char *h = ConstructConnectionFunction();
    ASSERT_TRUE(Connect(h, SlowConsoleSettings(kPort))) << "no connection";
    const std::string received = console.peer.received();
    EXPECT_GE(std::count(received.begin(), received.end(), '\r'), 5);
    DestroyConnectionFunction(h);
}

// A write answered at once whose prompt comes late, and a disconnect at the write's COMPLETE (as
// the main window disconnects after its programming-end write). The prompt comes once the
// shutdown has been written, or after a while when it is held back: a beacon that answers the
// shutdown, later, gets DISCONNECTED only after that answer and one shutdown; one that never
// answers it gets two shutdowns and TIMEOUT.
TEST(DisconnectAfterAWrite, EndsOnlyOnThePromptOfItsOwnShutdown)
{
    struct Row {
        const char *what;
        bool answersShutdown;
    };
    const std::vector<Row> rows = {
        {"a beacon that answers the shutdown", true},
        {"a beacon that never answers the shutdown", false},
    };
    const int kPort = 29;
    SlowConsole console(kPort);
    ASSERT_TRUE(console.peer.ok());
    char *h = ConstructConnectionFunction();
    const TBeaconConnectionSettings st = SlowConsoleSettings(kPort);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        console.reset();
        console.answer("$", 0, beaconsim::makeReply("SUCCESS,") + "\r\n");
        if (row.answersShutdown)
            console.answer(kShutdown, kShutdownAnswerMs, "\r\n>", "shutdown");
        ASSERT_EQ(0, ReopenPort(h, st));
        TimedStatuses write;
        const BYTE zero = 0;
        ASSERT_EQ(0, SetAddressedNVRAMParameter(h, &write, &TimedStatuses::Callback, kOffset, &zero, 1));
        ASSERT_TRUE(write.waitFinal(10 * 1000));
        ASSERT_EQ(eBCN_COMPLETE, write.statuses().back());
        TimedStatuses disconnect;
        ASSERT_EQ(1, DisconnectBeacon(h, &disconnect, &TimedStatuses::Callback));
        // The write's prompt: right after the shutdown, or 200 ms on when it is not written.
        WaitUntil([&] { return console.peer.received().find(kShutdown) != std::string::npos; }, 200 / kLoadRoom);
        console.send(">");
        if (row.answersShutdown) {
            Clock::time_point answeredAt;
            ASSERT_TRUE(console.lastByteAt("shutdown", answeredAt, 5000)) << "the shutdown was never answered";
            ExpectDisconnectedOnlyAfter(disconnect, answeredAt);
        } else {
            ASSERT_TRUE(disconnect.waitFinal(10 * 1000)) << "no final status";
            EXPECT_EQ(std::vector<eBCN_Status>{eBCN_TIMEOUT}, disconnect.statuses());
        }
        const std::string received = console.peer.received();
        const size_t first = received.find(kShutdown);
        ASSERT_NE(std::string::npos, first);
        const bool twice = received.find(kShutdown, first + 1) != std::string::npos;
        EXPECT_EQ(!row.answersShutdown, twice) << received;
    }
    DestroyConnectionFunction(h);
}

// A beacon that answers "shutdown" late, after the command wait (200 ms) has passed and the link
// writes it again: its answer, coming while the second shutdown is written (sent by the peer as
// the second shutdown's first byte arrives, whenever the link's wait ended), ends the disconnect
// DISCONNECTED, no earlier than it came. One that answers in time gets one shutdown, one that
// never answers two and TIMEOUT.
TEST(DisconnectShutdownAnsweredLate, AnAnswerToEitherShutdownEndsIt)
{
    struct Row {
        const char *what;
        // Answered this long after the shutdown came; kAsWrittenAgain: as the second begins to
        // arrive; -1: never.
        int answerMs;
        eBCN_Status ends;
        bool twice;
    };
    const int kAsWrittenAgain = -2;
    const std::vector<Row> rows = {
        {"answered after 100 ms", 100, eBCN_DISCONNECTED, false},
        {"answered as the shutdown is written again", kAsWrittenAgain, eBCN_DISCONNECTED, true},
        {"never answered", -1, eBCN_TIMEOUT, true},
    };
    const int kPort = 35;
    SlowConsole console(kPort);
    ASSERT_TRUE(console.peer.ok());
    // The second shutdown's first byte: the answer goes out, and when.
    std::mutex m;
    bool answerAgain = false;
    int shutdownsBegun = 0;
    Clock::time_point answeredAgainAt;
    console.peer.setByteHandler([&](const std::string &line) {
        std::lock_guard<std::mutex> lock(m);
        if (!answerAgain || line != "s" || ++shutdownsBegun != 2)
            return std::string();
        answeredAgainAt = Clock::now();
        return std::string("\r\n>");
    });
    char *h = ConstructConnectionFunction();
    TBeaconConnectionSettings st = SlowConsoleSettings(kPort);
    st.CommandWaitMax = 200;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        console.reset();
        {
            std::lock_guard<std::mutex> lock(m);
            answerAgain = row.answerMs == kAsWrittenAgain;
            shutdownsBegun = 0;
        }
        if (row.answerMs >= 0)
            console.answer(kShutdown, row.answerMs, "\r\n>", "shutdown");
        ASSERT_EQ(0, ReopenPort(h, st));
        TimedStatuses disconnect;
        ASSERT_EQ(1, DisconnectBeacon(h, &disconnect, &TimedStatuses::Callback));
        if (row.answerMs >= 0) {
            Clock::time_point answeredAt;
            ASSERT_TRUE(console.lastByteAt("shutdown", answeredAt, 5000)) << "the shutdown was never answered";
            ExpectDisconnectedOnlyAfter(disconnect, answeredAt);
        } else if (row.answerMs == kAsWrittenAgain) {
            ASSERT_TRUE(disconnect.waitFinal(10 * 1000)) << "no final status";
            std::lock_guard<std::mutex> lock(m);
            ASSERT_EQ(2, shutdownsBegun) << "the shutdown was never written again";
            ExpectDisconnectedOnlyAfter(disconnect, answeredAgainAt);
        } else {
            ASSERT_TRUE(disconnect.waitFinal(10 * 1000)) << "no final status";
            EXPECT_EQ(std::vector<eBCN_Status>{row.ends}, disconnect.statuses());
        }
        // The peer's thread may read the last bytes a while after the link ended.
        auto shutdowns = [&] {
            const std::string received = console.peer.received();
            const size_t first = received.find(kShutdown);
            return first == std::string::npos ? 0 : received.find(kShutdown, first + 1) == std::string::npos ? 1 : 2;
        };
        WaitUntil([&] { return shutdowns() == (row.twice ? 2 : 1); }, 2000);
        EXPECT_EQ(row.twice ? 2 : 1, shutdowns()) << console.peer.received();
    }
    console.peer.setByteHandler(nullptr);
    DestroyConnectionFunction(h);
}

// Two disconnects asked at once on a connected link: each caller hears exactly one status (the
// one that runs DISCONNECTED, the other is refused as busy: -1 and BUSY, not NO_PORT on an open
// port), and the next connect writes nothing but its wake-ups at its opening.
TEST(TwoDisconnectsAtOnce, EachCallerHearsOneStatusAndTheNextOpeningOnlyWakeUps)
{
    const int kPort = 30;
    const int kRounds = 10;
    SlowConsole console(kPort);
    ASSERT_TRUE(console.peer.ok());
    char *h = ConstructConnectionFunction();
    const TBeaconConnectionSettings st = SlowConsoleSettings(kPort);
    for (int round = 0; round <= kRounds; ++round) {
        SCOPED_TRACE(round);
        console.reset();
        console.answer("\r", 0, "\r\n>");
        console.answer(kShutdown, 0, "\r\n>");
        ASSERT_TRUE(Connect(h, st)) << "no connection";
        const std::string opening = console.peer.received();
        EXPECT_EQ(std::string::npos, opening.find_first_not_of('\r')) << "written at the opening: " << opening;
        if (round == kRounds)
            break;
        TimedStatuses a, b;
        std::atomic<int> ready{0};
        int resultA = -1, resultB = -1;
        auto disconnect = [&](TimedStatuses &statuses, int &result) {
            ++ready;
            while (ready < 2)
                std::this_thread::yield();
            result = DisconnectBeacon(h, &statuses, &TimedStatuses::Callback);
        };
        std::thread ta(disconnect, std::ref(a), std::ref(resultA));
        std::thread tb(disconnect, std::ref(b), std::ref(resultB));
        ta.join();
        tb.join();
        for (TimedStatuses *t : {&a, &b}) {
            const int result = t == &a ? resultA : resultB;
            // The refusal is told at the call.
            if (result == 1) {
                ASSERT_TRUE(t->waitFinal(2000)) << "a caller never heard a status";
            }
        }
        SleepMs(300);
        for (TimedStatuses *t : {&a, &b}) {
            const int result = t == &a ? resultA : resultB;
            const std::vector<eBCN_Status> heard = t->statuses();
            ASSERT_EQ(1u, heard.size()) << "returned " << result;
            if (result == 1)
                EXPECT_EQ(eBCN_DISCONNECTED, heard[0]);
            else
                EXPECT_EQ(eBCN_BUSY, heard[0]) << "returned " << result;
        }
        EXPECT_EQ(0, resultA + resultB) << "returned " << resultA << " and " << resultB;
    }
    DestroyConnectionFunction(h);
}

namespace {
// The statuses one request heard, each with the thread it came on and whether the request's own
// call was still under way then: its context tells them apart from every other request's.
class CallerLog {
public:
    struct Heard {
        eBCN_Status status;
        std::thread::id thread;
        bool inOwnCall;
    };
    static void Callback(void *context, eBCN_Status status)
    {
        CallerLog *self = static_cast<CallerLog *>(context);
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->m_heard.push_back({status, std::this_thread::get_id(),
                                 self->m_inCall && std::this_thread::get_id() == self->m_thread});
    }
    // Makes the request on this thread.
    int call(const std::function<int()> &request)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_thread = std::this_thread::get_id();
            m_inCall = true;
        }
        const int result = request();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_inCall = false;
        m_result = result;
        return result;
    }
    std::vector<Heard> heard()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_heard;
    }
    std::thread::id thread()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_thread;
    }
    int result()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_result;
    }

private:
    std::mutex m_mutex;
    std::thread::id m_thread;
    bool m_inCall = false;
    int m_result = -2;
    std::vector<Heard> m_heard;
};

std::string Describe(const std::vector<CallerLog::Heard> &heard)
{
    std::string out;
    for (const CallerLog::Heard &h : heard)
        out += std::to_string(static_cast<int>(h.status)) + (h.inOwnCall ? " (at the call) " : " ");
    return out.empty() ? "nothing" : out;
}

// Where a status came from: the request's own call (an answer at once), the worker, or another
// caller's call (a later request that gave this one up).
enum class From { OwnCall, Worker, OtherCaller };

From Origin(const CallerLog::Heard &h, const std::vector<std::thread::id> &callers)
{
    if (h.inOwnCall)
        return From::OwnCall;
    return std::find(callers.begin(), callers.end(), h.thread) != callers.end() ? From::OtherCaller
                                                                                : From::Worker;
}

// The statuses a request heard are exactly what its own call and its own outcome allow: each
// `expected` entry is a status and where it comes from, `optional` ones may be missing (a
// request given up by a later one hears no more), in this order.
struct Expected {
    eBCN_Status status;
    From from;
    bool optional;
};

bool Matches(const std::vector<CallerLog::Heard> &heard, const std::vector<std::thread::id> &callers,
             const std::vector<Expected> &expected)
{
    size_t i = 0;
    for (const Expected &e : expected) {
        if (i < heard.size() && heard[i].status == e.status && Origin(heard[i], callers) == e.from) {
            ++i;
            continue;
        }
        if (!e.optional)
            return false;
    }
    return i == heard.size();
}

// One of the `outcomes` holds for what the request heard.
void ExpectOwnStatuses(CallerLog &log, const std::vector<std::thread::id> &callers,
                       const std::vector<std::vector<Expected>> &outcomes, const char *who)
{
    const std::vector<CallerLog::Heard> heard = log.heard();
    bool matched = false;
    for (const std::vector<Expected> &outcome : outcomes)
        matched = matched || Matches(heard, callers, outcome);
    EXPECT_TRUE(matched) << who << " (returned " << log.result() << ") heard " << Describe(heard);
}
} // namespace

// A read under way, then an abort, a disconnect and a connect asked from three threads at once:
// each request hears only what its own call and its own outcome allow (an answer at once on its
// own thread, its outcome from the worker, a given-up disconnect's FAIL from the later caller),
// so that a status routed to another request's callback fails; the disconnect hears exactly one
// final status, and a connect afterwards hears CONNECTED alone.
class ThreeCallersDuringARead : public SimulatedLine {};

TEST_F(ThreeCallersDuringARead, EachStatusReachesOnlyItsOwnCallback)
{
    const int kPort = 32;
    const int kRounds = 20;
    beaconsim::Options options;
    options.faults.silentPen = true;
    ASSERT_NO_FATAL_FAILURE(startLine(options, kPort));
    settings = TestSettings(kPort, LINE_BAUD, eProgrammer_Hardwired);
    ASSERT_TRUE(Connect(h, settings)) << "no connection";
    auto cb = &CallerLog::Callback;
    const From own = From::OwnCall, worker = From::Worker, other = From::OtherCaller;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        CallerLog read, aborted, disconnected, connected;
        std::vector<BYTE> buf(kReadBytes, 0xEE);
        int len = kReadBytes;
        ASSERT_EQ(0, read.call([&] {
            return GetAddressedNVRAMParameter(h, &read, cb, kOffset, buf.data(), &len);
        }));
        std::atomic<int> ready{0};
        auto together = [&](std::function<void()> call) {
            ++ready;
            while (ready < 3)
                std::this_thread::yield();
            call();
        };
        std::thread ta(together, [&] { aborted.call([&] { return AbortBeacon(h, &aborted, cb); }); });
        std::thread td(together, [&] { disconnected.call([&] { return DisconnectBeacon(h, &disconnected, cb); }); });
        std::thread tc(together, [&] { connected.call([&] { return ConnectBeacon(h, settings, &connected, cb); }); });
        ta.join();
        td.join();
        tc.join();
        // Let whatever still runs end, then take the line over: no earlier request reports after,
        // and a disconnect still under way is given up.
        SleepMs(1000);
        CallerLog after;
        ASSERT_EQ(1, after.call([&] { return ConnectBeacon(h, settings, &after, cb); }));
        ASSERT_TRUE(WaitUntil([&] { return !after.heard().empty(); }, 5000));
        SleepMs(100);
        const std::vector<std::thread::id> callers = {read.thread(), aborted.thread(), disconnected.thread(),
                                                      connected.thread()};
        ExpectOwnStatuses(after, callers, {{{eBCN_CONNECTED, worker, false}}}, "the connect afterwards");
        ExpectOwnStatuses(read, callers, {{{eBCN_BUSY, own, false}, {eBCN_BUSY, worker, true}, {eBCN_COMPLETE, worker, true}}},
                          "the read");
        switch (aborted.result()) {
        case 1:
            ExpectOwnStatuses(aborted, callers, {{}}, "the abort");
            break;
        default:
            ExpectOwnStatuses(aborted, callers, {{{eBCN_NO_PORT, own, false}}}, "the abort");
        }
        switch (disconnected.result()) {
        case 1:
            // Exactly one final status, even when a later request gave it up.
            ExpectOwnStatuses(disconnected, callers,
                              {{{eBCN_DISCONNECTED, worker, false}}, {{eBCN_TIMEOUT, worker, false}},
                               {{eBCN_FAIL, other, false}}},
                              "the disconnect");
            break;
        case 0:
            ExpectOwnStatuses(disconnected, callers, {{{eBCN_NO_PORT, own, false}}}, "the disconnect");
            break;
        default:
            ExpectOwnStatuses(disconnected, callers, {{{eBCN_BUSY, own, false}}}, "the disconnect");
        }
        if (connected.result() == 1) {
            ExpectOwnStatuses(connected, callers,
                              {{{eBCN_CONNECTED, worker, true}}, {{eBCN_TIMEOUT, worker, false}},
                               {{eBCN_NO_PORT, worker, false}}},
                              "the connect");
        } else {
            ExpectOwnStatuses(connected, callers, {{{eBCN_NO_PORT, own, false}}, {{eBCN_BUSY, own, false}}},
                              "the connect");
        }
    }
}
