# Writes the layout file IN as a C++ array into OUT (the simulator's built-in layout).
file(READ "${IN}" content HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," content "${content}")
file(WRITE "${OUT}.tmp"
  "// Generated from ${IN}\n#include <cstddef>\nnamespace beaconsim { namespace detail {\n"
  "extern const char builtinLayout[] = {${content} 0x00};\n"
  "extern const size_t builtinLayoutSize = sizeof(builtinLayout) - 1;\n} }\n")
file(RENAME "${OUT}.tmp" "${OUT}")
