// The marine factory page's default beacon message: a first-generation message built from a
// fixed template of a serial or RLS location protocol (or the serial user protocol) with the
// country, type-approval number (TAC) and serial number filled in, and its first BCH code.
#ifndef VESSORA_FACTORYMESSAGE_H
#define VESSORA_FACTORYMESSAGE_H

#include "serialTac.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace factoryMessage {

constexpr int messageBytes = 18;
using MessageBuffer = std::array<std::uint32_t, messageBytes>;

constexpr int serialsPerTac = serialTac::serialsPerTac;

// The template protocols, in the order they are preferred.
QStringList templateProtocols();

// The first template protocol that `allowed` names (exact, case-sensitive); empty when none.
QString firstTemplateProtocol(const QStringList &allowed);

// The TAC that covers a serial number (serialTac::tacOfSerial) as a decimal number; -1 when no
// TAC covers it or the TAC is no number.
int tacOfSerial(const QStringList &tacList, int csn);

enum class BuildError {
    None,
    UnknownProtocol,
    NoCountry,     // country 0, or above the 10 bits of its field
    NoTac,         // the serial number's TAC is missing from the list
    TacOutOfRange  // the TAC does not fit its 10-bit field (RLS: from its base to base + 959,
                   // as 960 and more would read as an RLS MMSI message)
};

// The complete message in upper-case hex (36 digits, 28 for the user protocol) for a
// template protocol; empty with the reason in *error when it cannot be built.
QString defaultMessage(const QString &protocol, int country, int csn, const QStringList &tacList,
                       BuildError *error = nullptr);

// Rewrites message bits 86-106 with the BCH code of bits 25-85.
void computeBch1(MessageBuffer &buffer);

// The 15-hex-digit ID (bits 26-85) of a message given in hex from its synchronisation on;
// empty when the text holds fewer than 22 hex digits or a character that is no hex digit.
QString hexIdFromMessage(const QString &message);

}

#endif
