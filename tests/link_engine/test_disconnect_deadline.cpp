// The disconnect's wait on a pseudo-terminal: an answer to either shutdown that the worker reads
// in the pass that reaches the wait's deadline (the worker held before that pass while the answer
// comes, as on a loaded machine) ends the disconnect DISCONNECTED; a beacon that never answers
// gets two shutdowns and TIMEOUT within its bound, one that answers at once DISCONNECTED within
// a second.
#include "ConnectionThread.h"
#include "link_test_util.h"
#include "platform_time.h"
#include "pty_peer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>

namespace {
const int kPort = 5;
const int kCommandWaitMs = 300;
// "shutdown\r" at one byte every 10 ms.
const int kShutdownWriteMs = 90;
const char kShutdownLogged[] = "\nT:shutdown[0D]";

size_t count(const std::string &text, const std::string &what)
{
    size_t n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1))
        ++n;
    return n;
}

// What the held reader does: once the link has written the `shutdown`th shutdown, the worker's
// next pass (in the shutdown's wait) is held until the wait's deadline has passed, and the peer
// answers meanwhile.
struct HeldReader {
    PtyPeer *peer = nullptr;
    int shutdown = 0;
    std::atomic<bool> fired{false};
};
HeldReader g_held;

void HoldThePassAfterTheShutdown(uint8_t task)
{
    if (task != COMMAND_DISCONNECTING_WAIT || g_held.fired)
        return;
    if (static_cast<int>(count(ReadLinkLog(), kShutdownLogged)) != g_held.shutdown)
        return;
    g_held.fired = true;
    g_held.peer->write("\r\n>");
    // The wait began when the shutdown had been written, before this pass.
    SleepMs(kCommandWaitMs + 200);
}

class DisconnectDeadline : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peer.ok());
        setenv(("VESSORA_COM" + std::to_string(kPort)).c_str(), peer.slavePath().c_str(), 1);
        engine.reset(new CConnectionThread());
        settings = TestSettings(kPort, 115200, eProgrammer_Hardwired);
        settings.CommandWaitMax = kCommandWaitMs;
        settings.DataWaitMax = 200;
        ASSERT_EQ(0, engine->OpenPort(settings));
    }
    void TearDown() override
    {
        CConnectionThread::BeforePassForTests = nullptr;
        engine.reset();
    }

    PtyPeer peer;
    std::unique_ptr<CConnectionThread> engine;
    TBeaconConnectionSettings settings;
};
} // namespace

// The answer to the first or to the second shutdown (the parameter).
class AnswerAtTheDeadline : public DisconnectDeadline, public ::testing::WithParamInterface<int> {};

TEST_P(AnswerAtTheDeadline, ReadInThePassThatReachesTheDeadlineItEndsTheDisconnectDisconnected)
{
    const int shutdown = GetParam();
    g_held.peer = &peer;
    g_held.shutdown = shutdown;
    g_held.fired = false;
    CConnectionThread::BeforePassForTests = &HoldThePassAfterTheShutdown;
    StatusLog log;
    ASSERT_EQ(1, engine->ThreadDisconnectBeacon(&log, &StatusLog::Callback));
    ASSERT_TRUE(log.waitFinal(10 * 1000)) << "no final status";
    EXPECT_TRUE(g_held.fired) << "the reader was never held";
    EXPECT_EQ(std::vector<eBCN_Status>{eBCN_DISCONNECTED}, log.statuses());
    EXPECT_EQ(static_cast<size_t>(shutdown), count(peer.received(), "shutdown\r"));
    EXPECT_FALSE(engine->ThreadStatus() & STATUS_PORT_OPEN);
    EXPECT_NE(std::string::npos, ReadLinkLog().find("\nR:[0D][0A]>"));
}

INSTANTIATE_TEST_SUITE_P(Shutdowns, AnswerAtTheDeadline, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int> &row) {
                             return row.param == 1 ? std::string("First") : std::string("Second");
                         });

TEST_F(DisconnectDeadline, SilentBeaconTimesOutWithinItsBoundAndAnAnswerAtOnceDisconnects)
{
    {
        SCOPED_TRACE("a beacon that never answers");
        StatusLog log;
        const uint32_t start = TickMs();
        ASSERT_EQ(1, engine->ThreadDisconnectBeacon(&log, &StatusLog::Callback));
        ASSERT_TRUE(log.waitFinal(10 * 1000)) << "no final status";
        const int32_t took = static_cast<int32_t>(TickMs() - start);
        EXPECT_EQ(std::vector<eBCN_Status>{eBCN_TIMEOUT}, log.statuses());
        EXPECT_EQ(2u, count(peer.received(), "shutdown\r"));
        // Two writings and two waits; a loaded machine may add a few scheduler rounds.
        const int32_t bound = 2 * (kShutdownWriteMs + kCommandWaitMs);
        EXPECT_GE(took, 2 * kCommandWaitMs);
        EXPECT_LT(took, 3 * bound);
        EXPECT_FALSE(engine->ThreadStatus() & STATUS_PORT_OPEN);
    }
    {
        SCOPED_TRACE("a beacon that answers at once");
        ASSERT_EQ(0, engine->OpenPort(settings));
        peer.clearReceived();
        peer.setHandler([](const std::string &line) {
            return line == "shutdown\r" ? std::string("\r\n>") : std::string();
        });
        StatusLog log;
        const uint32_t start = TickMs();
        ASSERT_EQ(1, engine->ThreadDisconnectBeacon(&log, &StatusLog::Callback));
        ASSERT_TRUE(log.waitFinal(10 * 1000)) << "no final status";
        EXPECT_LT(static_cast<int32_t>(TickMs() - start), 1000);
        EXPECT_EQ(std::vector<eBCN_Status>{eBCN_DISCONNECTED}, log.statuses());
        EXPECT_EQ(1u, count(peer.received(), "shutdown\r"));
        peer.setHandler(nullptr);
    }
}
