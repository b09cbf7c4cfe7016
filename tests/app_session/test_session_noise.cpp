// The main window on a line that never goes quiet: a read started while the beacon's place is
// taken by junk (a byte every 5 ms) ends with the time-out line and the buttons back, instead of
// "Busy" for ever.
#include "session_fixture.h"

#include <QElapsedTimer>

using namespace SessionTest;

class TestSessionNoise : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    VessoraQtTest::QuietPrompts prompts; // the production page's ticket-database boxes

private slots:
    void initTestCase() { QVERIFY(env.setUp()); }

    void readAllOnANoisyLineTimesOut()
    {
        auto sim = startBeacon(env, QStringLiteral("xml/nv_58.xml"), layoutXml(0x3A));
        QVERIFY(sim);
        MainWindow w;
        Lines lines(&w);
        QVERIFY(connectWindow(&w, 30000, AnswerLimits::Window));

        beaconsim::Faults junk;
        junk.junkEveryMs = 5;
        sim->setFaults(junk);
        sim->clearLog();
        lines.clear();
        button(&w, "readAllButton")->click();
        QTRY_COMPARE_WITH_TIMEOUT(lines.current(), QStringLiteral("Busy"), 30000);
        QVERIFY(!button(&w, "readAllButton")->isEnabled());

        // The window's waits (command 200 ms, data 200 ms) at 115200 baud: each of the 30 sends
        // of a read frame (19 characters at 10 ms) ends within the command wait, one data wait
        // and the longest line (1000 bytes) plus the frame's echo at the line's rate.
        const int attemptMs = 19 * 10 + 200 + 200 + (1019 * 10000 + 115199) / 115200;
        // A line that never went quiet would keep the read going without end: the wait for its
        // end is that bound with room for a loaded machine.
        const int boundMs = 30 * (attemptMs + 100);
        QTRY_COMPARE_WITH_TIMEOUT(lines.current(), QStringLiteral("Connection Time Out"),
                                  3 * boundMs);
        QCOMPARE(barColour(&w), QStringLiteral("red"));
        QVERIFY(idle(&w));
        QVERIFY(button(&w, "connectButton")->isEnabled());
        QVERIFY(button(&w, "disconnectButton")->isEnabled());
        QVERIFY(sim->counters().junkBytes > 0);
    }
};

QTEST_MAIN(TestSessionNoise)
#include "test_session_noise.moc"
