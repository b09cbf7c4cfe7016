// The pen and the console as a plain serial client sees them.
#include "sim_fixture.h"

#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

using namespace beaconsim;

TEST_F(SimTest, PortOpenAndCloseAreSeenWithTheLineSpeed)
{
    startSim();
    EXPECT_FALSE(sim->slaveOpen());
    EXPECT_EQ(sim->slavePath().compare(0, 9, "/dev/pts/"), 0) << sim->slavePath();
    ASSERT_TRUE(client.open(sim->slavePath(), B57600));
    EXPECT_TRUE(sim->waitFor([&] { return sim->slaveOpen(); }, 1000));
    EXPECT_EQ(sim->lineBaud(), 57600);
    client.setSpeed(B9600);
    EXPECT_EQ(sim->lineBaud(), 9600);
    EXPECT_NEAR(sim->charTimeMs(), 10000.0 / 9600, 1e-9);
    client.close();
    EXPECT_TRUE(sim->waitFor([&] { return !sim->slaveOpen(); }, 1000));
    // Closing and reopening at once is a second break, however quick.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(client.open(sim->slavePath()));
        client.close();
    }
    ASSERT_TRUE(client.open(sim->slavePath()));
    EXPECT_TRUE(sim->waitFor([&] { return sim->counters().opens == 5 && sim->slaveOpen(); }, 1000))
        << sim->counters().opens;
    EXPECT_EQ(sim->counters().closes, 4);
}

// A close followed at once by an opening, both seen by the simulator in one go: what the client
// writes on the new opening is the new opening's, answered there (not read as written before the
// close, whose answers are dropped). The simulator's thread is held in the report of the first
// opening while the client closes, opens again and writes.
TEST_F(SimTest, CloseFollowedAtOnceByAnOpeningLeavesTheBytesToTheNewOpening)
{
    // Shared with the simulator's thread, which outlives this body.
    struct Gate {
        std::mutex mx;
        std::condition_variable cv;
        bool hold = true;
        bool held = false;
        void release()
        {
            std::lock_guard<std::mutex> lk(mx);
            hold = false;
            cv.notify_all();
        }
    };
    const auto gate = std::make_shared<Gate>();
    Options o;
    o.faults.silentPen = true;
    o.onLog = [gate](const LogEntry &e) {
        std::unique_lock<std::mutex> lk(gate->mx);
        if (!gate->hold || e.dir != Dir::Event || e.bytes.compare(0, 11, "port opened") != 0)
            return;
        gate->held = true;
        gate->cv.notify_all();
        gate->cv.wait_for(lk, std::chrono::seconds(10), [&] { return !gate->hold; });
    };
    startSim(o);
    ASSERT_TRUE(client.open(sim->slavePath()));
    {
        std::unique_lock<std::mutex> lk(gate->mx);
        const bool reached = gate->cv.wait_for(lk, std::chrono::seconds(5), [&] { return gate->held; });
        lk.unlock();
        if (!reached)
            gate->release();
        ASSERT_TRUE(reached) << "the opening was not reported";
    }
    client.close();
    Client next;
    const bool opened = next.open(sim->slavePath());
    const bool sent = opened && next.send("\r");
    gate->release();
    ASSERT_TRUE(opened);
    ASSERT_TRUE(sent);
    EXPECT_EQ(next.readUntil(">", 1000), "\r\n\r\n>");
    EXPECT_TRUE(sim->slaveOpen());
    const Counters c = sim->counters();
    EXPECT_EQ(c.opens, 2);
    EXPECT_EQ(c.closes, 1);
    EXPECT_EQ(c.prompts, 1);
}

TEST_F(SimTest, PenAnswersEachOpeningWithItsModeAndTakesProfiles)
{
    Options o;
    o.penAnswerDelayMs = 30;
    startSim(o);
    ASSERT_TRUE(client.open(sim->slavePath()));
    auto t0 = Clock::now();
    // A client that empties its buffers and breaks right after opening still gets the banner.
    tcflush(client.fd(), TCIOFLUSH);
    tcsendbreak(client.fd(), 0);
    EXPECT_EQ(client.readUntil("\r\n", 1000), "CUR1\r\n");
    EXPECT_GE(Clock::now() - t0, std::chrono::milliseconds(25)); // after the break, not before
    client.send("ENA2");
    EXPECT_TRUE(sim->waitFor([&] { return sim->penMode() == '2'; }, 1000));
    client.close();
    ASSERT_TRUE(client.open(sim->slavePath()));
    EXPECT_EQ(client.readUntil("\r\n", 1000), "CUR2\r\n");
    // The pen takes a carriage return as "stay", then the console answers.
    client.send("\r\n");
    EXPECT_EQ(client.readFor(60), "");
    EXPECT_EQ(client.ask("\r"), "\r\n\r\n>");
    EXPECT_EQ(sim->counters().banners, 2);
    EXPECT_EQ(sim->counters().enaProfiles, 1);

    // A profile written right before closing the port is taken.
    client.close();
    ASSERT_TRUE(client.open(sim->slavePath()));
    EXPECT_EQ(client.readUntil("\r\n", 1000), "CUR2\r\n");
    client.send("ENA3");
    client.close();
    EXPECT_TRUE(sim->waitFor([&] { return sim->penMode() == '3'; }, 1000));
}

