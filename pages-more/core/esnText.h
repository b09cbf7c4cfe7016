// Character texts as the beacon stores them in its character arrays.
#ifndef VESSORA_ESNTEXT_H
#define VESSORA_ESNTEXT_H

#include <QString>

// Each character's code as two lower-case hex digits (a code of 256 or more counts as 0),
// then '0' characters up to `minLength` hex digits.
QString toHexAscii(const QString &text, int minLength = 0);

// Sum modulo 256 of the bytes of toHexAscii(text).
quint8 byteSum(const QString &text);

#endif
