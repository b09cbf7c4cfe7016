// A disconnect while a read's answer is still arriving, with and without an abort first, at
// several points of the answer: the answer and its prompt are taken whole, and the disconnect
// is reported only once the beacon has answered "shutdown": against the simulator (by its record
// of what it sent), and against a peer that answers the shutdown late (by its record of when it
// answered), also when a frame answer comes only after the shutdown was written. Through the
// exported functions at the line's rate (LINE_BAUD, one program a rate).
#include "exports_fixture.h"
#include "../link_engine/pty_peer.h"
#include "test_time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <string>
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

// The bytes the link has read after `from` in its log, record after record.
std::string readAfter(const std::string &log, size_t from)
{
    std::string read;
    for (size_t at = log.find("\nR:", from); at != std::string::npos; at = log.find("\nR:", at + 1)) {
        const size_t end = log.find('\n', at + 1);
        read += log.substr(at + 3, end == std::string::npos ? std::string::npos : end - at - 3);
    }
    return read;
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
            return readAfter(ReadLinkLog(), logFrom).find(logged(sentHead)) != std::string::npos;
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
