/*
 * Opens the master of a pseudo-terminal and exchanges bytes with whoever opens the slave path,
 * each wait bounded by a steady-clock deadline. Between armSlaveFlush() and the end of
 * waitSlaveFlush() every master read starts with a packet-mode status byte, so readMaster()
 * belongs outside that span. Data that arrives during the wait goes to m_pending, which the next
 * readMaster() returns first.
 */
#include "pty_pair.h"

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

PtyPair::PtyPair()
{
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0)
        return;
    if (grantpt(m_master) != 0 || unlockpt(m_master) != 0) {
        ::close(m_master);
        // Makes ok() false and keeps the destructor from closing the descriptor twice.
        m_master = -1;
        return;
    }
    m_slave = ptsname(m_master);
}

PtyPair::~PtyPair()
{
    if (m_master >= 0)
        ::close(m_master);
}

std::string PtyPair::readMaster(size_t want, int timeoutMs)
{
    std::string out;
    // May return more than `want`: with 4 wanted and 10 bytes waiting, one read takes all 10.
    out.swap(m_pending);
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (out.size() < want) {
        int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        end - std::chrono::steady_clock::now())
                                        .count());
        if (left <= 0)
            break;
        pollfd p{m_master, POLLIN, 0};
        if (::poll(&p, 1, left) <= 0)
            break;
        // With the slave side closed, poll() reports a hang-up at once; the sleep keeps this loop
        // from spinning until the deadline.
        if (!(p.revents & POLLIN)) {
            usleep(1000);
            continue;
        }
        char buf[256];
        ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n <= 0)
            break;
        out.append(buf, static_cast<size_t>(n));
    }
    return out;
}

bool PtyPair::writeMaster(const std::string &bytes)
{
    return ::write(m_master, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

bool PtyPair::armSlaveFlush()
{
    // In packet mode the master learns of the slave's flushes.
    int on = 1;
    m_armed = ::ioctl(m_master, TIOCPKT, &on) == 0;
    return m_armed;
}

bool PtyPair::waitSlaveFlush(int timeoutMs)
{
    if (!m_armed)
        return false;
    bool flushed = false;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!flushed) {
        int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        end - std::chrono::steady_clock::now())
                                        .count());
        if (left <= 0)
            break;
        pollfd p{m_master, POLLIN | POLLPRI, 0};
        if (::poll(&p, 1, left) <= 0)
            break;
        char buf[257];
        ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n <= 0) {
            usleep(1000); // the slave side is not open yet
            continue;
        }
        // A 6-byte data packet is the status byte and 5 bytes of data.
        if (buf[0] == TIOCPKT_DATA)
            m_pending.append(buf + 1, static_cast<size_t>(n - 1));
        else if (buf[0] & TIOCPKT_FLUSHREAD)
            flushed = true;
    }
    // Also after a time-out, so later reads carry no status byte; another wait needs arming again.
    int off = 0;
    ::ioctl(m_master, TIOCPKT, &off);
    m_armed = false;
    return flushed;
}
