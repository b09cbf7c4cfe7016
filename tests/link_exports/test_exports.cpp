// The exported functions of the shared library: handle life, named requests and their checks,
// the calls that answer at once, against the beacon simulator.
#include "exports_fixture.h"
#include "minimal_layout.h"
#include "test_time.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {
const int kCom = 9;

// Runs each test against a simulator that SetUp() has started. The port stays closed until a test
// calls connect(), so a test that needs only the layout document can leave that out.
class Exports : public SimulatedLine {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(startLine(options, kCom));
        // Far above a loaded machine's delays: every frame here is answered at once.
        settings.CommandWaitMax = 1000;
        settings.DataWaitMax = 500;
    }
    // Leaves a quiet line: connected, echo off, layout and serial set. Call it through a plain
    // statement at the start of a test; the named requests need the layout it loads to find their
    // paths.
    void connect()
    {
        StatusLog log;
        ASSERT_EQ(1, ConnectBeacon(h, settings, &log, &StatusLog::Callback));
        ASSERT_TRUE(log.waitFinal(5000));
        ASSERT_EQ(std::vector<eBCN_Status>{eBCN_CONNECTED}, log.statuses());
        ASSERT_EQ(1, SendCommandString(h, "echo 0\r"));
        BYTE buf[64];
        // Throws away the answer to "echo 0" until a negative return says nothing more is coming;
        // a leftover line would otherwise turn up in a test's own console exchange.
        ASSERT_TRUE(WaitUntil([&] { return GetResponse(h, buf, sizeof buf) < 0; }, 2000));
        SetXML(h, kMinimalLayoutXml);
        SetSerial(h, options.cpuId);
        // Last, so that the simulator's log starts after the set-up traffic.
        sim->clearLog();
    }

    // A member because connect() must give the handle the same cpuId the simulator was started
    // with.
    beaconsim::Options options;
};

const std::vector<eBCN_Status> kBusyBusyComplete = {eBCN_BUSY, eBCN_BUSY, eBCN_COMPLETE};
}

TEST(ExportsNoBeacon, NullHandleAndNullTextAreHarmless)
{
    DestroyConnectionFunction(nullptr);
    char *h = ConstructConnectionFunction();
    ASSERT_NE(nullptr, h);
    // Null text gives 0 even without a port, while real text gives -1, so the two refusals can be
    // told apart.
    EXPECT_EQ(0, SendCommandString(h, nullptr));
    EXPECT_EQ(-1, SendCommandString(h, "ver\r"));  // no port
    BYTE buf[4];
    EXPECT_EQ(-1, GetResponse(h, buf, 4));
    EXPECT_EQ(0, GetNVRAMVersion(h));
    EXPECT_EQ(nullptr, GetXMLnvramElement(h));
    StatusLog log;
    // Both calls return 0 and still report: each adds one eBCN_NO_PORT before it returns, which is
    // why the log is compared without a wait.
    EXPECT_EQ(0, DisconnectBeacon(h, &log, &StatusLog::Callback));
    EXPECT_EQ(0, AbortBeacon(h, &log, &StatusLog::Callback));
    EXPECT_EQ((std::vector<eBCN_Status>{eBCN_NO_PORT, eBCN_NO_PORT}), log.statuses());
    ClosePort(h);
    SendBreak(h);
    DestroyConnectionFunction(h);
}

TEST_F(Exports, NamedReadSetsTheLengthToTheFieldSize)
{
    connect();
    sim->setValue("product/nvram_layout_version", {0x38});
    // The length as the request leaves it, seen at the first BUSY on the calling thread (the
    // worker may write the variable as soon as the request has been handed over).
    struct Probe {
        // Stands in for the StatusLog as callback context: it notes *len at the first status only
        // (-1 means none seen yet), then passes every status on to the log.
        StatusLog log;
        const int *len = nullptr;
        int atFirstBusy = -1;
        static void Callback(void *context, eBCN_Status status)
        {
            Probe *p = static_cast<Probe *>(context);
            if (p->atFirstBusy < 0)
                p->atFirstBusy = *p->len;
            StatusLog::Callback(&p->log, status);
        }
    } probe;
    StatusLog &log = probe.log;
    BYTE buf[100];
    // The fill shows how far the read wrote: buf[0] must change and buf[1] must still be 0xEE.
    std::memset(buf, 0xEE, sizeof buf);
    int len = 100;
    probe.len = &len;
    // The doubled slash must find the same field as a single one. The caller offers 100 bytes and
    // the field has 1, so len drops from 100 to 1 before the request is handed over.
    ASSERT_EQ(0, GetNamedNVRAMParameter(h, &probe, &Probe::Callback,
                                        "product//nvram_layout_version", buf, &len));
    EXPECT_EQ(1, probe.atFirstBusy);
    ASSERT_TRUE(log.waitFinal(3000));
    // Leaves time for a surplus status, which the exact comparison below would then catch.
    SleepMs(20);
    EXPECT_EQ(kBusyBusyComplete, log.statuses());
    EXPECT_EQ(1, len);
    EXPECT_EQ(0x38, buf[0]);
    EXPECT_EQ(0xEE, buf[1]);
    ASSERT_EQ(1u, sim->frames().size());
    // Offset 0002 and length 01 come from the layout, not from the caller's 100.
    EXPECT_EQ("$1,Q,0002,01,*6C3F", sim->frames()[0].text);
}

