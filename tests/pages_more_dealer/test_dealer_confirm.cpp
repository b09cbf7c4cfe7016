// The dealer page's read of the board in front of the pen before Program and Print, answered by
// the stand-in as that board would: another board leaves the page holding none (the ID
// generated for the board before dropped, every value not read, Program and Print waiting until
// a Read All); a board that does not answer is asked again at the next click; the pen lost ends
// the check at once. A board not read whole is refused before any read.
#include "HexIDialog.h"
#include "MainWindow.h"
#include "MwDealerTab.h"
#include "PageHost.h"
#include "PrintChoiceDialog.h"
#include "ULogSql.h"
#include "board_read_standin.h"
#include "pages_more_fixture.h"
#include "printClass.h"
#include "qt_test_env.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace PagesMoreFixture;
using PenBoard::Answer;

namespace {

// The beacon's own ID: EPIRB with serial number, country 232, TAC 251, serial number 123.
const QString ownLiveCode =
    QStringLiteral("FFFE2F8E863EC07B7FDFFC01FB3783E0F66C00007B141226FFFFFF1234AA");
const QString ownHexId = QStringLiteral("1D0C7D80F6FFBFF");
const char *const product = "Corda AIS Auto";

enum class Op { Program, Print };

const char *const valueLineNames[] = {"modelText", "pcbSnText", "csnSnText", "hexIdText",
                                      "aisText", "gnssText", "gnssTestText", "selfTestText",
                                      "prodActiveText", "batteryText"};

QString chars(const QString &text)
{
    return QString::fromLatin1(text.toLatin1().toHex().toUpper());
}

// The characters of a text in a field of `size` bytes, as the beacon holds a character array.
QString chars(const QString &text, int size)
{
    return chars(text).leftJustified(2 * size, QLatin1Char('0'));
}

// A board's list as the window gives it after transfer `read` (0: a list made by hand). The PCB
// identification and ESN fields are as wide as the other board's values.
QList<UNvField> boardList(const QString &pcb, quint64 read)
{
    QList<UNvField> list{field("product/beacon_model_code", "0247"),
                         field("product/pcb_ident", chars(pcb, 10)),
                         field("product/esn", chars("123-010", 15)),
                         field("product/GNSS_Fitted", "01"),
                         field("perm/LiveCode/code", ownLiveCode),
                         field("param/AIS/ais_enable", "01"),
                         field("param/AIS/MMSI", "0D87E0A8"),
                         field("param/VHF/gps_enable", "01"),
                         field("param/GNSStest/longSelfTestCountLimit", "0A"),
                         field("history/ProductLifeLog/longSelfTestCount", "03"),
                         field("history/ProductLifeLog/nbOfCONFtestPassed", "02"),
                         field("history/ProductLifeLog/nbOfCONFtestFailed", "03"),
                         field("history/ProductLifeLog/TotalSystemTicks", "00041EAF"),
                         field("history/FuelGaugeLog/BatTotalSystem_ticks", "00041EB0")};
    for (UNvField &f : list)
        f.setReadNumber(read);
    return list;
}

const char *opName(Op op)
{
    return op == Op::Program ? "Program" : "Print";
}

} // namespace

Q_DECLARE_METATYPE(Op)
Q_DECLARE_METATYPE(PenBoard::Answer)

