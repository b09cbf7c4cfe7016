// Where one use of the line meets the next, through the exported functions against the
// simulator or a peer of the test's own: a pen that greets as soon as the port opens, a console
// command right after a frame cut short by an abort, an answer to an aborted frame still arriving
// when the wait for it ends, a console command right after a read whose answer a pen repeats, an
// abort in the middle of an answer (right after its first byte too), a line that comes as a
// console command is written, and the lines GetResponse gives at their edges (a line too long for
// the link, bytes 0x80-0xFF, a one-byte buffer). A peer's late line goes out at a known point of
// the exchange.
#include "exports_fixture.h"
#include "../link_engine/pty_peer.h"
#include "test_time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {
const int kCom = 19;

// Console lines that GetResponse returns (into a buffer of `bufferSize` bytes) until the answer
// holding `answer` has come and the command's wait is over (GetResponse -1); fails the test past
// a wide ceiling.
std::vector<std::string> consoleLines(char *h, const std::string &answer, int bufferSize = 600)
{
    std::vector<std::string> lines;
    bool seen = false;
    std::vector<char> buf(static_cast<size_t>(bufferSize));
    const uint32_t deadline = TickMs() + 60 * 1000 * kLoadRoom;
    while (static_cast<int32_t>(TickMs() - deadline) < 0) {
        const int r = GetResponse(h, reinterpret_cast<BYTE *>(buf.data()), bufferSize);
        if (r > 0) {
            lines.push_back(std::string(buf.data(), static_cast<size_t>(r)));
            seen = seen || lines.back().find(answer) != std::string::npos;
        } else if (r == -1) {
            if (seen)
                return lines;
            // The answer never came: the command's wait is over.
            ADD_FAILURE() << "no \"" << answer << "\" before the command's wait ended";
            return lines;
        } else {
            SleepMs(5);
        }
    }
    ADD_FAILURE() << "GetResponse never ended";
    return lines;
}

class LineEdges : public SimulatedLine {
protected:
    // A hardwired line with a quiet pen and the console's echo off.
    void startQuietLine(int baud, int commandWaitMs, const beaconsim::Faults &faults = beaconsim::Faults(),
                        int dataWaitMs = 200)
    {
        beaconsim::Options options;
        options.pacing = true;
        options.echoAtStart = false;
        options.faults = faults;
        options.faults.silentPen = true;
        ASSERT_NO_FATAL_FAILURE(startLine(options, kCom));
        settings = TestSettings(kCom, baud, eProgrammer_Hardwired);
        settings.CommandWaitMax = commandWaitMs;
        settings.DataWaitMax = dataWaitMs;
        ASSERT_EQ(0, ReopenPort(h, settings));
        ASSERT_TRUE(sim->waitFor([&] { return sim->lineBaud() == baud; }, 5000));
    }
};
} // namespace

// The pen sends its mode line the moment the port opens, before the link has asked: the pen
// check still reads it and sets the profile; at the next connection it finds the pen in that
// profile.
TEST_F(LineEdges, PenGreetingAtTheOpeningGetsItsProfile)
{
    beaconsim::Options options;
    options.penMode = '1';
    options.penAnswerDelayMs = 0;
    ASSERT_NO_FATAL_FAILURE(startLine(options, kCom));
    for (const char *banner : {"CUR1", "CUR2"}) {
        SCOPED_TRACE(banner);
        StatusLog log;
        ASSERT_EQ(1, ConnectBeacon(h, settings, &log, &StatusLog::Callback));
        ASSERT_TRUE(log.waitFinal(10 * 1000)) << "no final status";
        EXPECT_EQ(std::vector<eBCN_Status>{eBCN_CONNECTED}, log.statuses());
        EXPECT_EQ(1, sim->counters().enaProfiles);
        EXPECT_EQ('2', sim->penMode());
        const std::string linkLog = ReadLinkLog();
        EXPECT_NE(std::string::npos, linkLog.find(std::string("\nD:Examine '") + banner));
        EXPECT_EQ(std::string::npos, linkLog.find("Timed out Pen Setup continue to Connect"));
    }
}

