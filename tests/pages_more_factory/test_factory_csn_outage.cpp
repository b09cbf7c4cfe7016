// The marine factory page with the sample data, its board programmed with the pool's CSN, at a
// Reconnect: a ticket server that hangs in the CSN look-up, unknown to the page, is an outage,
// asked once as "Server not reachable.", never a CSN mismatch; the board keeps its own CSN,
// and once the server answers again Program and Print record on it. A pool that answers
// another number for the board still asks the mismatch question.
#include "MainWindow.h"
#include "PageHost.h"
#include "PgTestServer.h"
#include "UBoundedStatement.h"
#include "factory_fixture.h"
#include "factory_site.h"
#include "printClass.h"
#include "session_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

using namespace PagesMoreFixture;
using namespace SessionTest;

namespace {

const QString serverQuestion = QStringLiteral("Server not reachable.");
const QString csnQuestion = QStringLiteral("CSN ERROR");
// The bound of a ticket-server call: what the look-up waits for a hung server.
constexpr int callLimitMs = 2000;

}

class TestFactoryCsnOutage : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    VessoraPg::TestServer pg;

    QString sql(const QString &statement)
    {
        bool ok = false;
        const QString out = pg.psql(QStringLiteral("ticket_machine"), statement, &ok);
        if (!ok)
            qWarning() << "psql failed:" << statement << pg.lastError();
        return out;
    }

    QString records(const QString &ref)
    {
        bool ok = false;
        return pg.psql(QStringLiteral("beacons"),
                       "SELECT count(*) FROM prog_records_new WHERE beaconid = '129-129001' AND "
                       "ref = '" + ref + "'",
                       &ok);
    }

private slots:
    void initTestCase()
    {
        const QString failed = FactorySite::setUp(env, pg, {"datas", "images", "vqx"});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        records::setStatementLimitMs(callLimitMs);
        printClass::setLibraryPath(QStringLiteral(STANDIN_PRINTER_DIR "/LabelPrinter"));
    }

    void cleanup() { pg.thaw(); }

    void reconnect()
    {
        auto sim = FactorySite::startBoard(env, {0x81, 0x00}); // model 129, pool Z129
        QVERIFY(sim);
        PromptRecorder prompts;
        PageHost host(QStringLiteral("factory"));
        MwFactoryTab *page = FactorySite::connectedPage(host);
        QVERIFY(page);
        MainWindow *window = host.mainWindow();
        QPushButton *program = child<QPushButton>(page, "progButton");
        QPushButton *print = child<QPushButton>(page, "printButton");
        QCOMPARE(lineText(page, "csnSnText"), QString("129001"));
        const QString pcb = lineText(page, "pcbSnText");
        QCOMPARE(sql("SELECT beaconid FROM halvern_z129 WHERE id = 129001"), pcb);

        // Programmed as "Corda Auto" (Z 129): the board holds CSN 129001.
        child<QComboBox>(page, "brandBox")->setCurrentText("Halvern");
        child<QComboBox>(page, "versionBox")->setCurrentText("Corda Auto");
        QCOMPARE(child<QComboBox>(page, "versionBox")->currentText(), QString("Corda Auto"));
        child<QCheckBox>(page, "atpBox")->click();
        child<QPushButton>(page, "hexIdButton")->click();
        program->click();
        QTRY_VERIFY_WITH_TIMEOUT(idle(window) && sim->committedValue("product/esn").at(0) != 0,
                                 60000);
        QCOMPARE(records("Prog"), QString("1"));
        auto reconnected = [&] {
            button(window, "connectButton")->click();
            return QTest::qWaitFor([&] { return idle(window); }, FactorySite::connectCeilingMs)
                && lineText(page, "csnSnText") == QLatin1String("129001");
        };

        // The server hung in the look-up: the outage is asked once, Retry; no CSN question.
        // The board keeps its own CSN.
        prompts.clear();
        QVERIFY(pg.freeze());
        QVERIFY(reconnected());
        QVERIFY2(!prompts.texts().contains(csnQuestion), qPrintable(prompts.texts().join('|')));
        QCOMPARE(prompts.texts().count(serverQuestion), 1);
        QVERIFY(!page->isServerReachable());
        QVERIFY(program->isEnabled());
        QVERIFY(print->isEnabled());

        // The server answers again: the retry finds it; Program and Print record on it.
        QVERIFY(pg.thaw());
        QTRY_VERIFY_WITH_TIMEOUT(page->isServerReachable()
                                     && !records::connectionBusy("Ticket_Connection"),
                                 30000);
        program->click();
        QTRY_VERIFY_WITH_TIMEOUT(idle(window), 60000);
        QCOMPARE(records("Prog"), QString("2"));
        QCOMPARE(FactoryFixture::printFirstDocument(page), 1);
        QCOMPARE(records("Print"), QString("1"));
        QCOMPARE(prompts.texts().count(serverQuestion), 1);
        QVERIFY2(!prompts.texts().contains(csnQuestion), qPrintable(prompts.texts().join('|')));

        // The pool answers another number for the board: the mismatch question, No; Program
        // and Print stay off.
        sql("UPDATE halvern_z129 SET beaconid = NULL WHERE id = 129001; "
            "UPDATE halvern_z129 SET beaconid = '" + pcb + "' WHERE id = 129002");
        prompts.clear();
        prompts.setYesNo(QMessageBox::No);
        QVERIFY(reconnected());
        QCOMPARE(prompts.texts().count(csnQuestion), 1);
        const UPromptRequest asked =
            prompts.requests().at(prompts.texts().indexOf(csnQuestion));
        QCOMPARE(asked.informativeText,
                 QString("Mismatch between beacon CSN (129001)\nand database (129002).\n"
                         "Overwrite beacon CSN?"));
        QCOMPARE(prompts.texts().count(serverQuestion), 0);
        QVERIFY(page->isServerReachable());
        QVERIFY(!program->isEnabled());
        QVERIFY(!print->isEnabled());
    }
};

QTEST_MAIN(TestFactoryCsnOutage)
#include "test_factory_csn_outage.moc"
