// Program and Reset Factory of the marine factory page with the real window and the simulator,
// cut short: the pen lost at the first, a middle or the last storing frame (write, commit or
// reset) of the operation, or the board silent from its first one (a time-out after the
// confirm). Nothing that says programmed or reset is recorded, locally or on the ticket
// server, and one box tells what was and was not written and what to do. Without a cut each
// records exactly one row once the beacon has kept everything, and Program takes no longer
// than the same requests without the operation around them.
#include "MainWindow.h"
#include "PageHost.h"
#include "PgTestServer.h"
#include "ULogSql.h"
#include "factory_fixture.h"
#include "factory_site.h"
#include "session_fixture.h"
#include "write_cut.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>

using namespace PagesMoreFixture;
using namespace SessionTest;

namespace {

enum class Op { Program, ResetFactory };

const QString programCut =
    QStringLiteral("Program did not complete: the beacon is not programmed and nothing was recorded.");
const QString resetCut = QStringLiteral("Reset Factory did not complete: nothing was recorded.");

// "product/pcb_ident" of a PCB identification with its checksum: its characters, then zeros.
std::vector<uint8_t> identBytes(const QByteArray &pcb)
{
    const QByteArray text = pcb + '*'
        + QByteArray::number(byteSum(QString::fromLatin1(pcb)), 16).rightJustified(2, '0').toUpper();
    std::vector<uint8_t> bytes(text.cbegin(), text.cend());
    bytes.resize(30, 0);
    return bytes;
}

} // namespace

Q_DECLARE_METATYPE(Op)

class TestFactoryWriteCut : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    VessoraPg::TestServer pg;
    // Storing frames of each operation run whole (the row without a cut runs first).
    QMap<Op, int> wholeRun;

    QString serverRows(const QString &ref)
    {
        bool ok = false;
        const QString out = pg.psql(
            QStringLiteral("beacons"),
            QStringLiteral("SELECT count(*) FROM prog_records_new WHERE ref = '%1'").arg(ref), &ok);
        return ok ? out.trimmed() : pg.lastError();
    }
    static QString logRows() { return ULogSql().execQuery("SELECT count(*) FROM Programming"); }

    static void programmedForm(MwFactoryTab *page)
    {
        auto *atp = child<QCheckBox>(page, "atpBox");
        if (atp->isChecked())
            atp->click();
        child<QComboBox>(page, "brandBox")->setCurrentText("Halvern");
        child<QComboBox>(page, "versionBox")->setCurrentText("Corda AIS Auto");
        child<QPushButton>(page, "hexIdButton")->click();
    }

