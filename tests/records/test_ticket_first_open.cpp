// What the two ticket wrappers' connection tests do before the program has opened a wrapper
// connection of their own (a temporary connection): in a process of their own, since the
// wrappers' connections stay open for the process's life. The two cases use different
// connections, so they pass in either order.
#include "PgTestServer.h"
#include "UBoundedStatement.h"
#include "UBriefOpen.h"
#include "UTicketBri.h"
#include "UTicketLink.h"
#include "UTicketSql.h"
#include "qt_test_env.h"
#include "ticket_samples.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QSqlDatabase>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <algorithm>

namespace {
const QString briskoConnection = QStringLiteral("Ticket_Brisko");

// Whether the ODBC wrapper's connection is open, as its own thread last left it.
bool briskoOpen()
{
    records::TicketLink *l = records::TicketLink::existing(briskoConnection);
    return l && l->state().open;
}
}

class TestTicketFirstOpen : public QObject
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
    }

    // The PostgreSQL wrapper before any of its own: a temporary connection; failures answer
    // false within the bound with one box without title.
    void pgTestConnection()
    {
        VessoraQtTest::ModalAnswerer answerer;
        // A loaded machine may take longer than the test's own limit to log in.
        records::setBriefOpenLimitMs(30000);
        QVERIFY(UTicketSql::testConnection());
        records::setBriefOpenLimitMs(0);
        QCOMPARE(answerer.count(), 0);

        QVERIFY(pg.pause());
        QElapsedTimer timer;
        timer.start();
        const bool reached = UTicketSql::testConnection();
        const qint64 took = timer.elapsed();
        // The server back first, so that a failure here leaves the later tests a server.
        QVERIFY(pg.resume());
        QVERIFY(!reached);
        // Its limit is 1.2 s; the ceiling tells a bounded wait from a longer one.
        QVERIFY2(took < TicketSamples::ceilingMs(TicketSamples::connectionTestLimitMs), qPrintable(QString::number(took)));

        // A server that takes the connection and never answers.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        QList<QTcpSocket *> kept;
        connect(&silent, &QTcpServer::newConnection, [&] { kept << silent.nextPendingConnection(); });
        setPort(silent.serverPort());
        timer.restart();
        QVERIFY(!UTicketSql::testConnection());
        QVERIFY2(timer.elapsed() < TicketSamples::ceilingMs(TicketSamples::connectionTestLimitMs),
                 qPrintable(QString::number(timer.elapsed())));
        setPort(pg.port());

        QCOMPARE(answerer.count(), 2);
        for (const QString &text : answerer.texts())
            QVERIFY2(text.startsWith("QPSQL ERROR: "), qPrintable(text));
        QVERIFY(!answerer.texts().join(' ').contains(pg.password()));
        // The abandoned test connection goes once the driver gives up.
        VESSORA_AWAIT(QSqlDatabase::connectionNames().isEmpty(), 30000);
    }

    // The ODBC wrapper before any of its own: a temporary connection, removed again; an unknown
    // source fails.
    void odbcTestConnection()
    {
        VessoraQtTest::ModalAnswerer answerer;
        {
            QSettings site(env.machineDir() + "/Vessora.ini", QSettings::IniFormat);
            site.setValue("ticketOdbc/dataSource", "NOPE");
        }
        QVERIFY(!UTicketBri::testConnection());
        {
            QSettings site(env.machineDir() + "/Vessora.ini", QSettings::IniFormat);
            site.setValue("ticketOdbc/dataSource", "VSR");
        }
        // A loaded machine may take longer than the test's own limit to log in.
        records::setBriefOpenLimitMs(30000);
        QVERIFY(UTicketBri::testConnection());
        records::setBriefOpenLimitMs(0);
        QCOMPARE(QSqlDatabase::connectionNames(), QStringList());
        QCOMPARE(answerer.count(), 0);

        // A data source whose server takes the connection and never answers: false within the
        // bound; the abandoned opening ends within the login limit, and so does a wrapper's.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        QList<QTcpSocket *> kept;
        connect(&silent, &QTcpServer::newConnection, [&] { kept << silent.nextPendingConnection(); });
        QFile odbcIni(qEnvironmentVariable("ODBCINI"));
        QVERIFY(odbcIni.open(QIODevice::Append));
        odbcIni.write(QStringLiteral("\n[SILENT]\nDriver=PostgreSQL Unicode\nServername=127.0.0.1\n"
                                     "Port=%1\nDatabase=vsr\n")
                          .arg(silent.serverPort())
                          .toUtf8());
        odbcIni.close();
        QSettings(env.machineDir() + "/Vessora.ini", QSettings::IniFormat)
            .setValue("ticketOdbc/dataSource", "SILENT");
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!UTicketBri::testConnection());
        QVERIFY2(timer.elapsed() < TicketSamples::ceilingMs(TicketSamples::connectionTestLimitMs),
                 qPrintable(QString::number(timer.elapsed())));
        // The working connection gives up within its limit too (meanwhile the abandoned test
        // opening runs out of its own).
        timer.restart();
        {
            UTicketBri bri;
            QVERIFY2(timer.elapsed() < 8000, qPrintable(QString::number(timer.elapsed())));
        }
        VESSORA_AWAIT(!records::connectionBusy(briskoConnection), 30000);
        QVERIFY(!briskoOpen());
        // The abandoned opening has ended although the server keeps its connection: every
        // connection the silent server took was closed by the client.
        QTRY_VERIFY(kept.size() >= 2);
        VESSORA_AWAIT(std::all_of(kept.begin(), kept.end(),
                                  [](QTcpSocket *s) {
                                      return s->state() == QAbstractSocket::UnconnectedState;
                                  }),
                      30000);
        QCOMPARE(QSqlDatabase::connectionNames(), QStringList());
        QSettings(env.machineDir() + "/Vessora.ini", QSettings::IniFormat)
            .setValue("ticketOdbc/dataSource", "VSR");
        qDeleteAll(kept);
    }
};

QTEST_MAIN(TestTicketFirstOpen)
#include "test_ticket_first_open.moc"
