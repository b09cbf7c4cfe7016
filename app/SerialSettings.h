// The serial line chosen in the serial settings dialog, and how a COM name becomes a device.
#ifndef VESSORA_SERIALSETTINGS_H
#define VESSORA_SERIALSETTINGS_H

#include <QSerialPort>
#include <QString>

struct SerialSettings {
    QString portName;
    qint32 baudRate = 0;
    QString baudRateText;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QString dataBitsText;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QString parityText;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
    QString stopBitsText;
    QSerialPort::FlowControl flowControl = QSerialPort::NoFlowControl;
    QString flowControlText;
};

// Number n of a port named "COM<n>" (any case), or 0 when the name is not of that form.
int comNumberOfPortName(const QString &portName);

// Device path of a port name: the port rule's device for "COM<n>", the name itself when it is
// already a path, else "/dev/" + name.
QString devicePathForPortName(const QString &portName);

#endif