// An abort that cuts a write frame between two characters: the beacon's half line is ended
// before the next command, which gets its answer. The frame is the longest a write sends (about
// 5 s to write) and the command's wait far above the simulator's answer, so that a simulator
// thread that waits a while neither lets the whole frame go out before the abort nor answers
// after the wait.
TEST_F(LineEdges, CommandAfterAWriteCutShortGetsItsAnswer)
{
    ASSERT_NO_FATAL_FAILURE(startQuietLine(9600, 2000));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const size_t framesBefore = sim->frames().size();
        const size_t receivedBefore = sim->received().size();
        // 160 data bytes: the frame takes about 5 s to write.
        const std::vector<BYTE> data(160, 0x5A);
        StatusLog cut;
        ASSERT_EQ(0, SetAddressedNVRAMParameter(h, &cut, &StatusLog::Callback, 0x10, data.data(),
                                                static_cast<int>(data.size())));
        // Some of the frame is on the line, far from its end.
        ASSERT_TRUE(sim->waitFor([&] {
            return sim->received().find("$1,W,0010,A0,5A", receivedBefore) != std::string::npos;
        }, 5000 * kLoadRoom));
        StatusLog abortLog;
        ASSERT_EQ(1, AbortBeacon(h, &abortLog, &StatusLog::Callback));
        ASSERT_EQ(1, SendCommandString(h, "ver\r"));
        const std::vector<std::string> lines = consoleLines(h, "2.05");
        int answers = 0;
        for (const std::string &line : lines)
            answers += line.find("2.05") != std::string::npos;
        EXPECT_EQ(1, answers);
        // The beacon dropped the half frame as a line of its own, without the command in it.
        const std::vector<beaconsim::FrameRecord> frames = sim->frames();
        ASSERT_GT(frames.size(), framesBefore);
        const beaconsim::FrameRecord &half = frames[framesBefore];
        EXPECT_EQ("not a frame", half.reason);
        EXPECT_EQ(std::string::npos, half.text.find("ver")) << half.text;
        EXPECT_EQ((std::vector<eBCN_Status>{eBCN_BUSY, eBCN_BUSY}), cut.statuses());
    }
}

