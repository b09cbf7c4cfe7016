// Connects again and again on one simulator with the main window's settings (multi programmer,
// pen profile 2, waits of 20, 200 and 200 ms) and times what follows each connect: the console
// command "echo 0" the main window sends (from the call until its answer's prompt) and the
// disconnect after it (from the call until DISCONNECTED); then, on a fresh simulator, a disconnect
// right after each connect. The first connect of a series switches the pen to its profile; from
// the second on the pen answers in it and the link writes the pen's carriage return. The later
// connects' figures (median) are held to those of the first as a ratio. The same two series again
// with a console that loses the first wake-up after each opening (asleep): their figures (median
// of all connects) are held to those of the series where none is lost, as a ratio.
//
//   link_reconnect_bench [connects]        (connects a series, default 5, at least 2)
#include "ConnectionFunctions.h"
#include "beaconsim.h"
#include "bench_bounds.h"
#include "link_bench_settings.h"
#include "link_status_waiter.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

const int kCom = 43;
// A later connect's command and disconnect against the first's, and those after a connect whose
// first wake-up was lost against those after one where none was: the line's own time, with room
// for a loaded machine (a wait for a prompt that does not come costs 3 s, some 40 times more).
const double kRatioBound = 1.5;

double msSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// "echo 0" from the call until the answer's prompt; -1 when it did not come.
double consoleCommandMs(char *h)
{
    const auto t0 = Clock::now();
    if (SendCommandString(h, "echo 0\r") != 1)
        return -1;
    std::string answer;
    BYTE buf[64];
    while (msSince(t0) < 10000) {
        const int n = GetResponse(h, buf, sizeof buf);
        if (n > 0) {
            answer.append(reinterpret_cast<char *>(buf), static_cast<size_t>(n));
            if (answer.back() == '>')
                return msSince(t0);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    return -1;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One series of connects on a fresh simulator: after each, the console command (when
// `withCommand`) and then the disconnect, their times in ms. `lostWakeUps`: carriage returns the
// console loses after each opening. False when one did not end.
bool runSeries(int connects, bool withCommand, int lostWakeUps, std::vector<double> &commandMs,
               std::vector<double> &disconnectMs)
{
    beaconsim::Options options;
    options.pacing = true;
    options.faults.asleepCarriageReturns = lostWakeUps;
    const char *lost = lostWakeUps ? ", first wake-up lost" : "";
    beaconsim::Simulator sim(options);
    if (!sim.start() || !sim.exportCom(kCom)) {
        std::fprintf(stderr, "simulator: %s\n", sim.lastError().c_str());
        return false;
    }
    char *h = ConstructConnectionFunction();
    Waiter w;
    const TBeaconConnectionSettings s = MainWindowSettings(kCom, 115200);
    bool ok = true;
    for (int i = 1; ok && i <= connects; ++i) {
        if (ConnectBeacon(h, s, &w, &Waiter::Callback) != 1 || w.final(30000) != eBCN_CONNECTED) {
            std::fprintf(stderr, "connect %d: no connection\n", i);
            ok = false;
            break;
        }
        double command = 0;
        if (withCommand) {
            command = consoleCommandMs(h);
            if (command < 0) {
                std::fprintf(stderr, "connect %d: no answer to the console command\n", i);
                ok = false;
                break;
            }
            commandMs.push_back(command);
        }
        const auto t0 = Clock::now();
        if (DisconnectBeacon(h, &w, &Waiter::Callback) != 1 || w.final(30000) != eBCN_DISCONNECTED) {
            std::fprintf(stderr, "connect %d: not disconnected\n", i);
            ok = false;
            break;
        }
        const double disconnect = msSince(t0);
        disconnectMs.push_back(disconnect);
        const char *pen = i == 1 ? "pen switched to its profile" : "pen already in its profile";
        if (withCommand)
            std::printf("connect %d (%s%s): console command %.0f ms, disconnect %.0f ms\n", i, pen, lost,
                        command, disconnect);
        else
            std::printf("connect %d (%s%s): disconnect right after it %.0f ms\n", i, pen, lost, disconnect);
    }
    DestroyConnectionFunction(h);
    sim.stop();
    return ok;
}

// The first figure against the later ones' median; the ratio.
double report(const char *what, const std::vector<double> &ms)
{
    const std::vector<double> later(ms.begin() + 1, ms.end());
    const double ratio = median(later) / ms[0];
    std::printf("%s: first connect %.0f ms, later connects %.0f ms (median of %zu), ratio %.3f\n", what, ms[0],
                median(later), later.size(), ratio);
    return ratio;
}

// The median after connects whose first wake-up was lost against the median after those where
// none was; the ratio.
double reportLost(const char *what, const std::vector<double> &normalMs, const std::vector<double> &lostMs)
{
    const double ratio = median(lostMs) / median(normalMs);
    std::printf("%s: first wake-up lost %.0f ms, none lost %.0f ms (medians of %zu), ratio %.3f\n", what,
                median(lostMs), median(normalMs), lostMs.size(), ratio);
    return ratio;
}
}

int main(int argc, char **argv)
{
    const int connects = std::max(2, argc > 1 ? std::atoi(argv[1]) : 5);
    // The link log goes to the working directory: use a scratch one.
    char tmpl[] = "/tmp/link-reconnect-bench-XXXXXX";
    const char *work = mkdtemp(tmpl);
    if (!work || chdir(work) != 0)
        return BenchBounds::kDidNotFinish;

    std::vector<double> commandMs, disconnectMs, unused, bareDisconnectMs;
    std::vector<double> lostCommandMs, lostDisconnectMs, lostBareDisconnectMs;
    if (!runSeries(connects, true, 0, commandMs, disconnectMs)
        || !runSeries(connects, false, 0, unused, bareDisconnectMs)
        || !runSeries(connects, true, 1, lostCommandMs, lostDisconnectMs)
        || !runSeries(connects, false, 1, unused, lostBareDisconnectMs))
        return BenchBounds::kDidNotFinish;
    if (!std::getenv("LINK_BENCH_KEEP_LOG")) {
        std::remove((std::string(work) + "/Connection.txl").c_str());
        rmdir(work);
    } else {
        std::printf("link log (last series): %s/Connection.txl\n", work);
    }

    const double commandRatio = report("console command", commandMs);
    const double disconnectRatio = report("disconnect after it", disconnectMs);
    const double bareRatio = report("disconnect right after the connect", bareDisconnectMs);
    const double lostCommandRatio = reportLost("console command", commandMs, lostCommandMs);
    const double lostDisconnectRatio = reportLost("disconnect after it", disconnectMs, lostDisconnectMs);
    const double lostBareRatio = reportLost("disconnect right after the connect", bareDisconnectMs,
                                            lostBareDisconnectMs);

    BenchBounds::Checks checks;
    checks.atMost("console command after a later connect / after the first", commandRatio, kRatioBound);
    checks.atMost("disconnect after it, later connect / first", disconnectRatio, kRatioBound);
    checks.atMost("disconnect right after a later connect / after the first", bareRatio, kRatioBound);
    checks.atMost("console command, first wake-up lost / none lost", lostCommandRatio, kRatioBound);
    checks.atMost("disconnect after it, first wake-up lost / none lost", lostDisconnectRatio, kRatioBound);
    checks.atMost("disconnect right after the connect, first wake-up lost / none lost", lostBareRatio,
                  kRatioBound);
    return checks.finish();
}
