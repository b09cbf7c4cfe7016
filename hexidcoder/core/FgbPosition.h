// Position fields of the first-generation location protocols.
#pragma once

#include <array>
#include <string>

namespace fgb {

enum class PositionEntry { Ok, BadFormat, OutOfRange };

// Reads "Latitude, Longitude" in decimal degrees (UTF-8): an optional minus, one or two
// digits, an optional decimal part and degree sign, an optional blank, a comma, an optional
// blank, then the longitude with one to three digits. Text after a second comma is ignored;
// anything else after the longitude is refused, as are latitudes beyond 90 and longitudes
// beyond 180 degrees. lat and lon change only on Ok.
PositionEntry parsePositionEntry(const std::string &text, double *lat, double *lon);

// Encoding modes: 0 standard location, 1 ELT(DT) / RLS location, 2 national location
// (variant 0) or user location (variant 1).
// Writes the coarse field and the offset field into result (element 0 and 1); mode 2
// variant 1 writes its one field into element 1 and leaves element 0 alone. With
// useDefault the default patterns are written instead. Unknown modes write nothing.
void encodePosition(double latitude, double longitude, int mode, int variant, bool useDefault,
                    std::array<std::string, 2> &result);

} // namespace fgb
