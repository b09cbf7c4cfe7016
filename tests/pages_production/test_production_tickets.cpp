// The production page against the private PostgreSQL server through ODBC (the machine-ticket
// table dbo.tarn2_ticket_machine): the server test, the ticket questions of the Data Matrix
// check, the ticket shown for a beacon, Generate's hex-ID check and Write's ticket row.
#include "production_fixture.h"
#include "served_machine.h"

#include "HexIDialog.h"
#include "PgTestServer.h"
#include "TableDialog.h"
#include "UBriefOpen.h"
#include "liveCode.h"

#include <qt_test_env.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHostInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextBrowser>
#include <QtTest>

using namespace ProductionTest;

namespace {

const QString serverQuestion =
    QStringLiteral("Server not reachable.\r\nProgramming not available offline.");
const QString columns = QStringLiteral(
    "serial, partNumber, tac, software, hardware, changed_by, dateProg, HexID, bType, battSize, "
    "squelch, csFreq, homFreq");

} // namespace

class TestProductionTickets : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    VessoraPg::TestServer pg;

    // A page showing a beacon, enabled, after a successful server test.
    static void readyPage(MwTarn2AsTab &page, Host &host, const QString &esn,
                          const QString &pcb = QStringLiteral("TX1234"), bool k7m = false)
    {
        page.slotTimeOut();
        host.answers << "RX";
        host.show(beaconFields(k7m ? "8001" : "8002", esn, pcb));
        page.slotSetEnable(true);
    }
    void sql(const QString &statement)
    {
        bool ok = false;
        pg.psql("vsr", statement, &ok);
        QVERIFY2(ok, qPrintable(statement + ": " + pg.lastError()));
    }
    int ticketStatements(const QString &word)
    {
        int n = 0;
        for (const QString &line : pg.log().split('\n'))
            n += line.contains("execute", Qt::CaseInsensitive)
                         && line.contains("tarn2_ticket_machine", Qt::CaseInsensitive)
                         && line.contains(word, Qt::CaseInsensitive)
                     ? 1
                     : 0;
        return n;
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
        // Oldest first: the hex-ID rows, the serial used by other hardware, then this
        // beacon's newest ticket.
        sql("SET ROLE " + pg.user() + "; INSERT INTO dbo.tarn2_ticket_machine (" + columns
            + ", dateAdded) VALUES "
              "(7, '1030-8001', 103, '', 'TX1234', 'ws', '2025-11-01', '9C6000000000001', '', '', '', '', '', '2025-01-01'), "
              "(8, '1030-8001', 103, '', 'OTHER1', 'ws', '2025-11-01', '9C6000000000001', '', '', '', '', '', '2025-01-02'), "
              "(9, '1030-8001', 103, '', 'OTHER2', 'ws', '2025-11-01', '9C6000000000001', '', '', '', '', '', '2025-01-03'), "
              "(42, '1030-8001', 103, '2.05', 'OTHER', 'ws', '2025-11-01', '1C6400000000001', "
              "'K7M', 'Small', '256-768', '', '', '2025-01-04'), "
              "(12345, '1030-8002', 105, '2.05', 'TX1234', 'ws', '2025-12-01', '1C64000000FFBFF', "
              "'T-60', 'Big', '200-700', '406.001Mhz', '121.5Mhz / 243Mhz', '2025-01-05')");
    }

    void serverTest()
    {
        PromptScript prompts;
        MwTarn2AsTab page;
        // Reachable at start-up: no box.
        QTRY_VERIFY(!page.findChild<QTimer *>()->isActive());
        QCOMPARE(prompts.texts(), QStringList());

        // Down: offline, and a scan, which tests the server again without a question, sends
        // no ticket query; up again: the next scan finds it and asks it.
        QVERIFY(pg.pause());
        prompts.answer(serverQuestion, QMessageBox::No);
        page.slotTimeOut();
        QCOMPARE(prompts.texts(), QStringList{serverQuestion});
        Host host(&page);
        host.answers << "RX";
        host.show(beaconFields(k7mCode, "10500000-000000"));
        const int before = ticketStatements("hardware");
        type(&page, "partNbLine", labelText("AB1234500077"));
        QCOMPARE(ticketStatements("hardware"), before);
        QVERIFY(pg.resume());
        type(&page, "partNbLine", labelText("AB1234500078"));
        QCOMPARE(prompts.texts().count(serverQuestion), 1);
        QVERIFY(ticketStatements("hardware") > before);
    }

    void serialUsedByOtherHardware()
    {
        PromptScript prompts;
        MwTarn2AsTab page;
        Host host(&page);
        readyPage(page, host, "10500000-000000");
        child<QCheckBox>(&page, "dftHexIdBox")->click(); // Generate may enable
        prompts.answer("The serial number is already used.", QMessageBox::No);
        type(&page, "partNbLine", labelText("AB1234500042"));
        // Asked after the server's questions (each kept the label's value), of the pair kept.
        QCOMPARE(prompts.texts(),
                 (QStringList{"Serial number differ from server.", "Part number differ from server.",
                              "Squelch differ from server.", "The serial number is already used."}));
        QCOMPARE(prompts.find("The serial number is already used.")->informativeText,
                 QStringLiteral("Continue?"));
        for (const char *name : {"dateLine", "beaconSnLine", "beaconTacLine", "partNbLine"})
            QCOMPARE(text(&page, name), QString());
        // Nothing to write, print or make an ID for: Generate opens no coder, even called.
        for (const char *name : {"writeButton", "printButton", "hexIdButton"})
            QVERIFY2(!child<QPushButton>(&page, name)->isEnabled(), name);
        int dialogs = 0;
        VessoraQtTest::ModalAnswerer answerer(acceptHexIdDialogs(&dialogs));
        page.slotHexIdButton();
        QCOMPARE(dialogs, 0);
    }

    void serverRecordQuestions()
    {
        PromptScript prompts;
        MwTarn2AsTab page;
        Host host(&page);
        readyPage(page, host, "10500000-000000");
        prompts.answer("Serial number differ from server.", QMessageBox::No);
        prompts.answer("Part number differ from server.", QMessageBox::No);
        prompts.answer("Squelch differ from server.", QMessageBox::No);
        type(&page, "partNbLine", labelText("AB1234500042"));
        // The pair kept (12345, TAC 105) is this board's own: the other hardware's use of the
        // scanned serial number is not asked.
        QCOMPARE(prompts.texts(),
                 (QStringList{"Serial number differ from server.", "Part number differ from server.",
                              "Squelch differ from server."}));
        QCOMPARE(prompts.find("Serial number differ from server.")->informativeText,
                 QStringLiteral("Keep Datamatrix serial number?\r\nDatamatrix: 00042\r\nServeur: 12345"));
        QCOMPARE(prompts.find("Part number differ from server.")->informativeText,
                 QStringLiteral("Keep Datamatrix part number?\r\nDatamatrix: 1030-8001\r\nServeur: 1030-8002"));
        QCOMPARE(prompts.find("Squelch differ from server.")->informativeText,
                 QStringLiteral("Keep Beacon Squelch?\r\nBeacon: 256-768\r\nServeur: 200-700"));
        // The TAC is the kept part's (1030-8002) for the kept serial number.
        QCOMPARE(text(&page, "beaconSnLine"), QStringLiteral("12345"));
        QCOMPARE(text(&page, "beaconTacLine"), QStringLiteral("105"));
        QVERIFY(child<QComboBox>(&page, "refBeaconList")->itemText(0).startsWith("1030-8002 "));
        QVERIFY(child<QCheckBox>(&page, "bigBatBox")->isChecked());
        QCOMPARE(child<QSpinBox>(&page, "squelchLoBox")->value(), 200);
        QCOMPARE(child<QSpinBox>(&page, "squelchUpBox")->value(), 700);
        QVERIFY(child<QPushButton>(&page, "writeButton")->isEnabled());
    }

    void ticketShownForBeacon()
    {
        PromptScript prompts;
        MwTarn2AsTab page;
        Host host(&page);
        readyPage(page, host, "10512345-251201");
        QVERIFY(child<QCheckBox>(&page, "bigBatBox")->isChecked());
        // The LiveCode handled after the ESN shows its own ID; handled before, the ticket's.
        QCOMPARE(text(&page, "hexIdLine"), QStringLiteral("193DF380C6FFBFF"));
        QList<UNvField> fields = beaconFields("8002", "10512345-251201");
        fields.move(3, 0);
        host.show(fields);
        QCOMPARE(text(&page, "hexIdLine"), QStringLiteral("1C64000000FFBFF"));
        // A ticket row that is not complete changes nothing on the page.
        sql("SET ROLE " + pg.user() + "; INSERT INTO dbo.tarn2_ticket_machine (serial, tac) VALUES (555, 105)");
        MwTarn2AsTab other;
        Host otherHost(&other);
        readyPage(other, otherHost, "10500555-251201");
        QCOMPARE(text(&other, "hexIdLine"), QStringLiteral("193DF380C6FFBFF"));
        QVERIFY(child<QCheckBox>(&other, "smallBatBox")->isChecked());
    }

    void hexIdOfOtherHardware_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("keep") << int(QMessageBox::Yes);
        QTest::newRow("refuse") << int(QMessageBox::No);
    }
    void hexIdOfOtherHardware()
    {
        QFETCH(int, answer);
        qputenv("FAKE_HEXID_LIST", "9C6000000000001|12345|FFFE2FCE3000000000000DBD0E4FE0FF0F61");
        PromptScript prompts;
        MwTarn2AsTab page;
        Host host(&page);
        readyPage(page, host, "10500000-000000");
        type(&page, "partNbLine", labelText("AB1234512345", "1030-8002A1")); // this board's
        prompts.clear();
        prompts.answer("Hex ID already use on another part number.", QMessageBox::StandardButton(answer));
        int dialogs = 0;
        VessoraQtTest::ModalAnswerer answerer(acceptHexIdDialogs(&dialogs));
        page.slotHexIdButton();
        QCOMPARE(dialogs, 1);
        // Asked once, at the first row of other hardware.
        QCOMPARE(prompts.texts(), QStringList{"Hex ID already use on another part number."});
        QCOMPARE(prompts.asked().last().informativeText, QStringLiteral("Keep generated Hex ID?"));
        QCOMPARE(text(&page, "hexIdLine"),
                 answer == QMessageBox::Yes ? QStringLiteral("9C6000000000001")
                                            : QStringLiteral("193DF380C6FFBFF"));
    }

    void testIdSendsNoQuery()
    {
        qputenv("FAKE_HEXID_LIST", "193DF380C6FFBFF|12345|FFFE2F8C9EF9C0637FDFF83D15B783E0F66C");
        PromptScript prompts;
        MwTarn2AsTab page;
        Host host(&page);
        readyPage(page, host, "10500000-000000");
        type(&page, "partNbLine", labelText("AB1234512345", "1030-8002A1")); // this board's
        const int before = ticketStatements("HexID");
        int dialogs = 0;
        VessoraQtTest::ModalAnswerer answerer(acceptHexIdDialogs(&dialogs));
        page.slotHexIdButton();
        QCOMPARE(dialogs, 1);
        QCOMPARE(ticketStatements("HexID"), before);
        qputenv("FAKE_HEXID_LIST", "1C64000000FFBF0|12345|FFFE2F8E320000007FDFFD0FA4B483E0FCCA");
        page.slotHexIdButton();
        QVERIFY(ticketStatements("HexID") > before);
    }

    // A typed ID is written with its own LiveCode (no ticket check is made for it); the date
    // recorded is the scanned label's (its six-zeros rule is the ticket date text's own test).
    void typedHexIdAndDate()
    {
        sql("DELETE FROM dbo.tarn2_ticket_machine WHERE hardware = '70003'");
        PromptScript prompts;
        MwTarn2AsTab page;
        Host host(&page);
        readyPage(page, host, "10500000-000000", "70003");
        child<QCheckBox>(&page, "dftHexIdBox")->click(); // unlocks the typed ID
        type(&page, "partNbLine", labelText("AB1234500800", "1030-8002A1"));
        auto *hex = child<QLineEdit>(&page, "hexIdLine");
        QVERIFY(hex->isEnabled());
        hex->selectAll();
        // An ELT with serial number of TAC 105 (1030-8002), serial number 800.
        const QString typed = serialLocationId(4, 227, 105, 800);
        QTest::keyClicks(hex, typed);
        QList<QStringList> table;
        VessoraQtTest::ModalAnswerer answerer([&](QWidget *w) {
            auto *dialog = qobject_cast<TableDialog *>(w);
            if (!dialog)
                return false;
            auto *t = dialog->findChild<QTableWidget *>("tableWidget");
            table << QStringList{t->item(6, 1)->text()};
            dialog->accept();
            return true;
        });
        page.slotWriteConfig();
        QCOMPARE(table, QList<QStringList>{{"2025-12-01"}});
        QString record = idListOf(typed).section('|', 2) + "011173131225FFFFFF";
        record += liveCodeTrailer(record);
        QCOMPARE(host.writes.value(1), "perm/LiveCode/code=" + record);
        QCOMPARE(pg.psql("vsr", "SELECT dateProg FROM dbo.tarn2_ticket_machine WHERE hardware "
                                "= '70003'")
                     .trimmed(),
                 QStringLiteral("2025-12-01"));
    }

    // Generate, then Write: the ticket table, the ticket row and the five parameter writes in
    // order.
    void generateAndWrite_data()
    {
        QTest::addColumn<QString>("part"); // of the board's model
        QTest::addColumn<QString>("tac");
        QTest::addColumn<QString>("ids");
        QTest::addColumn<bool>("k7m");
        QTest::addColumn<bool>("large");
        QTest::addColumn<QString>("limit");
        QTest::addColumn<bool>("ticketQuery");
        // An ELT with serial number 1234 of TAC 105 (1030-8002, a T-60) and 241 (1030-80012, a
        // K7M).
        const QString t60 = idListOf(serialLocationId(4, 227, 105, 1234));
        const QString k7m = idListOf(serialLocationId(4, 227, 241, 1234));
        QTest::newRow("T-60 small") << "1030-8002" << "105" << t60 << false << false << "562" << true;
        QTest::newRow("T-60 large") << "1030-8002" << "105" << t60 << false << true << "fe0" << true;
        QTest::newRow("K7M small") << "1030-80012" << "241" << k7m << true << false << "18d" << true;
        QTest::newRow("K7M large, test ID")
            << "1030-80012" << "241" << "193DF380C6FFBFF|12345|FFFE2F8C9EF9C0637FDFF83D15B783E0F66C"
            << true << true << "8c4" << false;
    }
    void generateAndWrite()
    {
        QFETCH(QString, part);
        QFETCH(QString, tac);
        QFETCH(QString, ids);
        QFETCH(bool, k7m);
        QFETCH(bool, large);
        QFETCH(QString, limit);
        QFETCH(bool, ticketQuery);
        qputenv("FAKE_HEXID_LIST", ids.toUtf8());

        sql("DELETE FROM dbo.tarn2_ticket_machine WHERE hardware = '70000'");
        PromptScript prompts;
        MwTarn2AsTab page;
        Host host(&page);
        readyPage(page, host, "10500000-000000", "70000", k7m);
        child<QCheckBox>(&page, "dftHexIdBox")->click();
        type(&page, "partNbLine", labelText("AB1234501234", part + "A1"));
        (k7m ? child<QCheckBox>(&page, "k7mBox") : child<QCheckBox>(&page, "t60Box"))->setChecked(true);
        (large ? child<QCheckBox>(&page, "bigBatBox") : child<QCheckBox>(&page, "smallBatBox"))->setChecked(true);
        QVERIFY(child<QPushButton>(&page, "writeButton")->isEnabled());
        prompts.clear();

        int dialogs = 0;
        const int queries = ticketStatements("HexID");
        {
            VessoraQtTest::ModalAnswerer answerer(acceptHexIdDialogs(&dialogs));
            child<QPushButton>(&page, "hexIdButton")->click();
        }
        QCOMPARE(dialogs, 1);
        const QStringList id = ids.split('|');
        QCOMPARE(child<QLineEdit>(&page, "hexIdLine")->text(), id.at(0));
        QCOMPARE(ticketStatements("HexID") > queries, ticketQuery);

        QList<QStringList> table;
        bool batteryMarked = true;
        VessoraQtTest::ModalAnswerer answerer([&](QWidget *w) {
            auto *dialog = qobject_cast<TableDialog *>(w);
            if (!dialog)
                return false;
            auto *t = dialog->findChild<QTableWidget *>("tableWidget");
            for (int c = 0; c < t->columnCount(); ++c) {
                QStringList column;
                for (int r = 0; r < t->rowCount(); ++r)
                    column << t->item(r, c)->text();
                table << column;
            }
            batteryMarked = t->item(9, 1)->background().style() != Qt::NoBrush;
            dialog->accept();
            return true;
        });
        child<QPushButton>(&page, "writeButton")->click();
        QCOMPARE(table.size(), 3);
        QCOMPARE(table.at(0), (QStringList{"", "Serial Number", "Part Number", "TAC", "Software",
                                           "Hardware", "Date Prog", "HEX ID", "Beacon Type",
                                           "Battery", "Squelch"}));
        QCOMPARE(table.at(1), (QStringList{"Beacon", "1234", part, tac, "", "70000",
                                           "2025-12-01", id.at(0), k7m ? "K7M" : "T-60",
                                           large ? "Large" : "Small", "256-768"}));
        QCOMPARE(table.at(2), QStringList{"Database"} + QVector<QString>(10).toList());
        QVERIFY(batteryMarked); // against an empty database column

        QString record = id.at(2) + "011170131225FFFFFF";
        record += liveCodeTrailer(record);
        QCOMPARE(host.writes,
                 (QStringList{"product/esn=" + hexText(tac + "01234-251201").toLower(),
                              "perm/LiveCode/code=" + record, "perm/squelch_upper=300",
                              "perm/squelch_lower=100",
                              "param/liveMode/live_usage_fail_limite_mn=" + limit}));
        // The ticket row, with the host name and the server's date added.
        const QString row = pg.psql("vsr", "SELECT " + columns
                                               + " FROM dbo.tarn2_ticket_machine WHERE hardware = '70000'")
                                .trimmed();
        QCOMPARE(row, QStringList({"1234", part, tac, "", "70000", QHostInfo::localHostName(),
                                   "2025-12-01", id.at(0), k7m ? "K7M" : "T-60",
                                   large ? "Big" : "Small", "256-768", "406.001Mhz",
                                   "121.5Mhz / 243Mhz"})
                          .join('|'));
    }


    // Write writes and records only an ID of a protocol that the scanned part's product lists,
    // whose TAC is the scanned one (its product's for the serial number's block) and whose
    // serial number is the scanned one, typed or the beacon's own alike; otherwise one box
    // names what the ID carries and what to do, and nothing is written or recorded.
    void writeOnlyAFittingId_data()
    {
        const QString scanAgain = "Scan this beacon's own label, or generate the Hex ID again.";
        const QString again = "Generate the Hex ID again for this beacon's TAC and serial number.";
        const QString k7mNames = "\"Tarn2 K7M ELT\" lists Standard Location ELT SN, Standard "
                                 "Location ELT ICAO and Standard Location Test.";
        QTest::addColumn<QString>("label");   // 1030-8001: TAC 103 for serial numbers below 16384, 104 above
        QTest::addColumn<QString>("typed");   // none: the beacon's own test ID
        QTest::addColumn<QString>("box");     // the box's text; none: written
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("remedies");
        auto notFit = [](const QString &id) { return "Hex ID " + id + " does not fit the beacon to program."; };
        const QString elt103 = serialLocationId(4, 227, 103, 500);
        const QString elt104 = serialLocationId(4, 227, 104, 500);
        QTest::newRow("fits") << labelText("AB1234500500") << elt103 << QString() << QStringList()
                              << QStringList();
        QTest::newRow("second block fits") << labelText("AB1234516884") << elt104 << QString()
                                           << QStringList() << QStringList();
        // The edges of the blocks: the last serial number of a block has its TAC, the first
        // of the next the next TAC (the ID's serial number field counts within the block).
        QTest::newRow("the last serial number of the first block")
            << labelText("AB1234516383") << serialLocationId(4, 227, 103, 16383) << QString()
            << QStringList() << QStringList();
        QTest::newRow("the first serial number of the second block")
            << labelText("AB1234516384") << serialLocationId(4, 227, 104, 0) << QString()
            << QStringList() << QStringList();
        QTest::newRow("the last serial number of the last block")
            << labelText("AB1234532767") << serialLocationId(4, 227, 104, 16383) << QString()
            << QStringList() << QStringList();
        QTest::newRow("the beacon's own test ID") << labelText("AB1234500500") << QString()
                                                  << QString() << QStringList() << QStringList();
        QTest::newRow("the list's second TAC with a serial number of the first block")
            << labelText("AB1234500500") << elt104 << notFit(elt104)
            << QStringList("The Hex ID carries TAC 104; the page programs TAC 103.")
            << QStringList(again);
        const QString plb106 = serialLocationId(7, 227, 106, 500);
        QTest::newRow("a PLB of another part number")
            << labelText("AB1234500500") << plb106 << notFit(plb106)
            << QStringList({"The Hex ID is of the Standard Location PLB SN protocol; " + k7mNames,
                            "The Hex ID carries TAC 106; the page programs TAC 103."})
            << QStringList({scanAgain, again});
        const QString elt501 = serialLocationId(4, 227, 103, 501);
        QTest::newRow("another serial number")
            << labelText("AB1234500500") << elt501 << notFit(elt501)
            << QStringList("The Hex ID carries serial number 501; the page programs serial number 500.")
            << QStringList(again);
        QTest::newRow("the orbitography of a board's default")
            << labelText("AB1234500500") << "9C6000000000001" << notFit("9C6000000000001")
            << QStringList("The Hex ID is of the Orbitography protocol; " + k7mNames)
            << QStringList(scanAgain);
        QTest::newRow("an erased ID")
            << labelText("AB1234500500") << "FFFFFFFFFFFFFFF" << "No Hex ID to program."
            << QStringList("The LiveCode to be written is erased: its Hex ID FFFFFFFFFFFFFFF is no "
                           "beacon's identity.")
            << QStringList("Read the beacon again, or generate a Hex ID.");
        // A partly typed ID leaves the beacon's LiveCode as it was: the ticket would record
        // the typed text beside another ID written.
        QTest::newRow("a partly typed ID")
            << labelText("AB1234500500") << "1C6E35" << notFit("193DF380C6FFBFF")
            << QStringList("The Hex ID shown, 1C6E35, is not the one the LiveCode carries.")
            << QStringList("Read the beacon again, or generate a Hex ID.");
    }
    void writeOnlyAFittingId()
    {
        QFETCH(QString, label);
        QFETCH(QString, typed);
        QFETCH(QString, box);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, remedies);
        sql("DELETE FROM dbo.tarn2_ticket_machine WHERE hardware = '70004'");
        PromptScript prompts;
        MwTarn2AsTab page;
        Host host(&page);
        readyPage(page, host, "10500000-000000", "70004", true);
        child<QCheckBox>(&page, "dftHexIdBox")->click(); // unlocks the typed ID
        type(&page, "partNbLine", label);
        if (!typed.isEmpty()) {
            auto *hex = child<QLineEdit>(&page, "hexIdLine");
            hex->selectAll();
            QTest::keyClicks(hex, typed);
        }
        // The ID the LiveCode carries: a typed ID of 15 digits makes a new LiveCode.
        const QString id = typed.size() == 15 ? typed : QStringLiteral("193DF380C6FFBFF");
        int tables = 0;
        VessoraQtTest::ModalAnswerer answerer([&](QWidget *w) {
            auto *dialog = qobject_cast<TableDialog *>(w);
            if (!dialog)
                return false;
            ++tables;
            dialog->accept();
            return true;
        });
        prompts.clear();
        child<QPushButton>(&page, "writeButton")->click();
        QCOMPARE(tables, 1);
        const QString tickets = "SELECT count(*) FROM dbo.tarn2_ticket_machine WHERE hardware = '70004'";
        if (box.isEmpty()) {
            QCOMPARE(host.writes.size(), 5);
            QCOMPARE(liveCodeHexId(host.writes.at(1).section('=', 1)), id);
            QCOMPARE(prompts.texts(), QStringList());
            QCOMPARE(pg.psql("vsr", tickets).trimmed(), QStringLiteral("1"));
            return;
        }
        QCOMPARE(prompts.texts(), QStringList(box));
        const Asked &asked = *prompts.find(box);
        QCOMPARE(asked.informativeText,
                 lines.join('\n') + "\nNothing was written.\n" + remedies.join('\n'));
        QCOMPARE(asked.icon, QMessageBox::Warning);
        QCOMPARE(asked.title, QStringLiteral("Warning"));
        QVERIFY(host.writes.isEmpty());
        QCOMPARE(pg.psql("vsr", tickets).trimmed(), QStringLiteral("0"));
    }

    // "Default" ticked keeps Generate disabled: the refusal of the board's default ID says to
    // untick it first; unticked, the box's texts stay as they are.
    void defaultIdRefusalSaysHowToGenerate_data()
    {
        QTest::addColumn<bool>("untick");
        QTest::addColumn<QString>("remedy");
        QTest::newRow("Default ticked")
            << false
            << "Scan this beacon's own label, or generate the Hex ID again (untick \"Default\", "
               "then Generate).";
        QTest::newRow("Default unticked")
            << true << "Scan this beacon's own label, or generate the Hex ID again.";
    }
    void defaultIdRefusalSaysHowToGenerate()
    {
        QFETCH(bool, untick);
        QFETCH(QString, remedy);
        sql("DELETE FROM dbo.tarn2_ticket_machine WHERE hardware = '70005'");
        PromptScript prompts;
        MwTarn2AsTab page;
        Host host(&page);
        page.slotTimeOut();
        host.answers << "RX";
        QList<UNvField> board = beaconFields(k7mCode, "10500000-000000", "70005");
        board[3] = field("perm/LiveCode/code",
                         newLiveCode(QStringLiteral("FFFE2FCE3000000000000DBD0E4FE0FF0F61"), "70005"));
        host.show(board);
        page.slotSetEnable(true);
        QVERIFY(child<QCheckBox>(&page, "dftHexIdBox")->isChecked());
        if (untick)
            child<QCheckBox>(&page, "dftHexIdBox")->click();
        type(&page, "partNbLine", labelText("AB1234500800"));
        QCOMPARE(child<QPushButton>(&page, "hexIdButton")->isEnabled(), untick);
        VessoraQtTest::ModalAnswerer answerer(acceptTables());
        prompts.clear();
        child<QPushButton>(&page, "writeButton")->click();
        const QString box = "Hex ID 9C6000000000001 does not fit the beacon to program.";
        QCOMPARE(prompts.texts(), QStringList(box));
        QCOMPARE(prompts.find(box)->informativeText,
                 "The Hex ID is of the Orbitography protocol; \"Tarn2 K7M ELT\" lists Standard "
                 "Location ELT SN, Standard Location ELT ICAO and Standard Location Test.\n"
                 "Nothing was written.\n" + remedy);
        QVERIFY(host.writes.isEmpty());
        QCOMPARE(pg.psql("vsr", "SELECT count(*) FROM dbo.tarn2_ticket_machine WHERE hardware = "
                                "'70005'").trimmed(),
                 QStringLiteral("0"));
    }

    // An ID generated for one scan never reaches the beacon or a ticket after a scan of another
    // part number: the beacon's own ID shows again. A board that still holds its default
    // orbitography ID, which the part's product does not list, is written only with an ID
    // generated for its scan.
    void generatedForAnotherScanNeverWritten()
    {
        // An ELT with serial number of TAC 241 (1030-80012), serial number 800.
        const QString elt241 = serialLocationId(4, 227, 241, 800);
        qputenv("FAKE_HEXID_LIST", idListOf(elt241).toUtf8());
        sql("DELETE FROM dbo.tarn2_ticket_machine WHERE hardware = '70000'");
        PromptScript prompts;
        MwTarn2AsTab page;
        Host host(&page);
        page.slotTimeOut();
        host.answers << "RX";
        QList<UNvField> board = beaconFields(k7mCode, "10500000-000000", "70000");
        const QString defaultRecord =
            newLiveCode(QStringLiteral("FFFE2FCE3000000000000DBD0E4FE0FF0F61"), "70000");
        board[3] = field("perm/LiveCode/code", defaultRecord);
        host.show(board);
        page.slotSetEnable(true);
        QCOMPARE(text(&page, "hexIdLine"), QStringLiteral("9C6000000000001"));
        child<QCheckBox>(&page, "dftHexIdBox")->click();
        type(&page, "partNbLine", labelText("AB1234500800", "1030-80012A1"));
        int dialogs = 0;
        {
            VessoraQtTest::ModalAnswerer answerer(acceptHexIdDialogs(&dialogs));
            child<QPushButton>(&page, "hexIdButton")->click();
        }
        QCOMPARE(child<QLineEdit>(&page, "hexIdLine")->text(), elt241);
        type(&page, "partNbLine", labelText("AB1234500800", "1030-8001A1"));
        QCOMPARE(text(&page, "beaconTacLine"), QStringLiteral("103"));
        QCOMPARE(text(&page, "hexIdLine"), QStringLiteral("9C6000000000001"));
        VessoraQtTest::ModalAnswerer answerer(acceptTables());
        prompts.clear();
        child<QPushButton>(&page, "writeButton")->click();
        QCOMPARE(prompts.texts(),
                 QStringList("Hex ID 9C6000000000001 does not fit the beacon to program."));
        QVERIFY(host.writes.isEmpty());
        const QString ticket = "SELECT tac || '|' || HexID FROM dbo.tarn2_ticket_machine "
                               "WHERE hardware = '70000'";
        QCOMPARE(pg.psql("vsr", ticket).trimmed(), QString());

        // Generated for this scan: written and ticketed.
        const QString elt103 = serialLocationId(4, 227, 103, 800);
        qputenv("FAKE_HEXID_LIST", idListOf(elt103).toUtf8());
        {
            VessoraQtTest::ModalAnswerer generated(acceptHexIdDialogs(&dialogs));
            child<QPushButton>(&page, "hexIdButton")->click();
        }
        prompts.clear();
        child<QPushButton>(&page, "writeButton")->click();
        QCOMPARE(prompts.texts(), QStringList());
        QCOMPARE(liveCodeHexId(host.writes.value(1).section('=', 1)), elt103);
        QCOMPARE(pg.psql("vsr", ticket).trimmed(), "103|" + elt103);
    }

    // An ID settled for the board, typed or generated, stays the one shown, written and
    // recorded through a read of the same board, though the server's ticket of the ESN read
    // and the LiveCode read carry other IDs.
    void settledIdKeptAtAReRead_data()
    {
        QTest::addColumn<bool>("typed"); // else generated after the scan
        QTest::newRow("typed") << true;
        QTest::newRow("generated") << false;
    }
    void settledIdKeptAtAReRead()
    {
        QFETCH(bool, typed);
        // An ELT with serial number of TAC 105 (1030-8002), serial number 12346.
        const QString settled = serialLocationId(4, 227, 105, 12346);
        qputenv("FAKE_HEXID_LIST", idListOf(settled).toUtf8());
        sql("DELETE FROM dbo.tarn2_ticket_machine WHERE hardware = '70006'");
        sql("SET ROLE " + pg.user() + "; INSERT INTO dbo.tarn2_ticket_machine (" + columns
            + ") VALUES (12346, '1030-8002', 105, '2.05', '70006', 'ws', '2025-12-01', "
              "'1C64000000FFBFF', 'T-60', 'Small', '256-768', '406.001Mhz', '121.5Mhz / 243Mhz')");
        PromptScript prompts;
        MwTarn2AsTab page;
        Host host(&page);
        readyPage(page, host, "10512346-251201", "70006");
        child<QCheckBox>(&page, "dftHexIdBox")->click(); // unlocks the typed ID and Generate
        const QString label = labelText("AB1234512346", "1030-8002A1");
        if (typed) {
            auto *hex = child<QLineEdit>(&page, "hexIdLine");
            hex->selectAll();
            QTest::keyClicks(hex, settled);
        } else {
            type(&page, "partNbLine", label);
            int dialogs = 0;
            VessoraQtTest::ModalAnswerer answerer(acceptHexIdDialogs(&dialogs));
            page.slotHexIdButton();
            QCOMPARE(dialogs, 1);
        }
        QCOMPARE(text(&page, "hexIdLine"), settled);
        // Read again, the LiveCode before the ESN: the ticket's ID would come last.
        QList<UNvField> fields = beaconFields(t60Code, "10512346-251201", "70006");
        fields.move(3, 0);
        host.show(fields);
        QCOMPARE(text(&page, "hexIdLine"), settled);
        if (typed)
            type(&page, "partNbLine", label);
        QCOMPARE(text(&page, "hexIdLine"), settled);

        VessoraQtTest::ModalAnswerer answerer(acceptTables());
        prompts.clear();
        child<QPushButton>(&page, "writeButton")->click();
        QCOMPARE(prompts.texts(), QStringList());
        QCOMPARE(liveCodeHexId(host.writes.value(1).section('=', 1)), settled);
        QStringList recorded{"1C64000000FFBFF", settled}; // the server's, then Write's
        recorded.sort();
        QCOMPARE(pg.psql("vsr", "SELECT string_agg(HexID, ',' ORDER BY HexID) FROM "
                                "dbo.tarn2_ticket_machine WHERE hardware = '70006'")
                     .trimmed(),
                 recorded.join(','));
    }

    // Write checks the identity again at the write itself: another board read while its table
    // is open leaves nothing to write or record.
    void writeChecksTheIdentityAtTheWrite()
    {
        sql("DELETE FROM dbo.tarn2_ticket_machine WHERE hardware IN ('70007', '70008')");
        PromptScript prompts;
        MwTarn2AsTab page;
        Host host(&page);
        readyPage(page, host, "10500000-000000", "70007");
        type(&page, "partNbLine", labelText("AB1234500900", "1030-8002A1"));
        QVERIFY(child<QPushButton>(&page, "writeButton")->isEnabled());
        int tables = 0;
        VessoraQtTest::ModalAnswerer answerer([&](QWidget *w) {
            auto *dialog = qobject_cast<TableDialog *>(w);
            if (!dialog)
                return false;
            ++tables;
            host.show(beaconFields(t60Code, "10500000-000000", "70008"));
            dialog->accept();
            return true;
        });
        prompts.clear();
        page.slotWriteConfig();
        QCOMPARE(tables, 1);
        QCOMPARE(prompts.texts(), QStringList("The identity to write is not whole."));
        QVERIFY(prompts.asked().last().informativeText.endsWith("Nothing was written."));
        QVERIFY(host.writes.isEmpty());
        QCOMPARE(pg.psql("vsr", "SELECT count(*) FROM dbo.tarn2_ticket_machine WHERE hardware "
                                "IN ('70007', '70008')")
                     .trimmed(),
                 QStringLiteral("0"));
    }

    // Two boards in turn whose PCB identification identifies none (the same bytes on both):
    // the hardware text of one is no key to the other's ticket. The second board's scan offers
    // no server record as its own (No to "Serial number differ from server." would write the
    // first board's serial), the first board's serial is "already used", a box says what the
    // board needs, and no ticket stores the bytes read. Two valid boards beside them.
    void boardsWithoutIdentificationInTurn_data()
    {
        QTest::addColumn<QString>("identA");
        QTest::addColumn<QString>("identB");
        QTest::addColumn<QString>("named"); // the board's name in its line; empty: its text
        const auto padded = [](const QString &hex) { return hex.leftJustified(60, '0'); };
        int sum = 0;
        for (const char c : QByteArray("ET4321"))
            sum += c;
        const QString tail = hexText(QStringLiteral("ET4321*%1").arg(sum % 256, 2, 16, QChar('0')).toUpper());
        const QString erased = QStringLiteral("FF").repeated(30);
        const QString zero = QStringLiteral("00").repeated(30);
        const QString partly = padded(QStringLiteral("FF").repeated(12) + tail);
        QTest::newRow("erased") << erased << erased << "no PCB identification (erased)";
        QTest::newRow("all zero bytes") << zero << zero << "no PCB identification (blank)";
        QTest::newRow("erased bytes before a valid text")
            << partly << partly << "no PCB identification (partly erased)";
        QTest::newRow("two valid boards")
            << padded(hexText("70021")) << padded(hexText("70022")) << QString();
    }
    void boardsWithoutIdentificationInTurn()
    {
        QFETCH(QString, identA);
        QFETCH(QString, identB);
        QFETCH(QString, named);
        sql("DELETE FROM dbo.tarn2_ticket_machine WHERE serial IN (1501, 1502)");
        const QString serialQuestion = QStringLiteral("Serial number differ from server.");
        const QString usedQuestion = QStringLiteral("The serial number is already used.");
        PromptScript prompts;
        prompts.answer(serialQuestion, QMessageBox::No);
        prompts.answer(usedQuestion, QMessageBox::No);
        MwTarn2AsTab page;
        Host host(&page);
        page.slotTimeOut();
        host.answers << "RX";
        const auto board = [](const QString &ident, const QString &esn) {
            QList<UNvField> list = beaconFields(t60Code, esn);
            list[1] = field("product/pcb_ident", ident);
            return list;
        };
        const auto scan = [&](const QString &serial) {
            type(&page, "partNbLine", labelText("AB12345" + serial, "1030-8002A1"));
        };
        const auto write = [&] {
            VessoraQtTest::ModalAnswerer answerer(acceptTables());
            child<QPushButton>(&page, "writeButton")->click();
        };
        const QStringList told =
            named.isEmpty() ? QStringList() : QStringList("The board has " + named + ".");

        // Board A: its own serial written and recorded, then read as written.
        host.show(board(identA, "10500000-000000"));
        page.slotSetEnable(true);
        scan("01501");
        write();
        QCOMPARE(host.writes.value(0), "product/esn=" + hexText("10501501-251201").toLower());
        QCOMPARE(prompts.texts(), told);
        host.show(board(identA, "10501501-251201"));

        // Board B, fresh, in its place.
        host.writes.clear();
        prompts.clear();
        host.show(board(identB, "10500000-000000"));
        auto *hardwareLine = child<QLineEdit>(&page, "txIdLine");
        QCOMPARE(hardwareLine->text(), named.isEmpty() ? QStringLiteral("70022") : QString());
        QCOMPARE(hardwareLine->placeholderText(), named);
        QCOMPARE(child<QTextBrowser>(&page, "infoBrowser")->toPlainText(),
                 QStringLiteral("Another board is in front of the pen (%1): scan its label.")
                     .arg(named.isEmpty() ? QStringLiteral("70022") : named));
        // Board A's serial is another board's.
        scan("01501");
        QVERIFY(text(&page, "beaconSnLine").isEmpty());
        QCOMPARE(prompts.texts(), told + QStringList(usedQuestion));
        // Its own: no server record offered as its own; written as scanned.
        prompts.clear();
        scan("01502");
        QCOMPARE(text(&page, "beaconSnLine"), QStringLiteral("01502"));
        write();
        QCOMPARE(host.writes.value(0), "product/esn=" + hexText("10501502-251201").toLower());
        QCOMPARE(prompts.texts(), told);
        QCOMPARE(pg.psql("vsr", "SELECT string_agg(serial || '|' || hardware, ',' ORDER BY serial) "
                                "FROM dbo.tarn2_ticket_machine WHERE serial IN (1501, 1502)")
                     .trimmed(),
                 named.isEmpty() ? QStringLiteral("1501|70021,1502|70022")
                                 : QStringLiteral("1501|,1502|"));
    }
};

QTEST_MAIN(TestProductionTickets)
#include "test_production_tickets.moc"
