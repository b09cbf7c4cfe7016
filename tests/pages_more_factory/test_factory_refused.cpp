// The marine factory page when the ticket server answers but does not take a record (a
// trigger that raises, a lock held past the server's statement time-out): one box names the
// record, gives the server's reason and says where else it is kept; no row; the log line of
// the failed write names its values, the password masked. A server that does not answer is an
// outage: its one question; a record the local log keeps needs no box, every other record is
// told all the same. A record whose commit the link loses or outlasts is "not confirmed": its
// box says so, the server that answers is no outage, and the next record waits for a settle
// that ends as it begins.
// The page reaches the server through a proxy that cuts its link.
#include "MainWindow.h"
#include "PageHost.h"
#include "PgSessions.h"
#include "PgTestServer.h"
#include "TcpCutter.h"
#include "UBoundedStatement.h"
#include "board_read_standin.h"
#include "factory_fixture.h"
#include "printClass.h"
#include "qt_test_env.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

using namespace PagesMoreFixture;
using namespace FactoryFixture;

namespace {

enum class Refusal { Trigger, Lock, Outage };
// How a Print record's commit stays unknown to the page.
enum class Unconfirmed { LinkCut, OutlastsBound };

const QString serverQuestion = QStringLiteral("Server not reachable.");
const QString recordBoxStart = QStringLiteral("The ticket server did not ");
const QString beaconId = QStringLiteral("128-000359");
const QString hexId = QStringLiteral("1D0C9082CEFFBFF");
const QString lockSession = QStringLiteral("record_locker");
const QString triggerMessage = QStringLiteral("records closed for the stock-take");
const QString keptNowhere = QStringLiteral("The record is not kept anywhere else.");

}

class TestFactoryRefused : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    VessoraPg::TestServer pg;
    VessoraPg::TcpCutter cutter;

    QString sql(const QString &database, const QString &statement)
    {
        return pg.psqlOrWarn(database, statement);
    }

    static QList<UPromptRequest> recordBoxes(const PromptRecorder &prompts)
    {
        QList<UPromptRequest> found;
        for (const UPromptRequest &r : prompts.requests()) {
            if (r.text.startsWith(recordBoxStart))
                found << r;
        }
        return found;
    }

    QString recordsOf(const QString &ref)
    {
        return sql("beacons", "SELECT count(*) FROM prog_records_new WHERE beaconid = '"
                                  + beaconId + "' AND ref = '" + ref + "'");
    }

    // The host's page showing the pool's beacon, the server found reachable; null when not.
    static MwFactoryTab *shownPage(PageHost &host)
    {
        auto *page = qobject_cast<MwFactoryTab *>(host.page());
        if (!page)
            return nullptr;
        new BoardReadStandIn<MwFactoryTab>(host.mainWindow(), page, page);
        page->slotTimeOut();
        Beacon b;
        b.pcb = QStringLiteral("0012345");
        b.esn = QStringLiteral("000359-0031");
        emit host.mainWindow()->sigSetInfos(fields(b));
        emit host.mainWindow()->sigSetEnable(true);
        return page->isServerReachable() ? page : nullptr;
    }

