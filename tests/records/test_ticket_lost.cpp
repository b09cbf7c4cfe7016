// Commits whose answer is lost with the link, on a private PostgreSQL server reached through a
// proxy that cuts the link while the server goes on: the outcome the log tells is the one the
// server records for the write's transaction. A link cut while the server still commits (a
// slow trigger of the commit, a synchronous standby held and then released) logs "written"
// with the row stored, never "rolled back"; a write whose COMMIT never reaches the server
// logs "rolled back", also when an equal row was stored before. A call that meets the link busy
// asking the server for a lost commit's outcome is told busy within a moment, unless the
// outcome is known by then. A backend
// that dies while a commit's answer is lost (the server recovers, and gives out again the ids
// whose records were lost) never makes a commit that did not reach the server "written", nor
// one stored before "rolled back"; an id not given out again is settled "rolled back" at the
// link's first opening on the recovered server, before its next call takes that id; an id that
// another transaction holds is asked again until that transaction ends. A run of the server
// changed by a reset of its statistics by hand leaves a transaction that its own session still
// holds to the same-run answer.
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

// What takes a lost commit's id on the recovered server before the link is back.
enum class IdAfterRecovery
{
    Committed,          // transactions took ids up to it, each committed
    NotGivenOut,        // nothing took it
    HeldThenRolledBack, // another transaction holds it open, then rolls back
    HeldThenCommitted,  // another transaction holds it open, then commits
};

