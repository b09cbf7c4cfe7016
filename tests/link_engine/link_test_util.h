// Helpers of the link library tests: a status recorder for the progress callback and the link
// log reader.
#ifndef LINK_TEST_UTIL_H
#define LINK_TEST_UTIL_H

#include "ConnectionTypes.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// A wait for a condition allows a loaded machine this many times the time it names. It ends as
// soon as the condition holds, so a quick machine loses nothing.
const int kLoadRoom = 5;

// A call that answers without waiting on the line or on the worker ends well within this on
// any machine; one that waits takes at least a hand-off budget (1 s) or an answer limit.
const int kAtOnceMs = 1000;

struct StatusEvent {
    eBCN_Status status;
    std::thread::id thread;
};

class StatusLog {
public:
    static void Callback(void *context, eBCN_Status status)
    {
        StatusLog *self = static_cast<StatusLog *>(context);
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->m_events.push_back({status, std::this_thread::get_id()});
        self->m_cv.notify_all();
    }

    // Waits until `count` statuses have arrived.
    bool waitCount(size_t count, int timeoutMs)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs * kLoadRoom),
                             [&] { return m_events.size() >= count; });
    }

    // Waits until one of the final statuses of a request (anything but BUSY) has arrived.
    bool waitFinal(int timeoutMs)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs * kLoadRoom), [&] {
            for (const StatusEvent &e : m_events)
                if (e.status != eBCN_BUSY)
                    return true;
            return false;
        });
    }

    std::vector<eBCN_Status> statuses()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<eBCN_Status> out;
        for (const StatusEvent &e : m_events)
            out.push_back(e.status);
        return out;
    }

    std::vector<StatusEvent> events()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }

    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.clear();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<StatusEvent> m_events;
};

inline std::string ReadLinkLog()
{
    std::ifstream in("Connection.txl", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The bytes the link has read after `from` in its log, as its 'R' records tell them, record
// after record.
inline std::string LoggedReads(const std::string &log, size_t from = 0)
{
    std::string read;
    for (size_t at = log.find("\nR:", from); at != std::string::npos; at = log.find("\nR:", at + 1)) {
        const size_t end = log.find('\n', at + 1);
        read += log.substr(at + 3, end == std::string::npos ? std::string::npos : end - at - 3);
    }
    return read;
}

// The bytes the link wrote, in order, as its log's 'T' records tell them (each byte 0x20 to 0x7E
// as itself, any other as "[%02X]").
inline std::string LoggedWrites(const std::string &log)
{
    std::string out;
    for (size_t at = log.find("\nT:"); at != std::string::npos; at = log.find("\nT:", at + 1)) {
        const size_t end = std::min(log.find('\n', at + 1), log.size());
        for (size_t i = at + 3; i < end; ++i) {
            if (log[i] == '[' && i + 3 < end && log[i + 3] == ']' && std::isxdigit(static_cast<unsigned char>(log[i + 1]))
                && std::isxdigit(static_cast<unsigned char>(log[i + 2]))) {
                out += static_cast<char>(std::stoi(log.substr(i + 1, 2), nullptr, 16));
                i += 3;
            } else {
                out += log[i];
            }
        }
    }
    return out;
}

// A call to a console that answers at once ends within this multiple of its own time (what the
// protocol itself takes: its bytes' writing, a wake-up's spacing); a loaded machine's scheduler
// rounds stretch every step a little, a wait taken where none is due adds a whole wait.
const int kOwnTimeRatio = 5;

// The writing time of the bytes the link wrote after its log had `from` characters: 10 ms a byte.
inline int32_t WritingMsSince(size_t from)
{
    const std::string log = ReadLinkLog();
    return 10 * static_cast<int32_t>(LoggedWrites(from < log.size() ? log.substr(from) : std::string()).size());
}

inline bool WaitUntil(const std::function<bool()> &cond, int timeoutMs)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs * kLoadRoom);
    while (std::chrono::steady_clock::now() < end) {
        if (cond())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return cond();
}

inline TBeaconConnectionSettings TestSettings(int port, int baud = 115200,
                                              eProgrammerType programmer = eProgrammer_Multi)
{
    TBeaconConnectionSettings s{};
    s.PortNumber = port;
    s.BaudRate = baud;
    s.Programmer = programmer;
    s.PenProtocol = ePP_USBIRDAPEN;
    // Answer limits far above any answer's delay on a loaded machine (a simulator or peer thread
    // may wait a scheduler round or more); tests of the time-outs themselves set their own.
    s.ConnectWaitMax = 20;
    s.CommandWaitMax = 1000;
    s.DataWaitMax = 1000;
    s.ConnType = eFT_TORVIK;
    return s;
}

#endif
