#pragma once

#include "FgbCountryTable.h"

#include <QString>
#include <QStringList>

// Decodes a 15-digit hex ID or a 22-, 28-, 30- or 36-digit message into text lines:
// country, protocol family, short and long protocol names, identification, beacon type,
// then "3LD: ..." and "15 Hex: ..." where they apply. Bad input gives a single line.
QStringList decodeHexIdLines(QString text);

// White space trimmed and simplified, upper case.
QString cleanUpHexIdText(const QString &text);
// True when decodeHexIdLines decodes the text rather than answering with an error line.
bool isDecodableHexIdText(const QString &text);

// The 15-digit hex ID (bits 26-85) of 16 message digits holding bits 25-88.
QString hexIdFromMessage(const QString &digits16);

// Country code (MID) of a 15-digit hex ID: bits 27-36.
int midFromHexId(const QString &hexId);
// The country table's line of the ID's MID, or "<MID> - Unknown MID".
QString countryFromHexId(const QString &hexId);

// Protocol family line and protocol name (short when shortName is true).
QStringList protocolName(const QString &hexId, bool shortName);
// Identification fields of the ID, each after the first starting with ','.
QString identificationText(const QString &hexId);
// "EPIRB", "ELT", "PLB", "ELT-DT" or an empty text.
QString beaconTypeLine(const QString &hexId);
// Three-letter aircraft operator designator of a 30- or 36-digit ELT(DT) message.
QString threeLetterDesignator(const QString &text);
