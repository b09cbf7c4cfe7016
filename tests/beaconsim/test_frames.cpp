// The '$' frames: every kind answered, wrong ones not acted on, NVRAM, commit, reset, markers.
#include "sim_fixture.h"

using namespace beaconsim;

namespace {

// Two upper-case digits, zero padded (7 gives "07"). The case matters: MalformedFieldsAreRefused
// shows the simulator refusing lower-case data bytes.
std::string hex2(uint8_t b)
{
    char t[4];
    snprintf(t, sizeof t, "%02X", b);
    return t;
}

// Frame addresses are four digits, so 0x56 must go out as "0056"; a three-digit address is
// refused.
std::string hex4(int v)
{
    char t[8];
    snprintf(t, sizeof t, "%04X", v);
    return t;
}

// Builds the body that makeFrame wraps: offset 0x56 with {0x07} gives "W,0056,01,07,". The length
// comes from the data, so it always agrees with the fields that follow; it is a single byte, which
// limits data to 255 bytes. Empty data gives length 00 and no data fields.
std::string writeBody(int offset, const std::vector<uint8_t> &data)
{
    std::string b = "W," + hex4(offset) + "," + hex2(static_cast<uint8_t>(data.size())) + ",";
    for (uint8_t d : data)
        b += hex2(d) + ",";
    return b;
}

// The reply line of an answer "<reply>\r\n>".
std::string replyOf(const std::string &answer)
{
    size_t a = answer.find("$1,");
    // The line end is searched from the reply's start, so one that arrives before the reply is not
    // taken for its end.
    size_t e = answer.find("\r\n", a == std::string::npos ? 0 : a);
    // Returning the raw answer behind "(none) " makes a failed comparison print what did arrive.
    if (a == std::string::npos || e == std::string::npos)
        return "(none) " + answer;
    return answer.substr(a, e - a);
}

// Each test starts with a fresh simulator whose console is at its prompt with echo off. replyOf
// depends on the echo being off: an echoed '1' frame itself starts with "$1," and would be found
// before the reply.
class FrameTest : public SimTest {
protected:
    void SetUp() override
    {
        startSim();
        openConsole();
        seed = sim->serialSeed();
    }
    std::string frame(char kind, const std::string &body)
    {
        // The CRC of a '0' frame starts from the simulator's serial seed, that of a '1' frame from
        // 0xFFFF.
        return replyOf(client.ask(makeFrame(kind, body, kind == '0' ? seed : 0xFFFF)));
    }
    std::vector<uint8_t> bytes(const std::vector<uint8_t> &img, int offset, int n)
    {
        return std::vector<uint8_t>(img.begin() + offset, img.begin() + offset + n);
    }
    uint16_t seed = 0;
};

} // namespace

TEST_F(FrameTest, EveryKindIsAnsweredWithItsReply)
{
    EXPECT_EQ(frame('1', "Q,0002,01,"), "$1,R,0002,38,*3E38");
    EXPECT_EQ(frame('1', "Q,0000,03,"), makeReply("R,0000,00,80,38,"));
    EXPECT_EQ(frame('1', writeBody(0x56, {0x07})), "$1,SUCCESS,*9110");
    EXPECT_EQ(frame('1', "C,"), "$1,SUCCESS,*9110");
    EXPECT_EQ(frame('0', "Z,20,"), "$1,SUCCESS,*9110");
    EXPECT_EQ(frame('0', writeBody(0x8000, {0x00})), "$1,SUCCESS,*9110");
    // The write to 0x8000 counts as a write although it only sets a marker, hence two writes.
    Counters c = sim->counters();
    EXPECT_EQ(c.framesRead, 2);
    EXPECT_EQ(c.framesWrite, 2);
    EXPECT_EQ(c.framesCommit, 1);
    EXPECT_EQ(c.framesReset, 1);
    auto fr = sim->frames();
    // The records are in sending order, so the indexes below follow the calls above: 0 is the
    // first read, 2 the write to 0x56, 4 the reset. The assertion stops the test before a missing
    // record is indexed.
    ASSERT_EQ(fr.size(), 6u);
    EXPECT_EQ(fr[0].outcome, FrameOutcome::ReadData);
    EXPECT_EQ(fr[0].offset, 2);
    EXPECT_EQ(fr[0].length, 1);
    EXPECT_EQ(fr[2].data, std::vector<uint8_t>{0x07});
    EXPECT_EQ(fr[4].mask, 0x20);
    for (const FrameRecord &f : fr) {
        EXPECT_TRUE(f.crcOk);
        EXPECT_TRUE(replyCrcOk(f.reply)) << f.reply;
    }
}

