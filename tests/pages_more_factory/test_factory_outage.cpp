// The marine factory page with the sample data while the ticket server hangs (its postmaster
// and backends suspended): Program and Reset Factory each ask "Server not reachable." once,
// never with a second such box over the first, however many views, CSN checks and records the
// main window's work brings while the question is open; after Retry the page tests again
// without asking until the server answers, and the history reset's verification passes. A
// read-back in a known outage with the server hung tries no ODBC login for the production
// page's ticket fetch, and does not hold the window; the server back, the page's test finds
// it and the fetch reaches it.
#include "MainWindow.h"
#include "MwTarn2AsTab.h"
#include "PageHost.h"
#include "PgTestServer.h"
#include "factory_fixture.h"
#include "factory_site.h"
#include "loop_watch.h"
#include "product_catalog.h"
#include "session_fixture.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <algorithm>
#include <functional>

using namespace PagesMoreFixture;
using namespace SessionTest;

namespace {

const QString serverQuestion = QStringLiteral("Server not reachable.");

// Answers the page's boxes as an operator does: every question Yes at once, but the server
// question stays open, its event loop running, until `answerWhen` holds, so that whatever
// the main window and the page do meanwhile happens while it is open. A server question
// asked while another is open is counted and answered at once.
class Operator
{
public:
    explicit Operator(QMessageBox::StandardButton serverAnswer) : m_serverAnswer(serverAnswer)
    {
        m_previous = UPrompt::setHandler([this](const UPromptRequest &r) { return answer(r); });
    }
    ~Operator() { UPrompt::setHandler(m_previous); }
    Operator(const Operator &) = delete;
    Operator &operator=(const Operator &) = delete;

    std::function<bool()> answerWhen;
    int serverBoxes = 0;
    int mostOpenAtOnce = 0;
    bool answeredInTime = true;
    QStringList texts;

private:
    QMessageBox::StandardButton answer(const UPromptRequest &r)
    {
        if (r.title == QLatin1String("Info") && r.text.startsWith(QLatin1String("QUERY")))
            return QMessageBox::Ok;
        texts << r.text;
        if (r.text != serverQuestion)
            return r.buttons & QMessageBox::Yes ? QMessageBox::Yes : QMessageBox::Ok;
        ++serverBoxes;
        mostOpenAtOnce = std::max(mostOpenAtOnce, m_open + 1);
        // A box over the first is the fault itself: answered at once.
        if (m_open > 0)
            return m_serverAnswer;
        ++m_open;
        if (answerWhen && !QTest::qWaitFor(answerWhen, 120000))
            answeredInTime = false;
        --m_open;
        return m_serverAnswer;
    }

    UPrompt::Handler m_previous;
    QMessageBox::StandardButton m_serverAnswer;
    int m_open = 0;
};

}

class TestFactoryOutage : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    VessoraPg::TestServer pg;

