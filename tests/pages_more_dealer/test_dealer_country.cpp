// End to end: a beacon whose LiveCode was erased (all F, all 0) on the dealer page, through the
// page host against the beacon simulator with the real coder library. Program refuses the
// erased LiveCode; Generate opens the coder on no country, and Program refuses an ID of a
// country the country table does not list: nothing of it reaches the NVRAM or the local log.
// Chosen in the coder, a country goes through, once the country table can be read.
#include "HexIDialog.h"
#include "MwDealerTab.h"
#include "PageHost.h"
#include "ULogSql.h"
#include "dialog_helpers.h"
#include "coder_accept.h"
#include "liveCode.h"
#include "pages_more_fixture.h"
#include "session_fixture.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QSpinBox>

#include <optional>

using namespace PagesMoreFixture;
using namespace SessionTest;
using HexDialogTest::acceptCoder;
using HexDialogTest::countryOf;

namespace {

// The box of that text, if one was asked.
std::optional<UPromptRequest> refusal(const QList<UPromptRequest> &asked, const QString &text)
{
    for (const UPromptRequest &r : asked) {
        if (r.text == text)
            return r;
    }
    return std::nullopt;
}

} // namespace

class TestDealerCountry : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;

private slots:
    void initTestCase()
    {
        QVERIFY(env.setUp());
        QVERIFY(QDir().mkpath(env.machineDir()));
        QString error;
        QVERIFY2(writeCatalogue(env.machineDir() + QStringLiteral("/Products.db"),
                                {{"Tarn2 K7M ELT", 32769, "Selka", "ELT", "GNSS", "103;104", 7,
                                  "Standard Location ELT SN"}},
                                &error),
                 qPrintable(error));
        QVERIFY(VessoraQtTest::installCountryTable());
        HexDialogTest::useProgramCoder();
    }

    void erasedLiveCode_data()
    {
        QTest::addColumn<char>("erasedTo");
        QTest::newRow("all F") << char(0xFF);
        QTest::newRow("all 0") << char(0x00);
    }

    void erasedLiveCode()
    {
        QFETCH(char, erasedTo);
        QFile::remove(ULogSql::databasePath());
        const QByteArray layout = sampleLayout();
        QVERIFY(!layout.isEmpty());
        auto sim = startBeacon(env, QStringLiteral("xml/nv_56.xml"), layout);
        QVERIFY(sim);
        QVERIFY(sim->setValue("product/beacon_model_code", {0x01, 0x80})); // Z 32769
        const QByteArray esn("10300500-261201");
        QVERIFY(sim->setValue("product/esn", std::vector<uint8_t>(esn.cbegin(), esn.cend())));
        const std::vector<uint8_t> erased(30, uint8_t(erasedTo));
        QVERIFY(sim->setValue("perm/LiveCode/code", erased));
        const QByteArray erasedRecord(int(erased.size()) * 2, erasedTo ? 'F' : '0');

        PromptRecorder prompts;
        int startMid = -1;
        QStringList ids;
        PageHost host(QStringLiteral("dealer"));
        auto *page = qobject_cast<MwDealerTab *>(host.page());
        QVERIFY(page);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(page));
        MainWindow *window = host.mainWindow();
        QVERIFY(connectWindow(window));
        QTRY_COMPARE(page->findChild<QLineEdit *>("modelText")->text(), QStringLiteral("32769"));
        const QString erasedId = erasedTo ? QStringLiteral("FFFFFFFFFFFFFFF") : QStringLiteral("000000000000000");
        QTRY_COMPARE(page->findChild<QLineEdit *>("hexIdText")->text(), erasedId);
        auto *program = page->findChild<QPushButton *>("progButton");

        // The erased LiveCode itself is refused.
        prompts.clear();
        program->click();
        QVERIFY2(refusal(prompts.requests(), QStringLiteral("No Hex ID to program.")),
                 qPrintable(prompts.texts().join(" / ")));

        // Generate: the coder starts on no country, so OK makes an ID of none.
        {
            VessoraQtTest::ModalAnswerer answerer(acceptCoder(&startMid, &ids));
            page->findChild<QPushButton *>("hexIdButton")->click();
        }
        QCOMPARE(startMid, 0);
        QCOMPARE(ids.size(), 3);
        QCOMPARE(countryOf(ids.at(0)), 0);

        // Program is refused with one box that says to choose the country in the coder.
        prompts.clear();
        program->click();
        std::optional<UPromptRequest> box =
            refusal(prompts.requests(), QStringLiteral("Hex ID %1 does not fit the beacon to program.").arg(ids.at(0)));
        QVERIFY2(box, qPrintable(prompts.texts().join(" / ")));
        QVERIFY2(box->informativeText.contains(
                     QStringLiteral("The Hex ID carries country 0, which the country table does not list.")),
                 qPrintable(box->informativeText));
        QVERIFY2(box->informativeText.contains(QStringLiteral("Choose the country in the Hex ID generator")),
                 qPrintable(box->informativeText));
        QTest::qWait(300);
        QVERIFY(idle(window));
        QCOMPARE(hex(sim->committedValue("perm/LiveCode/code")), erasedRecord);
        QCOMPARE(ULogSql().execQuery("SELECT count(*) FROM Programming"), QStringLiteral("0"));

        // A country chosen in the coder: written and recorded.
        {
            VessoraQtTest::ModalAnswerer answerer(
                acceptCoder(&startMid, &ids, QStringLiteral("232 - United Kingdom")));
            page->findChild<QPushButton *>("hexIdButton")->click();
        }
        QCOMPARE(ids.size(), 3);
        QCOMPARE(countryOf(ids.at(0)), 232);
        QString record = ids.at(2) + liveCodeStamp("0012345");
        record += liveCodeTrailer(record);
        QCOMPARE(page->liveCodeRecord(), record);

        // Without the country table no country passes: the check is made, not skipped.
        QVERIFY(QFile::rename(QStringLiteral("datas/CountryCodes.txt"), QStringLiteral("datas/away.txt")));
        prompts.clear();
        program->click();
        QVERIFY(QFile::rename(QStringLiteral("datas/away.txt"), QStringLiteral("datas/CountryCodes.txt")));
        box = refusal(prompts.requests(), QStringLiteral("Hex ID %1 cannot be checked.").arg(ids.at(0)));
        QVERIFY2(box, qPrintable(prompts.texts().join(" / ")));
        QVERIFY2(box->informativeText.startsWith(
                     QStringLiteral("The country table \"./datas/CountryCodes.txt\" cannot be read")),
                 qPrintable(box->informativeText));
        QTest::qWait(300);
        QCOMPARE(hex(sim->committedValue("perm/LiveCode/code")), erasedRecord);
        QCOMPARE(ULogSql().execQuery("SELECT count(*) FROM Programming"), QStringLiteral("0"));

        program->click();
        QTRY_VERIFY_WITH_TIMEOUT(idle(window)
                                     && QString::fromLatin1(hex(sim->committedValue("perm/LiveCode/code"))) == record,
                                 30000);
        QCOMPARE(ULogSql().execQuery("SELECT HexID FROM Programming"), ids.at(0));
    }
};

QTEST_MAIN(TestDealerCountry)
#include "test_dealer_country.moc"
