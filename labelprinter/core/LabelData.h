// Label texts derived from a 15-hex-digit beacon ID or a 36-hex-digit complete message.
#ifndef LABELPRINTER_LABELDATA_H
#define LABELPRINTER_LABELDATA_H

#include <QString>
#include <QStringList>

namespace lbl {

// The country file, relative to the working directory.
extern const char kCountryFile[];

// Bits 26-85 of a complete message as 15 upper-case hex digits; empty unless the text is 36
// hex digits (either case).
QString hexIdFromMessage(const QString &message);
// Country code (bits 27-36) of an ID or a message; 0 for any other length.
int midFromHexId(const QString &hex);
// Country name of the MID from the country file, or "Unknown MID".
QString countryFromHexId(const QString &hex);
// The MID in three digits padded with '0', the separator and the country name ("227 - France").
QString midCountryText(const QString &hex, const QString &separator = QStringLiteral(" - "));
// Long protocol name (shortName false) or short one; empty for any other length.
QString protocolName(const QString &hex, bool shortName);
// Identification fields as one line of tags and values; empty for any other length.
QString identificationText(const QString &hex);
// 5-hex-digit check value of the ID; empty when no ID can be formed.
QString hexIdChecksum(const QString &hex);
// [country (MID), long protocol name, identification] or one message line.
QStringList decodeHexFields(const QString &hex);

} // namespace lbl

#endif
