// Prompts counted across the rate switch, and no switch below 115200 (slow: full budgets).
#include "sim_fixture.h"

class SessionPrompts : public SimFixture {};

TEST_F(SessionPrompts, PromptCountIsNotResetAtTheRateSwitch)
{
    beaconsim::Options o;
    o.faults.promptsBeforeSilence = 4;
    startSim(o);
    StatusLog log;
    ASSERT_EQ(1, conn->ConnectBeacon(settings, &log, &StatusLog::Callback));
    ASSERT_TRUE(sim->waitFor([&] { return sim->lineBaud() == 9600; }, 25000 * kLoadRoom));
    EXPECT_TRUE(log.statuses().empty());
    beaconsim::Faults f = sim->faults();
    f.promptsBeforeSilence = -1;
    sim->setFaults(f);
    ASSERT_TRUE(log.waitFinal(3000));
    EXPECT_EQ(std::vector<eBCN_Status>{eBCN_CONNECTED}, log.statuses());
    // Four prompts counted at 115200, the fifth (the first at 9600) connects. A slow answer can
    // let one more carriage return out before the prompt is read.
    EXPECT_GE(sim->counters().prompts, 5);
    // The worker logs the connection just after reporting it.
    std::string logText;
    WaitUntil([&] { return (logText = ReadLinkLog()).find("\nD:Connected at: ") != std::string::npos; },
              1000);
    size_t switchAt = logText.find("\nD:Opened COM port at 9600 bauds");
    ASSERT_NE(std::string::npos, switchAt);
    EXPECT_NE(std::string::npos, logText.rfind("\nD:Remain 0 prompt '>'", switchAt));
    EXPECT_EQ(std::string::npos, logText.find("\nD:Remain", switchAt));
    EXPECT_NE(std::string::npos, logText.find("\nD:Connected at: ", switchAt));
    EXPECT_EQ(9600, sim->lineBaud());
}

TEST_F(SessionPrompts, NoSecondAttemptBelow115200)
{
    beaconsim::Options o;
    o.faults.silentConsole = true;
    startSim(o);
    settings.BaudRate = 57600;
    settings.ConnectWaitMax = 200;
    StatusLog log;
    uint32_t start = TickMs();
    ASSERT_EQ(1, conn->ConnectBeacon(settings, &log, &StatusLog::Callback));
    ASSERT_TRUE(log.waitFinal(20000));
    EXPECT_EQ(std::vector<eBCN_Status>{eBCN_TIMEOUT}, log.statuses());
    // 50 retries of 200 ms, each after its 10 ms carriage return.
    const int32_t took = static_cast<int32_t>(TickMs() - start);
    EXPECT_GE(took, 51 * 210);
    EXPECT_LT(took, 51 * 210 + 2000);
    // The simulator reads the last one in its own time.
    sim->waitFor([&] { return sim->counters().carriageReturns >= 51; }, 2000 * kLoadRoom);
    EXPECT_EQ(51, sim->counters().carriageReturns);
    EXPECT_EQ(57600, sim->lineBaud());
    EXPECT_EQ(std::string::npos, ReadLinkLog().find("alternate baudrate"));
}
