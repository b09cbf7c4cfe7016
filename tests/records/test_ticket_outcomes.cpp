// What both ticket wrappers tell when the server fails around a commit, on a private
// PostgreSQL server: a call answers ok only when its row is stored; a commit whose answer is
// lost answers "not confirmed" and the log tells what the server says of its transaction (or
// that the outcome is unknown, and later what the server said once the link was back); a server
// that restarted since is believed only where it can tell (a transaction id lost in a crash is
// given out again), the server asked again 1 s, then 2 s, then 4 s apart while it is down;
// the run of the server changes at a crash recovery without a restart too, as an ordinary role
// reads it; the first call after the server came back runs on a new link; a text
// holding NUL is refused before anything is sent; the server's time-out frees the link within
// the bound; an ODBC statement that ran out is cancelled, and its cancel never reaches a later
// statement; a statement whose transaction cannot begin is not run; and a program that quits
// while calls hang ends without touching Qt SQL from the threads it left behind, and with a
// last line for an outcome it could not ask any more.
#include "PgSessions.h"
#include "PgTestServer.h"
#include "UBoundedStatement.h"
#include "UBriefOpen.h"
#include "UTicketBri.h"
#include "UTicketLink.h"
#include "UTicketSql.h"
#include "qt_test_env.h"
#include "ticket_samples.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace {

constexpr int statementLimitMs = 3000;
const QString pgConnection = QStringLiteral("Ticket_Connection");
const QString odbcConnection = QStringLiteral("Ticket_Brisko");
const QString lockerName = QStringLiteral("vessora_outcomes_lock");

bool serverScript(const QString &command, const QString &dir)
{
    return QProcess::execute(QStringLiteral("bash"),
                             {QStringLiteral(VESSORA_PG_TEST_SERVER_SCRIPT), command, dir})
        == 0;
}

using TicketSamples::progRecord;
using TicketSamples::ticket;

// A write of a wrapper, tagged so that its row can be counted.
struct Write
{
    QString connection;
    QString database;
    QString table;
    QString errorPrefix;
    QString logPrefix;
    std::function<bool(const QString &tag)> run; // whether the call answered ok
    QString countSql;                            // %1: the tag
};

QMap<QString, Write> writes()
{
    QMap<QString, Write> all;
    all["allocateCsn"] = {pgConnection, "ticket_machine", "public.halvern_z7", "QPSQL ERROR: ",
                          "QPSQL: ",
                          [](const QString &tag) {
                              bool ok = true;
                              UTicketSql().allocateCsn(tag, 7, &ok);
                              return ok;
                          },
                          "SELECT count(*) FROM halvern_z7 WHERE beaconid = '%1'"};
    all["addProgRecord"] = {pgConnection, "beacons", "public.prog_records_new", "QPSQL ERROR: ",
                            "QPSQL: ",
                            [](const QString &tag) {
                                bool ok = true;
                                UTicketSql().addProgRecord(progRecord(tag), &ok);
                                return ok;
                            },
                            "SELECT count(*) FROM prog_records_new WHERE beaconid = '%1'"};
    all["insertTicket"] = {odbcConnection, "vsr", "dbo.tarn2_ticket_machine", "QODBC3 ERROR: ",
                           "QODBC3: ",
                           [](const QString &tag) {
                               bool ok = true;
                               UTicketBri().insertTicket(ticket(tag), "TARN2", &ok);
                               return ok;
                           },
                           "SELECT count(*) FROM dbo.tarn2_ticket_machine WHERE hardware = '%1'"};
    return all;
}

// The connection revived (a test finds a link that an earlier restart left dead). A loaded
// machine may take longer than the tests' own limit.
bool answers(const Write &w)
{
    records::setBriefOpenLimitMs(30000);
    const bool ok = w.connection == pgConnection ? UTicketSql::testConnection()
                                                 : UTicketBri::testConnection();
    records::setBriefOpenLimitMs(0);
    return ok;
}

// How a held commit's link is lost.
enum class Loss { BackendEnded, StoppedNextCall, StoppedTimer, Crashed };

records::LinkState linkState(const QString &connection)
{
    records::TicketLink *link = records::TicketLink::existing(connection);
    return link ? link->state() : records::LinkState();
}

}

