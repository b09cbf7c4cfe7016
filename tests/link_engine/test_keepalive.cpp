// The keepalive carriage return after 60 s without writes (slow).
#include "ConnectionThread.h"
#include "link_test_util.h"
#include "platform_time.h"
#include "pty_peer.h"

#include <gtest/gtest.h>

TEST(Keepalive, OneCarriageReturnAfterSixtySecondsOfSilence)
{
    PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    setenv("VESSORA_COM4", peer.slavePath().c_str(), 1);
    CConnectionThread engine;
    ASSERT_EQ(0, engine.OpenPort(TestSettings(4, 115200, eProgrammer_Hardwired)));
    const BYTE hello[] = {'\r'};
    // The write happens after this; when the peer sees it may be later still on a loaded machine.
    uint32_t written = TickMs();
    ASSERT_EQ(1, engine.SendRaw(hello, 1));
    ASSERT_TRUE(WaitUntil([&] { return peer.received() == "\r"; }, 1000));
    peer.clearReceived();

    ASSERT_TRUE(WaitUntil([&] { return !peer.received().empty(); }, 62000));
    int32_t after = static_cast<int32_t>(TickMs() - written);
    EXPECT_GE(after, 60000);
    EXPECT_LT(after, 60500);
    SleepMs(1000);
    EXPECT_EQ("\r", peer.received());
    std::string log = ReadLinkLog();
    size_t at = log.find("\nD:Keepalive ticks=");
    ASSERT_NE(std::string::npos, at);
    EXPECT_NE(std::string::npos, log.find("[0D]\nD:ActionSendRaw(): m_SlowWrite=", at));
    EXPECT_NE(std::string::npos, log.find("\nT:[0D]\n", at));
}
