// The service tab of the main window against the beacon simulator: after Connect it shows the
// beacon and offers the patch to firmware 2.04; its battery reset resets the battery group and
// then writes the live-usage limit of the chosen battery.
#include "MwTarn2RstBat.h"
#include "session_fixture.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

using namespace SessionTest;

// Runs one whole path through the main window: a simulated beacon is loaded with known values, the
// window connects, and the fields of the service page are compared with those values. The battery
// reset is then started by clicks, and the frames the simulator recorded prove its order and
// content. The reference file has to be in place before the reset starts. The answerer lives
// through the whole run, and its empty list at the end shows that no message box came up.
class TestSessionService : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    VessoraQtTest::QuietPrompts prompts; // the production page's ticket-database boxes

private slots:
    void initTestCase() { QVERIFY(env.setUp()); }

    void batteryResetFromServiceTab()
    {
        const QByteArray layout = sampleLayout();
        QVERIFY(!layout.isEmpty());
        beaconsim::Options options;
        options.verAnswer = "2.04";
        // A Tarn2 ESN: TAC, serial number and date.
        const QByteArray esn("10300042-251213");
        options.values["product/esn"] = std::vector<uint8_t>(esn.cbegin(), esn.cend());
        // Both counters are stored lowest byte first and shown at 75 ticks a second. 0x00084EF4 is
        // 544500 ticks or 7260 s, hence 2h1mn; the battery's 0x00041EB0 is 270000 ticks or 3600 s,
        // hence 1h0mn.
        options.values["history/ProductLifeLog/TotalSystemTicks"] = {0xF4, 0x4E, 0x08, 0x00};
        options.values["history/FuelGaugeLog/BatTotalSystem_ticks"] = {0xB0, 0x1E, 0x04, 0x00};
        auto sim = startBeacon(env, QStringLiteral("xml/nv_56.xml"), layout, options);
        QVERIFY(sim);
        // The reference of the battery group after a reset: counters back to zero.
        QVERIFY(writeFile(QStringLiteral("vqx/verify/8000/battery.vqx"),
                          "equal,history/FuelGaugeLog/BatTotalSystem_ticks,0x00000000\r\n"));
        VessoraQtTest::ModalAnswerer answerer;
        MainWindow w;
        auto *page = w.findChild<MwTarn2RstBat *>();
        QVERIFY(page);
        QVERIFY(connectWindow(&w));

        auto line = [page](const char *name) {
            return page->findChild<QLineEdit *>(QLatin1String(name))->text();
        };
        QCOMPARE(line("beaconTacLine"), QStringLiteral("103"));
        QCOMPARE(line("dateLine"), QStringLiteral("251213"));
        QCOMPARE(line("hexIdLine"), QStringLiteral("9C6000000000001"));
        QCOMPARE(line("prodActiveText"), QStringLiteral("2h1mn"));
        QCOMPARE(line("batteryText"), QStringLiteral("1h0mn"));
        QVERIFY(sim->received().find("ver\r") != std::string::npos);
        // The window has not been shown yet, so isVisible would be false even for an offered
        // group; isHidden tells whether the group itself is hidden.
        QVERIFY(!page->findChild<QGroupBox *>(QStringLiteral("rlsPatchGroup"))->isHidden());

        const QString pictures = qEnvironmentVariable("VESSORA_PICTURE_DIR");
        if (!pictures.isEmpty()) {
            w.findChild<QTabWidget *>(QStringLiteral("tabWidget"))->setCurrentWidget(page);
            w.resize(w.minimumSizeHint().expandedTo(QSize(900, 700)));
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QVERIFY(w.grab().save(pictures + QStringLiteral("/servicepage.png")));
        }

        sim->clearLog();
        page->findChild<QRadioButton *>(QStringLiteral("bigBatBox"))->click();
        page->findChild<QPushButton *>(QStringLiteral("resetButton"))->click();
        const beaconsim::Field *limit = sim->field("param/liveMode/live_usage_fail_limite_mn");
        QVERIFY(limit);
        QTRY_VERIFY_WITH_TIMEOUT(sim->committedValue(limit->path) == std::vector<uint8_t>({0xE0, 0x0F}),
                                 30000);
        // The limit can be committed before the window has finished the operation, so the frames
        // are read only once it is idle.
        QTRY_VERIFY_WITH_TIMEOUT(idle(&w), 30000);
        int resetAt = -1, writeAt = -1;
        const std::vector<beaconsim::FrameRecord> frames = sim->frames();
        for (int i = 0; i < int(frames.size()); ++i) {
            const beaconsim::FrameRecord &f = frames[size_t(i)];
            // The check for a negative index keeps the first matching frame, so later repeats do
            // not move the position.
            if (f.letter == 'Z' && f.mask == 0x20 && resetAt < 0)
                resetAt = i;
            if (f.letter == 'W' && f.offset == limit->offset && writeAt < 0)
                writeAt = i;
        }
        QVERIFY2(resetAt >= 0, "no battery reset frame");
        // With resetAt known to be 0 or more, this also proves that writeAt is a valid index for
        // the comparison below.
        QVERIFY2(writeAt > resetAt, "the limit is not written after the reset");
        QCOMPARE(frames[size_t(writeAt)].data, std::vector<uint8_t>({0xE0, 0x0F}));
        QCOMPARE(sim->value("history/FuelGaugeLog/BatTotalSystem_ticks"), std::vector<uint8_t>(4, 0));
        QCOMPARE(answerer.texts(), QStringList());
    }
};

QTEST_MAIN(TestSessionService)
#include "test_session_service.moc"
