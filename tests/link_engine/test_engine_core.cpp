// The engine on a pseudo-terminal: line cutting, GetResponse, paced writes, the link log, frame
// hand-over and cancellation, and a vanished device.
#include "ConnectionThread.h"
#include "beaconsim.h"
#include "link_test_util.h"
#include "platform_time.h"
#include "pty_peer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
// Drives a CConnectionThread over a pseudo-terminal whose far end is a PtyPeer, and checks what
// reaches the peer, the caller's buffers, the status callback and the link log. Console tests put
// the worker into reading, let the peer write and collect the answer with GetResponse; frame tests
// start a request and follow its statuses in a StatusLog. The worker runs on its own thread, so
// the steps wait for a task, a status or a log record before going on, and short sleeps give
// unwanted bytes or statuses time to show.
const int kPort = 3;

class EngineOnPty : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peer.ok());
        // The 3 in the name is kPort; the variable has to be set before OpenPort, which is given
        // only the port number.
        setenv("VESSORA_COM3", peer.slavePath().c_str(), 1);
        engine.reset(new CConnectionThread());
        settings = TestSettings(kPort, 115200, eProgrammer_Hardwired);
        ASSERT_EQ(0, engine->OpenPort(settings));
    }
    void TearDown() override { engine.reset(); }

    // Puts the worker into COMMAND_READ without writing anything.
    void startReading()
    {
        ASSERT_EQ(1, engine->SendCommand(nullptr, 0));
        ASSERT_TRUE(WaitUntil([&] { return engine->CurrentTask() == COMMAND_READ; }, 1000));
    }

    std::string response(int maxLen = 2000, int timeoutMs = 1000)
    {
        std::vector<BYTE> buf(static_cast<size_t>(maxLen) + 8, 0xEE);
        int n = 0;
        WaitUntil([&] { return (n = engine->GetResponse(buf.data(), maxLen)) > 0; }, timeoutMs);
        if (n <= 0)
            return "<none>";
        // The answer is zero-terminated within maxLen, so at most maxLen - 1 characters come back.
        EXPECT_EQ(0, buf[static_cast<size_t>(n)]);
        EXPECT_EQ(0xEE, buf[static_cast<size_t>(maxLen)]);
        return std::string(reinterpret_cast<char *>(buf.data()), static_cast<size_t>(n));
    }

    PtyPeer peer;
    std::unique_ptr<CConnectionThread> engine;
    TBeaconConnectionSettings settings;
};
}

TEST_F(EngineOnPty, CutsLinesAtTheTerminator)
{
    engine->SetTerminator('>');
    startReading();
    ASSERT_TRUE(peer.write("ab>cd>"));
    EXPECT_EQ("ab>", response()) << ReadLinkLog();
    EXPECT_EQ("cd>", response());

    // With its terminator this line is exactly 1000 bytes, the longest one the test expects to get
    // whole.
    peer.write(std::string(999, 'a') + ">");
    EXPECT_EQ(std::string(999, 'a') + ">", response());

    // A line that fills 1000 bytes without its terminator is dropped whole, through its
    // terminator; the next line is given.
    peer.write(std::string(1000, 'b'));
    // The pause lets the 1000 bytes come in before the rest; "c>" then still belongs to the
    // dropped line.
    SleepMs(50);
    peer.write("c>d>");
    EXPECT_EQ("d>", response());

    // 81 bytes are offered to a buffer of 50: 49 characters and the closing zero fit. The other 31
    // x are not kept for the next call, which gives the following line without its leading CR LF.
    peer.write(std::string(80, 'x') + ">");
    EXPECT_EQ(std::string(49, 'x'), response(50));
    peer.write("\r\n>");
    EXPECT_EQ(">", response(50));
}

TEST_F(EngineOnPty, GetResponseRefusesBadSizesAndTimesOutAfterTheCommand)
{
    settings.CommandWaitMax = 150;
    // The port is opened again so that the shorter command wait takes effect.
    ASSERT_EQ(0, engine->OpenPort(settings));
    engine->SetTerminator('>');
    BYTE buf[8];
    std::memset(buf, 0xEE, sizeof buf);
    EXPECT_EQ(-1, engine->GetResponse(buf, 0));
    EXPECT_EQ(-1, engine->GetResponse(buf, -5));
    EXPECT_EQ(-1, engine->GetResponse(nullptr, 8));
    EXPECT_EQ(0xEE, buf[0]);

    // The answer's wait starts when the paced command (5 bytes, 50 ms) has been written.
    const BYTE cmd[] = {'h', 'e', 'l', 'p', '\r'};
    uint32_t start = TickMs();
    ASSERT_EQ(1, engine->SendCommand(cmd, 5));
    // GetResponse gives 0 while an answer may still come and -1 once the wait is over, so the loop
    // ends at the time-out.
    ASSERT_TRUE(WaitUntil([&] { return engine->GetResponse(buf, 8) == -1; }, 2000));
    int32_t waited = static_cast<int32_t>(TickMs() - start);
    EXPECT_GE(waited, 50 + 150);
    EXPECT_EQ("help\r", peer.received());
}

