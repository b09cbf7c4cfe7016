/*
 * Checks how COM numbers map to Linux device paths and how SerialPort behaves on them.
 * Pseudo-terminal pairs stand in for hardware: the port opens the slave end while the test reads,
 * writes and inspects settings at the master end. The mapping depends on process-wide environment
 * variables and a file in the user's configuration folder, so these tests cannot share one process
 * in parallel. The last test covers the tick and sleep functions used for the time limits.
 */
#include "com_port_map.h"
#include "platform_time.h"
#include "pty_pair.h"
#include "serial_port.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <termios.h>
#include <thread>

namespace {
void writeFile(const std::string &path, const std::string &text)
{
    std::ofstream(path, std::ios::trunc) << text;
}

// Clears the variables for COM1 to COM9 and the ports file before each test, so a mapping left by
// one test cannot reach the next.
class PortEnv : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int n = 1; n <= 9; ++n)
            unsetenv(("VESSORA_COM" + std::to_string(n)).c_str());
        std::remove(portmap::portsConfPath().c_str());
    }
};
}

TEST_F(PortEnv, UserFolderIsBelowConfigHome)
{
    // XDG_CONFIG_HOME must be set before the run, since a std::string cannot be built from a null
    // pointer.
    std::string config = std::getenv("XDG_CONFIG_HOME");
    EXPECT_EQ(config + "/Vessora", portmap::userConfigDir());
    std::string saved = config;
    // A relative path is ignored just like a missing one, and the folder falls back to .config
    // below HOME.
    setenv("XDG_CONFIG_HOME", "relative/path", 1);
    EXPECT_EQ(std::string(std::getenv("HOME")) + "/.config/Vessora", portmap::userConfigDir());
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(std::string(std::getenv("HOME")) + "/.config/Vessora", portmap::userConfigDir());
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}

// The variable VESSORA_COMn wins over the ports file, and the file wins over the built-in rule,
// where COMn is /dev/ttyS(n-1). Number 0 has no device.
TEST_F(PortEnv, DeviceRuleOrder)
{
    EXPECT_EQ("/dev/ttyS0", portmap::deviceForCom(1));
    EXPECT_EQ("/dev/ttyS6", portmap::deviceForCom(7));
    EXPECT_EQ("", portmap::deviceForCom(0));

    mkdir(portmap::userConfigDir().c_str(), 0700);
    // One text covers a comment line, a CR before the line end, a key without a number and blanks
    // around the equals sign.
    writeFile(portmap::portsConfPath(), "# pens\nCOM3=/dev/pts/77\r\nCOMx=/dev/bad\nCOM4 = /dev/ttyUSB0\n");
    EXPECT_EQ("/dev/pts/77", portmap::deviceForCom(3));
    EXPECT_EQ("/dev/ttyUSB0", portmap::deviceForCom(4));
    EXPECT_EQ(3, portmap::comForDevice("/dev/pts/77"));

    setenv("VESSORA_COM3", "/dev/pts/88", 1);
    EXPECT_EQ("/dev/pts/88", portmap::deviceForCom(3));
    unsetenv("VESSORA_COM3");
}

TEST_F(PortEnv, AssignsLowestFreeNumberAndKeepsIt)
{
    setenv("VESSORA_COM1", "/dev/pts/90", 1);
    // COM1 is taken by the variable, so the number must be above 1. Asking again gives the same
    // number, and a device named by a variable gets that variable's number.
    int n = portmap::assignComNumber("/dev/ttyACM5");
    ASSERT_GT(n, 1);
    EXPECT_EQ("/dev/ttyACM5", portmap::deviceForCom(n));
    EXPECT_EQ(n, portmap::assignComNumber("/dev/ttyACM5"));
    EXPECT_EQ(1, portmap::assignComNumber("/dev/pts/90"));
    unsetenv("VESSORA_COM1");
}