private slots:
    void initTestCase()
    {
        const QString failed = FactorySite::setUp(env, pg, {"datas", "images", "vqx"});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

    void cutShort_data()
    {
        QTest::addColumn<Op>("op");
        QTest::addColumn<Cut>("cut");
        QTest::newRow("Program whole") << Op::Program << Cut::None;
        QTest::newRow("Program, pen lost at the first write") << Op::Program << Cut::PenLostFirst;
        QTest::newRow("Program, pen lost in the middle") << Op::Program << Cut::PenLostMiddle;
        QTest::newRow("Program, pen lost at the last") << Op::Program << Cut::PenLostLast;
        QTest::newRow("Program, board silent after the confirm") << Op::Program << Cut::SilentBoard;
        QTest::newRow("Reset Factory whole") << Op::ResetFactory << Cut::None;
        // Its one storing frame (the reset) is the first and the last.
        QTest::newRow("Reset Factory, pen lost at the reset") << Op::ResetFactory << Cut::PenLostFirst;
        QTest::newRow("Reset Factory, board silent after the confirm")
            << Op::ResetFactory << Cut::SilentBoard;
    }

    void cutShort()
    {
        QFETCH(Op, op);
        QFETCH(Cut, cut);
        auto sim = FactorySite::startBoard(env, {0x00, 0x80}); // Z 32768, pool Z129
        QVERIFY(sim);
        PromptRecorder prompts; // every question answered Yes
        VessoraQtTest::ModalAnswerer windowBoxes;
        PageHost host(QStringLiteral("factory"));
        MwFactoryTab *page = FactorySite::connectedPage(host);
        QVERIFY(page);
        MainWindow *window = host.mainWindow();
        if (op == Op::Program)
            programmedForm(page);
        const char *buttonName = op == Op::Program ? "progButton" : "resetButton";
        const QString ref = op == Op::Program ? QStringLiteral("Prog") : QStringLiteral("Reset");
        const QString cutBox = op == Op::Program ? programCut : resetCut;
        QVERIFY(child<QPushButton>(page, buttonName)->isEnabled());

        const QString logBefore = logRows();
        const QString serverBefore = serverRows(ref);
        const int stored = storingFrames(*sim);
        const int whole = wholeRun.value(op);
        if (cut != Cut::None)
            QVERIFY2(whole > 0, "the row without a cut runs first");
        const int atFrame = cut == Cut::PenLostMiddle ? qMax(1, whole / 2)
                            : cut == Cut::PenLostLast ? whole
                                                      : 1;
        setCut(*sim, cut, atFrame);
        prompts.clear();
        child<QPushButton>(page, buttonName)->click();

        if (cut == Cut::None) {
            QVERIFY2(QTest::qWaitFor([&] { return idle(window) && serverRows(ref) != serverBefore; },
                                     60000),
                     qPrintable(prompts.texts().join(" | ")));
            wholeRun[op] = storingFrames(*sim) - stored;
            QCOMPARE(serverRows(ref).toInt(), serverBefore.toInt() + 1);
            QCOMPARE(logRows().toInt(), logBefore.toInt() + (op == Op::Program ? 1 : 0));
            QVERIFY2(!prompts.texts().contains(cutBox), qPrintable(prompts.texts().join(" | ")));
            if (op == Op::Program)
                QVERIFY(page->isProgrammed());
            return;
        }

        QVERIFY2(QTest::qWaitFor([&] { return prompts.texts().contains(cutBox); }, 90000),
                 qPrintable(prompts.texts().join(" | ")));
        const UPromptRequest box = prompts.requests().at(prompts.texts().indexOf(cutBox));
        const QString told = box.informativeText;
        QVERIFY2(told.contains(cutCause(cut)), qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("Plug the pen in, Connect, Read All")), qPrintable(told));
        if (cut == Cut::PenLostFirst || cut == Cut::SilentBoard)
            QVERIFY2(told.contains(QStringLiteral("Written: nothing")), qPrintable(told));
        if (op == Op::Program && cut == Cut::PenLostMiddle)
            QVERIFY2(told.contains(QStringLiteral("perm/LiveCode/code"))
                         && told.contains(QStringLiteral("Not written: ")),
                     qPrintable(told));
        QTRY_VERIFY_WITH_TIMEOUT(settled(window), 30000);
        QCOMPARE(prompts.texts().count(cutBox), 1);
        QCOMPARE(logRows(), logBefore);
        QCOMPARE(serverRows(ref), serverBefore);
        if (op == Op::Program)
            QVERIFY(!page->isProgrammed());
    }

    // Program on two fresh boards in one connection: the first as the page runs it, the second
    // with the same requests reaching the window without the operation around them (as before
    // the page waited for the outcome). Their times from the click to the window's idle.
    void programTimeAgainstUnmarked()
    {
        auto sim = FactorySite::startBoard(env, {0x00, 0x80});
        QVERIFY(sim);
        const std::vector<uint8_t> freshLiveCode = sim->value("perm/LiveCode/code");
        PromptRecorder prompts;
        VessoraQtTest::ModalAnswerer windowBoxes;
        PageHost host(QStringLiteral("factory"));
        MwFactoryTab *page = FactorySite::connectedPage(host);
        QVERIFY(page);
        MainWindow *window = host.mainWindow();
        const auto timeProgram = [&] {
            programmedForm(page);
            const int before = storingFrames(*sim);
            QElapsedTimer timer;
            timer.start();
            child<QPushButton>(page, "progButton")->click();
            const bool done = QTest::qWaitFor(
                [&] { return idle(window) && storingFrames(*sim) > before; }, 60000);
            return done ? timer.elapsed() : qint64(-1);
        };
        const QString logBefore = logRows();
        const qint64 marked = timeProgram();
        QVERIFY(marked > 0);
        QCOMPARE(logRows().toInt(), logBefore.toInt() + 1);

        // A second fresh board in its place.
        QVERIFY(sim->setValue("product/pcb_ident", identBytes("0077777")));
        QVERIFY(sim->setValue("product/esn", std::vector<uint8_t>(15, 0)));
        QVERIFY(sim->setValue("perm/LiveCode/code", freshLiveCode));
        Infos infos(window);
        QVERIFY(infos.readAll(window));
        QObject::disconnect(page, SIGNAL(sigOperationBegin(QString)), window, nullptr);
        QObject::disconnect(page, SIGNAL(sigOperationEnd(QString)), window, nullptr);
        const qint64 unmarked = timeProgram();
        QVERIFY(unmarked > 0);
        const double ratio = double(marked) / double(unmarked);
        qInfo("Program: %lld ms with the operation, %lld ms without: ratio %.2f", marked,
              unmarked, ratio);
        // The same frames either way; room for a loaded machine.
        QVERIFY2(ratio < 2.0, qPrintable(QString::number(ratio)));
    }
};

QTEST_MAIN(TestFactoryWriteCut)
#include "test_factory_write_cut.moc"
