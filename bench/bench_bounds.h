// Figures held to their bounds. Each check prints one line; the program's exit code then says
// whether all were met (scripts/bench reads it).
//
//   BenchBounds::Checks checks;
//   checks.atMost("read / protocol bound", ratio, 1.10);
//   checks.atMost("worker CPU idle", share, 5.0, "% of a core");
//   checks.holds("data read = the beacon's NVRAM", same);
//   return checks.finish();       // kPassed, or kMissedBound when one was not met
//
// A benchmark that cannot finish (no simulator, no server, a failed request) returns
// kDidNotFinish.
#ifndef VESSORA_BENCH_BOUNDS_H
#define VESSORA_BENCH_BOUNDS_H

#include <cstdio>
#include <string>

namespace BenchBounds {

enum ExitCode { kPassed = 0, kMissedBound = 1, kDidNotFinish = 2 };

class Checks
{
public:
    void atMost(const char *figure, double value, double bound, const char *unit = "")
    {
        record(figure, value <= bound, value, "<=", bound, unit);
    }
    void atLeast(const char *figure, double value, double bound, const char *unit = "")
    {
        record(figure, value >= bound, value, ">=", bound, unit);
    }
    // A condition the figures rely on (the data read, the numbers taken).
    void holds(const char *condition, bool met)
    {
        std::printf("bound: %s: %s\n", condition, met ? "met" : "MISSED");
        count(met);
    }

    // Prints the summary line and answers the exit code.
    int finish() const
    {
        if (m_missed == 0) {
            std::printf("bounds: all %d met\n", m_checks);
            return kPassed;
        }
        std::printf("bounds: %d of %d MISSED\n", m_missed, m_checks);
        return kMissedBound;
    }

private:
    void record(const char *figure, bool met, double value, const char *op, double bound,
                const char *unit)
    {
        const std::string u = *unit ? std::string(" ") + unit : std::string();
        std::printf("bound: %s %.3f%s %s %.3f%s: %s\n", figure, value, u.c_str(), op, bound,
                    u.c_str(), met ? "met" : "MISSED");
        count(met);
    }
    void count(bool met)
    {
        ++m_checks;
        if (!met)
            ++m_missed;
        std::fflush(stdout);
    }

    int m_checks = 0;
    int m_missed = 0;
};

}

#endif
