// The production page's Write when the ODBC ticket database answers but does not take the
// ticket (a trigger that raises, a lock held past the server's statement time-out): the beacon
// is written all the same, one box names the ticket with the server's reason, no row is
// stored, and the log line of the failed insert names its values, the password masked. The
// database stays usable: the next scan checks against it and the next Write stores.
#include "production_fixture.h"
#include "served_machine.h"

#include "PgSessions.h"
#include "PgTestServer.h"
#include "TableDialog.h"
#include "UBoundedStatement.h"
#include "UBriefOpen.h"
#include "liveCode.h"

#include <qt_test_env.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace ProductionTest;

namespace {

enum class Refusal { Trigger, Lock };

const QString hardware = QStringLiteral("70001");
const QString lockSession = QStringLiteral("ticket_locker");
const QString triggerMessage = QStringLiteral("tickets closed for the stock-take");

} // namespace

class TestProductionRefused : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    VessoraPg::TestServer pg;

    QString sql(const QString &statement)
    {
        bool ok = false;
        const QString out = pg.psql("vsr", statement, &ok);
        if (!ok)
            qWarning() << "psql failed:" << statement << pg.lastError();
        return out.trimmed();
    }

    QString ticketsOf(const QString &board)
    {
        return sql("SELECT count(*) FROM dbo.tarn2_ticket_machine WHERE hardware = '" + board
                   + "'");
    }

    // A page showing the board (a K7M, as the labels), enabled, after a successful server
    // test, the label scanned.
    static void readyPage(MwTarn2AsTab &page, Host &host, const QString &board,
                          const QString &label)
    {
        page.slotTimeOut();
        host.answers << "RX";
        host.show(beaconFields(k7mCode, "10500000-000000", board));
        page.slotSetEnable(true);
        child<QCheckBox>(&page, "dftHexIdBox")->click();
        type(&page, "partNbLine", label);
    }

    // Write, its table accepted; how many tables were shown.
    static int write(MwTarn2AsTab &page)
    {
        VessoraQtTest::ModalAnswerer answerer(acceptTables());
        child<QPushButton>(&page, "writeButton")->click();
        return answerer.count();
    }

