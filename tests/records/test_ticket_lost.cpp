// Commits whose answer is lost with the link, on a private PostgreSQL server reached through a
// proxy that cuts the link while the server goes on: the outcome the log tells is the one the
// server records for the write's transaction. A link cut while the server still commits (a
// slow trigger of the commit, a synchronous standby held and then released) logs "written"
// with the row stored, never "rolled back"; a write whose COMMIT never reaches the server
// logs "rolled back", also when an equal row was stored before. A call that meets the link busy
// asking the server for a lost commit's outcome is answered within its own bound. A backend
// that dies while a commit's answer is lost (the server recovers, and gives out again the ids
// whose records were lost) never makes a commit that did not reach the server "written", nor
// one stored before "rolled back".
#include "PgSessions.h"
#include "PgTestServer.h"
#include "TcpCutter.h"
#include "UBoundedStatement.h"
#include "UBriefOpen.h"
#include "UTicketBri.h"
#include "UTicketLink.h"
#include "UTicketSql.h"
#include "qt_test_env.h"
#include "ticket_samples.h"

#include <QFile>
#include <QSettings>
#include <QtTest>

#include <QSqlQuery>

#include <atomic>
#include <functional>
#include <thread>

#include <signal.h>

namespace {

constexpr int statementLimitMs = 3000;
const QString pgConnection = QStringLiteral("Ticket_Connection");
const QString odbcConnection = QStringLiteral("Ticket_Brisko");

using TicketSamples::progRecord;
using TicketSamples::ticket;

// A write of a wrapper, tagged so that its row can be counted.
struct Write
{
    QString connection;
    QString database;
    QString table;
    QString tagColumn;
    QString errorPrefix;
    QString logPrefix;
    std::function<bool(const QString &tag)> run; // whether the call answered ok
};

QMap<QString, Write> writes()
{
    QMap<QString, Write> all;
    all["allocateCsn"] = {pgConnection, "ticket_machine", "public.halvern_z7", "beaconid",
                          "QPSQL ERROR: ", "QPSQL: ", [](const QString &tag) {
                              bool ok = true;
                              UTicketSql().allocateCsn(tag, 7, &ok);
                              return ok;
                          }};
    all["addProgRecord"] = {pgConnection, "beacons", "public.prog_records_new", "beaconid",
                            "QPSQL ERROR: ", "QPSQL: ", [](const QString &tag) {
                                bool ok = true;
                                UTicketSql().addProgRecord(progRecord(tag), &ok);
                                return ok;
                            }};
    // A statement of the caller's own, on the database the connection is on (beacons, after
    // addProgRecord).
    all["pg execQuery"] = {pgConnection, "beacons", "public.prog_records_new", "beaconid",
                           "QPSQL ERROR: ", "QPSQL: ", [](const QString &tag) {
                               bool ok = true;
                               UTicketSql().execQuery(
                                   "INSERT INTO prog_records_new (beaconid) VALUES ('" + tag + "')",
                                   &ok);
                               return ok;
                           }};
    all["insertTicket"] = {odbcConnection, "vsr", "dbo.tarn2_ticket_machine", "hardware",
                           "QODBC3 ERROR: ", "QODBC3: ", [](const QString &tag) {
                               bool ok = true;
                               UTicketBri().insertTicket(ticket(tag), "TARN2", &ok);
                               return ok;
                           }};
    return all;
}

}