private slots:
    void initTestCase()
    {
        // The verification references as the program's folder ships them.
        const QString failed = FactorySite::setUp(env, pg, {"datas", "images", "vqx"});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

    void cleanup() { pg.thaw(); }

    // Program with the server hung, the question answered No once the beacon is written: one
    // question, while the views of the writes check the board's serial number again.
    void programAsksOnce()
    {
        auto sim = FactorySite::startBoard(env, {0x00, 0x80}); // model 32768
        QVERIFY(sim);
        Operator op(QMessageBox::No);
        PageHost host(QStringLiteral("factory"));
        MwFactoryTab *page = FactorySite::connectedPage(host);
        QVERIFY(page);
        MainWindow *window = host.mainWindow();
        QCOMPARE(lineText(page, "csnSnText"), QString("129001"));
        page->findChild<QCheckBox *>("atpBox")->click();
        page->findChild<QPushButton *>("hexIdButton")->click();
        const QString record = page->liveCodeRecord();
        QVERIFY(!record.isEmpty());
        op.texts.clear();

        QVERIFY(pg.freeze());
        auto written = [&] {
            return idle(window) && QString::fromLatin1(hex(sim->committedValue("perm/LiveCode/code"))) == record
                && sim->committedValue("product/esn").at(0) != 0;
        };
        op.answerWhen = written;
        page->findChild<QPushButton *>("progButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(written(), 60000);
        QVERIFY(op.answeredInTime);
        QCOMPARE(op.serverBoxes, 1);
        QCOMPARE(op.mostOpenAtOnce, 1);
        QVERIFY(!page->isServerReachable());
        QVERIFY(!FactoryFixture::serverTimer(page)->isActive());
        QVERIFY(op.texts.contains(QStringLiteral("Programmed Information")));

        // A later operation in the same outage asks nothing more.
        page->slotTimeOut();
        QCOMPARE(op.serverBoxes, 1);
        // Once the server answers again, the next outage is told again.
        QVERIFY(pg.thaw());
        QTRY_VERIFY_WITH_TIMEOUT((page->slotTimeOut(), page->isServerReachable()), 30000);
        QVERIFY(pg.freeze());
        page->slotTimeOut();
        QCOMPARE(op.serverBoxes, 2);
    }

    // Reset Factory of a model-160 board with the server hung, the question answered Retry
    // once the history is read back and verified: one question, the verification passes, and
    // the retries that follow ask nothing until the server answers again.
    void resetFactoryAsksOnce()
    {
        auto sim = FactorySite::startBoard(env, {0xA0, 0x00}); // model 160
        QVERIFY(sim);
        Operator op(QMessageBox::Yes);
        PageHost host(QStringLiteral("factory"));
        MwFactoryTab *page = FactorySite::connectedPage(host);
        QVERIFY(page);
        MainWindow *window = host.mainWindow();
        QCOMPARE(lineText(page, "csnSnText"), QString("160001"));
        VessoraQtTest::ModalAnswerer windowBoxes; // the main window's verification boxes
        const int resets = sim->counters().resets;

        QVERIFY(pg.freeze());
        auto verified = [&] {
            return sim->counters().resets == resets + 1 && idle(window)
                && (barColour(window) == QLatin1String("green") || windowBoxes.count() > 0);
        };
        op.answerWhen = verified;
        QSignalSpy retries(FactoryFixture::serverTimer(page), &QTimer::timeout);
        page->findChild<QPushButton *>("resetButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(verified(), 60000);
        QVERIFY(op.answeredInTime);
        QCOMPARE(windowBoxes.texts(), QStringList());
        QCOMPARE(barColour(window), QStringLiteral("green"));
        QCOMPARE(op.serverBoxes, 1);
        QCOMPARE(op.mostOpenAtOnce, 1);

        // Retry: the page tests again every four seconds, without a question.
        QTRY_VERIFY_WITH_TIMEOUT(retries.count() >= 2, 30000);
        QCOMPARE(op.serverBoxes, 1);
        QVERIFY(!page->isServerReachable());
        QVERIFY(pg.thaw());
        QTRY_VERIFY_WITH_TIMEOUT(page->isServerReachable(), 30000);
        QVERIFY(!FactoryFixture::serverTimer(page)->isActive());
        QCOMPARE(op.serverBoxes, 1);
    }

    // A board of a model code the production page fetches tickets for (0x8000 and above),
    // read back through the host's main window: after an outage in which the production
    // page's ODBC link failed to open again (the server stopped), the server hung: the
    // read-backs try no login (each would wait out its 5 s) and do not hold the window. Once
    // the server answers, the production page's test opens the link again and the next
    // read-back's fetch reaches the server.
    void readBackAfterOutage()
    {
        const QString pcb = QStringLiteral("0077777");
        bool ok = false;
        pg.psql("ticket_machine",
                "UPDATE halvern_z129 SET beaconid = '" + pcb + "' WHERE id = 129500", &ok);
        QVERIFY(ok);
        FactoryFixture::Beacon board;
        board.model = QStringLiteral("8000");
        board.pcb = QStringLiteral("%1*%2").arg(pcb).arg(byteSum(pcb), 2, 16, QLatin1Char('0'))
                        .toUpper();
        board.esn = QStringLiteral("129500-A");
        const QList<UNvField> readBack = FactoryFixture::fields(board);
        Operator op(QMessageBox::No);
        PageHost host(QStringLiteral("factory"));
        auto *page = qobject_cast<MwFactoryTab *>(host.page());
        QVERIFY(page);
        MainWindow *window = host.mainWindow();
        auto *production = window->findChild<MwTarn2AsTab *>();
        QVERIFY(production);
        // Both pages' start-up tests, the production page's after 800 ms.
        QTRY_VERIFY_WITH_TIMEOUT(page->isServerReachable(), 30000);
        QTest::qWait(1500);
        emit window->sigSetInfos(readBack);
        QCOMPARE(lineText(page, "csnSnText"), QString("129500"));

        // The outage: the fetch finds its link lost and cannot open it again.
        QVERIFY(pg.pause());
        emit window->sigSetInfos(readBack);
        QVERIFY(pg.resume());
        QVERIFY(pg.freeze());
        op.texts.clear();
        {
            VessoraQtTest::LogCapture log;
            VessoraQtTest::LoopWatch watch;
            for (int n = 0; n < 3; ++n) {
                emit window->sigSetInfos(readBack);
                QTest::qWait(50);
            }
            const qint64 held = watch.longestHoldMs();
            qInfo() << "a read-back held the window" << held << "ms at most";
            QVERIFY2(log.containing("QODBC3").isEmpty(), qPrintable(log.lines().join('\n')));
            QVERIFY2(held < 3000, qPrintable(QString::number(held)));
        }
        QCOMPARE(op.serverBoxes, 0);

        // The server back: the production page's test finds it, and the fetch reaches it.
        QVERIFY(pg.thaw());
        pg.psql("vsr",
                "INSERT INTO dbo.tarn2_ticket_machine (serial, partNumber, tac, hardware, "
                "HexID, battSize) VALUES (29500, '2510-0129-A', 129, '" + pcb + "', "
                "'1D0C9082CEFFBFF', 'Big')",
                &ok);
        QVERIFY(ok);
        production->slotTimeOut();
        op.texts.clear();
        emit window->sigSetInfos(readBack);
        const QRegularExpression fetched("^QUERY SELECT .*ticket_machine WHERE serial");
        QVERIFY2(!op.texts.filter(fetched).isEmpty(), qPrintable(op.texts.join(" | ")));
        QVERIFY(production->findChild<QCheckBox *>("bigBatBox")->isChecked());
    }
};

QTEST_MAIN(TestFactoryOutage)
#include "test_factory_outage.moc"
