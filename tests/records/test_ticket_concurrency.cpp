// Several workstations (processes) take CSN numbers from one pool at once: every number is
// handed out once.
#include "PgTestServer.h"
#include "qt_test_env.h"

#include <QProcess>
#include <QSet>
#include <QtTest>

#include <memory>
#include <vector>

// Runs six client processes side by side against a private PostgreSQL server, then checks the
// numbers they print against the rows of the pool table. The server and its site settings are set
// up once, before the first client starts.
class TestTicketConcurrency : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    VessoraPg::TestServer pg;

private slots:
    void initTestCase()
    {
        QVERIFY(env.setUp());
        QVERIFY2(pg.start({5}), qPrintable(pg.lastError()));
        QVERIFY(pg.writeSiteSettings(env.machineDir()));
    }

    void everyNumberOnce()
    {
        const int clients = 6;
        const int each = 40;
        std::vector<std::unique_ptr<QProcess>> procs;
        // All clients start before the first wait below; waiting inside this loop would run them
        // one after another, with no contention.
        for (int c = 0; c < clients; ++c) {
            procs.emplace_back(new QProcess);
            procs.back()->start(QCoreApplication::applicationDirPath() + "/records_csn_client",
                                {QString::number(each), "5", QStringLiteral("WS%1").arg(c)});
        }
        QStringList all;
        for (auto &p : procs) {
            // A failed check returns at once, and destroying the QProcess objects kills clients
            // still running.
            QVERIFY(p->waitForFinished(60000));
            QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
            // A trailing newline would otherwise add an empty entry to the count.
            all += QString::fromUtf8(p->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        }
        QCOMPARE(all.size(), clients * each);
        const QSet<QString> unique(all.begin(), all.end());
        // A number printed twice shrinks the set, for example to 239 against 240.
        QCOMPARE(unique.size(), all.size());
        // The lowest numbers went, each to one beacon.
        QCOMPARE(pg.psql("ticket_machine",
                         "SELECT count(*), count(DISTINCT beaconid), max(id) FROM halvern_z5 "
                         "WHERE beaconid IS NOT NULL"),
                 QStringLiteral("%1|%1|%2").arg(clients * each).arg(5000 + clients * each));
    }
};

QTEST_MAIN(TestTicketConcurrency)
#include "test_ticket_concurrency.moc"