// The answer to an aborted read begins before the wait for it ends (3 s after the frame) and ends
// after: it is taken whole and dropped, and no part of it comes back as a console line. The
// peer of the test's own sends the answer's head once the console command has begun taking in
// the answers to earlier frames, and its rest once the link tells that the wait has ended with
// that line still arriving.
TEST_F(LineEdges, AnswerStillArrivingWhenItsWaitEndsIsNoConsoleLine)
{
    const int kPort = 20;
    const int kReadBytes = 128;
    std::string fields;
    for (int i = 0; i < kReadBytes; ++i)
        fields += "5A,";
    const std::string answer = beaconsim::makeReply("R,0000," + fields) + "\r\n>";
    const std::string head = answer.substr(0, 40);
    const std::string rest = answer.substr(head.size());
    PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    setenv(("VESSORA_COM" + std::to_string(kPort)).c_str(), peer.slavePath().c_str(), 1);
    peer.setHandler([](const std::string &line) { return line == "ver\r" ? std::string("2.05\r\n>") : std::string(); });
    h = ConstructConnectionFunction();
    TBeaconConnectionSettings st = TestSettings(kPort, 4800, eProgrammer_Hardwired);
    // The command's answer comes well within its wait; a line whose head came is still arriving
    // for the data wait.
    st.CommandWaitMax = 2000;
    st.DataWaitMax = 5000;
    ASSERT_EQ(0, ReopenPort(h, st));
    std::vector<BYTE> buf(kReadBytes, 0xEE);
    int len = kReadBytes;
    StatusLog aborted;
    ASSERT_EQ(0, GetAddressedNVRAMParameter(h, &aborted, &StatusLog::Callback, 0, buf.data(), &len));
    // The whole frame has reached the peer, which does not answer it yet.
    ASSERT_TRUE(WaitUntil([&] {
        const std::string received = peer.received();
        const size_t at = received.find("$1,Q,0000,80,");
        return at != std::string::npos && received.find('\r', at) != std::string::npos;
    }, 5000));
    StatusLog abortLog;
    ASSERT_EQ(1, AbortBeacon(h, &abortLog, &StatusLog::Callback));
    const size_t logFrom = ReadLinkLog().size();
    // The command is written once the answers to earlier frames are taken in.
    std::thread command([&] { EXPECT_EQ(1, SendCommandString(h, "ver\r")); });
    auto logged = [&](const std::string &what) {
        return WaitUntil([&] { return ReadLinkLog().find(what, logFrom) != std::string::npos; }, 10 * 1000);
    };
    EXPECT_TRUE(logged("Taking in the answers to 1 earlier frames"));
    ASSERT_TRUE(peer.write(head));
    EXPECT_TRUE(logged("\nR:" + head.substr(0, 10)));
    EXPECT_TRUE(logged("Taking in the line still arriving"));
    ASSERT_TRUE(peer.write(rest));
    command.join();
    const std::vector<std::string> lines = consoleLines(h, "2.05");
    int answers = 0;
    for (const std::string &line : lines) {
        EXPECT_EQ(std::string::npos, line.find('*')) << "part of a frame answer: " << line;
        EXPECT_EQ(std::string::npos, line.find(',')) << "part of a frame answer: " << line;
        answers += line.find("2.05") != std::string::npos;
    }
    EXPECT_EQ(1, answers);
    // The head was read before the wait ended, and the command written after the answer ended.
    const std::string log = ReadLinkLog();
    const size_t headRead = log.find("\nR:" + head.substr(0, 10), logFrom);
    const size_t arriving = log.find("Taking in the line still arriving", logFrom);
    ASSERT_NE(std::string::npos, headRead);
    ASSERT_NE(std::string::npos, arriving);
    EXPECT_LT(headRead, arriving);
    const std::string received = peer.received();
    EXPECT_NE(std::string::npos, received.find("ver\r"));
    EXPECT_EQ((std::vector<eBCN_Status>{eBCN_BUSY, eBCN_BUSY}), aborted.statuses());
    EXPECT_EQ(std::vector<BYTE>(kReadBytes, 0xEE), buf);
    DestroyConnectionFunction(h);
    h = nullptr;
}

namespace {
// A console command right after a read answered by a pen that repeats each answer, at one line
// rate (the parameter).
class RepeatedAnswer : public LineEdges, public ::testing::WithParamInterface<int> {
protected:
    // Console lines that GetResponse returns up to the one holding `answer` (a prompt before it
    // and the line end taken off); fails the test past a wide ceiling.
    std::vector<std::string> linesUpTo(const std::string &answer)
    {
        std::vector<std::string> lines;
        char buf[600];
        const uint32_t deadline = TickMs() + 30 * 1000 * kLoadRoom;
        while (static_cast<int32_t>(TickMs() - deadline) < 0) {
            if (GetResponse(h, reinterpret_cast<BYTE *>(buf), sizeof buf) <= 0) {
                SleepMs(1);
                continue;
            }
            std::string line = buf;
            if (!line.empty() && line[0] == '>')
                line.erase(0, 1);
            while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
                line.pop_back();
            lines.push_back(line);
            if (line.find(answer) != std::string::npos)
                return lines;
        }
        ADD_FAILURE() << "no \"" << answer << "\"";
        return lines;
    }
};
} // namespace

