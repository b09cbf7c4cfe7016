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
};

// The serial devices present (QSerialPortInfo order), each under its COM name when the port
// rule maps one to it, followed by the mapped COM ports whose device exists but that the system
// does not list (pseudo-terminals), in COM order.
QList<SerialPortEntry> presentSerialPorts();

// The seven texts kept with a port item: name, description, manufacturer, serial number,
// location, vendor id, product id ("N/A" for empty texts and for ids of 0; ids in lower-case hex).
QStringList portInfoTexts(const SerialPortEntry &port);

// Index of the last port with vendor 0x0483 and product 0x5740, else 0.
int preselectedPortIndex(const QList<SerialPortEntry> &ports);

// Port name to hand out for a chosen device path: "COM<n>" for a mapped device; an unmapped
// device gets the lowest free COM number, recorded in ports.conf. Empty when that fails.
QString comNameForDevice(const QString &devicePath);

#endif
