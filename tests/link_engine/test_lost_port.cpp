// A port lost while the link is idle or between two requests: every request gets exactly one
// final status at once (closed port before the worker took it, time-out once it ran) and every
// later call answers at once, whatever the interleaving with the worker's end.
#include "ConnectionFunctionClass.h"
#include "beaconsim.h"
#include "link_test_util.h"
#include "platform_time.h"
#include "pty_peer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {
const int kCom = 8;

bool isFinal(eBCN_Status s)
{
    return s != eBCN_BUSY;
}

// Exactly one final status, last, after at most two BUSY; the final one is one of `allowed`.
void expectOneFinal(const std::vector<eBCN_Status> &got, std::vector<eBCN_Status> allowed)
{
    ASSERT_FALSE(got.empty());
    size_t finals = 0;
    for (eBCN_Status s : got)
        finals += isFinal(s) ? 1 : 0;
    EXPECT_EQ(1u, finals);
    EXPECT_LE(got.size(), 3u);
    EXPECT_NE(allowed.end(), std::find(allowed.begin(), allowed.end(), got.back()))
        << "final status " << got.back();
}

// With the port lost, a further read and a console command answer at once as a closed port.
void expectClosedAtOnce(ConnectionFunction &conn)
{
    const uint32_t start = TickMs();
    StatusLog later;
    BYTE buf[4];
    int len = 4;
    EXPECT_EQ(0, conn.GetAddressedNVRAMParameter(&later, &StatusLog::Callback, 0, buf, &len));
    EXPECT_EQ(std::vector<eBCN_Status>{eBCN_NO_PORT}, later.statuses());
    const BYTE cmd[] = {'v', '\r'};
    EXPECT_GE(0, conn.SendCommand(cmd, 2));
    EXPECT_EQ(-1, conn.GetResponse(buf, sizeof buf));
    EXPECT_FALSE(conn.Engine().WorkerRunning());
    EXPECT_LT(static_cast<int32_t>(TickMs() - start), kAtOnceMs);
}

TBeaconConnectionSettings settingsFor(int com)
{
    TBeaconConnectionSettings st = TestSettings(com, 115200, eProgrammer_Hardwired);
    st.CommandWaitMax = 200;
    st.DataWaitMax = 200;
    return st;
}
}

// The beacon vanishes while the link is idle; the next block read ends as a closed port.
TEST(LostPort, SimulatorVanishesWhileIdleThenRead)
{
    beaconsim::Simulator sim{beaconsim::Options()};
    ASSERT_TRUE(sim.start()) << sim.lastError();
    ASSERT_TRUE(sim.exportCom(kCom));
    ConnectionFunction conn;
    const TBeaconConnectionSettings st = settingsFor(kCom);
    StatusLog connectLog;
    ASSERT_EQ(1, conn.ConnectBeacon(st, &connectLog, &StatusLog::Callback));
    ASSERT_TRUE(connectLog.waitFinal(5000));
    ASSERT_EQ(std::vector<eBCN_Status>{eBCN_CONNECTED}, connectLog.statuses());
    ASSERT_TRUE(WaitUntil([&] { return conn.Engine().CurrentTask() == COMMAND_IDLE; }, 1000));

    sim.vanish();
    ASSERT_TRUE(WaitUntil([&] { return sim.vanished(); }, 1000));
    StatusLog log;
    BYTE buf[16];
    int len = 16;
    // Far below 30 tries of the answer limits (12 s), also with a loaded machine's room.
    EXPECT_EQ(0, conn.GetAddressedNVRAMParameter(&log, &StatusLog::Callback, 0, buf, &len));
    ASSERT_TRUE(log.waitFinal(1500)) << "no final status";
    SleepMs(50);
    expectOneFinal(log.statuses(), {eBCN_NO_PORT});
    expectClosedAtOnce(conn);
}

