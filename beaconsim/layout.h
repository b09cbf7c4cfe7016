// The NVRAM layout file as the beacon needs it: parameters with offset, size and default.
#ifndef BEACONSIM_LAYOUT_H
#define BEACONSIM_LAYOUT_H

#include "beaconsim.h"

#include <string>
#include <vector>

namespace beaconsim {
namespace detail {

struct Layout {
    bool ok = false;
    std::string error;
    int version = 0;
    int productAreaSize = 0;
    int nvramSize = 0;
    std::vector<Field> fields;        // in file order
    std::vector<std::string> overlaps; // "a overlaps b"

    const Field *find(const std::string &path) const;
    // Fresh NVRAM: zeros, then every field's default.
    std::vector<uint8_t> defaultImage() const;
};

Layout parseLayout(const std::string &text);
Layout loadLayout(const std::string &path); // empty path: the built-in layout

// Width in bytes of a layout datatype (by its prefix, as the layout names them); 1 when unknown.
int datatypeWidth(const std::string &datatype);

} // namespace detail
} // namespace beaconsim

#endif
