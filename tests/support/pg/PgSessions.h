// Sessions of the wrappers' account on the private server, for tests that hold or break the
// server from the side (header only; needs Qt SQL). Each is a QPSQL connection added under a
// name in the calling thread, used there only.
//
//   VessoraPg::lockTable(pg, "locker", "vsr", "dbo.tarn2_ticket_machine");  // held until ...
//   VessoraPg::endSession("locker");                                        // ... rolled back
//   VessoraPg::adminSql(pg, "beacons", "SELECT count(*) FROM prog_records_new"); // any thread
#ifndef VESSORA_PG_SESSIONS_H
#define VESSORA_PG_SESSIONS_H

#include "PgTestServer.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <chrono>
#include <thread>

namespace VessoraPg {

// A connection of the wrappers' account to the database over loopback, added (not opened).
inline QSqlDatabase accountConnection(const TestServer &pg, const QString &name,
                                      const QString &database)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(QStringLiteral("127.0.0.1"));
    db.setPort(pg.port());
    db.setUserName(pg.user());
    db.setPassword(pg.password());
    db.setDatabaseName(database);
    db.setConnectOptions(QStringLiteral("application_name=") + name);
    return db;
}

// Opens such a session and locks the table in a transaction until endSession(name).
inline bool lockTable(const TestServer &pg, const QString &name, const QString &database,
                      const QString &table)
{
    QSqlDatabase db = accountConnection(pg, name, database);
    if (!db.open() || !db.transaction())
        return false;
    return QSqlQuery(db).exec(QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(table));
}

// Runs SQL as the cluster's administrator through its socket, on a connection of the calling
// thread made for it and removed after (any thread; no bash or psql started). The rows, their
// columns joined by '|', joined by '\n'; ok false when it failed.
inline QString adminSql(const TestServer &pg, const QString &database, const QString &sql,
                        bool *ok = nullptr)
{
    static QAtomicInt serial;
    const QString name = QStringLiteral("vessora_admin_%1").arg(serial.fetchAndAddRelaxed(1));
    QStringList rows;
    bool done = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(pg.dir());
        db.setPort(pg.port());
        db.setUserName(QStringLiteral("vsradmin"));
        db.setDatabaseName(database);
        db.setConnectOptions(QStringLiteral("application_name=vessora_admin"));
        if (db.open()) {
            QSqlQuery q(db);
            done = q.exec(sql);
            while (done && q.next()) {
                QStringList columns;
                for (int i = 0; i < q.record().count(); ++i)
                    columns << q.value(i).toString();
                rows << columns.join(QLatin1Char('|'));
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (ok)
        *ok = done;
    return rows.join(QLatin1Char('\n'));
}

// Whether a session of the user waits on the event now (such as "PgSleep").
inline bool sessionWaits(const TestServer &pg, const QString &user, const QString &event)
{
    return !adminSql(pg, QStringLiteral("postgres"),
                     QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE usename = '%1' AND "
                                    "wait_event = '%2'")
                         .arg(user, event))
                .isEmpty();
}

// Whether the server holds commits for a synchronous standby now: a probe commit of the
// administrator that writes a row either ends (false) or is seen waiting for the standby and is
// ended (true; not a temporary table, whose removal at the session's end would wait again). A
// reloaded synchronous_standby_names holds commits only once the server's background
// processes have taken it.
inline bool commitsHeldNow(const TestServer &pg)
{
    std::atomic<bool> done{false};
    std::thread probe([&pg, &done] {
        adminSql(pg, QStringLiteral("postgres"),
                 QStringLiteral("SET application_name = 'vessora_probe'; SET synchronous_commit = "
                                "on; CREATE TABLE IF NOT EXISTS vessora_probe (a int); INSERT INTO "
                                "vessora_probe VALUES (1)"));
        done = true;
    });
    bool held = false;
    while (!done && !held) {
        held = adminSql(pg, QStringLiteral("postgres"),
                        QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                       "WHERE application_name = 'vessora_probe' AND wait_event "
                                       "= 'SyncRep'"))
                   .contains(QLatin1String("true"));
        if (!held)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    probe.join();
    return held;
}

// Waits (at most about a minute) until the server holds commits for a standby, or no longer.
inline bool awaitCommitsHeld(const TestServer &pg, bool held)
{
    for (int tries = 0; tries < 600; ++tries) {
        if (commitsHeldNow(pg) == held)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// Rolls the session back, closes and removes it.
inline void endSession(const QString &name)
{
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.rollback();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

}

#endif
