// The ODBC machine-ticket wrapper against a private PostgreSQL server through psqlODBC.
#include "PgTestServer.h"
#include "UBoundedStatement.h"
#include "UBriefOpen.h"
#include "UTicketBri.h"
#include "UTicketLink.h"
#include "qt_test_env.h"
#include "ticket_samples.h"

#include <QHostInfo>
#include <QSettings>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QtTest>

namespace {
// serial, partNumber, tac, software, hardware, dateProg, HexID, bType, battSize, squelch,
// csFreq, homFreq
QStringList ticket(const QString &serial, const QString &hardware, const QString &hexId)
{
    return {serial, "1030-8001", "103", "2.05", hardware, "251213", hexId, "K7M", "Small",
            "400-800", "406040", "121500"};
}

const QString connection = QStringLiteral("Ticket_Brisko");

// Whether the connection is open, as its own thread last left it.
bool linkOpen()
{
    records::TicketLink *l = records::TicketLink::existing(connection);
    return l && l->state().open;
}
}

class TestTicketOdbc : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    VessoraPg::TestServer pg;

    int rows(const QString &where)
    {
        return pg.psql("vsr", "SELECT count(*) FROM dbo.tarn2_ticket_machine WHERE " + where)
            .toInt();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(env.setUp());
        QVERIFY2(pg.start(), qPrintable(pg.lastError()));
        QVERIFY(pg.writeSiteSettings(env.machineDir()));
    }

    void insertAndFind()
    {
        VessoraQtTest::ModalAnswerer answerer;
        bool ok = true;
        {
            UTicketBri bri;
            bri.insertTicket(ticket("42", "HW-1", "9A2A4E3B2F00001"), "TARN2", &ok);
            bri.insertTicket(ticket("43", "HW-1", "9A2A4E3B2F00002"), "TARN2", &ok);
            bri.insertTicket(ticket("44", "HW-2", "9A2A4E3B2F00003"), "TARN2", &ok);
        }
        QVERIFY(ok);
        QCOMPARE(answerer.count(), 0); // a successful insert shows no box
        QCOMPARE(rows("hardware IN ('HW-1', 'HW-2') AND changed_by = '"
                      + QHostInfo::localHostName() + "' AND dateadded IS NOT NULL"),
                 3);
        QVERIFY(UTicketBri::testConnection()); // the open connection only

        UTicketBri bri;
        const QStringList found = bri.ticketsByHardware("TARN2", "HW-1", &ok);
        QVERIFY(ok);
        QCOMPARE(found.size(), 2);
        for (const QString &row : found)
            QCOMPARE(row.split(';').size(), 14);
        QCOMPARE(found[0].split(';').mid(0, 5), QStringList({"42", "1030-8001", "103", "2.05", "HW-1"}));
        QCOMPARE(found[0].split(';')[5], QHostInfo::localHostName());
        QCOMPARE(found[0].split(';')[6], QStringLiteral("2025-12-13"));
        QCOMPARE(found[0].split(';')[8], QStringLiteral("9A2A4E3B2F00001"));
        QCOMPARE(found[1].split(';')[0], QStringLiteral("43"));
        QTRY_COMPARE(answerer.count(), 1);
        QVERIFY(answerer.texts().first().startsWith("QUERY SELECT * FROM VSR.dbo.TARN2_ticket_machine"));
        QVERIFY(answerer.texts().first().endsWith("RESPONSE " + found.join('\n')));

        // Serial and TAC compare as numbers.
        QCOMPARE(bri.ticketsBySerialTac("TARN2", "00044", "103", &ok).size(), 1);
        QCOMPARE(bri.ticketsByHexId("TARN2", "9A2A4E3B2F00002", &ok).first().split(';')[0],
                 QStringLiteral("43"));
        QCOMPARE(answerer.count(), 3);

        // No match: one empty element, no box, the flag still true.
        QCOMPARE(bri.ticketsByHardware("TARN2", "HW-9", &ok), QStringList({""}));
        QCOMPARE(bri.ticketsBySerialTac("TARN2", "not a number", "103", &ok), QStringList({""}));
        QVERIFY(ok);
        QCOMPARE(answerer.count(), 3);

        // Quotes and SQL text are values.
        const QString tricky = "HW' OR '1'='1' OR hardware = 'x\") --";
        bri.insertTicket(ticket("45", tricky, "H"), "TARN2", &ok);
        QVERIFY(ok);
        const QStringList mine = bri.ticketsByHardware("TARN2", tricky, &ok);
        QCOMPARE(mine.size(), 1);
        QCOMPARE(mine.first().split(';')[4], tricky);
        QCOMPARE(rows("serial BETWEEN 42 AND 45"), 4);
    }

    // A failed statement clears the flag; afterwards nothing reaches the server.
    void failureStopsSending()
    {
        VessoraQtTest::ModalAnswerer answerer;
        UTicketBri bri;
        bool ok = true;
        QCOMPARE(bri.ticketsByHardware("NOPE", "HW-1", &ok), QStringList({""}));
        QVERIFY(!ok);
        QTRY_COMPARE(answerer.count(), 1);
        QVERIFY(answerer.texts().first().endsWith("RESPONSE "));

        QCOMPARE(bri.ticketsByHardware("TARN2", "MARKER-77", &ok), QStringList());
        QCOMPARE(bri.ticketsByHexId("TARN2", "MARKER-77", &ok), QStringList());
        QCOMPARE(bri.ticketsBySerialTac("TARN2", "77", "77", &ok), QStringList());
        bri.insertTicket(ticket("77", "MARKER-77", "MARKER-77"), "TARN2", &ok);
        QVERIFY(!ok);
        QCOMPARE(answerer.count(), 1);
        QVERIFY(!pg.log().contains("MARKER-77"));
        QVERIFY(!pg.log().contains("WHERE serial = $1") || rows("serial = 77") == 0);
    }

    // A table name comes only from a plain word.
    void prefixIsAWord()
    {
        VessoraQtTest::ModalAnswerer answerer;
        UTicketBri bri;
        bool ok = true;
        bri.ticketsByHardware("TARN2_ticket_machine; DROP TABLE x; --", "HW-1", &ok);
        QVERIFY(!ok);
        QCOMPARE(answerer.count(), 0);
        QVERIFY(!pg.log().contains("DROP TABLE x"));
    }

    // Server gone: the statement fails, the flag clears, one box. In that outage a wrapper
    // logs in no more, also once the server is back, until the server test finds it; then
    // the wrapper works again.
    void serverStopped()
    {
        QVERIFY(pg.pause());
        VessoraQtTest::ModalAnswerer answerer;
        UTicketBri bri;
        bool ok = true;
        QCOMPARE(bri.ticketsByHardware("TARN2", "HW-1", &ok), QStringList({""}));
        QVERIFY(!ok);
        QTRY_COMPARE(answerer.count(), 1);
        QVERIFY(pg.resume());
        // The link stays closed: nothing is sent.
        ok = true;
        QCOMPARE(UTicketBri().ticketsByHardware("TARN2", "HW-1", &ok), QStringList({""}));
        QVERIFY(!ok);
        QVERIFY(!linkOpen());
        // A loaded machine may take longer than the test's own limit to log in.
        records::setBriefOpenLimitMs(30000);
        QVERIFY(UTicketBri::testConnection());
        records::setBriefOpenLimitMs(0);
        ok = true;
        UTicketBri().ticketsByHardware("TARN2", "HW-1", &ok);
        QVERIFY(ok);
    }

    // The driver's open flag stays set on a dead link: a stopped server still tests as
    // unreachable, and after a restart the wrapper works again by the second call.
    void serverRestart()
    {
        VessoraQtTest::ModalAnswerer answerer;
        bool ok = true;
        UTicketBri().insertTicket(ticket("60", "HW-R1", "R1"), "TARN2", &ok);
        QVERIFY(ok);
        QVERIFY(linkOpen());
        QVERIFY(pg.pause());
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!UTicketBri::testConnection());
        QVERIFY2(timer.elapsed() < TicketSamples::ceilingMs(TicketSamples::connectionTestLimitMs),
                 qPrintable(QString::number(timer.elapsed())));
        QVERIFY(pg.resume());
        QVERIFY(UTicketBri::testConnection());
        UTicketBri().insertTicket(ticket("61", "HW-R2", "R2"), "TARN2", &ok);
        QVERIFY(ok);

        QVERIFY(pg.restart());
        UTicketBri().insertTicket(ticket("62", "HW-R3", "R3"), "TARN2", &ok);
        ok = true;
        UTicketBri().insertTicket(ticket("63", "HW-R3", "R3"), "TARN2", &ok);
        QVERIFY(ok);
        QCOMPARE(rows("hardware = 'HW-R3' AND serial = 63"), 1);
    }
};

QTEST_MAIN(TestTicketOdbc)
#include "test_ticket_odbc.moc"
