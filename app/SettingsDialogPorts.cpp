#include "SettingsDialogPorts.h"

#include "com_port_map.h"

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
    return id ? QString::number(id, 16) : QStringLiteral("N/A");
}

QString canonical(const QString &path)
{
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? path : c;
}

// COM numbers named by VESSORA_COM<n> variables or ports.conf lines.
std::set<int> mappedComNumbers()
{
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
    QList<SerialPortEntry> ports;
    QStringList listed;
    const auto infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : infos) {
        SerialPortEntry e;
        e.systemLocation = info.systemLocation();
        const int n = portmap::comForDevice(e.systemLocation.toStdString());
        e.portName = n ? QStringLiteral("COM%1").arg(n) : info.portName();
        e.description = info.description();
        e.manufacturer = info.manufacturer();
        e.serialNumber = info.serialNumber();
        e.vendorId = info.hasVendorIdentifier() ? info.vendorIdentifier() : 0;
        e.productId = info.hasProductIdentifier() ? info.productIdentifier() : 0;
        ports.append(e);
        listed.append(canonical(e.systemLocation));
    }
    for (int n : mappedComNumbers()) {
        const QString device = QString::fromStdString(portmap::deviceForCom(n));
        if (!QFileInfo::exists(device) || listed.contains(canonical(device)))
            continue;
        SerialPortEntry e;
        e.portName = QStringLiteral("COM%1").arg(n);
        e.systemLocation = device;
        ports.append(e);
        listed.append(canonical(device));
    }
    return ports;
}

QStringList portInfoTexts(const SerialPortEntry &port)
{
    return {port.portName,
            naIfEmpty(port.description),
            naIfEmpty(port.manufacturer),
            naIfEmpty(port.serialNumber),
            port.systemLocation,
            idText(port.vendorId),
            idText(port.productId)};
}

int preselectedPortIndex(const QList<SerialPortEntry> &ports)
{
    int index = 0;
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
