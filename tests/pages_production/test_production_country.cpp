// End to end: a board whose LiveCode was erased (all F, all 0) on the production tab, against
// the beacon simulator, the private ticket server and the real coder library. Generate opens the
// coder on no country, and Write refuses an ID of a country the country table does not list:
// nothing of it reaches the NVRAM or the ticket table. Chosen in the coder, a country goes
// through.
#include "production_fixture.h"
#include "served_machine.h"

#include "HexIDialog.h"
#include "PgTestServer.h"
#include "TableDialog.h"
#include "coder_accept.h"
#include "liveCode.h"
#include "session_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QSpinBox>
#include <QTabWidget>

#include <memory>

using namespace ProductionTest;
using namespace SessionTest;
using HexDialogTest::acceptCoder;
using HexDialogTest::countryOf;

class TestProductionCountry : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    VessoraPg::TestServer pg;

    QString tickets() { return pg.psql("vsr", "SELECT serial, HexID FROM dbo.tarn2_ticket_machine").trimmed(); }

private slots:
    void initTestCase()
    {
        const QString error = setUpServedMachine(env, pg);
        QVERIFY2(error.isEmpty(), qPrintable(error));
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
        pg.psql("vsr", "DELETE FROM dbo.tarn2_ticket_machine");
        const QByteArray layout = sampleLayout();
        QVERIFY(!layout.isEmpty());
        auto sim = startBeacon(env, QStringLiteral("xml/nv_56.xml"), layout);
        QVERIFY(sim);
        QVERIFY(sim->setValue("product/beacon_model_code", {0x01, 0x80})); // a K7M
        const QByteArray esn("10300042-251213");
        QVERIFY(sim->setValue("product/esn", std::vector<uint8_t>(esn.cbegin(), esn.cend())));
        const std::vector<uint8_t> erased(30, uint8_t(erasedTo));
        QVERIFY(sim->setValue("perm/LiveCode/code", erased));

        PromptScript prompts;
        MainWindow window;
        auto *page = window.findChild<MwTarn2AsTab *>();
        QVERIFY(page);
        QVERIFY(connectWindow(&window));
        const QString erasedId = erasedTo ? QStringLiteral("FFFFFFFFFFFFFFF") : QStringLiteral("000000000000000");
        QTRY_COMPARE(text(page, "hexIdLine"), erasedId);

        window.findChild<QTabWidget *>("tabWidget")->setCurrentWidget(page);
        type(page, "partNbLine", labelText("AB1234500960", "1030-8001A1"));
        QCOMPARE(text(page, "beaconSnLine"), QStringLiteral("00960"));
        child<QCheckBox>(page, "dftHexIdBox")->click();

        // Generate: the coder starts on no country, so OK makes an ID of none.
        int startMid = -1;
        QStringList ids;
        {
            VessoraQtTest::ModalAnswerer answerer(acceptCoder(&startMid, &ids));
            child<QPushButton>(page, "hexIdButton")->click();
        }
        QCOMPARE(startMid, 0);
        QCOMPARE(ids.size(), 3);
        QCOMPARE(countryOf(ids.at(0)), 0);
        QCOMPARE(text(page, "hexIdLine"), ids.at(0));

        // Write (the comparison table accepted) is refused with one box that says to choose
        // the country in the coder.
        prompts.clear();
        VessoraQtTest::ModalAnswerer tableAnswerer(acceptTables());
        child<QPushButton>(page, "writeButton")->click();
        const Asked *refusal = prompts.find(QStringLiteral("Hex ID %1 does not fit the beacon to program.").arg(ids.at(0)));
        QVERIFY2(refusal, qPrintable(prompts.texts().join(" / ")));
        QVERIFY2(refusal->informativeText.contains(
                     QStringLiteral("The Hex ID carries country 0, which the country table does not list.")),
                 qPrintable(refusal->informativeText));
        QVERIFY2(refusal->informativeText.contains(QStringLiteral("Choose the country in the Hex ID generator")),
                 qPrintable(refusal->informativeText));
        QVERIFY(idle(&window));
        QCOMPARE(hex(sim->committedValue("perm/LiveCode/code")), QByteArray(erased.size() * 2, erasedTo ? 'F' : '0'));
        QCOMPARE(QString::fromLatin1(QByteArray::fromHex(hex(sim->committedValue("product/esn")))),
                 QString::fromLatin1(esn));
        QCOMPARE(tickets(), QString());

        // A country chosen in the coder: written and recorded.
        {
            VessoraQtTest::ModalAnswerer answerer(acceptCoder(&startMid, &ids, QStringLiteral("232 - United Kingdom")));
            child<QPushButton>(page, "hexIdButton")->click();
        }
        QCOMPARE(ids.size(), 3);
        QCOMPARE(countryOf(ids.at(0)), 232);
        QString record = ids.at(2) + liveCodeStamp("0012345");
        record += liveCodeTrailer(record);
        child<QPushButton>(page, "writeButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(idle(&window)
                                     && QString::fromLatin1(hex(sim->committedValue("perm/LiveCode/code"))) == record,
                                 30000);
        QCOMPARE(tickets(), QStringLiteral("960|%1").arg(ids.at(0)));
    }
};

QTEST_MAIN(TestProductionCountry)
#include "test_production_country.moc"