// The copy of the read's answer is still arriving when the command starts, in some round: the
// command's start takes it whole and drops it, so the command gets only its own line. The delay
// between the read's end and the command sweeps the time the copy takes to come.
TEST_P(RepeatedAnswer, CommandRightAfterAReadGetsOnlyItsOwnLines)
{
    const int baud = GetParam();
    beaconsim::Faults twice;
    twice.answerTwice = true;
    // A simulator thread that waits a scheduler round in the middle of the copy does not make
    // the line quiet.
    ASSERT_NO_FATAL_FAILURE(startQuietLine(baud, 200, twice, 200 * kLoadRoom));
    const int kOffset = 0x40;
    const int kReadBytes = 16;
    // The copy: "$1,R,0040," and a field a byte, '*', the CRC, CR LF and the prompt.
    const int copyBytes = 10 + 3 * kReadBytes + 8;
    const int64_t copyUs = static_cast<int64_t>(copyBytes) * 10 * 1000 * 1000 / baud;
    const int kRounds = 24;
    const std::vector<uint8_t> image = sim->image();
    const std::vector<BYTE> own(image.begin() + kOffset, image.begin() + kOffset + kReadBytes);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        StatusLog read;
        std::vector<BYTE> buf(kReadBytes, 0xEE);
        int len = kReadBytes;
        ASSERT_EQ(0, GetAddressedNVRAMParameter(h, &read, &StatusLog::Callback, kOffset, buf.data(), &len));
        ASSERT_TRUE(read.waitFinal(30 * 1000)) << "no final status";
        std::this_thread::sleep_for(std::chrono::microseconds(copyUs * round / kRounds));
        ASSERT_EQ(1, SendCommandString(h, "ver\r"));
        EXPECT_EQ(std::vector<std::string>{"2.05"}, linesUpTo("2.05"));
        EXPECT_EQ((std::vector<eBCN_Status>{eBCN_BUSY, eBCN_BUSY, eBCN_COMPLETE}), read.statuses());
        EXPECT_EQ(kReadBytes, len);
        EXPECT_EQ(own, buf);
    }
    // Every answer was repeated (a loaded machine may have sent a frame again).
    const beaconsim::Counters counters = sim->counters();
    EXPECT_GE(counters.answerCopies, kRounds);
    EXPECT_EQ(counters.framesRead, counters.answerCopies);
}

INSTANTIATE_TEST_SUITE_P(Rates, RepeatedAnswer, ::testing::Values(9600, 115200),
                         [](const ::testing::TestParamInfo<int> &row) {
                             return std::to_string(row.param) + "baud";
                         });

