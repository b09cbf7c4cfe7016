// Whether a serial port can be had for a new connection. No widgets.
#ifndef VESSORA_SESSIONPORTS_H
#define VESSORA_SESSIONPORTS_H

#include <QString>

// True when no present serial port has the name `portName` ("COM<n>" for mapped devices), or
// when that port's device is held by another user (exclusive open or lock).
bool isSerialPortBusy(const QString &portName);

// True when the device cannot be opened now or another user holds its lock.
bool serialDeviceBusy(const QString &devicePath);

#endif
