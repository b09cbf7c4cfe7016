// The pen and the beacon behind it, without the line: bytes in, answers out.
#ifndef BEACONSIM_DEVICE_H
#define BEACONSIM_DEVICE_H

#include "beaconsim.h"
#include "layout.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace beaconsim {
namespace detail {

class Device {
public:
    // note(text): an event for the log. send(bytes): an answer for the line.
    Device(const Options &options, const Layout &layout, std::function<void(const std::string &)> note,
           std::function<void(const std::string &)> send);

    void portOpened(Clock::time_point now); // the pen's break
    void portClosed();
    void input(const std::string &bytes, int baud, Clock::time_point now);
    void tick(Clock::time_point now);       // runs what is due (the banner)
    bool timerPending() const { return m_bannerPending || junkRunning() || !m_later.empty(); }
    Clock::time_point nextTimer() const;
    bool vanishRequested() const { return m_vanish; }

    // State (read under the caller's lock).
    std::vector<uint8_t> image, committed;
    std::vector<Marker> markers;
    std::vector<FrameRecord> frames;
    Counters counters;
    Faults faults;
    char penMode;
    bool echo;
    uint16_t seed;

    void setFaults(const Faults &f);

private:
    void dropChecksumMark(const Field *ident);
    void penByte(char c, int baud, Clock::time_point now);
    void consoleByte(char c, int baud, Clock::time_point now);
    bool consoleDeaf(int baud) const;
    void runLine(const std::string &line, Clock::time_point now);
    void runCommand(const std::string &line);
    void prompt(const std::string &answerLine);
    void frame(const std::string &line, Clock::time_point now);
    void runFrame(const std::string &line, Clock::time_point now);
    std::string act(FrameRecord &rec, const std::vector<std::string> &tokens, bool &ok);
    void reset(int mask);
    bool junkRunning() const { return m_open && faults.junkEveryMs > 0; }
    void sendJunk(Clock::time_point now);
    // An answer of the console: at once, or at m_answerDue while a frame or line is answered late.
    void answer(const std::string &bytes);

    const Options m_opt;
    const Layout &m_layout;
    std::function<void(const std::string &)> m_note, m_send;
    bool m_penCommand = false;
    std::string m_penBuf;
    bool m_bannerPending = false;
    Clock::time_point m_bannerDue;
    std::string m_line;
    bool m_lineOverflow = false;
    int m_frameCount = 0;
    bool m_vanish = false;
    bool m_open = false;
    Clock::time_point m_junkDue;
    uint32_t m_junkState = 0x2545F491u;
    // The answer to the frame being run, kept for a copy.
    bool m_keepAnswer = false;
    std::string m_frameAnswer;
    // Late answers, in order: when each is due.
    std::deque<std::pair<Clock::time_point, std::string>> m_later;
    Clock::time_point m_answerDue{};
    // Carriage returns the console lost since the port opened (asleep fault).
    int m_lostCarriageReturns = 0;
};

} // namespace detail
} // namespace beaconsim

#endif
