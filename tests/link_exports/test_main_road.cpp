// The main program's whole road through the exports, against the beacon simulator: connect,
// console, built-in layout, layout version by name, the real layout, CPU id, block reads of the
// whole layout, markers, write, commit, read-back, reset of a group, disconnect.
#include "ConnectionFunctions.h"
#include "../link_engine/link_test_util.h"
#include "beaconsim.h"
#include "minimal_layout.h"
#include "test_time.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {
const int kCom = 11;

std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// One request at a time, waiting for its final status like the main window does.
class Road {
public:
    explicit Road(char *handle) : h(handle) {}

    eBCN_Status wait()
    {
        EXPECT_TRUE(log.waitFinal(10000));
        auto st = log.statuses();
        EXPECT_EQ(3u, st.size());
        EXPECT_EQ(eBCN_BUSY, st.at(0));
        EXPECT_EQ(eBCN_BUSY, st.at(1));
        eBCN_Status last = st.back();
        log.clear();
        return last;
    }

    // Sends a console command and takes its answer: up to the prompt, or up to the line end
    // when the link cuts lines at '\n' (after '$' frames).
    std::string exchange(const std::string &command)
    {
        std::vector<BYTE> bytes(command.begin(), command.end());
        while (SendCommand(h, bytes.data(), static_cast<int>(bytes.size())) == 0)
            SleepMs(1);
        std::string answer;
        BYTE buf[50];
        WaitUntil(
            [&] {
                int n = GetResponse(h, buf, 50);
                if (n > 0)
                    answer.append(reinterpret_cast<char *>(buf), static_cast<size_t>(n));
                // A prompt left from before the command may come first.
                if (!answer.empty() && answer[0] == '>')
                    answer.erase(0, 1);
                return !answer.empty() && (answer.back() == '>' || answer.back() == '\n');
            },
            4000);
        return answer;
    }

    char *h;
    StatusLog log;
};
}

