// The dealer page's Program with the real window and the simulator, cut short: the pen lost at
// the first, a middle or the last storing frame (write or commit) of its writes, or the board
// silent from the first one (a time-out after the confirm). No local log row says the board is
// programmed, and one box tells what was and was not written and what to do; the whole
// Program logs exactly one row once the beacon has kept both writes.
#include "MwDealerTab.h"
#include "PageHost.h"
#include "ULogSql.h"
#include "factoryMessage.h"
#include "liveCode.h"
#include "pages_more_fixture.h"
#include "session_fixture.h"
#include "write_cut.h"

#include <QComboBox>
#include <QTimer>

using namespace PagesMoreFixture;
using namespace SessionTest;

namespace {

const QString elt = QStringLiteral("Tarn2 K7M ELT");
const QString cutBox = QStringLiteral(
    "Program did not complete: the beacon is not programmed and nothing was logged.");

// Model 583: Program writes the LiveCode and "GNSS fitted", each with its commit.
const std::vector<uint8_t> model583{0x47, 0x02};

std::vector<uint8_t> bytesOf(const QByteArray &bytes, int size)
{
    std::vector<uint8_t> v(bytes.cbegin(), bytes.cend());
    v.resize(size, 0);
    return v;
}

} // namespace

class TestDealerWriteCut : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;

    static QString logRows() { return ULogSql().execQuery("SELECT count(*) FROM Programming"); }

private slots:
    void initTestCase()
    {
        const QString failed = setUpCatalogue(
            env, {{elt, 583, "Selka", "ELT", "GNSS", "103;104", 7, "Standard Location ELT SN"}});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QVERIFY(VessoraQtTest::installCountryTable());
    }

    // Of the four storing frames; the middle one is the second write.
    void cutShort_data() { addCutRows(3, 4); }

    void cutShort()
    {
        QFETCH(Cut, cut);
        QFETCH(int, atFrame);
        auto sim = startBeacon(env, QStringLiteral("xml/nv_56.xml"), sampleLayout());
        QVERIFY(sim);
        QVERIFY(sim->setValue("product/beacon_model_code", model583));
        const QByteArray pcb("0012345");
        const QString own = newLiveCode(
            factoryMessage::defaultMessage(QStringLiteral("Standard Location ELT SN"), 232, 500,
                                           {QStringLiteral("103")}),
            QString::fromLatin1(pcb));
        const QByteArray record = QByteArray::fromHex(own.toLatin1());
        QVERIFY(sim->setValue("product/pcb_ident", bytesOf(pcb, 30)));
        QVERIFY(sim->setValue("product/esn", bytesOf("10300500-261201", 15)));
        QVERIFY(sim->setValue("perm/LiveCode/code", bytesOf(record, record.size())));
        QVERIFY(sim->setValue("product/GNSS_Fitted", {0x00}));

        PromptRecorder prompts;
        PageHost host(QStringLiteral("dealer"));
        auto *page = qobject_cast<MwDealerTab *>(host.page());
        QVERIFY(page);
        MainWindow *window = host.mainWindow();
        // The production tab's own ticket test would ask amid this page's questions.
        for (QTimer *timer : window->findChildren<QTimer *>())
            if (timer->parent()
                && qstrcmp(timer->parent()->metaObject()->className(), "MwTarn2AsTab") == 0)
                timer->stop();
        QVERIFY(connectWindow(window));
        QTRY_COMPARE(lineText(page, "pcbSnText"), QString("0012345"));
        child<QComboBox>(page, "versionBox")->setCurrentText(elt);
        QVERIFY(child<QPushButton>(page, "progButton")->isEnabled());

        const QString logBefore = logRows();
        const int stored = storingFrames(*sim);
        setCut(*sim, cut, atFrame);
        prompts.clear();
        child<QPushButton>(page, "progButton")->click();

        if (cut == Cut::None) {
            QTRY_VERIFY_WITH_TIMEOUT(idle(window) && sim->committedValue("product/GNSS_Fitted")
                                                         == std::vector<uint8_t>{0x01},
                                     60000);
            QCOMPARE(storingFrames(*sim) - stored, 4);
            QCOMPARE(QString::fromLatin1(hex(sim->committedValue("perm/LiveCode/code"))), own);
            QCOMPARE(logRows().toInt(), logBefore.toInt() + 1);
            QVERIFY2(!prompts.texts().contains(cutBox), qPrintable(prompts.texts().join(" | ")));
            return;
        }

        QVERIFY2(QTest::qWaitFor([&] { return prompts.texts().contains(cutBox); }, 90000),
                 qPrintable(prompts.texts().join(" | ")));
        const QString told = prompts.requests().at(prompts.texts().indexOf(cutBox)).informativeText;
        QVERIFY2(told.contains(cutCause(cut)), qPrintable(told));
        // What the beacon kept, and what not.
        const QString liveCode = QStringLiteral("perm/LiveCode/code");
        const QString gnss = QStringLiteral("product/GNSS_Fitted");
        if (cut == Cut::PenLostMiddle)
            QVERIFY2(told.contains(QStringLiteral("Written: ") + liveCode)
                         && told.contains(QStringLiteral("Not written: ") + gnss),
                     qPrintable(told));
        else if (cut == Cut::PenLostLast)
            QVERIFY2(told.contains(QStringLiteral("Not written: ") + gnss), qPrintable(told));
        else
            QVERIFY2(told.contains(QStringLiteral("Written: nothing"))
                         && told.contains(QStringLiteral("Not written: %1, %2").arg(liveCode, gnss)),
                     qPrintable(told));
        QTRY_VERIFY_WITH_TIMEOUT(settled(window), 30000);
        QCOMPARE(prompts.texts().count(cutBox), 1);
        QCOMPARE(logRows(), logBefore);
    }
};

QTEST_MAIN(TestDealerWriteCut)
#include "test_dealer_write_cut.moc"
