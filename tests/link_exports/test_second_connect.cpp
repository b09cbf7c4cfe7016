// Connects one after the other on one simulator, as the main window reconnects: the console
// command it sends at CONNECTED ("echo 0") and a disconnect answer in the line's own time after
// every connect, the first and the later ones, with either programmer and whatever profile the
// pen is in (after the first connect the pen answers its break in the profile wanted, and the link
// writes the pen's carriage return, which this pen takes). A pen that passes that carriage return
// on to a console that answers late: the prompt it gets is no line of the command's answer.
// Through the exported functions.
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
    };
    const std::vector<Row> rows = {
        {"multi programmer, pen in another profile first", eProgrammer_Multi, '1'},
        {"multi programmer, pen in the profile wanted", eProgrammer_Multi, '2'},
        {"hardwired programmer", eProgrammer_Hardwired, '1'},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        beaconsim::Options options;
        options.penMode = row.penMode;
        // No pen between a hardwired programmer and the console.
        options.faults.silentPen = row.programmer != eProgrammer_Multi;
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