// An abort while a read's answer is arriving, at two points of the answer (its first byte, a
// lone '$', and half of it), the rest coming 30 ms after the abort: the link takes the answer
// whole as it ends and counts it, so the next request has no earlier answer to wait for (3 s
// when one is missing).
TEST(AbortMidAnswer, AnswerCutByAnAbortIsCounted)
{
    const int kPort = 21;
    const std::string aborted = beaconsim::makeReply("R,0040,11,22,33,44,") + "\r\n>";
    const std::string next = beaconsim::makeReply("R,0050,AA,BB,CC,DD,") + "\r\n>";
    struct Cut {
        const char *point;
        size_t headBytes;
    };
    const std::vector<Cut> cuts = {{"its first byte", 1}, {"half of it", aborted.size() / 2}};
    // What the peer answers the aborted read with, set before each round.
    std::mutex m;
    std::string head;
    // Declared after what its handler uses: its thread has ended before those go.
    PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    setenv(("VESSORA_COM" + std::to_string(kPort)).c_str(), peer.slavePath().c_str(), 1);
    peer.setHandler([&](const std::string &line) {
        std::lock_guard<std::mutex> lock(m);
        if (line.find("$1,Q,0040,04,") != std::string::npos)
            return head;
        return line.find("$1,Q,0050,04,") != std::string::npos ? next : std::string();
    });
    char *h = ConstructConnectionFunction();
    TBeaconConnectionSettings st = TestSettings(kPort, 115200, eProgrammer_Hardwired);
    // The rest of the answer comes well within the data wait on a loaded machine; no frame is
    // sent again meanwhile.
    st.CommandWaitMax = 5000;
    st.DataWaitMax = 5000;
    ASSERT_EQ(0, ReopenPort(h, st));

    for (const Cut &cut : cuts) {
        SCOPED_TRACE(cut.point);
        const std::string sentHead = aborted.substr(0, cut.headBytes);
        const std::string tail = aborted.substr(sentHead.size());
        {
            std::lock_guard<std::mutex> lock(m);
            head = sentHead;
        }
        const size_t readFrom = ReadLinkLog().size();
        StatusLog first;
        BYTE buf[4] = {0xEE, 0xEE, 0xEE, 0xEE};
        int len = 4;
        ASSERT_EQ(0, GetAddressedNVRAMParameter(h, &first, &StatusLog::Callback, 0x40, buf, &len));
        // The link has read the head of the answer.
        ASSERT_TRUE(WaitUntil([&] { return LoggedReads(ReadLinkLog(), readFrom).find(sentHead) != std::string::npos; },
                              5000));
        StatusLog abortLog;
        ASSERT_EQ(1, AbortBeacon(h, &abortLog, &StatusLog::Callback));
        const size_t abortAt = ReadLinkLog().size();
        SleepMs(30);
        ASSERT_TRUE(peer.write(tail));
        // ...and then its end (as the log writes it: CR LF in brackets).
        const std::string tailLogged = tail.substr(0, tail.size() - 3) + "[0D][0A]>";
        ASSERT_TRUE(WaitUntil([&] { return LoggedReads(ReadLinkLog(), abortAt).find(tailLogged) != std::string::npos; },
                              5000));

        StatusLog second;
        BYTE own[4] = {0xEE, 0xEE, 0xEE, 0xEE};
        len = 4;
        ASSERT_EQ(0, GetAddressedNVRAMParameter(h, &second, &StatusLog::Callback, 0x50, own, &len));
        ASSERT_TRUE(second.waitFinal(30 * 1000)) << "no final status";
        EXPECT_EQ((std::vector<eBCN_Status>{eBCN_BUSY, eBCN_BUSY, eBCN_COMPLETE}), second.statuses());
        EXPECT_EQ((std::vector<BYTE>{0xAA, 0xBB, 0xCC, 0xDD}), std::vector<BYTE>(own, own + 4));
        EXPECT_EQ((std::vector<eBCN_Status>{eBCN_BUSY, eBCN_BUSY}), first.statuses());
        EXPECT_EQ((std::vector<BYTE>{0xEE, 0xEE, 0xEE, 0xEE}), std::vector<BYTE>(buf, buf + 4));
        // The link's record: no wait for an answer to the aborted read.
        const std::string log = ReadLinkLog().substr(abortAt);
        EXPECT_EQ(std::string::npos, log.find("Taking in the answers to")) << log;
    }
    DestroyConnectionFunction(h);
}

