/*
 * Tells whether a serial port can be taken: the port's name is looked up among the present ports,
 * and its device is then opened and locked for a moment as a test.
 */
#include "sessionPorts.h"

#include "SettingsDialogPorts.h"

#include <QDebug>
#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

bool serialDeviceBusy(const QString &devicePath)
{
    const QByteArray path = QFile::encodeName(devicePath);
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        qWarning().noquote() << "Serial port" << devicePath << "not opened:" << qt_error_string(error);
        return true;
    }
    // LOCK_NB makes flock return at once instead of waiting for the holder, so a lock held
    // elsewhere shows as a nonzero result.
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (locked) {
        const int error = errno;
        qWarning().noquote() << "Serial port" << devicePath << "held by another user:" << qt_error_string(error);
    } else {
        ::flock(fd, LOCK_UN);
    }
    ::close(fd);
    return locked;
}

bool isSerialPortBusy(const QString &portName)
{
    for (const SerialPortEntry &port : presentSerialPorts()) {
        if (port.portName == portName)
            return serialDeviceBusy(port.systemLocation);
    }
    qWarning().noquote() << "Serial port" << portName << "not present";
    return true;
}