private slots:
    void initTestCase()
    {
        const QString failed = setUpCatalogue(
            env,
            {{"Corda AIS Auto", 128, "Halvern", "EPIRB", "GNSS;AIS;121.5;AUTORELEASE", "289", 10,
              "Standard Location EPIRB SN", "CRD-2", "2510-0128-A", "CRD2", "Corda"}});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QVERIFY(writeWorkingFiles({"MID - Country", "232 - United Kingdom"}));
        QVERIFY2(pg.start({128}), qPrintable(pg.lastError()));
        QVERIFY2(cutter.start(pg.port()), qPrintable(cutter.lastError()));
        QVERIFY(pg.writeSiteSettings(env.machineDir()));
        {
            QSettings site(env.machineDir() + "/Vessora.ini", QSettings::IniFormat);
            site.setValue("ticketPg/port", cutter.port());
        }
        sql("ticket_machine", "DELETE FROM halvern_z128; "
                              "INSERT INTO halvern_z128 (id, beaconid) VALUES (359, '0012345')");
        sql("beacons",
            "CREATE FUNCTION public.refuse_record() RETURNS trigger LANGUAGE plpgsql AS $$ "
            "BEGIN RAISE EXCEPTION '" + triggerMessage + "'; END $$");
        // A commit of a Print record that its deferred trigger holds, whatever cancels it,
        // until public.released has a row (at most 120 s).
        sql("beacons",
            "CREATE TABLE public.released (tag text); GRANT ALL ON public.released TO "
                + pg.user() + "; "
                "CREATE FUNCTION public.held_commit() RETURNS trigger LANGUAGE plpgsql AS $$ "
                "DECLARE until timestamptz := clock_timestamp() + interval '120 seconds'; "
                "BEGIN WHILE clock_timestamp() < until AND NOT EXISTS (SELECT 1 FROM "
                "public.released) LOOP BEGIN PERFORM pg_sleep(0.05); EXCEPTION WHEN "
                "query_canceled THEN NULL; END; END LOOP; RETURN NULL; END $$");
        MwFactoryTab::setProgramFolder(env.root() + QStringLiteral("/program"));
        QVERIFY(writeVqx("128", "1,product/nvram_layout_version,0x38\r\n"));
        printClass::setLibraryPath(QStringLiteral(STANDIN_PRINTER_DIR "/LabelPrinter"));
    }

    // Nothing a test left holds the next: no held commit, no record, the default bound.
    void cleanup()
    {
        records::setStatementLimitMs(0);
        sql("beacons", "DROP TRIGGER IF EXISTS held_commit ON prog_records_new; "
                       "INSERT INTO public.released VALUES ('cleanup')");
        VESSORA_AWAIT(!records::connectionBusy(QStringLiteral("Ticket_Connection")), 60000);
        sql("beacons", "DELETE FROM prog_records_new; DELETE FROM public.released");
    }

    void refusedRecord_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("refusal");
        QTest::addColumn<QString>("kept");
        const QString localLog = QStringLiteral("The record is kept in the local log.");
        const QString nowhere = QStringLiteral("The record is not kept anywhere else.");
        QTest::newRow("Program, trigger") << "Program" << int(Refusal::Trigger) << localLog;
        QTest::newRow("Program, lock") << "Program" << int(Refusal::Lock) << localLog;
        QTest::newRow("Print, trigger") << "Print" << int(Refusal::Trigger) << nowhere;
        QTest::newRow("Reset Factory, trigger") << "Reset Factory" << int(Refusal::Trigger) << nowhere;
        QTest::newRow("Program, server stopped") << "Program" << int(Refusal::Outage) << QString();
    }

    void refusedRecord()
    {
        QFETCH(QString, operation);
        QFETCH(int, refusal);
        QFETCH(QString, kept);
        PromptRecorder prompts(QMessageBox::Yes);
        PageHost host(QStringLiteral("factory"));
        MwFactoryTab *page = shownPage(host);
        QVERIFY(page);
        QVERIFY(child<QPushButton>(page, "progButton")->isEnabled());
        // The password among the record's values: the log masks it.
        child<QLineEdit>(page, "batchEdit")->setText(pg.password());
        prompts.clear();

        // A lock ends the insert by the server's time-out, sooner than the default bound.
        records::setStatementLimitMs(refusal == int(Refusal::Lock) ? 6000 : 0);
        switch (Refusal(refusal)) {
        case Refusal::Trigger:
            sql("beacons", "CREATE TRIGGER refuse_record BEFORE INSERT ON prog_records_new FOR "
                           "EACH ROW EXECUTE FUNCTION public.refuse_record()");
            break;
        case Refusal::Lock:
            QVERIFY(VessoraPg::lockTable(pg, lockSession, "beacons", "public.prog_records_new"));
            break;
        case Refusal::Outage:
            prompts.setAnswer([](const UPromptRequest &r) {
                return r.text == serverQuestion ? QMessageBox::No : QMessageBox::Yes;
            });
            QVERIFY(pg.pause());
            break;
        }

        VessoraQtTest::LogCapture log;
        if (operation == QLatin1String("Print")) {
            QCOMPARE(printFirstDocument(page), 1);
        } else {
            child<QPushButton>(page, operation == QLatin1String("Program") ? "progButton"
                                                                           : "resetButton")
                ->click();
        }
        const QStringList logged = log.lines();

        switch (Refusal(refusal)) {
        case Refusal::Trigger:
            sql("beacons", "DROP TRIGGER refuse_record ON prog_records_new");
            break;
        case Refusal::Lock:
            VessoraPg::endSession(lockSession);
            break;
        case Refusal::Outage:
            QVERIFY(pg.resume());
            break;
        }
        records::setStatementLimitMs(0);
        QCOMPARE(sql("beacons", "SELECT count(*) FROM prog_records_new WHERE beaconid = '"
                                    + beaconId + "'"),
                 QString("0"));

        const QList<UPromptRequest> boxes = recordBoxes(prompts);
        if (refusal == int(Refusal::Outage)) {
            // The outage's one question tells it; the record stays where the page keeps it.
            QCOMPARE(prompts.texts().count(serverQuestion), 1);
            QCOMPARE(boxes.size(), 0);
            return;
        }
        QVERIFY2(boxes.size() == 1, qPrintable(prompts.texts().join(" | ")));
        const UPromptRequest &box = boxes.first();
        QCOMPARE(box.text, QStringLiteral("The ticket server did not store the %1 record of "
                                          "beacon %2 (Hex ID %3).")
                               .arg(operation, beaconId, hexId));
        QCOMPARE(box.icon, QMessageBox::Warning);
        const QString reason = refusal == int(Refusal::Trigger) ? triggerMessage
                                                                : QStringLiteral("statement timeout");
        QVERIFY2(box.informativeText.startsWith("Reason: ") && box.informativeText.contains(reason),
                 qPrintable(box.informativeText));
        QVERIFY2(box.informativeText.endsWith(kept), qPrintable(box.informativeText));
        // The server answered: no outage, the picture green.
        QCOMPARE(prompts.texts().count(serverQuestion), 0);
        QVERIFY(page->isServerReachable());
        QVERIFY(showsPicture(child<QLabel>(page, "databaseLabel"), "images/serverGreen.png"));

        const QStringList lines = logged.filter("QPSQL: statement not written: INSERT INTO "
                                                "public.prog_records_new");
        QVERIFY2(lines.size() == 1, qPrintable(logged.join('\n')));
        QVERIFY2(lines.first().contains("'" + beaconId + "', '" + hexId + "'")
                     && lines.first().contains("'*****'")
                     && !lines.first().contains(pg.password()),
                 qPrintable(lines.first()));
    }

    // An outage told and answered No (or not told, warnings off), then Program, Print and
    // Reset Factory: Program's record is kept in the local log (a record box would name it
    // otherwise), each other one is told in its box; the outage is asked about once.
    void outageRecordsTold_data()
    {
        QTest::addColumn<bool>("warnings");
        QTest::newRow("warnings on") << true;
        QTest::newRow("warnings off") << false;
    }

    void outageRecordsTold()
    {
        QFETCH(bool, warnings);
        PromptRecorder prompts(QMessageBox::Yes);
        prompts.setAnswer([](const UPromptRequest &r) {
            return r.text == serverQuestion ? QMessageBox::No : QMessageBox::Yes;
        });
        PageHost host(QStringLiteral("factory"));
        MwFactoryTab *page = shownPage(host);
        QVERIFY(page);
        child<QCheckBox>(page, "warningBox")->setChecked(warnings);
        const QString hexIdShown = child<QLineEdit>(page, "hexIdText")->text();
        prompts.clear();

        QVERIFY(pg.pause());
        child<QPushButton>(page, "progButton")->click();
        QCOMPARE(printFirstDocument(page), 1);
        child<QPushButton>(page, "resetButton")->click();
        QVERIFY(pg.resume());

        QCOMPARE(prompts.texts().count(serverQuestion), warnings ? 1 : 0);
        QVERIFY(!page->isServerReachable());
        const QList<UPromptRequest> boxes = recordBoxes(prompts);
        QStringList told;
        for (const UPromptRequest &box : boxes) {
            told << box.text;
            QVERIFY2(box.informativeText.endsWith(keptNowhere), qPrintable(box.informativeText));
        }
        QCOMPARE(told, (QStringList{
                           QStringLiteral("The ticket server did not store the Print record of "
                                          "beacon %1 (Hex ID %2).")
                               .arg(beaconId, hexIdShown),
                           QStringLiteral("The ticket server did not store the Reset Factory "
                                          "record of beacon %1 (Hex ID %2).")
                               .arg(beaconId, hexIdShown)}));
        QCOMPARE(sql("beacons", "SELECT count(*) FROM prog_records_new WHERE beaconid = '"
                                    + beaconId + "'"),
                 QString("0"));
    }

    // A Print record whose end the page cannot know: the link cut while the server still
    // commits it, or its commit held past the call's bound. Its box is the "not confirmed"
    // form; the server answers, so no outage is asked about; Reset Factory, the Print
    // record's commit let go as it begins, waits for the link's settle and is stored; the log
    // tells the Print record written.
    void unconfirmedRecord_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("link cut in the commit") << int(Unconfirmed::LinkCut);
        QTest::newRow("commit outlasts the bound") << int(Unconfirmed::OutlastsBound);
    }

    void unconfirmedRecord()
    {
        QFETCH(int, how);
        PromptRecorder prompts(QMessageBox::Yes);
        PageHost host(QStringLiteral("factory"));
        MwFactoryTab *page = shownPage(host);
        QVERIFY(page);
        const QString hexIdShown = child<QLineEdit>(page, "hexIdText")->text();
        prompts.clear();
        sql("beacons", "DELETE FROM public.released; CREATE CONSTRAINT TRIGGER held_commit "
                       "AFTER INSERT ON prog_records_new DEFERRABLE INITIALLY DEFERRED FOR EACH "
                       "ROW WHEN (NEW.ref = 'Print') EXECUTE FUNCTION public.held_commit()");

        VessoraQtTest::LogCapture log;
        std::atomic<bool> cut{false};
        std::thread cutting;
        if (how == int(Unconfirmed::LinkCut)) {
            const VessoraPg::TestServer *server = &pg;
            const QString user = pg.user();
            cutting = cutter.cutWhen(
                [server, user] { return VessoraPg::sessionWaits(*server, user, "PgSleep"); },
                &cut);
        } else {
            records::setStatementLimitMs(4000);
        }
        QCOMPARE(printFirstDocument(page), 1);
        if (cutting.joinable())
            cutting.join();
        QVERIFY(how != int(Unconfirmed::LinkCut) || cut);
        // The link still settles the Print record.
        QVERIFY(records::connectionBusy(QStringLiteral("Ticket_Connection")));

        const QList<UPromptRequest> boxes = recordBoxes(prompts);
        QVERIFY2(boxes.size() == 1, qPrintable(prompts.texts().join(" | ")));
        QCOMPARE(boxes.first().text,
                 QStringLiteral("The ticket server did not confirm the Print record of beacon "
                                "%1 (Hex ID %2).")
                     .arg(beaconId, hexIdShown));
        QVERIFY2(boxes.first().informativeText.contains(
                     "The ticket log tells whether it was stored once the server answers.")
                     && boxes.first().informativeText.endsWith(keptNowhere),
                 qPrintable(boxes.first().informativeText));
        QCOMPARE(prompts.texts().count(serverQuestion), 0);
        QVERIFY(page->isServerReachable());
        QVERIFY(showsPicture(child<QLabel>(page, "databaseLabel"), "images/serverGreen.png"));

        // The Print record's commit ends as Reset Factory begins (a settle that goes well).
        records::setStatementLimitMs(8000);
        prompts.clear();
        const VessoraPg::TestServer *server = &pg;
        std::thread releaser([server] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            VessoraPg::adminSql(*server, "beacons", "INSERT INTO public.released VALUES ('go')");
        });
        child<QPushButton>(page, "resetButton")->click();
        releaser.join();
        QVERIFY2(recordBoxes(prompts).isEmpty(), qPrintable(prompts.texts().join(" | ")));
        QCOMPARE(prompts.texts().count(serverQuestion), 0);
        QCOMPARE(recordsOf("Reset"), QString("1"));
        VESSORA_AWAIT(!log.containing("QPSQL: not confirmed statement written: INSERT INTO "
                                      "public.prog_records_new")
                           .isEmpty(),
                      60000);
        QVERIFY2(log.containing("rolled back").isEmpty(), qPrintable(log.lines().join('\n')));
        QCOMPARE(recordsOf("Print"), QString("1"));
    }
};

QTEST_MAIN(TestFactoryRefused)
#include "test_factory_refused.moc"
