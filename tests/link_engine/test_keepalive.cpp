// The keepalive carriage return after 60 s without writes (slow), counted from the simulator's
// own record of what reached it: a loaded machine may stretch the wait, never shorten it, and
// not by a quarter of it (a keepalive of 75 s or more is wrong).
#include "ConnectionThread.h"
#include "beaconsim.h"
#include "link_test_util.h"
#include "platform_time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <vector>

TEST(Keepalive, OneCarriageReturnAfterSixtySecondsOfSilence)
{
    beaconsim::Options options;
    options.faults.silentPen = true;
    beaconsim::Simulator sim(options);
    ASSERT_TRUE(sim.start()) << sim.lastError();
    ASSERT_TRUE(sim.exportCom(4));
    CConnectionThread engine;
    ASSERT_EQ(0, engine.OpenPort(TestSettings(4, 115200, eProgrammer_Hardwired)));
    const BYTE hello[] = {'\r'};
    // The write happens after this; the keepalive 60 s after its end.
    const beaconsim::Clock::time_point before = beaconsim::Clock::now();
    ASSERT_EQ(1, engine.SendRaw(hello, 1));
    ASSERT_TRUE(sim.waitFor([&] { return sim.counters().carriageReturns == 1; }, 1000 * kLoadRoom));
    const int kLatestMs = 75000;
    ASSERT_TRUE(sim.waitFor([&] { return sim.counters().carriageReturns == 2; }, kLatestMs))
        << "no keepalive within " << kLatestMs << " ms";
    SleepMs(1000);
    EXPECT_EQ(2, sim.counters().carriageReturns);

    // The simulator's record: the hello, silence, then one carriage return.
    std::vector<beaconsim::LogEntry> received;
    for (const beaconsim::LogEntry &e : sim.log())
        if (e.dir == beaconsim::Dir::Rx)
            received.push_back(e);
    ASSERT_EQ(2u, received.size());
    EXPECT_EQ("\r", received[0].bytes);
    EXPECT_EQ("\r", received[1].bytes);
    const auto silence = std::chrono::duration_cast<std::chrono::milliseconds>(received[1].time - before);
    EXPECT_GE(silence.count(), 60000);
    const auto sinceHello = std::chrono::duration_cast<std::chrono::milliseconds>(received[1].time - received[0].time);
    EXPECT_LE(sinceHello.count(), kLatestMs);

    // The engine's own record: it wrote it after more than 60 s since its last write.
    std::string log = ReadLinkLog();
    const std::string mark = "\nD:Keepalive ticks=";
    size_t at = log.find(mark);
    ASSERT_NE(std::string::npos, at);
    const size_t diffAt = log.find("diff=", at);
    ASSERT_NE(std::string::npos, diffAt);
    EXPECT_GT(std::atol(log.c_str() + diffAt + 5), 60000L);
    EXPECT_NE(std::string::npos, log.find("[0D]\nD:ActionSendRaw(): m_SlowWrite=", at));
    EXPECT_NE(std::string::npos, log.find("\nT:[0D]\n", at));
    EXPECT_EQ(std::string::npos, log.find(mark, at + 1));
}
