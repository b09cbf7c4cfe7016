// Program, then Verify, for every product of the sample catalogue, with the sample data as
// scripts/run starts them and the verification references of the program's folder. A board of
// each model, before its first programming, is programmed as a user does it: with Program on
// the marine factory page for a Corda or Lumo model (each product of the model in turn,
// programmed form, default hex ID), by Import of the model's data file and Write in the main
// window for a Tarn2 model. The main window's Verify (all) and the verification of the param
// group then pass.
// Before the first Program each factory board, which has no ESN, gets Reset Factory: the view
// that reads it again keeps the CSN the pool gave the connection, Program writes it, and the
// pool gives no second one.
#include "MainWindow.h"
#include "PageHost.h"
#include "PgTestServer.h"
#include "UProdSql.h"
#include "factory_fixture.h"
#include "factory_site.h"
#include "product_catalog.h"
#include "session_fixture.h"
#include "verification.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

using namespace PagesMoreFixture;
using namespace SessionTest;

namespace {

enum class Route { FactoryPage, MainWindowWrite };

const QString tarn2Project = QStringLiteral("Tarn2");

// The model code in the NVRAM's byte order.
std::vector<uint8_t> modelBytes(int zNumber)
{
    return {uint8_t(zNumber & 0xFF), uint8_t(zNumber >> 8)};
}

// What Verify (all) and the param group's verification report; empty when both pass.
QString verifyFailures(MainWindow *window, const VessoraQtTest::ModalAnswerer &boxes)
{
    QStringList failures;
    const int before = boxes.count();
    button(window, "compareButton")->click();
    if (barColour(window) != QLatin1String("green") || boxes.count() != before) {
        failures << QStringLiteral("Verify: %1 %2")
                        .arg(boxes.texts().mid(before).join(QStringLiteral(" | ")),
                             Verification::verify(window->parameters(), 6).reportLines.join(QString()));
    }
    const Verification::Result param = Verification::verify(window->parameters(), 3);
    if (param.outcome != Verification::Result::Passed)
        failures << QStringLiteral("param: %1 %2").arg(param.path, param.reportLines.join(QString()));
    return failures.join(QStringLiteral("; "));
}

}

Q_DECLARE_METATYPE(Route)

class TestFactoryVerify : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    VessoraPg::TestServer pg;

private slots:
    void initTestCase()
    {
        const QString failed = FactorySite::setUp(env, pg, {"datas", "images", "vqx"});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

    void programThenVerify_data()
    {
        QTest::addColumn<int>("zNumber");
        QTest::addColumn<Route>("route");
        const QStringList zNumbers = FactorySite::sampleZNumbers();
        PromptRecorder info;
        UProdSql catalogue;
        for (const QString &z : zNumbers) {
            const QString project = catalogue.getProjectName(catalogue.productsByZNumber(z.toInt()).value(0));
            QTest::addRow("Z%s", qPrintable(z))
                << z.toInt() << (project == tarn2Project ? Route::MainWindowWrite : Route::FactoryPage);
        }
    }

    void programThenVerify()
    {
        QFETCH(int, zNumber);
        QFETCH(Route, route);
        auto sim = FactorySite::startBoard(env, modelBytes(zNumber));
        QVERIFY(sim);
        PromptRecorder prompts; // every question answered Yes
        VessoraQtTest::ModalAnswerer windowBoxes;

        if (route == Route::MainWindowWrite) {
            MainWindow window;
            QVERIFY(connectWindow(&window, FactorySite::connectCeilingMs));
            window.slotImportButton(MwFactoryTab::beaconDataFile(QString::number(zNumber)));
            QCOMPARE(barColour(&window), QStringLiteral("green"));
            const int commits = sim->counters().commits;
            button(&window, "writeAllButton")->click();
            QVERIFY(QTest::qWaitFor([&] { return idle(&window) && sim->counters().commits > commits; }, 60000));
            const QString failures = verifyFailures(&window, windowBoxes);
            QVERIFY2(failures.isEmpty(), qPrintable(failures));
            return;
        }

        QStringList products;
        QString poolTaken;
        {
            PromptRecorder info;
            UProdSql catalogue;
            products = catalogue.productsByZNumber(zNumber);
            poolTaken = QStringLiteral("SELECT count(*) FROM halvern_z%1 WHERE beaconid IS NOT NULL")
                            .arg(catalogue.firstZNumberByPcb(catalogue.pcbByZNumber(zNumber)));
        }
        PageHost host(QStringLiteral("factory"));
        MwFactoryTab *page = FactorySite::connectedPage(host);
        QVERIFY(page);
        MainWindow *window = host.mainWindow();
        const QString csn = lineText(page, "csnSnText");
        QVERIFY(!csn.isEmpty());
        const QString takenBefore = pg.psql(QStringLiteral("ticket_machine"), poolTaken);

        const int resets = sim->counters().resets;
        page->findChild<QPushButton *>("resetButton")->click();
        QVERIFY(QTest::qWaitFor([&] { return sim->counters().resets == resets + 1 && idle(window); }, 60000));
        QCOMPARE(lineText(page, "csnSnText"), csn);

        for (const QString &product : products) {
            auto *atp = page->findChild<QCheckBox *>("atpBox");
            if (atp->isChecked())
                atp->click(); // the programmed form
            QString brand;
            {
                PromptRecorder info;
                UProdSql catalogue;
                brand = catalogue.getBrand(product);
            }
            page->findChild<QComboBox *>("brandBox")->setCurrentText(brand);
            page->findChild<QComboBox *>("versionBox")->setCurrentText(product);
            QCOMPARE(page->findChild<QComboBox *>("versionBox")->currentText(), product);
            QCOMPARE(lineText(page, "zNbText"), QString::number(zNumber));
            page->findChild<QPushButton *>("hexIdButton")->click();
            QCOMPARE(lineText(page, "hexIdText").size(), 15);

            prompts.clear();
            const QString record = page->liveCodeRecord();
            const int commits = sim->counters().commits;
            page->findChild<QPushButton *>("progButton")->click();
            QVERIFY2(prompts.texts().contains(QStringLiteral("Programmed Information")),
                     qPrintable(product + ": " + prompts.texts().join(" | ")));
            QVERIFY2(QTest::qWaitFor(
                         [&] {
                             return idle(window) && sim->counters().commits > commits
                                 && QString::fromLatin1(hex(sim->committedValue("perm/LiveCode/code"))) == record;
                         },
                         60000),
                     qPrintable(product));
            const QByteArray esn = QByteArray::fromHex(hex(sim->committedValue("product/esn")));
            QVERIFY2(esn.startsWith((csn + QLatin1Char('-')).toLatin1()), esn.constData());
            const QString failures = verifyFailures(window, windowBoxes);
            QVERIFY2(failures.isEmpty(), qPrintable(product + ": " + failures));
        }
        QCOMPARE(pg.psql(QStringLiteral("ticket_machine"), poolTaken), takenBefore);
    }
};

QTEST_MAIN(TestFactoryVerify)
#include "test_factory_verify.moc"
