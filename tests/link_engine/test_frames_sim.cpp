// '$' parameter frames against the beacon simulator: the status order of every request, the
// frames on the line, reply faults, refused fields and cancellation.
#include "crc_utils.h"
#include "sim_fixture.h"

namespace {
using beaconsim::FrameOutcome;
using beaconsim::Options;

// The first BUSY comes from the calling thread, the second and COMPLETE from the worker; finish()
// checks the threads.
const std::vector<eBCN_Status> kBusyBusyComplete = {eBCN_BUSY, eBCN_BUSY, eBCN_COMPLETE};
}

class FramesSim : public SimFixture {
protected:
    // Nothing starts here, because each test picks its own simulator options and calls begin() or
    // startSim() itself.
    void SetUp() override {}

    // Brings a test to the point where frames can be sent: simulator up, waits set before
    // connect() takes the settings, console echo off. The CPU id and product area size come from
    // the simulator, so that both sides agree on which writes are seeded and with what.
    void begin(const Options &o = Options())
    {
        startSim(o);
        // A reply comes in one piece: a shorter silence inside it than before it keeps the fault
        // cases (cut or spoilt replies) short, both far above a loaded machine's delays.
        settings.CommandWaitMax = 1000;
        settings.DataWaitMax = 500;
        connect();
        std::string echoed = exchange("echo 0\r");
        ASSERT_EQ('>', echoed.back());
        conn->SetSerial(o.cpuId);
        conn->Engine().SetNVProductAreaSize(sim->productAreaSize());
    }

    // Waits for the final status and checks that BUSY came first on the calling thread, then
    // on the worker, then exactly one final status on the worker.
    std::vector<eBCN_Status> finish(StatusLog &log, int timeoutMs = 5000)
    {
        // This is EXPECT and not ASSERT because a fatal gtest assertion can only stand in a
        // function that returns void.
        EXPECT_TRUE(log.waitFinal(timeoutMs));
        // The pause gives a surplus status time to arrive; it would then lengthen the list and
        // fail the caller's comparison.
        SleepMs(30);
        auto ev = log.events();
        std::vector<eBCN_Status> st;
        for (size_t i = 0; i < ev.size(); ++i) {
            st.push_back(ev[i].status);
            if (i == 0)
                EXPECT_EQ(std::this_thread::get_id(), ev[i].thread);
            else
                EXPECT_NE(std::this_thread::get_id(), ev[i].thread);
        }
        return st;
    }
};

