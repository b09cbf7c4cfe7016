// beaconsim: a programming pen with a beacon behind it, on a pseudo-terminal, for running
// the program or the link library by hand without hardware.
#include "beaconsim.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>

using namespace beaconsim;

namespace {

// sig_atomic_t with volatile is the kind of object a signal handler may portably write. The wait
// loop in main() polls it, so no lock or wake-up is involved.
volatile std::sig_atomic_t stopRequested = 0;
// Sets the flag and nothing more: printing or stopping the simulator inside a handler would not be
// async-signal-safe, so main() does both after its loop ends.
void onSignal(int) { stopRequested = 1; }

// Printed whole by --help on standard output; option errors go to standard error and only point
// here. Defaults named in the text, such as 5 for junk-stream and 1 for --com, are copies of
// values in applyFault() and main(), so change both places together.
const char *usage =
    "Usage: beaconsim [options]\n"
    "\n"
    "Plays a programming pen with a beacon behind it on a pseudo-terminal. It prints the\n"
    "device to use (VESSORA_COM<n>=/dev/pts/N), then answers until Ctrl-C: the pen sends its\n"
    "mode banner \"CUR<d>\" each time the port is opened and takes \"ENA1\"..\"ENA3\"; the\n"
    "console answers each carriage return with '>' and knows \"echo 0\", \"echo 1\", \"cpu_id\",\n"
    "\"ver\", \"rx get_id\", \"shutdown\" and the '$' parameter frames W, Q, C and Z on an\n"
    "NVRAM image filled from the layout's defaults. Every byte is logged on standard output.\n"
    "\n"
    "Running it beside the program:\n"
    "  1. In one terminal:      build/bin/beaconsim --com 1 --write-ports-conf\n"
    "     It prints e.g. VESSORA_COM1=/dev/pts/5 and records COM1=/dev/pts/5 in\n"
    "     $XDG_CONFIG_HOME/Vessora/ports.conf (~/.config/Vessora/ports.conf).\n"
    "  2. In another terminal:  cd build/bin && VESSORA_COM1=/dev/pts/5 ./Vessora\n"
    "     (the environment variable is enough; ports.conf serves programs started otherwise).\n"
    "     Choose COM1 in the serial settings and press Connect.\n"
    "\n"
    "Options:\n"
    "  --layout FILE          NVRAM layout file (default: built-in copy of data/xml/nv_56.xml)\n"
    "  --cpu-id A,B,C         the three CPU id words in hex (they also give the '$0' seed)\n"
    "  --ver TEXT             answer to \"ver\" (default \"2.05\")\n"
    "  --rx-id TEXT           answer to \"rx get_id\" (default \"1A2B3C4D\")\n"
    "  --pen-mode D           profile digit the pen starts in, 1 to 3 (default 1)\n"
    "  --pen-delay MS         time from the port opening to the banner (default 50)\n"
    "  --no-echo              console echo off from the start (default on until \"echo 0\")\n"
    "  --pace                 send each byte at the line's character time (10 bits / baud)\n"
    "  --set PATH=HEX         start value of a parameter, bytes in NVRAM order (repeatable),\n"
    "                         e.g. --set history/ProductLifeLog/TotalSystemTicks=F44E0800\n"
    "  --pcb-ident-without-checksum\n"
    "                         product/pcb_ident without its \"*XX\" checksum mark (a board the\n"
    "                         marine factory page questions)\n"
    "  --com N                COM number to print the assignment for (default 1)\n"
    "  --write-ports-conf     also write COM<N>=<device> into ports.conf\n"
    "  --fault NAME[=VALUE]   script a fault (repeatable):\n"
    "                           silent-pen, junk-before-banner=TEXT, silent-console,\n"
    "                           prompts-then-silence=N, only-9600, silent-frames=N,\n"
    "                           cut-replies=N, bad-crc-replies=N, params-errors=N,\n"
    "                           lower-case-hex, short-read=N, echo-with-reply,\n"
    "                           no-prompt-after-shutdown, vanish-at-frame=N,\n"
    "                           vanish-at-write=N, silent-at-write=N,\n"
    "                           junk-stream[=MS] (a junk byte every MS ms, default 5),\n"
    "                           junk-text=TEXT (the junk stream sends TEXT each time),\n"
    "                           answer-delay=MS (each frame answered MS ms late),\n"
    "                           answer-twice (each frame's answer sent twice),\n"
    "                           pen-passes-line-end (the carriage return after the banner\n"
    "                           reaches the console), line-answer-delay=MS (each console line\n"
    "                           that is not a frame answered MS ms late),\n"
    "                           console-asleep[=N] (the console loses the first N carriage\n"
    "                           returns after each opening)\n"
    "  --quiet                no byte log on standard output\n"
    "  --duration S           stop after S seconds (default: run until Ctrl-C)\n"
    "  --help                 this text\n";

// Makes logged bytes readable on one line: 0x20 to 0x7E pass through and any other byte becomes
// its hex value in brackets, so "ver" with its carriage return shows as ver[0D].
std::string printable(const std::string &s)
{
    std::string out;
    char b[8];
    // The loop variable must be unsigned: where char is signed, a byte such as 0x80 would reach
    // %02X as a negative int and print as FFFFFF80.
    for (unsigned char c : s) {
        if (c >= 0x20 && c <= 0x7E) {
            out += static_cast<char>(c);
        } else {
            std::snprintf(b, sizeof b, "[%02X]", c);
            out += b;
        }
    }
    return out;
}

// Reads hex digits two at a time in the order written, after an optional 0x: "F44E0800" gives F4,
// 4E, 08, 00, with no byte swapping. The bytes are appended, so pass an empty vector, and ignore
// its contents on false because earlier pairs may already be in it.
bool parseHexBytes(const std::string &text, std::vector<uint8_t> &out)
{
    std::string t = text;
    if (t.size() >= 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X'))
        t = t.substr(2);
    // An odd digit count would leave half a byte, and an empty value would set nothing, so "0x"
    // alone is refused too.
    if (t.empty() || t.size() % 2)
        return false;
    for (size_t i = 0; i < t.size(); i += 2) {
        char *end = nullptr;
        std::string pair = t.substr(i, 2);
        long v = std::strtol(pair.c_str(), &end, 16);
        // strtol stops at the first character that is not a hex digit, so a nonzero *end means the
        // pair was not used up: "4G" stops at the G.
        if (*end)
            return false;
        out.push_back(static_cast<uint8_t>(v));
    }
    return true;
}

// Accepts whole decimal numbers from 0 to 1000000 and leaves v untouched on failure, so a caller's
// default survives. The upper limit also keeps the cast to int from overflowing.
bool toInt(const std::string &s, int &v)
{
    char *end = nullptr;
    long l = std::strtol(s.c_str(), &end, 10);
    // The test for an empty string is needed because strtol returns 0 for it with *end already at
    // the terminator, which would pass as a valid zero.
    if (s.empty() || *end || l < 0 || l > 1000000)
        return false;
    v = static_cast<int>(l);
    return true;
}

// Turns one NAME or NAME=VALUE into a setting in f. Repeated --fault options add up in the same
// Faults, and a fault named twice keeps its last value. False means the name is unknown or its
// value does not fit.
bool applyFault(const std::string &text, Faults &f)
{
    // Splits at the first '=', so a text value may contain more of them: "junk-text=A=B" sends
    // A=B. Without one, substr(0, npos) yields the whole text as the name.
    size_t eq = text.find('=');
    std::string name = text.substr(0, eq);
    std::string value = eq == std::string::npos ? std::string() : text.substr(eq + 1);
    bool hasValue = eq != std::string::npos;
    // The count used when no value is given: "cut-replies" means 1, "cut-replies=3" means 3.
    int n = 1;
    // These two take free text, so they must skip the number check below; a new fault with a text
    // value has to be added here as well.
    const bool textValue = name == "junk-before-banner" || name == "junk-text";
    if (hasValue && !textValue && !toInt(value, n))
        return false;
    // Two numeric faults have their own default in place of 1: prompts-then-silence uses 4 and
    // junk-stream 5. The branches that also test hasValue have no default, so "answer-delay"
    // without a value falls through to the last else and is refused.
    if (name == "silent-pen")
        f.silentPen = true;
    else if (name == "junk-before-banner")
        f.junkBeforeBanner = hasValue ? value : "xx";
    else if (name == "silent-console")
        f.silentConsole = true;
    else if (name == "prompts-then-silence")
        f.promptsBeforeSilence = hasValue ? n : 4;
    else if (name == "only-9600")
        f.only9600 = true;
    else if (name == "silent-frames")
        f.silentFrames = n;
    else if (name == "cut-replies")
        f.cutReplies = n;
    else if (name == "bad-crc-replies")
        f.badCrcReplies = n;
    else if (name == "params-errors")
        f.paramsErrors = n;
    else if (name == "lower-case-hex")
        f.lowerCaseHex = true;
    else if (name == "short-read")
        f.shortReadBy = n;
    else if (name == "echo-with-reply")
        f.echoWithReply = true;
    else if (name == "no-prompt-after-shutdown")
        f.noPromptAfterShutdown = true;
    else if (name == "vanish-at-frame")
        f.vanishAtFrame = n;
    else if (name == "vanish-at-write")
        f.vanishAtWrite = n;
    else if (name == "silent-at-write")
        f.silentAtWrite = n;
    else if (name == "junk-stream")
        f.junkEveryMs = hasValue ? n : 5;
    else if (name == "junk-text" && hasValue)
        f.junkText = value;
    else if (name == "answer-delay" && hasValue)
        f.answerDelayMs = n;
    else if (name == "answer-twice")
        f.answerTwice = true;
    else if (name == "pen-passes-line-end")
        f.penPassesLineEnd = true;
    else if (name == "line-answer-delay" && hasValue)
        f.lineAnswerDelayMs = n;
    else if (name == "console-asleep")
        f.asleepCarriageReturns = n;
    else
        return false;
    return true;
}

// Returns 2 so that main() can report and leave in one statement. Exit code 2 thus marks a bad
// command line, and 1 a failure to start or to write ports.conf.
int bad(const std::string &msg)
{
    std::fprintf(stderr, "beaconsim: %s\nTry 'beaconsim --help'.\n", msg.c_str());
    return 2;
}

} // namespace

// Options are handled from left to right: a later one overrides an earlier one, and the first bad
// one ends the program before a simulator is built.
int main(int argc, char **argv)
{
    Options opt;
    int com = 1;
    bool writeConf = false, quiet = false;
    // Negative means no time limit. toInt() refuses negative numbers, so this value cannot come
    // from the command line.
    int duration = -1;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Fetches the option's value and moves i past it, so the loop does not take the value for
        // an option. At the end of the arguments it returns false and leaves v alone.
        auto next = [&](std::string &v) {
            if (i + 1 >= argc)
                return false;
            v = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            std::fputs(usage, stdout);
            return 0;
        } else if (a == "--layout") {
            if (!next(opt.layoutPath))
                return bad("--layout needs a file");
        } else if (a == "--cpu-id") {
            unsigned long w[3];
            char tail;
            // The trailing %c catches anything after the third word, so only a result of exactly 3
            // is good: "1,2,3" converts 3 items, "1,2" gives 2 and "1,2,3x" gives 4.
            if (!next(v) || std::sscanf(v.c_str(), "%lx,%lx,%lx%c", &w[0], &w[1], &w[2], &tail) != 3)
                return bad("--cpu-id needs three hex words separated by commas");
            for (int k = 0; k < 3; ++k)
                opt.cpuId[k] = static_cast<uint32_t>(w[k]);
        } else if (a == "--ver") {
            if (!next(opt.verAnswer))
                return bad("--ver needs a text");
        } else if (a == "--rx-id") {
            if (!next(opt.rxIdAnswer))
                return bad("--rx-id needs a text");
        } else if (a == "--pen-mode") {
            // The length test comes before v[0] is compared, and it refuses "12". The mode is kept
            // as the character '1' to '3', not as a number.
            if (!next(v) || v.size() != 1 || v[0] < '1' || v[0] > '3')
                return bad("--pen-mode needs 1, 2 or 3");
            opt.penMode = v[0];
        } else if (a == "--pen-delay") {
            if (!next(v) || !toInt(v, opt.penAnswerDelayMs))
                return bad("--pen-delay needs milliseconds");
        } else if (a == "--no-echo") {
            opt.echoAtStart = false;
        } else if (a == "--pace") {
            opt.pacing = true;
        } else if (a == "--set") {
            std::vector<uint8_t> bytes;
            size_t eq;
            // The order of the tests matters: eq is assigned only after next() has filled v, and
            // substr runs only once an '=' has been found.
            if (!next(v) || (eq = v.find('=')) == std::string::npos || !parseHexBytes(v.substr(eq + 1), bytes))
                return bad("--set needs PATH=HEX");
            // The path is not checked yet, because a later --layout may still change which
            // parameters exist; that happens once the simulator is built.
            opt.values[v.substr(0, eq)] = bytes;
        } else if (a == "--pcb-ident-without-checksum") {
            opt.pcbIdentWithoutChecksum = true;
        } else if (a == "--com") {
            if (!next(v) || !toInt(v, com) || com < 1)
                return bad("--com needs a number from 1");
        } else if (a == "--write-ports-conf") {
            writeConf = true;
        } else if (a == "--fault") {
            if (!next(v) || !applyFault(v, opt.faults))
                return bad("unknown fault '" + v + "'");
        } else if (a == "--quiet") {
            quiet = true;
        } else if (a == "--duration") {
            if (!next(v) || !toInt(v, duration))
                return bad("--duration needs seconds");
        } else {
            return bad("unknown option '" + a + "'");
        }
    }

