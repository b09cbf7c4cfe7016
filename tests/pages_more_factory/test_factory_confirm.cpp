// The marine factory page's confirming read before Program, Print and Reset Factory, the board in
// front of the pen answering as another board (another PCB identification, or the same one with
// another ESN), not at all, or with the pen lost. The board held is 0012345 without its checksum
// (a fix pending) and without an ESN (its CSN from the ticket server's pool).
// Another board: the operation is refused, the page holds no board (nothing settled for the board
// before stays, every value line not read) and a second click is refused before any read: nothing
// written, reset, printed, logged or recorded, until a Read All. No answer: refused, the board
// stays held and the next click confirms again. The pen lost: the box at once.
#include "MainWindow.h"
#include "PageHost.h"
#include "PgTestServer.h"
#include "ULogSql.h"
#include "board_read_standin.h"
#include "factory_fixture.h"
#include "printClass.h"
#include "qt_test_env.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>
#include <utility>

using namespace PagesMoreFixture;
using namespace FactoryFixture;

namespace {

enum class Operation { Program, Print, ResetFactory };

struct OperationOf
{
    const char *button;
    void (MwFactoryTab::*slot)();
    QString question; // asked before the confirming read
    QString notDone;
    QString recordRef; // the ticket record it makes (Program: of the acceptance-test form)
};

OperationOf operationOf(Operation operation)
{
    switch (operation) {
    case Operation::Program:
        return {"progButton", &MwFactoryTab::slotProgBeacon, "Programmed Information",
                "Nothing was programmed or recorded.", "Unprog"};
    case Operation::Print:
        return {"printButton", &MwFactoryTab::slotPrintLabels, "Beacon has not been programmed.",
                "Nothing was printed or recorded.", "Print"};
    case Operation::ResetFactory:
        break;
    }
    return {"resetButton", &MwFactoryTab::slotResetBatt, "Beacon history will be reset.",
            "Nothing was reset or recorded.", "Reset"};
}

const char *const valueLineNames[] = {"zNbText",      "pcbSnText",    "csnSnText",
                                      "hexIdText",    "aisText",      "gnssText",
                                      "gnssTestText", "selfTestText", "prodActiveText",
                                      "batteryText"};

const QString notReadBox = QStringLiteral("The board in front of the pen could not be read.");

// Board 1: its PCB identification without its checksum, no ESN.
Beacon boardOne()
{
    Beacon b;
    b.pcb = QStringLiteral("0012345");
    b.esn.clear();
    return b;
}

// The board's values as the window's list holds them after a Read All, transfer `read`.
QList<UNvField> readAll(const Beacon &b, quint64 read)
{
    QList<UNvField> list = fields(b);
    for (UNvField &f : list)
        f.setReadNumber(read);
    return list;
}

} // namespace

class TestFactoryConfirm : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    VessoraPg::TestServer pg;
    std::unique_ptr<PromptRecorder> prompts;
    std::unique_ptr<PrintLog> printLog;
    std::unique_ptr<PageHost> host;
    std::unique_ptr<BoardReadStandIn<MwFactoryTab>> pen;
    std::unique_ptr<Requests> requests;
    MwFactoryTab *page = nullptr;

    QPushButton *button(const char *name) { return child<QPushButton>(page, name); }

    // The operation by its button, or by its slot (a click that its button, off, would not
    // pass on); Print with the chooser's first document. The number of choosers answered.
    int operate(Operation operation, bool bySlot = false)
    {
        const OperationOf op = operationOf(operation);
        const std::function<void()> start = [this, op, bySlot] {
            if (bySlot)
                (page->*op.slot)();
            else
                button(op.button)->click();
        };
        if (operation == Operation::Print)
            return printFirstDocument(page, start);
        start();
        return 0;
    }

    // What the operations left: the page's requests, the documents printed, the local log's
    // rows and the ticket server's records.
    QString done()
    {
        return QStringLiteral("requests [%1] printed %2 logged %3 records [%4]")
            .arg(requests->list.join(QLatin1Char('|')))
            .arg(printLog->calls().size())
            .arg(ULogSql().execQuery(QStringLiteral("SELECT count(*) FROM Programming")))
            .arg(pg.psqlOrWarn("beacons", "SELECT string_agg(ref, ',') FROM prog_records_new"));
    }
    static QString nothingDone() { return QStringLiteral("requests [] printed 0 logged 0 records []"); }