// What comes after a console command's start has emptied what was received, but before the
// command's line end, answers something else (here the tail of a repeated frame answer, as a
// pen that paused in the middle of it sends it): no line of the command's answer, whether it
// came whole or was still arriving at the line end. The console's echo of the command, which
// also comes before the line end, stays a line. The peer sends it as the command's last byte
// before its line end comes, and the link's line end waits for it whatever the scheduler does:
// the pen check before left the pen's carriage return, whose prompt the link waits for before
// that line end (for the command wait), and the peer sends that prompt right behind it.
TEST(CommandLineEnd, WhatCameBeforeItIsNoLineOfTheAnswer)
{
    const int kPort = 22;
    const std::string tail = "0,39,13,12,25,*B9A2";
    const std::string command = "rx get_id";
    struct Case {
        const char *name;
        // Sent as the command's last byte before its line end arrives (with the prompt of the
        // pen's carriage return behind it); and before the answer, at its line end.
        std::string beforeLineEnd;
        std::string atLineEnd;
        bool echo;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"a whole line", tail + "\r\n>" + "\r\n>", "", false, {"ID 1234"}},
        {"a line still arriving", tail.substr(0, 7) + ">", tail.substr(7) + "\r\n>", false, {"ID 1234"}},
        {"the echo", ">", "\r\n", true, {"rx get_id", "ID 1234"}},
    };
    std::mutex m;
    const Case *running = nullptr;
    // Declared after what its handlers use: its thread has ended before those go.
    PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    setenv(("VESSORA_COM" + std::to_string(kPort)).c_str(), peer.slavePath().c_str(), 1);
    peer.setByteHandler([&](const std::string &line) {
        std::lock_guard<std::mutex> lock(m);
        if (!running || command.compare(0, line.size(), line) != 0)
            return std::string();
        const std::string echo = running->echo ? line.substr(line.size() - 1) : std::string();
        return line == command ? echo + running->beforeLineEnd : echo;
    });
    peer.setHandler([&](const std::string &line) {
        std::lock_guard<std::mutex> lock(m);
        if (!running || line != command + "\r")
            return std::string();
        return running->atLineEnd + "ID 1234\r\n>";
    });
    char *h = ConstructConnectionFunction();
    TBeaconConnectionSettings st = TestSettings(kPort, 115200, eProgrammer_Multi);
    // How long the line end waits for the prompt of the pen's carriage return: far above what
    // the peer takes to send it.
    st.CommandWaitMax = 2000;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The pen in the profile wanted: the link writes its carriage return.
        StatusLog check;
        ASSERT_EQ(1, CheckProgrammingPen(h, st, &check, &StatusLog::Callback));
        ASSERT_TRUE(peer.write("CUR2\r"));
        ASSERT_TRUE(check.waitFinal(5000)) << "no final status";
        ASSERT_EQ(std::vector<eBCN_Status>{eBCN_COMPLETE}, check.statuses());
        // Lines cut at the carriage return, as after an opening.
        SetTerminator(h, '\r');
        {
            std::lock_guard<std::mutex> lock(m);
            running = &c;
        }
        const size_t logFrom = ReadLinkLog().size();
        ASSERT_EQ(1, SendCommandString(h, (command + "\r").c_str()));
        std::vector<std::string> lines;
        for (std::string line : consoleLines(h, "ID 1234")) {
            while (!line.empty() && (line.front() == '>'))
                line.erase(0, 1);
            while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
                line.pop_back();
            lines.push_back(line);
        }
        EXPECT_EQ(c.lines, lines);
        {
            std::lock_guard<std::mutex> lock(m);
            running = nullptr;
        }
        // What the peer sent before the line end was read before it: the link waited for it.
        EXPECT_NE(std::string::npos, ReadLinkLog().find("Prompt of a line owed only maybe taken out", logFrom));
    }
    DestroyConnectionFunction(h);
}

namespace {
// A console of the test's own at 9600 baud that answers the command "ask" with the text set
// (and its prompt); lines cut at line feeds, as after a frame.
class ConsoleAnswers : public ::testing::Test {
protected:
    static const int kPort = 23;

    void SetUp() override
    {
        ASSERT_TRUE(peer.ok());
        setenv(("VESSORA_COM" + std::to_string(kPort)).c_str(), peer.slavePath().c_str(), 1);
        peer.setHandler([this](const std::string &line) {
            std::lock_guard<std::mutex> lock(m);
            return line == "ask\r" ? answer + ">" : std::string();
        });
        h = ConstructConnectionFunction();
        TBeaconConnectionSettings st = TestSettings(kPort, 9600, eProgrammer_Hardwired);
        st.CommandWaitMax = 500;
        ASSERT_EQ(0, ReopenPort(h, st));
        SetTerminator(h, '\n');
    }
    void TearDown() override { DestroyConnectionFunction(h); }

    // Sends "ask", answered with `text`.
    void ask(const std::string &text)
    {
        {
            std::lock_guard<std::mutex> lock(m);
            answer = text;
        }
        ASSERT_EQ(1, SendCommandString(h, "ask\r"));
    }

    // A console line without the prompt before it and its line end.
    static std::string bare(std::string line)
    {
        if (!line.empty() && line.front() == '>')
            line.erase(0, 1);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        return line;
    }

