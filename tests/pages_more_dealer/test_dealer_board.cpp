// The dealer page against the beacon simulator with the board in front of the pen changed in
// place in one connection (PCB identification, ESN, LiveCode), then Read All: the page shows
// only the board read, and Program writes and records only its values, never an ID generated
// for the board before it. Changed and not read, the board is refused by Program's read of its
// identity, and Program and Print wait for a Read All.
#include "HexIDialog.h"
#include "MwDealerTab.h"
#include "PageHost.h"
#include "PrintChoiceDialog.h"
#include "ULogSql.h"
#include "coder_accept.h"
#include "dialog_helpers.h"
#include "factoryMessage.h"
#include "liveCode.h"
#include "pages_more_fixture.h"
#include "session_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

using namespace PagesMoreFixture;
using namespace SessionTest;
using HexDialogTest::acceptCoder;

namespace {

const QString elt = QStringLiteral("Tarn2 K7M ELT");

struct Board
{
    QByteArray pcb;
    QByteArray esn;
    int serial;
    // Its own UK standard location ELT ID of TAC 103 and its serial number.
    QString liveCode() const
    {
        return newLiveCode(factoryMessage::defaultMessage(QStringLiteral("Standard Location ELT SN"),
                                                          232, serial, {QStringLiteral("103")}),
                           QString::fromLatin1(pcb));
    }
};

std::vector<uint8_t> bytesOf(const QByteArray &bytes, int size)
{
    std::vector<uint8_t> v(bytes.cbegin(), bytes.cend());
    v.resize(size, 0);
    return v;
}

// Places a board in the simulator, as the NVRAM holds it.
bool place(beaconsim::Simulator &sim, const Board &b)
{
    const QByteArray record = QByteArray::fromHex(b.liveCode().toLatin1());
    return sim.setValue("product/pcb_ident", bytesOf(b.pcb, 30))
        && sim.setValue("product/esn", bytesOf(b.esn, 15))
        && sim.setValue("perm/LiveCode/code", bytesOf(record, record.size()));
}

} // namespace

class TestDealerBoard : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;