TEST(MainRoad, WholeSessionThroughTheExports)
{
    beaconsim::Options options;
    options.values["history/ProductLifeLog/TotalSystemTicks"] = {1, 2, 3, 4};
    beaconsim::Simulator sim(options);
    ASSERT_TRUE(sim.start()) << sim.lastError();
    ASSERT_TRUE(sim.exportCom(kCom));
    const std::vector<uint8_t> initial = sim.image();

    char *h = ConstructConnectionFunction();
    ASSERT_NE(nullptr, h);
    Road road(h);
    auto cb = &StatusLog::Callback;

    // The settings the main window fills, with roomier answer limits: an answer taken late on a
    // loaded machine is not asked for again.
    TBeaconConnectionSettings s{};
    s.PortNumber = kCom;
    s.BaudRate = 115200;
    s.Programmer = eProgrammer_Multi;
    s.PenProtocol = ePP_USBIRDAPEN;
    s.ConnectWaitMax = 20;
    s.CommandWaitMax = 3000;
    s.DataWaitMax = 3000;
    s.ConnType = eFT_TORVIK;
    ASSERT_EQ(1, ConnectBeacon(h, s, &road.log, cb));
    ASSERT_TRUE(road.log.waitFinal(5000));
    ASSERT_EQ(std::vector<eBCN_Status>{eBCN_CONNECTED}, road.log.statuses());
    road.log.clear();
    road.exchange("echo 0\r");
    EXPECT_FALSE(sim.echoOn());

    // Built-in layout, then the layout version by name.
    SetXML(h, kMinimalLayoutXml);
    BYTE readBuffer[64];
    int transferLength = 50;
    ASSERT_EQ(0, GetNamedNVRAMParameter(h, &road.log, cb, "product//nvram_layout_version",
                                        readBuffer, &transferLength));
    ASSERT_EQ(eBCN_COMPLETE, road.wait());
    ASSERT_EQ(1, transferLength);
    ASSERT_EQ(0x38, readBuffer[0]);

    // The real layout, as the main window hands it over (CR -> LF, LF -> blank).
    const char *src = std::getenv("VESSORA_SOURCE_DIR");
    ASSERT_NE(nullptr, src);
    std::string layout = readFile(std::string(src) + "/data/xml/nv_" +
                                  std::to_string(readBuffer[0]) + ".xml");
    ASSERT_FALSE(layout.empty());
    for (char &c : layout)
        c = c == '\r' ? '\n' : (c == '\n' ? ' ' : c);
    SetXML(h, layout.c_str());
    EXPECT_EQ(56, GetNVRAMVersion(h));

    std::string id = road.exchange("cpu_id\r");
    size_t at = id.find("serial: ");
    ASSERT_NE(std::string::npos, at) << id;
    unsigned long w[3];
    ASSERT_EQ(3, std::sscanf(id.c_str() + at + 8, "%8lx,%8lx,%8lx", &w[0], &w[1], &w[2]));
    const uint32_t words[3] = {static_cast<uint32_t>(w[0]), static_cast<uint32_t>(w[1]),
                               static_cast<uint32_t>(w[2])};
    SetSerial(h, words);

    // Block reads of the whole layout: runs of whole fields up to 49 bytes, a field of 50 bytes
    // or more alone and by name.
    const std::vector<beaconsim::Field> &fields = sim.fields();
    std::vector<uint8_t> nvram(static_cast<size_t>(sim.nvramSize()), 0xEE);
    int blocks = 0;
    for (size_t i = 0; i < fields.size();) {
        BYTE buf[256];
        if (fields[i].size >= 50) {
            int len = 255;
            ASSERT_EQ(0, GetNamedNVRAMParameter(h, &road.log, cb, fields[i].path.c_str(), buf, &len));
            ASSERT_EQ(eBCN_COMPLETE, road.wait());
            ASSERT_EQ(fields[i].size, len);
            std::copy(buf, buf + len, nvram.begin() + fields[i].offset);
            ++i;
            ++blocks;
            continue;
        }
        size_t j = i + 1;
        while (j < fields.size() && fields[j].size < 50 &&
               fields[j].offset + fields[j].size - fields[i].offset <= 49)
            ++j;
        int len = fields[j - 1].offset + fields[j - 1].size - fields[i].offset;
        const int asked = len;
        ASSERT_EQ(0, GetAddressedNVRAMParameter(h, &road.log, cb, fields[i].offset, buf, &len));
        ASSERT_EQ(eBCN_COMPLETE, road.wait());
        ASSERT_EQ(asked, len);
        std::copy(buf, buf + len, nvram.begin() + fields[i].offset);
        i = j;
        ++blocks;
    }
    EXPECT_EQ(initial, nvram);
    EXPECT_GE(blocks, 3);  // 144 bytes in runs of at most 49

    // Programming start: one zero byte, seeded.
    const BYTE zero[1] = {0};
    ASSERT_EQ(0, SetAddressedNVRAMParameter(h, &road.log, cb, EXT_PROG_START, zero, 1));
    ASSERT_EQ(eBCN_COMPLETE, road.wait());

    // A write in the product area and one outside, commit, read back.
    const BYTE esn[15] = {'1', '0', '3', '0', '0', '0', '4', '2', '-', '9', '9', '9', '9', '9', '9'};
    ASSERT_EQ(0, SetNamedNVRAMParameter(h, &road.log, cb, "product/esn", esn, 15));
    ASSERT_EQ(eBCN_COMPLETE, road.wait());
    const BYTE squelch[2] = {0x34, 0x02};
    ASSERT_EQ(0, SetAddressedNVRAMParameter(h, &road.log, cb, 88, squelch, 2));
    ASSERT_EQ(eBCN_COMPLETE, road.wait());
    CommitNVRAMParameters(h, &road.log, cb);
    ASSERT_EQ(eBCN_COMPLETE, road.wait());
    BYTE back[64];
    int backLen = 15;
    ASSERT_EQ(0, GetAddressedNVRAMParameter(h, &road.log, cb, 33, back, &backLen));
    ASSERT_EQ(eBCN_COMPLETE, road.wait());
    EXPECT_EQ(0, std::memcmp(esn, back, 15));
    std::copy(esn, esn + 15, nvram.begin() + 33);
    std::copy(squelch, squelch + 2, nvram.begin() + 88);

    // Reset of the history group, then its read-back.
    ResetNVRAMParameters(h, &road.log, cb, 0x10);
    ASSERT_EQ(eBCN_COMPLETE, road.wait());
    const beaconsim::Field *ticks = sim.field("history/ProductLifeLog/TotalSystemTicks");
    ASSERT_NE(nullptr, ticks);
    int histLen = 16;
    ASSERT_EQ(0, GetAddressedNVRAMParameter(h, &road.log, cb, 128, back, &histLen));
    ASSERT_EQ(eBCN_COMPLETE, road.wait());
    ASSERT_EQ(16, histLen);
    for (const beaconsim::Field &f : fields)
        if (f.path.compare(0, 8, "history/") == 0)
            std::copy(f.defaultValue.begin(), f.defaultValue.end(), nvram.begin() + f.offset);
    EXPECT_TRUE(std::equal(back, back + 16, nvram.begin() + 128));
    EXPECT_EQ(ticks->defaultValue, std::vector<uint8_t>(back, back + 4));

    // Programming end, then the shutdown.
    ASSERT_EQ(0, SetAddressedNVRAMParameter(h, &road.log, cb, EXT_PROG_END, zero, 1));
    ASSERT_EQ(eBCN_COMPLETE, road.wait());
    ASSERT_EQ(1, DisconnectBeacon(h, &road.log, cb));
    ASSERT_TRUE(road.log.waitFinal(3000));
    EXPECT_EQ(std::vector<eBCN_Status>{eBCN_DISCONNECTED}, road.log.statuses());
    DestroyConnectionFunction(h);

    // The beacon holds what was written and read.
    EXPECT_EQ(nvram, sim.committedImage());
    EXPECT_EQ(nvram, sim.image());
    auto markers = sim.markers();
    ASSERT_EQ(2u, markers.size());
    EXPECT_EQ(EXT_PROG_START, markers[0].address);
    EXPECT_EQ(EXT_PROG_END, markers[1].address);
    for (const beaconsim::FrameRecord &f : sim.frames())
        EXPECT_NE(beaconsim::FrameOutcome::Ignored, f.outcome) << f.text << ": " << f.reason;
    EXPECT_EQ(1, sim.counters().shutdowns);
    sim.stop();
}
