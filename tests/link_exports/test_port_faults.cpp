// Faults of the device under an open port, through the exported functions on a
// pseudo-terminal: a device gone while the link is idle, a reopening racing the loss of the old
// device, a line that streams while nobody takes the lines, an abort the worker cannot take, an
// abort as the device vanishes, a caller that looks at its command's completion late.
#include "ConnectionFunctions.h"
#include "beaconsim.h"
#include "../link_engine/link_test_util.h"
#include "../link_engine/pty_peer.h"
#include "test_time.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <pthread.h>
#include <semaphore.h>
#include <signal.h>
#include <string>
#include <thread>
#include <vector>

namespace {
const int kCom = 13;

TBeaconConnectionSettings settings()
{
    TBeaconConnectionSettings st = TestSettings(kCom, 115200, eProgrammer_Hardwired);
    st.CommandWaitMax = 200;
    st.DataWaitMax = 200;
    return st;
}

void mapCom(const PtyPeer &peer)
{
    setenv(("VESSORA_COM" + std::to_string(kCom)).c_str(), peer.slavePath().c_str(), 1);
}

// Resident size of this process, in KiB.
long residentKb()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
        status.ignore(1 << 12, '\n');
    }
    return -1;
}

struct Handle {
    char *h = ConstructConnectionFunction();
    ~Handle() { DestroyConnectionFunction(h); }
};

// A peer on the test's port and a handle (closed first) whose port is open on it.
struct OpenLine {
    PtyPeer peer;
    Handle link;
    void open()
    {
        ASSERT_TRUE(peer.ok());
        mapCom(peer);
        ASSERT_EQ(0, ReopenPort(link.h, settings()));
    }
};
} // namespace

// The device goes while the link is idle; the console command made next is not written (the
// worker finds the device gone when it starts reading for it) and must not answer "sent".
// Repeated, since the worker's end may fall anywhere in the call.
TEST(PortFaults, ConsoleCommandAfterAnIdleVanishIsNotSent)
{
    const BYTE cmd[] = {'v', 'e', 'r', '\r'};
    for (int i = 0; i < 60; ++i) {
        SCOPED_TRACE(i);
        OpenLine opened;
        ASSERT_NO_FATAL_FAILURE(opened.open());
        PtyPeer &peer = opened.peer;
        Handle &link = opened.link;
        peer.vanish();
        EXPECT_GE(0, SendCommand(link.h, cmd, sizeof cmd));
        // The port is gone for good: every later call says so at once.
        EXPECT_EQ(-1, SendCommand(link.h, cmd, sizeof cmd));
        BYTE buf[8];
        EXPECT_EQ(-1, GetResponse(link.h, buf, sizeof buf));
    }
}

// A reopening that races the loss of the old device: either it answers failure, or the link
// really runs on the new device (a command reaches it). Never success on a dead port.
TEST(PortFaults, ReopenRacingAVanishNeverAnswersSuccessOnADeadPort)
{
    const BYTE cmd[] = {'o', 'k', '\r'};
    int reopened = 0;
    for (int i = 0; i < 200; ++i) {
        SCOPED_TRACE(i);
        PtyPeer first;
        ASSERT_TRUE(first.ok());
        mapCom(first);
        Handle link;
        ASSERT_EQ(0, ReopenPort(link.h, settings()));
        // A reading worker: it finds the old device gone at once.
        ASSERT_EQ(1, SendCommand(link.h, nullptr, 0));
        PtyPeer second;
        ASSERT_TRUE(second.ok());
        mapCom(second);
        std::thread vanisher([&] { first.vanish(); });
        std::this_thread::sleep_for(std::chrono::microseconds(100 * (i % 30)));
        const int r = ReopenPort(link.h, settings());
        vanisher.join();
        if (r == 0) {
            ++reopened;
            EXPECT_EQ(1, SendCommand(link.h, cmd, sizeof cmd)) << "reopened, then a dead port";
            EXPECT_TRUE(WaitUntil([&] { return second.received().find("ok\r") != std::string::npos; },
                                  5000));
        } else {
            EXPECT_EQ(-1, r);
            EXPECT_GE(0, SendCommand(link.h, cmd, sizeof cmd));
        }
    }
    RecordProperty("reopened", reopened);
}

