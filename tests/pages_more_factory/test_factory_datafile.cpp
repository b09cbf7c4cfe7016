// The marine factory page with the sample data: Program checks the product's data file as it
// reads then (the beacon's layout version, every value fitting its field) before anything is
// written or recorded, and a file that suits the beacon is programmed and recorded. A CSN
// look-up the ticket server answers with an error (no pool of the board's family, no right to
// read the pool) is told with the pool and the server's reason, not taken for an outage.
#include "MainWindow.h"
#include "PageHost.h"
#include "PgTestServer.h"
#include "factory_fixture.h"
#include "factory_site.h"
#include "session_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>

using namespace PagesMoreFixture;
using namespace SessionTest;

class TestFactoryDataFile : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    VessoraPg::TestServer pg;

    QString sql(const QString &database, const QString &statement)
    {
        return pg.psqlOrWarn(database, statement);
    }

    QString progRecords() { return sql("beacons", "SELECT count(*) FROM prog_records_new"); }

    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The program folder's data file of Z 129, as a site would edit it.
    static bool writeDataFile(const QByteArray &text)
    {
        QFile f(QStringLiteral("prog/vqx/ZNumber/Z129.vqx"));
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
    }

private slots:
    void initTestCase()
    {
        const QString failed = FactorySite::setUp(env, pg, {"datas", "images", "vqx"});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        // A program folder of the test's own, whose data files the test changes.
        QVERIFY(QDir().mkpath("prog/vqx/ZNumber"));
        MwFactoryTab::setProgramFolder(QDir::current().absoluteFilePath("prog"));
    }

    void programChecksTheDataFile()
    {
        auto sim = FactorySite::startBoard(env, {0x81, 0x00}); // model 129, pool Z129
        QVERIFY(sim);
        PromptRecorder prompts;
        // The window's own boxes (an import that leaves lines out) are answered and counted.
        VessoraQtTest::ModalAnswerer windowBoxes;
        PageHost host(QStringLiteral("factory"));
        MwFactoryTab *page = FactorySite::connectedPage(host);
        QVERIFY(page);
        MainWindow *window = host.mainWindow();
        QCOMPARE(lineText(page, "csnSnText"), QString("129001")); // from the pool
        child<QComboBox>(page, "brandBox")->setCurrentText("Halvern");
        child<QComboBox>(page, "versionBox")->setCurrentText("Corda Auto");
        QCOMPARE(child<QComboBox>(page, "versionBox")->currentText(), QString("Corda Auto"));
        child<QPushButton>(page, "hexIdButton")->click();
        QPushButton *program = child<QPushButton>(page, "progButton");
        QVERIFY(program->isEnabled());

        // The shipped data file of the product, and what a site might make of it.
        const QByteArray shipped =
            readFile(qEnvironmentVariable("VESSORA_SOURCE_DIR") + "/data/vqx/ZNumber/Z129.vqx");
        QVERIFY(shipped.startsWith("1,product/nvram_layout_version,0x38\r\n"));
        QVERIFY(shipped.contains("\r\n1,perm/leoChan,0x0D\r\n"));
        struct Case
        {
            const char *tag;
            QByteArray text;
            QString told;
        };
        auto edited = [&](const char *from, const char *to) { return QByteArray(shipped).replace(from, to); };
        const QString cannot = QStringLiteral("Z129.vqx has lines that cannot be taken:\n%1\nNothing was written.");
        const QList<Case> refused = {
            {"other layout", edited("0x38", "0x39"),
             "Z129.vqx is for NVRAM layout 0x39; the beacon has 0x38."},
            {"no version line", edited("1,product/nvram_layout_version,0x38\r\n", ""),
             "Z129.vqx holds no NVRAM layout version."},
            {"too wide", edited("leoChan,0x0D", "leoChan,0x10E"),
             cannot.arg("line 3 \"1,perm/leoChan,0x10E\": perm/leoChan does not fit, at most 2 hex "
                        "digits (uint8_t)")},
            {"unsigned, high digits F", edited("leoChan,0x0D", "leoChan,0xFFF2"),
             cannot.arg("line 3 \"1,perm/leoChan,0xFFF2\": perm/leoChan does not fit, at most 2 hex "
                        "digits (uint8_t)")},
            {"above max", edited("0x0320", "0x7FFF"),
             cannot.arg("line 5 \"1,perm/squelch_upper,0x7FFF\": perm/squelch_upper does not fit, max 4095")},
            {"not a number", edited("leoChan,0x0D", "leoChan,0x0D # note"),
             cannot.arg("line 3 \"1,perm/leoChan,0x0D # note\": 0x0D # note is no hex number (0x and hex "
                        "digits)")},
            {"field the layout lacks", edited("perm/homerChan", "perm/homerChannel"),
             cannot.arg("line 4 \"1,perm/homerChannel,0x64\": the beacon's layout has no field "
                        "perm/homerChannel")},
            {"two values", shipped + "1,perm/leoChan,0x0E\r\n",
             cannot.arg("line 3 \"1,perm/leoChan,0x0D\": line 16 gives perm/leoChan another value\n"
                        "line 16 \"1,perm/leoChan,0x0E\": line 3 gives perm/leoChan another value")},
        };
        for (const Case &c : refused) {
            QVERIFY(writeDataFile(c.text));
            prompts.clear();
            const int writes = sim->counters().framesWrite;
            program->click();
            QVERIFY2(prompts.texts().contains(c.told), qPrintable(prompts.texts().join('|')));
            QTest::qWait(200);
            QVERIFY2(idle(window), c.tag);
            QCOMPARE(sim->counters().framesWrite, writes);
            QCOMPARE(sim->committedValue("product/esn"), std::vector<uint8_t>(15, 0));
            QCOMPARE(sim->committedValue("perm/leoChan"), std::vector<uint8_t>({0x0D}));
            QCOMPARE(progRecords(), QString("0"));
            QVERIFY(!page->isProgrammed());
            QCOMPARE(windowBoxes.texts(), QStringList());
        }

        // The shipped file, with blank lines and an upper-case hex prefix: written, and recorded.
        QVERIFY(writeDataFile(edited("leoChan,0x0D", "leoChan,0X0E") + "\r\n\r\n"));
        prompts.clear();
        program->click();
        QTRY_VERIFY_WITH_TIMEOUT(idle(window) && sim->committedValue("product/esn").at(0) != 0,
                                 60000);
        QCOMPARE(sim->committedValue("perm/leoChan"), std::vector<uint8_t>({0x0E}));
        QCOMPARE(progRecords(), QString("1"));
        QVERIFY(page->isProgrammed());
    }

    // Pools the server answers with an error: the pool and the reason are told; no CSN, no
    // Program, and the server stays green (it answered).
    void poolAnsweredWithAnError()
    {
        struct Case
        {
            const char *tag;
            std::vector<uint8_t> model;
            QString pool;
            QString grantBack; // the right taken for the case, given back after it
            QString reason;
        };
        const QString user = pg.user();
        const QList<Case> cases = {
            {"no pool of the family", {0x01, 0x80}, "public.halvern_z32769", QString(),
             "does not exist"},
            {"no right to the pool", {0x81, 0x00}, "public.halvern_z129",
             "GRANT SELECT ON halvern_z129 TO " + user, "permission denied"},
        };
        for (const Case &c : cases) {
            if (!c.grantBack.isEmpty())
                sql("ticket_machine", QString(c.grantBack).replace("GRANT", "REVOKE").replace(" TO ", " FROM "));
            sql("ticket_machine", "UPDATE halvern_z129 SET beaconid = NULL");
            auto sim = FactorySite::startBoard(env, c.model);
            QVERIFY(sim);
            PromptRecorder prompts;
            {
                PageHost host(QStringLiteral("factory"));
                MwFactoryTab *page = FactorySite::connectedPage(host);
                QVERIFY2(page, c.tag);
                const QString told = QStringLiteral("CSN pool %1 cannot be used.").arg(c.pool);
                QTRY_VERIFY2(prompts.texts().contains(told), qPrintable(prompts.texts().join('|')));
                const UPromptRequest box = prompts.requests().at(prompts.texts().indexOf(told));
                QVERIFY2(box.informativeText.contains(c.reason), qPrintable(box.informativeText));
                QVERIFY(!prompts.texts().contains("Server not reachable."));
                QVERIFY(page->isServerReachable());
                QCOMPARE(lineText(page, "csnSnText"), QString());
                QVERIFY(!child<QPushButton>(page, "progButton")->isEnabled());
                QVERIFY(!child<QPushButton>(page, "printButton")->isEnabled());
                QCOMPARE(sim->committedValue("product/esn"), std::vector<uint8_t>(15, 0));
            }
            if (!c.grantBack.isEmpty())
                sql("ticket_machine", c.grantBack);
        }
    }
};

QTEST_MAIN(TestFactoryDataFile)
#include "test_factory_datafile.moc"
