// The marine factory page with the sample data and the pen lost at the check before Program,
// either while the operator answers the "Programmed Information" question (the window has ended
// the connection before the check) or when the check's own read reaches the board. The box that
// the board in front of the pen could not be read comes within a second of the answer, and
// nothing is written or recorded. No read asked of the window without a connection runs on the
// next one.
#include "MainWindow.h"
#include "PageHost.h"
#include "PgTestServer.h"
#include "ULogSql.h"
#include "factory_fixture.h"
#include "factory_site.h"
#include "session_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>

using namespace PagesMoreFixture;
using namespace SessionTest;

namespace {

enum class PenLost { WhileAsked, AtTheRead };

const QString programmedInformation = QStringLiteral("Programmed Information");
const QString notRead = QStringLiteral("The board in front of the pen could not be read.");
// Every read of the board's first block: the identity group, or the first block of a Read All.
const std::string identityRead = "$1,Q,0000,";

} // namespace

Q_DECLARE_METATYPE(PenLost)

class TestFactoryPenLost : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    VessoraPg::TestServer pg;

    QString tickets()
    {
        bool ok = false;
        const QString out = pg.psql(QStringLiteral("beacons"),
                                    QStringLiteral("SELECT count(*) FROM prog_records_new"), &ok);
        return ok ? out : pg.lastError();
    }

private slots:
    void initTestCase()
    {
        const QString failed = FactorySite::setUp(env, pg, {"datas", "images", "vqx"});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

    void penLostAtTheCheck_data()
    {
        QTest::addColumn<PenLost>("when");
        QTest::newRow("while the question is open") << PenLost::WhileAsked;
        QTest::newRow("at the check's read") << PenLost::AtTheRead;
    }

    void penLostAtTheCheck()
    {
        QFETCH(PenLost, when);
        auto sim = FactorySite::startBoard(env, {0x00, 0x80}); // Z 32768, pool Z129
        QVERIFY(sim);
        PromptRecorder prompts;
        PageHost host(QStringLiteral("factory"));
        MwFactoryTab *page = FactorySite::connectedPage(host);
        QVERIFY(page);
        MainWindow *window = host.mainWindow();
        auto *atp = child<QCheckBox>(page, "atpBox");
        if (atp->isChecked())
            atp->click(); // the programmed form
        child<QComboBox>(page, "brandBox")->setCurrentText("Halvern");
        child<QComboBox>(page, "versionBox")->setCurrentText("Corda AIS Auto");
        child<QPushButton>(page, "hexIdButton")->click();
        QVERIFY(child<QPushButton>(page, "progButton")->isEnabled());

        const FactoryFixture::Requests requests(page);
        const int commits = sim->counters().commits;
        const QString logRows = ULogSql().execQuery("SELECT count(*) FROM Programming");
        const QString ticketsBefore = tickets();
        if (when == PenLost::AtTheRead) {
            beaconsim::Faults faults = sim->faults();
            faults.vanishAtFrame = int(sim->frames().size()) + 1;
            sim->setFaults(faults);
        }
        QElapsedTimer answered;
        qint64 boxAfterMs = -1;
        bool endedBeforeAnswer = false;
        prompts.setAnswer([&](const UPromptRequest &r) {
            if (r.text == programmedInformation) {
                if (when == PenLost::WhileAsked) {
                    sim->vanish();
                    QTest::qWait(800); // the operator reads the question
                    endedBeforeAnswer = window->sessionState() == SessionPhase::NoConnection;
                }
                answered.start();
            } else if (r.text == notRead && answered.isValid() && boxAfterMs < 0) {
                boxAfterMs = answered.elapsed();
            }
            return (r.buttons & QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
        });
        child<QPushButton>(page, "progButton")->click();

        const QString shown = prompts.texts().join(" | ");
        QVERIFY2(prompts.texts().contains(programmedInformation), qPrintable(shown));
        if (when == PenLost::WhileAsked)
            QVERIFY(endedBeforeAnswer);
        else
            QVERIFY2(sim->vanished() && sim->frames().back().text.rfind(identityRead, 0) == 0,
                     sim->frames().back().text.c_str());
        QVERIFY2(boxAfterMs >= 0, qPrintable(shown));
        QVERIFY2(boxAfterMs < 1000, qPrintable(QString::number(boxAfterMs)));
        QCOMPARE(prompts.requests().last().text, notRead);
        QCOMPARE(prompts.requests().last().informativeText,
                 QStringLiteral("Nothing was programmed or recorded.\n"
                                "Check the pen and the board, then try again."));
        QTRY_COMPARE_WITH_TIMEOUT(window->sessionState(), SessionPhase::NoConnection, 5000);
        QCOMPARE(requests.list, QStringList());
        QCOMPARE(sim->counters().commits, commits);
        QCOMPARE(ULogSql().execQuery("SELECT count(*) FROM Programming"), logRows);
        QCOMPARE(tickets(), ticketsBefore);

        // The window had ended the connection when the page checked: on the next one, with
        // another board, the Read All of Connect is the only read of its first block.
        if (when != PenLost::WhileAsked)
            return;
        auto next = FactorySite::startBoard(env, {0x00, 0x80});
        QVERIFY(next);
        Lines lines(window);
        QVERIFY(connectWindow(window, FactorySite::connectCeilingMs));
        QTest::qWait(1000); // a read left over would start now
        QVERIFY(idle(window));
        QCOMPARE(countFramesStarting(*next, identityRead), 1);
        const int done = int(lines.seen.indexOf(QStringLiteral("Connection Done")));
        QVERIFY2(done >= 0, qPrintable(lines.seen.join(" | ")));
        QVERIFY2(!lines.seen.mid(done).contains(QStringLiteral("Read Done")),
                 qPrintable(lines.seen.join(" | ")));
    }
};

QTEST_MAIN(TestFactoryPenLost)
#include "test_factory_pen_lost.moc"