// The device vanishes at about the moment a block read is made, over and over with shifting
// timing: each read still gets exactly one final status within a bounded time.
TEST(LostPort, ReadRacingTheVanishAlwaysEnds)
{
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        beaconsim::Simulator sim{beaconsim::Options()};
        ASSERT_TRUE(sim.start()) << sim.lastError();
        ASSERT_TRUE(sim.exportCom(kCom));
        ConnectionFunction conn;
        const TBeaconConnectionSettings st = settingsFor(kCom);
        ASSERT_EQ(0, conn.ReopenPort(st));
        // Half the rounds start from a reading worker, half from an idle one.
        if (i % 2) {
            ASSERT_EQ(1, conn.SendCommand(nullptr, 0));
        }

        std::thread vanisher([&] {
            std::this_thread::sleep_for(std::chrono::microseconds(250 * (i % 12)));
            sim.vanish();
        });
        StatusLog log;
        BYTE buf[16];
        int len = 16;
        EXPECT_EQ(0, conn.GetAddressedNVRAMParameter(&log, &StatusLog::Callback, 0, buf, &len));
        vanisher.join();
        // A read already running when the device goes times out within its retry budget.
        ASSERT_TRUE(log.waitFinal(3000)) << "no final status";
        ASSERT_TRUE(WaitUntil([&] { return sim.vanished(); }, 1000));
        // The vanish can land after the read's answer: then a second read meets it.
        if (log.statuses().back() == eBCN_COMPLETE) {
            log.clear();
            EXPECT_EQ(0, conn.GetAddressedNVRAMParameter(&log, &StatusLog::Callback, 0, buf, &len));
            ASSERT_TRUE(log.waitFinal(3000)) << "no final status after the answer";
        }
        SleepMs(20);
        expectOneFinal(log.statuses(), {eBCN_NO_PORT, eBCN_TIMEOUT});
        ASSERT_TRUE(WaitUntil([&] { return !conn.Engine().WorkerRunning(); }, 1000));
        expectClosedAtOnce(conn);
    }
}

// The far end of a pseudo-terminal hangs up while our side keeps the device open: the idle
// link's next read, or a new connect, ends as a closed port.
TEST(LostPort, PtyHangUpWhileIdle)
{
    for (bool connectFirst : {false, true}) {
        SCOPED_TRACE(connectFirst ? "connect" : "read");
        PtyPeer peer;
        ASSERT_TRUE(peer.ok());
        setenv("VESSORA_COM9", peer.slavePath().c_str(), 1);
        ConnectionFunction conn;
        const TBeaconConnectionSettings st = settingsFor(9);
        ASSERT_EQ(0, conn.ReopenPort(st));
        SleepMs(20);
        peer.vanish();
        SleepMs(20);
        EXPECT_TRUE(conn.Engine().WorkerRunning());  // idle: nothing read yet

        StatusLog log;
        if (connectFirst) {
            // The port is reopened first: the dead device is found when the worker reads.
            int r = conn.ConnectBeacon(st, &log, &StatusLog::Callback);
            ASSERT_TRUE(log.waitFinal(1500)) << "no final status";
            expectOneFinal(log.statuses(), {eBCN_NO_PORT, eBCN_TIMEOUT});
            if (log.statuses().back() == eBCN_NO_PORT) {
                EXPECT_EQ(-1, r);
            }
        } else {
            BYTE buf[4];
            int len = 4;
            EXPECT_EQ(0, conn.GetAddressedNVRAMParameter(&log, &StatusLog::Callback, 0, buf, &len));
            ASSERT_TRUE(log.waitFinal(1500)) << "no final status";
            SleepMs(20);
            expectOneFinal(log.statuses(), {eBCN_NO_PORT});
        }
        ASSERT_TRUE(WaitUntil([&] { return !conn.Engine().WorkerRunning(); }, 1000));
        expectClosedAtOnce(conn);
    }
}

