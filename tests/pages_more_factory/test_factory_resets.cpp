// Reset Factory on a board of each model of the sample catalogue, with the sample data as
// scripts/run factory starts them (catalogue, pools, the simulator's sample beacon) and the
// verification references of the program's folder: the main window resets the history, reads
// it back and verifies it against the references shipped for the model, and the verification
// passes.
#include "MainWindow.h"
#include "PageHost.h"
#include "PgTestServer.h"
#include "factory_fixture.h"
#include "factory_site.h"
#include "product_catalog.h"
#include "session_fixture.h"

#include <QPushButton>

using namespace PagesMoreFixture;
using namespace SessionTest;

class TestFactoryResets : public QObject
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

    void resetFactoryVerifiesEveryModel()
    {
        const QStringList zNumbers = FactorySite::sampleZNumbers();
        QCOMPARE(zNumbers.size(), 6);
        // A board before its first programming; each model in turn is written into both its
        // images and read again by the main window.
        auto sim = FactorySite::startBoard(env);
        QVERIFY(sim);
        PromptRecorder prompts; // the confirmations answered Yes
        VessoraQtTest::ModalAnswerer windowBoxes;
        PageHost host(QStringLiteral("factory"));
        MwFactoryTab *page = FactorySite::connectedPage(host);
        QVERIFY(page);
        MainWindow *window = host.mainWindow();
        auto *reset = page->findChild<QPushButton *>("resetButton");
        for (const QString &z : zNumbers) {
            const int model = z.toInt();
            QVERIFY(sim->setValue("product/beacon_model_code", {uint8_t(model & 0xFF), uint8_t(model >> 8)}));
            const QString modelCode = QStringLiteral("%1").arg(model, 4, 16, QLatin1Char('0')).toUpper();
            button(window, "readAllButton")->click();
            QTRY_VERIFY2_WITH_TIMEOUT(idle(window) && window->parameters().at(0).beaconValue() == modelCode
                                          && lineText(page, "zNbText") == z,
                                      qPrintable(z), 30000);
            QVERIFY2(reset->isEnabled(), qPrintable(z));
            prompts.clear();
            const int resets = sim->counters().resets;
            reset->click();
            QTRY_VERIFY2_WITH_TIMEOUT(sim->counters().resets == resets + 1 && idle(window)
                                          && (barColour(window) == QLatin1String("green")
                                              || windowBoxes.count() > 0),
                                      qPrintable(z), 30000);
            QVERIFY2(windowBoxes.texts().isEmpty(), qPrintable(z + ": " + windowBoxes.texts().join(" | ")));
            QCOMPARE(barColour(window), QStringLiteral("green"));
            QVERIFY(prompts.texts().contains(QStringLiteral("Beacon history will be reset.")));
        }
    }
};

QTEST_MAIN(TestFactoryResets)
#include "test_factory_resets.moc"
