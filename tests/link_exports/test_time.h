// Millisecond tick and sleep for tests that reach the library only through its exports.
#ifndef LINK_TEST_TIME_H
#define LINK_TEST_TIME_H

#include <chrono>
#include <stdint.h>
#include <thread>

inline uint32_t TickMs()
{
    using namespace std::chrono;
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

inline void SleepMs(uint32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

#endif
