// A console line too long for the link (1000 bytes, its line end included) that pauses without
// its line end as a request starts: a console command, a read and a disconnect take it whole
// first, so that its rest, when it comes, is no line of theirs, whether the pause comes at 999
// bytes or at 1000 or 2000, where no byte of the line is left in the link's buffer. The link's
// log tells each such line once, with its length. A long line that stops without its line end is
// dropped with what was received: the next answer is whole. Against a console of the test's own
// on a pseudo-terminal; the rest of the line goes out once the request has begun taking it in, or
// (a link that does not wait for it) as the request's line comes.
#include "exports_fixture.h"
#include "../link_engine/pty_peer.h"
#include "test_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {
const int kPort = 37;
const int kOffset = 0x40;
const char kAnswerLines[] = "first\r\nsecond\r\n>";

size_t count(const std::string &text, const std::string &what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// A console line of `length` bytes without its line end.
std::string lineHead(int length)
{
    std::string head;
    for (int i = 0; i < length; ++i)
        head += static_cast<char>('a' + i % 26);
    return head;
}

// A console that answers "ask" with two lines, a read at kOffset with AA BB CC DD and the
// shutdown never; before any of these it ends the long line it began, unless that was done.
class LongLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peer.ok());
        setenv(("VESSORA_COM" + std::to_string(kPort)).c_str(), peer.slavePath().c_str(), 1);
        peer.setHandler([this](const std::string &line) {
            std::string answer;
            if (line == "ask\r")
                answer = kAnswerLines;
            else if (line.find("$1,Q,0040,04,") != std::string::npos)
                answer = beaconsim::makeReply("R,0040,AA,BB,CC,DD,") + "\r\n>";
            else if (line != "shutdown\r")
                return std::string();
            std::lock_guard<std::mutex> lock(m);
            const std::string rest = restDue ? tail : std::string();
            restDue = false;
            return rest + answer;
        });
        h = ConstructConnectionFunction();
        st = TestSettings(kPort, 115200, eProgrammer_Hardwired);
        // A line that paused is still arriving for the data wait: far above the test's steps on
        // a loaded machine.
        st.CommandWaitMax = 300;
        st.DataWaitMax = 5000;
    }
    void TearDown() override { DestroyConnectionFunction(h); }

    // The port opened afresh, and a plain read answered whole: from then on the idle link reads
    // what comes.
    void openAndRead()
    {
        ASSERT_EQ(0, ReopenPort(h, st));
        StatusLog read;
        BYTE buf[4] = {0xEE, 0xEE, 0xEE, 0xEE};
        int len = 4;
        ASSERT_EQ(0, GetAddressedNVRAMParameter(h, &read, &StatusLog::Callback, kOffset, buf, &len));
        ASSERT_TRUE(read.waitFinal(5000)) << "no final status";
        ASSERT_EQ((std::vector<eBCN_Status>{eBCN_BUSY, eBCN_BUSY, eBCN_COMPLETE}), read.statuses());
        ASSERT_EQ((std::vector<BYTE>{0xAA, 0xBB, 0xCC, 0xDD}), std::vector<BYTE>(buf, buf + 4));
    }

    // The console begins a line of `length` bytes (none: no line) whose rest is `rest`, and the
    // link has read it.
    void beginLine(int length, const std::string &rest)
    {
        {
            std::lock_guard<std::mutex> lock(m);
            tail = rest;
            restDue = length > 0;
        }
        if (length == 0)
            return;
        const size_t from = ReadLinkLog().size();
        ASSERT_TRUE(peer.write(lineHead(length)));
        ASSERT_TRUE(WaitUntil([&] { return LoggedReads(ReadLinkLog(), from).size() >= static_cast<size_t>(length); },
                              5000));
    }

    // Once the request that began at log size `from` takes in the line still arriving, or its
    // line (beginning with `line`) has reached the console whole after the console had received
    // `received` bytes, the rest of the long line goes, if it has not.
    void endLineWhenAwaited(size_t from, size_t received, const std::string &line)
    {
        ASSERT_TRUE(WaitUntil([&] {
            const std::string toConsole = peer.received();
            const size_t at = toConsole.find(line, received);
            return ReadLinkLog().find("Taking in the line still arriving", from) != std::string::npos
                   || (at != std::string::npos && toConsole.find('\r', at) != std::string::npos);
        }, 5000)) << "the request neither waited for the line nor went out";
        std::lock_guard<std::mutex> lock(m);
        if (restDue) {
            ASSERT_TRUE(peer.write(tail));
        }
        restDue = false;
    }

    struct Row {
        const char *what;
        // Bytes of the line when the request starts (0: no line).
        int before;
    };
    const std::vector<Row> rows = {
        {"no line before", 0},
        {"999 bytes", 999},
        {"1000 bytes", 1000},
        {"2000 bytes", 2000},
    };

    // Where the link's log stood before the row's line began (`log`) and after (`request`), and
    // the bytes the console had received then.
    struct Begun {
        size_t log = 0;
        size_t request = 0;
        size_t received = 0;
    };

    // The port opened afresh and read, then the row's line begun, whose rest is `rest`.
    void openAndBegin(const Row &row, const std::string &rest, Begun *at)
    {
        ASSERT_NO_FATAL_FAILURE(openAndRead());
        at->log = ReadLinkLog().size();
        ASSERT_NO_FATAL_FAILURE(beginLine(row.before, rest));
        at->request = ReadLinkLog().size();
        at->received = peer.received().size();
    }

    // Each row's line, dropped whole (with `rest` through its line end), is told once with its
    // length.
    void expectDropTold(const Row &row, size_t rest, size_t logFrom)
    {
        const std::string log = ReadLinkLog().substr(logFrom);
        if (row.before == 0) {
            EXPECT_EQ(0u, count(log, "Dropped a line of"));
            return;
        }
        const std::string told = "Dropped a line of " + std::to_string(row.before + rest) + " bytes";
        EXPECT_EQ(1u, count(log, "Dropped a line of")) << log;
        EXPECT_EQ(1u, count(log, told)) << log;
    }

    std::mutex m;
    std::string tail;
    bool restDue = false;
    // Declared after what its handler uses: its thread has ended before those go.
    PtyPeer peer;
    char *h = nullptr;
    TBeaconConnectionSettings st;
};
} // namespace