// A line that keeps streaming short lines while the worker reads after a console command and
// nobody takes the lines: the queue keeps the newest lines only, and the process stays within
// a few MiB of where it started (16 MiB of lines stream through it).
TEST(PortFaults, StreamingLineDuringTheReadStateKeepsMemoryBounded)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "freed lines stay in the address sanitizer's quarantine";
#endif
    const long kBoundKb = 8 * 1024;
    const int kLines = 1 << 20;
    OpenLine opened;
    ASSERT_NO_FATAL_FAILURE(opened.open());
    PtyPeer &peer = opened.peer;
    Handle &link = opened.link;
    const BYTE cmd[] = {'x', '\r'};
    ASSERT_EQ(1, SendCommand(link.h, cmd, sizeof cmd));

    // 16-byte lines "L0000000.......\r", numbered, written in blocks the worker drains.
    auto line = [](int n) {
        char text[17];
        std::snprintf(text, sizeof text, "L%07d.......\r", n);
        return std::string(text, 16);
    };
    std::string block;
    block.reserve(64 * 1024);
    const long before = residentKb();
    ASSERT_GT(before, 0);
    long peak = before;
    for (int n = 0; n < kLines; ++n) {
        block += line(n);
        if (block.size() >= 64 * 1024 || n + 1 == kLines) {
            ASSERT_TRUE(peer.write(block));
            block.clear();
            peak = std::max(peak, residentKb());
        }
    }
    // The worker has read all but what the terminal holds; the last line arrives.
    std::string last;
    ASSERT_TRUE(WaitUntil(
        [&] {
            BYTE buf[32];
            int got;
            while ((got = GetResponse(link.h, buf, sizeof buf)) > 0)
                last.assign(reinterpret_cast<const char *>(buf), static_cast<size_t>(got));
            return last == line(kLines - 1);
        },
        30000))
        << "last line taken: " << last;
    peak = std::max(peak, residentKb());
    EXPECT_LT(peak - before, kBoundKb) << "grew by " << (peak - before) << " KiB";
}

// The same, but what the queue holds is checked: the oldest lines went, the newest are there
// in order.
TEST(PortFaults, StreamingLineKeepsTheNewestLinesInOrder)
{
    const int kLines = 5000;
    OpenLine opened;
    ASSERT_NO_FATAL_FAILURE(opened.open());
    PtyPeer &peer = opened.peer;
    Handle &link = opened.link;
    const BYTE cmd[] = {'x', '\r'};
    ASSERT_EQ(1, SendCommand(link.h, cmd, sizeof cmd));
    std::string all;
    for (int n = 0; n < kLines; ++n) {
        char text[17];
        std::snprintf(text, sizeof text, "L%07d.......\r", n);
        all.append(text, 16);
    }
    // Written whole when this returns: all but what the terminal holds has been read.
    ASSERT_TRUE(peer.write(all));
    std::vector<int> numbers;
    ASSERT_TRUE(WaitUntil(
        [&] {
            BYTE buf[32];
            while (GetResponse(link.h, buf, sizeof buf) > 0)
                numbers.push_back(std::atoi(reinterpret_cast<const char *>(buf) + 1));
            return !numbers.empty() && numbers.back() == kLines - 1;
        },
        30000));
    EXPECT_LT(numbers.size(), static_cast<size_t>(kLines));
    EXPECT_GT(numbers.front(), 0) << "the oldest lines are dropped";
    for (size_t k = 1; k < numbers.size(); ++k)
        ASSERT_LT(numbers[k - 1], numbers[k]) << "at " << k;
}