TEST_F(Exports, NamedRequestsRefuseWhatIsNotAParameterOfTheirSize)
{
    connect();
    auto cb = &StatusLog::Callback;
    StatusLog log;
    BYTE data[40];
    std::memset(data, 'A', sizeof data);
    BYTE buf[40];
    struct ReadCase {
        const char *path;
        int len;
        int lenAfter;
    };
    const std::vector<ReadCase> reads = {
        {"product/no_such_field", 40, 40}, // unknown: length untouched
        {"product", 40, 40},               // a group
        {"", 40, 40},                      // the root
        {"/", 40, 40},                     // the root again
        {"product/esn", 14, 0},            // too short for its 15 bytes
    };
    for (const ReadCase &c : reads) {
        int len = c.len;
        // The path is looked up before the size is checked: an unknown path leaves len at 40,
        // while a known field with too little room (14 for 15 bytes) sets it to 0.
        EXPECT_EQ(-1, GetNamedNVRAMParameter(h, &log, cb, c.path, buf, &len)) << c.path;
        EXPECT_EQ(c.lenAfter, len) << c.path;
    }
    EXPECT_EQ(-1, GetNamedNVRAMParameter(h, &log, cb, nullptr, buf, nullptr));
    // Only the first row fails on size (10 bytes for a field of 15); the 40 bytes of the others
    // would be enough, so there it is the path that is refused.
    const std::vector<std::pair<const char *, int>> writes = {
        {"product/esn", 10}, {"product/no_such_field", 40}, {"product", 40}, {"", 40}};
    for (const auto &w : writes)
        EXPECT_EQ(-1, SetNamedNVRAMParameter(h, &log, cb, w.first, data, w.second)) << w.first;
    // Gives a frame sent by mistake time to arrive. A refusal shows in the return value alone,
    // with no status and no frame.
    SleepMs(100);
    EXPECT_TRUE(log.statuses().empty());
    EXPECT_TRUE(sim->frames().empty());

    // A layout without the path refuses too; no layout at all refuses everything.
    SetXML(h, "<not xml");
    int len = 40;
    EXPECT_EQ(-1, GetNamedNVRAMParameter(h, &log, cb, "product/esn", buf, &len));
    EXPECT_EQ(40, len);
}

TEST_F(Exports, NamedWriteSendsSizeBytesAndSetsTheValue)
{
    connect();
    StatusLog log;
    // The field takes the first 15 bytes, "SN-000000000042"; the five 'x' lie past its size and
    // must not be sent or stored.
    const BYTE esn[20] = {'S', 'N', '-', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '4', '2',
                          'x', 'x', 'x', 'x', 'x'};
    ASSERT_EQ(0, SetNamedNVRAMParameter(h, &log, &StatusLog::Callback, "product/esn", esn, 20));
    char *elem = GetNamedXMLnvramElement(h, "product/esn");
    ASSERT_NE(nullptr, elem);
    tParamInfo info;
    ASSERT_EQ(0, GetParameterNodeAttributes(h, elem, info));
    EXPECT_EQ(15, info.Size);
    BYTE value[20] = {0};
    // Read before the wait for the final status: the document already holds the new value while
    // the write may still be under way.
    EXPECT_EQ(15, GetValueParameter(h, elem, &info, value, 20));
    EXPECT_EQ(0, std::memcmp(esn, value, 15));
    ASSERT_TRUE(log.waitFinal(3000));
    EXPECT_EQ(kBusyBusyComplete, log.statuses());
    auto frames = sim->frames();
    ASSERT_EQ(1u, frames.size());
    // A result of 0 means the frame begins with this text: 0F is the 15 bytes of the field, and
    // 53,4E,2D is "SN-".
    EXPECT_EQ(0u, frames[0].text.find("$0,W,0021,0F,53,4E,2D,"));
    EXPECT_EQ(beaconsim::FrameOutcome::Success, frames[0].outcome) << frames[0].reason;
    EXPECT_EQ(std::vector<uint8_t>(esn, esn + 15), sim->value("product/esn"));
}