    std::mutex m;
    std::string answer;
    // Declared after what its handler uses: its thread has ended before those go.
    PtyPeer peer;
    char *h = nullptr;
};
} // namespace

// Lines at the edges of what GetResponse gives (into 4096 bytes): a line that fills the link's
// 1000 bytes without its line end is dropped whole, the log saying so once with its length, and
// no part of it is given; the longest line is given whole; bytes 0x80-0xFF at a line's start are
// skipped as control bytes are (0x7F, the last byte below them, is kept), and a line of them alone
// is passed over.
TEST_F(ConsoleAnswers, EachLineWithContentIsGivenOnce)
{
    auto letters = [](int length) {
        std::string text;
        for (int i = 0; i < length; ++i)
            text += static_cast<char>('a' + i % 26);
        return text;
    };
    const std::string longest(998, 'y');
    struct Case {
        const char *name;
        std::string answer;
        std::vector<std::string> lines;
        // The log's one record of a line dropped (none: empty).
        std::string dropTold;
    };
    const std::vector<Case> cases = {
        {"a line of 1500 bytes", letters(1500) + "\r\nafter huge\r\n", {"after huge"},
         "Dropped a line of 1502 bytes, longer than 1000"},
        {"a line of 10000 bytes", letters(10000) + "\r\nafter huge\r\n", {"after huge"},
         "Dropped a line of 10002 bytes, longer than 1000"},
        {"a line of 1000 bytes with its line end", "before\r\n" + longest + "\r\nafter\r\n",
         {"before", longest, "after"}, ""},
        {"bytes 0x80-0xFF", "first\r\n\xC3\xA9t\xC3\xA9\r\n\xE2\x82\xAC\r\nafter high\r\n",
         {"first", "t\xC3\xA9", "after high"}, ""},
        {"bytes 0x7F and 0x80", "first\r\n\x7F" "kept\r\n\x80" "skipped\r\n\x80\r\nafter\r\n",
         {"first", "\x7F" "kept", "skipped", "after"}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const size_t logFrom = ReadLinkLog().size();
        ASSERT_NO_FATAL_FAILURE(ask(c.answer));
        std::vector<std::string> lines;
        for (const std::string &line : consoleLines(h, c.lines.back(), 4096))
            lines.push_back(bare(line));
        EXPECT_EQ(c.lines, lines);
        const std::string log = ReadLinkLog().substr(logFrom);
        size_t told = 0;
        for (size_t at = log.find("Dropped a line of"); at != std::string::npos; at = log.find("Dropped a line of", at + 1))
            ++told;
        EXPECT_EQ(c.dropTold.empty() ? 0u : 1u, told) << log;
        if (!c.dropTold.empty()) {
            EXPECT_NE(std::string::npos, log.find(c.dropTold)) << log;
        }
    }
}

// GetResponse into a buffer of one byte, which holds no byte of a line: refused (-1) with the
// lines left, which a later call gives all.
TEST_F(ConsoleAnswers, OneByteBufferUsesUpNoLine)
{
    const size_t logFrom = ReadLinkLog().size();
    ASSERT_NO_FATAL_FAILURE(ask("l1\r\nl2\r\nl3\r\nl4\r\nl5\r\nl6\r\n"));
    // The link has read the whole answer.
    ASSERT_TRUE(WaitUntil([&] { return LoggedReads(ReadLinkLog(), logFrom).find("l6") != std::string::npos; },
                          5000));
    BYTE one = 0xEE;
    for (int call = 0; call < 8; ++call)
        EXPECT_EQ(-1, GetResponse(h, &one, 1));
    EXPECT_EQ(0xEE, one);
    std::vector<std::string> lines;
    for (const std::string &line : consoleLines(h, "l6"))
        lines.push_back(bare(line));
    EXPECT_EQ((std::vector<std::string>{"l1", "l2", "l3", "l4", "l5", "l6"}), lines);
}
