// The production tab's Write through the main window against the simulator and the ticket
// server, cut short: the pen lost at the first, a middle or the last storing frame (write or
// commit) of its five writes, or the board silent from the first one (a time-out after the
// confirm). The ticket is taken before the writes and stays held; one box says the writes did
// not complete, names the serial and says its ticket stays held. A Write again after a Read
// All of the same board finds the ticket and writes it: one ticket row. Whole, one row.
#include "production_fixture.h"
#include "served_machine.h"

#include "HexIDialog.h"
#include "PgTestServer.h"
#include "TableDialog.h"
#include "coder_accept.h"
#include "session_fixture.h"
#include "write_cut.h"

#include <QCheckBox>
#include <QTabWidget>

using namespace ProductionTest;
using namespace SessionTest;

namespace {

const QString cutBox = QStringLiteral("Write did not complete: serial number 00042 is not written whole.");
const QString label = labelText("AB1234500042", "1030-8002A1");

} // namespace

class TestProductionWriteCut : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    VessoraPg::TestServer pg;

    int ticketRows()
    {
        return pg.psql("vsr", "SELECT count(*) FROM dbo.tarn2_ticket_machine").trimmed().toInt();
    }

    // Scan, Generate: Write ready.
    static void scanAndGenerate(MainWindow &window, MwTarn2AsTab *page)
    {
        window.findChild<QTabWidget *>("tabWidget")->setCurrentWidget(page);
        type(page, "partNbLine", label);
        // Generate works with the Default box cleared.
        if (child<QCheckBox>(page, "dftHexIdBox")->isChecked())
            child<QCheckBox>(page, "dftHexIdBox")->click();
        QStringList ids;
        VessoraQtTest::ModalAnswerer answerer(HexDialogTest::acceptHexIdDialog(&ids));
        child<QPushButton>(page, "hexIdButton")->click();
    }

private slots:
    void initTestCase()
    {
        const QString error = setUpServedMachine(env, pg);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        HexDialogTest::useProgramCoder();
    }
    void init()
    {
        bool ok = false;
        pg.psql("vsr", "DELETE FROM dbo.tarn2_ticket_machine", &ok);
        QVERIFY2(ok, qPrintable(pg.lastError()));
    }

    // Of the ten storing frames; the board silent, then Write again.
    void cutShort_data() { addCutRows(5, 10); }

    void cutShort()
    {
        QFETCH(Cut, cut);
        QFETCH(int, atFrame);
        auto sim = startBeacon(env, QStringLiteral("xml/nv_56.xml"), sampleLayout());
        QVERIFY(sim);
        QVERIFY(sim->setValue("product/beacon_model_code", {0x02, 0x80})); // a T-60
        const QByteArray esn("10300042-251213");
        QVERIFY(sim->setValue("product/esn", std::vector<uint8_t>(esn.cbegin(), esn.cend())));

        PromptScript prompts;
        MainWindow window;
        auto *page = window.findChild<MwTarn2AsTab *>();
        QVERIFY(page);
        QVERIFY(connectWindow(&window));
        QTRY_COMPARE(text(page, "beaconSnLine"), QStringLiteral("00042"));
        scanAndGenerate(window, page);
        QVERIFY(child<QPushButton>(page, "writeButton")->isEnabled());

        const int stored = storingFrames(*sim);
        setCut(*sim, cut, atFrame);
        VessoraQtTest::ModalAnswerer tableAnswerer(acceptTables());
        child<QPushButton>(page, "writeButton")->click();

        if (cut == Cut::None) {
            QTRY_VERIFY_WITH_TIMEOUT(idle(&window) && storingFrames(*sim) - stored == 10, 60000);
            QCOMPARE(hex(sim->committedValue("param/liveMode/live_usage_fail_limite_mn")),
                     QByteArray("6205"));
            QCOMPARE(ticketRows(), 1);
            QVERIFY2(!prompts.texts().contains(cutBox), qPrintable(prompts.texts().join(" / ")));
            return;
        }

        QVERIFY2(QTest::qWaitFor([&] { return prompts.texts().contains(cutBox); }, 90000),
                 qPrintable(prompts.texts().join(" / ")));
        const Asked *box = prompts.find(cutBox);
        QVERIFY(box);
        QVERIFY2(box->informativeText.contains(cutCause(cut)), qPrintable(box->informativeText));
        QVERIFY2(box->informativeText.contains(
                     QStringLiteral("The ticket of serial number 00042 stays held for this board.")),
                 qPrintable(box->informativeText));
        if (cut == Cut::PenLostFirst || cut == Cut::SilentBoard)
            QVERIFY2(box->informativeText.contains(QStringLiteral("Written: nothing")),
                     qPrintable(box->informativeText));
        if (cut == Cut::PenLostLast)
            QVERIFY2(box->informativeText.contains(
                         QStringLiteral("Not written: param/liveMode/live_usage_fail_limite_mn")),
                     qPrintable(box->informativeText));
        QCOMPARE(prompts.texts().count(cutBox), 1);
        QCOMPARE(ticketRows(), 1);
        if (cut != Cut::SilentBoard)
            return;

        // The board answers again: Connect, Read All, scan, Generate and Write again. The held
        // ticket is found, not taken twice, and the beacon gets it all.
        QTRY_VERIFY_WITH_TIMEOUT(window.sessionState() == SessionPhase::Idle, 30000);
        sim->setFaults(beaconsim::Faults());
        QVERIFY(connectWindow(&window, 60000));
        QTRY_COMPARE(text(page, "beaconSnLine"), QStringLiteral("00042"));
        scanAndGenerate(window, page);
        const int before = storingFrames(*sim);
        prompts.clear();
        child<QPushButton>(page, "writeButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(idle(&window) && storingFrames(*sim) - before == 10, 60000);
        QCOMPARE(QString::fromLatin1(QByteArray::fromHex(hex(sim->committedValue("product/esn")))),
                 QStringLiteral("10500042-251201"));
        QCOMPARE(hex(sim->committedValue("param/liveMode/live_usage_fail_limite_mn")),
                 QByteArray("6205"));
        QCOMPARE(ticketRows(), 1);
        QVERIFY2(!prompts.texts().contains(cutBox), qPrintable(prompts.texts().join(" / ")));
    }
};

QTEST_MAIN(TestProductionWriteCut)
#include "test_production_write_cut.moc"