TEST_F(FrameTest, WriteChangesTheImageAndCommitStoresIt)
{
    const int off = sim->field("perm/squelch_upper")->offset;
    auto before = sim->committedImage();
    EXPECT_EQ(frame('1', writeBody(off, {0x34, 0x12})), "$1,SUCCESS,*9110");
    EXPECT_EQ(sim->value("perm/squelch_upper"), (std::vector<uint8_t>{0x34, 0x12}));
    EXPECT_EQ(sim->committedImage(), before); // not stored before the commit
    EXPECT_EQ(frame('1', "Q," + hex4(off) + ",02,"), makeReply("R," + hex4(off) + ",34,12,"));
    EXPECT_EQ(frame('1', "C,"), "$1,SUCCESS,*9110");
    EXPECT_EQ(sim->committedValue("perm/squelch_upper"), (std::vector<uint8_t>{0x34, 0x12}));
    EXPECT_EQ(sim->committedImage(), sim->image());
    EXPECT_EQ(sim->counters().commits, 1);
    // A write of no bytes is accepted and changes nothing.
    EXPECT_EQ(frame('1', writeBody(off, {})), "$1,SUCCESS,*9110");
    // The commit left both images equal, so a byte changed by the empty write in the working image
    // alone would show here.
    EXPECT_EQ(sim->committedImage(), sim->image());
}

TEST_F(FrameTest, ProductAreaAndProgrammingStartNeedTheSeed)
{
    const int esn = sim->field("product/esn")->offset;
    auto img = sim->image();
    EXPECT_EQ(frame('1', writeBody(esn, {'9'})), "$1,PARAMS_ERROR,*2880");
    EXPECT_EQ(frame('1', writeBody(0x8000, {0})), "$1,PARAMS_ERROR,*2880");
    EXPECT_EQ(frame('1', "Z,01,"), "$1,PARAMS_ERROR,*2880");
    // Refusal must come before any effect: neither the image nor the marker list changed. The
    // seeded frame that follows sends the same esn write and is accepted.
    EXPECT_EQ(sim->image(), img);
    EXPECT_TRUE(sim->markers().empty());
    EXPECT_EQ(frame('0', writeBody(esn, {'9'})), "$1,SUCCESS,*9110");
    EXPECT_EQ(sim->image()[static_cast<size_t>(esn)], '9');
    // Seeded frames are good anywhere.
    EXPECT_EQ(frame('0', writeBody(0x60, {0xAA})), "$1,SUCCESS,*9110");
    EXPECT_EQ(sim->counters().paramsErrors, 3);
}

TEST_F(FrameTest, WrongCrcOrSeedIsNotActedOn)
{
    const int off = sim->field("perm/leoChan")->offset;
    auto img = sim->image();
    std::string good = makeFrame('1', writeBody(off, {0x55}), 0xFFFF);
    std::string badCrc = good;
    // A frame ends in "*", four CRC digits and a carriage return, so size() - 2 is the last digit.
    // Swapping it for '0', or for '1' if it was '0', always changes it.
    badCrc[badCrc.size() - 2] = badCrc[badCrc.size() - 2] == '0' ? '1' : '0';
    struct Case {
        std::string frame;
        std::string reason;
    } cases[] = {
        {badCrc, "wrong CRC"},
        {makeFrame('0', writeBody(off, {0x55}), 0xFFFF), "wrong seed"},          // unseeded '$0'
        {makeFrame('0', writeBody(off, {0x55}), static_cast<uint16_t>(seed ^ 1)), "wrong CRC"},
        {makeFrame('0', "Z,3F,", 0xFFFF), "wrong seed"},
        {makeFrame('1', "C,", 0x0000), "wrong CRC"},
        {"$1,C,*a07e\r", "not a frame"},                                          // CRC digits lower case
        {"$1,C,A07E\r", "not a frame"},                                           // no '*'
        {"$2,C,*A07E\r", "not a frame"},
    };
    int n = 0;
    for (const Case &c : cases) {
        // Only the console's prompt: no frame reply.
        EXPECT_EQ(client.ask(c.frame), "\r\n>") << c.frame;
        auto fr = sim->frames();
        // Ignored input is recorded too, one record per case, even when it is not a frame at all.
        ASSERT_EQ(fr.size(), static_cast<size_t>(++n));
        EXPECT_EQ(fr.back().outcome, FrameOutcome::Ignored) << c.frame;
        EXPECT_EQ(fr.back().reason, c.reason) << c.frame;
    }
    EXPECT_EQ(sim->image(), img);
    EXPECT_EQ(sim->committedImage(), img);
    EXPECT_EQ(sim->counters().commits + sim->counters().resets, 0);
    // Only the first five cases count as rejected frames; the last three never parse as frames.
    EXPECT_EQ(sim->counters().framesRejected, 5);
}