TEST_F(FramesSim, EveryRequestReportsBusyBusyThenOneFinalStatus)
{
    begin();
    auto cb = &StatusLog::Callback;
    const BYTE chan[1] = {0x2A};
    const BYTE esn[3] = {'X', 'Y', 'Z'};
    const BYTE zero[1] = {0};
    BYTE block[0x30];
    // The length goes in as the number of bytes wanted and comes back as the number read.
    int blockLen = 0x30;
    struct Case {
        const char *what;
        std::function<int(StatusLog &)> call;
        // The seeded prefixes stop at the '*', since their CRC depends on the CPU id. The commit
        // and read frames are unseeded, so their CRC can be written out.
        const char *frameStart;
    };
    // The order matters: both parameter writes stand before the commit, because the committed
    // image is checked for them after the loop.
    std::vector<Case> cases = {
        {"write outside the product area",
         [&](StatusLog &l) { return conn->SetAddressedNVRAMParameter(&l, cb, 86, chan, 1); },
         "$1,W,0056,01,2A,*"},
        {"seeded write in the product area",
         [&](StatusLog &l) { return conn->SetAddressedNVRAMParameter(&l, cb, 33, esn, 3); },
         "$0,W,0021,03,58,59,5A,*"},
        {"programming start",
         [&](StatusLog &l) {
             return conn->SetAddressedNVRAMParameter(&l, cb, EXT_PROG_START, zero, 1);
         },
         "$0,W,8000,01,00,*"},
        {"programming end",
         [&](StatusLog &l) {
             return conn->SetAddressedNVRAMParameter(&l, cb, EXT_PROG_END, zero, 1);
         },
         "$1,W,8001,01,00,*"},
        {"commit", [&](StatusLog &l) { conn->CommitNVRAMParameters(&l, cb); return 0; },
         "$1,C,*A07E"},
        {"read a block",
         [&](StatusLog &l) {
             return conn->GetAddressedNVRAMParameter(&l, cb, 0, block, &blockLen);
         },
         "$1,Q,0000,30,*42DD"},
        {"reset history", [&](StatusLog &l) { conn->ResetNVRAMParameters(&l, cb, 0x10); return 0; },
         "$0,Z,10,*"},
    };
    // The markers are gathered case by case because the log is cleared before each one. The final
    // count of two also shows that no other request left a marker.
    std::vector<beaconsim::Marker> markers;
    for (Case &c : cases) {
        sim->clearLog();
        StatusLog log;
        EXPECT_EQ(0, c.call(log)) << c.what;
        EXPECT_EQ(kBusyBusyComplete, finish(log)) << c.what;
        auto frames = sim->frames();
        // This must be an ASSERT, as the lines below index the first frame.
        ASSERT_EQ(1u, frames.size()) << c.what;
        EXPECT_EQ(0u, frames[0].text.find(c.frameStart)) << c.what << ": " << frames[0].text;
        EXPECT_NE(FrameOutcome::Ignored, frames[0].outcome) << frames[0].reason;
        EXPECT_NE(FrameOutcome::ParamsError, frames[0].outcome) << frames[0].reason;
        for (const beaconsim::Marker &m : sim->markers())
            markers.push_back(m);
    }
    // What the requests did in the beacon.
    EXPECT_EQ(0x2A, sim->committedImage()[86]);
    EXPECT_EQ('X', sim->committedImage()[33]);
    ASSERT_EQ(2u, markers.size());
    EXPECT_EQ(EXT_PROG_START, markers[0].address);
    EXPECT_EQ(EXT_PROG_END, markers[1].address);
    EXPECT_EQ(0x30, blockLen);
    std::vector<uint8_t> image = sim->image();
    // The read began at offset 0, so the block is compared with the start of the image.
    EXPECT_TRUE(std::equal(block, block + 0x30, image.begin()));
    EXPECT_EQ('\n', conn->Engine().Terminator());
}

TEST_F(FramesSim, ReplyFaultsAreReadOrRetried)
{
    begin();
    auto cb = &StatusLog::Callback;
    // These values fill offsets 86 to 88, the third byte being the low half of a two-byte value.
    // Their hex digits are all letters, so the lower-case fault really changes the reply.
    sim->setValue("perm/leoChan", {0xAB});
    sim->setValue("perm/homerChan", {0xCD});
    sim->setValue("perm/squelch_upper", {0xEF, 0x01});
    struct Case {
        const char *what;
        std::function<void(beaconsim::Faults &)> fault;
        // The number of frames the simulator must see: 1 when the reply is usable as it stands, 2
        // when a single fault forces one resend.
        int sends;
        int asked;
        int got;
    };
    std::vector<Case> cases = {
        {"lower-case hex", [](beaconsim::Faults &f) { f.lowerCaseHex = true; }, 1, 3, 3},
        {"two fields for three bytes", [](beaconsim::Faults &f) { f.shortReadBy = 1; }, 1, 3, 2},
        {"bad CRC is ignored, then resent", [](beaconsim::Faults &f) { f.badCrcReplies = 1; }, 2,
         3, 3},
        {"cut reply, then resent", [](beaconsim::Faults &f) { f.cutReplies = 1; }, 2, 3, 3},
        {"no answer, then resent", [](beaconsim::Faults &f) { f.silentFrames = 1; }, 2, 3, 3},
        {"echo and reply on one line", [](beaconsim::Faults &f) { f.echoWithReply = true; }, 1, 3,
         3},
        {"refused once, then resent", [](beaconsim::Faults &f) { f.paramsErrors = 1; }, 2, 3, 3},
    };
    for (Case &c : cases) {
        beaconsim::Faults f;
        c.fault(f);
        // A fresh set of faults replaces the last one, so no fault carries over into the next
        // case.
        sim->setFaults(f);
        sim->clearLog();
        StatusLog log;
        // The zeros make it visible when bytes beyond the received ones are written. With two
        // fields for three bytes, buf[2] must still be 0 and the length must drop from 3 to 2.
        BYTE buf[8] = {0};
        int len = c.asked;
        ASSERT_EQ(0, conn->GetAddressedNVRAMParameter(&log, cb, 86, buf, &len)) << c.what;
        EXPECT_EQ(kBusyBusyComplete, finish(log)) << c.what;
        EXPECT_EQ(c.sends, static_cast<int>(sim->frames().size())) << c.what;
        EXPECT_EQ(c.got, len) << c.what;
        const BYTE want[3] = {0xAB, 0xCD, 0xEF};
        for (int i = 0; i < c.got; ++i)
            EXPECT_EQ(want[i], buf[i]) << c.what << " byte " << i;
        for (int i = c.got; i < 8; ++i)
            EXPECT_EQ(0, buf[i]) << c.what << " byte " << i;
    }
}

