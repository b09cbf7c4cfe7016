// Reads the whole NVRAM of the sample layout through the exports, against the beacon simulator
// with its line pacing, in the main program's blocks, and holds the time to the protocol's own
// bound. Before the read it measures the worker's CPU share while connected and idle, and while
// reading a console answer with nothing arriving; each must stay under 1 % of a core.
//
//   link_read_bench [baud]        (default 115200)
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
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

const int kCom = 42;
const int kFrameChars = 19;          // "$1,Q,OOOO,LL,*CRC\r"
const double kPacedCharMs = 10.0;    // the library writes one character every 10 ms
const double kReadRatioBound = 1.05; // the read against the protocol's bound
const double kWorkerShareBound = 1.0; // % of a core, idle or reading with nothing arriving
const int kQuietSeconds = 5;
const char kWorkerThread[] = "torvik-link";

// User and system CPU seconds of this process's thread with the given name.
double threadCpuSeconds(const char *name)
{
    DIR *dir = opendir("/proc/self/task");
    if (!dir)
        return -1;
    double result = -1;
    while (dirent *e = readdir(dir)) {
        if (e->d_name[0] == '.')
            continue;
        std::string base = std::string("/proc/self/task/") + e->d_name;
        std::ifstream comm(base + "/comm");
        std::string n;
        std::getline(comm, n);
        if (n != name)
            continue;
        std::ifstream stat(base + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        size_t close = text.rfind(')');
        std::istringstream rest(text.substr(close + 2));
        std::string field;
        unsigned long long utime = 0, stime = 0;
        for (int i = 3; i <= 15 && rest >> field; ++i) {
            if (i == 14)
                utime = std::stoull(field);
            if (i == 15)
                stime = std::stoull(field);
        }
        result = static_cast<double>(utime + stime) / sysconf(_SC_CLK_TCK);
    }
    closedir(dir);
    return result;
}

std::string readFile(const char *path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The worker's task after its last change, as the link log tells it ("" when it has none).
std::string workerTask()
{
    const std::string log = readFile("Connection.txl");
    const std::string mark = "Change task from ";
    const size_t at = log.rfind(mark);
    if (at == std::string::npos)
        return std::string();
    const size_t to = log.find(" to ", at + mark.size());
    const size_t end = log.find(" at ", to + 4);
    if (to == std::string::npos || end == std::string::npos)
        return std::string();
    return log.substr(to + 4, end - to - 4);
}

// The worker's CPU share in % of a core over kQuietSeconds, with the task the link log names;
// -1 when the worker is not found or not in that task.
double workerShare(const char *state, const std::string &task)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::string seen = workerTask();
    if (seen != task) {
        std::fprintf(stderr, "worker %s: in task \"%s\", not %s\n", state, seen.c_str(),
                     task.c_str());
        return -1;
    }
    const double cpu0 = threadCpuSeconds(kWorkerThread);
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(kQuietSeconds));
    const double cpu1 = threadCpuSeconds(kWorkerThread);
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    if (cpu0 < 0 || cpu1 < 0) {
        std::fprintf(stderr, "worker %s: no thread \"%s\"\n", state, kWorkerThread);
        return -1;
    }
    const double share = 100 * (cpu1 - cpu0) / wall;
    std::printf("worker CPU %s (%s) for %.1f s: %.0f ms, %.2f %% of a core\n", state,
                task.c_str(), wall, (cpu1 - cpu0) * 1000, share);
    return share;
}
}

