// The far end of a pseudo-terminal for engine tests: collects what the library writes, and
// answers each carriage-return-ended line through a handler (and, when set, each byte of a line
// before its carriage return through a byte handler, given the line so far).
#ifndef LINK_TEST_PTY_PEER_H
#define LINK_TEST_PTY_PEER_H

#include "pty_pair.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>

// Plays the device at the master end of a pseudo-terminal while the code under test uses the slave
// path. Its own thread reads what arrives, stores it for received() and passes lines or single
// bytes to the handlers, whose returned text it writes back. One mutex guards the received text,
// the current line and the handlers; the other keeps writes from a test and from the thread apart.
// Handlers run with the first mutex held, so a handler must not call received(), clearReceived()
// or a setter.
class PtyPeer {
public:
    using Handler = std::function<std::string(const std::string &line)>;

    PtyPeer() : m_master(m_pty.master()), m_thread([this] { run(); }) {}
    ~PtyPeer()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

    bool ok() const { return m_pty.ok(); }
    const std::string &slavePath() const { return m_pty.slavePath(); }
    void setHandler(Handler h)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_handler = std::move(h);
    }
    void setByteHandler(Handler h)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_byteHandler = std::move(h);
    }
    bool write(const std::string &bytes)
    {
        std::lock_guard<std::mutex> lock(m_writeMutex);
        return m_master >= 0 && m_pty.writeMaster(bytes);
    }
    std::string received()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }
    void clearReceived()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_received.clear();
        // The unfinished line goes too, so the next line a handler sees starts with bytes taken in
        // after this call.
        m_line.clear();
    }
    // The device disappears: the master side is closed.
    void vanish()
    {
        // The reader is joined before the close, so it cannot poll or read a closed descriptor.
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        std::lock_guard<std::mutex> lock(m_writeMutex);
        ::close(m_pty.master());
        m_master = -1;
        m_vanished = true;
    }

private:
    void run()
    {
        while (!m_stop) {
            pollfd p{m_master, POLLIN, 0};
            if (::poll(&p, 1, 5) <= 0 || !(p.revents & POLLIN)) {
                // With the slave side closed, poll returns at once with POLLHUP; the pause keeps
                // this loop from spinning.
                if (p.revents & POLLHUP)
                    usleep(2000);
                continue;
            }
            char buf[512];
            ssize_t n = ::read(m_master, buf, sizeof buf);
            if (n <= 0)
                continue;
            std::string answers;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                for (ssize_t i = 0; i < n; ++i) {
                    m_received += buf[i];
                    m_line += buf[i];
                    if (buf[i] == '\r') {
                        if (m_handler)
                            answers += m_handler(m_line);
                        m_line.clear();
                    } else if (m_byteHandler) {
                        answers += m_byteHandler(m_line);
                    }
                }
            }
            // Written after m_mutex is released, so a test can call received() while the write
            // goes on.
            if (!answers.empty())
                write(answers);
        }
    }

    PtyPair m_pty;
    std::atomic<int> m_master;
    std::atomic<bool> m_stop{false};
    bool m_vanished = false;
    std::mutex m_mutex;
    std::mutex m_writeMutex;
    Handler m_handler;
    Handler m_byteHandler;
    std::string m_received;
    std::string m_line;
    // Declared last, so the thread starts after the members that run() uses have been built.
    std::thread m_thread;
};

#endif