class TestTicketOutcomes : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    VessoraPg::TestServer pg;
    std::unique_ptr<VessoraQtTest::LogCapture> log; // the whole run

    int stored(const Write &w, const QString &tag)
    {
        return VessoraPg::adminSql(pg, w.database, w.countSql.arg(tag)).toInt();
    }

    // A session of the wrappers' account that holds the table locked until unlock().
    bool lockTable(const Write &w)
    {
        return VessoraPg::lockTable(pg, lockerName, w.database, w.table);
    }
    void unlock() { VessoraPg::endSession(lockerName); }

    void setCommitsHeld(bool held)
    {
        for (const char *sql :
             {held ? "ALTER SYSTEM SET synchronous_standby_names = 'never_there'"
                   : "ALTER SYSTEM RESET synchronous_standby_names",
              held ? "ALTER SYSTEM SET synchronous_commit = 'on'"
                   : "ALTER SYSTEM RESET synchronous_commit",
              "SELECT pg_reload_conf()"}) {
            bool ok = false;
            VessoraPg::adminSql(pg, "postgres", sql, &ok);
            QVERIFY2(ok, qPrintable(QString(sql)));
        }
    }

    // A trigger on the table that keeps the tagged rows' statements waiting until they are
    // cancelled by request (a server time-out does not end them), or until a row of
    // public.released names their tag (%1: the tag column).
    bool holdUntilCancelled(const Write &w, const QString &column)
    {
        bool ok = false;
        VessoraPg::adminSql(
            pg, w.database,
            QStringLiteral(
                "CREATE TABLE IF NOT EXISTS public.released (tag text);"
                "GRANT ALL ON public.released TO %3;"
                "CREATE OR REPLACE FUNCTION public.until_cancelled() RETURNS trigger LANGUAGE "
                "plpgsql AS $$ DECLARE why text; until timestamptz := clock_timestamp() + "
                "interval '60 seconds'; BEGIN WHILE clock_timestamp() < until AND NOT EXISTS "
                "(SELECT 1 FROM public.released WHERE tag = NEW.%1) LOOP BEGIN PERFORM "
                "pg_sleep(0.02); EXCEPTION WHEN query_canceled THEN GET STACKED DIAGNOSTICS why "
                "= MESSAGE_TEXT; IF why LIKE '%user request%' THEN RAISE; END IF; END; END "
                "LOOP; RETURN NEW; END $$;"
                "DROP TRIGGER IF EXISTS until_cancelled ON %2;"
                "CREATE TRIGGER until_cancelled BEFORE INSERT ON %2 FOR EACH ROW WHEN (NEW.%1 "
                "LIKE 'UC-%') EXECUTE FUNCTION public.until_cancelled();")
                .arg(column, w.table, pg.user()),
            &ok);
        return ok;
    }

    // The server's own record of the wrapper's session on the database: its state and when
    // it last changed, as the server's clock says (in seconds since the epoch).
    QStringList wrapperSession(const Write &w)
    {
        return VessoraPg::adminSql(pg, w.database,
                                   QStringLiteral("SELECT state, extract(epoch FROM "
                                                  "state_change) FROM pg_stat_activity WHERE "
                                                  "usename = '%1' AND datname = '%2' AND "
                                                  "application_name NOT LIKE 'vessora%'")
                                       .arg(pg.user(), w.database))
            .split('|');
    }

