// A console command sent after the beacon or pen went while the session was idle: the command
// is not sent, and the window ends the session with the lost-port line from that answer alone
// (before its own device watch could notice).
#include "session_fixture.h"

using namespace SessionTest;

class TestSessionConsoleLost : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    VessoraQtTest::QuietPrompts prompts; // the production page's ticket-database boxes

private slots:
    void initTestCase()
    {
        QVERIFY(env.setUp());
        QVERIFY(writeFile(QStringLiteral("xml/nv_58.xml"), layoutXml(0x3A)));
        savePort(env);
    }

    void consoleCommandAfterAnIdleVanish()
    {
        auto sim = startSim(layoutXml(0x3A));
        QVERIFY(sim);
        MainWindow w;
        Lines lines(&w);
        QVERIFY(connectWindow(&w));
        QString answered = QStringLiteral("none");
        connect(&w, &MainWindow::sigSpecificCmd, this,
                [&](QString, QString answer) { answered = answer; });
        sim->vanish();
        QVERIFY(sim->vanished());

        // No event loop between the vanish and the command's end: only the answer of the
        // link can have told the window.
        w.slotSendSpecInst(QStringLiteral("ver\r"));
        QCOMPARE(answered, QString());
        QCoreApplication::sendPostedEvents();
        QCOMPARE(lines.current(), QStringLiteral("Port COM7 lost: beacon or pen disconnected"));
        QCOMPARE(w.sessionState(), SessionPhase::NoConnection);
        QCOMPARE(barColour(&w), QStringLiteral("red"));
        QVERIFY(button(&w, "connectButton")->isEnabled());
    }
};

QTEST_MAIN(TestSessionConsoleLost)
#include "test_session_console_lost.moc"
