// Connects one after the other on one simulator, as the main window reconnects: the console
// command it sends at CONNECTED ("echo 0") and a disconnect answer in the line's own time after
// every connect, the first and the later ones, with either programmer and whatever profile the
// pen is in (after the first connect the pen answers its break in the profile wanted, and the link
// writes the pen's carriage return, which this pen takes), also when the console does not answer
// the first wake-up (a console asleep that loses it, the simulator's pen in line with the
// hardwired programmer, which takes it). A pen that passes that carriage return on to a console
// that answers late: the prompt it gets is no line of the command's answer. A pen check whose
// carriage return the pen takes, or passes on to a console answering late: the console command
// and the disconnect after it answer in the line's time, and no prompt is a line of the answer.
// A read right after a connect to a console that answers every line late is answered by its
// first frame. Through the exported functions.
#include "exports_fixture.h"
#include "test_time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
const int kCom = 33;
// The wait the link must not add (3 s for a prompt that never comes) against what a command and
// a disconnect take (about 0.1 s, more on a loaded machine).
const int kBoundMs = 1500;

int32_t Since(uint32_t start)
{
    return static_cast<int32_t>(TickMs() - start);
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
    const uint32_t start = TickMs();
    ASSERT_EQ(1, SendCommandString(h, "echo 0\r"));
    EXPECT_LT(Since(start), kBoundMs) << "the command was held";
    const std::string answer = FirstResponse(h, 3000);
    EXPECT_LT(Since(start), kBoundMs) << "the answer was held";
    ASSERT_FALSE(answer.empty()) << "no answer";
    EXPECT_EQ('>', answer.back()) << answer;
}

void DisconnectedInTime(char *h)
{
    StatusLog disconnect;
    const uint32_t start = TickMs();
    ASSERT_EQ(1, DisconnectBeacon(h, &disconnect, &StatusLog::Callback));
    ASSERT_TRUE(disconnect.waitFinal(10 * 1000)) << "no final status";
    EXPECT_LT(Since(start), kBoundMs) << "the disconnect was held";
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

// A console that answers each line 150 ms late, behind a pen that takes the carriage return it
// gets after its banner or passes it on: the first console command is not held for a prompt that
// does not come, and a prompt that does come is no line of the command's answer.
TEST_F(SecondConnect, LatePromptOfThePensCarriageReturnIsNoLineOfTheAnswer)
{
    struct Row {
        const char *what;
        bool penPassesLineEnd;
    };
    const std::vector<Row> rows = {
        {"the pen takes its carriage return", false},
        {"the pen passes its carriage return on", true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        beaconsim::Options options;
        options.penMode = '2';
        options.echoAtStart = false;
        options.faults.penPassesLineEnd = row.penPassesLineEnd;
        options.faults.lineAnswerDelayMs = 150;
        ASSERT_NO_FATAL_FAILURE(startLine(options, kCom));
        settings = TestSettings(kCom, 115200, eProgrammer_Multi);
        // Wake-ups 70 ms apart: the console's late prompts keep their order and spacing even on a
        // loaded machine.
        settings.ConnectWaitMax = 60;
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            ASSERT_TRUE(Connect(h, settings)) << "no connection";
            const uint32_t start = TickMs();
            ASSERT_EQ(1, SendCommandString(h, "ver\r"));
            EXPECT_LT(Since(start), kBoundMs) << "the command was held";
            EXPECT_EQ("2.05\r\n>", FirstResponse(h, 3000));
            ASSERT_NO_FATAL_FAILURE(DisconnectedInTime(h));
        }
        // The console got the pen's carriage return only from the pen that passes it on: it
        // answered every carriage return it got, those of two connects less without.
        EXPECT_EQ(sim->counters().carriageReturns - (row.penPassesLineEnd ? 0 : 2), sim->counters().prompts);
        DestroyConnectionFunction(h);
        h = nullptr;
        sim->stop();
    }
}

// A pen check with the pen already in the profile wanted: the link writes the pen's carriage
// return, which the pen takes, or passes on to a console that answers each line 150 ms late. The
// console command and the disconnect after the check are not held for a prompt that does not
// come, and a prompt that does come is no line of the command's answer nor ends the disconnect.
TEST_F(SecondConnect, PenCheckCarriageReturnCostsNoWaitAndIsNoLineOfTheAnswer)
{
    struct Row {
        const char *what;
        bool penPassesLineEnd;
        int lineAnswerDelayMs;
    };
    const std::vector<Row> rows = {
        {"the pen takes its carriage return", false, 0},
        {"the pen passes its carriage return on to a console answering late", true, 150},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        beaconsim::Options options;
        options.penMode = '2';
        options.echoAtStart = false;
        options.faults.penPassesLineEnd = row.penPassesLineEnd;
        options.faults.lineAnswerDelayMs = row.lineAnswerDelayMs;
        ASSERT_NO_FATAL_FAILURE(startLine(options, kCom));
        settings = TestSettings(kCom, 115200, eProgrammer_Multi);
        // The console's answer wait: a prompt for the pen's carriage return is believed that
        // long, no longer.
        settings.CommandWaitMax = 400;
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            StatusLog check;
            ASSERT_EQ(1, CheckProgrammingPen(h, settings, &check, &StatusLog::Callback));
            ASSERT_TRUE(check.waitFinal(5000));
            ASSERT_EQ(std::vector<eBCN_Status>{eBCN_COMPLETE}, check.statuses());
            if (round == 1) {
                const uint32_t start = TickMs();
                ASSERT_EQ(1, SendCommandString(h, "ver\r"));
                EXPECT_LT(Since(start), kBoundMs) << "the command was held";
                EXPECT_EQ("2.05\r\n>", FirstResponse(h, 3000));
                EXPECT_LT(Since(start), kBoundMs) << "the answer was held";
            }
            ASSERT_NO_FATAL_FAILURE(DisconnectedInTime(h));
        }
        // The pen's carriage return of each check reached the console only from the pen that
        // passes it on.
        EXPECT_EQ(0, sim->counters().enaProfiles);
        EXPECT_EQ(sim->counters().carriageReturns - (row.penPassesLineEnd ? 0 : 2), sim->counters().prompts);
        DestroyConnectionFunction(h);
        h = nullptr;
        sim->stop();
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
