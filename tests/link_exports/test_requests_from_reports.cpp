// Reports that take their time and requests made from reports. A call made while the worker is in
// a caller's callback waits for it, however long it takes, and is served; a request made from a
// report on the worker is served once the report returns, or refused as busy while another
// caller's request waits for the worker; neither hears NO_PORT on an open port. Through the
// exported functions against the simulator.
#include "exports_fixture.h"
#include "test_time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {
const int kCom = 34;
const int kOffset = 0x40;
const int kReadBytes = 8;

// The statuses of one request. On `trigger` from another thread than the one that made it (the
// worker) it runs `inReport` once, inside that report.
class Report {
public:
    Report() = default;
    Report(eBCN_Status trigger, std::function<void()> inReport)
        : m_trigger(trigger), m_inReport(std::move(inReport))
    {
    }
    static void Callback(void *context, eBCN_Status status)
    {
        Report *self = static_cast<Report *>(context);
        bool run = false;
        {
            std::lock_guard<std::mutex> lock(self->m_mutex);
            run = status == self->m_trigger && !self->m_ran && self->m_inReport
                  && std::this_thread::get_id() != self->m_maker;
            self->m_ran = self->m_ran || run;
        }
        StatusLog::Callback(&self->m_statuses, status);
        if (run) {
            self->m_inReport();
            self->m_done = true;
        }
    }
    bool waitFinal(int timeoutMs) { return m_statuses.waitFinal(timeoutMs); }
    std::vector<eBCN_Status> statuses() { return m_statuses.statuses(); }
    // What it ran in the report has returned.
    bool done() const { return m_done; }

private:
    std::mutex m_mutex;
    std::thread::id m_maker = std::this_thread::get_id();
    eBCN_Status m_trigger = eBCN_NO_STATUS;
    std::function<void()> m_inReport;
    bool m_ran = false;
    std::atomic<bool> m_done{false};
    StatusLog m_statuses;
};

const std::vector<eBCN_Status> kBusyBusyComplete = {eBCN_BUSY, eBCN_BUSY, eBCN_COMPLETE};

// A request of the table and how it must end when it was served.
struct Call {
    const char *what;
    // Makes the request with `report` as its context; returns what the export returned.
    std::function<int(char *h, const TBeaconConnectionSettings &st, Report &report)> make;
    int accepted;
    std::vector<eBCN_Status> served;
};

std::vector<Call> Calls(std::vector<BYTE> &buffer, int &length)
{
    static const BYTE kByte = 0x5A;
    const tProgressCallback cb = &Report::Callback;
    return {
        {"a read",
         [&buffer, &length, cb](char *h, const TBeaconConnectionSettings &, Report &r) {
             length = kReadBytes;
             return GetAddressedNVRAMParameter(h, &r, cb, kOffset, buffer.data(), &length);
         },
         0, kBusyBusyComplete},
        {"a write",
         [cb](char *h, const TBeaconConnectionSettings &, Report &r) {
             return SetAddressedNVRAMParameter(h, &r, cb, kOffset + kReadBytes, &kByte, 1);
         },
         0, kBusyBusyComplete},
        {"a console command",
         [](char *h, const TBeaconConnectionSettings &, Report &) { return SendCommandString(h, "ver\r"); },
         1, {}},
        {"a connect",
         [cb](char *h, const TBeaconConnectionSettings &st, Report &r) { return ConnectBeacon(h, st, &r, cb); },
         1, {eBCN_CONNECTED}},
        {"a disconnect",
         [cb](char *h, const TBeaconConnectionSettings &, Report &r) { return DisconnectBeacon(h, &r, cb); },
         1, {eBCN_DISCONNECTED}},
    };
}

class ReportsAndRequests : public SimulatedLine {
protected:
    void SetUp() override
    {
        beaconsim::Options options;
        options.faults.silentPen = true;
        options.echoAtStart = false;
        ASSERT_NO_FATAL_FAILURE(startLine(options, kCom));
        settings = TestSettings(kCom, 115200, eProgrammer_Hardwired);
    }
    void connect()
    {
        StatusLog log;
        ASSERT_EQ(1, ConnectBeacon(h, settings, &log, &StatusLog::Callback));
        ASSERT_TRUE(log.waitFinal(5000));
        ASSERT_EQ(std::vector<eBCN_Status>{eBCN_CONNECTED}, log.statuses());
    }
    // The call was served as the table says.
    void expectServed(const Call &call, int result, Report &report)
    {
        EXPECT_EQ(call.accepted, result);
        if (call.served.empty()) {
            // The console command: its answer comes (after frames, lines end at line feeds).
            const std::string answer = FirstResponse(h, 3000);
            EXPECT_EQ(0u, answer.find("2.05")) << answer;
            return;
        }
        const bool ended = report.waitFinal(10 * 1000);
        EXPECT_EQ(call.served, report.statuses());
        ASSERT_TRUE(ended) << "no final status";
    }
};
} // namespace