private slots:
    void initTestCase()
    {
        const QString failed = setUpCatalogue(
            env, {{elt, 32769, "Selka", "ELT", "GNSS", "103;104", 7, "Standard Location ELT SN"}});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QVERIFY(VessoraQtTest::installCountryTable());
        HexDialogTest::useProgramCoder();
    }

    void anotherBoardReadInPlace()
    {
        const Board board1{"0012345", "10300500-261201", 500};
        const Board board2{"0099999", "10300777-270305", 777};
        auto sim = startBeacon(env, QStringLiteral("xml/nv_56.xml"), sampleLayout());
        QVERIFY(sim);
        QVERIFY(sim->setValue("product/beacon_model_code", {0x01, 0x80}));
        QVERIFY(place(*sim, board1));
        PromptRecorder prompts;
        PageHost host(QStringLiteral("dealer"));
        auto *page = qobject_cast<MwDealerTab *>(host.page());
        QVERIFY(page);
        MainWindow *window = host.mainWindow();
        // The production tab of the host's window tests its ticket database 800 ms after it is
        // built; its question would come amid this page's.
        for (QTimer *timer : window->findChildren<QTimer *>()) {
            if (timer->parent()
                && qstrcmp(timer->parent()->metaObject()->className(), "MwTarn2AsTab") == 0)
                timer->stop();
        }
        QVERIFY(connectWindow(window));
        QTRY_COMPARE(lineText(page, "pcbSnText"), QString("0012345"));
        child<QComboBox>(page, "versionBox")->setCurrentText(elt);

        // An ID generated for board 1, not programmed.
        int startMid = -1;
        QStringList ids;
        {
            VessoraQtTest::ModalAnswerer answerer(
                acceptCoder(&startMid, &ids, QStringLiteral("232 - United Kingdom")));
            child<QPushButton>(page, "hexIdButton")->click();
        }
        QCOMPARE(ids.size(), 3);
        QCOMPARE(lineText(page, "hexIdText"), ids.at(0));

        // Board 2 in its place, read.
        QVERIFY(place(*sim, board2));
        Infos infos(window);
        QVERIFY(infos.readAll(window));
        const QString own2 = board2.liveCode();
        QCOMPARE(lineText(page, "pcbSnText"), QString("0099999"));
        QCOMPARE(lineText(page, "csnSnText"), QString("10300777"));
        QCOMPARE(lineText(page, "hexIdText"), liveCodeHexId(own2));
        QCOMPARE(page->liveCodeRecord(), own2);

        // Program writes and records board 2's own ID.
        prompts.clear();
        child<QPushButton>(page, "progButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(idle(window)
                                     && QString::fromLatin1(hex(sim->committedValue("perm/LiveCode/code")))
                                            == own2,
                                 30000);
        QCOMPARE(ULogSql().execQuery("SELECT group_concat(SerialNumber || '|' || PcbSn || '|' || "
                                     "HexID, ';') FROM Programming"),
                 QStringLiteral("10300777|99999|%1").arg(liveCodeHexId(own2)));
        QCOMPARE(QString::fromLatin1(hex(sim->committedValue("product/pcb_ident"))),
                 QString::fromLatin1(QByteArray("0099999").leftJustified(30, '\0').toHex().toUpper()));

        // Board 3 in its place, not read: Program reads the board's identity first and refuses
        // it; the page then holds no board: every value shows as not read, and Program and
        // Print wait for a Read All.
        const Board board3{"0055555", "10300888-270306", 888};
        QVERIFY(place(*sim, board3));
        const int commits = sim->counters().commits;
        prompts.clear();
        child<QPushButton>(page, "progButton")->click();
        const QString refused = QStringLiteral("Another board is in front of the pen: 0055555.");
        QCOMPARE(prompts.texts(), QStringList(refused));
        QCOMPARE(prompts.requests().at(0).informativeText,
                 QString("Nothing was programmed or recorded.\nRead All to read the board in "
                         "front of the pen before programming it."));
        QTRY_VERIFY_WITH_TIMEOUT(idle(window), 30000);
        QCOMPARE(sim->counters().commits, commits);
        QCOMPARE(QString::fromLatin1(hex(sim->committedValue("perm/LiveCode/code"))),
                 board3.liveCode());
        QCOMPARE(ULogSql().execQuery("SELECT count(*) FROM Programming"), QString("1"));
        for (const char *name : {"pcbSnText", "csnSnText", "hexIdText"}) {
            QCOMPARE(lineText(page, name), QString());
            QCOMPARE(child<QLineEdit>(page, name)->placeholderText(), QString("not read"));
        }
        QVERIFY(!child<QPushButton>(page, "progButton")->isEnabled());
        QVERIFY(!child<QPushButton>(page, "printButton")->isEnabled());
        QVERIFY(page->liveCodeRecord().isEmpty());
        // Program and Print, called all the same, are refused as the first click was: nothing
        // written, recorded or offered to print.
        prompts.clear();
        int choosers = 0;
        {
            VessoraQtTest::ModalAnswerer answerer([&choosers](QWidget *w) {
                if (!qobject_cast<PrintChoiceDialog *>(w))
                    return false;
                ++choosers;
                static_cast<QDialog *>(w)->reject();
                return true;
            });
            page->slotProgBeacon();
            page->slotPrintLabels();
        }
        QCOMPARE(choosers, 0);
        QCOMPARE(prompts.texts(), QStringList({refused, refused}));
        QVERIFY(prompts.requests().at(1).informativeText.startsWith("Nothing was printed."));
        QTRY_VERIFY_WITH_TIMEOUT(idle(window), 30000);
        QCOMPARE(sim->counters().commits, commits);
        QCOMPARE(ULogSql().execQuery("SELECT count(*) FROM Programming"), QString("1"));

        // Read All: board 3 whole, its own ID.
        QVERIFY(infos.readAll(window));
        QCOMPARE(lineText(page, "hexIdText"), liveCodeHexId(board3.liveCode()));
        QCOMPARE(child<QLineEdit>(page, "hexIdText")->placeholderText(), QString());
        QVERIFY(child<QPushButton>(page, "progButton")->isEnabled());
        QVERIFY(child<QPushButton>(page, "printButton")->isEnabled());
    }
};

QTEST_MAIN(TestDealerBoard)
#include "test_dealer_board.moc"
