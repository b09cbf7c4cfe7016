// The read that confirms the board in front of the pen before the production tab's Write and
// Print, against a scripted window (Host::answer) and the private ticket server: another board
// refuses the operation and leaves the tab holding no board until a Read All, so that a second
// click does nothing; a board that does not answer is asked again at the next click; a pen lost
// or no connection is told at once.
#include "production_fixture.h"
#include "served_machine.h"

#include "PgTestServer.h"
#include "TableDialog.h"
#include "UBriefOpen.h"

#include <qt_test_env.h>

#include <QElapsedTimer>
#include <QPushButton>
#include <QTextBrowser>
#include <QtTest>

using namespace ProductionTest;

namespace {

enum class Operation { Write, Print };
// Where the connection ends in the pen-lost rows.
enum class Lost { BeforeTheClick, WhileTheTableIsShown, AtTheConfirm };

const QString label = labelText("AB1234500900", "1030-8002A1");
const QString notRead = QStringLiteral("The board in front of the pen could not be read.");
const QString checkPen = QStringLiteral("\nCheck the pen and the board, then try again.");
const QString readAllThenScan =
    QStringLiteral("\nRead All, then scan the label of the board in front of the pen.");
const QString noBoardLine = QStringLiteral(
    "Another board is in front of the pen, not read whole: Read All, then scan its label.");

QString notDone(Operation op)
{
    return op == Operation::Write ? QStringLiteral("Nothing was written.")
                                  : QStringLiteral("Nothing was printed.");
}

} // namespace

class TestProductionConfirm : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    VessoraPg::TestServer pg;

    // The tab showing a T-60 board `pcb` read whole and its label scanned: Write and Print
    // ready. A PCB identification of nine characters makes its field as wide as another
    // board's (PenBoard::otherIdentHex).
    static void readyBoard(MwTarn2AsTab &page, Host &host, const QString &pcb)
    {
        page.slotTimeOut();
        host.answers << "RX";
        host.show(beaconFields(t60Code, "10500000-000000", pcb));
        page.slotSetEnable(true);
        type(&page, "partNbLine", label);
    }
    // A Read All of the board in front of the pen, as a list made without a window.
    static void readAll(Host &host)
    {
        QList<UNvField> list;
        for (const UNvField &field : host.board) {
            UNvField copy = field.detached();
            copy.setReadNumber(0);
            list << copy;
        }
        host.show(list);
    }
    // One click of the operation, its table accepted (`atTable` first) or its print dialog
    // closed; the print dialogs opened.
    static int click(MwTarn2AsTab &page, Operation op, const std::function<void()> &atTable = {})
    {
        int printDialogs = 0;
        VessoraQtTest::ModalAnswerer answerer([&](QWidget *w) {
            if (auto *table = qobject_cast<TableDialog *>(w)) {
                if (atTable)
                    atTable();
                table->accept();
                return true;
            }
            if (w->objectName() != QLatin1String("fakePrintDialog"))
                return false;
            ++printDialogs;
            static_cast<QDialog *>(w)->reject();
            return true;
        });
        if (op == Operation::Write)
            page.slotWriteConfig();
        else
            page.slotPrintLabels();
        return printDialogs;
    }
    int ticketRows()
    {
        return pg.psql("vsr", "SELECT count(*) FROM dbo.tarn2_ticket_machine").trimmed().toInt();
    }
    static QString info(MwTarn2AsTab &page)
    {
        return child<QTextBrowser>(&page, "infoBrowser")->toPlainText();
    }
    static bool enabled(MwTarn2AsTab &page, const char *name)
    {
        return child<QPushButton>(&page, name)->isEnabled();
    }
    // Nothing written, recorded or printed.
    void nothingDone(const Host &host, int printDialogs)
    {
        QVERIFY2(host.writes.isEmpty(), qPrintable(host.writes.join(" / ")));
        QCOMPARE(ticketRows(), 0);
        QCOMPARE(printDialogs, 0);
    }
    // Written and recorded once, or printed.
    void done(Operation op, const Host &host, int printDialogs)
    {
        if (op == Operation::Write) {
            QCOMPARE(host.writes.size(), 5);
            QCOMPARE(host.writes.first(), "product/esn=" + hexText("10500900-251201").toLower());
            QCOMPARE(ticketRows(), 1);
        } else {
            QCOMPARE(printDialogs, 1);
        }
    }
    void sql(const QString &statement)
    {
        bool ok = false;
        pg.psql("vsr", statement, &ok);
        QVERIFY2(ok, qPrintable(statement + ": " + pg.lastError()));
    }