private slots:
    void initTestCase()
    {
        const QString failed = setUpCatalogue(
            env,
            {{"Corda AIS Auto", 128, "Halvern", "EPIRB", "GNSS;AIS;121.5;AUTORELEASE", "289", 10,
              "Standard Location EPIRB SN", "CRD-2", "2510-0128-A", "CRD2", "Corda"}});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QVERIFY(writeWorkingFiles({"MID - Country", "232 - United Kingdom"}));
        QVERIFY2(pg.start({128}), qPrintable(pg.lastError()));
        QVERIFY(pg.writeSiteSettings(env.machineDir()));
        MwFactoryTab::setProgramFolder(env.root() + QStringLiteral("/program"));
        QVERIFY(writeVqx("128", "1,product/nvram_layout_version,0x38\r\n"));
        printClass::setLibraryPath(QStringLiteral(STANDIN_PRINTER_DIR "/LabelPrinter"));
    }

    // Board 1 shown, the server reachable: the PCB fix taken, the CSN the pool holds for it.
    void init()
    {
        QFile::remove(ULogSql::databasePath());
        pg.psqlOrWarn("ticket_machine", "DELETE FROM halvern_z128; INSERT INTO halvern_z128 (id, "
                                        "beaconid) VALUES (359, '0012345')");
        pg.psqlOrWarn("beacons", "DELETE FROM prog_records_new");
        prompts.reset(new PromptRecorder(QMessageBox::Yes));
        printLog.reset(new PrintLog(env.tmp() + QStringLiteral("/print.log")));
        host.reset(new PageHost(QStringLiteral("factory")));
        page = qobject_cast<MwFactoryTab *>(host->page());
        QVERIFY(page);
        pen.reset(new BoardReadStandIn<MwFactoryTab>(host->mainWindow(), page));
        requests.reset(new Requests(page));
        page->slotTimeOut();
        QVERIFY(page->isServerReachable());
        emit host->mainWindow()->sigSetInfos(fields(boardOne()));
        emit host->mainWindow()->sigSetEnable(true);
        QVERIFY(!page->pendingPcbIdentFix().isEmpty());
        QCOMPARE(page->esnText(), QString("000359-A"));
        for (const char *name : {"progButton", "printButton", "resetButton"})
            QVERIFY2(button(name)->isEnabled(), name);
        prompts->clear();
    }

    void cleanup()
    {
        requests.reset();
        pen.reset();
        host.reset();
        page = nullptr;
        printLog.reset();
        prompts.reset();
    }

    void anotherBoardHoldsNone_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("found"); // the board the refusal names
        QTest::addColumn<QString>("pcb");   // its PCB identification
        const QString otherIdent = QStringLiteral("0077777");
        const QString otherEsn = QStringLiteral("0012345 (ESN 10399999-251201)");
        for (const auto &[name, operation] : {std::pair("Program", Operation::Program),
                                              std::pair("Print", Operation::Print),
                                              std::pair("Reset Factory", Operation::ResetFactory)}) {
            QTest::addRow("%s, another PCB", name)
                << int(operation) << int(PenBoard::Answer::OtherIdent) << otherIdent << otherIdent;
            QTest::addRow("%s, same PCB, another ESN", name)
                << int(operation) << int(PenBoard::Answer::OtherEsn) << otherEsn << QString("0012345");
        }
    }

    // Refused; then no board held: every value line not read, nothing settled for board 1 left,
    // the operations off. A second click is refused before any read, with the box of a board
    // not read whole; nothing is done. A Read All holds the board again: the operation works.
    void anotherBoardHoldsNone()
    {
        QFETCH(int, operation);
        QFETCH(int, answer);
        QFETCH(QString, found);
        QFETCH(QString, pcb);
        const OperationOf op = operationOf(Operation(operation));
        pen->answer = PenBoard::Answer(answer);
        QList<UNvField> windowList; // what the window holds, as it last showed it
        QObject listen;
        connect(host->mainWindow(), &MainWindow::sigSetInfos, &listen,
                [&windowList](const QList<UNvField> &list) { windowList = list; });

        QCOMPARE(operate(Operation(operation)), operation == int(Operation::Print) ? 1 : 0);
        QCOMPARE(pen->reads, 1);
        // The answer is not taken as a board: nothing asked of it (its PCB checksum).
        QCOMPARE(prompts->texts(),
                 (QStringList{op.question,
                              QStringLiteral("Another board is in front of the pen: %1.").arg(found)}));
        QVERIFY2(prompts->requests().last().informativeText.startsWith(op.notDone + "\n"),
                 qPrintable(prompts->requests().last().informativeText));
        QCOMPARE(done(), nothingDone());

        emit host->mainWindow()->sigSetEnable(true);
        for (const char *name : valueLineNames) {
            QVERIFY2(child<QLineEdit>(page, name)->text().isEmpty(), name);
            QCOMPARE(child<QLineEdit>(page, name)->placeholderText(), QString("not read"));
        }
        QVERIFY(page->pendingPcbIdentFix().isEmpty());
        QVERIFY(page->liveCodeRecord().isEmpty());
        QVERIFY(page->esnText().isEmpty());
        for (const char *name : {"progButton", "printButton", "resetButton"})
            QVERIFY2(!button(name)->isEnabled(), name);

        prompts->clear();
        QCOMPARE(operate(Operation(operation), true), 0);
        QCOMPARE(pen->reads, 1);
        QCOMPARE(prompts->texts(),
                 QStringList(QStringLiteral("Another board is in front of the pen (PCB %1): its "
                                            "values were not all read.")
                                 .arg(pcb)));
        QVERIFY(prompts->requests().first().informativeText.startsWith(op.notDone + "\n"));
        QCOMPARE(done(), nothingDone());

        // The PCB identification read alone (in the tree view) shows a board the page does not
        // hold: its values were not all read, so the operations stay off.
        prompts->clear();
        const quint64 identRead = boardRead::latestTransfer(windowList) + 1;
        for (UNvField &field : windowList) {
            if (field.fullName() != QLatin1String("product/pcb_ident"))
                continue;
            field = field.detached();
            field.setReadNumber(identRead);
        }
        emit host->mainWindow()->sigSetInfos(windowList);
        emit host->mainWindow()->sigSetEnable(true);
        const QString notAllRead =
            QStringLiteral("Another board is in front of the pen (PCB %1): its values were not all "
                           "read.")
                .arg(pcb);
        QVERIFY2(prompts->texts().contains(notAllRead), qPrintable(prompts->texts().join('|')));
        for (const char *name : {"zNbText", "csnSnText", "hexIdText"})
            QVERIFY2(lineText(page, name).isEmpty(), name);
        for (const char *name : {"progButton", "printButton", "resetButton"})
            QVERIFY2(!button(name)->isEnabled(), name);

        // Read All: board 1 in front of the pen again, read whole.
        pen->answer = PenBoard::Answer::SameBoard;
        emit host->mainWindow()->sigSetInfos(readAll(boardOne(), 100));
        emit host->mainWindow()->sigSetEnable(true);
        QVERIFY(!page->pendingPcbIdentFix().isEmpty());
        QCOMPARE(page->esnText(), QString("000359-A"));
        QVERIFY(button(op.button)->isEnabled());
        prompts->clear();
        operate(Operation(operation));
        QCOMPARE(pen->reads, 2);
        QVERIFY2(prompts->texts().filter("board").isEmpty(), qPrintable(prompts->texts().join('|')));
        QCOMPARE(pg.psqlOrWarn("beacons", "SELECT string_agg(ref, ',') FROM prog_records_new"),
                 op.recordRef);
    }

    void noAnswerKeepsTheBoard_data()
    {
        QTest::addColumn<int>("operation");
        QTest::newRow("Program") << int(Operation::Program);
        QTest::newRow("Print") << int(Operation::Print);
        QTest::newRow("Reset Factory") << int(Operation::ResetFactory);
    }

    // No answer: refused with nothing done, the board still held and shown; the next click
    // confirms again and, the board answering, the operation is done.
    void noAnswerKeepsTheBoard()
    {
        QFETCH(int, operation);
        const OperationOf op = operationOf(Operation(operation));
        pen->answer = PenBoard::Answer::NoAnswer;
        operate(Operation(operation));
        QCOMPARE(pen->reads, 1);
        QCOMPARE(prompts->texts(), (QStringList{op.question, notReadBox}));
        QCOMPARE(prompts->requests().last().informativeText,
                 op.notDone + "\nCheck the pen and the board, then try again.");
        QCOMPARE(done(), nothingDone());
        QCOMPARE(lineText(page, "pcbSnText"), QString("0012345"));
        QCOMPARE(page->esnText(), QString("000359-A"));
        QVERIFY(!page->pendingPcbIdentFix().isEmpty());
        QTRY_VERIFY(button(op.button)->isEnabled());

        pen->answer = PenBoard::Answer::SameBoard;
        prompts->clear();
        operate(Operation(operation));
        QCOMPARE(pen->reads, 2);
        QCOMPARE(prompts->texts().filter("board"), QStringList());
        QCOMPARE(pg.psqlOrWarn("beacons", "SELECT string_agg(ref, ',') FROM prog_records_new"),
                 op.recordRef);
    }

    void penLostAtTheCheck_data() { noAnswerKeepsTheBoard_data(); }

    // The pen lost as the board is read: the box at once, its text; nothing done.
    void penLostAtTheCheck()
    {
        QFETCH(int, operation);
        const OperationOf op = operationOf(Operation(operation));
        pen->answer = PenBoard::Answer::PortLost;
        QElapsedTimer clock;
        clock.start();
        operate(Operation(operation));
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(pen->reads, 1);
        QCOMPARE(prompts->texts(), (QStringList{op.question, notReadBox}));
        QCOMPARE(prompts->requests().last().informativeText,
                 op.notDone + "\nCheck the pen and the board, then try again.");
        QCOMPARE(done(), nothingDone());
    }
};

QTEST_MAIN(TestFactoryConfirm)
#include "test_factory_confirm.moc"
