// The marine factory page with the sample data, as scripts/run factory starts it: the sample
// catalogue and data folders of the program's folder, the ticket server with the run's pools
// and the simulator's sample beacon without ESN, printing to the private CUPS server. Connect
// takes the first number of the family's pool, Generate with Default builds an ID carrying the
// product's TAC for that number, Program writes it, and the printed labels carry the TAC: the
// box label of a Corda board, the rear and service labels of a Lumo board. The coder of a
// board whose chosen product is not the first of its Z number takes the chosen product's TAC,
// and an ID generated before another product is chosen reaches neither the beacon nor the server.
#include "HexIDialog.h"
#include "MainWindow.h"
#include "PageHost.h"
#include "PgTestServer.h"
#include "PrintChoiceDialog.h"
#include "PrivateCups.h"
#include "UPrefSql.h"
#include "UProdSql.h"
#include "factoryMessage.h"
#include "factory_fixture.h"
#include "factory_site.h"
#include "printClass.h"
#include "print_choice_helpers.h"
#include "product_catalog.h"
#include "session_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>

using namespace PagesMoreFixture;
using namespace SessionTest;

namespace {

QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    return p.waitForFinished(30000) ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
}

// Bits `first` to `first + count - 1` of a first-generation message (bit 26 the first bit of a
// 15-hex-digit ID).
int idField(const QString &hexId, int first, int count)
{
    const quint64 id = hexId.toULongLong(nullptr, 16);
    return int((id >> (85 - (first + count - 1))) & ((quint64(1) << count) - 1));
}

}

class TestFactorySample : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    VessoraPg::TestServer pg;
    VessoraQtTest::PrivateCups cups;

    // Program pressed; true once the beacon committed the page's LiveCode.
    static bool program(MwFactoryTab *page, MainWindow *window, beaconsim::Simulator &sim)
    {
        const QString record = page->liveCodeRecord();
        page->findChild<QPushButton *>("progButton")->click();
        return QTest::qWaitFor(
            [&] {
                return idle(window)
                    && QString::fromLatin1(hex(sim.committedValue("perm/LiveCode/code"))) == record;
            },
            30000);
    }