TEST_F(FramesSim, FieldsThatDoNotFitAreRefusedWithoutStatusOrFrame)
{
    begin();
    auto cb = &StatusLog::Callback;
    sim->clearLog();
    // One byte more than a write frame can carry.
    std::vector<BYTE> big(161, 1);
    BYTE buf[300];
    int len256 = 256;
    int lenNeg = -1;
    int len1 = 1;
    struct Case {
        const char *what;
        std::function<int(StatusLog &)> call;
    };
    std::vector<Case> cases = {
        {"161 data bytes",
         [&](StatusLog &l) { return conn->SetAddressedNVRAMParameter(&l, cb, 0x60, big.data(), 161); }},
        {"offset above 0xFFFF",
         [&](StatusLog &l) { return conn->SetAddressedNVRAMParameter(&l, cb, 0x10000, big.data(), 1); }},
        {"negative offset",
         [&](StatusLog &l) { return conn->SetAddressedNVRAMParameter(&l, cb, -2, big.data(), 1); }},
        {"read of 256",
         [&](StatusLog &l) { return conn->GetAddressedNVRAMParameter(&l, cb, 0, buf, &len256); }},
        {"read of -1",
         [&](StatusLog &l) { return conn->GetAddressedNVRAMParameter(&l, cb, 0, buf, &lenNeg); }},
        {"read above 0xFFFF",
         [&](StatusLog &l) { return conn->GetAddressedNVRAMParameter(&l, cb, 0x10000, buf, &len1); }},
    };
    for (Case &c : cases) {
        StatusLog log;
        // The refusal comes back only as the return value; the callback is never called, so a
        // caller waiting for a final status would wait in vain.
        EXPECT_EQ(-1, c.call(log)) << c.what;
        EXPECT_TRUE(log.statuses().empty()) << c.what;
    }
    // Leaves time for a frame that was sent in spite of the refusal to reach the simulator.
    SleepMs(100);
    EXPECT_TRUE(sim->frames().empty());
    EXPECT_EQ(256, len256);

    // 160 bytes fit; the extended addresses are plain offsets.
    StatusLog log;
    std::vector<BYTE> fits(160, 0);
    EXPECT_EQ(0, conn->SetAddressedNVRAMParameter(&log, cb, EXT_SET_BAUD, fits.data(), 160));
    // The first BUSY is reported before the call returns, so it can be read without waiting.
    EXPECT_EQ(eBCN_BUSY, log.statuses().at(0));
    // Only the first 19 characters are awaited. The whole frame has 13 + 160 * 3 + 6 = 499, which
    // takes about five seconds at 10 ms a character.
    ASSERT_TRUE(sim->waitFor([&] { return sim->received().find("$1,W,8004,A0,00,00,") != std::string::npos; }, 1000 * kLoadRoom));
    conn->ClosePort();  // ends the request before its status log goes
}

