// The test-house page and the board in front of the pen: a record generated for one board is
// dropped, with a word, when another board is read, and Write Hex ID reads the board's identity
// first (answered by the stand-in as that board would), writing nothing to another board or to
// a board that does not answer.
#include "HexIDialog.h"
#include "MainWindow.h"
#include "MwTuvTab.h"
#include "PageHost.h"
#include "beaconValues.h"
#include "board_read_standin.h"
#include "liveCode.h"
#include "pages_more_fixture.h"
#include "qt_test_env.h"
#include "tuvTestTables.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace PagesMoreFixture;
using PenBoard::Answer;

namespace {

const QString standardTest =
    QStringLiteral("FFFE2F8C9EF9C0637FDFF83D15B783E0F66C1122334455667788990F34AA");

QString chars(const QString &text, int size)
{
    return QString::fromLatin1(text.toLatin1().toHex().toUpper()).leftJustified(2 * size, '0');
}

// A board's list as the window gives it after transfer `read` (0: a list made by hand), its
// LiveCode read by `liveCodeRead` (the same when 0).
QList<UNvField> boardList(const QString &pcb, const QString &esn, quint64 read,
                          quint64 liveCodeRead = 0)
{
    QList<UNvField> list{field("product/beacon_model_code", "0080"),
                         field("product/pcb_ident", chars(pcb, 10)),
                         field("product/esn", chars(esn, 15)),
                         field("perm/LiveCode/code", standardTest),
                         field("param/GNSStest/longSelfTestCountLimit", "0A"),
                         field("history/ProductLifeLog/longSelfTestCount", "03"),
                         field("history/FuelGaugeLog/BatTotalSystem_ticks", "00041EB0"),
                         field("param/AIS/ais_enable", "01")};
    for (UNvField &f : list)
        f.setReadNumber(f.fullName() == QLatin1String("perm/LiveCode/code") && liveCodeRead
                            ? liveCodeRead
                            : read);
    return list;
}

enum class Write { HexId, All };

} // namespace

Q_DECLARE_METATYPE(PenBoard::Answer)
Q_DECLARE_METATYPE(Write)

class TestTuvBoard : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    std::unique_ptr<PageHost> host;
    std::unique_ptr<BoardReadStandIn<MwTuvTab>> penBoard;
    MwTuvTab *page = nullptr;

    void show(const QList<UNvField> &fields) { emit host->mainWindow()->sigSetInfos(fields); }
    void idle() { emit host->mainWindow()->sigSetEnable(true); }

    // Generates a Hex ID with the coder; the record, empty when none was made.
    QString generate()
    {
        child<QRadioButton>(page, "generateButton")->setChecked(true);
        QStringList ids;
        VessoraQtTest::ModalAnswerer answerer(acceptHexIdDialog(&ids));
        child<QPushButton>(page, "genHexIdButton")->click();
        return ids.isEmpty() ? QString() : page->selectedRecord();
    }

    // The writes of a click of Write Hex ID or Write All, or (`call`) of its slot called even
    // while the button waits.
    QList<QStringList> write(Write what, bool call = false)
    {
        QSignalSpy spy(page, SIGNAL(sigWriteParam(QString, QString)));
        const char *button = what == Write::HexId ? "writeHexIdButton" : "updateButton";
        const char *slot = what == Write::HexId ? "slotWriteHexId" : "slotWriteAllButton";
        if (call)
            QMetaObject::invokeMethod(page, slot, Qt::DirectConnection);
        else
            child<QPushButton>(page, button)->click();
        return writes(spy);
    }

    bool writesWait() const
    {
        return !child<QPushButton>(page, "writeHexIdButton")->isEnabled()
            && !child<QPushButton>(page, "updateButton")->isEnabled();
    }

    static QString chosenRecord() { return tuvTables::testRecords(tuvTables::UserLocation).at(0); }