// The tables the tests write to, on their databases.
const QList<QPair<QString, QString>> writtenTables = {
    {"ticket_machine", "public.halvern_z7"},
    {"beacons", "public.prog_records_new"},
    {"vsr", "dbo.tarn2_ticket_machine"}};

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
    bool m_statsReset = false; // the server's statistics were reset by hand in the test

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
        const QString user = pg.user();
        return cutter.cutWhen(
            [server, user, event] { return VessoraPg::sessionWaits(*server, user, event); }, cut);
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
        VESSORA_AWAIT(!records::connectionBusy(pgConnection), 60000);
        VESSORA_AWAIT(!records::connectionBusy(odbcConnection), 60000);
    }

    // A test that failed leaves nothing that holds the next: the proxy lets links through and
    // passes COMMITs, commits are not held, the tables are logged, and no session of the
    // wrappers' account is in a statement or a transaction (a commit's trigger, a transaction
    // a link asking for it would wait for).
    void cleanup()
    {
        records::setStatementLimitMs(statementLimitMs);
        records::setBriefOpenLimitMs(0);
        records::setAfterServerStepForTests(nullptr);
        VessoraPg::endSession(QStringLiteral("vessora_holder"));
        VessoraPg::endSession(QStringLiteral("vessora_victim"));
        if (m_statsReset) {
            // Every link opens again, on the statistics as they are now.
            m_statsReset = false;
            admin("postgres", "SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity "
                              "WHERE usename = '" + pg.user() + "'");
        }
        if (!QTest::currentTestFailed())
            return;
        cutter.command("accept");
        cutter.command("pass-commit");
        admin("postgres", "ALTER SYSTEM RESET synchronous_standby_names");
        admin("postgres", "ALTER SYSTEM RESET synchronous_commit");
        admin("postgres", "SELECT pg_reload_conf()");
        VessoraPg::awaitCommitsHeld(pg, false);
        admin("postgres", "SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity WHERE "
                          "usename = '" + pg.user() + "' AND state <> 'idle'");
        for (const auto &table : writtenTables)
            admin(table.first,
                  "SET lock_timeout = '10s'; ALTER TABLE " + table.second + " SET LOGGED");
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
        VESSORA_AWAIT(!log->lines().mid(logged).filter(written).isEmpty(), 60000);
        const QStringList since = log->lines().mid(logged);
        QVERIFY2(since.contains(w.errorPrefix + "not confirmed"), qPrintable(since.join('\n')));
        QVERIFY2(since.filter("rolled back").isEmpty(), qPrintable(since.join('\n')));
        QVERIFY2(since.filter("outcome unknown").isEmpty(), qPrintable(since.join('\n')));
        QCOMPARE(stored(w, tag), 1);
        VESSORA_AWAIT(!records::connectionBusy(w.connection), 60000);
        QVERIFY(w.run("AFTER-" + tag));
    }

    // A commit's answer lost (its COMMIT held by the proxy, or the link cut while a stored
    // commit waits for a standby), then another session's backend killed: the server ends every
    // session and recovers without a restart, and gives out again the ids whose records were
    // lost (for certain here: a write whose COMMIT is held goes to its table made unlogged,
    // which leaves no record on the server's disk). The link is kept from the server (the proxy
    // refuses it) until what the row names has become of the lost commit's id:
    // - other transactions took ids up to it and committed: a COMMIT that never reached the
    //   server is never "written"; a commit stored before the kill is "written" or "outcome
    //   unknown", never "rolled back";
    // - nothing took it: the link's first opening settles it "rolled back" (the id is not given
    //   out), before the first call's own transaction takes that id;
    // - another transaction holds it: it is asked again, nothing settled, until that transaction
    //   ends; then "rolled back" when it rolled back, "outcome unknown" when it committed.
    void backendKilledWhileLinkAway_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("storedBefore");
        QTest::addColumn<int>("idAfter");
        for (const char *name : {"addProgRecord", "insertTicket"}) {
            QTest::newRow(qPrintable(QString(name) + ", COMMIT held"))
                << name << false << int(IdAfterRecovery::Committed);
            QTest::newRow(qPrintable(QString(name) + ", commit stored"))
                << name << true << int(IdAfterRecovery::Committed);
            QTest::newRow(qPrintable(QString(name) + ", COMMIT held, id not given out"))
                << name << false << int(IdAfterRecovery::NotGivenOut);
        }
        QTest::newRow("addProgRecord, COMMIT held, id held by another, rolled back")
            << "addProgRecord" << false << int(IdAfterRecovery::HeldThenRolledBack);
        QTest::newRow("insertTicket, COMMIT held, id held by another, committed")
            << "insertTicket" << false << int(IdAfterRecovery::HeldThenCommitted);
    }
    void backendKilledWhileLinkAway()
    {
        QFETCH(QString, call);
        QFETCH(bool, storedBefore);
        QFETCH(int, idAfter);
        const IdAfterRecovery after = IdAfterRecovery(idAfter);
        const bool held = after == IdAfterRecovery::HeldThenRolledBack
            || after == IdAfterRecovery::HeldThenCommitted;
        const Write w = writes().value(call);
        VessoraQtTest::ModalAnswerer answerer;
        serverAnswers(w);
        QVERIFY(w.run("WARM-BK-" + call));
        const QString tag = (storedBefore ? "BKS-" : "BKH-") + call + "-" + QString::number(idAfter);
        if (storedBefore) {
            setCommitsHeld(true);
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
        std::atomic<bool> cut{false};
        std::thread cutter;
        if (storedBefore)
            cutter = cutWhenWaiting("SyncRep", &cut);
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
            VESSORA_AWAIT(stored(w, tag) == 1, 30000);
        }
        const QString ready = QStringLiteral("database system is ready to accept connections");
        const int readyBefore = pg.log().count(ready);
        QCOMPARE(::kill(victimPid, SIGKILL), 0);
        VessoraPg::endSession(victimName);
        VESSORA_AWAIT(pg.log().count(ready) > readyBefore, 120000);
        // The next id the server gives out (reading it takes none).
        auto nextId = [this, &w] {
            return VessoraPg::adminSql(pg, w.database,
                                       "SELECT pg_snapshot_xmax(pg_current_snapshot())")
                .toULongLong();
        };
        const QString holderName = QStringLiteral("vessora_holder");
        if (after == IdAfterRecovery::Committed) {
            // Other transactions take ids up to the lost one, each committed: the lost one's id
            // is then told committed when it was given out again.
            QVERIFY(admin(w.database,
                          "DO $$ DECLARE x xid8; BEGIN LOOP x := pg_current_xact_id(); COMMIT; "
                          "EXIT WHEN x >= '" + xid + "'::xid8; END LOOP; END $$"));
        } else if (held) {
            // Another session takes ids, committing those before the lost one, and holds that one.
            QSqlDatabase holder = VessoraPg::accountConnection(pg, holderName, w.database);
            QVERIFY(holder.open());
            QSqlQuery q(holder);
            for (;;) {
                QVERIFY(holder.transaction());
                QVERIFY(q.exec("SELECT pg_current_xact_id()::text") && q.next());
                const QString taken = q.value(0).toString();
                QVERIFY2(taken.toULongLong() <= xid.toULongLong(), qPrintable(taken));
                if (taken == xid)
                    break;
                QVERIFY(holder.commit());
            }
        }
        const QString status =
            VessoraPg::adminSql(pg, w.database, "SELECT pg_xact_status('" + xid + "'::xid8)");
        qInfo() << tag << "transaction" << xid << status << "next id" << nextId();
        if (!storedBefore) {
            if (after == IdAfterRecovery::Committed)
                QCOMPARE(status, QStringLiteral("committed"));
            else if (held)
                QCOMPARE(status, QStringLiteral("in progress"));
            else
                QVERIFY(nextId() <= xid.toULongLong());
        }
        // The asks of the outcome once the link is back.
        auto asks = std::make_shared<std::atomic<int>>(0);
        records::setAfterServerStepForTests([asks](records::ServerStep step) {
            if (step == records::ServerStep::Ask)
                ++*asks;
        });
        QCOMPARE(this->cutter.command("accept"), QStringLiteral("accepting"));
        // The first call on the recovered server opens the link and at once runs a write, whose
        // transaction takes the next id.
        records::TicketLink *link = records::TicketLink::existing(w.connection);
        QVERIFY(link);
        records::LinkReply reply;
        QCOMPARE(int(link->call(
                     [](records::LinkSession &session, records::LinkReply &r) {
                         r.ok = (session.db().isOpen() || session.open())
                             && session.statement("SELECT 1", {}, records::RowText::FirstColumn,
                                                  records::StatementEffect::Writes)
                                    .ok;
                     },
                     60000, &reply)),
                 int(records::CallEnd::Answered));
        QVERIFY(reply.ok);
        const QString settledHow = "asked again once the link was back";
        auto settledLines = [this, logged, &tag, &settledHow] {
            return log->lines().mid(logged).filter(tag + "'").filter(settledHow);
        };
        if (after == IdAfterRecovery::NotGivenOut) {
            // Settled by the opening of that call, before its own transaction took the id.
            QVERIFY2(!settledLines().isEmpty(),
                     qPrintable(log->lines().mid(logged).join('\n')));
        }
        QVERIFY(w.run(tag + "-after"));
        if (held) {
            // Asked at the opening and again after the call, and not settled while it is held.
            QVERIFY(*asks >= 1);
            VESSORA_AWAIT(*asks >= 2 || !settledLines().isEmpty(), 60000);
            QVERIFY2(settledLines().isEmpty(), qPrintable(settledLines().join('\n')));
            if (after == IdAfterRecovery::HeldThenRolledBack)
                QVERIFY(QSqlDatabase::database(holderName, false).rollback());
            else
                QVERIFY(QSqlDatabase::database(holderName, false).commit());
            VessoraPg::endSession(holderName);
            // A call reaching the server has the outcome asked for again at once.
            QVERIFY(w.run(tag + "-ended"));
        }
        VESSORA_AWAIT(!settledLines().isEmpty(), 60000);
        records::setAfterServerStepForTests(nullptr);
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
        const QString line = settled.filter(settledHow).first();
        const QString rolledBack = w.logPrefix + "not confirmed statement rolled back: ";
        const QString unknown = w.logPrefix + "not confirmed statement outcome unknown: ";
        switch (after) {
        case IdAfterRecovery::Committed:
            break;
        case IdAfterRecovery::NotGivenOut:
            QVERIFY2(line.startsWith(rolledBack) && line.contains("has recovered from a crash")
                         && line.contains("has not given out its transaction id again yet"),
                     qPrintable(line));
            break;
        case IdAfterRecovery::HeldThenRolledBack:
            QVERIFY2(line.startsWith(rolledBack) && line.contains("transaction id aborted"),
                     qPrintable(line));
            break;
        case IdAfterRecovery::HeldThenCommitted:
            QVERIFY2(line.startsWith(unknown) && line.contains("may have been given out again"),
                     qPrintable(line));
            break;
        }
        // Not before: the change takes an id.
        if (!storedBefore)
            QVERIFY(admin(w.database, "ALTER TABLE " + w.table + " SET LOGGED"));
        VESSORA_AWAIT(!records::connectionBusy(w.connection), 60000);
        QVERIFY(w.run(tag + "-after2"));
    }

    // A call that meets the link busy with a lost commit (the link cut while the commit's
    // trigger runs on, which the link waits for) is told busy within a moment, though its
    // bound is long and the link is freed within it; one that meets a settle that ends at
    // once (the commit let go as the call begins) waits for it and runs.
    void busyWithLostCommit_data()
    {
        QTest::addColumn<int>("freedAfterMs");
        QTest::addColumn<bool>("runs");
        QTest::newRow("freed late in the bound") << 8000 << false;
        QTest::newRow("freed at once") << 0 << true;
    }
    void busyWithLostCommit()
    {
        QFETCH(int, freedAfterMs);
        QFETCH(bool, runs);
        const Write w = writes().value("addProgRecord");
        serverAnswers(w);
        QVERIFY(w.run("WARM-busy"));
        const QString lostTag = QStringLiteral("HOLD-lost-%1").arg(freedAfterMs);
        const QString nextTag = QStringLiteral("NEXT-%1").arg(freedAfterMs);
        std::atomic<bool> cut{false};
        std::thread cutter = cutWhenWaiting("PgSleep", &cut);
        records::setStatementLimitMs(30000);
        const bool lostOk = w.run(lostTag);
        records::setStatementLimitMs(statementLimitMs);
        cutter.join();
        QVERIFY(cut);
        QVERIFY(!lostOk);
        QVERIFY(records::connectionBusy(w.connection));

        // A wrapper made meanwhile leaves the settling link alone: its calls wait for it.
        QElapsedTimer made;
        made.start();
        { UTicketSql wrapper; }
        QVERIFY2(made.elapsed() < 500, qPrintable(QString::number(made.elapsed())));

        static constexpr int boundMs = 16000;
        records::TicketLink *link = records::TicketLink::existing(w.connection);
        QVERIFY(link);
        const VessoraPg::TestServer *server = &pg;
        std::thread releaser([server, freedAfterMs, lostTag] {
            std::this_thread::sleep_for(std::chrono::milliseconds(freedAfterMs));
            VessoraPg::adminSql(*server, "beacons",
                                "INSERT INTO public.released VALUES ('" + lostTag + "')");
        });
        QElapsedTimer timer;
        timer.start();
        records::LinkReply reply;
        const records::CallEnd end = link->call(
            [nextTag](records::LinkSession &session, records::LinkReply &r) {
                r.answer = session.statement(
                    "INSERT INTO public.prog_records_new (beaconid) VALUES ('" + nextTag + "')",
                    {}, records::RowText::FirstColumn, records::StatementEffect::Writes);
            },
            boundMs, &reply);
        const qint64 took = timer.elapsed();
        releaser.join();
        qInfo() << "answered after" << took << "ms, bound" << boundMs << "ms";
        // Told within a few seconds either way: never at the deadline, nor when the link was
        // freed late in the bound.
        QVERIFY2(took < 3000, qPrintable(QString::number(took)));
        if (runs) {
            QCOMPARE(int(end), int(records::CallEnd::Answered));
            QVERIFY2(reply.answer.ok, qPrintable(reply.answer.error));
        } else {
            QCOMPARE(int(end), int(records::CallEnd::Busy));
        }
        VESSORA_AWAIT(!records::connectionBusy(w.connection), 60000);
        QCOMPARE(stored(w, nextTag), runs ? 1 : 0);
        QCOMPARE(stored(w, lostTag), 1);
    }

    // A retry of a stored write whose COMMIT never reaches the server: the server holds its
    // transaction open; asked, it tells it in progress in a session that waits for its
    // COMMIT, which is ended, and the log says "rolled back". The equal row stored before is
    // the only one. So too when the server's statistics were reset by hand since the link
    // opened (the run of the server looks recovered): the session still holding the
    // transaction tells that it is the same one.
    void commitNeverArrives_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("statsReset");
        for (const char *name : {"addProgRecord", "pg execQuery", "insertTicket"})
            QTest::newRow(name) << QString(name) << false;
        for (const char *name : {"addProgRecord", "insertTicket"})
            QTest::newRow(qPrintable(QString(name) + ", statistics reset by hand"))
                << QString(name) << true;
    }
    void commitNeverArrives()
    {
        QFETCH(QString, call);
        QFETCH(bool, statsReset);
        const Write w = writes().value(call);
        VessoraQtTest::ModalAnswerer answerer;
        serverAnswers(w);
        const QString tag = QStringLiteral("RETRY-") + QString(call).replace(' ', '-')
            + (statsReset ? "-reset" : "");
        if (call == QLatin1String("pg execQuery"))
            QVERIFY(writes().value("addProgRecord").run("EQ-on-beacons"));
        QVERIFY(w.run(tag));
        QCOMPARE(stored(w, tag), 1);
        if (statsReset) {
            m_statsReset = true;
            QVERIFY(admin("postgres", "SELECT pg_stat_reset_shared('bgwriter')"));
        }
        QCOMPARE(cutter.command("eat-commit"), QStringLiteral("armed"));
        const int logged = log->lines().size();
        QVERIFY(!w.run(tag));
        const QString rolledBack = w.logPrefix + "not confirmed statement rolled back: ";
        VESSORA_AWAIT(!log->lines().mid(logged).filter(rolledBack).isEmpty(), 60000);
        const QStringList since = log->lines().mid(logged);
        QVERIFY2(since.contains(w.errorPrefix + "not confirmed"), qPrintable(since.join('\n')));
        QVERIFY2(since.filter("statement written").isEmpty(), qPrintable(since.join('\n')));
        // Its session ended by the ask, the server tells the transaction aborted.
        QVERIFY2(since.filter(rolledBack).first().contains(
                     statsReset ? "tells its transaction id aborted" : "whose session was ended"),
                 qPrintable(since.join('\n')));
        QCOMPARE(stored(w, tag), 1);
        VESSORA_AWAIT(!records::connectionBusy(w.connection), 60000);
        QVERIFY(w.run(tag + "-after"));
    }
};

QTEST_MAIN(TestTicketLost)
#include "test_ticket_lost.moc"
