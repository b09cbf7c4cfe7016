// A plain serial client for the simulator's tests: termios on the slave device, no link library.
#ifndef BEACONSIM_TEST_CLIENT_H
#define BEACONSIM_TEST_CLIENT_H

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>

class Client {
public:
    ~Client() { close(); }

    bool open(const std::string &path, speed_t speed = B115200)
    {
        m_fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (m_fd < 0)
            return false;
        return setSpeed(speed);
    }
    bool setSpeed(speed_t speed)
    {
        termios t{};
        if (tcgetattr(m_fd, &t) != 0)
            return false;
        cfmakeraw(&t);
        cfsetispeed(&t, speed);
        cfsetospeed(&t, speed);
        return tcsetattr(m_fd, TCSANOW, &t) == 0;
    }
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    bool send(const std::string &s) { return ::write(m_fd, s.data(), s.size()) == static_cast<ssize_t>(s.size()); }

    // Reads until `until` appears in what was read (from the call on), or timeoutMs passed.
    std::string readUntil(const std::string &until, int timeoutMs)
    {
        std::string out;
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (until.empty() || out.find(until) == std::string::npos) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
            if (left <= 0)
                break;
            pollfd p{m_fd, POLLIN, 0};
            int r = ::poll(&p, 1, static_cast<int>(left));
            if (r <= 0)
                break;
            if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) {
                m_failed = true;
                break;
            }
            char buf[512];
            ssize_t n = ::read(m_fd, buf, sizeof buf);
            if (n < 0) {
                m_failed = true;
                break;
            }
            out.append(buf, static_cast<size_t>(n));
        }
        return out;
    }
    // Everything that arrives within ms.
    std::string readFor(int ms) { return readUntil(std::string(), ms); }
    // Sends a line and reads up to the prompt that ends its answer.
    std::string ask(const std::string &line, int timeoutMs = 1000)
    {
        send(line);
        return readUntil("\r\n>", timeoutMs);
    }
    bool failed() const { return m_failed; }
    int fd() const { return m_fd; }

private:
    int m_fd = -1;
    bool m_failed = false;
};

#endif