// A command refused for what it is given (a null buffer with bytes to send, a negative length)
// hands nothing over: nothing is written, a console exchange under way keeps what it received,
// and a read of 100 bytes under way (its frame being written) is answered with its final status.
TEST_F(EngineOnPty, RefusedCommandWritesNothingAndLeavesTheRequestUnderWay)
{
    static const BYTE command[] = {'e', 'c', 'h', 'o', '\r'};
    struct Row {
        const char *what;
        const BYTE *buffer;
        int length;
    };
    // The second row passes a valid buffer, so only its length can be the reason for the refusal.
    const std::vector<Row> rows = {
        {"a null buffer with bytes to send", nullptr, 5},
        {"a negative length", command, -3},
    };
    // Builds the data of a read at address 0: bytes 00 to 63 in hex, so that byte i of the result
    // has to be i.
    std::string body = "R,0000,";
    for (int i = 0; i < 100; ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X,", i);
        body += hex;
    }
    const std::string reply = beaconsim::makeReply(body) + "\r\n>";
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        engine->SetTerminator('>');
        startReading();
        peer.clearReceived();
        size_t logFrom = ReadLinkLog().size();
        ASSERT_TRUE(peer.write("ab>"));
        // The log record shows that the worker already holds "ab>" when the refused command comes.
        ASSERT_TRUE(WaitUntil([&] { return ReadLinkLog().find("\nR:ab>", logFrom) != std::string::npos; }, 1000));
        logFrom = ReadLinkLog().size();
        EXPECT_EQ(-1, engine->SendCommand(row.buffer, row.length));
        // Five bytes at 10 ms each would take 50 ms, so a command wrongly sent would have reached
        // the peer by now.
        SleepMs(100);
        EXPECT_EQ("", peer.received());
        EXPECT_EQ("", LoggedWrites(ReadLinkLog().substr(logFrom)));
        EXPECT_EQ("ab>", response());

        StatusLog log;
        std::vector<BYTE> buf(100, 0xEE);
        int len = 100;
        ASSERT_EQ(0, engine->ThreadGetRawParameter(&log, &StatusLog::Callback, 0, buf.data(), &len));
        // The length 100 appears as hex 64. These 13 characters are only the start of the frame;
        // its checksum and carriage return are still to be written, so the refusal below falls
        // into the writing.
        ASSERT_TRUE(WaitUntil([&] { return peer.received().find("$1,Q,0000,64,") == 0; }, 2000));
        EXPECT_EQ(-1, engine->SendCommand(row.buffer, row.length));
        ASSERT_TRUE(WaitUntil([&] { return peer.received().find('\r') != std::string::npos; }, 2000));
        SleepMs(50);
        peer.write(reply);
        ASSERT_TRUE(log.waitFinal(3000)) << "no final status";
        EXPECT_EQ((std::vector<eBCN_Status>{eBCN_BUSY, eBCN_BUSY, eBCN_COMPLETE}), log.statuses());
        ASSERT_EQ(100, len);
        for (int i = 0; i < len; ++i)
            EXPECT_EQ(i, buf[static_cast<size_t>(i)]);
        // The frame went out whole, once, and nothing after it.
        const std::string sent = peer.received();
        // The first carriage return is also the last character, which rules out a second frame and
        // trailing bytes.
        EXPECT_EQ(sent.size() - 1, sent.find('\r')) << sent;
        EXPECT_EQ(std::string::npos, sent.find("echo"));
    }
}