private slots:
    void initTestCase()
    {
        const QString error = setUpServedMachine(env, pg);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // A loaded machine may take longer than the page's own test limit to log in.
        records::setBriefOpenLimitMs(30000);
        MwTarn2AsTab::setPrintLibraryPath(QStringLiteral(FAKE_LABEL_PRINTER));
    }
    void init() { sql("DELETE FROM dbo.tarn2_ticket_machine"); }

    // Another board answers the confirm: the operation is refused with a box naming it, and the
    // answer is not taken (the page behind the box still shows the board held). The tab then
    // holds no board: nothing shown as read, the label dropped, the buttons off. A second click
    // with no read between asks nothing and does nothing; a label is not taken. After a Read All
    // the board in front of the pen is held, its label taken and the operation done.
    void anotherBoardRefusedTwice_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("pcb");        // the board held
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("boardThere"); // its name in the info line once read
        struct Row
        {
            const char *name;
            PenBoard::Answer answer;
            const char *pcb;
            const char *board;
            const char *boardThere;
        };
        // Boards with a blank PCB identification look alike but for their ESN.
        const Row rows[] = {
            {"another PCB identification", PenBoard::Answer::OtherIdent, "PCB071000", "0077777",
             " (0077777)"},
            {"the same PCB identification with another ESN", PenBoard::Answer::OtherEsn,
             "PCB071000", "PCB071000 (ESN 10399999-251201)", " (PCB071000)"},
            {"a blank PCB identification with another ESN", PenBoard::Answer::OtherEsn, "",
             "no PCB identification (blank) (ESN 10399999-251201)",
             " (no PCB identification (blank))"},
        };
        for (const Operation op : {Operation::Write, Operation::Print}) {
            for (const Row &row : rows)
                QTest::addRow("%s, %s", op == Operation::Write ? "Write" : "Print", row.name)
                    << int(op) << int(row.answer) << row.pcb
                    << QStringLiteral("Another board is in front of the pen: %1.").arg(row.board)
                    << row.boardThere;
        }
    }
    void anotherBoardRefusedTwice()
    {
        QFETCH(int, op);
        QFETCH(int, answer);
        QFETCH(QString, pcb);
        QFETCH(QString, box);
        QFETCH(QString, boardThere);
        const auto operation = Operation(op);
        PromptScript prompts;
        MwTarn2AsTab page;
        Host host(&page);
        readyBoard(page, host, pcb);
        QVERIFY(enabled(page, "writeButton") && enabled(page, "printButton"));

        host.answer = PenBoard::Answer(answer);
        QString shownAtTheBox;
        prompts.onAsk = [&] {
            shownAtTheBox = text(&page, "txIdLine") + '|' + text(&page, "beaconSnLine") + '|'
                            + text(&page, "partNbLine");
        };
        prompts.clear();
        int printDialogs = click(page, operation);
        QCOMPARE(prompts.texts(), QStringList(box));
        QCOMPARE(prompts.asked().last().informativeText, notDone(operation) + readAllThenScan);
        QCOMPARE(shownAtTheBox, pcb + "|00900|" + label);
        QCOMPARE(host.reads, QStringList("product"));
        nothingDone(host, printDialogs);

        // No board held.
        for (const char *name : {"txIdLine", "beaconTacLine", "beaconSnLine", "dateLine",
                                 "hexIdLine", "csFreqEdit", "homFreqEdit", "partNbLine"})
            QVERIFY2(text(&page, name).isEmpty(), name);
        QCOMPARE(info(page), noBoardLine);
        for (const char *name : {"writeButton", "printButton", "hexIdButton"})
            QVERIFY2(!enabled(page, name), name);

        // The second click: nothing asked, nothing done.
        prompts.onAsk = nullptr;
        prompts.clear();
        printDialogs = click(page, operation);
        QCOMPARE(host.reads.size(), 1);
        nothingDone(host, printDialogs);
        if (operation == Operation::Write) {
            QCOMPARE(prompts.texts(), QStringList("The identity to write is not whole."));
            QCOMPARE(prompts.asked().last().informativeText,
                     noBoardLine + QStringLiteral("\nNothing was written."));
        } else {
            QCOMPARE(prompts.texts(), QStringList());
        }
        type(&page, "partNbLine", label);
        QVERIFY(text(&page, "beaconSnLine").isEmpty());
        QVERIFY(!enabled(page, "writeButton"));

        // Read All: the board in front of the pen is held.
        readAll(host);
        QCOMPARE(info(page),
                 QStringLiteral("Another board is in front of the pen%1: scan its label.")
                     .arg(boardThere));
        QVERIFY(!text(&page, "beaconSnLine").isEmpty()); // shown as read
        prompts.clear();
        type(&page, "partNbLine", label);
        QVERIFY(enabled(page, "writeButton"));
        printDialogs = click(page, operation);
        // A board without a PCB identification is told so at its scan.
        QCOMPARE(prompts.texts(),
                 pcb.isEmpty() ? QStringList("The board has no PCB identification (blank).")
                               : QStringList());
        QCOMPARE(host.reads.size(), 2);
        done(operation, host, printDialogs);
    }

    // A board that does not answer the confirm: refused with the box that it could not be read;
    // the board held and its label stay, and the next click confirms again and, the board
    // answering, is done.
    void noAnswerConfirmsAgain_data()
    {
        QTest::addColumn<int>("op");
        QTest::newRow("Write") << int(Operation::Write);
        QTest::newRow("Print") << int(Operation::Print);
    }
    void noAnswerConfirmsAgain()
    {
        QFETCH(int, op);
        const auto operation = Operation(op);
        PromptScript prompts;
        MwTarn2AsTab page;
        Host host(&page);
        readyBoard(page, host, "PCB071001");

        host.answer = PenBoard::Answer::NoAnswer;
        prompts.clear();
        int printDialogs = click(page, operation);
        QCOMPARE(prompts.texts(), QStringList(notRead));
        QCOMPARE(prompts.asked().last().informativeText, notDone(operation) + checkPen);
        QCOMPARE(host.reads.size(), 1);
        nothingDone(host, printDialogs);
        QCOMPARE(text(&page, "txIdLine"), QStringLiteral("PCB071001"));
        QCOMPARE(text(&page, "beaconSnLine"), QStringLiteral("00900"));
        QVERIFY(enabled(page, "writeButton"));

        host.answer = PenBoard::Answer::SameBoard;
        prompts.clear();
        printDialogs = click(page, operation);
        QCOMPARE(prompts.texts(), QStringList());
        QCOMPARE(host.reads.size(), 2);
        done(operation, host, printDialogs);
    }

    // The pen lost, or no connection at the click: at once, the box that the board could not
    // be read (not what the identity lacks), nothing done.
    void penLostToldAtOnce_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<int>("lost");
        QTest::addColumn<int>("reads"); // the confirming reads asked
        QTest::newRow("Write, not connected")
            << int(Operation::Write) << int(Lost::BeforeTheClick) << 0;
        QTest::newRow("Write, the pen lost while the table is shown")
            << int(Operation::Write) << int(Lost::WhileTheTableIsShown) << 0;
        QTest::newRow("Write, the pen lost at the confirm")
            << int(Operation::Write) << int(Lost::AtTheConfirm) << 1;
        QTest::newRow("Print, not connected")
            << int(Operation::Print) << int(Lost::BeforeTheClick) << 0;
        QTest::newRow("Print, the pen lost at the confirm")
            << int(Operation::Print) << int(Lost::AtTheConfirm) << 1;
    }
    void penLostToldAtOnce()
    {
        QFETCH(int, op);
        QFETCH(int, lost);
        QFETCH(int, reads);
        const auto operation = Operation(op);
        PromptScript prompts;
        MwTarn2AsTab page;
        Host host(&page);
        readyBoard(page, host, "PCB071002");
        // As the window ends the connection.
        auto connectionEnds = [&page] {
            page.slotSetEnable(false);
            page.slotClear();
        };
        if (Lost(lost) == Lost::BeforeTheClick)
            connectionEnds();
        if (Lost(lost) == Lost::AtTheConfirm)
            host.answer = PenBoard::Answer::PortLost;

        prompts.clear();
        QElapsedTimer clock;
        clock.start();
        const int printDialogs = click(
            page, operation,
            Lost(lost) == Lost::WhileTheTableIsShown ? connectionEnds : std::function<void()>());
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(prompts.texts(), QStringList(notRead));
        QCOMPARE(prompts.asked().last().informativeText, notDone(operation) + checkPen);
        QCOMPARE(host.reads.size(), reads);
        nothingDone(host, printDialogs);
    }
};

QTEST_MAIN(TestProductionConfirm)
#include "test_production_confirm.moc"
