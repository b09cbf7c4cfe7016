// Every call of both ticket wrappers, opening included, answers within its bound and what a
// loaded machine adds (less than the bound: a call that waits twice its bound fails), as a failure with the caller's flag cleared, when the server stops answering (its
// processes suspended) and when another session holds a lock on the table. What ran out
// leaves nothing written (the log tells so of one that heard "not confirmed"), and the
// connection serves again once the server answers (a link that a known outage left closed,
// once the server test finds the server: meanwhile a wrapper's call tries no login). A commit
// that outlasts the wait is reported "not confirmed", and the log tells later that it was
// written.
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

// The bound of the calls: long enough that the 3 s a loaded machine may add stay below it.
constexpr int statementLimitMs = 4000;
// A hold the test has not ended after this long is ended for it, so that a call that waits
// without end fails the test instead of hanging it.
constexpr int safetyMs = 45000;
const QString lockerName = QStringLiteral("vessora_lock");

enum class HoldKind { Frozen, Locked, LostLocked };

// The server held: its processes suspended, or a table locked by another session, or (link
// lost) the call's backend ending itself while it runs the call's statement (a trigger of
// the table), the server taking no new connection meanwhile, so that the call's reopening
// waits.
class Hold
{
public:
    Hold(VessoraPg::TestServer &pg, HoldKind kind, const QString &database, const QString &table)
        : m_pg(pg), m_kind(kind), m_database(database), m_table(table)
    {
    }
    ~Hold() { release(); }

    bool start()
    {
        if (m_kind == HoldKind::Frozen) {
            if (!m_pg.freeze())
                return false;
        } else if (m_kind == HoldKind::LostLocked) {
            if (!loseLinkOnWrite() || !m_pg.freezeMain())
                return false;
        } else if (!lockTable()) {
            return false;
        }
        m_held = true;
        m_safety = std::thread([this] { safetyRelease(); });
        return true;
    }

    void release()
    {
        if (!m_held)
            return;
        m_held = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_ended = true;
        }
        m_wake.notify_all();
        m_safety.join();
        if (m_kind == HoldKind::Frozen) {
            m_pg.thaw();
            return;
        }
        if (m_kind == HoldKind::LostLocked) {
            m_pg.thawMain();
            VessoraPg::adminSql(m_pg, m_database,
                                QStringLiteral("DROP TRIGGER lose_link ON %1").arg(m_table));
            return;
        }
        VessoraPg::endSession(lockerName);
    }

    // Whether the safety release ended the hold (a call waited until then).
    bool endedBySafety() const { return m_fired; }

private:
    bool lockTable() { return VessoraPg::lockTable(m_pg, lockerName, m_database, m_table); }

    // A trigger that ends the backend writing the call's row, as it writes it.
    bool loseLinkOnWrite()
    {
        const QString column = m_table.endsWith(QLatin1String("ticket_machine"))
            ? QStringLiteral("hardware")
            : QStringLiteral("beaconid");
        bool ok = false;
        VessoraPg::adminSql(
            m_pg, m_database,
            QStringLiteral("CREATE OR REPLACE FUNCTION public.lose_link() RETURNS trigger LANGUAGE "
                           "plpgsql AS $$ BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); "
                           "PERFORM pg_sleep(30); RETURN NEW; END $$;"
                           "CREATE TRIGGER lose_link BEFORE INSERT OR UPDATE ON %1 FOR EACH ROW "
                           "WHEN (NEW.%2 LIKE '%-LATE') EXECUTE FUNCTION public.lose_link();")
                .arg(m_table, column),
            &ok);
        return ok;
    }

    // On its own thread: ends the hold after the safety time unless the test ended it.
    void safetyRelease()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_wake.wait_for(lock, std::chrono::milliseconds(safetyMs), [this] { return m_ended; }))
            return;
        m_fired = true;
        lock.unlock();
        const QString script = QStringLiteral(VESSORA_PG_TEST_SERVER_SCRIPT);
        if (m_kind == HoldKind::Frozen) {
            QProcess::execute(QStringLiteral("bash"), {script, QStringLiteral("thaw"), m_pg.dir()});
        } else if (m_kind == HoldKind::LostLocked) {
            QProcess::execute(QStringLiteral("bash"),
                              {script, QStringLiteral("thaw-main"), m_pg.dir()});
        } else {
            QProcess::execute(QStringLiteral("bash"),
                              {script, QStringLiteral("psql"), m_pg.dir(), m_database,
                               QStringLiteral("-c"),
                               QStringLiteral("SELECT pg_terminate_backend(pid) FROM "
                                              "pg_stat_activity WHERE application_name = '%1'")
                                   .arg(lockerName)});
        }
    }

    VessoraPg::TestServer &m_pg;
    const HoldKind m_kind;
    const QString m_database;
    const QString m_table;
    bool m_held = false;
    std::thread m_safety;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_ended = false;
    std::atomic<bool> m_fired{false};
};

