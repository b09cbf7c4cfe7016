/*
 * Owns one descriptor, m_fd, which is -1 whenever the port is closed. Opening takes the locks,
 * then sets raw mode and speed; a failure once openDevice has begun goes through fail, which
 * records the error and closes again. Reads and writes use the non-blocking descriptor with poll,
 * so readSome returns at once and write waits only while the line takes nothing.
 */
#include "serial_port.h"

#include "com_port_map.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {
// Decimal text of a number (std::to_string would export a helper symbol from the library).
std::string decimal(int v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", v);
    return buf;
}
}

SerialPort::~SerialPort()
{
    close();
}

unsigned SerialPort::speedConstant(int baud)
{
    switch (baud) {
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    // 0 equals B0, which asks for a hang-up, so callers must test for it before setting the speed.
    default: return 0;
    }
}

bool SerialPort::fail(const std::string &what)
{
    // The text is built before close, whose calls may change errno. Checks without a system error
    // of their own set errno first.
    m_error = what + " " + m_device + ": " + std::strerror(errno);
    close();
    return false;
}

bool SerialPort::openCom(int n, int baud)
{
    std::string dev = portmap::deviceForCom(n);
    if (dev.empty()) {
        m_error = "no device for COM" + decimal(n);
        return false;
    }
    return openDevice(dev, baud);
}

bool SerialPort::openDevice(const std::string &path, int baud)
{
    close();
    m_device = path;
    m_error.clear();
    m_fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0)
        return fail("cannot open");
    // flock only stops programs that also take the lock; TIOCEXCL below makes further opens fail
    // for ordinary users. Any flock failure is reported as busy.
    if (flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        errno = EBUSY;
        return fail("port in use");
    }
    if (ioctl(m_fd, TIOCEXCL) != 0)
        return fail("cannot get exclusive access to");
    termios tio;
    if (tcgetattr(m_fd, &tio) != 0)
        return fail("cannot read line state of");
    cfmakeraw(&tio);
    tio.c_cflag &= ~(CSTOPB | PARENB | CRTSCTS | CSIZE);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    unsigned speed = speedConstant(baud);
    if (!speed) {
        errno = EINVAL;
        return fail("unsupported baud rate " + decimal(baud) + " for");
    }
    cfsetispeed(&tio, speed);
    cfsetospeed(&tio, speed);
    if (tcsetattr(m_fd, TCSANOW, &tio) != 0)
        return fail("cannot set line state of");
    return true;
}

bool SerialPort::setBaud(int baud)
{
    if (m_fd < 0)
        return false;
    termios tio;
    unsigned speed = speedConstant(baud);
    if (!speed || tcgetattr(m_fd, &tio) != 0)
        return false;
    cfsetispeed(&tio, speed);
    cfsetospeed(&tio, speed);
    return tcsetattr(m_fd, TCSANOW, &tio) == 0;
}

void SerialPort::close()
{
    if (m_fd >= 0) {
        // Exclusive mode belongs to the terminal, not to this descriptor, so it is cleared while
        // the descriptor is still open.
        ioctl(m_fd, TIOCNXCL);
        flock(m_fd, LOCK_UN);
        ::close(m_fd);
        m_fd = -1;
    }
}

int SerialPort::readSome(uint8_t *buf, size_t max)
{
    if (m_fd < 0)
        return -1;
    if (max == 0)
        return 0;
    // With VMIN and VTIME at 0 a read without data can also return 0. Polling first makes a later
    // 0 mean a hang-up.
    pollfd p{m_fd, POLLIN, 0};
    int pr = ::poll(&p, 1, 0);
    if (pr < 0)
        return errno == EINTR ? 0 : -1;
    if (pr == 0)
        return 0;
    // While POLLIN is set the read goes ahead, even beside a hang-up, so waiting bytes are not
    // given up.
    if (!(p.revents & POLLIN) && (p.revents & (POLLHUP | POLLERR | POLLNVAL)))
        return -1;
    ssize_t n = ::read(m_fd, buf, max);
    if (n > 0)
        return static_cast<int>(n);
    if (n == 0)
        return -1;  // hang-up on a terminal
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
        return 0;
    return -1;
}

int SerialPort::write(const uint8_t *buf, size_t len, int timeoutMs)
{
    if (m_fd < 0)
        return -1;
    size_t done = 0;
    while (done < len) {
        ssize_t n = ::write(m_fd, buf + done, len - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return -1;
        pollfd p{m_fd, POLLOUT, 0};
        // The time-out starts again at each wait, so it bounds a stall and not the whole write. If
        // 60 of 100 bytes went out before it ran out, 60 is returned.
        int pr = ::poll(&p, 1, timeoutMs);
        if (pr == 0)
            break;
        if (pr < 0 && errno != EINTR)
            return -1;
        if (pr > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL)) && !(p.revents & POLLOUT))
            return -1;
    }
    return static_cast<int>(done);
}

void SerialPort::drain()
{
    if (m_fd >= 0)
        tcdrain(m_fd);
}

void SerialPort::flush()
{
    if (m_fd >= 0)
        tcflush(m_fd, TCIOFLUSH);
}

bool SerialPort::setBreak(bool on)
{
    if (m_fd < 0)
        return false;
    return ioctl(m_fd, on ? TIOCSBRK : TIOCCBRK) == 0;
}
