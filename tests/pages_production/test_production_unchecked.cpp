// The production page's ticket checks that the ticket server could not answer, against the
// private PostgreSQL server through ODBC: a serial scanned while the server is down or while
// the link settles an earlier ticket (told busy within a moment), and an ID generated while
// the server is down, are checked by Write, with the same questions, before its table; Write
// refuses while the server still does not answer. Write and Generate test a database marked unreachable again; a
// refused query of the scan does not keep its other query from being sent.
#include "production_fixture.h"
#include "served_machine.h"

#include "PgSessions.h"
#include "PgTestServer.h"
#include "TableDialog.h"
#include "UBoundedStatement.h"
#include "UBriefOpen.h"
#include "liveCode.h"

#include <loop_watch.h>
#include <qt_test_env.h>

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <thread>

using namespace ProductionTest;

namespace {

const QString serverQuestion =
    QStringLiteral("Server not reachable.\r\nProgramming not available offline.");
const QString serialUsed = QStringLiteral("The serial number is already used.");
const QString serialDiffers = QStringLiteral("Serial number differ from server.");
const QString hexIdUsed = QStringLiteral("Hex ID already use on another part number.");
const QString notConnected =
    QStringLiteral("Database not connected\r\nWrite parameters unavailable");
const QString ticketConnection = QStringLiteral("Ticket_Brisko");
// Serial 1311 of TAC 103 and this ID are recorded for another board.
const QString usedLabel = QStringLiteral("AB1234501311");
// An ELT with serial number of TAC 103 (1030-8001), serial number 3333.
const QString usedHexId = serialLocationId(4, 227, 103, 3333);
const QString usedHexIdList = idListOf(usedHexId);
// The beacon's own ID (its LiveCode in beaconFields).
const QString beaconHexId = QStringLiteral("193DF380C6FFBFF");

enum class Server { Back, StillDown };

} // namespace

class TestProductionUnchecked : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    VessoraPg::TestServer pg;
    bool paused = false;

    QString sql(const QString &statement)
    {
        bool ok = false;
        const QString out = pg.psql("vsr", statement, &ok);
        if (!ok)
            qWarning() << "psql failed:" << statement << pg.lastError();
        return out.trimmed();
    }

    QString ticketsOf(const QString &board)
    {
        return sql("SELECT count(*) FROM dbo.tarn2_ticket_machine WHERE hardware = '" + board
                   + "'");
    }

    bool pause()
    {
        paused = pg.pause();
        return paused;
    }
    bool resume()
    {
        paused = !pg.resume();
        return !paused;
    }

    // A page showing the board (a K7M, as the labels), enabled, after a successful server test.
    static void readyPage(MwTarn2AsTab &page, Host &host, const QString &board)
    {
        page.slotTimeOut();
        host.answers << "RX";
        host.show(beaconFields(k7mCode, "10500000-000000", board));
        page.slotSetEnable(true);
    }

    // The page marked offline by a failed server test, its question answered No (the script
    // answers it so).
    bool markOffline(MwTarn2AsTab &page)
    {
        if (!pause())
            return false;
        page.slotTimeOut();
        return true;
    }

    // Write, its table accepted or cancelled; how many tables were shown.
    static int write(MwTarn2AsTab &page, bool accept = true)
    {
        VessoraQtTest::ModalAnswerer answerer([accept](QWidget *w) {
            auto *dialog = qobject_cast<TableDialog *>(w);
            if (!dialog)
                return false;
            accept ? dialog->accept() : dialog->reject();
            return true;
        });
        child<QPushButton>(&page, "writeButton")->click();
        return answerer.count();
    }

    static int generate(MwTarn2AsTab &page)
    {
        int dialogs = 0;
        VessoraQtTest::ModalAnswerer answerer(acceptHexIdDialogs(&dialogs));
        page.slotHexIdButton();
        return dialogs;
    }

