// Serial ports offered by the serial settings dialog (no widgets).
#ifndef VESSORA_SETTINGSDIALOGPORTS_H
#define VESSORA_SETTINGSDIALOGPORTS_H

#include <QList>
#include <QString>
#include <QStringList>

struct SerialPortEntry {
    QString portName;        // "COM<n>" when the device is mapped, else the system's name
    QString description;
    QString manufacturer;
    QString serialNumber;
    QString systemLocation;  // device path
    quint16 vendorId = 0;    // 0: not reported
    quint16 productId = 0;
    bool mapped = false;     // its COM name comes from VESSORA_COM<n> or ports.conf
};

// The serial devices present (QSerialPortInfo order), each under its COM name when the port
// rule maps one to it, followed by the mapped COM ports whose device exists but that the system
// does not list (pseudo-terminals), in COM order. Legacy UARTs without hardware are left out.
QList<SerialPortEntry> presentSerialPorts();

// The same from a given system list (name, location and identity as QSerialPortInfo gives
// them); `sysTtyRoot` stands for /sys/class/tty.
QList<SerialPortEntry> offeredSerialPorts(const QList<SerialPortEntry> &systemPorts,
                                          const QString &sysTtyRoot);

// A /dev/ttyS<n> the kernel lists although no UART answers there: its port type under
// `sysTtyRoot`/ttyS<n>/type reads 0 (unknown). Anything else, or no such file, is not.
bool isPhantomLegacyUart(const QString &devicePath, const QString &sysTtyRoot);

// The seven texts kept with a port item: name, description, manufacturer, serial number,
// location, vendor id, product id ("N/A" for empty texts and for ids of 0; ids in lower-case hex).
QStringList portInfoTexts(const SerialPortEntry &port);

// Index of the port named `lastConnected` (the last one on which a beacon answered); else of
// the first mapped port; else of the last port with vendor 0x0483 and product 0x5740; else 0.
int preselectedPortIndex(const QList<SerialPortEntry> &ports,
                         const QString &lastConnected = QString());

// Port name to hand out for a chosen device path: "COM<n>" for a mapped device; an unmapped
// device gets the lowest free COM number, recorded in ports.conf. Empty when that fails.
QString comNameForDevice(const QString &devicePath);

#endif
