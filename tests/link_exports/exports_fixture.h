// A beacon simulator on a port of its own and a library handle whose settings open it, for the
// tests that go through the exported functions.
#ifndef VESSORA_EXPORTS_FIXTURE_H
#define VESSORA_EXPORTS_FIXTURE_H

#include "ConnectionFunctions.h"
#include "../link_engine/link_test_util.h"
#include "beaconsim.h"
#include "test_time.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class SimulatedLine : public ::testing::Test {
protected:
    // Starts a simulator with `options` on COM`com` and a handle; settings are the test
    // settings of that port.
    void startLine(const beaconsim::Options &options, int com)
    {
        sim.reset(new beaconsim::Simulator(options));
        ASSERT_TRUE(sim->start()) << sim->lastError();
        ASSERT_TRUE(sim->exportCom(com));
        h = ConstructConnectionFunction();
        ASSERT_NE(nullptr, h);
        settings = TestSettings(com);
    }
    void TearDown() override
    {
        DestroyConnectionFunction(h);
        if (sim)
            sim->stop();
    }

    std::unique_ptr<beaconsim::Simulator> sim;
    char *h = nullptr;
    TBeaconConnectionSettings settings;
};

// The first line GetResponse gives within the time; empty when none came.
inline std::string FirstResponse(char *h, int timeoutMs)
{
    char line[200];
    int r = 0;
    const uint32_t deadline = TickMs() + static_cast<uint32_t>(timeoutMs * kLoadRoom);
    while ((r = GetResponse(h, reinterpret_cast<BYTE *>(line), sizeof line)) == 0
           && static_cast<int32_t>(TickMs() - deadline) < 0)
        SleepMs(2);
    return r > 0 ? std::string(line) : std::string();
}

#endif
