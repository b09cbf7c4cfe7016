// Texts of a beacon session: console command bytes and answers, the CPU id answer, the layout
// file's name and the layout text handed to the link library. No widgets.
#ifndef VESSORA_BEACONCONSOLE_H
#define VESSORA_BEACONCONSOLE_H

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace BeaconConsole {

// A console command as bytes: each character below 256 as that byte, any other as 0.
QByteArray commandBytes(const QString &command);

// An answer's bytes as Latin-1 text, without the one '>' of a prompt in front of it.
QString answerText(const QByteArray &bytes);

enum class CpuIdResult {
    Found,       // three words read
    NotFound,    // the answer holds no "serial: "
    Unreadable   // "serial: " without three comma-separated hex numbers after it
};

// Reads the three words after the first "serial: " (any case): hex numbers of at most eight
// digits separated by commas, such as "serial: 12,3C,4D5E".
CpuIdResult parseCpuId(const QString &answer, uint32_t words[3]);

// "./xml/nv_<version>.xml": the layout version in decimal, written once per byte the version
// read returned.
QString layoutFileName(uint8_t version, int bytesRead);

// The layout file's text as the link library takes it: each CR becomes LF, otherwise each LF
// becomes a blank; a NUL ends it.
QByteArray layoutTextForLink(const QByteArray &file);

// PortNumber of a port name: the name with every "COM" (any case) removed, read as a decimal
// number; 0 when the rest is not one.
int portNumberOfName(const QString &portName);

} // namespace BeaconConsole

#endif