using TicketSamples::progRecord;
using TicketSamples::ticket;

// One call of a wrapper: its connection, the database and table it works on, what it does
// with the flag, and the count of rows it would write (0 when it writes none).
struct Call
{
    QString connection;
    QString database;
    QString table;
    std::function<QString(bool *ok)> run;
    QString writtenQuery; // counts the rows the call would write; empty for a reading call
};

const QString pgConnection = QStringLiteral("Ticket_Connection");
const QString odbcConnection = QStringLiteral("Ticket_Brisko");
const QString pool = QStringLiteral("public.halvern_z7");
const QString records = QStringLiteral("public.prog_records_new");
const QString tickets = QStringLiteral("dbo.tarn2_ticket_machine");

records::LinkState linkState(const QString &connection)
{
    records::TicketLink *link = records::TicketLink::existing(connection);
    return link ? link->state() : records::LinkState();
}

// Moves the PostgreSQL connection to the database without a statement.
void pgOnDatabase(const QString &database)
{
    UTicketSql sql;
    bool ok = true;
    if (linkState(pgConnection).database != database)
        sql.switchDatabase(&ok);
}

QMap<QString, Call> calls()
{
    QMap<QString, Call> all;
    all["findCsn"] = {pgConnection, "ticket_machine", pool,
                      [](bool *ok) { return UTicketSql().findCsn("PCB-OLD", 7, ok); }, QString()};
    all["allocateCsn"] = {pgConnection, "ticket_machine", pool,
                          [](bool *ok) { return UTicketSql().allocateCsn("PCB-LATE", 7, ok); },
                          "SELECT count(*) FROM halvern_z7 WHERE beaconid = 'PCB-LATE'"};
    all["addProgRecord"] = {pgConnection, "beacons", records,
                            [](bool *ok) {
                                UTicketSql().addProgRecord(progRecord("PCB-LATE"), ok);
                                return QString();
                            },
                            "SELECT count(*) FROM prog_records_new WHERE beaconid = 'PCB-LATE'"};
    all["pg execQuery"] = {pgConnection, "ticket_machine", pool,
                           [](bool *ok) {
                               return UTicketSql().execQuery("SELECT count(*) FROM halvern_z7", ok);
                           },
                           QString()};
    all["ticketsByHexId"] = {odbcConnection, "vsr", tickets,
                             [](bool *ok) {
                                 return UTicketBri().ticketsByHexId("TARN2", "9A2A4E3B2F00001", ok)
                                     .join('\n');
                             },
                             QString()};
    all["ticketsByHardware"] = {odbcConnection, "vsr", tickets,
                                [](bool *ok) {
                                    return UTicketBri().ticketsByHardware("TARN2", "HW-1", ok)
                                        .join('\n');
                                },
                                QString()};
    all["ticketsBySerialTac"] = {odbcConnection, "vsr", tickets,
                                 [](bool *ok) {
                                     return UTicketBri().ticketsBySerialTac("TARN2", "42", "103", ok)
                                         .join('\n');
                                 },
                                 QString()};
    all["insertTicket"] = {odbcConnection, "vsr", tickets,
                           [](bool *ok) {
                               UTicketBri().insertTicket(ticket("HW-LATE"), "TARN2", ok);
                               return QString();
                           },
                           "SELECT count(*) FROM dbo.tarn2_ticket_machine WHERE hardware = 'HW-LATE'"};
    all["pg testConnection"] = {pgConnection, "ticket_machine", pool,
                                [](bool *ok) {
                                    *ok = UTicketSql::testConnection();
                                    return QString();
                                },
                                QString()};
    all["odbc testConnection"] = {odbcConnection, "vsr", tickets,
                                  [](bool *ok) {
                                      *ok = UTicketBri::testConnection();
                                      return QString();
                                  },
                                  QString()};
    return all;
}

