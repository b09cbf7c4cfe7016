// Parameters the beacon refuses: a block is asked for again, then given up; a refused write
// ends with its index and the queue goes on.
#include "session_fixture.h"

using namespace SessionTest;

class TestSessionRefusals : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    VessoraQtTest::QuietPrompts prompts; // the production page's ticket-database boxes

private slots:
    void initTestCase() { QVERIFY(env.setUp()); }

    // Blocks the beacon refuses are asked for again; one it keeps refusing is given up.
    void refusedBlocks()
    {
        const QByteArray layout = layoutXml(0x3A);
        auto sim = startBeacon(env, QStringLiteral("xml/nv_58.xml"), layout);
        QVERIFY(sim);

        MainWindow w;
        Lines lines(&w);
        QVERIFY(connectWindow(&w));

        // The library tries a refused frame 31 times before it reports the refusal; the window
        // asks for the block once more, then gives it up.
        sim->clearLog();
        lines.clear();
        beaconsim::Faults f;
        f.paramsErrors = 1000;
        sim->setFaults(f);
        button(&w, "readAllButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(idle(&w), 60000);
        QVERIFY2(lines.current().startsWith(QLatin1String("Bad Parameters : Status = 6 ; ")),
                 qPrintable(lines.current()));
        QCOMPARE(barColour(&w), QStringLiteral("red"));
        QCOMPARE(countFramesStarting(*sim, "$1,Q,0000,30,"), 2 * 31);
        QCOMPARE(countFramesStarting(*sim, "$1,Q,0030,"), 0);
    }

    void refusedWrite()
    {
        const QByteArray layout = writeLayoutXml();
        auto sim = startBeacon(env, QStringLiteral("xml/nv_57.xml"), layout);
        QVERIFY(sim);
        MainWindow w;
        Lines lines(&w);
        QVERIFY(connectWindow(&w));

        // The library tries 31 times before it reports the refusal.
        beaconsim::Faults f;
        f.paramsErrors = 31;
        sim->setFaults(f);
        sim->clearLog();
        lines.clear();
        w.slotWriteExt(QStringLiteral("perm/u16"), QStringLiteral("0007"));
        w.slotReadExt(QStringLiteral("count"), QStringLiteral("history/count"));
        QTRY_VERIFY_WITH_TIMEOUT(idle(&w) && countFramesStarting(*sim, "$1,Q,") == 2, 30000);
        QVERIFY2(lines.inOrder({"Bad Parameters : Write index = 9", "Read Done"}),
                 qPrintable(lines.seen.join(QStringLiteral(" | "))));
        QCOMPARE(hex(sim->value("perm/u16")), QByteArray("0200"));
    }
};

QTEST_MAIN(TestSessionRefusals)
#include "test_session_refusals.moc"
