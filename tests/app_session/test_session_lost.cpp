// A beacon or pen lost while connected: idle and then a request, or in the middle of a read.
// The window never stays busy: the operation ends with the lost-port line in red, the session
// ends, and Connect connects again with a new connection object.
#include "pty_pair.h"
#include "session_fixture.h"

#include <memory>
#include <vector>

using namespace SessionTest;

namespace {
// Every read of the board's first block: the one of Connect's first read, or a group read of
// the product area.
const std::string firstBlockRead = "$1,Q,0000,";
} // namespace

class TestSessionLost : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    VessoraQtTest::QuietPrompts prompts; // the production page's ticket-database boxes

    static const QString &lostLine()
    {
        static const QString line = QStringLiteral("Port COM7 lost: beacon or pen disconnected");
        return line;
    }

    // The disconnected state after a lost port: the red line stays, Connect is the way on.
    static void checkLost(MainWindow &w, Lines &lines)
    {
        QTRY_COMPARE_WITH_TIMEOUT(w.sessionState(), SessionPhase::NoConnection, 30000);
        QCOMPARE(lines.current(), lostLine());
        QCOMPARE(barColour(&w), QStringLiteral("red"));
        QCOMPARE(barValue(&w), 100);
        QVERIFY(button(&w, "connectButton")->isEnabled());
        QCOMPARE(button(&w, "connectButton")->text(), QStringLiteral("Connect"));
        for (const char *name : {"disconnectButton", "readAllButton", "writeAllButton",
                                 "compareButton", "resetButton"})
            QVERIFY2(!button(&w, name)->isEnabled(), name);
        QVERIFY(w.parameters().isEmpty());
    }

    // A page's read, write of an item of the layout, Write All and history reset.
    static void askEveryRequest(MainWindow &w)
    {
        w.slotReadExt(QStringLiteral("product"), QString());
        w.slotWriteExt(QStringLiteral("product/pcb_build_issue"), QStringLiteral("07"));
        w.slotWriteAllButton();
        w.slotResetHistory();
    }

    // The beacon is back on a new device under the same COM name: Connect reaches it.
    static void checkConnectsAgain(MainWindow &w, Lines &lines)
    {
        auto again = startSim(layoutXml(0x3A));
        QVERIFY(again);
        QVERIFY(connectWindow(&w));
        QCOMPARE(lines.current(), QStringLiteral("Connection Done"));
        QCOMPARE(w.parameters().size(), 8);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(env.setUp());
        QVERIFY(writeFile(QStringLiteral("xml/nv_58.xml"), layoutXml(0x3A)));
        savePort(env);
    }

    // Lost while idle: a request pressed at once ends at once with the lost-port line; with
    // nothing pressed the window sees the device gone by itself.
    void lostWhileIdle_data()
    {
        QTest::addColumn<bool>("pressRead");
        QTest::newRow("then Read") << true;
        QTest::newRow("nothing pressed") << false;
    }

    void lostWhileIdle()
    {
        QFETCH(bool, pressRead);
        auto sim = startSim(layoutXml(0x3A));
        QVERIFY(sim);
        MainWindow w;
        Lines lines(&w);
        QVERIFY(connectWindow(&w));
        sim->vanish();
        QVERIFY(sim->vanished());

        // With the connection's roomy answer limits, a read that went to the line would take
        // minutes: the lost-port line within checkLost's wait means it was never tried.
        if (pressRead)
            button(&w, "readAllButton")->click();
        checkLost(w, lines);
        checkConnectsAgain(w, lines);
    }

    // Lost while idle, and the next pseudo-terminal opened on the machine takes the beacon's
    // path at once (as a terminal or a test may on a busy machine): the window sees its device
    // gone all the same.
    void lostWhileItsPathIsTakenAgain()
    {
        auto sim = startSim(layoutXml(0x3A));
        QVERIFY(sim);
        const std::string path = sim->slavePath();
        MainWindow w;
        Lines lines(&w);
        QVERIFY(connectWindow(&w));
        sim->vanish();
        QVERIFY(sim->vanished());
        // The lowest free number is taken first: open until the path is back (or another
        // opener has it), holding every one opened meanwhile.
        std::vector<std::unique_ptr<PtyPair>> opened;
        while (opened.size() < 64 && !QFileInfo::exists(QString::fromStdString(path))) {
            opened.push_back(std::make_unique<PtyPair>());
            QVERIFY(opened.back()->ok());
        }
        QVERIFY2(QFileInfo::exists(QString::fromStdString(path)), path.c_str());
        checkLost(w, lines);
    }

    // A page's requests after the session ended (a page acting once its question is answered)
    // are dropped: none runs on the board of the next connection.
    void requestsAfterTheSessionEnded()
    {
        auto sim = startSim(layoutXml(0x3A));
        QVERIFY(sim);
        MainWindow w;
        Lines lines(&w);
        QVERIFY(connectWindow(&w));
        sim->vanish();
        checkLost(w, lines);
        askEveryRequest(w);

        auto again = startSim(layoutXml(0x3A));
        QVERIFY(again);
        lines.clear();
        QVERIFY(connectWindow(&w));
        const int reads = again->counters().framesRead;
        QTest::qWait(1000);
        const beaconsim::Counters counters = again->counters();
        QCOMPARE(counters.framesRead, reads);
        QCOMPARE(counters.framesWrite, 0);
        QCOMPARE(counters.framesCommit, 0);
        QCOMPARE(counters.framesReset, 0);
        QCOMPARE(lines.current(), QStringLiteral("Connection Done"));
        QVERIFY2(!lines.seen.contains(QStringLiteral("Read Done")), qPrintable(lines.seen.join('|')));
    }

    // A page's requests while the window connects are of no board read yet: none runs on the
    // board of that connection.
    void requestsWhileConnecting()
    {
        auto sim = startSim(layoutXml(0x3A));
        QVERIFY(sim);
        MainWindow w;
        Lines lines(&w);
        w.setAnswerLimitsForTests(kRoomyAnswerLimitMs, kRoomyAnswerLimitMs);
        button(&w, "connectButton")->click();
        QCOMPARE(w.sessionState(), SessionPhase::Connecting);
        askEveryRequest(w);
        QVERIFY(QTest::qWaitFor([&w] { return idle(&w); }, 30000));
        // A request queued meanwhile would have started as the first read ended, before the
        // window was idle.
        const beaconsim::Counters counters = sim->counters();
        QCOMPARE(countFramesStarting(*sim, firstBlockRead), 1);
        QCOMPARE(counters.framesWrite, 0);
        QCOMPARE(counters.framesCommit, 0);
        QCOMPARE(counters.framesReset, 0);
        QCOMPARE(lines.current(), QStringLiteral("Connection Done"));
        QVERIFY2(!lines.seen.contains(QStringLiteral("Read Done")), qPrintable(lines.seen.join('|')));
    }

    // Lost in the middle of the first read: the running request ends, the session with it.
    void lostMidRead()
    {
        beaconsim::Options options;
        options.faults.vanishAtFrame = 2;
        auto sim = startSim(layoutXml(0x3A), options);
        QVERIFY(sim);
        MainWindow w;
        Lines lines(&w);
        button(&w, "connectButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(sim->vanished(), 30000);
        checkLost(w, lines);
        QVERIFY(!lines.seen.contains(QStringLiteral("Connection Done")));
        checkConnectsAgain(w, lines);
    }
};

QTEST_MAIN(TestSessionLost)
#include "test_session_lost.moc"