int main(int argc, char **argv)
{
    const int baud = argc > 1 ? std::atoi(argv[1]) : 115200;
    // The link log goes to the working directory: use a scratch one.
    char tmpl[] = "/tmp/link-bench-XXXXXX";
    const char *work = mkdtemp(tmpl);
    if (!work || chdir(work) != 0)
        return BenchBounds::kDidNotFinish;

    beaconsim::Options options;
    options.pacing = true;
    beaconsim::Simulator sim(options);
    if (!sim.start() || !sim.exportCom(kCom)) {
        std::fprintf(stderr, "simulator: %s\n", sim.lastError().c_str());
        return BenchBounds::kDidNotFinish;
    }
    std::string layout = readFile(BENCH_LAYOUT);
    for (char &c : layout)
        c = c == '\r' ? '\n' : (c == '\n' ? ' ' : c);

    char *h = ConstructConnectionFunction();
    Waiter w;
    const TBeaconConnectionSettings s = MainWindowSettings(kCom, baud);
    if (ConnectBeacon(h, s, &w, &Waiter::Callback) != 1 || w.final(30000) != eBCN_CONNECTED) {
        std::fprintf(stderr, "no connection\n");
        return BenchBounds::kDidNotFinish;
    }
    // Connected: the worker waits for work with the port open.
    const double idleShare = workerShare("connected and idle", "COMMAND_IDLE");
    // A console command: the worker reads its answer and then goes on reading, with nothing
    // arriving.
    SendCommandString(h, "echo 0\r");
    BYTE scratch[64];
    while (GetResponse(h, scratch, sizeof scratch) >= 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const double readingShare = workerShare("reading, nothing arriving", "COMMAND_READ");
    if (idleShare < 0 || readingShare < 0)
        return BenchBounds::kDidNotFinish;
    SetXML(h, layout.c_str());

    // The main program's blocks: runs of whole fields up to 49 bytes, a field of 50 bytes or more
    // alone and by name.
    const std::vector<beaconsim::Field> &fields = sim.fields();
    std::vector<uint8_t> nvram(static_cast<size_t>(sim.nvramSize()), 0);
    int requests = 0;
    long bytes = 0;
    double boundMs = 0;
    const double charMs = 10000.0 / baud;
    const auto t0 = Clock::now();
    for (size_t i = 0; i < fields.size();) {
        BYTE buf[256];
        int len;
        int offset = fields[i].offset;
        int rc;
        if (fields[i].size >= 50) {
            len = 255;
            rc = GetNamedNVRAMParameter(h, &w, &Waiter::Callback, fields[i].path.c_str(), buf, &len);
            ++i;
        } else {
            size_t j = i + 1;
            while (j < fields.size() && fields[j].size < 50 &&
                   fields[j].offset + fields[j].size - fields[i].offset <= 49)
                ++j;
            len = fields[j - 1].offset + fields[j - 1].size - offset;
            rc = GetAddressedNVRAMParameter(h, &w, &Waiter::Callback, offset, buf, &len);
            i = j;
        }
        const int asked = len;
        if (rc != 0 || w.final(10000) != eBCN_COMPLETE || len != asked) {
            std::fprintf(stderr, "read at %d failed\n", offset);
            return BenchBounds::kDidNotFinish;
        }
        std::memcpy(nvram.data() + offset, buf, static_cast<size_t>(len));
        ++requests;
        bytes += len;
        // The frame paced at 10 ms a character, then the reply line with its line ends
        // ("\r\n$1,R,OOOO," + 3 characters a byte + "*CRC\r\n") at the line's speed.
        boundMs += kFrameChars * kPacedCharMs + (19 + 3 * len) * charMs;
    }
    const double tookMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    const bool same = nvram == sim.image();

    std::printf("NVRAM read: %ld bytes in %d requests at %d baud, %.0f ms%s\n", bytes, requests,
                baud, tookMs, same ? "" : "  (DATA DIFFERS FROM THE BEACON)");
    std::printf("protocol bound: %.0f ms, ratio %.3f\n", boundMs, tookMs / boundMs);

    // The same bound with each reply's time as the simulator really sent it: its pacing may be
    // slower than the nominal character time, which no client can make up for.
    double pacedBoundMs = 0, replyMs = 0;
    long replyChars = 0;
    int replies = 0;
    for (const beaconsim::LogEntry &e : sim.log()) {
        if (e.dir != beaconsim::Dir::Tx || e.bytes.find("$1,R,") == std::string::npos)
            continue;
        const double ms = std::chrono::duration<double, std::milli>(e.end - e.time).count();
        ++replies;
        replyMs += ms;
        replyChars += static_cast<long>(e.bytes.size()) - 1;
        // first character, the spread to the last, and the line end that follows
        pacedBoundMs += kFrameChars * kPacedCharMs + ms + 3 * charMs;
    }
    if (replies == requests && replyChars > 0) {
        std::printf("simulator's replies: %.3f ms a character (nominal %.3f ms)\n",
                    replyMs / replyChars, charMs);
        std::printf("bound with the simulator's reply times: %.0f ms, ratio %.3f\n",
                    pacedBoundMs, tookMs / pacedBoundMs);
    }

    DisconnectBeacon(h, &w, &Waiter::Callback);
    w.final(3000);
    DestroyConnectionFunction(h);
    sim.stop();
    if (!std::getenv("LINK_BENCH_KEEP_LOG")) {
        std::remove((std::string(work) + "/Connection.txl").c_str());
        rmdir(work);
    } else {
        std::printf("link log: %s/Connection.txl\n", work);
    }

    BenchBounds::Checks checks;
    checks.holds("data read = the beacon's NVRAM", same);
    checks.atMost("read / protocol bound", tookMs / boundMs, kReadRatioBound);
    checks.atMost("worker CPU connected and idle", idleShare, kWorkerShareBound, "% of a core");
    checks.atMost("worker CPU reading, nothing arriving", readingShare, kWorkerShareBound,
                  "% of a core");
    return checks.finish();
}
