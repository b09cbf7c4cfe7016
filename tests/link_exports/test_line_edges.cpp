// Where one use of the line meets the next, through the exported functions against the
// simulator: a pen that greets as soon as the port opens, a console command right after a frame
// cut short by an abort, and an answer to an aborted frame still arriving when the wait for it
// ends.
#include "exports_fixture.h"
#include "test_time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
const int kCom = 19;

// Console lines that GetResponse returns until the answer holding `answer` has come and the
// command's wait is over (GetResponse -1); fails the test past a wide ceiling.
std::vector<std::string> consoleLines(char *h, const std::string &answer)
{
    std::vector<std::string> lines;
    bool seen = false;
    char buf[600];
    const uint32_t deadline = TickMs() + 60 * 1000 * kLoadRoom;
    while (static_cast<int32_t>(TickMs() - deadline) < 0) {
        const int r = GetResponse(h, reinterpret_cast<BYTE *>(buf), sizeof buf);
        if (r > 0) {
            lines.push_back(buf);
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
    void startQuietLine(int baud, int commandWaitMs, const beaconsim::Faults &faults = beaconsim::Faults())
    {
        beaconsim::Options options;
        options.pacing = true;
        options.echoAtStart = false;
        options.faults = faults;
        options.faults.silentPen = true;
        ASSERT_NO_FATAL_FAILURE(startLine(options, kCom));
        settings = TestSettings(kCom, baud, eProgrammer_Hardwired);
        settings.CommandWaitMax = commandWaitMs;
        settings.DataWaitMax = 200;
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
// before the next command, which gets its answer.
TEST_F(LineEdges, CommandAfterAWriteCutShortGetsItsAnswer)
{
    ASSERT_NO_FATAL_FAILURE(startQuietLine(9600, 200));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const size_t framesBefore = sim->frames().size();
        const size_t receivedBefore = sim->received().size();
        // 40 data bytes: the frame takes about 1.4 s to write.
        const std::vector<BYTE> data(40, 0x5A);
        StatusLog cut;
        ASSERT_EQ(0, SetAddressedNVRAMParameter(h, &cut, &StatusLog::Callback, 0x10, data.data(),
                                                static_cast<int>(data.size())));
        // Some of the frame is on the line, far from its end.
        ASSERT_TRUE(sim->waitFor([&] {
            return sim->received().find("$1,W,0010,28,5A", receivedBefore) != std::string::npos;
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

// The answer to an aborted read begins shortly before the wait for it ends (3 s after the frame)
// and ends after: it is taken whole and dropped, and no part of it comes back as a console line.
TEST_F(LineEdges, AnswerStillArrivingWhenItsWaitEndsIsNoConsoleLine)
{
    const int baud = 4800;
    // A read of 128 bytes: its answer line takes about 0.84 s at 4800 baud, from 2.6 s after
    // the frame, across the end of the wait at 3 s.
    const int kReadBytes = 128;
    beaconsim::Faults slow;
    slow.answerDelayMs = 2600;
    // The command's answer comes well within its wait, after the rest of the frame's answer.
    ASSERT_NO_FATAL_FAILURE(startQuietLine(baud, 2000, slow));
    std::vector<BYTE> buf(kReadBytes, 0xEE);
    int len = kReadBytes;
    StatusLog aborted;
    const size_t framesBefore = sim->frames().size();
    ASSERT_EQ(0, GetAddressedNVRAMParameter(h, &aborted, &StatusLog::Callback, 0, buf.data(), &len));
    // The whole frame has reached the beacon, which answers it late.
    ASSERT_TRUE(sim->waitFor([&] { return sim->frames().size() > framesBefore; }, 5000 * kLoadRoom));
    StatusLog abortLog;
    ASSERT_EQ(1, AbortBeacon(h, &abortLog, &StatusLog::Callback));
    ASSERT_EQ(1, SendCommandString(h, "ver\r"));
    const std::vector<std::string> lines = consoleLines(h, "2.05");
    int answers = 0;
    for (const std::string &line : lines) {
        EXPECT_EQ(std::string::npos, line.find('*')) << "part of a frame answer: " << line;
        EXPECT_EQ(std::string::npos, line.find(',')) << "part of a frame answer: " << line;
        answers += line.find("2.05") != std::string::npos;
    }
    EXPECT_EQ(1, answers);
    // The answer went out whole before the command.
    const std::string sent = sim->sent();
    const size_t reply = sent.find("$1,R,0000,");
    ASSERT_NE(std::string::npos, reply);
    EXPECT_LT(reply, sent.find("2.05"));
    EXPECT_EQ((std::vector<eBCN_Status>{eBCN_BUSY, eBCN_BUSY}), aborted.statuses());
    EXPECT_EQ(std::vector<BYTE>(kReadBytes, 0xEE), buf);
}