TEST_F(Exports, AddressedReadOfNothingStillSendsItsFrame)
{
    connect();
    StatusLog log;
    BYTE buf[4] = {7, 7, 7, 7};
    int len = 0;
    // A return of -1 does not mean that nothing was sent here: the frame with length 00 still goes
    // out and a BUSY is reported.
    EXPECT_EQ(-1, GetAddressedNVRAMParameter(h, &log, &StatusLog::Callback, 0x20, buf, &len));
    ASSERT_TRUE(sim->waitFor([&] { return !sim->frames().empty(); }, 2000 * kLoadRoom));
    EXPECT_EQ("$1,Q,0020,00,*", sim->frames()[0].text.substr(0, 14));
    EXPECT_EQ(eBCN_BUSY, log.statuses().at(0));
    EXPECT_EQ(7, buf[0]);
    // The request may still be running with pointers to log, buf and len, so it is ended before
    // these locals go away.
    AbortBeacon(h, &log, &StatusLog::Callback);
}

TEST_F(Exports, ConsoleExchangeLikeTheMainProgram)
{
    connect();
    const BYTE cmd[] = "cpu_id\r";
    int sent;
    // 0 means the command was not taken yet and is tried again; 1 ends the loop as sent, and a
    // negative value ends it for the assertion to report. The length 7 leaves out the terminating
    // null.
    while ((sent = SendCommand(h, cmd, 7)) == 0)
        SleepMs(1);
    ASSERT_EQ(1, sent);
    SleepMs(50);
    std::string answer;
    BYTE buf[50];
    // Only negative returns count as misses, and data does not reset the count, so an answer that
    // arrives in pieces with gaps is still collected.
    for (int misses = 0; misses < 5;) {
        int n = GetResponse(h, buf, 50);
        if (n > 0)
            answer.append(reinterpret_cast<char *>(buf), static_cast<size_t>(n));
        else if (n < 0)
            ++misses;
        SleepMs(50);
    }
    EXPECT_NE(std::string::npos, answer.find("serial: 0012A3F4,3C5D7E9B,00004D5E")) << answer;
    EXPECT_EQ(-1, GetResponse(h, buf, 0));
}

TEST_F(Exports, LayoutDocumentThroughTheExports)
{
    SetXML(h, kMinimalLayoutXml);
    EXPECT_EQ(0, GetNVRAMVersion(h));
    EXPECT_NE(nullptr, GetXMLDocument(h));
    EXPECT_NE(nullptr, GetXMLnvramElement(h));
    tParamInfo info;
    BYTE def[4];
    EXPECT_EQ(0, GetParameterAttributes(h, "product/pcb_ident", info, def, 4));
    EXPECT_EQ(30, info.Size);
    EXPECT_EQ(3, info.Offset);
    EXPECT_EQ(-1, GetParameterAttributes(h, "product/none", info, def, 4));
    char *elem = GetNamedXMLnvramElement(h, "product/beacon_model_code");
    ASSERT_NE(nullptr, elem);
    // The last argument is the result for an element without a "userscope" attribute; once the
    // attribute exists, its text decides instead. The null handle shows that these calls work on
    // the element alone.
    EXPECT_EQ(0xD55, GetXMLAccess(nullptr, elem, 0xD55));
    SetParameterAttribute(nullptr, elem, "userscope", 3);
    EXPECT_EQ(0, GetXMLAccess(nullptr, elem, 0xD55));  // "3" has no access letters
    DeleteParameterAttribute(nullptr, elem, "userscope");
    const BYTE v[2] = {0x12, 0x34};
    ASSERT_EQ(0, GetParameterNodeAttributes(nullptr, elem, info));
    SetDefaultParameter(nullptr, elem, &info, v, 2);
    BYTE out[2] = {0};
    EXPECT_EQ(2, GetDefaultParameter(nullptr, elem, &info, out, 2));
    EXPECT_EQ(0x34, out[1]);
    WriteXML_Value(h, "product/beacon_model_code", v, 2);
    // The value was written by path and is read through the element fetched earlier, so both must
    // reach the same node.
    EXPECT_EQ(2, GetValueParameter(h, elem, &info, out, 2));
    const char merge[] = "s_nvram_parameter//product/pcb_build_issue,0x07\r";
    MergeCSV(h, reinterpret_cast<const BYTE *>(merge), static_cast<int>(sizeof merge - 1));
    int size = GetXMLSize(h);
    ASSERT_GT(size, 100);
    std::string text;
    std::vector<BYTE> piece(64);
    // Advances by the count returned, not by 64, so a short last piece fits; the total must then
    // equal GetXMLSize().
    for (int off = 0, n; (n = GetXML(h, piece.data(), off, 64)) > 0; off += n)
        text.append(reinterpret_cast<char *>(piece.data()), static_cast<size_t>(n));
    EXPECT_EQ(static_cast<size_t>(size), text.size());
    EXPECT_NE(std::string::npos, text.find("value=\"0x07\""));
    // The bytes 0x12, 0x34 written by path appear as one hex number, and that write also marks the
    // parameter as edited.
    EXPECT_NE(std::string::npos, text.find("value=\"0x1234\" edited=\"1\""));
}
