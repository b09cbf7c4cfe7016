// A beacon simulator on COM 7 and a connection object for the link library tests.
#ifndef LINK_TEST_SIM_FIXTURE_H
#define LINK_TEST_SIM_FIXTURE_H

#include "ConnectionFunctionClass.h"
#include "beaconsim.h"
#include "link_test_util.h"
#include "platform_time.h"

#include <gtest/gtest.h>

#include <algorithm>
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
        takeLatePrompts();
    }

    // Wake-ups written before the fifth prompt came in are answered too: on a loaded machine
    // some of those prompts arrive after CONNECTED, and an idle engine leaves them on the line,
    // where the next command would take them for its answer. They are read and dropped here.
    void takeLatePrompts()
    {
        const std::string wakeUp = "\nT:[0D]";
        const int written = static_cast<int>(occurrences(ReadLinkLog(), wakeUp));
        ASSERT_TRUE(sim->waitFor([&] { return sim->counters().carriageReturns >= written; }, 3000 * kLoadRoom));
        auto promptsSent = [&] { return static_cast<int>(occurrences(sim->sent(), ">")); };
        ASSERT_TRUE(sim->waitFor([&] { return promptsSent() == sim->counters().prompts; }, 3000 * kLoadRoom));
        if (promptsRead() == promptsSent())
            return;
        ASSERT_EQ(1, conn->SendCommand(nullptr, 0));  // read, answer nothing
        ASSERT_TRUE(WaitUntil([&] { return promptsRead() == promptsSent(); }, 3000));
        ASSERT_EQ(1, conn->SendCommand(nullptr, 0));  // drops what was read
    }

    static size_t occurrences(const std::string &text, const std::string &what)
    {
        size_t n = 0;
        for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1))
            ++n;
        return n;
    }

    // Prompts in the link log's records of received bytes.
    static int promptsRead()
    {
        const std::string log = ReadLinkLog();
        int n = 0;
        for (size_t p = log.find("\nR:"); p != std::string::npos; p = log.find("\nR:", p + 1)) {
            size_t end = log.find('\n', p + 1);
            n += static_cast<int>(std::count(log.begin() + static_cast<long>(p),
                                             end == std::string::npos ? log.end()
                                                                      : log.begin() + static_cast<long>(end),
                                             '>'));
        }
        return n;
    }

    // Runs one console command and returns its answer up to the prompt that closes it; an answer
    // that comes after the command's time-out (a loaded machine) is still waited for, up to 3 s.
    std::string exchange(const std::string &command)
    {
        EXPECT_EQ(1, conn->SendCommand(reinterpret_cast<const BYTE *>(command.data()),
                                       static_cast<int>(command.size())));
        std::string answer;
        BYTE buf[200];
        uint32_t start = TickMs();
        while ((answer.empty() || answer.back() != '>') && TickMs() - start < 3000) {
            int n = conn->GetResponse(buf, sizeof buf);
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