// A read's COMPLETE report that takes 1.5 s (longer than the worker is waited for when it is not
// in a report) and one that returns at once: a request made meanwhile from another thread waits
// for the report and is served.
TEST_F(ReportsAndRequests, ACallMadeDuringALongReportWaitsForIt)
{
    std::vector<BYTE> buffer(kReadBytes, 0xEE);
    int length = kReadBytes;
    for (int reportMs : {0, 1500}) {
        for (const Call &call : Calls(buffer, length)) {
            SCOPED_TRACE(std::string(call.what) + ", report of " + std::to_string(reportMs) + " ms");
            ASSERT_NO_FATAL_FAILURE(connect());
            std::atomic<bool> inReport{false};
            Report first(eBCN_COMPLETE, [&] {
                inReport = true;
                SleepMs(static_cast<uint32_t>(reportMs));
            });
            std::vector<BYTE> firstBuffer(kReadBytes, 0xEE);
            int firstLength = kReadBytes;
            ASSERT_EQ(0, GetAddressedNVRAMParameter(h, &first, &Report::Callback, kOffset, firstBuffer.data(),
                                                    &firstLength));
            ASSERT_TRUE(WaitUntil([&] { return inReport.load(); }, 5000)) << "no report";
            Report later;
            const int result = call.make(h, settings, later);
            expectServed(call, result, later);
            EXPECT_EQ(kBusyBusyComplete, first.statuses());
        }
    }
}

// Requests made from a report on the worker: served once the report returns (a read from the
// CONNECTED report, a write, a console command, a connect or a disconnect from a read's COMPLETE
// report), or refused as busy while another caller's connect waits for the worker.
TEST_F(ReportsAndRequests, ARequestFromAReportIsServedOrRefusedAsBusy)
{
    std::vector<BYTE> buffer(kReadBytes, 0xEE);
    int length = kReadBytes;
    const std::vector<Call> calls = Calls(buffer, length);
    // A read from the CONNECTED report.
    {
        SCOPED_TRACE("a read from the CONNECTED report");
        const Call &read = calls[0];
        Report nested;
        int nestedResult = -2;
        Report connect(eBCN_CONNECTED, [&] { nestedResult = read.make(h, settings, nested); });
        ASSERT_EQ(1, ConnectBeacon(h, settings, &connect, &Report::Callback));
        ASSERT_TRUE(connect.waitFinal(5000));
        EXPECT_EQ(std::vector<eBCN_Status>{eBCN_CONNECTED}, connect.statuses());
        ASSERT_TRUE(WaitUntil([&] { return connect.done(); }, 5000));
        expectServed(read, nestedResult, nested);
        EXPECT_EQ(kReadBytes, length);
        const std::vector<uint8_t> image = sim->image();
        EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), image.begin() + kOffset));
    }
    // Each request from a read's COMPLETE report.
    for (const Call &call : calls) {
        SCOPED_TRACE(std::string(call.what) + " from a read's COMPLETE report");
        ASSERT_NO_FATAL_FAILURE(connect());
        Report nested;
        int nestedResult = -2;
        Report first(eBCN_COMPLETE, [&] { nestedResult = call.make(h, settings, nested); });
        std::vector<BYTE> firstBuffer(kReadBytes, 0xEE);
        int firstLength = kReadBytes;
        ASSERT_EQ(0, GetAddressedNVRAMParameter(h, &first, &Report::Callback, kOffset, firstBuffer.data(),
                                                &firstLength));
        ASSERT_TRUE(first.waitFinal(5000));
        EXPECT_EQ(kBusyBusyComplete, first.statuses());
        ASSERT_TRUE(WaitUntil([&] { return first.done(); }, 5000));
        expectServed(call, nestedResult, nested);
    }
    // A read from a read's COMPLETE report while another caller's connect waits for the worker:
    // refused as busy; the connect is served once the report returns.
    {
        SCOPED_TRACE("refused while another caller's connect waits for the worker");
        ASSERT_NO_FATAL_FAILURE(connect());
        std::atomic<bool> inReport{false};
        Report nested;
        int nestedResult = -2;
        size_t logFrom = 0;
        Report first(eBCN_COMPLETE, [&] {
            logFrom = ReadLinkLog().size();
            inReport = true;
            // The connect has begun closing the port for its opening, and waits for the worker.
            WaitUntil([&] { return ReadLinkLog().find("\nD:Request Close Port", logFrom) != std::string::npos; }, 5000);
            nestedResult = calls[0].make(h, settings, nested);
        });
        std::vector<BYTE> firstBuffer(kReadBytes, 0xEE);
        int firstLength = kReadBytes;
        ASSERT_EQ(0, GetAddressedNVRAMParameter(h, &first, &Report::Callback, kOffset, firstBuffer.data(),
                                                &firstLength));
        ASSERT_TRUE(WaitUntil([&] { return inReport.load(); }, 5000)) << "no report";
        Report connect;
        EXPECT_EQ(1, ConnectBeacon(h, settings, &connect, &Report::Callback));
        ASSERT_TRUE(connect.waitFinal(5000));
        EXPECT_EQ(std::vector<eBCN_Status>{eBCN_CONNECTED}, connect.statuses());
        ASSERT_TRUE(WaitUntil([&] { return first.done(); }, 5000));
        EXPECT_EQ(-1, nestedResult);
        EXPECT_EQ(std::vector<eBCN_Status>{eBCN_BUSY}, nested.statuses());
        EXPECT_EQ(kBusyBusyComplete, first.statuses());
    }
}
