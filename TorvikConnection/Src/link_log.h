// The link log "Connection.txl": one record per event, a line break, a prefix character, ':'
// and the payload with every byte outside 0x20..0x7E written as "[XX]".
#ifndef TORVIK_LINK_LOG_H
#define TORVIK_LINK_LOG_H

#include "ConnectionTypes.h"

#include <stdarg.h>

extern const char *const kLinkLogName;

// Empties the log (a new connection object starts it afresh).
void LinkLogTruncate();

// Appends one record; an empty payload writes nothing. Records from all threads are serialised.
void ConnLog(char prefix, const BYTE *data, int len);

// Formats into 2048 characters and appends the text as a 'D' record.
void ConnLogDebugV(const char *format, va_list args);

#endif