private slots:
    void initTestCase()
    {
        const QString error = setUpServedMachine(env, pg);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // A loaded machine may take longer than the page's own test limit to log in.
        records::setBriefOpenLimitMs(30000);
        setLiveCodeDate(QDate(2025, 12, 13));
        HexIDialog::setLibraryPath(QStringLiteral(FAKE_CODER));
        HexIDialog::setRefreshPauseMs(0);
        sql("INSERT INTO dbo.tarn2_ticket_machine (serial, partNumber, tac, hardware, HexID) "
            "VALUES (1311, '1030-8001', 103, 'OTHERBOARD', '1C6400000000001'), "
            "(77, '1030-8001', 103, 'OTHERBOARD', '" + usedHexId + "')");
        // A commit of serial 2222 that its deferred trigger holds, whatever cancels it, until
        // dbo.released has a row (at most 120 s).
        sql("CREATE TABLE dbo.released (tag text); GRANT ALL ON dbo.released TO " + pg.user()
            + "; CREATE FUNCTION dbo.held_commit() RETURNS trigger LANGUAGE plpgsql AS $$ "
              "DECLARE until timestamptz := clock_timestamp() + interval '120 seconds'; "
              "BEGIN WHILE clock_timestamp() < until AND NOT EXISTS (SELECT 1 FROM "
              "dbo.released) LOOP BEGIN PERFORM pg_sleep(0.05); EXCEPTION WHEN "
              "query_canceled THEN NULL; END; END LOOP; RETURN NULL; END $$");
    }

    void init() { qputenv("FAKE_HEXID_LIST", usedHexIdList.toUtf8()); }

    // Nothing a test left holds the next: the server runs, no commit is held, the default
    // bound, the ticket table of its own type.
    void cleanup()
    {
        if (paused)
            QVERIFY(resume());
        records::setStatementLimitMs(0);
        sql("INSERT INTO dbo.released VALUES ('cleanup')");
        VESSORA_AWAIT(!records::connectionBusy(ticketConnection), 60000);
        sql("DROP TRIGGER IF EXISTS held_commit ON dbo.tarn2_ticket_machine; "
            "DELETE FROM dbo.released; DO $$ BEGIN IF to_regclass('dbo.tarn2_ticket_kept') IS "
            "NOT NULL THEN DROP TABLE dbo.tarn2_ticket_machine; ALTER TABLE "
            "dbo.tarn2_ticket_kept RENAME TO tarn2_ticket_machine; END IF; END $$");
    }

    // Scanned while the server is down: no question then; Write asks it before its table
    // once the server is back, and No writes nothing; while the server is still down Write
    // refuses with one box and writes nothing, and asks once it is back.
    void serialScannedWhileDown_data()
    {
        QTest::addColumn<int>("server");
        QTest::addColumn<int>("answer");
        QTest::newRow("back, kept") << int(Server::Back) << int(QMessageBox::Yes);
        QTest::newRow("back, refused") << int(Server::Back) << int(QMessageBox::No);
        QTest::newRow("still down") << int(Server::StillDown) << int(QMessageBox::No);
    }
    void serialScannedWhileDown()
    {
        QFETCH(int, server);
        QFETCH(int, answer);
        const QString board = QStringLiteral("RPBOARD1");
        sql("DELETE FROM dbo.tarn2_ticket_machine WHERE hardware = '" + board + "'");
        PromptScript prompts;
        prompts.answer(serverQuestion, QMessageBox::No);
        prompts.answer(serialUsed, QMessageBox::StandardButton(answer));
        MwTarn2AsTab page;
        Host host(&page);
        QVERIFY(markOffline(page));
        QCOMPARE(prompts.texts(), QStringList{serverQuestion});
        host.answers << "RX";
        host.show(beaconFields(k7mCode, "10500000-000000", board));
        page.slotSetEnable(true);
        type(&page, "partNbLine", labelText(usedLabel));
        QCOMPARE(text(&page, "beaconSnLine"), QStringLiteral("01311"));
        QVERIFY(child<QPushButton>(&page, "writeButton")->isEnabled());
        QCOMPARE(prompts.texts(), QStringList{serverQuestion});

        if (server == int(Server::Back))
            QVERIFY(resume());
        prompts.clear();
        const int tables = write(page);
        if (server == int(Server::StillDown)) {
            QCOMPARE(prompts.texts(), QStringList{notConnected});
            QCOMPARE(tables, 0);
            QVERIFY(host.writes.isEmpty());
            QVERIFY(resume());
            QCOMPARE(ticketsOf(board), QString("0"));
            // Refused until the server answers the check.
            prompts.clear();
            QCOMPARE(write(page), 0);
            QCOMPARE(prompts.texts(), QStringList{serialUsed});
            QVERIFY(host.writes.isEmpty());
            QCOMPARE(ticketsOf(board), QString("0"));
            return;
        }
        QCOMPARE(prompts.texts(), QStringList{serialUsed});
        QCOMPARE(prompts.find(serialUsed)->informativeText, QStringLiteral("Continue?"));
        if (answer == QMessageBox::No) {
            QCOMPARE(tables, 0);
            QVERIFY(host.writes.isEmpty());
            QCOMPARE(ticketsOf(board), QString("0"));
            for (const char *name : {"beaconSnLine", "beaconTacLine", "partNbLine"})
                QCOMPARE(text(&page, name), QString());
            QVERIFY(!child<QPushButton>(&page, "writeButton")->isEnabled());
        } else {
            QCOMPARE(tables, 1);
            QCOMPARE(host.writes.size(), 5);
            QCOMPARE(ticketsOf(board), QString("1"));
            // Made once: the next Write asks nothing.
            prompts.clear();
            QCOMPARE(write(page), 1);
            QCOMPARE(prompts.texts(), QStringList());
        }
    }

    // Scanned while the server is down, and the server's record of the board holds a serial
    // number of the other TAC block: kept at Write (No to its question), the serial number's
    // TAC is the one written and recorded.
    void serverSerialKeptAtWrite()
    {
        const QString board = QStringLiteral("RPBOARD4");
        sql("DELETE FROM dbo.tarn2_ticket_machine WHERE hardware = '" + board + "'");
        sql("INSERT INTO dbo.tarn2_ticket_machine (serial, partNumber, tac, software, hardware, "
            "changed_by, dateProg, HexID, bType, battSize, squelch, csFreq, homFreq) VALUES "
            "(16500, '1030-8001', 104, '', '" + board + "', 'ws', '2025-11-01', '" + beaconHexId
            + "', 'K7M', 'Small', '256-768', '', '')");
        PromptScript prompts;
        prompts.answer(serverQuestion, QMessageBox::No);
        prompts.answer(serialDiffers, QMessageBox::No);
        MwTarn2AsTab page;
        Host host(&page);
        QVERIFY(markOffline(page));
        host.answers << "RX";
        host.show(beaconFields(k7mCode, "10500000-000000", board));
        page.slotSetEnable(true);
        type(&page, "partNbLine", labelText("AB1234500850"));
        QCOMPARE(text(&page, "beaconTacLine"), QStringLiteral("103"));

        QVERIFY(resume());
        prompts.clear();
        QCOMPARE(write(page), 1);
        QCOMPARE(prompts.texts(), QStringList{serialDiffers});
        QCOMPARE(text(&page, "beaconSnLine"), QStringLiteral("16500"));
        QCOMPARE(text(&page, "beaconTacLine"), QStringLiteral("104"));
        QCOMPARE(host.writes.value(0), "product/esn=" + hexText("10416500-251201").toLower());
        QCOMPARE(sql("SELECT count(*) FROM dbo.tarn2_ticket_machine WHERE hardware = '" + board
                     + "' AND serial = 16500 AND tac = 104"),
                 QString("2"));
    }

    // Scanned while the link settles an earlier ticket whose commit a lock holds: with the
    // default bound of 10 s, each query of the scan is told busy within a moment (the window
    // is not held for a bound per query), so the check is not made there, and Write refuses
    // with its box as soon; once the commit is let go, Write makes the check with its
    // question. A settle that ends as the scan begins is waited for, and the scan makes the
    // check itself.
    void serialScannedWhileLinkBusy_data()
    {
        QTest::addColumn<bool>("settlesAtOnce");
        QTest::newRow("commit held") << false;
        QTest::newRow("settle ends at once") << true;
    }
    void serialScannedWhileLinkBusy()
    {
        QFETCH(bool, settlesAtOnce);
        const QString board = QStringLiteral("RPBOARD2");
        sql("DELETE FROM dbo.tarn2_ticket_machine WHERE hardware = '" + board + "'");
        PromptScript prompts;
        MwTarn2AsTab page;
        Host host(&page);
        readyPage(page, host, board);
        type(&page, "partNbLine", labelText("AB1234502222"));
        QCOMPARE(prompts.texts(), QStringList());

        sql("DELETE FROM dbo.released; CREATE CONSTRAINT TRIGGER held_commit AFTER INSERT ON "
            "dbo.tarn2_ticket_machine DEFERRABLE INITIALLY DEFERRED FOR EACH ROW WHEN "
            "(NEW.serial = 2222) EXECUTE FUNCTION dbo.held_commit()");
        records::setStatementLimitMs(1500);
        QCOMPARE(write(page), 1);
        QVERIFY2(prompts.texts().size() == 1
                     && prompts.texts().first().startsWith("The ticket server did not confirm"),
                 qPrintable(prompts.texts().join(" | ")));
        QVERIFY(records::connectionBusy(ticketConnection));
        records::setStatementLimitMs(0);

        // The scan starts with the label's last character.
        prompts.clear();
        const QString label = labelText(usedLabel);
        child<QLineEdit>(&page, "partNbLine")->setText(label.chopped(1));
        std::thread releaser;
        if (settlesAtOnce) {
            const VessoraPg::TestServer *server = &pg;
            releaser = std::thread([server] {
                VessoraPg::adminSql(*server, "vsr", "INSERT INTO dbo.released VALUES ('go')");
            });
        }
        VessoraQtTest::LoopWatch watch;
        QTest::keyClick(child<QLineEdit>(&page, "partNbLine"), label.back().toLatin1());
        const qint64 scanHeld = watch.longestHoldMs();
        if (releaser.joinable())
            releaser.join();
        qInfo() << "the scan held the window" << scanHeld << "ms";
        // Two queries, each told busy within 2 s, where each waited out its bound.
        QVERIFY2(scanHeld < 4000, qPrintable(QString::number(scanHeld)));
        QCOMPARE(text(&page, "beaconSnLine"), QStringLiteral("01311"));
        QVERIFY(child<QPushButton>(&page, "writeButton")->isEnabled());
        if (settlesAtOnce) {
            // Both queries answered: the board's record now stored, then the serial's use.
            QCOMPARE(prompts.texts(), (QStringList{serialDiffers, serialUsed}));
            QVERIFY(!records::connectionBusy(ticketConnection));
            QCOMPARE(ticketsOf(board), QString("1"));
            // Made at the scan: Write asks nothing more.
            prompts.clear();
            host.writes.clear();
            QCOMPARE(write(page), 1);
            QCOMPARE(prompts.texts(), QStringList());
            QCOMPARE(host.writes.size(), 5);
            QCOMPARE(ticketsOf(board), QString("2"));
            return;
        }
        QVERIFY(records::connectionBusy(ticketConnection));
        QVERIFY2(!prompts.texts().contains(serialUsed), qPrintable(prompts.texts().join(" | ")));
        QVERIFY(prompts.queryBoxes() > 0);

        // Write while the commit is still held: the check cannot be made.
        prompts.clear();
        host.writes.clear();
        watch.restart();
        QCOMPARE(write(page), 0);
        const qint64 writeHeld = watch.longestHoldMs();
        qInfo() << "Write held the window" << writeHeld << "ms";
        QVERIFY2(writeHeld < 8000, qPrintable(QString::number(writeHeld)));
        QCOMPARE(prompts.texts(), QStringList{notConnected});
        QVERIFY(host.writes.isEmpty());

        sql("INSERT INTO dbo.released VALUES ('go')");
        VESSORA_AWAIT(!records::connectionBusy(ticketConnection), 60000);
        QCOMPARE(ticketsOf(board), QString("1"));
        prompts.clear();
        prompts.answer(serialUsed, QMessageBox::No);
        QCOMPARE(write(page), 0);
        QCOMPARE(prompts.texts(), (QStringList{serialDiffers, serialUsed}));
        QVERIFY(host.writes.isEmpty());
        QCOMPARE(ticketsOf(board), QString("1"));
    }

    // Generated while the server is down: taken without a question; Write asks it before its
    // table once the server is back (No brings back the ID shown before and writes nothing),
    // and refuses while the server is still down.
    void idGeneratedWhileDown_data()
    {
        QTest::addColumn<int>("server");
        QTest::addColumn<int>("answer");
        QTest::newRow("back, kept") << int(Server::Back) << int(QMessageBox::Yes);
        QTest::newRow("back, refused") << int(Server::Back) << int(QMessageBox::No);
        QTest::newRow("still down") << int(Server::StillDown) << int(QMessageBox::Yes);
    }
    void idGeneratedWhileDown()
    {
        QFETCH(int, server);
        QFETCH(int, answer);
        const QString board = QStringLiteral("RPBOARD3");
        sql("DELETE FROM dbo.tarn2_ticket_machine WHERE hardware = '" + board + "'");
        PromptScript prompts;
        prompts.answer(serverQuestion, QMessageBox::No);
        prompts.answer(hexIdUsed, QMessageBox::StandardButton(answer));
        MwTarn2AsTab page;
        Host host(&page);
        readyPage(page, host, board);
        type(&page, "partNbLine", labelText("AB1234503333"));
        QCOMPARE(text(&page, "hexIdLine"), beaconHexId);

        QVERIFY(markOffline(page));
        prompts.clear();
        QCOMPARE(generate(page), 1);
        QCOMPARE(text(&page, "hexIdLine"), usedHexId);
        QCOMPARE(prompts.texts(), QStringList());

        if (server == int(Server::Back))
            QVERIFY(resume());
        const int tables = write(page);
        if (server == int(Server::StillDown)) {
            QCOMPARE(prompts.texts(), QStringList{notConnected});
            QCOMPARE(tables, 0);
            QVERIFY(host.writes.isEmpty());
            QVERIFY(resume());
            QCOMPARE(ticketsOf(board), QString("0"));
            return;
        }
        QCOMPARE(prompts.texts(), QStringList{hexIdUsed});
        QCOMPARE(prompts.find(hexIdUsed)->informativeText,
                 QStringLiteral("Keep generated Hex ID?"));
        if (answer == QMessageBox::No) {
            QCOMPARE(tables, 0);
            QVERIFY(host.writes.isEmpty());
            QCOMPARE(ticketsOf(board), QString("0"));
            QCOMPARE(text(&page, "hexIdLine"), beaconHexId);
            // The ID shown before needs no check: the next Write writes it.
            prompts.clear();
            QCOMPARE(write(page), 1);
            QCOMPARE(prompts.texts(), QStringList());
            QCOMPARE(host.writes.value(1),
                     "perm/LiveCode/code="
                         + beaconFields("8002", "10500000-000000").at(3).beaconValue());
        } else {
            QCOMPARE(tables, 1);
            QCOMPARE(host.writes.size(), 5);
            QVERIFY(host.writes.at(1).startsWith("perm/LiveCode/code="
                                                 + usedHexIdList.section('|', 2)));
            QCOMPARE(sql("SELECT HexID FROM dbo.tarn2_ticket_machine WHERE hardware = '" + board
                         + "'"),
                     usedHexId);
        }
    }

    // Write with the database marked unreachable tests it again after an accepted table: it
    // stores once the server is back; still down, one box and nothing written; a cancelled
    // table shows no box.
    void writeTestsAgain_data()
    {
        QTest::addColumn<int>("server");
        QTest::addColumn<bool>("accept");
        QTest::newRow("back, accepted") << int(Server::Back) << true;
        QTest::newRow("still down, accepted") << int(Server::StillDown) << true;
        QTest::newRow("still down, cancelled") << int(Server::StillDown) << false;
    }
    void writeTestsAgain()
    {
        QFETCH(int, server);
        QFETCH(bool, accept);
        const QString board = QStringLiteral("RPBOARD4");
        sql("DELETE FROM dbo.tarn2_ticket_machine WHERE hardware = '" + board + "'");
        PromptScript prompts;
        prompts.answer(serverQuestion, QMessageBox::No);
        MwTarn2AsTab page;
        Host host(&page);
        readyPage(page, host, board);
        type(&page, "partNbLine", labelText("AB1234504444"));
        QVERIFY(markOffline(page));
        if (server == int(Server::Back))
            QVERIFY(resume());
        prompts.clear();
        QCOMPARE(write(page, accept), 1);
        if (server == int(Server::StillDown))
            QVERIFY(resume());
        const bool stores = server == int(Server::Back);
        QCOMPARE(prompts.texts(),
                 stores || !accept ? QStringList() : QStringList{notConnected});
        QCOMPARE(host.writes.size(), stores ? 5 : 0);
        QCOMPARE(ticketsOf(board), stores ? QString("1") : QString("0"));
    }

    // Generate with the database marked unreachable tests it again: the ID recorded for
    // another board is asked about at once.
    void generateTestsAgain()
    {
        const QString board = QStringLiteral("RPBOARD5");
        PromptScript prompts;
        prompts.answer(serverQuestion, QMessageBox::No);
        prompts.answer(hexIdUsed, QMessageBox::No);
        MwTarn2AsTab page;
        Host host(&page);
        readyPage(page, host, board);
        type(&page, "partNbLine", labelText("AB1234505555"));
        QVERIFY(markOffline(page));
        QVERIFY(resume());
        prompts.clear();
        QCOMPARE(generate(page), 1);
        QCOMPARE(prompts.texts(), QStringList{hexIdUsed});
        QCOMPARE(text(&page, "hexIdLine"), beaconHexId);
    }

    // The board's query refused (a ticket table whose hardware column is a number): the
    // serial's query is sent all the same and its question asked; the check is not made, so
    // Write makes it again.
    void refusedBoardQuery()
    {
        const QString board = QStringLiteral("RPBOARD6");
        sql("DELETE FROM dbo.tarn2_ticket_machine WHERE hardware = '" + board + "'");
        PromptScript prompts;
        prompts.answer(serialUsed, QMessageBox::Yes);
        MwTarn2AsTab page;
        Host host(&page);
        readyPage(page, host, board);
        sql("ALTER TABLE dbo.tarn2_ticket_machine RENAME TO tarn2_ticket_kept; "
            "CREATE TABLE dbo.tarn2_ticket_machine (LIKE dbo.tarn2_ticket_kept INCLUDING ALL); "
            "ALTER TABLE dbo.tarn2_ticket_machine ALTER COLUMN hardware TYPE integer USING NULL; "
            "GRANT ALL ON dbo.tarn2_ticket_machine TO " + pg.user() + "; "
            "INSERT INTO dbo.tarn2_ticket_machine (serial, partNumber, tac, hardware) VALUES "
            "(1311, '1030-8001', 103, 7)");
        type(&page, "partNbLine", labelText(usedLabel));
        QCOMPARE(prompts.texts(), QStringList{serialUsed});
        QVERIFY(prompts.queryBoxes() > 0);
        sql("DROP TABLE dbo.tarn2_ticket_machine; ALTER TABLE dbo.tarn2_ticket_kept RENAME TO "
            "tarn2_ticket_machine");

        prompts.clear();
        QCOMPARE(write(page), 1);
        QCOMPARE(prompts.texts(), QStringList{serialUsed});
        QCOMPARE(ticketsOf(board), QString("1"));
    }
};

QTEST_MAIN(TestProductionUnchecked)
#include "test_production_unchecked.moc"
