// Small text rules shared by the painter-drawn labels.
#ifndef LABELPRINTER_LABELTEXT_H
#define LABELPRINTER_LABELTEXT_H

#include <QString>
#include <QStringList>

namespace LabelText {

// "MM/yyyy" from a month and a year: "%1/%2" with a '0' in front when shorter than 7.
QString expiryDate(int month, int year);
// A year given with two digits is 20YY; other texts are read as they are (0 when no number).
int fullYear(const QString &text);
// The text with the blank nearest to its middle (the leftmost on a tie) made a line break.
QString breakNearMiddle(const QString &text);
// Part of "MID - name" texts, parted at the first " - ": index 0 the MID, 1 the whole name;
// empty past the end.
QString countryPart(const QString &countryField, int index);
// The serial number after the last '-' of "Z-serial" (the whole text without '-'), as a
// decimal number; 0 when it is none.
int serialNumberOf(const QString &serialField);
// The text of the Corda registration stickers, lines joined by line breaks; the AIS line only
// with hasAis (an AIS product with an AIS identity to print).
QString registrationText(const QString &vessel, const QString &beaconNumber, bool unprogrammed,
                         const QString &hexId15, bool hasAis, const QString &aisId, const QString &countryField,
                         const QString &identification, bool autoRelease, const QString &tac,
                         const QString &serialField);
// The family of the Code 39 font "./tools/ConnectCode39.ttf", registered with the application
// once it is found; empty while the file yields none.
QString code39Family();

} // namespace LabelText

#endif
