// The marine factory page with the sample data, as scripts/run factory starts it: the sample
// catalogue and data folders of the program's folder, the ticket server with the run's pools
// and the simulator's sample beacon without ESN, printing to the private CUPS server. Connect
// takes the first number of the family's pool, Generate with Default builds an ID carrying the
// product's TAC for that number, Program writes it, and the printed box label carries the TAC.
#include "MainWindow.h"
#include "PageHost.h"
#include "PgTestServer.h"
#include "PrintChoiceDialog.h"
#include "PrivateCups.h"
#include "UPrefSql.h"
#include "UProdSql.h"
#include "factoryMessage.h"
#include "factory_fixture.h"
#include "printClass.h"
#include "print_choice_helpers.h"
#include "product_catalog.h"
#include "session_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QProcess>
#include <QPushButton>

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

private slots:
    void initTestCase()
    {
        QVERIFY(env.setUp());
        const QString bin = qEnvironmentVariable("VESSORA_BIN_DIR");
        QVERIFY(QDir().mkpath(env.userDir()));
        QVERIFY(VessoraQtTest::installSampleCatalog(env.machineDir()));
        for (const char *folder : {"datas", "images", "tools"})
            QVERIFY(QFile::link(bin + QLatin1Char('/') + QLatin1String(folder), QLatin1String(folder)));
        MwFactoryTab::setProgramFolder(bin);
        printClass::setLibraryPath(bin + QStringLiteral("/LabelPrinter"));
        QVERIFY2(pg.start(VessoraPg::samplePools()), qPrintable(pg.lastError()));
        QVERIFY(pg.writeSiteSettings(env.machineDir()));
        QVERIFY2(cups.start(), qPrintable(cups.error()));
        UPrefSql preferences;
        preferences.setPrinterRear(VessoraQtTest::PrivateCups::pdfQueue());
    }

    void generateProgramAndPrint()
    {
        const QByteArray layout = sampleLayout();
        QVERIFY(!layout.isEmpty());
        beaconsim::Options options;
        options.values["product/esn"] = std::vector<uint8_t>(15, 0); // a board before its first programming
        auto sim = startBeacon(env, QStringLiteral("xml/nv_56.xml"), layout, options);
        QVERIFY(sim);

        PromptRecorder prompts; // every question answered Yes
        PageHost host(QStringLiteral("factory"));
        auto *page = qobject_cast<MwFactoryTab *>(host.page());
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(page->isServerReachable(), 30000);
        MainWindow *window = host.mainWindow();
        QVERIFY(connectWindow(window));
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

        const QString record = page->liveCodeRecord();
        page->findChild<QPushButton *>("progButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(idle(window)
                                     && QString::fromLatin1(hex(sim->committedValue("perm/LiveCode/code"))) == record,
                                 30000);
        QTRY_COMPARE(lineText(page, "hexIdText"), hexId);

        // The box label (the EPIRB's rear label) with its registration stickers.
        PagesMoreFixture::printChosen(page->findChild<QPushButton *>("printButton"), {0});
        const QStringList jobs = cups.waitForJobs(1);
        QCOMPARE(jobs.size(), 1);
        const QString text = pdfText(jobs.at(0));
        QVERIFY2(text.contains(hexId), qPrintable(text));
        QCOMPARE(text.count(QStringLiteral("TAC: %1 S/N: 32768-129001").arg(tac)), 3);
    }
};

QTEST_MAIN(TestFactorySample)
#include "test_factory_sample.moc"
