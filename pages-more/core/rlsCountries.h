// The RLS country check: which countries allow beacon IDs of an RLS location protocol.
#ifndef VESSORA_RLSCOUNTRIES_H
#define VESSORA_RLSCOUNTRIES_H

#include <QString>
#include <QStringList>

// "RLS_EPIRB_Country.txt": one country number (decimal, no leading zeros) a line.
QString rlsCountryFile(const QString &folder);

// Whether an ID with these decode lines (line 0 begins with the three-digit country number,
// line 1 names the protocol) may be used: always when line 1 does not contain "RLS", else
// when the country list in `folder` holds the country number as a whole line. A missing list
// refuses every RLS ID.
bool isRlsAllowed(const QStringList &decodeLines, const QString &folder);

#endif