class TestDealerConfirm : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    std::unique_ptr<PageHost> host;
    std::unique_ptr<BoardReadStandIn<MwDealerTab>> penBoard;
    MwDealerTab *page = nullptr;

    void show(const QList<UNvField> &fields) { emit host->mainWindow()->sigSetInfos(fields); }

    // What one Program or Print did.
    struct Done
    {
        QList<QStringList> written;
        int logRows = 0;
        int choosers = 0;
        QList<PrintCall> printed;
    };

    // Runs the operation: a click of its button, or (`call`) its slot called even while the
    // button waits. Print's chooser is accepted with the warranty form alone ticked.
    Done run(Op op, bool call = false)
    {
        PrintLog log(env.tmp() + QStringLiteral("/print.log"));
        QSignalSpy writes(page, SIGNAL(sigWriteParam(QString, QString)));
        Done done;
        {
            VessoraQtTest::ModalAnswerer answerer([&done](QWidget *w) {
                auto *chooser = qobject_cast<PrintChoiceDialog *>(w);
                if (!chooser)
                    return false;
                ++done.choosers;
                const QList<QCheckBox *> boxes = chooser->findChildren<QCheckBox *>();
                for (int i = 0; i < boxes.size(); ++i)
                    boxes.at(i)->setChecked(i == 2);
                chooser->accept();
                return true;
            });
            if (op == Op::Program)
                call ? page->slotProgBeacon() : child<QPushButton>(page, "progButton")->click();
            else
                call ? page->slotPrintLabels() : child<QPushButton>(page, "printButton")->click();
        }
        done.written = PagesMoreFixture::writes(writes);
        done.logRows = ULogSql().execQuery("SELECT count(*) FROM Programming").toInt();
        done.printed = log.calls();
        return done;
    }

    // Board "123" read by hand and the window idle, with an ID generated for it: its record.
    QString readyBoardWithGeneratedId()
    {
        show(boardList(QStringLiteral("123"), 0));
        emit host->mainWindow()->sigSetEnable(true);
        child<QComboBox>(page, "versionBox")->setCurrentText(product);
        QStringList ids;
        VessoraQtTest::ModalAnswerer answerer(acceptHexIdDialog(&ids));
        child<QPushButton>(page, "hexIdButton")->click();
        return ids.isEmpty() ? QString() : page->liveCodeRecord();
    }

    static void addOps()
    {
        QTest::addColumn<Op>("op");
        QTest::newRow("Program") << Op::Program;
        QTest::newRow("Print") << Op::Print;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(env.setUp());
        QVERIFY(VessoraQtTest::installCountryTable());
        QVERIFY(QDir().mkpath(env.machineDir()));
        QVERIFY(QDir().mkpath(env.userDir()));
        QString error;
        QVERIFY2(writeCatalogue(env.machineDir() + QStringLiteral("/Products.db"),
                                {{product, 583, "Halvern", "EPIRB", "GNSS;AIS;121.5;AUTORELEASE",
                                  "251;252", 10,
                                  "Standard Location EPIRB SN;Standard Location MMSI;"
                                  "User Maritime Non Float Free"}},
                                &error),
                 qPrintable(error));
        HexIDialog::setLibraryPath(qEnvironmentVariable("VESSORA_BIN_DIR")
                                   + QStringLiteral("/HexIdCoder"));
        HexIDialog::setRefreshPauseMs(0);
        printClass::setLibraryPath(QStringLiteral(STANDIN_PRINTER_DIR "/LabelPrinter"));
    }

    void init()
    {
        QFile::remove(ULogSql::databasePath());
        host.reset(new PageHost(QStringLiteral("dealer")));
        page = qobject_cast<MwDealerTab *>(host->page());
        QVERIFY(page);
        penBoard.reset(new BoardReadStandIn<MwDealerTab>(host->mainWindow(), page));
        // The production tab of the host's window tests its ticket database 800 ms after it is
        // built; its question would come amid this page's.
        for (QTimer *timer : host->mainWindow()->findChildren<QTimer *>()) {
            if (timer->parent()
                && qstrcmp(timer->parent()->metaObject()->className(), "MwTarn2AsTab") == 0)
                timer->stop();
        }
    }

    void cleanup()
    {
        penBoard.reset();
        host.reset();
        page = nullptr;
    }

    // Another board at the check: refused, the page holds no board; a second click is refused
    // without a read and does nothing; a Read All of the board in front of the pen readies it.
    void anotherBoardRefusedUntilReadAll_data()
    {
        QTest::addColumn<Op>("op");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("board");
        const QString other = QStringLiteral("Another board is in front of the pen: %1.");
        for (Op op : {Op::Program, Op::Print}) {
            QTest::addRow("%s, another PCB", opName(op))
                << op << Answer::OtherIdent << other.arg("0077777");
            QTest::addRow("%s, another ESN", opName(op))
                << op << Answer::OtherEsn << other.arg("123 (ESN 10399999-251201)");
        }
    }
    void anotherBoardRefusedUntilReadAll()
    {
        QFETCH(Op, op);
        QFETCH(Answer, answer);
        QFETCH(QString, board);
        PromptRecorder prompts;
        const QString generated = readyBoardWithGeneratedId();
        QVERIFY(!generated.isEmpty());
        QVERIFY(generated != ownLiveCode);

        const QString informative = op == Op::Program
            ? QStringLiteral("Nothing was programmed or recorded.\nRead All to read the board in "
                             "front of the pen before programming it.")
            : QStringLiteral("Nothing was printed.\nRead All to read the board in front of the "
                             "pen before printing for it.");
        penBoard->answer = answer;
        for (const bool second : {false, true}) {
            prompts.clear();
            const Done done = run(op, second);
            QVERIFY2(prompts.texts() == QStringList(board), qPrintable(prompts.texts().join('|')));
            QCOMPARE(prompts.requests().at(0).informativeText, informative);
            QCOMPARE(done.written, QList<QStringList>());
            QCOMPARE(done.logRows, 0);
            QCOMPARE(done.printed.size(), 0);
            // The second is refused without a read.
            QCOMPARE(penBoard->reads, 1);
            // No board held: nothing of board 1 shown or kept but the product chosen; the
            // buttons wait, also once the window is idle again.
            emit host->mainWindow()->sigSetEnable(true);
            for (const char *name : valueLineNames) {
                QVERIFY2(lineText(page, name).isEmpty(), name);
                QCOMPARE(child<QLineEdit>(page, name)->placeholderText(), QString("not read"));
            }
            QVERIFY(page->liveCodeRecord().isEmpty());
            QCOMPARE(child<QComboBox>(page, "versionBox")->currentText(), QString(product));
            QVERIFY(!child<QPushButton>(page, "progButton")->isEnabled());
            QVERIFY(!child<QPushButton>(page, "printButton")->isEnabled());
        }

        // Read All of the board in front of the pen (its PCB identification read anew): its own
        // ID, ready; the ID generated for board 1 does not come back.
        penBoard->answer = Answer::SameBoard;
        show(boardList(QStringLiteral("456"), 5));
        emit host->mainWindow()->sigSetEnable(true);
        QCOMPARE(lineText(page, "pcbSnText"), QString("456"));
        QCOMPARE(lineText(page, "hexIdText"), ownHexId);
        QCOMPARE(page->liveCodeRecord(), ownLiveCode);
        QCOMPARE(child<QLineEdit>(page, "hexIdText")->placeholderText(), QString());
        QVERIFY(child<QPushButton>(page, "progButton")->isEnabled());
        QVERIFY(child<QPushButton>(page, "printButton")->isEnabled());
        prompts.clear();
        const Done done = run(op);
        QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join('|')));
        QCOMPARE(penBoard->reads, 2);
        if (op == Op::Program) {
            QCOMPARE(done.written, QList<QStringList>({{"perm/LiveCode/code", ownLiveCode},
                                                       {"product/GNSS_Fitted", "1"}}));
            QCOMPARE(ULogSql().execQuery("SELECT PcbSn || '|' || HexID FROM Programming"),
                     "456|" + ownHexId);
        } else {
            QCOMPARE(done.printed.size(), 1);
            QCOMPARE(done.printed.at(0).data.value(1), ownHexId);
        }
    }

    // A board that does not answer: refused, the board still held; the next click asks again
    // and goes through when the board answers.
    void noAnswerAskedAgain_data() { addOps(); }
    void noAnswerAskedAgain()
    {
        QFETCH(Op, op);
        PromptRecorder prompts;
        const QString generated = readyBoardWithGeneratedId();
        penBoard->answer = Answer::NoAnswer;
        const Done refused = run(op);
        QCOMPARE(prompts.texts(), QStringList("The board in front of the pen could not be read."));
        QCOMPARE(prompts.requests().at(0).informativeText,
                 QString(op == Op::Program ? "Nothing was programmed or recorded."
                                           : "Nothing was printed.")
                     + "\nCheck the pen and the board, then try again.");
        QCOMPARE(refused.written, QList<QStringList>());
        QCOMPARE(refused.logRows, 0);
        QCOMPARE(refused.printed.size(), 0);
        QCOMPARE(penBoard->reads, 1);
        QCOMPARE(lineText(page, "pcbSnText"), QString("123"));
        QCOMPARE(page->liveCodeRecord(), generated);
        QTRY_VERIFY(child<QPushButton>(page, "progButton")->isEnabled());
        QVERIFY(child<QPushButton>(page, "printButton")->isEnabled());

        prompts.clear();
        penBoard->answer = Answer::SameBoard;
        const Done done = run(op);
        QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join('|')));
        QCOMPARE(penBoard->reads, 2);
        if (op == Op::Program) {
            QCOMPARE(done.written.value(0), QStringList({"perm/LiveCode/code", generated}));
            QCOMPARE(ULogSql().execQuery("SELECT HexID FROM Programming"), ownHexId);
        } else {
            QCOMPARE(done.printed.size(), 1);
            QCOMPARE(done.printed.at(0).data.value(1), ownHexId);
        }
    }

    // The pen lost at the check: the box at once, nothing done.
    void penLostAtTheCheck_data() { addOps(); }
    void penLostAtTheCheck()
    {
        QFETCH(Op, op);
        PromptRecorder prompts;
        readyBoardWithGeneratedId();
        penBoard->answer = Answer::PortLost;
        QElapsedTimer clock;
        clock.start();
        const Done done = run(op);
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(prompts.texts(), QStringList("The board in front of the pen could not be read."));
        QCOMPARE(prompts.requests().at(0).informativeText,
                 QString(op == Op::Program ? "Nothing was programmed or recorded."
                                           : "Nothing was printed.")
                     + "\nCheck the pen and the board, then try again.");
        QCOMPARE(done.written, QList<QStringList>());
        QCOMPARE(done.logRows, 0);
        QCOMPARE(done.printed.size(), 0);
    }

    // Another board read, its LiveCode not: Program and Print are refused with the box of a
    // board not read whole, before any read.
    void boardNotReadWholeRefused_data() { addOps(); }
    void boardNotReadWholeRefused()
    {
        QFETCH(Op, op);
        PromptRecorder prompts;
        show(boardList(QStringLiteral("123"), 1));
        emit host->mainWindow()->sigSetEnable(true);
        QList<UNvField> identity = boardList(QStringLiteral("456"), 1);
        for (UNvField &f : identity) {
            if (f.fullName().startsWith(QLatin1String("product/")))
                f.setReadNumber(2);
        }
        show(identity);
        prompts.clear();
        const Done done = run(op, true);
        QCOMPARE(prompts.texts(), QStringList("Another board is in front of the pen (PCB 456): its "
                                              "values were not all read."));
        QCOMPARE(prompts.requests().at(0).informativeText,
                 QString(op == Op::Program ? "Nothing was programmed or recorded."
                                           : "Nothing was printed.")
                     + "\nValues not read show as not read; Program and Print wait until they "
                       "are read.\nRead All to read the board.");
        QCOMPARE(done.written, QList<QStringList>());
        QCOMPARE(done.logRows, 0);
        QCOMPARE(done.choosers, 0);
        QCOMPARE(penBoard->reads, 0);
    }
};

QTEST_MAIN(TestDealerConfirm)
#include "test_dealer_confirm.moc"
