// Scripted faults behave as described, and the simulator recovers when they are used up.
#include "sim_fixture.h"

using namespace beaconsim;

namespace {

const std::string kRead = makeFrame('1', "Q,0002,01,", 0xFFFF);
const std::string kReadReply = "$1,R,0002,38,*3E38\r\n>";

class FaultTest : public SimTest {
protected:
    void startWith(const Faults &f)
    {
        Options o;
        o.faults = f;
        startSim(o);
    }
};

} // namespace

TEST_F(FaultTest, PenFaults)
{
    Faults f;
    f.silentPen = true;
    startWith(f);
    ASSERT_TRUE(client.open(sim->slavePath()));
    EXPECT_EQ(client.readFor(80), ""); // no banner
    EXPECT_EQ(client.ask("\r"), "\r\n\r\n>"); // the first CR already reaches the console
    client.close();

    f = Faults();
    f.junkBeforeBanner = "x\x01x";
    sim->setFaults(f);
    ASSERT_TRUE(client.open(sim->slavePath()));
    EXPECT_EQ(client.readUntil("\r\n", 1000), "x\x01xCUR1\r\n");
}

TEST_F(FaultTest, ConsoleFaults)
{
    Faults f;
    f.silentConsole = true;
    startWith(f);
    connectClient();
    // Each unanswered carriage return is read by the simulator before the fault changes: it
    // answers by the faults (and the line speed) at the time it reads.
    auto sendUnanswered = [&] {
        const int before = sim->counters().carriageReturns;
        client.send("\r");
        EXPECT_TRUE(sim->waitFor([&] { return sim->counters().carriageReturns > before; }, 2000));
        EXPECT_EQ(client.readFor(80), "");
    };
    sendUnanswered();

    f = Faults();
    f.promptsBeforeSilence = 4;
    sim->setFaults(f);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(client.ask("\r"), "\r\n\r\n>") << i;
    sendUnanswered();
    EXPECT_EQ(sim->faults().promptsBeforeSilence, 0);

    f = Faults();
    f.only9600 = true;
    sim->setFaults(f);
    sendUnanswered(); // 115200: the beacon hears garbage
    client.setSpeed(B9600);
    EXPECT_EQ(client.ask("\r"), "\r\n\r\n>");

    f = Faults();
    f.noPromptAfterShutdown = true;
    sim->setFaults(f);
    client.send("shutdown\r");
    EXPECT_EQ(client.readUntil("shutdown\r\n", 2000), "shutdown\r\n");
    EXPECT_EQ(client.readFor(80), "");
    EXPECT_EQ(sim->counters().shutdowns, 1);
}

// A console asleep loses the first carriage returns it gets after each opening (a command's too,
// whose line then goes on); the next are answered. The fault holds for every opening.
TEST_F(FaultTest, AsleepConsoleLosesTheFirstCarriageReturnsOfEachOpening)
{
    Faults f;
    f.silentPen = true;
    f.asleepCarriageReturns = 2;
    startWith(f);
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE("opening " + std::to_string(opening));
        ASSERT_TRUE(client.open(sim->slavePath()));
        const int before = sim->counters().carriageReturns;
        client.send("\r");
        client.send("ver\r");
        EXPECT_TRUE(sim->waitFor([&] { return sim->counters().carriageReturns == before + 2; }, 2000));
        EXPECT_EQ(client.readFor(80), "ver"); // echoed, its line not ended
        EXPECT_EQ(client.ask("\r"), "\r\n2.05\r\n>");
        EXPECT_EQ(client.ask("\r"), "\r\n\r\n>");
        client.close();
        EXPECT_TRUE(sim->waitFor([&] { return !sim->slaveOpen(); }, 1000));
    }
    EXPECT_EQ(sim->counters().prompts, 4);
    EXPECT_EQ(sim->faults().asleepCarriageReturns, 2);
}

TEST_F(FaultTest, FrameReplyFaultsLastForTheirCount)
{
    startSim();
    openConsole();
    struct Case {
        const char *name;
        Faults f;
        std::string expected; // the answer to kRead while the fault lasts
    };
    Faults silent, cut, crc, perr;
    silent.silentFrames = 2;
    cut.cutReplies = 2;
    crc.badCrcReplies = 2;
    perr.paramsErrors = 2;
    Case cases[] = {
        {"silent", silent, ""},
        {"cut", cut, "$1,R,0002"},
        {"bad crc", crc, "$1,R,0002,38,*3137\r\n>"},
        {"params error", perr, "$1,PARAMS_ERROR,*2880\r\n>"},
    };
    for (const Case &c : cases) {
        sim->setFaults(c.f);
        for (int i = 0; i < 2; ++i) {
            // The answer (or its absence) once the simulator has read the frame; it answers in
            // the same step.
            const int before = sim->counters().framesRead;
            client.send(kRead);
            EXPECT_TRUE(sim->waitFor([&] { return sim->counters().framesRead > before; }, 2000));
            std::string got = c.expected.empty() ? std::string() : client.readUntil(c.expected, 2000);
            EXPECT_EQ(got + client.readFor(80), c.expected) << c.name;
        }
        EXPECT_EQ(client.ask(kRead), kReadReply) << c.name; // used up
    }
}