// A console command: its answer is the console's two lines, the long line's rest no line of it.
TEST_F(LongLine, ConsoleCommandGetsOnlyItsAnswer)
{
    const std::string rest = "the rest of the long line\r\n";
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        Begun at;
        ASSERT_NO_FATAL_FAILURE(openAndBegin(row, rest, &at));
        std::thread command([&] { EXPECT_EQ(1, SendCommandString(h, "ask\r")); });
        endLineWhenAwaited(at.request, at.received, "ask");
        command.join();
        std::vector<std::string> lines;
        char buf[2000];
        int r;
        const uint32_t deadline = TickMs() + 10 * 1000 * kLoadRoom;
        while ((r = GetResponse(h, reinterpret_cast<BYTE *>(buf), sizeof buf)) != -1
               && static_cast<int32_t>(TickMs() - deadline) < 0) {
            if (r == 0) {
                SleepMs(2);
                continue;
            }
            std::string line(buf, static_cast<size_t>(r));
            while (!line.empty() && (line.front() == '>'))
                line.erase(0, 1);
            while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
                line.pop_back();
            lines.push_back(line);
        }
        EXPECT_EQ((std::vector<std::string>{"first", "second"}), lines);
        expectDropTold(row, rest.size(), at.log);
    }
}

// A read: its bytes are the beacon's answer to it, never read data from the long line's rest.
TEST_F(LongLine, ReadTakesOnlyItsAnswer)
{
    const std::string rest = beaconsim::makeReply("R,0040,11,22,33,44,") + "\r\n>";
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        Begun at;
        ASSERT_NO_FATAL_FAILURE(openAndBegin(row, rest, &at));
        StatusLog read;
        BYTE buf[4] = {0xEE, 0xEE, 0xEE, 0xEE};
        int len = 4;
        ASSERT_EQ(0, GetAddressedNVRAMParameter(h, &read, &StatusLog::Callback, kOffset, buf, &len));
        endLineWhenAwaited(at.request, at.received, "$1,Q,0040,04,");
        ASSERT_TRUE(read.waitFinal(10 * 1000)) << "no final status";
        EXPECT_EQ((std::vector<eBCN_Status>{eBCN_BUSY, eBCN_BUSY, eBCN_COMPLETE}), read.statuses());
        EXPECT_EQ((std::vector<BYTE>{0xAA, 0xBB, 0xCC, 0xDD}), std::vector<BYTE>(buf, buf + 4));
        EXPECT_EQ(4, len);
        // The line ends at its line feed; the prompt after it begins the next.
        expectDropTold(row, rest.size() - 1, at.log);
    }
}

// A disconnect the beacon never answers: the prompt at the long line's end ends nothing, the
// shutdown is written twice and the disconnect times out.
TEST_F(LongLine, DisconnectEndsOnlyOnTheShutdownsAnswer)
{
    const std::string rest = "the rest of the long line\r\n>";
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        Begun at;
        ASSERT_NO_FATAL_FAILURE(openAndBegin(row, rest, &at));
        StatusLog disconnect;
        ASSERT_EQ(1, DisconnectBeacon(h, &disconnect, &StatusLog::Callback));
        endLineWhenAwaited(at.request, at.received, "shutdown");
        ASSERT_TRUE(disconnect.waitFinal(10 * 1000)) << "no final status";
        EXPECT_EQ(std::vector<eBCN_Status>{eBCN_TIMEOUT}, disconnect.statuses());
        const std::string toConsole = peer.received().substr(at.received);
        EXPECT_EQ(2u, count(toConsole, "shutdown\r")) << toConsole;
        expectDropTold(row, rest.size(), at.log);
    }
}

// A long line that stops without its line end goes with what was received once it has been
// quiet for the data wait; a console command then gets its answer whole, its first line too.
TEST_F(LongLine, NextAnswerAfterALineLeftWithoutItsEndIsWhole)
{
    st.DataWaitMax = 200;
    for (const int length : {1000, 1500}) {
        SCOPED_TRACE(std::to_string(length) + " bytes");
        ASSERT_NO_FATAL_FAILURE(openAndRead());
        const size_t logFrom = ReadLinkLog().size();
        ASSERT_NO_FATAL_FAILURE(beginLine(length, std::string()));
        // The idle link has given the line up.
        const std::string told = "Dropped a line of " + std::to_string(length) + " bytes without its line end";
        ASSERT_TRUE(WaitUntil([&] { return ReadLinkLog().find(told, logFrom) != std::string::npos; }, 5000))
            << "the line was never given up";
        ASSERT_EQ(1, SendCommandString(h, "ask\r"));
        EXPECT_EQ("first\r\n", FirstResponse(h, 5000));
    }
}
