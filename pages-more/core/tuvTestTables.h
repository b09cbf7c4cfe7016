// The test-house page's fixed tables: test LiveCode records per location type, live-mode
// auto-tests and the protocols offered for generated test IDs.
#ifndef VESSORA_TUVTESTTABLES_H
#define VESSORA_TUVTESTTABLES_H

#include <QStringList>

namespace tuvTables {

enum LocationType { UserLocation = 0, StandardLocation = 1, NationalLocation = 2 };
constexpr int locationTypeCount = 3;

QStringList locationTypes();
// Test names and their 60-hex-digit records, same order, of one location type.
QStringList testNames(LocationType type);
QStringList testRecords(LocationType type);

QStringList liveModeNames();
QStringList liveModeCodes();

// Protocol names the hex-ID dialog offers for a generated test ID.
QStringList testProtocols();

}

#endif