TEST_F(EngineOnPty, WritesArePacedAndCopiedAndLogged)
{
    // The "%s" would be garbled in the log if written bytes were used as a format string.
    BYTE data[] = {'A', 'B', '%', 's', '\r'};
    uint32_t start = TickMs();
    ASSERT_EQ(1, engine->SendRaw(data, 5));
    std::memset(data, 'Z', sizeof data);  // the engine has its own copy
    ASSERT_TRUE(WaitUntil([&] { return peer.received().size() == 5; }, 2000));
    EXPECT_EQ("AB%s\r", peer.received());
    // Five bytes have four gaps of 10 ms between them, hence 40 and not 50.
    EXPECT_GE(static_cast<int32_t>(TickMs() - start), 40);

    engine->SetTerminator('\n');
    startReading();
    peer.write("%s%n%x\x01\xff\n");
    // Compares the first 7 of the 9 bytes; the log checks below cover FF and the newline as well.
    EXPECT_EQ("%s%n%x\x01", response().substr(0, 7));
    SleepMs(20);

    std::string log = ReadLinkLog();
    // Position 0 means the log starts with this record, so nothing from an earlier engine stands
    // before it.
    EXPECT_EQ(0u, log.find("\nD:Creating thread\n"));
    EXPECT_NE(std::string::npos, log.find("\nD:CConnectionThread(): Created Thread "));
    EXPECT_NE(std::string::npos, log.find("\nD:CConnectionThread::Thread(): Launch actual Thread "));
    EXPECT_NE(std::string::npos, log.find("\nD:Opened COM port at 115200 bauds[0A]"));
    EXPECT_NE(std::string::npos, log.find("\nT:AB%s[0D]\n"));
    EXPECT_NE(std::string::npos, log.find("\nR:%s%n%x[01][FF][0A]\n"));
    EXPECT_NE(std::string::npos, log.find("\nD:Response '%s%n%x[01][FF][0A]' len=9"));
    EXPECT_NE(std::string::npos, log.find("\nD:Change task from COMMAND_IDLE to COMMAND_READ at "));
    EXPECT_NE(std::string::npos, log.find("\nD:Data send raw\n"));

    // A new engine empties the log.
    CConnectionThread second;
    log = ReadLinkLog();
    EXPECT_EQ(0u, log.find("\nD:Creating thread"));
    EXPECT_EQ(std::string::npos, log.find("T:AB"));
}

TEST_F(EngineOnPty, CommandWaitsForARawWriteInTheSlot)
{
    const std::string raw = std::string(29, 'a') + "\r";
    // 30 bytes at 10 ms each keep the line busy for about 300 ms.
    ASSERT_EQ(1, engine->SendRaw(reinterpret_cast<const BYTE *>(raw.data()), 30));
    const BYTE cmd[] = {'x', '\r'};
    uint32_t start = TickMs();
    ASSERT_EQ(1, engine->SendCommand(cmd, 2));
    // SendCommand itself blocks until the raw write is out; 200 leaves room below the 300 ms for
    // time that passed before the clock was read.
    EXPECT_GE(static_cast<int32_t>(TickMs() - start), 200);  // the raw write went out first
    ASSERT_TRUE(WaitUntil([&] { return peer.received().size() == 32; }, 2000));
    EXPECT_EQ(raw + "x\r", peer.received());
}

TEST_F(EngineOnPty, FrameRepliesCompleteOnlyTheirOwnRequest)
{
    // The peer answers a write with read data first (ignored), then with success.
    const std::string reply = "$1,SUCCESS,*9110\n";
    peer.setHandler([&](const std::string &line) -> std::string {
        // The read reply comes first, so a request that took just any reply would end on the wrong
        // one.
        if (line.find("$1,W,") != std::string::npos)
            return "$1,R,0100,55,*0626\n" + reply;
        return std::string();
    });
    StatusLog log;
    BYTE data[2] = {0x12, 0xAB};
    ASSERT_EQ(0, engine->ThreadSetRawParameter(&log, &StatusLog::Callback, 0x100, data, 2));
    ASSERT_TRUE(log.waitFinal(3000));
    // Time for a second final status to show, which the count of three would catch.
    SleepMs(30);
    auto st = log.statuses();
    ASSERT_EQ(3u, st.size());
    EXPECT_EQ(eBCN_BUSY, st[0]);
    EXPECT_EQ(eBCN_BUSY, st[1]);
    EXPECT_EQ(eBCN_COMPLETE, st[2]);
    EXPECT_NE(std::string::npos, peer.received().find("$1,W,0100,02,12,AB,*2E12\r"));
    // The frame request has left the line terminator at a newline, which ends the replies used
    // here.
    EXPECT_EQ('\n', engine->Terminator());

    // A bare success to a read completes it with nothing, never with old bytes.
    peer.setHandler([](const std::string &line) -> std::string {
        return line.find("$1,Q,") != std::string::npos ? "$1,SUCCESS,*9110\n" : "";
    });
    // Without this, waitFinal below would return at once on the COMPLETE of the write.
    log.clear();
    BYTE buf[4] = {1, 2, 3, 4};
    int len = 4;
    ASSERT_EQ(0, engine->ThreadGetRawParameter(&log, &StatusLog::Callback, 0, buf, &len));
    ASSERT_TRUE(log.waitFinal(3000));
    EXPECT_EQ(eBCN_COMPLETE, log.statuses().back());
    // The length goes from 4 to 0 and the buffer keeps the caller's bytes, so a caller has to look
    // at the length and not only at COMPLETE.
    EXPECT_EQ(0, len);
    EXPECT_EQ(1, buf[0]);
}

