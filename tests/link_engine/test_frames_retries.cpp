// The retry budget of a frame against a beacon that never answers or always refuses (slow).
#include "sim_fixture.h"

class FramesRetries : public SimFixture {};

TEST_F(FramesRetries, SilentBeaconGetsThirtySendsThenTimeout)
{
    beaconsim::Options o;
    o.faults.silentFrames = 1000;
    startSim(o);
    // A short wait for the first byte, a long one between bytes: a wait on the wrong limit
    // shows at once in the time taken.
    settings.CommandWaitMax = 50;
    settings.DataWaitMax = 1000;
    connect();
    ASSERT_EQ('>', exchange("echo 0\r").back());
    StatusLog log;
    uint32_t start = TickMs();
    conn->CommitNVRAMParameters(&log, &StatusLog::Callback);
    ASSERT_TRUE(log.waitFinal(15000));
    int32_t took = static_cast<int32_t>(TickMs() - start);
    SleepMs(300);
    EXPECT_EQ((std::vector<eBCN_Status>{eBCN_BUSY, eBCN_BUSY, eBCN_TIMEOUT}), log.statuses());
    EXPECT_EQ(30, sim->counters().framesCommit);
    // Each wait starts after the 11 characters (110 ms) of the frame; up to 100 ms a send for a
    // loaded machine's late wake-ups, far below one wait on DataWaitMax.
    EXPECT_GE(took, 30 * (110 + 50));
    EXPECT_LT(took, 30 * (110 + 50 + 100));
    EXPECT_TRUE(conn->Engine().ThreadStatus() & STATUS_COMMAND_TIMEOUT);
    EXPECT_EQ(COMMAND_READ, conn->Engine().CurrentTask());
}

TEST_F(FramesRetries, RefusingBeaconGetsThirtyOneSendsThenBadParams)
{
    beaconsim::Options o;
    o.faults.paramsErrors = 1000;
    startSim(o);
    connect();
    StatusLog log;
    conn->CommitNVRAMParameters(&log, &StatusLog::Callback);
    ASSERT_TRUE(log.waitFinal(15000));
    SleepMs(300);
    EXPECT_EQ((std::vector<eBCN_Status>{eBCN_BUSY, eBCN_BUSY, eBCN_BADPARAMS}), log.statuses());
    EXPECT_EQ(31, sim->counters().framesCommit);
    EXPECT_EQ(31, sim->counters().paramsErrors);
    EXPECT_EQ(COMMAND_IDLE, conn->Engine().CurrentTask());
}
