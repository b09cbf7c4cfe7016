// Monotonic millisecond tick and sleeping.
#ifndef TORVIK_PLATFORM_TIME_H
#define TORVIK_PLATFORM_TIME_H

#include <stdint.h>

// Milliseconds of a monotonic clock, wrapping at 2^32 like a tick counter.
uint32_t TickMs();
void SleepMs(uint32_t ms);

#endif