private slots:
    void initTestCase()
    {
        const QString error = setUpServedMachine(env, pg);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // A loaded machine may take longer than the page's own test limit to log in.
        records::setBriefOpenLimitMs(30000);
        setLiveCodeDate(QDate(2025, 12, 13));
        sql("CREATE FUNCTION dbo.refuse_ticket() RETURNS trigger LANGUAGE plpgsql AS $$ "
            "BEGIN RAISE EXCEPTION '" + triggerMessage + "'; END $$");
    }

    void refusedTicket_data()
    {
        QTest::addColumn<int>("refusal");
        QTest::addColumn<QString>("reason");
        QTest::newRow("trigger") << int(Refusal::Trigger) << triggerMessage;
        QTest::newRow("lock") << int(Refusal::Lock) << QStringLiteral("statement timeout");
    }

    void refusedTicket()
    {
        QFETCH(int, refusal);
        QFETCH(QString, reason);
        PromptScript prompts;
        MwTarn2AsTab page;
        Host host(&page);
        readyPage(page, host, hardware, labelText("AB1234501234", "1030-80012A1"));
        QVERIFY(child<QPushButton>(&page, "writeButton")->isEnabled());
        // The password among the ticket's values: the log masks it.
        child<QLineEdit>(&page, "csFreqEdit")->setText(pg.password());
        const QString serial = text(&page, "beaconSnLine");
        const QString tac = text(&page, "beaconTacLine");
        const QString hexId = text(&page, "hexIdLine");
        prompts.clear();
        host.writes.clear();

        // A lock ends the insert by the server's time-out, sooner than the default bound.
        records::setStatementLimitMs(refusal == int(Refusal::Lock) ? 6000 : 0);
        if (refusal == int(Refusal::Trigger))
            sql("CREATE TRIGGER refuse_ticket BEFORE INSERT ON dbo.tarn2_ticket_machine FOR EACH "
                "ROW EXECUTE FUNCTION dbo.refuse_ticket()");
        else
            QVERIFY(VessoraPg::lockTable(pg, lockSession, "vsr", "dbo.tarn2_ticket_machine"));
        QStringList logged;
        {
            VessoraQtTest::LogCapture log;
            QCOMPARE(write(page), 1);
            logged = log.lines();
        }
        if (refusal == int(Refusal::Trigger))
            sql("DROP TRIGGER refuse_ticket ON dbo.tarn2_ticket_machine");
        else
            VessoraPg::endSession(lockSession);
        records::setStatementLimitMs(0);
        QCOMPARE(ticketsOf(hardware), QString("0"));

        // The beacon is written whatever the ticket's end.
        QCOMPARE(host.writes.size(), 5);
        // One box besides the catalogue's query box of Write's identity check, the page's: the
        // ticket named, the server's reason, kept nowhere else.
        QVERIFY2(prompts.texts().size() == 1 && prompts.queryBoxes() == 1,
                 qPrintable(prompts.texts().join(" | ")));
        const Asked &box = *prompts.find(prompts.texts().first());
        QCOMPARE(box.text, QStringLiteral("The ticket server did not store the Write record of "
                                          "beacon with serial number %1 and TAC %2 (Hex ID %3).")
                               .arg(serial, tac, hexId));
        QCOMPARE(box.icon, QMessageBox::Warning);
        QVERIFY2(box.informativeText.startsWith("Reason: ") && box.informativeText.contains(reason)
                     && box.informativeText.endsWith("The record is not kept anywhere else."),
                 qPrintable(box.informativeText));

        const QStringList lines =
            logged.filter("QODBC3: statement not written: INSERT INTO VSR.dbo.TARN2_ticket_machine");
        QVERIFY2(lines.size() == 1, qPrintable(logged.join('\n')));
        QVERIFY2(lines.first().contains("'" + hardware + "'") && lines.first().contains("'*****'")
                     && !lines.first().contains(pg.password()),
                 qPrintable(lines.first()));
    }

    // After a refused ticket the page is not offline: the next scan asks the database (a
    // serial another board's ticket holds is questioned), and the next Write stores the ticket
    // without "Database not connected".
    void refusedThenStored()
    {
        const QString board = QStringLiteral("70002");
        const QString label = labelText("AB1234501235", "1030-80012A1");
        PromptScript prompts;
        MwTarn2AsTab page;
        Host host(&page);
        readyPage(page, host, board, label);
        QVERIFY(child<QPushButton>(&page, "writeButton")->isEnabled());
        const QString serial = text(&page, "beaconSnLine");
        const QString tac = text(&page, "beaconTacLine");

        sql("CREATE TRIGGER refuse_ticket BEFORE INSERT ON dbo.tarn2_ticket_machine FOR EACH "
            "ROW EXECUTE FUNCTION dbo.refuse_ticket()");
        prompts.clear();
        QCOMPARE(write(page), 1);
        sql("DROP TRIGGER refuse_ticket ON dbo.tarn2_ticket_machine");
        QCOMPARE(ticketsOf(board), QString("0"));
        QCOMPARE(prompts.texts().size(), 1);
        QVERIFY2(prompts.texts().first().startsWith("The ticket server did not store the Write"),
                 qPrintable(prompts.texts().join(" | ")));

        sql("INSERT INTO dbo.tarn2_ticket_machine (serial, partNumber, tac, hardware) VALUES ("
            + serial + ", '1030-8001', " + tac + ", 'OTHER-BOARD')");
        const QString used = QStringLiteral("The serial number is already used.");
        prompts.clear();
        prompts.answer(used, QMessageBox::Yes);
        type(&page, "partNbLine", label);
        QVERIFY2(prompts.texts().contains(used), qPrintable(prompts.texts().join(" | ")));
        QVERIFY(child<QPushButton>(&page, "writeButton")->isEnabled());

        prompts.clear();
        host.writes.clear();
        QCOMPARE(write(page), 1);
        QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(" | ")));
        QCOMPARE(ticketsOf(board), QString("1"));
        QCOMPARE(host.writes.size(), 5);
    }
};

QTEST_MAIN(TestProductionRefused)
#include "test_production_refused.moc"
