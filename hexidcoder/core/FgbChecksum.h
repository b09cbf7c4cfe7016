// Five-hex-digit checksum of a 15-hex-digit beacon ID.
#pragma once

#include <string>

namespace fgb {

// Upper-case, five digits; empty for a text that is not exactly 15 characters long. A
// character other than a hex digit counts as 0.
std::string hexIdChecksum(const std::string &hexId15);

} // namespace fgb
