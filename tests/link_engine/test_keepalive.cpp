// The keepalive carriage return after 60 s without writes (slow), counted from the simulator's
// own record of what reached it: a loaded machine may stretch the wait, never shorten it, and
// not by a quarter of it (a keepalive of 75 s or more is wrong). The keepalive's prompt, answered
// late, reaches no console command's answer.
#include "ConnectionThread.h"
#include "beaconsim.h"
#include "link_test_util.h"
#include "pty_peer.h"
#include "platform_time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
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

// The keepalive's carriage return answered late, as a console answers it, and a console command
// asked right after it: the late prompt is no line of the command's answer.
TEST(Keepalive, ALatePromptOfTheKeepaliveIsNoLineOfTheNextAnswer)
{
    const int kPort = 5;
    PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    setenv(("VESSORA_COM" + std::to_string(kPort)).c_str(), peer.slavePath().c_str(), 1);
    CConnectionThread engine;
    ASSERT_EQ(0, engine.OpenPort(TestSettings(kPort, 9600, eProgrammer_Hardwired)));
    // The connected console's terminator.
    engine.SetTerminator('>');
    // The keepalive, 60 s after the engine's last write (its construction).
    ASSERT_TRUE(WaitUntil([&] { return peer.received() == "\r"; }, 75000 / kLoadRoom)) << "no keepalive";
    const BYTE ver[] = {'v', 'e', 'r', '\r'};
    std::thread command([&] { EXPECT_EQ(1, engine.SendCommand(ver, sizeof ver)); });
    // The keepalive's prompt once the command is being written, or 200 ms on when it is held.
    WaitUntil([&] { return peer.received().find('v') != std::string::npos; }, 200 / kLoadRoom);
    ASSERT_TRUE(peer.write("\r\n>"));
    ASSERT_TRUE(WaitUntil([&] { return peer.received().find("ver\r") != std::string::npos; }, 5000));
    command.join();
    const std::string answer = "firmware 2.05\r\n>";
    ASSERT_TRUE(peer.write(answer));
    BYTE line[200];
    int r = 0;
    ASSERT_TRUE(WaitUntil([&] { return (r = engine.GetResponse(line, sizeof line)) != 0; }, 5000));
    ASSERT_GT(r, 0);
    EXPECT_EQ(answer, std::string(reinterpret_cast<const char *>(line), static_cast<size_t>(r)));
}
