#include "sessionPorts.h"

#include "SettingsDialogPorts.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

bool serialDeviceBusy(const QString &devicePath)
{
    const QByteArray path = QFile::encodeName(devicePath);
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return true;
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (!locked)
        ::flock(fd, LOCK_UN);
    ::close(fd);
    return locked;
}

bool isSerialPortBusy(const QString &portName)
{
    for (const SerialPortEntry &port : presentSerialPorts()) {
        if (port.portName == portName)
            return serialDeviceBusy(port.systemLocation);
    }
    return true;
}
