// The marine factory page when the ticket server answers but does not take a record (a
// trigger that raises, a lock held past the server's statement time-out): one box names the
// record, gives the server's reason and says where else it is kept; no row; the log line of
// the failed write names its values, the password masked. A server that does not answer is an
// outage: its one question, no record box.
#include "MainWindow.h"
#include "PageHost.h"
#include "PgSessions.h"
#include "PgTestServer.h"
#include "PrintChoiceDialog.h"
#include "UBoundedStatement.h"
#include "factory_fixture.h"
#include "printClass.h"
#include "qt_test_env.h"

#include <QCheckBox>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace PagesMoreFixture;
using namespace FactoryFixture;

namespace {

enum class Refusal { Trigger, Lock, Outage };

const QString serverQuestion = QStringLiteral("Server not reachable.");
const QString recordBoxStart = QStringLiteral("The ticket server did not ");
const QString beaconId = QStringLiteral("128-000359");
const QString hexId = QStringLiteral("1D0C9082CEFFBFF");
const QString lockSession = QStringLiteral("record_locker");
const QString triggerMessage = QStringLiteral("records closed for the stock-take");

}

class TestFactoryRefused : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    VessoraPg::TestServer pg;

    QString sql(const QString &database, const QString &statement)
    {
        bool ok = false;
        const QString out = pg.psql(database, statement, &ok);
        if (!ok)
            qWarning() << "psql failed:" << statement << pg.lastError();
        return out;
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

private slots:
    void initTestCase()
    {
        QVERIFY(env.setUp());
        QVERIFY(QDir().mkpath(env.machineDir()));
        QVERIFY(QDir().mkpath(env.userDir()));
        QString error;
        QVERIFY2(writeCatalogue(env.machineDir() + QStringLiteral("/Products.db"),
            {{"Corda AIS Auto", 128, "Halvern", "EPIRB", "GNSS;AIS;121.5;AUTORELEASE", "289", 10,
              "Standard Location EPIRB SN", "CRD-2", "2510-0128-A", "CRD2", "Corda"}},
            &error),
            qPrintable(error));
        QVERIFY(writeWorkingFiles({"MID - Country", "232 - United Kingdom"}));
        QVERIFY2(pg.start({128}), qPrintable(pg.lastError()));
        QVERIFY(pg.writeSiteSettings(env.machineDir()));
        sql("ticket_machine", "DELETE FROM halvern_z128; "
                              "INSERT INTO halvern_z128 (id, beaconid) VALUES (359, '0012345')");
        sql("beacons",
            "CREATE FUNCTION public.refuse_record() RETURNS trigger LANGUAGE plpgsql AS $$ "
            "BEGIN RAISE EXCEPTION '" + triggerMessage + "'; END $$");
        MwFactoryTab::setProgramFolder(env.root() + QStringLiteral("/program"));
        QVERIFY(writeVqx("128", "1,product/nvram_layout_version,0x38\r\n"));
        printClass::setLibraryPath(QStringLiteral(STANDIN_PRINTER_DIR "/LabelPrinter"));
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
        auto *page = qobject_cast<MwFactoryTab *>(host.page());
        QVERIFY(page);
        page->slotTimeOut();
        QVERIFY(page->isServerReachable());
        Beacon b;
        b.pcb = QStringLiteral("0012345");
        b.esn = QStringLiteral("000359-0031");
        emit host.mainWindow()->sigSetInfos(fields(b));
        emit host.mainWindow()->sigSetEnable(true);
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
            VessoraQtTest::ModalAnswerer answerer([](QWidget *w) {
                auto *dialog = qobject_cast<PrintChoiceDialog *>(w);
                if (!dialog)
                    return false;
                dialog->findChildren<QCheckBox *>().first()->setChecked(true);
                dialog->accept();
                return true;
            });
            child<QPushButton>(page, "printButton")->click();
            QCOMPARE(answerer.count(), 1);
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
};

QTEST_MAIN(TestFactoryRefused)
#include "test_factory_refused.moc"
