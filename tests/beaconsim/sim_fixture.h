// A started simulator and a client on its slave side.
#ifndef BEACONSIM_TEST_FIXTURE_H
#define BEACONSIM_TEST_FIXTURE_H

#include "beaconsim.h"
#include "client.h"

#include <gtest/gtest.h>
#include <memory>

class SimTest : public ::testing::Test {
protected:
    // Starts the simulator with `o` (a short pen delay unless the test set one).
    void startSim(beaconsim::Options o = beaconsim::Options())
    {
        if (o.penAnswerDelayMs == beaconsim::Options().penAnswerDelayMs)
            o.penAnswerDelayMs = 5;
        sim.reset(new beaconsim::Simulator(o));
        ASSERT_TRUE(sim->start()) << sim->lastError();
    }
    // Opens the port, takes the banner (unless the pen is silent) and leaves the pen.
    void connectClient(speed_t speed = B115200, bool expectBanner = true)
    {
        ASSERT_TRUE(client.open(sim->slavePath(), speed));
        if (expectBanner) {
            std::string banner = client.readUntil("\r\n", 1000);
            ASSERT_NE(banner.find("CUR"), std::string::npos) << banner;
            client.send("\r"); // already in the wanted mode: a carriage return to the pen
        }
    }
    // Console with echo off, ready for frames.
    void openConsole()
    {
        connectClient();
        ASSERT_EQ(client.ask("\r"), "\r\n\r\n>");
        ASSERT_EQ(client.ask("echo 0\r"), "echo 0\r\n\r\n>");
    }

    std::unique_ptr<beaconsim::Simulator> sim;
    Client client;
};

#endif