class TestTicketLost : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    VessoraPg::TestServer pg;
    VessoraPg::TcpCutter cutter;
    std::unique_ptr<VessoraQtTest::LogCapture> log; // the whole run

    int stored(const Write &w, const QString &tag)
    {
        return VessoraPg::adminSql(pg, w.database,
                                   QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = '%3'")
                                       .arg(w.table, w.tagColumn, tag))
            .toInt();
    }

    bool admin(const QString &database, const QString &sql)
    {
        bool ok = false;
        VessoraPg::adminSql(pg, database, sql, &ok);
        return ok;
    }

    // Waits on its own thread until the server shows a session of the wrappers' account
    // waiting on the event, then cuts every link; whether it did.
    std::thread cutWhenWaiting(const QString &event, std::atomic<bool> *cut)
    {
        const VessoraPg::TestServer *server = &pg;
        const VessoraPg::TcpCutter *proxy = &cutter;
        const QString user = pg.user();
        return std::thread([server, proxy, user, event, cut] {
            QElapsedTimer waited;
            waited.start();
            while (waited.elapsed() < 60000) {
                if (!VessoraPg::adminSql(*server, "postgres",
                                         "SELECT 1 FROM pg_stat_activity WHERE usename = '" + user
                                             + "' AND wait_event = '" + event + "'")
                         .isEmpty()) {
                    *cut = proxy->command("cut").startsWith("cut ");
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }

    // Holds synchronous commits for a standby that never comes, or lets them go.
    void setCommitsHeld(bool held)
    {
        if (held) {
            QVERIFY(admin("postgres", "ALTER SYSTEM SET synchronous_standby_names = 'never_there'"));
            QVERIFY(admin("postgres", "ALTER SYSTEM SET synchronous_commit = 'on'"));
        } else {
            QVERIFY(admin("postgres", "ALTER SYSTEM RESET synchronous_standby_names"));
            QVERIFY(admin("postgres", "ALTER SYSTEM RESET synchronous_commit"));
        }
        QVERIFY(admin("postgres", "SELECT pg_reload_conf()"));
        QVERIFY(VessoraPg::awaitCommitsHeld(pg, held));
    }

    void serverAnswers(const Write &w)
    {
        records::setBriefOpenLimitMs(30000);
        QVERIFY(w.connection == pgConnection ? UTicketSql::testConnection()
                                             : UTicketBri::testConnection());
        records::setBriefOpenLimitMs(0);
    }

private slots:
    void initTestCase()
    {
        log.reset(new VessoraQtTest::LogCapture);
        QVERIFY(env.setUp());
        QVERIFY2(pg.start({7}), qPrintable(pg.lastError()));
        QVERIFY2(cutter.start(pg.port()), qPrintable(cutter.lastError()));
        QVERIFY(pg.writeSiteSettings(env.machineDir()));
        // Both wrappers reach the server through the cutter.
        QFile odbcIni(qEnvironmentVariable("ODBCINI"));
        QVERIFY(odbcIni.open(QIODevice::Append));
        odbcIni.write(QStringLiteral("\n[VSRCUT]\nDriver=PostgreSQL Unicode\nServername=127.0.0.1\n"
                                     "Port=%1\nDatabase=vsr\n")
                          .arg(cutter.port())
                          .toUtf8());
        odbcIni.close();
        QSettings site(env.machineDir() + "/Vessora.ini", QSettings::IniFormat);
        site.setValue("ticketPg/port", cutter.port());
        site.setValue("ticketOdbc/dataSource", "VSRCUT");
        site.sync();
        // A commit of a tagged row that its deferred trigger keeps busy for 3 s, whatever
        // cancels it.
        for (const Write &w : writes()) {
            QVERIFY(admin(
                w.database,
                QStringLiteral(
                    "CREATE OR REPLACE FUNCTION public.slow_commit() RETURNS trigger LANGUAGE "
                    "plpgsql AS $$ DECLARE until timestamptz := clock_timestamp() + interval "
                    "'3 seconds'; BEGIN WHILE clock_timestamp() < until LOOP BEGIN PERFORM "
                    "pg_sleep(0.05); EXCEPTION WHEN query_canceled THEN NULL; END; END LOOP; "
                    "RETURN NULL; END $$;"
                    "DROP TRIGGER IF EXISTS slow_commit ON %1;"
                    "CREATE CONSTRAINT TRIGGER slow_commit AFTER INSERT OR UPDATE ON %1 "
                    "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW WHEN (NEW.%2 LIKE 'SLOW-%') "
                    "EXECUTE FUNCTION public.slow_commit();")
                    .arg(w.table, w.tagColumn)));
        }
        // A commit of a tagged row that its deferred trigger keeps busy, whatever cancels it,
        // until a row of public.released names its tag (at most 120 s).
        for (const QString &database : {QStringLiteral("beacons")}) {
            QVERIFY(admin(
                database,
                QStringLiteral(
                    "CREATE TABLE IF NOT EXISTS public.released (tag text);"
                    "GRANT ALL ON public.released TO %1;"
                    "CREATE OR REPLACE FUNCTION public.held_commit() RETURNS trigger LANGUAGE "
                    "plpgsql AS $$ DECLARE until timestamptz := clock_timestamp() + interval "
                    "'120 seconds'; BEGIN WHILE clock_timestamp() < until AND NOT EXISTS (SELECT "
                    "1 FROM public.released WHERE tag = NEW.beaconid) LOOP BEGIN PERFORM "
                    "pg_sleep(0.05); EXCEPTION WHEN query_canceled THEN NULL; END; END LOOP; "
                    "RETURN NULL; END $$;"
                    "DROP TRIGGER IF EXISTS held_commit ON public.prog_records_new;"
                    "CREATE CONSTRAINT TRIGGER held_commit AFTER INSERT ON "
                    "public.prog_records_new DEFERRABLE INITIALLY DEFERRED FOR EACH ROW WHEN "
                    "(NEW.beaconid LIKE 'HOLD-%') EXECUTE FUNCTION public.held_commit();")
                    .arg(pg.user())));
        }
        records::setStatementLimitMs(statementLimitMs);
    }

    void init()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!records::connectionBusy(pgConnection), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(!records::connectionBusy(odbcConnection), 60000);
    }

    // The link cut while the server still commits: the caller hears "not confirmed"; the
    // server, asked from a new session, tells the commit done once it is (it is waited for
    // while its old session still works on it), and the log says "written".
    void cutWhileCommitting_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("standby");
        for (const char *name : {"allocateCsn", "insertTicket"}) {
            QTest::newRow(qPrintable(QString(name) + ", slow trigger")) << name << false;
            QTest::newRow(qPrintable(QString(name) + ", standby held, then released"))
                << name << true;
        }
    }
    void cutWhileCommitting()
    {
        QFETCH(QString, call);
        QFETCH(bool, standby);
        const Write w = writes().value(call);
        VessoraQtTest::ModalAnswerer answerer;
        serverAnswers(w);
        QVERIFY(w.run("WARM-" + call));
        const QString tag = (standby ? "HELD-" : "SLOW-") + call;
        if (standby)
            setCommitsHeld(true);
        std::atomic<bool> cut{false};
        std::thread cutter = cutWhenWaiting(standby ? "SyncRep" : "PgSleep", &cut);
        const int logged = log->lines().size();
        // A bound that outlasts the cut on a loaded machine: the server's time-out of the
        // commit would end a standby's wait before.
        records::setStatementLimitMs(30000);
        const bool ok = w.run(tag);
        records::setStatementLimitMs(statementLimitMs);
        cutter.join();
        if (standby)
            setCommitsHeld(false);
        QVERIFY(cut);
        QVERIFY(!ok);
        const QString written = w.logPrefix + "not confirmed statement written: ";
        QTRY_VERIFY_WITH_TIMEOUT(!log->lines().mid(logged).filter(written).isEmpty(), 60000);
        const QStringList since = log->lines().mid(logged);
        QVERIFY2(since.contains(w.errorPrefix + "not confirmed"), qPrintable(since.join('\n')));
        QVERIFY2(since.filter("rolled back").isEmpty(), qPrintable(since.join('\n')));
        QVERIFY2(since.filter("outcome unknown").isEmpty(), qPrintable(since.join('\n')));
        QCOMPARE(stored(w, tag), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!records::connectionBusy(w.connection), 60000);
        QVERIFY(w.run("AFTER-" + tag));
    }

    // A commit's answer lost (its COMMIT held by the proxy, or the link cut while a stored
    // commit waits for a standby), then another session's backend killed: the server ends every
    // session and recovers without a restart, and gives out again the ids whose records were
    // lost (for certain here: a write whose COMMIT is held goes to its table made unlogged,
    // which leaves no record on the server's disk). The link is kept from the server (the proxy
    // refuses it) until other transactions have taken the lost commit's id and committed, so
    // that it asks after the reuse. A COMMIT that never reached the server is never "written";
    // a commit stored before the kill is "written" or "outcome unknown", never "rolled back".
    void backendKilledWhileLinkAway_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("storedBefore");
        for (const char *name : {"addProgRecord", "insertTicket"}) {
            QTest::newRow(qPrintable(QString(name) + ", COMMIT held")) << name << false;
            QTest::newRow(qPrintable(QString(name) + ", commit stored")) << name << true;
        }
    }
    void backendKilledWhileLinkAway()
    {
        QFETCH(QString, call);
        QFETCH(bool, storedBefore);
        const Write w = writes().value(call);
        VessoraQtTest::ModalAnswerer answerer;
        serverAnswers(w);
        QVERIFY(w.run("WARM-BK-" + call));
        const QString tag = (storedBefore ? "BKS-" : "BKH-") + call;
        std::atomic<bool> cut{false};
        std::thread cutter;
        if (storedBefore) {
            setCommitsHeld(true);
            cutter = cutWhenWaiting("SyncRep", &cut);
        } else {
            QVERIFY(admin(w.database, "ALTER TABLE " + w.table + " SET UNLOGGED"));
            QCOMPARE(this->cutter.command("eat-commit"), QStringLiteral("armed"));
        }
        QCOMPARE(this->cutter.command("refuse"), QStringLiteral("refusing"));
        // Another session, whose backend is killed as soon as the call has returned.
        const QString victimName = QStringLiteral("vessora_victim");
        int victimPid = 0;
        {
            QSqlDatabase victim = VessoraPg::accountConnection(pg, victimName, w.database);
            QSqlQuery q(victim);
            QVERIFY(victim.open() && q.exec("SELECT pg_backend_pid()") && q.next());
            victimPid = q.value(0).toInt();
        }
        const int logged = log->lines().size();
        records::setStatementLimitMs(30000);
        const bool ok = w.run(tag);
        records::setStatementLimitMs(statementLimitMs);
        if (cutter.joinable())
            cutter.join();
        QVERIFY(!ok);
        QVERIFY(!storedBefore || cut);
        // The lost commit's transaction id, from the server's record of its session.
        QString xid;
        {
            QSqlQuery q(QSqlDatabase::database(victimName, false));
            QVERIFY(q.exec("SELECT backend_xid FROM pg_stat_activity WHERE backend_xid IS NOT "
                           "NULL AND pid <> pg_backend_pid() AND usename = current_user")
                    && q.next());
            xid = q.value(0).toString();
        }
        QVERIFY(!xid.isEmpty());
        if (storedBefore) {
            setCommitsHeld(false);
            QTRY_COMPARE_WITH_TIMEOUT(stored(w, tag), 1, 30000);
        }
        const QString ready = QStringLiteral("database system is ready to accept connections");
        const int readyBefore = pg.log().count(ready);
        QCOMPARE(::kill(victimPid, SIGKILL), 0);
        VessoraPg::endSession(victimName);
        QTRY_VERIFY_WITH_TIMEOUT(pg.log().count(ready) > readyBefore, 120000);
        // Other transactions take ids up to the lost one, each committed: the lost one's id is
        // then told committed when it was given out again.
        QVERIFY(admin(w.database, "DO $$ DECLARE x xid8; BEGIN LOOP x := pg_current_xact_id(); "
                                  "COMMIT; EXIT WHEN x >= '" + xid + "'::xid8; END LOOP; END $$"));
        const QString status =
            VessoraPg::adminSql(pg, w.database, "SELECT pg_xact_status('" + xid + "'::xid8)");
        const bool reused = !storedBefore && status == QLatin1String("committed");
        qInfo() << tag << "transaction" << xid << status;
        if (!storedBefore) {
            QVERIFY(reused);
            QVERIFY(admin(w.database, "ALTER TABLE " + w.table + " SET LOGGED"));
        }
        QCOMPARE(this->cutter.command("accept"), QStringLiteral("accepting"));
        // The first call on the recovered server runs.
        QVERIFY(w.run(tag + "-after"));
        const QString settledHow = "asked again once the link was back";
        QTRY_VERIFY_WITH_TIMEOUT(
            !log->lines().mid(logged).filter(tag + "'").filter(settledHow).isEmpty(), 60000);
        const QStringList settled = log->lines().mid(logged).filter(tag + "'");
        const int rows = stored(w, tag);
        qInfo() << settled.filter(settledHow).first();
        QCOMPARE(settled.filter(settledHow).size(), 1);
        if (storedBefore) {
            QCOMPARE(rows, 1);
            QVERIFY2(settled.filter("rolled back").isEmpty(), qPrintable(settled.join('\n')));
        } else {
            QCOMPARE(rows, 0);
            QVERIFY2(settled.filter("statement written").isEmpty(), qPrintable(settled.join('\n')));
        }
        QTRY_VERIFY_WITH_TIMEOUT(!records::connectionBusy(w.connection), 60000);
        QVERIFY(w.run(tag + "-after2"));
    }

    // A call that meets the link busy with a lost commit (the link cut while the commit's
    // trigger runs on, which the link waits for) waits for the link only until its own
    // deadline: freed late in its bound, it runs with what is left, and its caller is
    // answered at that deadline, not a whole bound after the link was freed.
    void busyWithLostCommitWithinBound()
    {
        const Write w = writes().value("addProgRecord");
        serverAnswers(w);
        QVERIFY(w.run("WARM-busy"));
        std::atomic<bool> cut{false};
        std::thread cutter = cutWhenWaiting("PgSleep", &cut);
        records::setStatementLimitMs(30000);
        const bool lostOk = w.run("HOLD-lost");
        records::setStatementLimitMs(statementLimitMs);
        cutter.join();
        QVERIFY(cut);
        QVERIFY(!lostOk);
        QVERIFY(records::connectionBusy(w.connection));

        // The lost commit ends (and with it the link's wait) late in the next call's bound;
        // that call's own commit is then held until the end of the test.
        static constexpr int boundMs = 16000;
        static constexpr int freedAfterMs = 12000;
        records::setStatementLimitMs(statementLimitMs);
        const VessoraPg::TestServer *server = &pg;
        std::thread releaser([server] {
            std::this_thread::sleep_for(std::chrono::milliseconds(freedAfterMs));
            VessoraPg::adminSql(*server, "beacons", "INSERT INTO public.released VALUES ('HOLD-lost')");
        });
        // The link's own call (a wrapper's first call, its opening's, would take the wait).
        records::TicketLink *link = records::TicketLink::existing(w.connection);
        QVERIFY(link);
        QElapsedTimer timer;
        timer.start();
        const records::CallEnd end = link->call(
            [](records::LinkSession &session, records::LinkReply &r) {
                r.answer = session.statement(
                    "INSERT INTO public.prog_records_new (beaconid) VALUES ('HOLD-next')", {},
                    records::RowText::FirstColumn, records::StatementEffect::Writes);
            },
            boundMs, nullptr);
        const qint64 took = timer.elapsed();
        releaser.join();
        QVERIFY(admin("beacons", "INSERT INTO public.released VALUES ('HOLD-next')"));
        qInfo() << "answered after" << took << "ms, bound" << boundMs << "ms";
        // The call ran (the link was freed within its bound) and ran out at its deadline; a
        // second whole bound from the link's freeing would end it about freedAfterMs later.
        QCOMPARE(int(end), int(records::CallEnd::NotConfirmed));
        QVERIFY2(took < boundMs + (freedAfterMs / 2), qPrintable(QString::number(took)));
        QTRY_VERIFY_WITH_TIMEOUT(!records::connectionBusy(w.connection), 60000);
        QTRY_COMPARE_WITH_TIMEOUT(stored(w, "HOLD-next"), 1, 30000);
        QCOMPARE(stored(w, "HOLD-lost"), 1);
    }

    // A retry of a stored write whose COMMIT never reaches the server: the server holds its
    // transaction open; asked, it tells it in progress in a session that waits for its
    // COMMIT, which is ended, and the log says "rolled back". The equal row stored before is
    // the only one.
    void commitNeverArrives_data()
    {
        QTest::addColumn<QString>("call");
        for (const char *name : {"addProgRecord", "pg execQuery", "insertTicket"})
            QTest::newRow(name) << QString(name);
    }
    void commitNeverArrives()
    {
        QFETCH(QString, call);
        const Write w = writes().value(call);
        VessoraQtTest::ModalAnswerer answerer;
        serverAnswers(w);
        const QString tag = QStringLiteral("RETRY-") + QString(call).replace(' ', '-');
        if (call == QLatin1String("pg execQuery"))
            QVERIFY(writes().value("addProgRecord").run("EQ-on-beacons"));
        QVERIFY(w.run(tag));
        QCOMPARE(stored(w, tag), 1);
        QCOMPARE(cutter.command("eat-commit"), QStringLiteral("armed"));
        const int logged = log->lines().size();
        QVERIFY(!w.run(tag));
        const QString rolledBack = w.logPrefix + "not confirmed statement rolled back: ";
        QTRY_VERIFY_WITH_TIMEOUT(!log->lines().mid(logged).filter(rolledBack).isEmpty(), 60000);
        const QStringList since = log->lines().mid(logged);
        QVERIFY2(since.contains(w.errorPrefix + "not confirmed"), qPrintable(since.join('\n')));
        QVERIFY2(since.filter("statement written").isEmpty(), qPrintable(since.join('\n')));
        QCOMPARE(stored(w, tag), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!records::connectionBusy(w.connection), 60000);
        QVERIFY(w.run(tag + "-after"));
    }
};

QTEST_MAIN(TestTicketLost)
#include "test_ticket_lost.moc"