private slots:
    void initTestCase()
    {
        log.reset(new VessoraQtTest::LogCapture);
        QVERIFY(env.setUp());
        QVERIFY2(pg.start({7}), qPrintable(pg.lastError()));
        QVERIFY(pg.writeSiteSettings(env.machineDir()));
        records::setStatementLimitMs(statementLimitMs);
    }

    void init()
    {
        // Every test starts on an answering server with free connections.
        VESSORA_AWAIT(!records::connectionBusy(pgConnection), 60000);
        VESSORA_AWAIT(!records::connectionBusy(odbcConnection), 60000);
    }

    // A test that failed leaves nothing that holds the next: no hook of its own on the links,
    // the server running and taking connections, commits not held, the tables logged and
    // unlocked, and no session of the wrappers' account in a statement or a transaction (a
    // trigger's wait, a transaction a link asking for it would wait for).
    void cleanup()
    {
        records::setBeforeCommitForTests(nullptr);
        records::setAfterServerStepForTests(nullptr);
        records::setStatementLimitMs(statementLimitMs);
        records::setBriefOpenLimitMs(0);
        unlock();
        if (!QTest::currentTestFailed())
            return;
        pg.thaw();
        pg.thawMain();
        bool running = false;
        VessoraPg::adminSql(pg, "postgres", "SELECT 1", &running);
        if (!running)
            pg.resume();
        auto admin = [this](const QString &database, const QString &sql) {
            VessoraPg::adminSql(pg, database, sql);
        };
        admin("postgres", "ALTER SYSTEM RESET synchronous_standby_names");
        admin("postgres", "ALTER SYSTEM RESET synchronous_commit");
        admin("postgres", "SELECT pg_reload_conf()");
        VessoraPg::awaitCommitsHeld(pg, false);
        admin("postgres", "SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity WHERE "
                          "usename = '" + pg.user() + "' AND state <> 'idle'");
        for (const Write &w : writes())
            admin(w.database, "SET lock_timeout = '10s'; ALTER TABLE " + w.table + " SET LOGGED");
    }

    void writes_data()
    {
        QTest::addColumn<QString>("call");
        for (const QString &name : writes().keys())
            QTest::newRow(qPrintable(name)) << name;
    }

    // The backend is terminated each time it is idle in transaction, between the statement
    // and the commit: no call answers ok, nothing is stored, and the log tells each time that
    // it was rolled back, as the server tells of its transaction.
    void lostBeforeCommit_data() { writes_data(); }
    void lostBeforeCommit()
    {
        QFETCH(QString, call);
        const Write w = writes().value(call);
        VessoraQtTest::ModalAnswerer answerer;
        QVERIFY(answers(w));
        QVERIFY(w.run("LB-warm-" + call));
        const VessoraPg::TestServer *server = &pg;
        const QString kill =
            QStringLiteral("SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity WHERE "
                           "usename = '%1' AND datname = '%2' AND state = 'idle in transaction'")
                .arg(pg.user(), w.database);
        records::setBeforeCommitForTests(
            [server, w, kill] { VessoraPg::adminSql(*server, w.database, kill); });
        const int logged = log->lines().size();
        constexpr int calls = 4;
        for (int n = 0; n < calls; ++n) {
            const QString tag = QStringLiteral("LB-%1-%2").arg(call).arg(n);
            const bool ok = w.run(tag);
            QVERIFY2(!(ok && stored(w, tag) == 0), qPrintable(tag + " answered ok, not stored"));
            QVERIFY(!ok);
            QCOMPARE(stored(w, tag), 0);
        }
        records::setBeforeCommitForTests(nullptr);
        VESSORA_AWAIT(!records::connectionBusy(w.connection), 60000);
        const QStringList since = log->lines().mid(logged);
        QCOMPARE(since.filter(w.errorPrefix + "not confirmed").size(), calls);
        QCOMPARE(since.filter(w.logPrefix + "not confirmed statement rolled back: ").size(), calls);
        QVERIFY(since.filter("not confirmed statement written").isEmpty());
        QVERIFY(w.run("LB-after-" + call));
        QCOMPARE(stored(w, "LB-after-" + call), 1);
    }

    // The backend is terminated whenever it is idle in transaction, at any moment the driver
    // leaves it so (between its own steps too): no call answers ok with nothing stored.
    void killedWheneverIdleInTransaction_data() { writes_data(); }
    void killedWheneverIdleInTransaction()
    {
        QFETCH(QString, call);
        const Write w = writes().value(call);
        VessoraQtTest::ModalAnswerer answerer;
        QVERIFY(answers(w));
        std::atomic<bool> stop{false};
        const VessoraPg::TestServer *server = &pg;
        std::thread killer([&stop, server, w] {
            const QString name = QStringLiteral("vessora_killer");
            {
                QSqlDatabase db = VessoraPg::accountConnection(*server, name, w.database);
                QSqlQuery q(db);
                while (!stop && db.open())
                    q.exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM "
                                          "pg_stat_activity WHERE usename = current_user AND "
                                          "state = 'idle in transaction' AND pid <> "
                                          "pg_backend_pid()"));
                db.close();
            }
            QSqlDatabase::removeDatabase(name);
        });
        int answeredOk = 0;
        QStringList okNotStored;
        for (int n = 0; n < 40; ++n) {
            const QString tag = QStringLiteral("KI-%1-%2").arg(call).arg(n);
            if (!w.run(tag))
                continue;
            ++answeredOk;
            if (stored(w, tag) == 0)
                okNotStored << tag;
        }
        stop = true;
        killer.join();
        qInfo() << call << "answered ok" << answeredOk << "of 40";
        QVERIFY2(okNotStored.isEmpty(), qPrintable(okNotStored.join(' ')));
        VESSORA_AWAIT(!records::connectionBusy(w.connection), 60000);
    }

    // A commit held on the server (a synchronous standby that never comes), then its backend
    // terminated or the server stopped (or crashed): the call answers "not confirmed", never a
    // plain failure; the row is stored and the log never says it was rolled back. With the
    // backend terminated the server tells the commit done: "written". With the server stopped
    // the outcome is unknown at first; once the server is back it is asked again, at the next
    // call or on the link's own timer, and the restarted server's "committed" may be another
    // transaction's that took the same id: "outcome unknown", for that reason.
    void commitHeldThenLost_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("loss");
        for (const char *name : {"allocateCsn", "insertTicket"}) {
            QTest::newRow(qPrintable(QString(name) + ", backend terminated"))
                << name << int(Loss::BackendEnded);
            QTest::newRow(qPrintable(QString(name) + ", server stopped, next call"))
                << name << int(Loss::StoppedNextCall);
        }
        QTest::newRow("addProgRecord, server stopped, timer")
            << "addProgRecord" << int(Loss::StoppedTimer);
        QTest::newRow("insertTicket, server crashed, next call")
            << "insertTicket" << int(Loss::Crashed);
    }
    void commitHeldThenLost()
    {
        QFETCH(QString, call);
        QFETCH(int, loss);
        const Write w = writes().value(call);
        const bool stopServer = Loss(loss) != Loss::BackendEnded;
        VessoraQtTest::ModalAnswerer answerer;
        const QString tag = QStringLiteral("CH-%1-%2").arg(call).arg(loss);
        QVERIFY(answers(w));
        QVERIFY(w.run(tag + "-warm"));
        setCommitsHeld(true);
        QVERIFY(VessoraPg::awaitCommitsHeld(pg, true));

        const VessoraPg::TestServer *server = &pg;
        const QString user = pg.user();
        std::thread breaker([server, user, stopServer, loss] {
            QElapsedTimer waited;
            waited.start();
            while (waited.elapsed() < 60000) {
                const QString pid = VessoraPg::adminSql(
                    *server, "postgres",
                    "SELECT pid FROM pg_stat_activity WHERE wait_event = 'SyncRep' AND usename = '"
                        + user + "' LIMIT 1");
                if (!pid.isEmpty()) {
                    if (loss == int(Loss::Crashed))
                        serverScript("crash", server->dir());
                    else if (stopServer)
                        serverScript("pause", server->dir());
                    else
                        VessoraPg::adminSql(*server, "postgres",
                                            "SELECT pg_terminate_backend(" + pid + ")");
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        const int logged = log->lines().size();
        const bool ok = w.run(tag);
        const QStringList told = log->lines().mid(logged);
        breaker.join();
        QVERIFY(!ok);
        QVERIFY2(told.contains(w.errorPrefix + "not confirmed"), qPrintable(told.join('\n')));
        const QString written = w.logPrefix + "not confirmed statement written: ";
        if (stopServer) {
            VESSORA_AWAIT(
                !log->lines().mid(logged).filter(w.logPrefix + "not confirmed statement outcome "
                                                               "unknown: ").isEmpty(),
                30000);
            QVERIFY(log->lines().mid(logged).filter(written).isEmpty());
            VESSORA_AWAIT(!records::connectionBusy(w.connection), 60000);
            QVERIFY(pg.resume());
        }
        setCommitsHeld(false);
        QVERIFY(VessoraPg::awaitCommitsHeld(pg, false));
        // A call reaches the server, but for the timer's case.
        if (Loss(loss) != Loss::StoppedTimer && Loss(loss) != Loss::BackendEnded)
            QVERIFY(w.run(tag + "-after"));
        // The settled line: "written" from the same run of the server, else "outcome unknown"
        // once the link was back.
        const QString settled = stopServer ? w.logPrefix + "not confirmed statement outcome unknown: "
                                           : written;
        const QString settledHow =
            stopServer ? "asked again once the link was back" : "committed";
        VESSORA_AWAIT(
            !log->lines().mid(logged).filter(settled).filter(settledHow).isEmpty(), 60000);
        const QStringList since = log->lines().mid(logged);
        QVERIFY2(since.filter("rolled back").isEmpty(), qPrintable(since.join('\n')));
        QCOMPARE(since.filter(settled).filter(settledHow).size(), 1);
        if (stopServer) {
            QVERIFY2(since.filter(written).isEmpty(), qPrintable(since.join('\n')));
            QVERIFY2(since.filter(settled).filter(settledHow).first().contains(
                         "may have been given out again"),
                     qPrintable(since.join('\n')));
        }
        QCOMPARE(stored(w, tag), 1);
        // The connection serves again (a new wrapper opens it when the resolution left it closed).
        VESSORA_AWAIT(!records::connectionBusy(w.connection), 60000);
        QVERIFY(w.run(tag + "-after2"));
    }


    // The run of the server, read as the wrappers' account (not a superuser), changes when a
    // backend dies (the server recovers without a restart: its start time stays), at an
    // immediate stop and at a restart.
    void serverRunChanges()
    {
        auto read = [this](records::ServerRun *run) {
            const QString name = QStringLiteral("vessora_run_reader");
            QStringList fields;
            {
                QSqlDatabase db = VessoraPg::accountConnection(pg, name, "ticket_machine");
                QSqlQuery q(db);
                if (db.open()
                    && q.exec("SELECT current_setting('is_superuser'), "
                              + records::serverRunColumns())
                    && q.next())
                    fields << q.value(0).toString() << q.value(1).toString()
                           << q.value(2).toString();
                db.close();
            }
            QSqlDatabase::removeDatabase(name);
            *run = records::serverRunFrom(fields, 1);
            return fields.value(0);
        };
        records::ServerRun before;
        records::ServerRun after;
        QCOMPARE(read(&before), QStringLiteral("off"));
        QVERIFY(before.known() && !before.statsReset.isEmpty());
        QVERIFY(pg.killBackend());
        QCOMPARE(read(&after), QStringLiteral("off"));
        qInfo() << "backend killed:" << before.started << before.statsReset << "->"
                << after.started << after.statsReset;
        QCOMPARE(int(records::runChange(before, after)), int(records::RunChange::Recovered));
        before = after;
        QVERIFY(pg.crash());
        QVERIFY(pg.resume());
        QCOMPARE(read(&after), QStringLiteral("off"));
        QCOMPARE(int(records::runChange(before, after)), int(records::RunChange::Restarted));
        QVERIFY(after.statsReset != before.statsReset);
        before = after;
        QVERIFY(pg.restart());
        QCOMPARE(read(&after), QStringLiteral("off"));
        QCOMPARE(int(records::runChange(before, after)), int(records::RunChange::Restarted));
    }

    // A write whose COMMIT is held back while the server crashes: its transaction's records
    // never reached the server's disk, and the restarted server gives its id out again. The
    // call answers "not confirmed"; while the server is down the link asks again 1 s, 2 s and
    // 4 s apart. Its first opening on the restarted server, before the next call runs there,
    // asks of that id, which is not given out yet: "rolled back", with nothing stored, never
    // "written". The first call after the server came back runs. One write on each wrapper.
    void crashWhileCommitHeldBack_data()
    {
        QTest::addColumn<QString>("call");
        QTest::newRow("addProgRecord") << "addProgRecord";
        QTest::newRow("insertTicket") << "insertTicket";
    }
    void crashWhileCommitHeldBack()
    {
        QFETCH(QString, call);
        const Write w = writes().value(call);
        VessoraQtTest::ModalAnswerer answerer;
        const QString tag = "CR-" + call;
        QVERIFY(answers(w));
        QVERIFY(w.run(tag + "-warm"));
        // The write leaves no record on the server's disk (its table unlogged), so that the
        // crash loses its transaction id for certain.
        bool unlogged = false;
        VessoraPg::adminSql(pg, w.database, "ALTER TABLE " + w.table + " SET UNLOGGED", &unlogged);
        QVERIFY(unlogged);
        VessoraPg::TestServer *server = &pg;
        std::atomic<bool> crashed{false};
        records::setBeforeCommitForTests([server, &crashed] {
            if (!crashed.exchange(true))
                server->crash();
        });
        // When the link's openings end, from the crash on.
        struct Openings
        {
            std::mutex mutex;
            QList<qint64> endedMs;
            QElapsedTimer clock;
        };
        auto openings = std::make_shared<Openings>();
        openings->clock.start();
        records::setAfterServerStepForTests([openings](records::ServerStep step) {
            if (step != records::ServerStep::Open)
                return;
            std::lock_guard<std::mutex> lock(openings->mutex);
            openings->endedMs << openings->clock.elapsed();
        });
        const int logged = log->lines().size();
        // A bound that outlasts the crash on a loaded machine.
        records::setStatementLimitMs(60000);
        const bool ok = w.run(tag);
        records::setStatementLimitMs(statementLimitMs);
        records::setBeforeCommitForTests(nullptr);
        // The link's own opening after the lost commit, then its asks again 1 s, 2 s and 4 s
        // apart, while the server is down.
        const bool triedAgain = QTest::qWaitFor(
            [openings] {
                std::lock_guard<std::mutex> lock(openings->mutex);
                return openings->endedMs.size() >= 4;
            },
            60000);
        records::setAfterServerStepForTests(nullptr);
        QList<qint64> ended;
        {
            std::lock_guard<std::mutex> lock(openings->mutex);
            ended = openings->endedMs;
        }
        QVERIFY(pg.resume());
        QVERIFY(crashed);
        QVERIFY(!ok);
        QVERIFY2(log->lines().mid(logged).contains(w.errorPrefix + "not confirmed"),
                 qPrintable(log->lines().mid(logged).join('\n')));
        QVERIFY(triedAgain);
        qInfo() << "openings ended at" << ended << "ms";
        for (int n = 1; n <= 3; ++n) {
            // A pause of 1 s, then doubling; a loaded machine only lengthens it a little.
            const qint64 pauseMs = 1000 << (n - 1);
            const qint64 gap = ended.at(n) - ended.at(n - 1);
            QVERIFY2(gap >= pauseMs && gap < 2 * pauseMs,
                     qPrintable(QStringLiteral("pause %1: %2 ms").arg(n).arg(gap)));
        }
        // The first call after the server came back opens the link and at once runs a write,
        // whose transaction takes the next id: the opening asks before.
        records::TicketLink *link = records::TicketLink::existing(w.connection);
        QVERIFY(link);
        records::LinkReply reply;
        const records::CallEnd end = link->call(
            [](records::LinkSession &session, records::LinkReply &r) {
                r.ok = (session.db().isOpen() || session.open())
                    && session.statement("SELECT 1", {}, records::RowText::FirstColumn,
                                         records::StatementEffect::Writes)
                           .ok;
            },
            60000, &reply);
        QCOMPARE(int(end), int(records::CallEnd::Answered));
        QVERIFY(reply.ok);
        QVERIFY(w.run(tag + "-after"));
        QCOMPARE(stored(w, tag + "-after"), 1);
        const QString rolledBack = w.logPrefix + "not confirmed statement rolled back: ";
        VESSORA_AWAIT(!log->lines().mid(logged).filter(rolledBack).isEmpty(), 60000);
        const QStringList since = log->lines().mid(logged);
        QVERIFY2(since.filter("statement written").isEmpty(), qPrintable(since.join('\n')));
        QCOMPARE(since.filter(rolledBack).size(), 1);
        qInfo() << since.filter(rolledBack).first();
        QVERIFY2(since.filter(rolledBack).first().contains("the server has restarted")
                     && since.filter(rolledBack).first().contains(
                         "has not given out its transaction id again yet"),
                 qPrintable(since.filter(rolledBack).first()));
        QCOMPARE(stored(w, tag), 0);
        bool loggedAgain = false;
        VessoraPg::adminSql(pg, w.database, "ALTER TABLE " + w.table + " SET LOGGED", &loggedAgain);
        QVERIFY(loggedAgain);
    }

    // A link left open while the server restarts is found lost by the next call before
    // anything of it is sent: the call opens the link again and runs.
    void firstCallAfterRestart_data() { writes_data(); }
    void firstCallAfterRestart()
    {
        QFETCH(QString, call);
        const Write w = writes().value(call);
        VessoraQtTest::ModalAnswerer answerer;
        const QString tag = "FR-" + call;
        QVERIFY(answers(w));
        QVERIFY(w.run(tag + "-warm"));
        QVERIFY(linkState(w.connection).open);
        QVERIFY(pg.restart());
        const int logged = log->lines().size();
        QVERIFY2(w.run(tag), qPrintable(log->lines().mid(logged).join('\n')));
        QCOMPARE(stored(w, tag), 1);
    }

    // A text holding NUL is refused before anything is sent, with a clear error.
    void nulRefused_data() { writes_data(); }
    void nulRefused()
    {
        QFETCH(QString, call);
        const Write w = writes().value(call);
        VessoraQtTest::ModalAnswerer answerer;
        const QString tag = QStringLiteral("NUL-") + call;
        const int logged = log->lines().size();
        QVERIFY(!w.run(tag + QChar(0) + "cut"));
        QVERIFY(log->lines().mid(logged).contains(
            w.errorPrefix + "a text holds a NUL character; nothing was sent"));
        QVERIFY(!pg.log().contains(tag));
        QCOMPARE(stored(w, tag), 0);
    }

    // A call whose statement waits for a table another session locks, on an open link or
    // opening a closed one while the server takes no new connection for longer than the call
    // may take: the whole action ends within its bound, nothing is written, and the link goes
    // idle (or no session is left). On the open link the server ends the statement by the
    // time-out the link gave it, which lies within the call's bound. Told by the server's own
    // record: its log and the session's state, on the server's clock.
    void actionWithinBound_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("opening");
        for (const char *name : {"allocateCsn", "insertTicket"}) {
            QTest::newRow(qPrintable(QString(name) + ", link open")) << name << false;
            QTest::newRow(qPrintable(QString(name) + ", opening, no new connection for a while"))
                << name << true;
        }
    }
    void actionWithinBound()
    {
        QFETCH(QString, call);
        QFETCH(bool, opening);
        const Write w = writes().value(call);
        VessoraQtTest::ModalAnswerer answerer;
        // Opened before the clock starts, so that the call itself waits in the server.
        QVERIFY(answers(w));
        QVERIFY(w.run("AB-warm-" + call));
        if (opening) {
            // A call while the server is down leaves the link closed: the next call opens it.
            QVERIFY(pg.pause());
            QVERIFY(!w.run("AB-down-" + call));
            QVERIFY(!linkState(w.connection).open);
            QVERIFY(pg.resume());
        }
        QVERIFY(lockTable(w));
        QSqlQuery clock(QSqlDatabase::database(lockerName, false));
        QVERIFY(clock.exec("SELECT extract(epoch FROM clock_timestamp())") && clock.next());
        const double began = clock.value(0).toDouble();
        const int logged = pg.log().size();
        std::thread thawer;
        if (opening) {
            // Longer than the call may take: a call that waits until the server takes
            // connections again fails.
            static constexpr int heldMs = TicketSamples::ceilingMs(statementLimitMs) + 1000;
            QVERIFY(pg.freezeMain());
            const QString dir = pg.dir();
            thawer = std::thread([dir] {
                std::this_thread::sleep_for(std::chrono::milliseconds(heldMs));
                serverScript("thaw-main", dir);
            });
        }

        QElapsedTimer timer;
        timer.start();
        const bool ok = w.run("AB-" + call);
        const qint64 took = timer.elapsed();
        if (thawer.joinable())
            thawer.join();
        const bool freed = QTest::qWaitFor([&w] { return !records::connectionBusy(w.connection); },
                                           60000);
        QStringList session;
        const bool idle = QTest::qWaitFor(
            [&] {
                session = wrapperSession(w);
                return session.value(0) == QLatin1String("idle")
                    || (opening && session.value(0).isEmpty());
            },
            30000);
        unlock();
        const QString serverLog = pg.log().mid(logged);
        QVERIFY(!ok);
        QVERIFY2(took < TicketSamples::ceilingMs(statementLimitMs),
                 qPrintable(QString::number(took)));
        QVERIFY(freed);
        QVERIFY2(idle, qPrintable(session.join('|')));
        QCOMPARE(stored(w, "AB-" + call), 0);
        if (opening) {
            // The opening outlasts the call: its statement is never sent.
            qInfo() << call << "took" << took << "ms; session after the opening:" << session;
            QVERIFY2(!serverLog.contains("AB-" + call), qPrintable(serverLog));
            return;
        }
        // The time-out the server was given lies within the bound, and the server ended the
        // statement by it.
        const QRegularExpressionMatch given =
            QRegularExpression("set_config\\('statement_timeout', '(\\d+)'").match(serverLog);
        QVERIFY2(given.hasMatch(), qPrintable(serverLog));
        QVERIFY2(given.captured(1).toInt() < statementLimitMs, qPrintable(given.captured(0)));
        QVERIFY2(serverLog.contains("canceling statement due to statement timeout"),
                 qPrintable(serverLog));
        const double freeAfter = session.value(1).toDouble() - began;
        qInfo() << call << "took" << took << "ms; link free" << freeAfter
                << "s after the action began (server clock)";
        QVERIFY2(freeAfter < TicketSamples::ceilingMs(statementLimitMs) / 1000.0,
                 qPrintable(QString::number(freeAfter)));
    }

    // An ODBC statement that ran out is cancelled on the server: the statement, which waits on
    // until it is cancelled (the server's time-out does not end it, nor anything but its own
    // 60 s), ends by the cancel, and the connection is free.
    void odbcStatementCancelled()
    {
        const Write w = writes().value("insertTicket");
        VessoraQtTest::ModalAnswerer answerer;
        QVERIFY(answers(w));
        QVERIFY(w.run("OC-warm"));
        QVERIFY(holdUntilCancelled(w, "hardware"));
        const int logged = pg.log().size();
        QVERIFY(!w.run("UC-cancelled"));
        QElapsedTimer timer;
        timer.start();
        const bool freed =
            QTest::qWaitFor([] { return !records::connectionBusy(odbcConnection); }, 45000);
        const qint64 busyFor = timer.elapsed();
        VessoraPg::adminSql(pg, w.database, "INSERT INTO public.released VALUES ('UC-cancelled')");
        VESSORA_AWAIT(!records::connectionBusy(odbcConnection), 60000);
        qInfo() << "busy" << busyFor << "ms after the call ran out";
        QVERIFY2(freed, "the statement was not cancelled");
        QVERIFY2(pg.log().mid(logged).contains("canceling statement due to user request"),
                 qPrintable(pg.log().mid(logged)));
        QCOMPARE(stored(w, "UC-cancelled"), 0);
        QVERIFY(w.run("OC-after"));
    }

    // The cancel of a statement that ran out belongs to that statement: a cancel that comes
    // late, once the next call's statement runs, leaves that statement alone.
    void odbcCancelStaysWithItsStatement()
    {
        const Write w = writes().value("insertTicket");
        VessoraQtTest::ModalAnswerer answerer;
        QVERIFY(answers(w));
        QVERIFY(holdUntilCancelled(w, "hardware"));
        struct Gate
        {
            std::mutex mutex;
            std::condition_variable wake;
            bool arrived = false, open = false, done = false;
        };
        auto gate = std::make_shared<Gate>();
        records::setCancelStepForTests([gate](bool done) {
            std::unique_lock<std::mutex> lock(gate->mutex);
            if (done) {
                gate->done = true;
                gate->wake.notify_all();
                return;
            }
            gate->arrived = true;
            gate->wake.notify_all();
            gate->wake.wait(lock, [gate] { return gate->open; });
        });
        // A test that fails lets the cancel through.
        struct OpenAtEnd
        {
            std::shared_ptr<Gate> gate;
            ~OpenAtEnd()
            {
                records::setCancelStepForTests(nullptr);
                std::lock_guard<std::mutex> lock(gate->mutex);
                gate->open = true;
                gate->wake.notify_all();
            }
        } openAtEnd{gate};
        // The first statement runs out in the server (its caller hears "not confirmed"), which
        // starts its cancel; the cancel waits at the gate. The statement then ends on its own.
        const int logged = log->lines().size();
        QVERIFY(!w.run("UC-first"));
        const QStringList told = log->lines().mid(logged);
        QVERIFY2(told.contains(w.errorPrefix + "not confirmed"), qPrintable(told.join('\n')));
        {
            std::unique_lock<std::mutex> lock(gate->mutex);
            QVERIFY(gate->wake.wait_for(lock, std::chrono::seconds(60), [gate] { return gate->arrived; }));
        }
        VessoraPg::adminSql(pg, w.database, "INSERT INTO public.released VALUES ('UC-first')");
        VESSORA_AWAIT(!records::connectionBusy(odbcConnection), 60000);

        // The next statement waits in the server; the late cancel goes through the gate then,
        // and once it is done the statement is let go.
        const VessoraPg::TestServer *server = &pg;
        const QString user = pg.user();
        std::atomic<bool> sawSecond{false};
        std::thread helper([gate, server, user, &sawSecond] {
            QElapsedTimer waited;
            waited.start();
            while (waited.elapsed() < 60000 && !sawSecond) {
                sawSecond = !VessoraPg::adminSql(*server, "vsr",
                                                 "SELECT 1 FROM pg_stat_activity WHERE usename = '"
                                                     + user + "' AND wait_event = 'PgSleep'")
                                  .isEmpty();
                if (!sawSecond)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            {
                std::unique_lock<std::mutex> lock(gate->mutex);
                gate->open = true;
                gate->wake.notify_all();
                gate->wake.wait_for(lock, std::chrono::seconds(60), [gate] { return gate->done; });
            }
            VessoraPg::adminSql(*server, "vsr", "INSERT INTO public.released VALUES ('UC-second')");
        });
        records::setStatementLimitMs(60000);
        const bool ok = w.run("UC-second");
        records::setStatementLimitMs(statementLimitMs);
        helper.join();
        records::setCancelStepForTests(nullptr);
        QVERIFY(sawSecond);
        QVERIFY2(ok, "the late cancel reached the next call's statement");
        QCOMPARE(stored(w, "UC-second"), 1);
        QCOMPARE(stored(w, "UC-first"), 0);
    }

    // A statement whose transaction cannot begin is not sent at all (not even inside a
    // transaction the connection already has open), and its error is the driver's. Shown on a
    // link of a real SQLite file, whose BEGIN fails inside an open transaction.
    void failedBeginSendsNothing()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("begin.db");
        records::TicketLink &link = records::TicketLink::named(
            {"QSQLITE", "Ticket_Begin_Test", "QSQLITE ERROR: ", "QSQLITE: ",
             records::CommitAnswer::Told, nullptr, QString()});
        records::LinkReply reply;
        QCOMPARE(link.call(
                     [path](records::LinkSession &session, records::LinkReply &r) {
                         session.db().setDatabaseName(path);
                         if (!session.open())
                             return;
                         records::runStatement(session.db(), "CREATE TABLE t (v text)");
                         session.db().transaction();
                         r.answer = session.statement("INSERT INTO t VALUES (?)", {"sent"},
                                                      records::RowText::FirstColumn,
                                                      records::StatementEffect::Writes);
                         session.db().rollback();
                         r.ok = records::runStatement(session.db(), "SELECT count(*) FROM t")
                                    .joined()
                             == "0";
                     },
                     10000, &reply),
                 records::CallEnd::Answered);
        QVERIFY(!reply.answer.ok);
        QVERIFY2(reply.answer.error.contains("transaction"), qPrintable(reply.answer.error));
        QVERIFY2(reply.ok, "the statement was run although its transaction did not begin");
    }

    // A quit with both connections hung ends within a bound without a crash, whenever the
    // server answers again: the threads left behind touch nothing of Qt SQL once the program
    // has ended, not even when they go on after Qt SQL's exit handlers.
    void quitWithCallsHung_data()
    {
        QTest::addColumn<bool>("watch");
        QTest::newRow("server thawed after Qt SQL's exit handlers") << true;
        for (int run = 1; run <= 3; ++run)
            QTest::newRow(qPrintable(QStringLiteral("quit, server thawed later, run %1").arg(run)))
                << false;
    }
    void quitWithCallsHung()
    {
        QFETCH(bool, watch);
        QProcess quitter;
        quitter.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        quitter.start(QStringLiteral(VESSORA_TICKET_QUITTER),
                      {watch ? QStringLiteral("watch") : QStringLiteral("quit")});
        QByteArray said;
        auto awaitLine = [&quitter, &said](const QByteArray &line) {
            QElapsedTimer t;
            t.start();
            while (t.elapsed() < 60000) {
                if (quitter.canReadLine()) {
                    said = quitter.readLine().trimmed();
                    return said == line;
                }
                quitter.waitForReadyRead(100);
                if (quitter.state() == QProcess::NotRunning && !quitter.canReadLine())
                    return false;
            }
            return false;
        };
        QVERIFY(awaitLine("open"));
        QVERIFY(pg.freeze());
        quitter.write("go\n");
        const bool quitting = awaitLine("quitting");
        QElapsedTimer sinceQuit;
        sinceQuit.start();
        qint64 endedAfter = -1;
        connect(&quitter, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
                [&] { endedAfter = sinceQuit.elapsed(); });
        if (!quitting)
            pg.thaw();
        QVERIFY(quitting);
        if (watch) {
            const bool ended = awaitLine("ended");
            QVERIFY(pg.thaw());
            QVERIFY(ended);
            quitter.write("thawed\n");
            QVERIFY2(awaitLine("survived"), said.constData());
        } else {
            const int thawAfterMs = 900 + int(QRandomGenerator::global()->bounded(2100));
            QTest::qWait(qMax<qint64>(0, thawAfterMs - sinceQuit.elapsed()));
            QVERIFY(pg.thaw());
        }
        QVERIFY(quitter.state() == QProcess::NotRunning || quitter.waitForFinished(30000));
        QCOMPARE(quitter.exitStatus(), QProcess::NormalExit);
        QCOMPARE(quitter.exitCode(), 0);
        if (!watch) {
            qInfo() << "ended" << endedAfter << "ms after quitting";
            // The end waits for each of its two links' threads about a second; the ceiling tells
            // a bounded quit from one that waits on.
            QVERIFY2(endedAfter >= 0 && endedAfter < TicketSamples::ceilingMs(2 * 1000),
                     qPrintable(QString::number(endedAfter)));
        }
    }

    // A program that quits while a lost commit's outcome is still to be asked (the server is
    // down) ends its log with a last line for it: "outcome unknown", the program having ended.
    void quitWithOutcomeOpen()
    {
        QProcess quitter;
        quitter.setProcessChannelMode(QProcess::MergedChannels);
        quitter.start(QStringLiteral(VESSORA_TICKET_QUITTER), {QStringLiteral("lost")});
        QStringList said;
        auto awaitLine = [&quitter, &said](const QString &line) {
            while (quitter.canReadLine() || quitter.waitForReadyRead(60000)) {
                while (quitter.canReadLine()) {
                    said << QString::fromUtf8(quitter.readLine().trimmed());
                    if (said.last() == line)
                        return true;
                }
            }
            return false;
        };
        QVERIFY2(awaitLine("open"), qPrintable(said.join('\n')));
        quitter.write("go\n");
        QVERIFY2(awaitLine("committing"), qPrintable(said.join('\n')));
        const bool paused = pg.pause();
        quitter.write("go\n");
        const bool ended = quitter.waitForFinished(120000);
        while (quitter.canReadLine())
            said << QString::fromUtf8(quitter.readLine().trimmed());
        QVERIFY(pg.resume());
        QVERIFY(paused);
        QVERIFY2(ended, qPrintable(said.join('\n')));
        QCOMPARE(quitter.exitStatus(), QProcess::NormalExit);
        QCOMPARE(quitter.exitCode(), 0);
        // A line may hold the driver's text over several lines.
        const QString all = said.join('\n');
        const QString last = all.mid(all.lastIndexOf("QPSQL: not confirmed statement"));
        QVERIFY2(last.startsWith("QPSQL: not confirmed statement outcome unknown: ")
                     && last.contains("PCB-LOST")
                     && last.contains("the program ended before the server could tell"),
                 qPrintable(all));
        QCOMPARE(all.count("the program ended"), 1);
    }

    // A thread whose rollback is answered only after the program's end parks there: it takes
    // no further step of the server (nor of Qt SQL).
    void parkedAfterALateRollback()
    {
        QProcess quitter;
        quitter.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        quitter.start(QStringLiteral(VESSORA_TICKET_QUITTER), {QStringLiteral("rollback")});
        QStringList said;
        auto awaitLine = [&quitter, &said](const QByteArray &line) {
            while (quitter.canReadLine() || quitter.waitForReadyRead(60000)) {
                while (quitter.canReadLine()) {
                    said << QString::fromUtf8(quitter.readLine().trimmed());
                    if (said.last().toUtf8() == line)
                        return true;
                }
            }
            return false;
        };
        QVERIFY(awaitLine("open"));
        quitter.write("go\n");
        QVERIFY2(awaitLine("quitting"), qPrintable(said.join(' ')));
        QVERIFY2(awaitLine("ended"), qPrintable(said.join(' ')));
        quitter.write("thawed\n");
        QVERIFY2(awaitLine("survived"), qPrintable(said.join(' ')));
        QVERIFY(quitter.state() == QProcess::NotRunning || quitter.waitForFinished(30000));
        QCOMPARE(quitter.exitStatus(), QProcess::NormalExit);
        QCOMPARE(quitter.exitCode(), 0);
        QVERIFY2(!said.contains("touched"), qPrintable(said.join(' ')));
    }
};

QTEST_MAIN(TestTicketOutcomes)
#include "test_ticket_outcomes.moc"