private slots:
    void initTestCase()
    {
        const QString failed = setUpCatalogue(
            env, {{"Corda VDR", 128, "Halvern", "EPIRB", "gnss;ais;121.5;vdr", "251", 10, ""}},
            UserFolder::Leave);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        HexDialogTest::useProgramCoder();
    }

    void init()
    {
        host.reset(new PageHost(QStringLiteral("tuv")));
        page = qobject_cast<MwTuvTab *>(host->page());
        QVERIFY(page);
        penBoard.reset(new BoardReadStandIn<MwTuvTab>(host->mainWindow(), page));
    }

    void cleanup()
    {
        penBoard.reset();
        host.reset();
        page = nullptr;
    }

    // Generated on a board and written to it, also after the write's read-back: the record
    // carries the board's PCB identification.
    void generateAndWriteOnOneBoard()
    {
        PromptRecorder prompts;
        show(boardList("12345", "123-010", 1));
        idle();
        const QString record = generate();
        QVERIFY(!record.isEmpty());
        QCOMPARE(record.mid(36, 18), liveCodeStamp("12345"));
        for (quint64 readBack : {3, 5}) {
            QCOMPARE(write(Write::HexId), QList<QStringList>({{"perm/LiveCode/code", record}}));
            show(boardList("12345", "123-010", 1, readBack));
            idle();
        }
        QCOMPARE(prompts.texts(), QStringList());
        QCOMPARE(penBoard->reads, 2);
        QCOMPARE(page->selectedRecord(), record);
    }

    // Another board read after a record was generated (or before any board was): the record
    // is dropped with a word, and Write Hex ID writes the test record chosen.
    void recordDroppedForAnotherBoard_data()
    {
        QTest::addColumn<bool>("boardBefore");
        QTest::addColumn<QString>("pcb");
        QTest::addColumn<QString>("esn");
        QTest::addColumn<QString>("word");
        QTest::newRow("another PCB") << true << "77777" << "123-010"
                                     << "It was generated for PCB 12345; another board is in "
                                        "front of the pen (PCB 77777).";
        QTest::newRow("another ESN") << true << "12345" << "999-010"
                                     << "It was generated for PCB 12345; another board is in "
                                        "front of the pen (PCB 12345).";
        QTest::newRow("no board read before") << false << "12345" << "123-010"
                                              << "It was generated for PCB without "
                                                 "identification; another board is in front "
                                                 "of the pen (PCB 12345).";
    }
    void recordDroppedForAnotherBoard()
    {
        QFETCH(bool, boardBefore);
        QFETCH(QString, pcb);
        QFETCH(QString, esn);
        QFETCH(QString, word);
        PromptRecorder prompts;
        if (boardBefore)
            show(boardList("12345", "123-010", 1));
        const QString record = generate();
        QVERIFY(!record.isEmpty());
        QVERIFY(record != chosenRecord());

        show(boardList(pcb, esn, 4));
        idle();
        QCOMPARE(prompts.texts(),
                 QStringList("The generated Hex ID " + liveCodeHexId(record) + " was dropped."));
        QCOMPARE(prompts.requests().at(0).informativeText,
                 word + "\nWrite Hex ID writes the test record chosen; generate a Hex ID again "
                        "for this board.");
        QCOMPARE(page->selectedRecord(), chosenRecord());
        QCOMPARE(lineText(page, "hexIdLongNewText"), beaconValues::messageBody(chosenRecord()));
        QCOMPARE(write(Write::HexId), QList<QStringList>({{"perm/LiveCode/code", chosenRecord()}}));
        QCOMPARE(prompts.texts().size(), 1);
    }

    // Write Hex ID (and Write All) refused at the check: nothing written. Another board leaves
    // the page holding none: the generated record dropped, the writes of a Hex ID waiting, a
    // second click refused without a read, until a Read All. A board that does not answer is
    // asked again at the next click.
    void writeRefusedAtTheCheck_data()
    {
        QTest::addColumn<Write>("what");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("box");
        const QString other = QStringLiteral("Another board is in front of the pen: %1.");
        const QString unread = QStringLiteral("The board in front of the pen could not be read.");
        QTest::newRow("another PCB") << Write::HexId << Answer::OtherIdent << other.arg("0077777");
        QTest::newRow("another ESN")
            << Write::HexId << Answer::OtherEsn << other.arg("12345 (ESN 10399999-251201)");
        QTest::newRow("Write All, another PCB")
            << Write::All << Answer::OtherIdent << other.arg("0077777");
        QTest::newRow("no answer") << Write::HexId << Answer::NoAnswer << unread;
        QTest::newRow("the pen lost") << Write::HexId << Answer::PortLost << unread;
    }
    void writeRefusedAtTheCheck()
    {
        QFETCH(Write, what);
        QFETCH(Answer, answer);
        QFETCH(QString, box);
        PromptRecorder prompts;
        show(boardList("12345", "123-010", 1));
        idle();
        const QString record = generate();
        QVERIFY(!record.isEmpty());

        penBoard->answer = answer;
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(write(what), QList<QStringList>());
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(prompts.texts(), QStringList(box));
        const bool another = answer == Answer::OtherIdent || answer == Answer::OtherEsn;
        QCOMPARE(prompts.requests().at(0).informativeText,
                 QString("Nothing was written.\n")
                     + (another ? "Read All to read the board in front of the pen, then choose "
                                  "or generate the Hex ID to write."
                                : "Check the pen and the board, then try again."));
        QCOMPARE(penBoard->reads, 1);
        if (answer == Answer::PortLost)
            return;

        prompts.clear();
        penBoard->answer = Answer::SameBoard;
        if (answer == Answer::NoAnswer) {
            QTRY_VERIFY(!writesWait());
            QCOMPARE(page->selectedRecord(), record);
            QCOMPARE(write(what), QList<QStringList>({{"perm/LiveCode/code", record}}));
            QCOMPARE(penBoard->reads, 2);
            QCOMPARE(prompts.texts(), QStringList());
            return;
        }
        // No board held: the record of board 1 dropped; the writes wait, the window idle or
        // not, and a call is refused as the click was, without a read.
        idle();
        QCOMPARE(page->selectedRecord(), chosenRecord());
        QVERIFY(writesWait());
        QCOMPARE(lineText(page, "hexIdShortText"), QString());
        QCOMPARE(write(what, true), QList<QStringList>());
        QCOMPARE(prompts.texts(), QStringList(box));
        QCOMPARE(penBoard->reads, 1);

        // Read All of the board in front of the pen: Write Hex ID writes to it.
        prompts.clear();
        show(boardList("77777", "123-010", 5));
        idle();
        QVERIFY(!writesWait());
        QCOMPARE(write(what).value(0), QStringList({"perm/LiveCode/code", chosenRecord()}));
        QCOMPARE(penBoard->reads, 2);
        QCOMPARE(prompts.texts(), QStringList());
    }
};

QTEST_MAIN(TestTuvBoard)
#include "test_tuv_board.moc"