TEST_F(FrameTest, MalformedFieldsAreRefused)
{
    const std::string bodies[] = {
        "W,0100,02,12,",      // fewer data fields than the length
        "W,0060,01,12,34,",   // more
        "W,0060,01,1g,",      // not hex
        "W,0060,01,ab,",      // lower case
        "W,060,01,12,",       // short address
        "Q,0060,00,",         // nothing to read
        "Q,008F,02,",         // beyond the NVRAM (144 bytes)
        "W,008F,02,00,00,",
        "W,8005,01,00,",      // no such extended address
        "W,7000,01,00,",
        "Q,0060,01,02,",
        "C,00,",
        "X,",
        "Z,00,",              // no group
        "Z,40,",              // no such group bit
    };
    auto img = sim->image();
    for (const std::string &b : bodies) {
        // Reset bodies go out seeded because an unseeded reset is refused whatever its mask, which
        // would hide the mask check.
        char kind = b[0] == 'Z' ? '0' : '1';
        EXPECT_EQ(frame(kind, b), "$1,PARAMS_ERROR,*2880") << b;
        EXPECT_EQ(sim->frames().back().outcome, FrameOutcome::ParamsError) << b;
    }
    EXPECT_EQ(sim->image(), img);
    EXPECT_TRUE(sim->markers().empty());
}

TEST_F(FrameTest, ResetRestoresTheDefaultsOfItsGroups)
{
    // Groups overlap: 0x08 restores the VHF parameters alone, while 0x04 restores them along with
    // liveMode and AIS. 0x3F sets all six bits.
    struct Case {
        int mask;
        std::vector<std::string> restored, kept;
    } cases[] = {
        {0x20, {"history/FuelGaugeLog/BatTotalSystem_ticks"}, {"history/ProductLifeLog/TotalSystemTicks", "param/VHF/gps_enable"}},
        {0x10, {"history/FuelGaugeLog/BatTotalSystem_ticks", "history/ProductLifeLog/TotalSystemTicks"}, {"perm/leoChan"}},
        {0x08, {"param/VHF/gps_enable"}, {"param/liveMode/leo_enable"}},
        {0x04, {"param/VHF/gps_enable", "param/liveMode/leo_enable", "param/AIS/MMSI"}, {"perm/leoChan"}},
        {0x02, {"perm/leoChan", "perm/LiveCode/code"}, {"product/esn", "param/AIS/MMSI"}},
        {0x01, {"product/esn"}, {"perm/leoChan"}},
        {0x3F, {"product/esn", "perm/leoChan", "param/AIS/MMSI", "history/ProductLifeLog/TotalSystemTicks"}, {}},
    };
    for (const Case &c : cases) {
        // Program every parameter away from its default, committed.
        for (const Field &f : sim->fields()) {
            std::vector<uint8_t> v(static_cast<size_t>(f.size));
            // XOR with a nonzero constant changes every byte whatever its default: 0x00 becomes
            // 0x5A, 0x38 becomes 0x62. Without that, the checks on kept fields could fail on a
            // value that happened to equal its default.
            for (size_t i = 0; i < v.size(); ++i)
                v[i] = static_cast<uint8_t>(f.defaultValue[i] ^ 0x5A);
            sim->setValue(f.path, v);
        }
        // The seed is the one read in SetUp, so it has to stay valid after the fields above were
        // reprogrammed.
        EXPECT_EQ(frame('0', "Z," + hex2(static_cast<uint8_t>(c.mask)) + ","), "$1,SUCCESS,*9110") << c.mask;
        for (const std::string &p : c.restored) {
            EXPECT_EQ(sim->value(p), sim->field(p)->defaultValue) << c.mask << " " << p;
            // The committed value is checked with no "C," frame sent, so a reset has to store the
            // defaults itself.
            EXPECT_EQ(sim->committedValue(p), sim->field(p)->defaultValue) << c.mask << " " << p;
        }
        for (const std::string &p : c.kept)
            EXPECT_NE(sim->value(p), sim->field(p)->defaultValue) << c.mask << " " << p;
    }
}

TEST_F(FrameTest, MarkersAreRecordedNotStored)
{
    auto img = sim->image();
    EXPECT_EQ(frame('0', writeBody(0x8000, {0x00})), "$1,SUCCESS,*9110");
    // Unlike 0x8000, these two marker addresses accept an unseeded frame.
    EXPECT_EQ(frame('1', writeBody(0x8001, {0x00})), "$1,SUCCESS,*9110");
    EXPECT_EQ(frame('1', writeBody(0x8004, {0x01, 0x02})), "$1,SUCCESS,*9110");
    auto m = sim->markers();
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0].address, 0x8000);
    EXPECT_EQ(m[0].data, std::vector<uint8_t>{0});
    EXPECT_EQ(m[1].address, 0x8001);
    EXPECT_EQ(m[2].data, (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(sim->image(), img);
}

TEST_F(FrameTest, EchoedFrameAndReplyArriveOnSeparateLines)
{
    client.ask("echo 1\r");
    std::string f = makeFrame('1', "Q,0002,01,", 0xFFFF);
    // Uses ask directly, since frame() would return the echo as the reply. The echo's own line end
    // is followed by "$", not ">", so ask reads on to the real prompt.
    std::string answer = client.ask(f);
    // The frame's closing carriage return is cut off because the echo shows it as a full "\r\n".
    EXPECT_EQ(answer, f.substr(0, f.size() - 1) + "\r\n$1,R,0002,38,*3E38\r\n>");
}
