// The PostgreSQL ticket wrapper against a private server: test connection, database
// switching, CSN pools and programming records, a server that restarts.
#include "PgTestServer.h"
#include "UBoundedStatement.h"
#include "UBriefOpen.h"
#include "UTicketLink.h"
#include "UTicketSql.h"
#include "qt_test_env.h"
#include "ticket_samples.h"

#include <QElapsedTimer>
#include <QHostInfo>
#include <QSettings>
#include <QSqlDatabase>
#include <QTcpServer>
#include <QtTest>

namespace {
const QString connection = QStringLiteral("Ticket_Connection");

// The connection as its own thread last left it.
records::LinkState link()
{
    records::TicketLink *l = records::TicketLink::existing(connection);
    return l ? l->state() : records::LinkState();
}

QString currentDatabase()
{
    return link().database;
}

QStringList progRecord(const QString &beaconId)
{
    return {beaconId, "9A2A4E3B2F00001", "Halvern Corda AIS Auto", "REF-1", "12/2036", "71",
            "B-77", "10", "2510-0128-A", "2026", "Standard Location", "232", "2.05"};
}
}

class TestTicketPg : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    VessoraPg::TestServer pg;

    void setPort(int port)
    {
        QSettings site(env.machineDir() + "/Vessora.ini", QSettings::IniFormat);
        site.setValue("ticketPg/port", port);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(env.setUp());
        QVERIFY2(pg.start(), qPrintable(pg.lastError()));
        QVERIFY(pg.writeSiteSettings(env.machineDir()));
        bool ok = false;
        // Pool 7: ids out of order, 1 already taken.
        pg.psql("ticket_machine",
                "CREATE TABLE public.halvern_z7 (id integer PRIMARY KEY, beaconid text, "
                "date_taken timestamp DEFAULT now(), changed_by text, ref text);"
                "INSERT INTO halvern_z7 (id) VALUES (3), (1), (2);"
                "UPDATE halvern_z7 SET beaconid = 'PCB-OLD' WHERE id = 1;"
                "ALTER TABLE halvern_z7 OWNER TO " + pg.user(),
                &ok);
        QVERIFY2(ok, qPrintable(pg.lastError()));
    }

    void pool()
    {
        UTicketSql sql;
        QCOMPARE(currentDatabase(), QStringLiteral("ticket_machine"));
        bool ok = true;
        QCOMPARE(sql.findCsn("PCB-OLD", 7, &ok), QStringLiteral("1"));
        QCOMPARE(sql.findCsn("PCB-A", 7, &ok), QString());
        QCOMPARE(sql.allocateCsn("PCB-A", 7, &ok), QStringLiteral("2"));
        QCOMPARE(sql.findCsn("PCB-A", 7, &ok), QStringLiteral("2"));
        const QString tricky = "PCB' OR '1'='1";
        QCOMPARE(sql.allocateCsn(tricky, 7, &ok), QStringLiteral("3"));
        QCOMPARE(sql.findCsn(tricky, 7, &ok), QStringLiteral("3"));
        QVERIFY(ok);
        QCOMPARE(pg.psql("ticket_machine",
                         "SELECT beaconid, changed_by, ref, date_taken IS NOT NULL FROM halvern_z7 "
                         "WHERE id = 2"),
                 "PCB-A|" + QHostInfo::localHostName() + "|" + QHostInfo::localHostName() + "."
                     + QHostInfo::localDomainName() + "|t");

        // Empty pool: "" and nothing changes; the flag stays true.
        const QString before = pg.psql("ticket_machine", "SELECT * FROM halvern_z7 ORDER BY id");
        QCOMPARE(sql.allocateCsn("PCB-B", 7, &ok), QString());
        QVERIFY(ok);
        QCOMPARE(pg.psql("ticket_machine", "SELECT * FROM halvern_z7 ORDER BY id"), before);

        // A pool that does not exist: the statement fails and clears the flag.
        QCOMPARE(sql.findCsn("PCB-A", 999, &ok), QString());
        QVERIFY(!ok);
    }

    // addProgRecord moves to "beacons" and stays there (also for the next wrapper);
    // findCsn moves back.
    void switching()
    {
        bool ok = true;
        {
            UTicketSql sql;
            sql.addProgRecord(progRecord("PCB-A"), &ok);
            QVERIFY(ok);
            QCOMPARE(currentDatabase(), QStringLiteral("beacons"));
        }
        UTicketSql sql;
        QCOMPARE(currentDatabase(), QStringLiteral("beacons"));
        QCOMPARE(pg.psql("beacons", "SELECT beaconid, hexid, beacon_type, changed_by, ref, "
                                    "battery_exp, csn, batchnumber, nb_year, part_number, nb_mark, "
                                    "coded_protocol, mid, prog_version, date_added IS NOT NULL "
                                    "FROM prog_records_new"),
                 QStringList(progRecord("PCB-A").mid(0, 3) + QStringList{QHostInfo::localHostName()}
                             + progRecord("PCB-A").mid(3) + QStringList{"t"})
                     .join('|'));
        QCOMPARE(sql.findCsn("PCB-OLD", 7, &ok), QStringLiteral("1"));
        QCOMPARE(currentDatabase(), QStringLiteral("ticket_machine"));
        QVERIFY(sql.switchDatabase(&ok));
        QCOMPARE(currentDatabase(), QStringLiteral("beacons"));
        QVERIFY(sql.switchDatabase(&ok));
        QCOMPARE(currentDatabase(), QStringLiteral("ticket_machine"));
        QVERIFY(ok);
        // A connection that is open is reported as it is.
        QVERIFY(UTicketSql::testConnection());
    }

    // While the flag is false nothing reaches the server, not even a switch.
    void flagFalseSendsNothing()
    {
        UTicketSql sql;
        bool ok = false;
        QCOMPARE(sql.findCsn("MARKER-91", 7, &ok), QString());
        QCOMPARE(sql.allocateCsn("MARKER-91", 7, &ok), QString());
        sql.addProgRecord(progRecord("MARKER-91"), &ok);
        QVERIFY(!ok);
        QCOMPARE(currentDatabase(), QStringLiteral("ticket_machine"));
        QVERIFY(!pg.log().contains("MARKER-91"));
    }

    // A server that takes the connection and never answers: an opening at a switch returns
    // within the bound (its thread gives up on its own later); in the outage it found, a
    // wrapper opens nothing until the server test finds the server.
    void workingConnectionBounded()
    {
        const int limitMs = 2000;
        records::setStatementLimitMs(limitMs);
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        setPort(silent.serverPort());
        QElapsedTimer timer;
        {
            UTicketSql sql; // open already: the new port counts from the next opening
            bool ok = true;
            timer.start();
            QVERIFY(!sql.switchDatabase(&ok));
            QVERIFY(!ok);
            QVERIFY2(timer.elapsed() < limitMs + 1000, qPrintable(QString::number(timer.elapsed())));
        }
        VESSORA_AWAIT(!records::connectionBusy(connection), 30000);
        QVERIFY(!link().open);
        // In the outage the switch found, a wrapper opens nothing: its construction returns at
        // once, and so does its call.
        timer.restart();
        {
            UTicketSql sql;
            QVERIFY2(timer.elapsed() < limitMs / 2, qPrintable(QString::number(timer.elapsed())));
            bool ok = true;
            QCOMPARE(sql.findCsn("PCB-OLD", 7, &ok), QString());
            QVERIFY(!ok);
            QVERIFY2(timer.elapsed() < limitMs / 2, qPrintable(QString::number(timer.elapsed())));
        }
        QVERIFY(!link().open);
        // The settings name the server again: a wrapper takes them but opens nothing; the
        // server test opens the link on them.
        setPort(pg.port());
        records::setStatementLimitMs(0);
        bool ok = true;
        QCOMPARE(UTicketSql().findCsn("PCB-OLD", 7, &ok), QString());
        records::setBriefOpenLimitMs(30000);
        QVERIFY(UTicketSql::testConnection());
        records::setBriefOpenLimitMs(0);
        ok = true;
        QCOMPARE(UTicketSql().findCsn("PCB-OLD", 7, &ok), QStringLiteral("1"));
        QVERIFY(ok);
    }

    // Server gone: the call fails. In that outage a wrapper logs in no more, also once the
    // server is back, until the server test finds it; then the wrapper works again.
    void serverStopped()
    {
        UTicketSql sql;
        QVERIFY(pg.pause());
        bool ok = true;
        QCOMPARE(sql.findCsn("PCB-A", 7, &ok), QString());
        QVERIFY(!ok);
        QVERIFY(pg.resume());
        ok = true;
        QCOMPARE(UTicketSql().findCsn("PCB-OLD", 7, &ok), QString());
        QVERIFY(!ok);
        QVERIFY(!link().open);
        // A loaded machine may take longer than the test's own limit to log in.
        records::setBriefOpenLimitMs(30000);
        QVERIFY(UTicketSql::testConnection());
        records::setBriefOpenLimitMs(0);
        ok = true;
        QCOMPARE(UTicketSql().findCsn("PCB-OLD", 7, &ok), QStringLiteral("1"));
        QVERIFY(ok);
    }

    // A stopped server tests as unreachable although the connection is open, and a call on it
    // fails with an error line that carries the server's own text of the ended session; after
    // a restart the first call works on a link opened again.
    void serverRestart()
    {
        bool ok = true;
        QCOMPARE(UTicketSql().findCsn("PCB-OLD", 7, &ok), QStringLiteral("1"));
        QVERIFY(ok);
        QVERIFY(pg.pause());
        {
            VessoraQtTest::LogCapture log;
            QCOMPARE(UTicketSql().findCsn("PCB-OLD", 7, &ok), QString());
            QVERIFY(!ok);
            const QStringList errors = log.containing("QPSQL ERROR: ");
            QVERIFY(!errors.isEmpty());
            for (const QString &line : errors)
                QVERIFY2(!line.mid(line.indexOf("QPSQL ERROR: ") + 13).trimmed().isEmpty(),
                         qPrintable(errors.join('|')));
            QVERIFY2(errors.join('\n').contains("terminating connection due to administrator command"),
                     qPrintable(errors.join('|')));
        }
        ok = true;
        QElapsedTimer timer;
        timer.start();
        const bool reached = UTicketSql::testConnection();
        const qint64 took = timer.elapsed();
        // The server back first, so that a failure here leaves the later tests a server.
        QVERIFY(pg.resume());
        QVERIFY(!reached);
        // Its limit is 1.2 s; the ceiling tells a bounded wait from a longer one.
        QVERIFY2(took < TicketSamples::ceilingMs(TicketSamples::connectionTestLimitMs), qPrintable(QString::number(took)));
        QVERIFY(UTicketSql::testConnection());
        QCOMPARE(UTicketSql().findCsn("PCB-OLD", 7, &ok), QStringLiteral("1"));
        QVERIFY(ok);

        // The link found lost before anything of the call was sent is opened again: the first
        // call after the restart works.
        QVERIFY(pg.restart());
        ok = true;
        QCOMPARE(UTicketSql().findCsn("PCB-OLD", 7, &ok), QStringLiteral("1"));
        QVERIFY(ok);
    }
};

QTEST_MAIN(TestTicketPg)
#include "test_ticket_pg.moc"