// A disconnect handed to the worker while its port is closed, or whose port is closed while it
// waits for the answer to its shutdown: it ends at once with NO_PORT to its own caller, and
// nothing of it is written when the port is opened again.
TEST(LostPort, ARequestDoesNotOutliveItsPort)
{
    struct Row {
        const char *what;
        bool handedOverClosed;
    };
    const std::vector<Row> rows = {
        {"handed over while the port is closed", true},
        {"the port closed under it", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        PtyPeer peer;
        ASSERT_TRUE(peer.ok());
        setenv("VESSORA_COM10", peer.slavePath().c_str(), 1);
        ConnectionFunction conn;
        TBeaconConnectionSettings st = settingsFor(10);
        st.CommandWaitMax = 1000;
        ASSERT_EQ(0, conn.ReopenPort(st));
        StatusLog log;
        if (row.handedOverClosed) {
            conn.Engine().ActionClosePort();
            ASSERT_EQ(1, conn.Engine().ThreadDisconnectBeacon(&log, &StatusLog::Callback));
        } else {
            ASSERT_EQ(1, conn.DisconnectBeacon(&log, &StatusLog::Callback));
            ASSERT_TRUE(WaitUntil([&] { return peer.received().find("shutdown\r") != std::string::npos; }, 2000));
            conn.Engine().ActionClosePort();
        }
        EXPECT_TRUE(log.waitFinal(1000)) << "no final status";
        peer.clearReceived();
        ASSERT_EQ(0, conn.ReopenPort(st));
        // Longer than the disconnect waits for the answers to its two shutdowns.
        SleepMs(2500);
        EXPECT_EQ(std::vector<eBCN_Status>{eBCN_NO_PORT}, log.statuses());
        EXPECT_EQ("", peer.received());
    }
}

// ClosePort closes the port under a request waiting for its answer: the request hears NO_PORT by
// the time ClosePort returns, and nothing of it is written at the next opening. A request that
// had its answer hears nothing more.
TEST(LostPort, ClosePortEndsTheRequestItClosesUnder)
{
    struct Row {
        const char *what;
        bool disconnect;
        bool answered;
        std::vector<eBCN_Status> heard;
    };
    const std::vector<Row> rows = {
        {"a read answered before", false, true, {eBCN_BUSY, eBCN_BUSY, eBCN_COMPLETE}},
        {"a read waiting for its answer", false, false, {eBCN_BUSY, eBCN_BUSY, eBCN_NO_PORT}},
        {"a disconnect waiting for the answer to its shutdown", true, false, {eBCN_NO_PORT}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        PtyPeer peer;
        ASSERT_TRUE(peer.ok());
        setenv("VESSORA_COM12", peer.slavePath().c_str(), 1);
        if (row.answered)
            peer.setHandler([](const std::string &line) {
                return line.find("$1,Q,0000,04,") != std::string::npos
                           ? beaconsim::makeReply("R,0000,11,22,33,44,") + "\r\n>"
                           : std::string();
            });
        ConnectionFunction conn;
        TBeaconConnectionSettings st = settingsFor(12);
        st.CommandWaitMax = 1000;
        ASSERT_EQ(0, conn.ReopenPort(st));
        StatusLog log;
        BYTE buf[4];
        int len = 4;
        if (row.disconnect) {
            ASSERT_EQ(1, conn.DisconnectBeacon(&log, &StatusLog::Callback));
            ASSERT_TRUE(WaitUntil([&] { return peer.received().find("shutdown\r") != std::string::npos; }, 2000));
        } else {
            ASSERT_EQ(0, conn.GetAddressedNVRAMParameter(&log, &StatusLog::Callback, 0, buf, &len));
            if (row.answered) {
                ASSERT_TRUE(log.waitFinal(2000));
            } else {
                ASSERT_TRUE(WaitUntil([&] { return peer.received().find("*") != std::string::npos; }, 2000));
                ASSERT_TRUE(log.waitCount(2, 2000));
            }
        }
        conn.ClosePort();
        EXPECT_FALSE(conn.Engine().ThreadStatus() & STATUS_PORT_OPEN);
        EXPECT_EQ(row.heard, log.statuses());
        // The peer has read all the link wrote before the close (the worker idle, its writes
        // logged), so that what it reads after the reopening came after it.
        ASSERT_TRUE(WaitUntil([&] {
            return conn.Engine().CurrentTask() == COMMAND_IDLE && peer.received() == LoggedWrites(ReadLinkLog());
        }, 2000)) << "written before the close: " << LoggedWrites(ReadLinkLog()) << ", read: " << peer.received();
        peer.clearReceived();
        ASSERT_EQ(0, conn.ReopenPort(st));
        // Longer than the request would wait for its answer.
        SleepMs(1500);
        EXPECT_EQ(row.heard, log.statuses());
        EXPECT_EQ("", peer.received());
    }
}

// The worker closes the port (as after the answer to a shutdown) while ClosePort waits for it to
// go idle: the close ClosePort hands over, taken later, does not close the next opening. Beside
// it, ClosePort on an idle port.
TEST(LostPort, ClosePortAsTheWorkerClosesLeavesTheNextOpeningOpen)
{
    for (bool workerCloses : {false, true}) {
        SCOPED_TRACE(workerCloses ? "the worker closes the port meanwhile" : "an idle port");
        PtyPeer peer;
        ASSERT_TRUE(peer.ok());
        setenv("VESSORA_COM13", peer.slavePath().c_str(), 1);
        peer.setHandler([](const std::string &line) {
            return line.find("$1,Q,0000,04,") != std::string::npos
                       ? beaconsim::makeReply("R,0000,11,22,33,44,") + "\r\n>"
                       : std::string();
        });
        ConnectionFunction conn;
        const TBeaconConnectionSettings st = settingsFor(13);
        ASSERT_EQ(0, conn.ReopenPort(st));
        std::thread closer;
        if (workerCloses) {
            struct Held {
                ConnectionFunction *conn;
                std::thread *closer;
                std::atomic<bool> closing{false};
                StatusLog log;
                static void Callback(void *context, eBCN_Status status)
                {
                    Held *self = static_cast<Held *>(context);
                    StatusLog::Callback(&self->log, status);
                    if (status != eBCN_COMPLETE)
                        return;
                    // In the report: ClosePort begins on another thread, finds the port open and
                    // hands its steps to the worker; the worker then closes the port.
                    const size_t from = ReadLinkLog().size();
                    ConnectionFunction *c = self->conn;
                    *self->closer = std::thread([c] { c->ClosePort(); });
                    self->closing = true;
                    WaitUntil([&] { return ReadLinkLog().find("\nD:Request Close Port", from) != std::string::npos; }, 100);
                    SleepMs(150);
                    c->Engine().ActionClosePort();
                }
            } held;
            held.conn = &conn;
            held.closer = &closer;
            BYTE buf[4];
            int len = 4;
            ASSERT_EQ(0, conn.GetAddressedNVRAMParameter(&held, &Held::Callback, 0, buf, &len));
            ASSERT_TRUE(held.log.waitFinal(2000));
            ASSERT_TRUE(WaitUntil([&] { return held.closing.load(); }, 2000));
            closer.join();
        } else {
            conn.ClosePort();
        }
        EXPECT_FALSE(conn.Engine().ThreadStatus() & STATUS_PORT_OPEN);
        ASSERT_EQ(0, conn.ReopenPort(st));
        SleepMs(300);
        EXPECT_TRUE(conn.Engine().ThreadStatus() & STATUS_PORT_OPEN) << "the next opening was closed";
        const BYTE ver[] = {'v', 'e', 'r', '\r'};
        EXPECT_EQ(1, conn.SendCommand(ver, 4));
        EXPECT_TRUE(WaitUntil([&] { return peer.received().find("ver\r") != std::string::npos; }, 2000));
    }
}
