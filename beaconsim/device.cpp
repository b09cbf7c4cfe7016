/*
 * Simulates a pen with a beacon console behind it. Bytes enter through input() and go, one at a
 * time, to the pen's command mode or to the console's line buffer, where a carriage return runs
 * the line as a text command or, if it starts with '$', as a checksummed frame. Frames work on
 * image, the working copy of the NVRAM, and a commit copies it to committed. Answers leave through
 * m_send at once or wait in m_later for tick(), so the owner has to call tick() when nextTimer()
 * falls due. The settings in faults bend this path, and several count down as they are used.
 */
#include "device.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace beaconsim {
namespace detail {

namespace {

// Reset mask bits and the parameter groups they restore.
const struct {
    int bit;
    // A field belongs to a group when its path starts with this text, so bit 0x04 also takes in
    // the param/VHF/ fields that 0x08 restores alone.
    const char *prefix;
} resetGroups[] = {
    {0x01, "product/"}, {0x02, "perm/"},    {0x04, "param/"},
    {0x08, "param/VHF/"}, {0x10, "history/"}, {0x20, "history/FuelGaugeLog/"},
};
// The six group bits together; a new group must be added here too, or act() refuses its bit.
const int resetMaskAll = 0x3F;

// Exactly `width` upper-case hex digits.
bool upperHex(const std::string &s, size_t width, int &value)
{
    if (s.size() != width)
        return false;
    // A failure further down leaves a partial value behind, 1 for "1G", so callers must test the
    // result before they use it.
    value = 0;
    for (char c : s) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        value = value * 16 + d;
    }
    return true;
}

std::string hex(unsigned v, int width)
{
    // The width is a minimum, filled with zeros: 0x1F with width 4 gives "001F".
    char b[16];
    std::snprintf(b, sizeof b, "%0*X", width, v);
    return b;
}

std::string lower(std::string s)
{
    // tolower() is undefined for negative values, hence the detour through unsigned char.
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string trim(const std::string &s)
{
    size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos)
        return {};
    size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

} // namespace

// The order matters: defaults first, then the checksum mark, then the option values, so a value
// given for product/pcb_ident has the last word. The layout is held by reference and must outlive
// the device.
Device::Device(const Options &options, const Layout &layout, std::function<void(const std::string &)> note,
               std::function<void(const std::string &)> send)
    : m_opt(options), m_layout(layout), m_note(std::move(note)), m_send(std::move(send))
{
    image = layout.defaultImage();
    if (options.pcbIdentWithoutChecksum)
        dropChecksumMark(layout.find("product/pcb_ident"));
    for (const auto &kv : options.values) {
        const Field *f = layout.find(kv.first);
        if (!f)
            continue;
        // A value longer than its field is cut, and a shorter one leaves the default in the
        // remaining bytes.
        size_t n = std::min(kv.second.size(), static_cast<size_t>(f->size));
        std::copy(kv.second.begin(), kv.second.begin() + static_cast<long>(n), image.begin() + f->offset);
    }
    // Copied after the options are applied, so both images start out equal.
    committed = image;
    faults = options.faults;
    penMode = options.penMode;
    echo = options.echoAtStart;
    seed = serialSeedOf(options.cpuId);
}

// Zero-fills the identification text from its '*' on.
void Device::dropChecksumMark(const Field *ident)
{
    if (!ident)
        return;
    const auto begin = image.begin() + ident->offset;
    const auto end = begin + ident->size;
    // "AB*12" becomes "AB" and three zeros; without a '*' the search returns end and nothing
    // changes.
    std::fill(std::find(begin, end, static_cast<uint8_t>('*')), end, 0);
}

// Replaces the whole set, so the countdown faults start again from the numbers in f. Junk that was
// already running keeps its due time. For newly started junk the old due time may lie far back,
// and sendJunk() would make up for all of it in one burst.
void Device::setFaults(const Faults &f)
{
    // Junk that starts now begins one period from now.
    if (f.junkEveryMs > 0 && faults.junkEveryMs <= 0)
        m_junkDue = Clock::now() + std::chrono::milliseconds(f.junkEveryMs);
    faults = f;
}

// Time of the next event tick() has to handle, or max() if nothing is waiting. Looking at the
// front of m_later is enough, because tick() sends from the front and later entries cannot
// overtake it.
Clock::time_point Device::nextTimer() const
{
    Clock::time_point next = Clock::time_point::max();
    if (m_bannerPending)
        next = m_bannerDue;
    if (junkRunning())
        next = std::min(next, m_junkDue);
    if (!m_later.empty())
        next = std::min(next, m_later.front().first);
    return next;
}

// Collects the text before choosing between sending and queueing, so frame() can repeat it in
// either case. A zero m_answerDue means send at once.
void Device::answer(const std::string &bytes)
{
    if (m_keepAnswer)
        m_frameAnswer += bytes;
    if (m_answerDue != Clock::time_point{})
        m_later.emplace_back(m_answerDue, bytes);
    else
        m_send(bytes);
}

// Every byte value, in a fixed pseudo-random order: terminators and '$' included now and then.
void Device::sendJunk(Clock::time_point now)
{
    // Sends one portion for each period that has passed, so a late tick catches up. With a period
    // of 10 ms, a due time of 100 and now at 125, portions go out for 100, 110 and 120, and the
    // next is due at 130. The period must be positive, which junkRunning() ensures.
    const auto period = std::chrono::milliseconds(faults.junkEveryMs);
    std::string out;
    while (m_junkDue <= now && out.size() < 4096) {
        if (faults.junkText.empty()) {
            // A xorshift step never turns a non-zero state into zero, so the non-zero start value
            // keeps the sequence going. The state carries on when the port is reopened.
            m_junkState ^= m_junkState << 13;
            m_junkState ^= m_junkState >> 17;
            m_junkState ^= m_junkState << 5;
            out += static_cast<char>(m_junkState >> 24);
        } else {
            out += faults.junkText;
        }
        m_junkDue += period;
    }
    // Still due here means the 4096-byte limit ended the loop; the rest of the backlog is skipped.
    if (m_junkDue <= now)
        m_junkDue = now + period;
    counters.junkBytes += static_cast<int>(out.size());
    m_send(out);
}

// Puts the pen back into command mode and schedules its banner. The echo setting, the pen mode and
// both images survive from the previous connection.
void Device::portOpened(Clock::time_point now)
{
    m_line.clear();
    m_lineOverflow = false;
    m_penBuf.clear();
    m_open = true;
    m_lostCarriageReturns = 0;
    m_junkDue = now + std::chrono::milliseconds(std::max(0, faults.junkEveryMs));
    if (faults.silentPen) {
        // With command mode off, the first byte goes straight to the console.
        m_penCommand = false;
        m_bannerPending = false;
        m_note("pen: silent (fault)");
        return;
    }
    m_penCommand = true;
    m_bannerPending = true;
    m_bannerDue = now + std::chrono::milliseconds(std::max(0, m_opt.penAnswerDelayMs));
}

void Device::portClosed()
{
    m_open = false;
    m_bannerPending = false;
    m_penCommand = false;
    m_penBuf.clear();
    m_line.clear();
    m_lineOverflow = false;
    // Late answers of this connection must not turn up on the next one.
    m_later.clear();
}

void Device::tick(Clock::time_point now)
{
    if (m_bannerPending && now >= m_bannerDue) {
        // Cleared before sending, so one opening gives one banner. Input does not cancel a waiting
        // banner; closing the port does.
        m_bannerPending = false;
        ++counters.banners;
        m_send(faults.junkBeforeBanner + "CUR" + std::string(1, penMode) + "\r\n");
    }
    if (junkRunning() && now >= m_junkDue)
        sendJunk(now);
    // Stops at the first entry that is not due yet, which keeps the answers in order.
    while (!m_later.empty() && m_later.front().first <= now) {
        m_send(m_later.front().second);
        m_later.pop_front();
    }
}

// The receiver is chosen anew for each byte, because one chunk can end the pen's command mode
// halfway. In "ENA2\r" the pen takes the first four bytes and the console gets the carriage
// return, an empty line that brings a prompt.
void Device::input(const std::string &bytes, int baud, Clock::time_point now)
{
    for (char c : bytes) {
        // Once a frame has made the device vanish, the rest of the chunk is dropped.
        if (m_vanish)
            return;
        if (c == '\r')
            ++counters.carriageReturns;
        if (m_penCommand)
            penByte(c, baud, now);
        else
            consoleByte(c, baud, now);
    }
}

// Collects bytes as long as they can still become ENA1, ENA2 or ENA3. A line end leaves command
// mode and throws away what was collected, so "EN\r" loses its two letters.
void Device::penByte(char c, int baud, Clock::time_point now)
{
    if (c == '\r' || c == '\n') {
        m_penCommand = false;
        m_penBuf.clear();
        m_note("pen: line end, passing through");
        if (faults.penPassesLineEnd) {
            m_note("pen: line end passed on to the console (fault)");
            consoleByte(c, baud, now);
        }
        return;
    }
    m_penBuf += c;
    static const std::string ena = "ENA";
    // True for "E", "EN" and "ENA": wait for the next byte.
    if (m_penBuf.size() <= ena.size() && ena.compare(0, m_penBuf.size(), m_penBuf) == 0)
        return;
    // "ENA2" sets penMode to '2', while "ENA7" falls through and all four bytes reach the console.
    // A frame's '$' fails at its first byte and is passed on unharmed.
    if (m_penBuf.size() == 4 && m_penBuf.compare(0, 3, ena) == 0 && c >= '1' && c <= '3') {
        penMode = c;
        ++counters.enaProfiles;
        m_penCommand = false;
        m_penBuf.clear();
        m_note(std::string("pen: profile ENA") + c);
        return;
    }
    // Anything else ends the pen's command mode and goes on to the beacon.
    std::string pass;
    pass.swap(m_penBuf);
    m_penCommand = false;
    for (char p : pass)
        consoleByte(p, baud, now);
}

// A promptsBeforeSilence of 0 means the allowance is used up, while a negative value sets no
// limit.
bool Device::consoleDeaf(int baud) const
{
    return faults.silentConsole || faults.promptsBeforeSilence == 0 || faults.junkEveryMs > 0
           || (faults.only9600 && baud != 9600);
}

void Device::consoleByte(char c, int baud, Clock::time_point now)
{
    // Dropping line feeds makes "\r\n" end one line, not two.
    if (consoleDeaf(baud) || c == '\n')
        return;
    // Asleep: the carriage return that would wake it is lost.
    if (c == '\r' && m_lostCarriageReturns < faults.asleepCarriageReturns) {
        // m_line is kept, so with one lost carriage return "ver\r\r" still runs "ver" once.
        ++m_lostCarriageReturns;
        m_note("console: asleep, carriage return lost (fault)");
        return;
    }
    if (c == '\r') {
        // runLine() gets a reference to m_line and reads m_lineOverflow, so both may be reset only
        // afterwards.
        runLine(m_line, now);
        m_line.clear();
        m_lineOverflow = false;
        return;
    }
    if (echo)
        m_send(std::string(1, c));
    // The limit bounds memory; the flag makes runLine() refuse the whole line instead of running
    // its first 1000 characters.
    if (m_line.size() < 1000)
        m_line += c;
    else
        m_lineOverflow = true;
}

void Device::prompt(const std::string &answerLine)
{
    // The answer right after the command's line end, then the prompt on a line of its own.
    answer(answerLine + "\r\n>");
    ++counters.prompts;
    // The prompt that brings the count to 0 has already gone out; from then on consoleDeaf() drops
    // the input.
    if (faults.promptsBeforeSilence > 0)
        --faults.promptsBeforeSilence;
}

void Device::runLine(const std::string &raw, Clock::time_point now)
{
    bool isFrame = !raw.empty() && raw[0] == '$';
    // Echoes the line end directly, so it is neither delayed nor repeated with a frame's answer.
    if (echo && !(isFrame && faults.echoWithReply))
        m_send("\r\n");
    if (m_lineOverflow) {
        m_note("console: line too long, dropped");
        prompt("line too long");
        return;
    }
    // Tested on the untrimmed line: a '$' after a blank makes it a text command, answered as
    // unknown.
    if (isFrame) {
        frame(raw, now);
        return;
    }
    std::string line = trim(raw);
    // A slow console answers its lines late, in order.
    if (faults.lineAnswerDelayMs > 0)
        m_answerDue = now + std::chrono::milliseconds(faults.lineAnswerDelayMs);
    runCommand(line);
    // Left set, this time would also be stamped on answers to later input.
    m_answerDue = Clock::time_point{};
}

// Commands must match exactly, including case. An empty line gets a bare prompt and is not counted
// as a command.
void Device::runCommand(const std::string &line)
{
    if (line.empty()) {
        prompt("");
        return;
    }
    ++counters.commands;
    if (line == "echo 0" || line == "echo 1") {
        // The new setting applies from the next byte, since this line has already been echoed.
        echo = line == "echo 1";
        prompt("");
    } else if (line == "cpu_id") {
        prompt("serial: " + hex(m_opt.cpuId[0], 8) + "," + hex(m_opt.cpuId[1], 8) + "," +
               hex(m_opt.cpuId[2], 8));
    } else if (line == "ver") {
        prompt(m_opt.verAnswer);
    } else if (line == "rx get_id") {
        prompt(m_opt.rxIdAnswer);
    } else if (line == "shutdown") {
        ++counters.shutdowns;
        if (faults.noPromptAfterShutdown)
            m_note("console: no prompt after shutdown (fault)");
        else
            prompt("");
    } else {
        prompt("unknown command");
    }
}

// Wraps runFrame() to delay its answer and to collect it for repeating. Frames that end without an
// answer leave nothing to repeat.
void Device::frame(const std::string &line, Clock::time_point now)
{
    // A slow beacon answers the whole frame late.
    m_answerDue = faults.answerDelayMs > 0 ? now + std::chrono::milliseconds(faults.answerDelayMs)
                                           : Clock::time_point{};
    m_keepAnswer = true;
    m_frameAnswer.clear();
    runFrame(line, now);
    // Collecting has to stop before the repeat, or answer() would append m_frameAnswer to itself.
    m_keepAnswer = false;
    // A pen that repeats: the same answer once more, right behind the first.
    if (faults.answerTwice && !m_frameAnswer.empty()) {
        ++counters.answerCopies;
        m_note("answer sent twice (fault)");
        answer(m_frameAnswer);
    }
    m_answerDue = Clock::time_point{};
}

// Takes a frame through the device faults, the shape check, the CRC check, act() and the reply.
// Each way out adds exactly one record to frames, and refused or unanswered frames are recorded
// with a reason.
void Device::runFrame(const std::string &line, Clock::time_point now)
{
    FrameRecord rec;
    rec.time = now;
    rec.text = line;
    ++m_frameCount;
    // Kind and letter are read before the shape is checked, so malformed frames are counted by
    // letter as well.
    if (line.size() >= 2)
        rec.kind = line[1];
    if (line.size() >= 4)
        rec.letter = line[3];
    switch (rec.letter) {
    case 'W': ++counters.framesWrite; break;
    case 'Q': ++counters.framesRead; break;
    case 'C': ++counters.framesCommit; break;
    case 'Z': ++counters.framesReset; break;
    default: ++counters.framesOther; break;
    }
    // m_frameCount takes in malformed frames and is not reset when the port reopens.
    if (faults.vanishAtFrame > 0 && m_frameCount == faults.vanishAtFrame) {
        rec.reason = "device vanished (fault)";
        frames.push_back(rec);
        m_vanish = true;
        return;
    }
    const bool stores = rec.letter == 'W' || rec.letter == 'C' || rec.letter == 'Z';
    // The countdown moves only for storing frames: a value of 2 strikes at the second one.
    // Returning here means that frame stores nothing.
    if (stores && faults.vanishAtWrite > 0 && --faults.vanishAtWrite == 0) {
        rec.reason = "device vanished at a storing frame (fault)";
        frames.push_back(rec);
        m_vanish = true;
        return;
    }
    if (stores && faults.silentAtWrite > 0 && --faults.silentAtWrite == 0) {
        faults.silentConsole = true;
        rec.reason = "console mute from this storing frame (fault)";
        frames.push_back(rec);
        m_note("console mute from this storing frame on (fault)");
        return;
    }

    // "$" kind "," body "*" CRC, the body ending with its comma.
    size_t star = line.find('*');
    // "$1,C,*ABCD" has its star at 5 and a length of 10, which is 5 + 5. The length tests come
    // first because the indexing and substr() after them rely on them.
    int crcGiven = -1;
    bool shape = line.size() >= 6 && line[2] == ',' && star != std::string::npos && star >= 4 &&
                 line.size() == star + 5 && line[star - 1] == ',' &&
                 upperHex(line.substr(star + 1), 4, crcGiven);
    if (!shape || (rec.kind != '0' && rec.kind != '1')) {
        rec.reason = "not a frame";
        frames.push_back(rec);
        m_note("frame ignored: not a frame");
        prompt("");
        return;
    }
    std::string body = line.substr(3, star - 3);
    // The seed comes from the CPU id, so a kind '0' frame is tied to this device, while kind '1'
    // uses a fixed start.
    uint16_t start = rec.kind == '0' ? seed : 0xFFFF;
    if (crc16(body, start) != crcGiven) {
        ++counters.framesRejected;
        // Serves only to name the cause in the record; both cases are answered with a bare prompt.
        bool otherStart = rec.kind == '0' && (crc16(body, 0xFFFF) == crcGiven || crc16(body, 0) == crcGiven);
        rec.reason = otherStart ? "wrong seed" : "wrong CRC";
        frames.push_back(rec);
        m_note("frame ignored: " + rec.reason);
        prompt("");
        return;
    }
    rec.crcOk = true;
    // Only frames with a correct CRC use up this count.
    if (faults.silentFrames > 0) {
        --faults.silentFrames;
        rec.reason = "no answer (fault)";
        frames.push_back(rec);
        m_note("frame not answered (fault)");
        return;
    }

    std::vector<std::string> tokens;
    size_t pos = 0;
    // Each field ends with a comma, so "Q,0010,02," gives three tokens and no empty one at the
    // end.
    for (size_t comma; (comma = body.find(',', pos)) != std::string::npos; pos = comma + 1)
        tokens.push_back(body.substr(pos, comma - pos));

    std::string replyBody;
    if (faults.paramsErrors > 0) {
        // Refused before act() is reached, so the images stay untouched.
        --faults.paramsErrors;
        rec.outcome = FrameOutcome::ParamsError;
        rec.reason = "refused (fault)";
        replyBody = "PARAMS_ERROR,";
    } else {
        bool ok = false;
        replyBody = act(rec, tokens, ok);
        if (!ok) {
            rec.outcome = FrameOutcome::ParamsError;
            replyBody = "PARAMS_ERROR,";
        }
    }
    if (rec.outcome == FrameOutcome::ParamsError) {
        ++counters.paramsErrors;
        m_note("frame refused: " + rec.reason);
    }
    // The record keeps the reply as it was before the faults below alter it.
    rec.reply = makeReply(replyBody);

    // What goes on the line, with the reply faults applied.
    std::string sentBody = replyBody;
    if (faults.lowerCaseHex && sentBody.compare(0, 2, "R,") == 0)
        sentBody = "R," + lower(sentBody.substr(2));
    // Taken after the change to lower case, so it matches the text sent. Replies start from 0xFFFF
    // even when the request was seeded.
    uint16_t crc = crc16(sentBody, 0xFFFF);
    if (faults.badCrcReplies > 0) {
        --faults.badCrcReplies;
        // Flipping fixed bits guarantees a different value: 0x1234 becomes 0x1D3B.
        crc = static_cast<uint16_t>(crc ^ 0x0F0F);
        m_note("reply with a wrong CRC (fault)");
    }
    std::string crcText = hex(crc, 4);
    if (faults.lowerCaseHex)
        crcText = lower(crcText);
    std::string replyLine = "$1," + sentBody + "*" + crcText;
    std::string lead;
    if (faults.echoWithReply)
        lead = echo ? std::string() : line; // the echo already went out without its CR
    frames.push_back(rec);
    if (faults.cutReplies > 0) {
        --faults.cutReplies;
        m_note("reply cut (fault)");
        // Half of the 16 characters of "$1,SUCCESS,*ABCD" is "$1,SUCCE"; no line end or prompt
        // follows.
        answer(lead + replyLine.substr(0, replyLine.size() / 2));
        return;
    }
    answer(lead + replyLine);
    // The prompt's leading line end also closes the reply line.
    prompt("");
}

// Carries out a checked frame and returns the reply body. All tests of a request come before its
// first change to an image, so a refused frame leaves both images as they were. ok stays false
// until the request has succeeded.
std::string Device::act(FrameRecord &rec, const std::vector<std::string> &t, bool &ok)
{
    ok = false;
    const int nvSize = m_layout.nvramSize;
    if (t.empty() || t[0].size() != 1) {
        rec.reason = "no request letter";
        return {};
    }
    int offset = 0, length = 0;
    switch (rec.letter) {
    case 'W': {
        if (t.size() < 3 || !upperHex(t[1], 4, offset) || !upperHex(t[2], 2, length)) {
            rec.reason = "bad address or length field";
            return {};
        }
        rec.offset = offset;
        rec.length = length;
        // "W,0010,02,AB,CD," has five tokens, 3 + 2.
        if (t.size() != 3 + static_cast<size_t>(length)) {
            rec.reason = "data fields do not match the length";
            return {};
        }
        for (size_t i = 3; i < t.size(); ++i) {
            int b;
            if (!upperHex(t[i], 2, b)) {
                rec.reason = "bad data field";
                return {};
            }
            rec.data.push_back(static_cast<uint8_t>(b));
        }
        // Addresses from 0x8000 up are markers, logged with their data and not stored in image.
        // walk() keeps fields below 0x8000, so the two ranges cannot meet.
        if (offset >= 0x8000) {
            if (offset > 0x8004) {
                rec.reason = "no such address";
                return {};
            }
            if (offset == 0x8000 && rec.kind != '0') {
                rec.reason = "programming start needs a seeded frame";
                return {};
            }
            markers.push_back(Marker{rec.time, static_cast<uint16_t>(offset), rec.data});
            m_note("marker " + hex(static_cast<unsigned>(offset), 4));
            break;
        }
        if (offset + length > nvSize) {
            rec.reason = "beyond the NVRAM";
            return {};
        }
        // Testing the start is enough: the area begins at address 0, so a write that starts behind
        // it cannot reach into it.
        if (offset < m_layout.productAreaSize && rec.kind != '0') {
            rec.reason = "product area needs a seeded frame";
            return {};
        }
        // Changes the working image alone; a 'C' frame carries it over to committed.
        std::copy(rec.data.begin(), rec.data.end(), image.begin() + offset);
        break;
    }
    case 'Q': {
        if (t.size() != 3 || !upperHex(t[1], 4, offset) || !upperHex(t[2], 2, length)) {
            rec.reason = "bad address or length field";
            return {};
        }
        rec.offset = offset;
        rec.length = length;
        if (length == 0 || offset + length > nvSize) {
            rec.reason = length == 0 ? "nothing to read" : "beyond the NVRAM";
            return {};
        }
        std::string body = "R," + hex(static_cast<unsigned>(offset), 4) + ",";
        // With length 4 and shortReadBy 1, three bytes are sent while the record still says 4.
        int fields = std::max(0, length - std::max(0, faults.shortReadBy));
        for (int i = 0; i < fields; ++i)
            body += hex(image[static_cast<size_t>(offset + i)], 2) + ",";
        rec.outcome = FrameOutcome::ReadData;
        ok = true;
        return body;
    }
    case 'C':
        if (t.size() != 1) {
            rec.reason = "commit takes no field";
            return {};
        }
        committed = image;
        ++counters.commits;
        break;
    case 'Z': {
        int mask = 0;
        if (t.size() != 2 || !upperHex(t[1], 2, mask)) {
            rec.reason = "bad mask field";
            return {};
        }
        rec.mask = mask;
        if (rec.kind != '0') {
            rec.reason = "reset needs a seeded frame";
            return {};
        }
        // 0x05 selects product/ and param/, while 0x40 lies outside the known bits and is refused.
        if (mask == 0 || (mask & ~resetMaskAll)) {
            rec.reason = "no such reset group";
            return {};
        }
        reset(mask);
        ++counters.resets;
        break;
    }
    default:
        rec.reason = "unknown request";
        return {};
    }
    // Reached by the storing requests that left the switch with break; a read has already returned
    // its data.
    rec.outcome = FrameOutcome::Success;
    ok = true;
    return "SUCCESS,";
}

void Device::reset(int mask)
{
    for (const auto &g : resetGroups) {
        if (!(mask & g.bit))
            continue;
        std::string prefix = g.prefix;
        for (const Field &f : m_layout.fields) {
            if (f.path.compare(0, prefix.size(), prefix) != 0)
                continue;
            std::copy(f.defaultValue.begin(), f.defaultValue.end(), image.begin() + f.offset);
            // Written to both images, so a reset lasts without a commit. Other uncommitted writes
            // remain uncommitted.
            std::copy(f.defaultValue.begin(), f.defaultValue.end(), committed.begin() + f.offset);
        }
    }
}

} // namespace detail
} // namespace beaconsim
