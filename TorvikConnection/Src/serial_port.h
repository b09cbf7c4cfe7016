// Serial port device on termios: exclusive, raw 8N1 without flow control,
// non-blocking reads, paced-free writes with a time-out, line break.
#ifndef TORVIK_SERIAL_PORT_H
#define TORVIK_SERIAL_PORT_H

#include <stddef.h>
#include <stdint.h>
#include <string>

class SerialPort {
public:
    SerialPort() = default;
    ~SerialPort();
    SerialPort(const SerialPort &) = delete;
    SerialPort &operator=(const SerialPort &) = delete;

    // Opens COM n through the port rule. False with lastError() set on failure.
    bool openCom(int n, int baud);
    bool openDevice(const std::string &path, int baud);
    void close();
    bool isOpen() const { return m_fd >= 0; }
    // Descriptor for waiting on input (poll); -1 when closed.
    int fd() const { return m_fd; }
    const std::string &device() const { return m_device; }
    const std::string &lastError() const { return m_error; }

    // Changes the line speed of the open port.
    bool setBaud(int baud);

    // Reads what is there without waiting: bytes read (0 when none), -1 when the device failed
    // (vanished, hung up).
    int readSome(uint8_t *buf, size_t max);

    // Writes all bytes, waiting at most timeoutMs for the line to take them. Bytes written, or
    // -1 on a device error.
    int write(const uint8_t *buf, size_t len, int timeoutMs);

    // Waits until the output has been transmitted.
    void drain();

    // Drops unread input and unsent output.
    void flush();

    bool setBreak(bool on);

    // termios speed constant of a baud rate, 0 when not supported.
    static unsigned speedConstant(int baud);

private:
    bool fail(const std::string &what);

    int m_fd = -1;
    std::string m_device;
    std::string m_error;
};

#endif
