// A private PostgreSQL server on loopback for one test program (header only; link target
// vessora_pg_test_support). It wraps tests/support/pg/pg_test_server.sh: a cluster in a new
// folder under /tmp, a role with a password, the databases ticket_machine (pool tables
// halvern_z<Z>), beacons (prog_records_new) and vsr (dbo.tarn2_ticket_machine), and the ODBC
// data source "VSR" (psqlODBC) through ODBCSYSINI / ODBCINI, which start() exports.
//
//   VessoraQtTest::TempEnv env;
//   VessoraPg::TestServer pg;
//   void initTestCase() {
//       QVERIFY(env.setUp());
//       QVERIFY2(pg.start({128}), qPrintable(pg.lastError()));   // pool halvern_z128
//       QVERIFY(pg.writeSiteSettings(env.machineDir()));         // Vessora.ini for the wrappers
//   }
//   pg.psql("ticket_machine", "SELECT count(*) FROM halvern_z128 WHERE beaconid IS NULL");
//   pg.pause(); ... pg.resume();                                   // server stopped meanwhile
//   pg.crash(); ... pg.resume();                                   // stopped at once, recovered
//   pg.killBackend();                                              // a backend died, recovered
//   pg.restart();                                                  // open connections ended
//   pg.freeze(); ... pg.thaw();                                    // server hung meanwhile
//   pg.freezeMain(); ... pg.thawMain();                            // no new connections
//   pg.log();                                                      // every statement it ran
//   pg.start(VessoraPg::samplePools());                            // the pools of scripts/run
//
// The server stops and its folder goes when the object goes, and also when the test program
// ends without that (killed at its time limit, by a signal or a crash), during the start too:
// a guard process outside the program, started before the server, stops it once the program
// is gone (guard_pipe.h). Starting takes about 1.5 s: label such tests "slow".
#ifndef VESSORA_PG_TEST_SERVER_H
#define VESSORA_PG_TEST_SERVER_H

#include <QByteArray>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QMap>

#include <cstdlib>

#include "../guard_pipe.h"

#include <unistd.h>

