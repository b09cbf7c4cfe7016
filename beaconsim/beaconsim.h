// beaconsim: a programming pen with a beacon behind it, on a pseudo-terminal.
//
// The simulator opens a pseudo-terminal master and plays the far end of the serial line: the
// pen (mode banner after the port opens, "ENA" profile texts) and the beacon's console
// (prompts, "echo", "cpu_id", "ver", "rx get_id", "shutdown" and the CRC-protected '$'
// parameter frames on an NVRAM image built from a layout file). It runs on its own thread;
// every accessor is thread-safe and returns a copy.
#ifndef BEACONSIM_BEACONSIM_H
#define BEACONSIM_BEACONSIM_H

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace beaconsim {

using Clock = std::chrono::steady_clock;

// Scripted misbehaviour. Counters ("the next n ...") go down as they are used; faults() shows
// what is left.
struct Faults {
    bool silentPen = false;             // no banner when the port opens; bytes go straight on
    std::string junkBeforeBanner;       // bytes sent right before "CUR<d>" on the banner line
    bool silentConsole = false;         // the console never answers (the pen still does)
    int promptsBeforeSilence = -1;      // >= 0: that many more prompts, then the console is mute
    bool only9600 = false;              // the console hears nothing unless the line runs at 9600
    int silentFrames = 0;               // the next n good frames: no answer, not acted on
    int cutReplies = 0;                 // the next n replies stop half-way (frame acted on)
    int badCrcReplies = 0;              // the next n replies carry a wrong CRC (acted on)
    int paramsErrors = 0;               // the next n good frames are refused: "$1,PARAMS_ERROR,"
    bool lowerCaseHex = false;          // hex digits of replies (data and CRC) in lower case
    int shortReadBy = 0;                // read replies carry this many data fields fewer
    bool echoWithReply = false;         // frame echo (without its CR) and reply on one line
    bool noPromptAfterShutdown = false; // "shutdown\r" is taken but gets no prompt
    int vanishAtFrame = 0;              // > 0: the device disappears when that frame arrives
                                        // (counted from start, 1 = the first frame)
    int vanishAtWrite = 0;              // > 0: the device disappears when the nth frame from now
                                        // that stores (a write, commit or reset) arrives; that
                                        // frame is not acted on
    int silentAtWrite = 0;              // > 0: the nth storing frame from now and everything after
                                        // it get no answer, not acted on (the console goes mute)
    int junkEveryMs = 0;                // > 0: a noisy line / wrong device: one junk byte every
                                        // n ms while the port is open, the console hears nothing
    std::string junkText;               // with junkEveryMs: this text each time in place of a
                                        // junk byte (prompts, line ends that never stop)
    int answerDelayMs = 0;              // > 0: a slow beacon: the answer to each frame goes out
                                        // that many ms after the frame's line end
    bool answerTwice = false;           // the answer to each frame (reply and prompt) goes out
                                        // twice, the copy right after it (a pen that repeats)
    bool penPassesLineEnd = false;      // the line end that ends the pen's command mode (the
                                        // carriage return after its banner) goes on to the console
    int lineAnswerDelayMs = 0;          // > 0: a slow console: the answer to each console line
                                        // that is not a frame goes out that many ms after the
                                        // line's end (the echo at once)
    int asleepCarriageReturns = 0;      // a console asleep: the first n carriage returns it gets
                                        // after each opening are lost (no echo, no answer); kept
                                        // for every opening, not used up
};

enum class Dir { Rx, Tx, Event };

// One log record: bytes read from the line (Rx), bytes written to it (Tx, one record per
// answer; `time` is when the writing of its first byte began and `end` when that of its last
// byte began, both stamped before the write), or a note (Event).
struct LogEntry {
    Clock::time_point time;
    Clock::time_point end;
    Dir dir = Dir::Event;
    std::string bytes;
    // Sent bytes: the longest time between two writes of the record (a thread that waited for
    // a scheduler round leaves the line silent that long).
    Clock::duration longestGap{};
};

enum class FrameOutcome {
    Success,     // carried out, "$1,SUCCESS," sent
    ReadData,    // "$1,R,..." sent
    ParamsError, // refused, "$1,PARAMS_ERROR," sent
    Ignored,     // bad CRC / seed or not a frame: not acted on, no frame reply
};

// A '$' line as the beacon received it and what it did with it.
struct FrameRecord {
    Clock::time_point time;
    std::string text;       // the line without its carriage return
    char kind = 0;          // '0' (seeded) or '1'
    char letter = 0;        // 'W', 'Q', 'C', 'Z' (or whatever stood there)
    bool crcOk = false;
    FrameOutcome outcome = FrameOutcome::Ignored;
    std::string reason;     // why it was refused or ignored (empty when carried out)
    int offset = -1;        // W, Q
    int length = -1;        // W, Q
    int mask = -1;          // Z
    std::vector<uint8_t> data; // W: the bytes written
    std::string reply;      // the reply line as meant (before faults cut or spoil it)
};

// A write to the extended addresses 0x8000-0x8004.
struct Marker {
    Clock::time_point time;
    uint16_t address = 0;
    std::vector<uint8_t> data;
};

struct Counters {
    int opens = 0;            // the slave side was opened (the pen's break)
    int closes = 0;
    int banners = 0;          // "CUR<d>" lines sent
    int enaProfiles = 0;      // "ENA1".."ENA3" taken
    int carriageReturns = 0;  // every 0x0D received
    int prompts = 0;          // '>' sent
    int commands = 0;         // console lines other than empty ones and '$' frames
    int shutdowns = 0;        // "shutdown" commands
    int framesWrite = 0;      // '$' frames received, by letter (good or bad)
    int framesRead = 0;
    int framesCommit = 0;
    int framesReset = 0;
    int framesOther = 0;      // other letters and lines too short to name one
    int framesRejected = 0;   // CRC or seed wrong: not acted on
    int paramsErrors = 0;     // "$1,PARAMS_ERROR," sent
    int commits = 0;          // commits carried out
    int resets = 0;           // resets carried out
    int junkBytes = 0;        // bytes sent by the junk fault
    int answerCopies = 0;     // frame answers sent a second time by the answer-twice fault
};

// One parameter of the layout.
struct Field {
    std::string path;          // "perm/LiveCode/code"
    int offset = 0;
    int size = 0;              // bytes
    std::string datatype;
    bool array = false;
    std::vector<uint8_t> defaultValue; // NVRAM byte order, zero-filled to size
};

struct Options {
    std::string layoutPath;            // empty: the built-in copy of data/xml/nv_56.xml
    uint32_t cpuId[3] = {0x0012A3F4u, 0x3C5D7E9Bu, 0x00004D5Eu};
    std::string verAnswer = "2.05";
    std::string rxIdAnswer = "1A2B3C4D";
    char penMode = '1';                // mode digit the pen starts in ('1'..'3')
    bool pacing = false;               // send each byte at the line's character time
    int penAnswerDelayMs = 50;         // open -> banner (the pen answers after its break)
    bool echoAtStart = true;           // console echo until "echo 0"
    std::map<std::string, std::vector<uint8_t>> values; // start values over the defaults
    bool pcbIdentWithoutChecksum = false; // product/pcb_ident starts as its default cut at
                                          // '*' (a board whose checksum mark is missing)
    Faults faults;
    std::function<void(const LogEntry &)> onLog; // called on the simulator's thread
};

class Simulator {
public:
    explicit Simulator(const Options &options);
    ~Simulator(); // stop()
    Simulator(const Simulator &) = delete;
    Simulator &operator=(const Simulator &) = delete;

    // Opens a pseudo-terminal and starts the thread (the layout is read by the constructor).
    // False with lastError() when the layout or the pseudo-terminal cannot be had, or after
    // vanish(). After stop() it starts again on a new device, memory and records kept.
    bool start();
    void stop();
    bool running() const;
    std::string lastError() const;

    // The device the client opens ("/dev/pts/5"); empty before start().
    std::string slavePath() const;
    bool slaveOpen() const;
    int lineBaud() const;              // the slave's speed as the client set it; 0 unknown
    double charTimeMs() const;         // 10 bits at lineBaud()

    // "VESSORA_COM<n>=<slave path>"
    std::string comAssignment(int n) const;
    // setenv("VESSORA_COM<n>", slave path) in this process.
    bool exportCom(int n) const;
    // Writes (or replaces) the line "COM<n>=<slave path>" of $XDG_CONFIG_HOME/Vessora/ports.conf.
    bool writePortsConf(int n, std::string *error = nullptr) const;

    // The device disappears: the master is closed, the client's reads and writes fail.
    void vanish();
    bool vanished() const;

    // Layout and memory.
    const std::vector<Field> &fields() const;  // fixed after start()
    const Field *field(const std::string &path) const;
    int layoutVersion() const;   // menuset version
    int productAreaSize() const; // offset of product/crc + 2
    int nvramSize() const;       // end of the last field
    uint16_t serialSeed() const; // seed of the '$0' frames for options().cpuId
    std::vector<uint8_t> image() const;          // working NVRAM (reads see this)
    std::vector<uint8_t> committedImage() const; // what the last commit (or reset) stored
    std::vector<uint8_t> value(const std::string &path) const;
    std::vector<uint8_t> committedValue(const std::string &path) const;
    // Sets a parameter in both images (a beacon programmed that way). False: unknown path.
    bool setValue(const std::string &path, const std::vector<uint8_t> &bytes);
    std::vector<Marker> markers() const;

    // Log, frames, counters.
    std::vector<LogEntry> log() const;
    std::vector<FrameRecord> frames() const;
    Counters counters() const;
    std::string received() const;  // every byte read, in order
    std::string sent() const;      // every byte written, in order
    void clearLog();               // log, frames, received(), sent() and markers

    // Faults may change at any time.
    void setFaults(const Faults &faults);
    Faults faults() const;
    char penMode() const;
    bool echoOn() const;

    // Waits (polling every ms) until cond() is true or timeoutMs passed; the result of cond().
    bool waitFor(const std::function<bool()> &cond, int timeoutMs) const;

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

// Protocol helpers (the simulator's own CRC code).
// CRC-16, polynomial 0x1021, MSB first, no reflection, no final XOR, from `start`.
uint16_t crc16(const void *data, size_t len, uint16_t start);
inline uint16_t crc16(const std::string &s, uint16_t start) { return crc16(s.data(), s.size(), start); }
// Seed of '$0' frames: CRC-16 from 0x7E53 over the three words, each least significant byte first.
uint16_t serialSeedOf(const uint32_t cpuId[3]);
// A request frame: kind '0' or '1', body such as "W,0100,02,12,AB," (ends with its comma);
// gives "$<kind>,<body>*<CRC>\r" with the CRC over body from `start`.
std::string makeFrame(char kind, const std::string &body, uint16_t start);
// A reply line's body ("SUCCESS,", "R,0002,38,") -> "$1,<body>*<CRC>" (no line end).
std::string makeReply(const std::string &body);
// True when a reply line (with or without line end) carries a right CRC.
bool replyCrcOk(const std::string &line);

} // namespace beaconsim

#endif