    // Zero point of the log's millisecond column, taken before the simulator is built so that the
    // times count from there.
    const Clock::time_point t0 = Clock::now();
    if (!quiet) {
        // A line reads like "12.500 R:ver[0D]", padded on the left; the tag is R for Rx, T for Tx
        // and D for any other direction. Flushing each line keeps a redirected log current.
        opt.onLog = [t0](const LogEntry &e) {
            double ms = std::chrono::duration<double, std::milli>(e.time - t0).count();
            const char *tag = e.dir == Dir::Rx ? "R" : e.dir == Dir::Tx ? "T" : "D";
            std::printf("%10.3f %s:%s\n", ms, tag, printable(e.bytes).c_str());
            std::fflush(stdout);
        };
    }
    // opt must be complete here, log callback included, since this is where the simulator receives
    // it.
    Simulator sim(opt);
    // Checked before start(), so a misspelt path ends with exit code 2 before the simulator runs.
    for (const auto &kv : opt.values)
        if (!sim.field(kv.first))
            return bad("--set: no parameter " + kv.first + " in the layout");
    if (!sim.start()) {
        std::fprintf(stderr, "beaconsim: %s\n", sim.lastError().c_str());
        return 1;
    }
    std::printf("%s\n", sim.comAssignment(com).c_str());
    std::printf("layout version %d, NVRAM %d bytes, product area %d bytes, seed %04X\n",
                sim.layoutVersion(), sim.nvramSize(), sim.productAreaSize(), sim.serialSeed());
    // Comes after a successful start(), so a failed start leaves ports.conf as it was.
    if (writeConf) {
        std::string err;
        if (!sim.writePortsConf(com, &err)) {
            std::fprintf(stderr, "beaconsim: %s\n", err.c_str());
            return 1;
        }
        std::printf("COM%d=%s written to ports.conf\n", com, sim.slavePath().c_str());
    }
    // Standard output is block buffered when it goes to a pipe or file; without this, a script
    // waiting for the device line might not see it, above all with --quiet.
    std::fflush(stdout);

    // From here on Ctrl-C or SIGTERM ends the loop below instead of killing the process, so stop()
    // and the closing counters still run.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // Without a limit, end is simply the current time and goes unused, because the loop tests
    // duration < 0 first. With --duration 0 the loop ends at once.
    auto end = Clock::now() + std::chrono::seconds(duration < 0 ? 0 : duration);
    // Also ends when the simulator is no longer running. The 50 ms sleep bounds roughly how late a
    // signal or the time limit is noticed.
    while (!stopRequested && sim.running() && (duration < 0 || Clock::now() < end))
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    sim.stop();

    Counters c = sim.counters();
    std::printf("opens %d, banners %d, ENA %d, CR %d, prompts %d, shutdowns %d, frames W %d Q %d C %d "
                "Z %d other %d, rejected %d, PARAMS_ERROR %d, markers %zu\n",
                c.opens, c.banners, c.enaProfiles, c.carriageReturns, c.prompts, c.shutdowns, c.framesWrite,
                c.framesRead, c.framesCommit, c.framesReset, c.framesOther, c.framesRejected, c.paramsErrors,
                sim.markers().size());
    return 0;
}