TEST_F(FaultTest, RefusedWriteIsNotCarriedOut)
{
    Faults f;
    f.paramsErrors = 1;
    startWith(f);
    openConsole();
    std::string w = makeFrame('1', "W,0056,01,07,", 0xFFFF);
    EXPECT_EQ(client.ask(w), "$1,PARAMS_ERROR,*2880\r\n>");
    EXPECT_EQ(sim->value("perm/leoChan"), std::vector<uint8_t>{0x0D});
    EXPECT_EQ(client.ask(w), "$1,SUCCESS,*9110\r\n>");
    EXPECT_EQ(sim->value("perm/leoChan"), std::vector<uint8_t>{0x07});
}

// A pen that repeats: each frame's whole answer twice, the copy right behind it, also when the
// answer is late; console commands are answered once.
TEST_F(FaultTest, AnswerTwiceRepeatsEachFrameAnswer)
{
    Faults f;
    f.answerTwice = true;
    startWith(f);
    openConsole();
    client.send(kRead);
    EXPECT_EQ(client.readUntil(kReadReply + kReadReply, 1000), kReadReply + kReadReply);
    EXPECT_EQ(client.readFor(100), "");
    EXPECT_EQ(client.ask("ver\r"), "2.05\r\n>");
    EXPECT_EQ(client.readFor(100), "");
    f.answerDelayMs = 150;
    sim->setFaults(f);
    client.send(kRead);
    EXPECT_EQ(client.readFor(100), "");
    EXPECT_EQ(client.readUntil(kReadReply + kReadReply, 1000), kReadReply + kReadReply);
    EXPECT_EQ(sim->counters().answerCopies, 2);
    EXPECT_EQ(sim->frames().size(), 2u);
}

TEST_F(FaultTest, ReplyShapeFaults)
{
    startSim();
    ASSERT_TRUE(sim->setValue("perm/LiveCode/code", {0xAB, 0xCD, 0xEF}));
    openConsole();
    std::string read3 = makeFrame('1', "Q,0038,03,", 0xFFFF);

    Faults f;
    f.lowerCaseHex = true;
    sim->setFaults(f);
    char crc[8];
    snprintf(crc, sizeof crc, "%04x", crc16(std::string("R,0038,ab,cd,ef,"), 0xFFFF));
    std::string a = client.ask(read3);
    EXPECT_EQ(a, std::string("$1,R,0038,ab,cd,ef,*") + crc + "\r\n>");
    EXPECT_TRUE(replyCrcOk(a.substr(0, a.size() - 3))) << a;

    f = Faults();
    f.shortReadBy = 1;
    sim->setFaults(f);
    EXPECT_EQ(client.ask(read3), makeReply("R,0038,AB,CD,") + "\r\n>");

    f = Faults();
    f.echoWithReply = true;
    sim->setFaults(f);
    std::string line = kRead.substr(0, kRead.size() - 1);
    EXPECT_EQ(client.ask(kRead), line + "$1,R,0002,38,*3E38\r\n>"); // echo off: still echoed, same line
    client.ask("echo 1\r");
    EXPECT_EQ(client.ask(kRead), line + "$1,R,0002,38,*3E38\r\n>"); // echo on: no line end between
}

TEST_F(FaultTest, DeviceVanishesAtAFrame)
{
    Faults f;
    f.vanishAtFrame = 2;
    startWith(f);
    openConsole();
    EXPECT_EQ(client.ask(kRead), kReadReply);
    client.send(kRead);
    EXPECT_TRUE(sim->waitFor([&] { return sim->vanished(); }, 1000));
    client.readFor(100);
    EXPECT_TRUE(client.failed());
    EXPECT_EQ(sim->frames().size(), 2u);
}

TEST_F(FaultTest, JunkStreamKeepsSendingAndTheConsoleHearsNothing)
{
    startSim();
    openConsole();
    Faults f;
    f.junkEveryMs = 5;
    const auto t0 = std::chrono::steady_clock::now();
    sim->setFaults(f);
    client.send(kRead);
    client.send("\r");
    // One byte every 5 ms (a late simulator catches up, never sends faster), none of them an
    // answer, for as long as the fault lasts.
    std::string junk;
    while (junk.size() < 80u && !client.failed()) {
        std::string got = client.readFor(50);
        junk += got;
        if (std::chrono::steady_clock::now() - t0 > std::chrono::seconds(5))
            break;
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - t0).count();
    ASSERT_GE(junk.size(), 80u);
    EXPECT_LE(static_cast<long>(junk.size()), ms / 5 + 1);
    EXPECT_EQ(junk.find("$1,"), std::string::npos);
    EXPECT_GE(sim->counters().junkBytes, static_cast<int>(junk.size()));
    EXPECT_EQ(sim->counters().framesRead, 0);
    std::string more;
    while (more.size() < 20u && !client.failed() &&
           std::chrono::steady_clock::now() - t0 < std::chrono::seconds(10))
        more += client.readFor(50);
    EXPECT_GE(more.size(), 20u);
    EXPECT_NE(junk.substr(0, 20), more.substr(0, 20)); // not a repeated text

    // Once the fault is over, what was sent before arrives and nothing more.
    sim->setFaults(Faults());
    const size_t sent = static_cast<size_t>(sim->counters().junkBytes);
    size_t got = junk.size() + more.size();
    while (got < sent && !client.failed() &&
           std::chrono::steady_clock::now() - t0 < std::chrono::seconds(15))
        got += client.readFor(20).size();
    EXPECT_EQ(got, sent);
    EXPECT_EQ(client.readFor(100), "");
    EXPECT_EQ(client.ask(kRead), kReadReply);
}
