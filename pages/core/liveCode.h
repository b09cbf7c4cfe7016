// The LiveCode record written to "perm/LiveCode/code" (30 bytes, 60 hex digits): the complete
// long message (36 digits), the PCB serial number (3 bytes), the programming date "ddMMyy",
// "FFFFFF", a 16-bit sum of the bytes before it (each rotated left by one bit) and "AA".
//
//   record = newLiveCode("FFFE2F" + FgbMessageBuilder(id).message(), pcbSerial);
#ifndef VESSORA_LIVECODE_H
#define VESSORA_LIVECODE_H

#include <QDate>
#include <QString>

// 18 hex digits: the low 24 bits of the decimal number (0 when it is none), today's date as
// "ddMMyy" (liveCodeDate()), then "FFFFFF".
QString liveCodeStamp(const QString &pcbSerial);

// 6 hex digits: the 16-bit sum of the hex pairs of the text, each byte rotated left by one
// bit, high byte first, then "AA". A pair that is not hex counts as 0; an odd last digit is
// ignored.
QString liveCodeTrailer(const QString &hex);

// The whole record of a complete message: message + liveCodeStamp(pcbSerial), then its trailer.
QString newLiveCode(const QString &message, const QString &pcbSerial);

// The 15-hex-digit beacon ID in bits 26-85 of a record; empty when the text holds fewer than
// the first eleven bytes.
QString liveCodeHexId(const QString &record);

// Whether a text may be written as a LiveCode record: hex digits only, an even count, and at
// least the first eleven bytes that hold the ID (a short message's record has 52 digits, a
// long one's 60).
bool isLiveCodeRecord(const QString &text);

// The date stamped into new records: the local date unless a date has been set.
QDate liveCodeDate();
// Sets the date used by liveCodeStamp (tests); an invalid date goes back to the local date.
void setLiveCodeDate(const QDate &date);

#endif