TEST_F(FramesSim, ANewRequestCancelsTheRunningOne)
{
    Options o;
    // The one unanswered frame keeps the first request running while the second is made.
    o.faults.silentFrames = 1;
    begin(o);
    auto cb = &StatusLog::Callback;
    StatusLog first;
    // The buffer holds known values so that a write by the cancelled request would show.
    BYTE buf[2] = {0x11, 0x22};
    int len = 2;
    ASSERT_EQ(0, conn->GetAddressedNVRAMParameter(&first, cb, 86, buf, &len));
    // The first frame must have reached the simulator before the next request, or the count of two
    // frames at the end would not hold.
    ASSERT_TRUE(sim->waitFor([&] { return sim->frames().size() == 1; }, 2000 * kLoadRoom));
    StatusLog second;
    conn->CommitNVRAMParameters(&second, cb);
    EXPECT_EQ(kBusyBusyComplete, finish(second));
    SleepMs(300);
    // A cancelled request gets no final status, and its buffer and length stay as they were.
    EXPECT_EQ((std::vector<eBCN_Status>{eBCN_BUSY, eBCN_BUSY}), first.statuses());
    EXPECT_EQ(0x11, buf[0]);
    EXPECT_EQ(2, len);
    // One frame for each request: the cancelled read is not sent again.
    EXPECT_EQ(2u, sim->frames().size());
}

TEST_F(FramesSim, ClosedPortAndOtherLinkTypesAnswerOnTheCallingThread)
{
    // The simulator runs but nothing connects, so the port is still closed for the first request.
    startSim();
    auto cb = &StatusLog::Callback;
    StatusLog log;
    conn->CommitNVRAMParameters(&log, cb);
    auto ev = log.events();
    ASSERT_EQ(1u, ev.size());
    EXPECT_EQ(eBCN_NO_PORT, ev[0].status);
    EXPECT_EQ(std::this_thread::get_id(), ev[0].thread);

    settings.ConnType = eFT_PALVO;
    StatusLog connectLog;
    ASSERT_EQ(1, conn->ConnectBeacon(settings, &connectLog, cb));
    StatusLog other;
    BYTE b[1];
    int len = 1;
    // For this link type the read returns 0 and reports CONNECTED at once, without a BUSY, a
    // worker status or a frame.
    EXPECT_EQ(0, conn->GetAddressedNVRAMParameter(&other, cb, 0, b, &len));
    ev = other.events();
    ASSERT_EQ(1u, ev.size());
    EXPECT_EQ(eBCN_CONNECTED, ev[0].status);
    EXPECT_EQ(std::this_thread::get_id(), ev[0].thread);
    SleepMs(100);
    EXPECT_TRUE(sim->frames().empty());
}

TEST_F(FramesSim, VanishedDeviceEndsTheFrame)
{
    Options o;
    o.faults.vanishAtFrame = 1;
    begin(o);
    StatusLog log;
    conn->CommitNVRAMParameters(&log, &StatusLog::Callback);
    ASSERT_TRUE(log.waitFinal(3000));
    // The loss of the device is reported as a timeout, and the engine then treats the port as
    // closed: the next commit gets NO_PORT alone.
    EXPECT_EQ((std::vector<eBCN_Status>{eBCN_BUSY, eBCN_BUSY, eBCN_TIMEOUT}), log.statuses());
    // The clock covers all the calls below, none of which may sit out a wait on the lost device.
    uint32_t start = TickMs();
    StatusLog after;
    conn->CommitNVRAMParameters(&after, &StatusLog::Callback);
    EXPECT_EQ(std::vector<eBCN_Status>{eBCN_NO_PORT}, after.statuses());
    BYTE b[8];
    EXPECT_EQ(-1, conn->SendCommand(reinterpret_cast<const BYTE *>("ver\r"), 4));
    EXPECT_EQ(-1, conn->GetResponse(b, 8));
    // The unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 it
    // gives 32.
    EXPECT_LT(static_cast<int32_t>(TickMs() - start), kAtOnceMs);
}