TEST_F(EngineOnPty, LateReplyOfACancelledReadDoesNotCompleteTheNext)
{
    // A peer that stays silent keeps the first read waiting until it is aborted.
    peer.setHandler([](const std::string &) { return std::string(); });
    StatusLog first;
    BYTE bufA[2] = {0, 0};
    int lenA = 2;
    ASSERT_EQ(0, engine->ThreadGetRawParameter(&first, &StatusLog::Callback, 0x10, bufA, &lenA));
    // The carriage return ends the frame, so the abort meets a read whose request is fully sent.
    ASSERT_TRUE(WaitUntil([&] { return peer.received().find("\r") != std::string::npos; }, 2000));
    // The read is dropped; its reply comes in late, before the next request.
    StatusLog abortLog;
    engine->ThreadAbortBeacon(&abortLog, &StatusLog::Callback);
    ASSERT_TRUE(WaitUntil([&] { return engine->CurrentTask() == COMMAND_IDLE; }, 1000));
    peer.write("$1,R,0010,AA,BB,*B0B6\n");
    // Lets the late reply arrive while no request is running.
    SleepMs(30);

    // Only the request for address 0020 is answered, so a COMPLETE with 11 22 must come from its
    // own reply.
    peer.setHandler([](const std::string &line) -> std::string {
        return line.find("$1,Q,0020") != std::string::npos ? "$1,R,0020,11,22,*15B9\n" : "";
    });
    StatusLog second;
    BYTE bufB[2] = {0, 0};
    int lenB = 2;
    ASSERT_EQ(0, engine->ThreadGetRawParameter(&second, &StatusLog::Callback, 0x20, bufB, &lenB));
    ASSERT_TRUE(second.waitFinal(3000));
    SleepMs(30);
    std::vector<eBCN_Status> expect = {eBCN_BUSY, eBCN_BUSY, eBCN_COMPLETE};
    EXPECT_EQ(expect, second.statuses());
    EXPECT_EQ(2, lenB);
    EXPECT_EQ(0x11, bufB[0]);
    EXPECT_EQ(0x22, bufB[1]);
    // The late AA BB must not reach the buffer of the cancelled read.
    EXPECT_EQ(0, bufA[0]);
    EXPECT_EQ(2, first.statuses().size());  // BUSY, BUSY and nothing after its cancellation
    EXPECT_TRUE(abortLog.statuses().empty());
}

TEST_F(EngineOnPty, VanishedDeviceEndsTheRequestAndNoCallHangs)
{
    peer.setHandler([](const std::string &) { return std::string(); });
    StatusLog log;
    BYTE buf[4];
    int len = 4;
    ASSERT_EQ(0, engine->ThreadGetRawParameter(&log, &StatusLog::Callback, 0, buf, &len));
    // Both BUSY statuses have to be in before the device goes, so that the only status left to
    // come is the final one.
    ASSERT_TRUE(log.waitCount(2, 1000));
    peer.vanish();
    ASSERT_TRUE(log.waitFinal(2000));
    EXPECT_EQ(eBCN_TIMEOUT, log.statuses().back());
    // The worker ends by itself after the port error; the calls below therefore run without a
    // worker.
    ASSERT_TRUE(WaitUntil([&] { return !engine->WorkerRunning(); }, 1000));
    EXPECT_FALSE(engine->IsPortOpen());
    EXPECT_NE(std::string::npos, ReadLinkLog().find("\nD:catch Error in port access[0A]"));

    // Every later call answers at once as for a closed port.
    uint32_t start = TickMs();
    StatusLog after;
    // The start call returns 0 here too; the failure is told through the callback as NO_PORT.
    EXPECT_EQ(0, engine->ThreadCommitParameter(&after, &StatusLog::Callback));
    EXPECT_EQ(std::vector<eBCN_Status>{eBCN_NO_PORT}, after.statuses());
    const BYTE cmd[] = {'v', '\r'};
    EXPECT_EQ(0, engine->SendCommand(cmd, 2));
    EXPECT_EQ(-1, engine->GetResponse(buf, 4));
    // Opening again fails as well: this engine object does not recover once its worker has ended.
    EXPECT_EQ(-1, engine->OpenPort(settings));
    engine->RequestClosePort();
    engine->ThreadSendBreak();
    EXPECT_LT(static_cast<int32_t>(TickMs() - start), kAtOnceMs);
}