TEST_F(PortEnv, OpensPtyByComNumberRawAtBothRates)
{
    for (int baud : {115200, 9600}) {
        PtyPair pty;
        ASSERT_TRUE(pty.ok());
        setenv("VESSORA_COM2", pty.slavePath().c_str(), 1);
        SerialPort port;
        ASSERT_TRUE(port.openCom(2, baud)) << port.lastError();
        termios tio;
        // Both ends of a pseudo-terminal share one termios, so the master shows what the port set
        // on the slave.
        ASSERT_EQ(0, tcgetattr(pty.master(), &tio));
        EXPECT_EQ(baud == 115200 ? B115200 : B9600, cfgetospeed(&tio));
        EXPECT_EQ(0u, tio.c_lflag & (ECHO | ICANON | ISIG));
        EXPECT_EQ(0u, tio.c_iflag & (ICRNL | INLCR | IGNCR | IXON));
        EXPECT_EQ(0u, tio.c_oflag & OPOST);
        EXPECT_EQ(static_cast<tcflag_t>(CS8), tio.c_cflag & CSIZE);
        EXPECT_EQ(0u, tio.c_cflag & (PARENB | CSTOPB | CRTSCTS));

        // Bytes cross both ways unchanged: CR, LF, NUL and high bytes included.
        const std::string out("A\r\n\x00\xFF$1,C,*A07E\r", 16);
        ASSERT_EQ(static_cast<int>(out.size()),
                  port.write(reinterpret_cast<const uint8_t *>(out.data()), out.size(), 500));
        EXPECT_EQ(out, pty.readMaster(out.size(), 1000));

        // The explicit length is needed because the text holds a NUL, where a plain C string would
        // end.
        const std::string in("\r\n>x\x00\x80\r", 7);
        ASSERT_TRUE(pty.writeMaster(in));
        std::string got;
        uint32_t start = TickMs();
        // readSome may return part of the bytes, or 0 when none wait, so the loop collects until
        // all are in or a second has passed. The unsigned subtraction stays right when the tick
        // counter wraps.
        while (got.size() < in.size() && TickMs() - start < 1000) {
            uint8_t buf[64];
            int n = port.readSome(buf, sizeof buf);
            ASSERT_GE(n, 0);
            got.append(reinterpret_cast<char *>(buf), static_cast<size_t>(n));
            if (!n)
                SleepMs(1);
        }
        EXPECT_EQ(in, got);
        unsetenv("VESSORA_COM2");
    }
}

TEST_F(PortEnv, ReadReturnsAtOnceWhenNothingWaits)
{
    PtyPair pty;
    SerialPort port;
    ASSERT_TRUE(port.openDevice(pty.slavePath(), 115200)) << port.lastError();
    uint8_t buf[16];
    uint32_t start = TickMs();
    EXPECT_EQ(0, port.readSome(buf, sizeof buf));
    // A read that waited for a byte would never return; one with a read time-out would take it.
    EXPECT_LT(TickMs() - start, 1000u);
}

TEST_F(PortEnv, SecondOpenOfSameDeviceFails)
{
    PtyPair pty;
    SerialPort first, second;
    ASSERT_TRUE(first.openDevice(pty.slavePath(), 115200)) << first.lastError();
    EXPECT_FALSE(second.openDevice(pty.slavePath(), 115200));
    EXPECT_FALSE(second.isOpen());
    EXPECT_FALSE(second.lastError().empty());
    first.close();
    // Once the first port is closed, the object whose open failed can be used again.
    EXPECT_TRUE(second.openDevice(pty.slavePath(), 115200)) << second.lastError();
}

TEST_F(PortEnv, MissingDeviceFailsAtOnce)
{
    setenv("VESSORA_COM5", "/dev/does-not-exist-vessora", 1);
    SerialPort port;
    uint32_t start = TickMs();
    EXPECT_FALSE(port.openCom(5, 115200));
    EXPECT_LT(TickMs() - start, 1000u);
    EXPECT_NE(std::string::npos, port.lastError().find("/dev/does-not-exist-vessora"));
    unsetenv("VESSORA_COM5");
}

TEST_F(PortEnv, VanishedDeviceIsReportedByRead)
{
    // On the heap, so that the pair can be destroyed while the port is still open.
    auto *pty = new PtyPair;
    SerialPort port;
    ASSERT_TRUE(port.openDevice(pty->slavePath(), 115200));
    delete pty;
    uint8_t buf[8];
    int n = 0;
    uint32_t start = TickMs();
    // 0 only means no data yet; the loop goes on until the loss shows as -1 or the second is over.
    while ((n = port.readSome(buf, sizeof buf)) == 0 && TickMs() - start < 1000)
        SleepMs(1);
    EXPECT_EQ(-1, n);
}

TEST_F(PortEnv, BreakOnAndOff)
{
    PtyPair pty;
    SerialPort port;
    ASSERT_TRUE(port.openDevice(pty.slavePath(), 115200));
    // A pseudo-terminal accepts and ignores the break.
    EXPECT_TRUE(port.setBreak(true));
    EXPECT_TRUE(port.setBreak(false));
    port.close();
    EXPECT_FALSE(port.setBreak(true));
}

TEST(Tick, MonotonicAndSleeps)
{
    uint32_t a = TickMs();
    SleepMs(20);
    uint32_t d = TickMs() - a;
    EXPECT_GE(d, 19u);
    EXPECT_LT(d, 500u);
}