bool isTest(const QString &call)
{
    return call.endsWith(QLatin1String("testConnection"));
}

// Runs a call on an answering server with a limit that a loaded machine does not reach; the
// test's own limit again afterwards.
QString runUnheld(const Call &c, bool *ok)
{
    records::setStatementLimitMs(60000);
    const QString answer = c.run(ok);
    records::setStatementLimitMs(statementLimitMs);
    return answer;
}

// Whether the connection answers (a test revives a link that an earlier restart left dead),
// however long a loaded machine takes.
bool serverAnswers(const QString &connection)
{
    records::setBriefOpenLimitMs(30000);
    const bool ok = connection == pgConnection ? UTicketSql::testConnection()
                                               : UTicketBri::testConnection();
    records::setBriefOpenLimitMs(0);
    return ok;
}

// A deferred trigger that holds every commit touching the table for longer than the bound; the
// server's own statement time-out does not end it.
QString holdCommits(const QString &table, const QString &event)
{
    return QStringLiteral(
               "CREATE OR REPLACE FUNCTION public.hold_commit() RETURNS trigger LANGUAGE plpgsql "
               "AS $$ DECLARE until timestamptz := clock_timestamp() + interval '%3 seconds'; "
               "BEGIN WHILE clock_timestamp() < until LOOP BEGIN PERFORM pg_sleep(0.05); "
               "EXCEPTION WHEN query_canceled THEN NULL; END; END LOOP; RETURN NULL; END $$;"
               "CREATE CONSTRAINT TRIGGER hold_commit AFTER %2 ON %1 DEFERRABLE INITIALLY "
               "DEFERRED FOR EACH ROW EXECUTE FUNCTION public.hold_commit();")
        .arg(table, event)
        .arg(statementLimitMs / 1000 + 4);
}

}

class TestTicketBounds : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    VessoraPg::TestServer pg;
    std::unique_ptr<VessoraQtTest::LogCapture> log; // the whole run

