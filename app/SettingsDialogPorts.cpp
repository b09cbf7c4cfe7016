/*
 * Builds the list of ports to offer and picks the one to preselect. presentSerialPorts() copies
 * what Qt reports and hands it to offeredSerialPorts(), which drops phantom UARTs, applies COM
 * names and adds mapped devices that Qt did not list. portInfoTexts() flattens an entry into the
 * data of a combo box item. comNameForDevice() stands apart: it works on a device already chosen
 * and may give it a new number.
 */
#include "SettingsDialogPorts.h"

#include "com_port_map.h"

#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSerialPortInfo>

#include <set>

namespace {

QString naIfEmpty(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("N/A") : text;
}

QString idText(quint16 id)
{
    // Written without leading zeros: 0x0483 becomes "483".
    return id ? QString::number(id, 16) : QStringLiteral("N/A");
}

QString canonical(const QString &path)
{
    // Resolves symbolic links, so that a device reached by two paths counts once; a path that does
    // not exist has no canonical form and stays as it is.
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? path : c;
}

// COM numbers named by VESSORA_COM<n> variables or ports.conf lines.
std::set<int> mappedComNumbers()
{
    // A set, so a number named twice counts once and the added ports come out in ascending COM
    // order. A variable with an empty value maps nothing.
    std::set<int> numbers;
    for (const auto &p : portmap::readPortsConf())
        numbers.insert(p.first);
    static const QRegularExpression var(QStringLiteral("^VESSORA_COM([0-9]{1,3})$"));
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &key : env.keys()) {
        const QRegularExpressionMatch m = var.match(key);
        if (m.hasMatch() && !env.value(key).isEmpty()) {
            const int n = m.captured(1).toInt();
            if (n >= 1 && n <= 255)
                numbers.insert(n);
        }
    }
    return numbers;
}

}

QList<SerialPortEntry> presentSerialPorts()
{
    QList<SerialPortEntry> system;
    const auto infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : infos) {
        SerialPortEntry e;
        e.portName = info.portName();
        e.systemLocation = info.systemLocation();
        e.description = info.description();
        e.manufacturer = info.manufacturer();
        e.serialNumber = info.serialNumber();
        e.vendorId = info.hasVendorIdentifier() ? info.vendorIdentifier() : 0;
        e.productId = info.hasProductIdentifier() ? info.productIdentifier() : 0;
        system.append(e);
    }
    return offeredSerialPorts(system, QStringLiteral("/sys/class/tty"));
}

QList<SerialPortEntry> offeredSerialPorts(const QList<SerialPortEntry> &systemPorts,
                                          const QString &sysTtyRoot)
{
    const std::set<int> mappedNumbers = mappedComNumbers();
    QList<SerialPortEntry> ports;
    QStringList listed;
    for (SerialPortEntry e : systemPorts) {
        if (isPhantomLegacyUart(e.systemLocation, sysTtyRoot))
            continue;
        const int n = portmap::comForDevice(e.systemLocation.toStdString());
        if (n)
            e.portName = QStringLiteral("COM%1").arg(n);
        // Having a COM number is not enough: it must also be named by a variable or by ports.conf.
        e.mapped = n && mappedNumbers.count(n);
        ports.append(e);
        listed.append(canonical(e.systemLocation));
    }
    for (int n : mappedNumbers) {
        const QString device = QString::fromStdString(portmap::deviceForCom(n));
        // Skips absent devices and those already listed. If COM5 and COM9 both lead to /dev/pts/3,
        // only COM5 is added, because the set is ascending and `listed` grows with each port.
        if (!QFileInfo::exists(device) || listed.contains(canonical(device))
            || isPhantomLegacyUart(device, sysTtyRoot))
            continue;
        SerialPortEntry e;
        e.portName = QStringLiteral("COM%1").arg(n);
        e.systemLocation = device;
        e.mapped = true;
        ports.append(e);
        listed.append(canonical(device));
    }
    return ports;
}

bool isPhantomLegacyUart(const QString &devicePath, const QString &sysTtyRoot)
{
    static const QRegularExpression legacy(QStringLiteral("^/dev/(ttyS[0-9]+)$"));
    const QRegularExpressionMatch m = legacy.match(devicePath);
    if (!m.hasMatch())
        return false;
    QFile type(sysTtyRoot + QLatin1Char('/') + m.captured(1) + QStringLiteral("/type"));
    if (!type.open(QIODevice::ReadOnly))
        return false;
    bool ok = false;
    // A file holding "0" and a newline gives true, "4" gives false; text that is no number keeps
    // the port in the list.
    const int value = type.readAll().trimmed().toInt(&ok);
    return ok && value == 0;
}

QStringList portInfoTexts(const SerialPortEntry &port)
{
    // The dialog reads these by position: 1 to 6 for the labels, and 4 as a device path, which is
    // why an empty location is not replaced by "N/A".
    return {port.portName,
            naIfEmpty(port.description),
            naIfEmpty(port.manufacturer),
            naIfEmpty(port.serialNumber),
            port.systemLocation,
            idText(port.vendorId),
            idText(port.productId)};
}

int preselectedPortIndex(const QList<SerialPortEntry> &ports, const QString &lastConnected)
{
    if (!lastConnected.isEmpty()) {
        for (int i = 0; i < ports.size(); ++i)
            if (ports[i].portName == lastConnected)
                return i;
    }
    for (int i = 0; i < ports.size(); ++i)
        if (ports[i].mapped)
            return i;
    int index = 0;
    // There is no early exit, so the last match wins; without a match, or with an empty list, the
    // index stays 0.
    for (int i = 0; i < ports.size(); ++i)
        if (ports[i].vendorId == 0x0483 && ports[i].productId == 0x5740)
            index = i;
    return index;
}

QString comNameForDevice(const QString &devicePath)
{
    const int n = portmap::assignComNumber(devicePath.toStdString());
    return n ? QStringLiteral("COM%1").arg(n) : QString();
}
