// Sessions of the wrappers' account on the private server, for tests that hold or break the
// server from the side (header only; needs Qt SQL). Each is a QPSQL connection added under a
// name in the calling thread, used there only.
//
//   VessoraPg::lockTable(pg, "locker", "vsr", "dbo.tarn2_ticket_machine");  // held until ...
//   VessoraPg::endSession("locker");                                        // ... rolled back
#ifndef VESSORA_PG_SESSIONS_H
#define VESSORA_PG_SESSIONS_H

#include "PgTestServer.h"

#include <QSqlDatabase>
#include <QSqlQuery>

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