TEST_F(SimTest, ConsoleWakesWithPromptsAndAnswersItsCommands)
{
    Options o;
    o.cpuId[0] = 0x12;
    o.cpuId[1] = 0x3C;
    o.cpuId[2] = 0x4D5E;
    o.verAnswer = "2.04 build 7";
    o.rxIdAnswer = "RX-0042";
    startSim(o);
    connectClient();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(client.ask("\r"), "\r\n\r\n>"); // echo of the CR, then the prompt
    EXPECT_TRUE(sim->echoOn());
    EXPECT_EQ(client.ask("echo 0\r"), "echo 0\r\n\r\n>");
    EXPECT_FALSE(sim->echoOn());
    EXPECT_EQ(client.ask("\r"), "\r\n>");
    EXPECT_EQ(client.ask("cpu_id\r"), "serial: 00000012,0000003C,00004D5E\r\n>");
    EXPECT_EQ(client.ask("ver\r"), "2.04 build 7\r\n>");
    EXPECT_EQ(client.ask("rx get_id\r"), "RX-0042\r\n>");
    EXPECT_EQ(client.ask("bogus\r"), "unknown command\r\n>");
    EXPECT_EQ(client.ask("shutdown\r"), "\r\n>");
    Counters c = sim->counters();
    EXPECT_EQ(c.shutdowns, 1);
    EXPECT_EQ(c.carriageReturns, 13); // the pen's CR included
    EXPECT_EQ(c.prompts, 12);
}

TEST_F(SimTest, LogHoldsEveryByteWithTimes)
{
    Options o;
    std::mutex mx;
    std::string seen;
    o.onLog = [&](const LogEntry &e) {
        std::lock_guard<std::mutex> lk(mx);
        if (e.dir == Dir::Rx)
            seen += e.bytes;
    };
    startSim(o);
    connectClient();
    client.ask("\r");
    client.ask("cpu_id\r");
    EXPECT_EQ(sim->received(), "\r\rcpu_id\r");
    // The callback runs on the simulator's thread, possibly after the answer went out.
    auto seenNow = [&] {
        std::lock_guard<std::mutex> lk(mx);
        return seen;
    };
    EXPECT_TRUE(sim->waitFor([&] { return seenNow() == sim->received(); }, 2000)) << seenNow();
    std::string tx;
    Clock::time_point last{};
    for (const LogEntry &e : sim->log()) {
        EXPECT_GE(e.time, last);
        last = e.time;
        if (e.dir == Dir::Tx)
            tx += e.bytes;
    }
    EXPECT_EQ(tx, sim->sent());
    EXPECT_EQ(tx.compare(0, 6, "CUR1\r\n"), 0);
    EXPECT_NE(tx.find("serial: "), std::string::npos);
    sim->clearLog();
    EXPECT_TRUE(sim->log().empty());
    EXPECT_EQ(sim->received(), "");
}

TEST_F(SimTest, PacingSendsAtTheLinesCharacterTime)
{
    Options o;
    o.pacing = true;
    o.verAnswer = std::string(60, 'v');
    startSim(o);
    connectClient(B9600);
    client.ask("echo 0\r");
    sim->clearLog();
    std::string answer = client.ask("ver\r", 3000);
    ASSERT_EQ(answer.size(), 63u);
    const std::vector<LogEntry> log = sim->log();
    const LogEntry *tx = nullptr;
    for (const LogEntry &e : log)
        if (e.dir == Dir::Tx)
            tx = &e;
    ASSERT_NE(tx, nullptr);
    // 63 characters at 9600 baud: 62 character times between the first and the last.
    double ms = std::chrono::duration<double, std::milli>(tx->end - tx->time).count();
    EXPECT_GE(ms, 62 * 10000.0 / 9600 * 0.95);
    EXPECT_LT(ms, 62 * 10000.0 / 9600 * 3);
}

TEST_F(SimTest, PortAssignmentForTheProgram)
{
    startSim();
    EXPECT_EQ(sim->comAssignment(3), "VESSORA_COM3=" + sim->slavePath());
    ASSERT_TRUE(sim->exportCom(3));
    EXPECT_EQ(std::string(std::getenv("VESSORA_COM3")), sim->slavePath());

    std::string conf = std::string(std::getenv("XDG_CONFIG_HOME")) + "/Vessora/ports.conf";
    std::remove(conf.c_str());
    ASSERT_TRUE(sim->writePortsConf(2));
    std::ofstream(conf, std::ios::app) << "COM7=/dev/ttyUSB0\n";
    ASSERT_TRUE(sim->writePortsConf(2)); // replaces its own line, keeps the others
    std::ifstream in(conf);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), "COM7=/dev/ttyUSB0\nCOM2=" + sim->slavePath() + "\n");
}

TEST_F(SimTest, RestartsOnANewDeviceKeepingItsMemory)
{
    startSim();
    sim->setValue("perm/leoChan", {0x21});
    sim->stop();
    EXPECT_FALSE(sim->running());
    ASSERT_TRUE(sim->start()) << sim->lastError();
    openConsole();
    EXPECT_EQ(client.ask(makeFrame('1', "Q,0056,01,", 0xFFFF)), makeReply("R,0056,21,") + "\r\n>");
}

TEST_F(SimTest, VanishedDeviceFailsTheClient)
{
    startSim();
    openConsole();
    sim->vanish();
    EXPECT_TRUE(sim->vanished());
    EXPECT_FALSE(sim->running());
    client.readFor(100);
    EXPECT_TRUE(client.failed());
    EXPECT_FALSE(client.send("\r"));
    EXPECT_FALSE(sim->start());
}
