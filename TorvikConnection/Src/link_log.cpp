/*
 * Each record is built in memory first, then appended under one mutex by opening and closing the
 * file, so no handle stays open between calls. ConnLogDebugV formats its text and goes through
 * ConnLog. A file that cannot be opened drops the record silently.
 */
#include "link_log.h"

#include <cstdio>
#include <mutex>
#include <string>

const char *const kLinkLogName = "Connection.txl";

namespace {
std::mutex &logMutex()
{
    static std::mutex m;
    return m;
}
}

void LinkLogTruncate()
{
    std::lock_guard<std::mutex> lock(logMutex());
    if (FILE *f = std::fopen(kLinkLogName, "w"))
        std::fclose(f);
}

void ConnLog(char prefix, const BYTE *data, int len)
{
    if (!data || len <= 0)
        return;
    std::string rec;
    rec.reserve(static_cast<size_t>(len) * 2 + 4);
    rec += '\n';
    rec += prefix;
    rec += ':';
    char hex[8];
    for (int i = 0; i < len; ++i) {
        BYTE b = data[i];
        if (b >= 0x20 && b <= 0x7E) {
            rec += static_cast<char>(b);
        } else {
            std::snprintf(hex, sizeof hex, "[%02X]", b);
            rec += hex;
        }
    }
    std::lock_guard<std::mutex> lock(logMutex());
    if (FILE *f = std::fopen(kLinkLogName, "a")) {
        std::fwrite(rec.data(), 1, rec.size(), f);
        std::fclose(f);
    }
}

void ConnLogDebugV(const char *format, va_list args)
{
    char buf[2048];
    int n = std::vsnprintf(buf, sizeof buf, format, args);
    if (n < 0)
        return;
    // vsnprintf returns the length the full text would need, so 3000 is cut to the 2047 characters
    // actually in buf.
    if (n >= static_cast<int>(sizeof buf))
        n = static_cast<int>(sizeof buf) - 1;
    ConnLog('D', reinterpret_cast<const BYTE *>(buf), n);
}
