// Texts the beacon pages derive from the main window's parameter values (upper-case hex text,
// two hex digits a byte).
#ifndef VESSORA_BEACONVALUES_H
#define VESSORA_BEACONVALUES_H

#include <QString>

namespace beaconValues {

// The whole text read as a hexadecimal signed 32-bit integer; 0 when it does not convert.
int hexNumber(const QString &hex);

// Tick count (4500 a minute) as "59mn" or, from one hour on, "3h12mn".
QString ticksText(qint64 ticks);

// The 30 hex digits of the complete message after the synchronisation "FFFE2F": characters
// 7 to 36 of the record (fewer when it is shorter).
QString messageBody(const QString &liveCode);

// PCB identification text of "product/pcb_ident" when it identifies the board (pcbIdentity):
// the characters of the hex pairs from the start, ending at a zero byte or '*'; the value's
// last byte is never taken. Empty for a blank, erased or unreadable identification.
QString pcbIdentText(const QString &hex);

// Every non-zero byte of the value as a character ("product/esn"; its forms: esnIdentity).
QString bytesText(const QString &hex);

}

#endif
