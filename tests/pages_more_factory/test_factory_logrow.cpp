// The marine factory page with the sample data: the local log row of each Program carries the
// AIS and GNSS of the beacon as programmed, not the view read before it. A board with AIS off
// programmed with an AIS product records the MMSI written; the same board then programmed with a
// product whose data file turns AIS off records "Disable", though the view read before showed
// the MMSI.
#include "MainWindow.h"
#include "PageHost.h"
#include "PgTestServer.h"
#include "ULogSql.h"
#include "factory_fixture.h"
#include "factory_site.h"
#include "session_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

using namespace PagesMoreFixture;
using namespace SessionTest;

class TestFactoryLogRow : public QObject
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

    void secondProductOnOneBoard()
    {
        auto sim = FactorySite::startBoard(env, {0x00, 0x80}); // Z 32768, AIS off
        QVERIFY(sim);
        PromptRecorder prompts; // every question answered Yes
        PageHost host(QStringLiteral("factory"));
        MwFactoryTab *page = FactorySite::connectedPage(host);
        QVERIFY(page);
        MainWindow *window = host.mainWindow();
        const QString csn = lineText(page, "csnSnText");
        QVERIFY(!csn.isEmpty());
        QCOMPARE(lineText(page, "aisText"), QString("Disable"));
        // EPIRB prefix, maker digits, the CSN's last four digits.
        const QString mmsi = "97412" + csn.right(4);

        const struct
        {
            const char *brand;
            const char *product;
            QString ais; // recorded, then shown by the view read back
        } steps[] = {
            {"Halvern", "Corda AIS Auto", mmsi}, // its data file turns AIS on
            {"Brisko", "Corda Pro Manual", "Disable"}, // and this one off
        };
        QStringList rows;
        for (const auto &step : steps) {
            auto *atp = child<QCheckBox>(page, "atpBox");
            if (atp->isChecked())
                atp->click(); // the programmed form
            child<QComboBox>(page, "brandBox")->setCurrentText(step.brand);
            child<QComboBox>(page, "versionBox")->setCurrentText(step.product);
            QCOMPARE(child<QComboBox>(page, "versionBox")->currentText(), QString(step.product));
            child<QPushButton>(page, "hexIdButton")->click();
            const QString record = page->liveCodeRecord();
            const int commits = sim->counters().commits;
            prompts.clear();
            child<QPushButton>(page, "progButton")->click();
            QVERIFY2(prompts.texts().contains(QStringLiteral("Programmed Information")),
                     qPrintable(prompts.texts().join(" | ")));
            QVERIFY2(QTest::qWaitFor(
                         [&] {
                             return idle(window) && sim->counters().commits > commits
                                 && QString::fromLatin1(hex(sim->committedValue("perm/LiveCode/code")))
                                        == record;
                         },
                         60000),
                     step.product);
            rows << QStringLiteral("%1|%2|Enable").arg(step.product, step.ais);
            QCOMPARE(ULogSql().execQuery("SELECT group_concat(Model || '|' || AIS || '|' || GNSS, ';') "
                                         "FROM Programming"),
                     rows.join(';'));
            // The view read back agrees.
            QTRY_COMPARE_WITH_TIMEOUT(lineText(page, "aisText"), step.ais, 30000);
        }
    }
};

QTEST_MAIN(TestFactoryLogRow)
#include "test_factory_logrow.moc"