namespace VessoraPg {

// The Z numbers of the pools that scripts/run seeds for the sample catalogue (the file
// sample-pools beside pg_test_server.sh); empty when the file cannot be read.
inline QList<int> samplePools()
{
    QList<int> pools;
    QFile f(QFileInfo(QStringLiteral(VESSORA_PG_TEST_SERVER_SCRIPT)).absolutePath()
            + QStringLiteral("/sample-pools"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return pools;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const int comment = line.indexOf('#');
        for (const QByteArray &word : (comment < 0 ? line : line.left(comment)).simplified().split(' ')) {
            bool ok = false;
            const int z = word.toInt(&ok);
            if (ok)
                pools << z;
        }
    }
    return pools;
}

class TestServer
{
public:
    TestServer() = default;
    TestServer(const TestServer &) = delete;
    TestServer &operator=(const TestServer &) = delete;
    ~TestServer() { stop(); }

    // Starts the server with a pool table for each Z number (999 free numbers from
    // (Z mod 1000)*1000+1) and exports ODBCSYSINI and ODBCINI. False on failure (see lastError()).
    bool start(const QList<int> &poolZNumbers = {})
    {
        stop();
        // Under /tmp itself: the postgres user must reach the folder when tests run as root.
        char pattern[] = "/tmp/vessora-pg-XXXXXX";
        if (!mkdtemp(pattern)) {
            m_error = QStringLiteral("mkdtemp failed");
            return false;
        }
        m_base = QString::fromLocal8Bit(pattern);
        // Others may pass through (the cluster folder inside is the postgres user's own).
        QFile::setPermissions(m_base, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                          | QFile::ExeGroup | QFile::ExeOther);
        m_dir = m_base + QStringLiteral("/cluster");
        // Before the server starts, so that a program ended during the start leaves none.
        if (!m_guard.start(m_base.toStdString(),
                           {"bash", VESSORA_PG_TEST_SERVER_SCRIPT, "guard", m_dir.toStdString()})) {
            QDir(m_base).removeRecursively();
            m_base.clear();
            m_dir.clear();
            m_error = QStringLiteral("the guard of the server did not start");
            return false;
        }
        QStringList args = {QStringLiteral("start"), m_dir};
        for (int z : poolZNumbers)
            args << QString::number(z);
        if (!script(args))
            return failStart(m_error);
        QFile env(m_dir + QStringLiteral("/server.env"));
        if (!env.open(QIODevice::ReadOnly))
            return failStart(QStringLiteral("no server.env"));
        for (const QByteArray &line : env.readAll().split('\n')) {
            const int eq = line.indexOf('=');
            if (eq > 0)
                m_env.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
        }
        qputenv("ODBCSYSINI", m_env.value(QStringLiteral("ODBCSYSINI")).toLocal8Bit());
        qputenv("ODBCINI", m_env.value(QStringLiteral("ODBCINI")).toLocal8Bit());
        return true;
    }

    // Copies the server's Vessora.ini into the machine-wide folder (made when missing).
    bool writeSiteSettings(const QString &machineDir) const
    {
        const QString target = machineDir + QStringLiteral("/Vessora.ini");
        QDir().mkpath(machineDir);
        QFile::remove(target);
        return QFile::copy(m_dir + QStringLiteral("/Vessora.ini"), target);
    }

    // psql(), with a warning naming the statement and the reason when it failed.
    QString psqlOrWarn(const QString &database, const QString &sql)
    {
        bool ok = false;
        const QString out = psql(database, sql, &ok);
        if (!ok)
            qWarning() << "psql failed:" << sql << lastError();
        return out;
    }

    // Runs SQL as the administrator on a database; the rows unaligned ('|' between columns,
    // '\n' between rows), without the last line feed. ok false when psql failed.
    QString psql(const QString &database, const QString &sql, bool *ok = nullptr)
    {
        const bool done = script({QStringLiteral("psql"), m_dir, database, QStringLiteral("-At"),
                                  QStringLiteral("-c"), sql});
        if (ok)
            *ok = done;
        QString out = m_output;
        while (out.endsWith(QLatin1Char('\n')))
            out.chop(1);
        return out;
    }

    // Stops the server, keeping its cluster; resume() starts it again on the same port.
    bool pause() { return script({QStringLiteral("pause"), m_dir}); }
    // Stops it at once, as a crash would: what had not reached its disk is lost; resume()
    // recovers it.
    bool crash() { return script({QStringLiteral("crash"), m_dir}); }
    bool resume() { return script({QStringLiteral("resume"), m_dir}); }
    // Kills a backend of its own, as the out-of-memory killer would: the server ends every
    // session and recovers without a restart (what had not reached its disk is lost); returns
    // once it serves again.
    bool killBackend() { return script({QStringLiteral("kill-backend"), m_dir}); }
    // Stops and starts it again: open connections end ("terminating connection due to
    // administrator command") and new ones are served.
    bool restart() { return pause() && resume(); }
    // Suspends the server's processes: connections stay open and nothing answers; thaw() lets
    // them run again.
    bool freeze() { return script({QStringLiteral("freeze"), m_dir}); }
    bool thaw() { return script({QStringLiteral("thaw"), m_dir}); }
    // Suspends the postmaster only: open connections work, new ones wait until thawMain().
    bool freezeMain() { return script({QStringLiteral("freeze-main"), m_dir}); }
    bool thawMain() { return script({QStringLiteral("thaw-main"), m_dir}); }

    void stop()
    {
        if (m_dir.isEmpty())
            return;
        script({QStringLiteral("stop"), m_dir});
        QDir(m_base).removeRecursively();
        // Once stopped: a program ended meanwhile leaves the stop to the guard.
        m_guard.release();
        m_base.clear();
        m_dir.clear();
        m_env.clear();
    }

    // The server's log (every statement: log_statement = all).
    QString log() const
    {
        QFile f(m_dir + QStringLiteral("/server.log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    int port() const { return m_env.value(QStringLiteral("PGPORT")).toInt(); }
    QString user() const { return m_env.value(QStringLiteral("VESSORA_PG_USER")); }
    QString password() const { return m_env.value(QStringLiteral("VESSORA_PG_PASSWORD")); }
    QString dir() const { return m_dir; }
    QString lastError() const { return m_error; }

private:
    // Stops what a failed start left, keeping its error.
    bool failStart(const QString &error)
    {
        stop();
        m_error = error;
        return false;
    }

    bool script(const QStringList &args)
    {
        QProcess p;
        p.start(QStringLiteral("bash"), QStringList{QStringLiteral(VESSORA_PG_TEST_SERVER_SCRIPT)} + args);
        const bool finished = p.waitForFinished(300000);
        m_output = QString::fromUtf8(p.readAllStandardOutput());
        m_error = QString::fromUtf8(p.readAllStandardError());
        return finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    QString m_base;
    QString m_dir;
    VessoraGuard::Guard m_guard;
    QMap<QString, QString> m_env;
    QString m_output;
    QString m_error;
};

}

#endif
