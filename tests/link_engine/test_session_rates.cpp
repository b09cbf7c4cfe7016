// The connect budget and the second baud rate, against the beacon simulator (slow: every
// budget takes its full ten seconds).
#include "sim_fixture.h"

#include <map>

namespace {
// Carriage returns the simulator read at each line speed, in the order the speeds were used. A
// speed nothing was read at is left out: the simulator may see the port opened before the
// library has set its speed.
std::vector<std::pair<int, int>> wakeUpsByRate(const beaconsim::Simulator &sim)
{
    std::vector<std::pair<int, int>> out;
    for (const beaconsim::LogEntry &e : sim.log()) {
        if (e.dir == beaconsim::Dir::Event) {
            const std::string &t = e.bytes;
            size_t at = t.find("port opened at ");
            if (at == std::string::npos && (at = t.find("line speed ")) == std::string::npos)
                continue;
            int baud = std::atoi(t.c_str() + t.find_first_of("0123456789", at));
            if (!out.empty() && out.back().second == 0)
                out.pop_back();
            if (out.empty() || out.back().first != baud)
                out.push_back({baud, 0});
        } else if (e.dir == beaconsim::Dir::Rx && !out.empty()) {
            for (char c : e.bytes)
                out.back().second += c == '\r';
        }
    }
    return out;
}

using Rates = std::vector<std::pair<int, int>>;

// Carriage returns the library wrote at each rate it opened the port with.
Rates wakeUpsInLinkLog()
{
    Rates out;
    std::string log = ReadLinkLog();
    const std::string opened = "\nD:Opened COM port at ";
    for (size_t p = 0; p < log.size();) {
        size_t o = log.find(opened, p);
        size_t t = log.find("\nT:[0D]\n", p);
        if (o == std::string::npos && t == std::string::npos)
            break;
        if (o != std::string::npos && (t == std::string::npos || o < t)) {
            out.push_back({std::atoi(log.c_str() + o + opened.size()), 0});
            p = o + 1;
        } else {
            if (!out.empty())
                ++out.back().second;
            p = t + 1;
        }
    }
    return out;
}
}

class SessionRates : public SimFixture {};

TEST_F(SessionRates, Multi115200FallsBackTo9600AfterItsBudgetThenTimesOut)
{
    beaconsim::Options o;
    o.faults.silentConsole = true;
    startSim(o);
    StatusLog log;
    ASSERT_EQ(1, conn->ConnectBeacon(settings, &log, &StatusLog::Callback));
    ASSERT_TRUE(log.waitFinal(45000));
    // The worker logs the failure and leaves the state just after reporting it.
    WaitUntil([] { return ReadLinkLog().find("\nD:Timeout : Connection fail") != std::string::npos; },
              1000);
    SleepMs(20);
    auto ev = log.events();
    ASSERT_EQ(1u, ev.size());
    EXPECT_EQ(eBCN_TIMEOUT, ev[0].status);
    EXPECT_NE(std::this_thread::get_id(), ev[0].thread);
    // 500 retries of 20 ms: 501 carriage returns at each rate. The simulator notices the new
    // speed when bytes arrive, so its split may put one carriage return on the wrong side; the
    // link log tells which rate each went out at.
    // The simulator reads the last ones in its own time.
    sim->waitFor([&] { return sim->counters().carriageReturns >= 1002; }, 2000 * kLoadRoom);
    EXPECT_EQ(1002, sim->counters().carriageReturns);
    Rates seen = wakeUpsByRate(*sim);
    ASSERT_EQ(2u, seen.size()) << ::testing::PrintToString(seen);
    EXPECT_EQ(115200, seen[0].first);
    EXPECT_NEAR(501, seen[0].second, 1);
    EXPECT_EQ(9600, seen[1].first);
    EXPECT_EQ((Rates{{115200, 501}, {9600, 501}}), wakeUpsInLinkLog());
    EXPECT_EQ(9600, sim->lineBaud());
    EXPECT_TRUE(conn->Engine().ThreadStatus() & STATUS_PORT_OPEN);
    EXPECT_TRUE(conn->Engine().ThreadStatus() & STATUS_COMMAND_TIMEOUT);
    EXPECT_EQ(COMMAND_READ, conn->Engine().CurrentTask());
    std::string logText = ReadLinkLog();
    size_t at = logText.find("\nD:Timeout : Connection : try at alternate baudrate 9600");
    ASSERT_NE(std::string::npos, at);
    EXPECT_NE(std::string::npos, logText.find("\nD:Timeout : Connection fail, ticks=", at));
}