// An abort the worker cannot take in time (it is held in the request's report): the abort
// returns all the same, after its one hand-off budget, and says so in the link log. The request is over for the caller: the
// reply that the line brings afterwards reports nothing, to the request's callback or to the
// abort's, and leaves the read's buffers alone.
TEST(PortFaults, AbortNotTakenInTimeIsLogged)
{
    OpenLine opened;
    ASSERT_NO_FATAL_FAILURE(opened.open());
    PtyPeer &peer = opened.peer;
    Handle &link = opened.link;

    struct Held {
        std::mutex m;
        std::condition_variable cv;
        std::thread::id caller = std::this_thread::get_id();
        bool inWorker = false;
        bool released = false;
        std::vector<eBCN_Status> later; // every status after the held one
        static void Callback(void *context, eBCN_Status status)
        {
            Held *self = static_cast<Held *>(context);
            std::unique_lock<std::mutex> lock(self->m);
            if (self->inWorker) {
                self->later.push_back(status);
                return;
            }
            if (status != eBCN_BUSY || std::this_thread::get_id() == self->caller)
                return;
            self->inWorker = true;
            self->cv.notify_all();
            self->cv.wait_for(lock, std::chrono::seconds(60), [&] { return self->released; });
        }
    } held;
    BYTE buf[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    int len = 4;
    ASSERT_EQ(0, GetAddressedNVRAMParameter(link.h, &held, &Held::Callback, 0, buf, &len));
    {
        std::unique_lock<std::mutex> lock(held.m);
        ASSERT_TRUE(held.cv.wait_for(lock, std::chrono::seconds(30), [&] { return held.inWorker; }));
    }
    StatusLog abortLog;
    const uint32_t start = TickMs();
    EXPECT_EQ(1, AbortBeacon(link.h, &abortLog, &StatusLog::Callback));
    // One hand-off budget (1 s) for the report, not a second one for the worker held in it.
    EXPECT_LT(static_cast<int32_t>(TickMs() - start), 1900);
    const std::string logAtAbort = ReadLinkLog();
    EXPECT_NE(std::string::npos,
              logAtAbort.find("\nD:ThreadAbortBeacon(): task not taken, buffers detached"));
    // The beacon's answer to the read comes after the abort.
    ASSERT_TRUE(peer.write(beaconsim::makeReply("R,0000,11,22,33,44,") + "\r\n>"));
    {
        std::lock_guard<std::mutex> lock(held.m);
        held.released = true;
        held.cv.notify_all();
    }
    // The worker leaves the request for the abort once it is free again.
    ASSERT_TRUE(WaitUntil(
        [&] {
            return ReadLinkLog().find("to COMMAND_IDLE at", logAtAbort.size())
                   != std::string::npos;
        },
        5000));
    SleepMs(300);
    EXPECT_TRUE(abortLog.statuses().empty());
    {
        std::lock_guard<std::mutex> lock(held.m);
        EXPECT_TRUE(held.later.empty()) << held.later.size() << " statuses after the abort";
    }
    EXPECT_EQ(4, len);
    for (BYTE b : buf)
        EXPECT_EQ(0xEE, b);
}

namespace {
// A thread stalled by a signal until thawed, as a descheduled caller is.
sem_t g_thaw;
std::atomic<bool> g_frozen{false};
void freezeHere(int)
{
    g_frozen = true;
    while (sem_wait(&g_thaw) != 0) {
    }
    g_frozen = false;
}
} // namespace

// A console command whose caller looks at its completion only after another caller's command
// has been written as well (its thread stalled meanwhile) is still answered as sent.
TEST(PortFaults, CommandIsAnsweredSentWhenALaterWriteEndsBeforeItsCallerLooks)
{
    ASSERT_EQ(0, sem_init(&g_thaw, 0, 0));
    struct sigaction freeze {}, before{};
    freeze.sa_handler = &freezeHere;
    sigemptyset(&freeze.sa_mask);
    ASSERT_EQ(0, sigaction(SIGUSR2, &freeze, &before));
    const std::string first = std::string(200, 'a') + "\r"; // two seconds of writing
    const std::string second = "b\r";
    bool staged = false;
    for (int attempt = 0; attempt < 3 && !staged; ++attempt) {
        SCOPED_TRACE(attempt);
        OpenLine opened;
        ASSERT_NO_FATAL_FAILURE(opened.open());
        PtyPeer &peer = opened.peer;
        Handle &link = opened.link;
        std::atomic<int> firstResult{-2};
        std::thread caller([&] {
            firstResult = SendCommand(link.h, reinterpret_cast<const BYTE *>(first.data()),
                                      static_cast<int>(first.size()));
        });
        // Stalled while its command is on the line.
        ASSERT_TRUE(WaitUntil([&] { return !peer.received().empty(); }, 5000));
        pthread_kill(caller.native_handle(), SIGUSR2);
        ASSERT_TRUE(WaitUntil([&] { return g_frozen.load(); }, 5000));
        // Staged only when the command was still being written (its caller cannot have seen it
        // done) and the second command goes through meanwhile.
        const bool stalledInTime =
            ReadLinkLog().find("\nT:" + std::string(200, 'a')) == std::string::npos;
        const int secondResult = SendCommand(link.h, reinterpret_cast<const BYTE *>(second.data()),
                                             static_cast<int>(second.size()));
        staged = stalledInTime && secondResult == 1;
        sem_post(&g_thaw);
        caller.join();
        if (staged) {
            EXPECT_EQ(1, firstResult);
            // Written when answered; the peer reads it in its own time.
            const std::string all = first + second;
            WaitUntil([&] { return peer.received().size() >= all.size(); }, 2000);
            EXPECT_EQ(all, peer.received());
        }
    }
    sigaction(SIGUSR2, &before, nullptr);
    sem_destroy(&g_thaw);
    if (!staged)
        GTEST_SKIP() << "the caller could not be stalled during its command's writing";
}

// A read runs when the device goes, and an abort comes right as the worker finds the port lost
// (the handle answers as a closed port): once the abort has returned, the read reports nothing.
TEST(PortFaults, AbortAsTheDeviceVanishesIsFinal)
{
    struct Read {
        std::atomic<bool> abortReturned{false};
        std::atomic<int> late{0};
        static void Callback(void *context, eBCN_Status)
        {
            Read *self = static_cast<Read *>(context);
            if (self->abortReturned)
                ++self->late;
        }
    };
    // A command wait longer than the test: GetResponse answers -1 only for a closed port.
    TBeaconConnectionSettings st = settings();
    st.CommandWaitMax = 600 * 1000;
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        OpenLine opened;
        ASSERT_NO_FATAL_FAILURE(opened.open());
        ASSERT_EQ(0, ReopenPort(opened.link.h, st));
        Read read;
        BYTE buf[4];
        int len = 4;
        ASSERT_EQ(0, GetAddressedNVRAMParameter(opened.link.h, &read, &Read::Callback, 0, buf, &len));
        std::this_thread::sleep_for(std::chrono::microseconds(500 * (i % 10)));
        opened.peer.vanish();
        // As soon as the port reads as closed (asked without pause): the worker has found it
        // lost.
        BYTE none[4];
        const uint32_t start = TickMs();
        while (GetResponse(opened.link.h, none, sizeof none) != -1)
            ASSERT_LT(static_cast<int32_t>(TickMs() - start), 2000 * kLoadRoom);
        StatusLog abortLog;
        EXPECT_EQ(0, AbortBeacon(opened.link.h, &abortLog, &StatusLog::Callback));
        read.abortReturned = true;
        EXPECT_EQ(std::vector<eBCN_Status>{eBCN_NO_PORT}, abortLog.statuses());
        SleepMs(50);
        EXPECT_EQ(0, read.late.load()) << "a status of the read after the abort returned";
    }
}
