// A beacon simulator on COM 7 and a connection object for the link library tests.
#ifndef LINK_TEST_SIM_FIXTURE_H
#define LINK_TEST_SIM_FIXTURE_H

#include "ConnectionFunctionClass.h"
#include "beaconsim.h"
#include "link_test_util.h"
#include "platform_time.h"

#include <gtest/gtest.h>

#include <memory>

class SimFixture : public ::testing::Test {
protected:
    static const int kCom = 7;

    // Starts the simulator with the given options and builds the connection object.
    void startSim(const beaconsim::Options &options = beaconsim::Options())
    {
        sim.reset(new beaconsim::Simulator(options));
        ASSERT_TRUE(sim->start()) << sim->lastError();
        ASSERT_TRUE(sim->exportCom(kCom));
        conn.reset(new ConnectionFunction());
        settings = TestSettings(kCom);
    }

    void TearDown() override
    {
        conn.reset();
        if (sim)
            sim->stop();
    }

    // Connects through the pen and waits for CONNECTED.
    void connect()
    {
        StatusLog log;
        ASSERT_EQ(1, conn->ConnectBeacon(settings, &log, &StatusLog::Callback));
        ASSERT_TRUE(log.waitFinal(5000));
        ASSERT_EQ(std::vector<eBCN_Status>{eBCN_CONNECTED}, log.statuses());
    }

    // Runs one console command and returns what came back before the time-out.
    std::string exchange(const std::string &command)
    {
        EXPECT_EQ(1, conn->SendCommand(reinterpret_cast<const BYTE *>(command.data()),
                                       static_cast<int>(command.size())));
        std::string answer;
        BYTE buf[200];
        int n;
        uint32_t start = TickMs();
        while ((n = conn->GetResponse(buf, sizeof buf)) >= 0 && TickMs() - start < 3000) {
            if (n > 0)
                answer.append(reinterpret_cast<char *>(buf), static_cast<size_t>(n));
            else
                SleepMs(5);
        }
        return answer;
    }

    std::unique_ptr<beaconsim::Simulator> sim;
    std::unique_ptr<ConnectionFunction> conn;
    TBeaconConnectionSettings settings;
};

#endif
