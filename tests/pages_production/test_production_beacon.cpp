// End to end: the main window against the beacon simulator and the private ticket server. The
// production tab shows the beacon read at Connect; a scanned label, Generate with the real
// coder library and Write put serial number, LiveCode, squelch and live-usage limit into the
// simulator's NVRAM and a ticket row into the server.
#include "production_fixture.h"
#include "served_machine.h"

#include "HexIDialog.h"
#include "PgTestServer.h"
#include "TableDialog.h"
#include "coder_accept.h"
#include "liveCode.h"
#include "session_fixture.h"

#include <QCheckBox>
#include <QSpinBox>
#include <QTabWidget>

using namespace ProductionTest;
using namespace SessionTest;

// Runs one whole production pass in a single test, with each stage relying on the one before. The
// setup prepares the working folder, server and coder once. The test then seeds the simulator,
// connects a window and compares the page with the seeded values. The scan and Generate decide the
// expected record, which is worked out before Write is pressed. The results are checked in three
// places: the simulator's committed values, the page after the read-back, and the ticket row.
class TestProductionBeacon : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    // Declared after the folder, so it is destroyed first, while the folder still exists.
    VessoraPg::TestServer pg;

private slots:
    void initTestCase()
    {
        const QString error = setUpServedMachine(env, pg);
        // A failure here makes Qt Test skip the test below, so it does not run on a half-built
        // machine.
        QVERIFY2(error.isEmpty(), qPrintable(error));
        HexDialogTest::useProgramCoder();
    }

    void connectScanGenerateWrite()
    {
        const QByteArray layout = sampleLayout();
        QVERIFY(!layout.isEmpty());
        auto sim = startBeacon(env, QStringLiteral("xml/nv_56.xml"), layout);
        QVERIFY(sim);
        // Low byte first: 0x02, 0x80 is model code 0x8002. The values are set before connecting,
        // so the read at Connect finds them.
        QVERIFY(sim->setValue("product/beacon_model_code", {0x02, 0x80})); // a T-60
        const QByteArray esn("10300042-251213"); // its TAC, serial number and date
        QVERIFY(sim->setValue("product/esn", std::vector<uint8_t>(esn.cbegin(), esn.cend())));

        PromptScript prompts;
        MainWindow window;
        auto *page = window.findChild<MwTarn2AsTab *>();
        QVERIFY(page);
        QVERIFY(connectWindow(&window));

        // The beacon's values on the production tab (the firmware version is the service
        // page's "ver" answer).
        QTRY_COMPARE(text(page, "beaconSnLine"), QStringLiteral("00042"));
        QCOMPARE(text(page, "txIdLine"), QStringLiteral("0012345"));
        QCOMPARE(text(page, "beaconTacLine"), QStringLiteral("103"));
        QCOMPARE(text(page, "dateLine"), QStringLiteral("251213"));
        QCOMPARE(text(page, "csFreqEdit"), QStringLiteral("406.04Mhz"));
        QCOMPARE(text(page, "homFreqEdit"), QStringLiteral("121.5Mhz / 243Mhz"));
        QCOMPARE(text(page, "rxIdLine"), QStringLiteral("1A2B3C4D"));
        QCOMPARE(text(page, "swVerLine"), QStringLiteral("2.05"));
        QCOMPARE(child<QSpinBox>(page, "squelchUpBox")->value(), 800);
        QCOMPARE(child<QSpinBox>(page, "squelchLoBox")->value(), 400);
        QVERIFY(child<QCheckBox>(page, "t60Box")->isChecked());
        QCOMPARE(text(page, "hexIdLine"),
                 liveCodeHexId(QString::fromLatin1(hex(sim->value("perm/LiveCode/code")))));

        // Scan, Generate, Write.
        window.findChild<QTabWidget *>("tabWidget")->setCurrentWidget(page);
        // The label keeps serial number 42 but names part 1030-8002, so the TAC moves from the
        // board's 103 to 105 and shows that the scan took effect.
        type(page, "partNbLine", labelText("AB1234500042", "1030-8002A1"));
        QCOMPARE(text(page, "beaconTacLine"), QStringLiteral("105"));
        // A click toggles the box, so this step depends on the state the scan left it in.
        child<QCheckBox>(page, "dftHexIdBox")->click();
        QStringList ids;
        {
            // Must exist before the click, because a modal dialog would hold click() until
            // something answers it.
            VessoraQtTest::ModalAnswerer answerer(HexDialogTest::acceptHexIdDialog(&ids));
            child<QPushButton>(page, "hexIdButton")->click();
        }
        QCOMPARE(ids.size(), 3);
        QCOMPARE(text(page, "hexIdLine"), ids.at(0));
        QString record = ids.at(2) + liveCodeStamp("0012345");
        // The trailer is computed over the ID and stamp together, so it has to be appended last.
        record += liveCodeTrailer(record);

        VessoraQtTest::ModalAnswerer tableAnswerer(acceptTables());
        QVERIFY(child<QPushButton>(page, "writeButton")->isEnabled());
        child<QPushButton>(page, "writeButton")->click();
        // Idle alone could hold before the write begins, so a written value is awaited too: bytes
        // 62 05 are 0x0562, 1378 minutes.
        QTRY_VERIFY_WITH_TIMEOUT(idle(&window)
                                     && hex(sim->committedValue("param/liveMode/live_usage_fail_limite_mn"))
                                            == "6205",
                                 30000);
        QCOMPARE(QString::fromLatin1(QByteArray::fromHex(hex(sim->committedValue("product/esn")))),
                 QStringLiteral("10500042-251201"));
        QCOMPARE(QString::fromLatin1(hex(sim->committedValue("perm/LiveCode/code"))), record);
        // Low byte first again: 20 03 is 0x0320, or 800, and 90 01 below is 0x0190, or 400.
        QCOMPARE(hex(sim->committedValue("perm/squelch_upper")), QByteArray("2003"));
        QCOMPARE(hex(sim->committedValue("perm/squelch_lower")), QByteArray("9001"));
        // The read-back shows the written values.
        QTRY_COMPARE(text(page, "beaconTacLine"), QStringLiteral("105"));
        QCOMPARE(text(page, "hexIdLine"), ids.at(0));

        const QString row = pg.psql("vsr", "SELECT serial, tac, hardware, HexID, squelch FROM "
                                           "dbo.tarn2_ticket_machine").trimmed();
        // The ticket holds the serial number without leading zeros and the squelch as lower-upper.
        QCOMPARE(row, QStringLiteral("42|105|0012345|%1|400-800").arg(ids.at(0)));
        QVERIFY2(!prompts.texts().contains(QStringLiteral("Database not connected\r\nWrite parameters unavailable")),
                 qPrintable(prompts.texts().join(" / ")));
    }
};

QTEST_MAIN(TestProductionBeacon)
#include "test_production_beacon.moc"