private slots:
    void initTestCase()
    {
        log.reset(new VessoraQtTest::LogCapture);
        QVERIFY(env.setUp());
        QVERIFY2(pg.start(), qPrintable(pg.lastError()));
        QVERIFY(pg.writeSiteSettings(env.machineDir()));
        bool ok = false;
        pg.psql("ticket_machine",
                "CREATE TABLE public.halvern_z7 (id integer PRIMARY KEY, beaconid text, "
                "date_taken timestamp DEFAULT now(), changed_by text, ref text);"
                "INSERT INTO halvern_z7 (id) SELECT generate_series(1, 20);"
                "UPDATE halvern_z7 SET beaconid = 'PCB-OLD' WHERE id = 1;"
                "ALTER TABLE halvern_z7 OWNER TO " + pg.user(),
                &ok);
        QVERIFY2(ok, qPrintable(pg.lastError()));
        records::setStatementLimitMs(statementLimitMs);
    }

    void bounded_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("opening");
        // Whether the caller hears "not confirmed" (-1: either, the timing decides).
        QTest::addColumn<int>("notConfirmed");
        for (const QString &name : calls().keys()) {
            const bool writes = !calls().value(name).writtenQuery.isEmpty();
            QTest::newRow(qPrintable("server hung, " + name))
                << int(HoldKind::Frozen) << name << false << (writes ? -1 : 0);
            // execQuery runs any statement, so the wrapper sends it as a write: when the lock
            // keeps the server's time-out from ending it before the caller stops waiting (a
            // loaded machine), the caller hears "not confirmed" and the log tells it rolled back.
            const bool sentAsWrite = writes || name == QLatin1String("pg execQuery");
            if (!isTest(name))
                QTest::newRow(qPrintable("table locked, " + name))
                    << int(HoldKind::Locked) << name << false << (sentAsWrite ? -1 : 0);
        }
        for (const char *name : {"findCsn", "addProgRecord", "pg testConnection", "insertTicket",
                                 "ticketsByHardware", "odbc testConnection"})
            QTest::newRow(qPrintable(QStringLiteral("server hung, connection closed, ") + name))
                << int(HoldKind::Frozen) << QString(name) << true
                << (QString(name) == "insertTicket" || QString(name) == "addProgRecord" ? -1 : 0);
        // The statement known rolled back before the wait ran out (its link lost, the
        // reopening waiting): the caller hears that nothing was written.
        for (const char *name : {"allocateCsn", "addProgRecord", "insertTicket"})
            QTest::newRow(qPrintable(QStringLiteral("link lost while writing, ") + name))
                << int(HoldKind::LostLocked) << QString(name) << false << 0;
    }

    void bounded()
    {
        QFETCH(int, kind);
        QFETCH(QString, call);
        QFETCH(bool, opening);
        QFETCH(int, notConfirmed);
        const Call c = calls().value(call);
        VessoraQtTest::ModalAnswerer answerer; // the ODBC wrapper's "Warning" boxes

        // The connection open (a test revives a link that an earlier restart left dead) and on
        // the call's database, so that the call itself waits.
        QVERIFY(serverAnswers(c.connection));
        bool ok = true;
        if (c.connection == pgConnection)
            pgOnDatabase(c.database);
        runUnheld(c, &ok);
        QVERIFY2(ok, "the call fails on an answering server");
        const QString written = c.writtenQuery.isEmpty() ? QString() : pg.psql(c.database, c.writtenQuery);
        if (opening) {
            // A call while the server is down finds the link dead and leaves it closed: in
            // that known outage the next wrappers open nothing, the server tests do.
            QVERIFY(pg.pause());
            c.run(&ok);
            QVERIFY(!ok);
            QVERIFY(!linkState(c.connection).open);
            QVERIFY(pg.resume());
        }

        const int logged = log->lines().size();
        {
            Hold hold(pg, HoldKind(kind), c.database, c.table);
            QVERIFY(hold.start());
            ok = true;
            QElapsedTimer timer;
            timer.start();
            const QString answer = c.run(&ok);
            const qint64 took = timer.elapsed();
            QVERIFY2(!hold.endedBySafety(), "the call waited until the server answered again");
            // The hold's safety tells a call that waited for the server; the ceiling, one that
            // waited past its bound (twice the bound is past it).
            QVERIFY2(took < TicketSamples::ceilingMs(statementLimitMs),
                     qPrintable(QString::number(took)));
            // A wrapper's call in a known outage tries no login: it fails at once.
            if (opening && !isTest(call))
                QVERIFY2(took < statementLimitMs / 2, qPrintable(QString::number(took)));
            QVERIFY(!ok);
            QCOMPARE(answer, QString());
        }

        // Once the server answers, what ran out has ended without writing anything, and the
        // connection serves again.
        VESSORA_AWAIT(!records::connectionBusy(c.connection), 60000);
        if (!c.writtenQuery.isEmpty())
            QCOMPARE(pg.psql(c.database, c.writtenQuery), written);
        // A call that heard "not confirmed" is told in the log how it ended, and only such a
        // call; a read has nothing to confirm.
        const QStringList since = log->lines().mid(logged);
        const int told = since.filter("ERROR: not confirmed").size();
        QCOMPARE(since.filter("not confirmed statement rolled back: ").size(), told);
        QCOMPARE(since.filter("not confirmed statement written").size(), 0);
        if (notConfirmed >= 0)
            QCOMPARE(told, notConfirmed);
        // A link an outage left closed is opened again by the server test.
        QVERIFY(serverAnswers(c.connection));
        ok = true;
        runUnheld(c, &ok);
        QVERIFY(ok);
        if (!c.writtenQuery.isEmpty())
            QCOMPARE(pg.psql(c.database, c.writtenQuery).toInt(), written.toInt() + 1);
    }

    // While a statement that ran out still holds the connection, the next calls answer at
    // once and the server test reports it unreachable.
    void busyConnectionAnswersAtOnce()
    {
        bool ok = true;
        pgOnDatabase("ticket_machine");
        UTicketSql sql;
        QVERIFY(serverAnswers(pgConnection));
        QVERIFY(pg.freeze());
        QCOMPARE(sql.findCsn("PCB-OLD", 7, &ok), QString());
        QVERIFY(!ok);
        QVERIFY(records::connectionBusy(pgConnection));
        QVERIFY(!UTicketSql::testConnection());
        ok = true;
        QCOMPARE(sql.findCsn("PCB-OLD", 7, &ok), QString());
        QVERIFY(!ok);
        ok = true;
        QVERIFY(!sql.switchDatabase(&ok));
        QVERIFY(!ok);
        QCOMPARE(linkState(pgConnection).database, QStringLiteral("ticket_machine"));
        QVERIFY(pg.thaw());
        VESSORA_AWAIT(!records::connectionBusy(pgConnection), 60000);
        QVERIFY(serverAnswers(pgConnection));
        ok = true;
        QCOMPARE(sql.findCsn("PCB-OLD", 7, &ok), QStringLiteral("1"));
        QVERIFY(ok);
    }

    // A commit held past the caller's wait: the call answers "not confirmed", and the log
    // tells once the commit has ended that the row was written.
    void commitOutlastsTheWait_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("errorPrefix");
        QTest::newRow("allocateCsn") << "allocateCsn" << "UPDATE" << "QPSQL ERROR: ";
        QTest::newRow("insertTicket") << "insertTicket" << "INSERT" << "QODBC3 ERROR: ";
    }

    void commitOutlastsTheWait()
    {
        QFETCH(QString, call);
        QFETCH(QString, event);
        QFETCH(QString, errorPrefix);
        const Call c = calls().value(call);
        VessoraQtTest::ModalAnswerer answerer;
        QVERIFY(serverAnswers(c.connection));
        bool ok = true;
        if (c.connection == pgConnection)
            pgOnDatabase(c.database);
        c.run(&ok);
        QVERIFY(ok);
        const int before = pg.psql(c.database, c.writtenQuery).toInt();
        bool done = false;
        pg.psql(c.database, holdCommits(c.table, event), &done);
        QVERIFY2(done, qPrintable(pg.lastError()));

        const int logged = log->lines().size();
        ok = true;
        QCOMPARE(c.run(&ok), QString());
        QVERIFY(!ok);
        QVERIFY(log->lines().mid(logged).contains(errorPrefix + "not confirmed"));
        VESSORA_AWAIT(
            !log->lines().mid(logged).filter("not confirmed statement written: ").isEmpty(), 30000);
        QVERIFY(log->lines().mid(logged).filter("not confirmed statement rolled back").isEmpty());
        QCOMPARE(pg.psql(c.database, c.writtenQuery).toInt(), before + 1);

        pg.psql(c.database, QStringLiteral("DROP TRIGGER hold_commit ON %1").arg(c.table), &done);
        QVERIFY(done);
        VESSORA_AWAIT(!records::connectionBusy(c.connection), 60000);
        ok = true;
        c.run(&ok);
        QVERIFY(ok);
    }
};

QTEST_MAIN(TestTicketBounds)
#include "test_ticket_bounds.moc"