private slots:
    void initTestCase()
    {
        const QString failed = FactorySite::setUp(env, pg, {"datas", "images", "tools"});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        printClass::setLibraryPath(qEnvironmentVariable("VESSORA_BIN_DIR") + QStringLiteral("/LabelPrinter"));
        QVERIFY2(cups.start(), qPrintable(cups.error()));
        UPrefSql preferences;
        preferences.setPrinterRear(VessoraQtTest::PrivateCups::pdfQueue());
        preferences.setPrinterLabel(VessoraQtTest::PrivateCups::pdfQueue());
    }

    void generateProgramAndPrint()
    {
        auto sim = FactorySite::startBoard(env);
        QVERIFY(sim);
        PromptRecorder prompts; // every question answered Yes
        PageHost host(QStringLiteral("factory"));
        MwFactoryTab *page = FactorySite::connectedPage(host);
        QVERIFY(page);
        QCOMPARE(lineText(page, "zNbText"), QString("32768"));
        // The first number of the pool of the CRD-2 family (Z 129).
        QCOMPARE(lineText(page, "csnSnText"), QString("129001"));
        const QString product = page->findChild<QComboBox *>("versionBox")->currentText();
        QVERIFY(!product.isEmpty());
        QStringList tacs;
        {
            UProdSql catalogue;
            tacs = catalogue.getTacList(product);
        }
        const int tac = factoryMessage::tacOfSerial(tacs, 129001);
        QVERIFY2(tac > 0, qPrintable(product + ": " + tacs.join(';')));

        // Programmed form, default hex ID: the TAC and the serial field of the standard location
        // protocol with serial number.
        page->findChild<QCheckBox *>("atpBox")->click();
        prompts.clear();
        page->findChild<QPushButton *>("hexIdButton")->click();
        QCOMPARE(prompts.texts(), QStringList());
        const QString hexId = lineText(page, "hexIdText");
        QCOMPARE(hexId.size(), 15);
        QCOMPARE(idField(hexId, 41, 10), tac);
        QCOMPARE(idField(hexId, 51, 14), 129001 % factoryMessage::serialsPerTac);

        QVERIFY(program(page, host.mainWindow(), *sim));
        QTRY_COMPARE(lineText(page, "hexIdText"), hexId);

        // The box label (the EPIRB's rear label) with its registration stickers.
        PagesMoreFixture::printChosen(page->findChild<QPushButton *>("printButton"), {0});
        const QStringList jobs = cups.waitForJobs(1);
        QCOMPARE(jobs.size(), 1);
        const QString text = pdfText(jobs.at(0));
        QVERIFY2(text.contains(hexId), qPrintable(text));
        QCOMPARE(text.count(QStringLiteral("TAC: %1 S/N: 32768-129001").arg(tac)), 3);
    }

    // A Z 129 board with the page's preselection "Corda AIS Auto" (Z 32768), still in its
    // acceptance form: the coder locks the chosen product's TAC of the serial, not that of
    // the first product of Z 129, and Program writes a message carrying it.
    void coderTakesTheChosenProduct()
    {
        auto sim = FactorySite::startBoard(env, {0x81, 0x00}); // model 129
        QVERIFY(sim);
        PromptRecorder prompts;
        PageHost host(QStringLiteral("factory"));
        MwFactoryTab *page = FactorySite::connectedPage(host);
        QVERIFY(page);
        QCOMPARE(lineText(page, "csnSnText"), QString("129001"));
        const QString product = page->findChild<QComboBox *>("versionBox")->currentText();
        QCOMPARE(product, QString("Corda AIS Auto"));
        QVERIFY(page->findChild<QCheckBox *>("atpBox")->isChecked());
        int tac = 0;
        int firstOfZTac = 0;
        {
            UProdSql catalogue;
            tac = factoryMessage::tacOfSerial(catalogue.getTacList(product), 129001);
            firstOfZTac = factoryMessage::tacOfSerial(
                catalogue.getTacList(catalogue.productsByZNumber(129).value(0)), 129001);
        }
        QVERIFY2(tac > 0 && tac != firstOfZTac, qPrintable(QString("%1 %2").arg(tac).arg(firstOfZTac)));

        HexIDialog::setLibraryPath(HexDialogTest::programLibrary());
        page->findChild<QCheckBox *>("defaultHexIdBox")->setChecked(false);
        int offered = -1;
        bool locked = false;
        QStringList ids;
        {
            VessoraQtTest::ModalAnswerer answerer([&](QWidget *w) {
                auto *dialog = qobject_cast<HexIDialog *>(w);
                if (!dialog)
                    return false;
                auto *tacBox = dialog->findChild<QSpinBox *>(QStringLiteral("spinBoxStdTAC"));
                offered = tacBox ? tacBox->value() : -1;
                locked = tacBox && !tacBox->isEnabled();
                ids = dialog->hexIdList();
                dialog->accept();
                return true;
            });
            page->findChild<QPushButton *>("hexIdButton")->click();
        }
        QCOMPARE(offered, tac);
        QVERIFY(locked);
        QCOMPARE(ids.size(), 3);
        QCOMPARE(lineText(page, "hexIdText"), ids.at(0));
        QCOMPARE(idField(ids.at(0), 41, 10), tac); // standard location EPIRB with serial number

        QVERIFY(program(page, host.mainWindow(), *sim));
        const QString written = QString::fromLatin1(hex(sim->committedValue("perm/LiveCode/code")));
        QCOMPARE(idField(factoryMessage::hexIdFromMessage(written), 41, 10), tac);
    }

    // A Z 129 board: Default for the preselected "Corda AIS Auto" (Z 32768) builds an ID with
    // its TAC; "Corda Auto" chosen afterwards makes its own default, and Program writes and
    // records only that: nothing with the first product's TAC reaches the beacon or the server.
    void identityFollowsTheChosenProduct()
    {
        auto sim = FactorySite::startBoard(env, {0x81, 0x00}); // model 129
        QVERIFY(sim);
        PromptRecorder prompts;
        PageHost host(QStringLiteral("factory"));
        MwFactoryTab *page = FactorySite::connectedPage(host);
        QVERIFY(page);
        QCOMPARE(lineText(page, "csnSnText"), QString("129001"));
        auto *products = page->findChild<QComboBox *>("versionBox");
        QCOMPARE(products->currentText(), QString("Corda AIS Auto"));
        QVERIFY(page->findChild<QCheckBox *>("defaultHexIdBox")->isChecked());
        int firstTac = 0;
        int chosenTac = 0;
        {
            UProdSql catalogue;
            firstTac = factoryMessage::tacOfSerial(catalogue.getTacList("Corda AIS Auto"), 129001);
            chosenTac = factoryMessage::tacOfSerial(catalogue.getTacList("Corda Auto"), 129001);
        }
        QVERIFY2(firstTac > 0 && chosenTac > 0 && firstTac != chosenTac,
                 qPrintable(QString("%1 %2").arg(firstTac).arg(chosenTac)));

        page->findChild<QPushButton *>("hexIdButton")->click();
        const QString firstId = lineText(page, "hexIdText");
        QCOMPARE(idField(firstId, 41, 10), firstTac);
        products->setCurrentText(QStringLiteral("Corda Auto"));
        QCOMPARE(products->currentText(), QString("Corda Auto"));
        const QString chosenId = lineText(page, "hexIdText");
        QCOMPARE(idField(chosenId, 41, 10), chosenTac);
        const QString recordsOfFirstId = QStringLiteral(
            "SELECT count(*) FROM prog_records_new WHERE hexid = '%1'").arg(firstId);
        bool ok = false;
        const QString firstIdRows = pg.psql("beacons", recordsOfFirstId, &ok);
        QVERIFY2(ok, qPrintable(pg.lastError()));

        QVERIFY(program(page, host.mainWindow(), *sim));
        const QString written = QString::fromLatin1(hex(sim->committedValue("perm/LiveCode/code")));
        QCOMPARE(factoryMessage::hexIdFromMessage(written), chosenId);
        QCOMPARE(pg.psql("beacons", recordsOfFirstId, &ok), firstIdRows);
        QCOMPARE(pg.psql("beacons",
                         QStringLiteral("SELECT beacon_type FROM prog_records_new WHERE hexid = '%1' "
                                        "AND ref = 'Unprog'").arg(chosenId),
                         &ok),
                 QString("Halvern Corda Auto"));
    }

    // A Z 129 board, Default ticked: the default of "Corda AIS Auto" programmed, and read back;
    // "Corda Auto" chosen then makes its own default, which Program writes and records.
    void defaultFollowsTheProductAfterReadBack()
    {
        auto sim = FactorySite::startBoard(env, {0x81, 0x00}); // model 129
        QVERIFY(sim);
        PromptRecorder prompts;
        PageHost host(QStringLiteral("factory"));
        MwFactoryTab *page = FactorySite::connectedPage(host);
        QVERIFY(page);
        auto *products = page->findChild<QComboBox *>("versionBox");
        QCOMPARE(products->currentText(), QString("Corda AIS Auto"));
        QVERIFY(page->findChild<QCheckBox *>("defaultHexIdBox")->isChecked());
        int firstTac = 0;
        int chosenTac = 0;
        {
            UProdSql catalogue;
            firstTac = factoryMessage::tacOfSerial(catalogue.getTacList("Corda AIS Auto"), 129001);
            chosenTac = factoryMessage::tacOfSerial(catalogue.getTacList("Corda Auto"), 129001);
        }
        page->findChild<QPushButton *>("hexIdButton")->click();
        const QString firstId = lineText(page, "hexIdText");
        QCOMPARE(idField(firstId, 41, 10), firstTac);
        QSignalSpy views(host.mainWindow(), &MainWindow::sigSetInfos);
        QVERIFY(program(page, host.mainWindow(), *sim));
        QTRY_VERIFY_WITH_TIMEOUT(views.count() > 0 && idle(host.mainWindow()), 30000);
        QCOMPARE(lineText(page, "hexIdText"), firstId);

        products->setCurrentText(QStringLiteral("Corda Auto"));
        const QString chosenId = lineText(page, "hexIdText");
        QCOMPARE(idField(chosenId, 41, 10), chosenTac);
        const auto rowsAsCordaAuto = [this](const QString &hexId) {
            bool ok = false;
            return pg.psql("beacons",
                           QStringLiteral("SELECT count(*) FROM prog_records_new WHERE beacon_type = "
                                          "'Halvern Corda Auto' AND hexid = '%1'").arg(hexId),
                           &ok)
                .toInt();
        };
        const int chosenRows = rowsAsCordaAuto(chosenId);
        QVERIFY(program(page, host.mainWindow(), *sim));
        const QString written = QString::fromLatin1(hex(sim->committedValue("perm/LiveCode/code")));
        QCOMPARE(factoryMessage::hexIdFromMessage(written), chosenId);
        QCOMPARE(rowsAsCordaAuto(chosenId), chosenRows + 1);
        QCOMPARE(rowsAsCordaAuto(firstId), 0);
    }

    // A Lumo board (model 160): the first number of the LUM-1 family's pool lies in the tenth
    // block of 16384, so Generate with Default takes the tenth TAC; the rear label and the
    // service labels print the TAC the printed ID carries.
    void lumoLabelsCarryTheIdsTac()
    {
        auto sim = FactorySite::startBoard(env, {0xA0, 0x00}); // model 160
        QVERIFY(sim);
        PromptRecorder prompts;
        PageHost host(QStringLiteral("factory"));
        MwFactoryTab *page = FactorySite::connectedPage(host);
        QVERIFY(page);
        QCOMPARE(lineText(page, "csnSnText"), QString("160001"));
        const QString product = page->findChild<QComboBox *>("versionBox")->currentText();
        QVERIFY2(product.startsWith(QLatin1String("Lumo PLB")), qPrintable(product));

        page->findChild<QCheckBox *>("atpBox")->click();
        page->findChild<QPushButton *>("hexIdButton")->click();
        const QString hexId = lineText(page, "hexIdText");
        QCOMPARE(hexId, QString("1D0E9B6202FFBFF"));
        const int tac = idField(hexId, 41, 10); // standard location PLB with serial number
        QCOMPARE(tac, 310);

        QVERIFY(program(page, host.mainWindow(), *sim));

        const int before = cups.jobs().size();
        PagesMoreFixture::printChosen(page->findChild<QPushButton *>("printButton"), {0, 1});
        const QStringList jobs = cups.waitForJobs(before + 2);
        QCOMPARE(jobs.size(), before + 2);
        const QString rear = pdfText(jobs.at(before)).simplified();
        QVERIFY2(rear.contains(hexId) && rear.count(QStringLiteral("TAC:%1/Z160/Cat2").arg(tac)) == 1,
                 qPrintable(rear));
        const QString front = pdfText(jobs.at(before + 1)).simplified();
        QCOMPARE(front.count(QStringLiteral("TAC:%1/Z160/Cat2").arg(tac)), 8);
        QVERIFY2(!front.contains(QLatin1String("TAC:301/")), qPrintable(front));
    }
};

QTEST_MAIN(TestFactorySample)
#include "test_factory_sample.moc"
