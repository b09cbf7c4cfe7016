// End to end: the page host against the beacon simulator, the private PostgreSQL ticket server
// and the private CUPS server. The page takes a serial number from the pool, builds the default
// hex ID, programs an AIS product (the product's data file, which also carries identity values,
// never replaces the identity written; the MMSI follows from the serial number), records it
// locally and on the server, and prints the box label, with the MMSI, and the factory record
// to the queue. The page's and the print chooser's texts stay whole with the values.
#include "MainWindow.h"
#include "PageHost.h"
#include "PgTestServer.h"
#include "PrintChoiceDialog.h"
#include "PrivateCups.h"
#include "ULogSql.h"
#include "UPrefSql.h"
#include "factory_fixture.h"
#include "liveCode.h"
#include "printClass.h"
#include "print_choice_helpers.h"
#include "session_fixture.h"
#include "text_fit.h"

#include <QCheckBox>
#include <QProcess>
#include <QPushButton>

#include <algorithm>

using namespace PagesMoreFixture;
using namespace SessionTest;

namespace {

const QString sampleId = QStringLiteral("1D0C9082CEFFBFF");
// EPIRB prefix, maker digits, the CSN's last four digits.
const QString sampleMmsi = QStringLiteral("974120359");

QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    return p.waitForFinished(30000) ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
}

}

class TestFactoryBeacon : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    VessoraPg::TestServer pg;
    VessoraQtTest::PrivateCups cups;

private slots:
    void initTestCase()
    {
        VessoraQtTest::useDesktopFont();
        QVERIFY(env.setUp());
        QVERIFY(QDir().mkpath(env.machineDir()));
        QVERIFY(QDir().mkpath(env.userDir()));
        QString error;
        // The simulator's sample beacon has the model code 0x8000.
        QVERIFY2(writeCatalogue(env.machineDir() + QStringLiteral("/Products.db"),
            {{"Corda AIS Auto", 0x8000, "Halvern", "EPIRB", "GNSS;AIS;121.5;AUTORELEASE", "289;290", 10,
              "Standard Location EPIRB SN", "CRD-2", "2510-0128-A", "CRD2", "Corda"}},
            &error),
            qPrintable(error));
        QVERIFY(FactoryFixture::writeWorkingFiles({"MID - Country", "232 - United Kingdom"}));
        const QString bin = qEnvironmentVariable("VESSORA_BIN_DIR");
        QVERIFY(QFile::link(bin + QStringLiteral("/tools"), QStringLiteral("tools")));
        QVERIFY2(pg.start({0x8000}), qPrintable(pg.lastError()));
        QVERIFY(pg.writeSiteSettings(env.machineDir()));
        bool ok = false;
        pg.psql("ticket_machine", "DELETE FROM halvern_z32768; INSERT INTO halvern_z32768 (id) VALUES (359)", &ok);
        QVERIFY(ok);
        QVERIFY2(cups.start(), qPrintable(cups.error()));
        {
            UPrefSql preferences;
            preferences.setPrinter(VessoraQtTest::PrivateCups::pdfQueue());
            preferences.setPrinterRear(VessoraQtTest::PrivateCups::pdfQueue());
        }
        printClass::setLibraryPath(bin + QStringLiteral("/LabelPrinter"));
        MwFactoryTab::setProgramFolder(env.root() + QStringLiteral("/program"));
        // The product's data file carries identity values besides its own settings.
        QVERIFY(FactoryFixture::writeVqx(
            "32768", "1,product/nvram_layout_version,0x38\r\n"
                     "1,product/beacon_model_code,0x0001\r\n"
                     "1,product/pcb_ident,0x393939\r\n"
                     "1,product/esn,0x393939\r\n"
                     "1,perm/LiveCode/code,0x1234\r\n"
                     "1,perm/leoChan,0x0E\r\n"
                     "1,param/AIS/ais_enable,0x01\r\n"));
    }

    void programAndPrint()
    {
        const QByteArray layout = sampleLayout();
        QVERIFY(!layout.isEmpty());
        beaconsim::Options options;
        options.values["product/esn"] = std::vector<uint8_t>(15, 0); // no serial number yet
        options.pcbIdentWithoutChecksum = true;
        auto sim = startBeacon(env, QStringLiteral("xml/nv_56.xml"), layout, options);
        QVERIFY(sim);

        PromptRecorder prompts; // every question answered Yes
        PageHost host(QStringLiteral("factory"));
        auto *page = qobject_cast<MwFactoryTab *>(host.page());
        QVERIFY(page);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(page));
        QTRY_VERIFY_WITH_TIMEOUT(page->isServerReachable(), 30000);
        MainWindow *window = host.mainWindow();
        QVERIFY(connectWindow(window));
        QCOMPARE(lineText(page, "zNbText"), QString("32768"));
        QCOMPARE(lineText(page, "pcbSnText"), QString("0012345"));
        QCOMPARE(lineText(page, "csnSnText"), QString("000359"));
        // The identification carries no checksum: fixed on programming.
        QVERIFY(prompts.texts().contains("PCB Identification ERROR"));
        const QString identFix = page->pendingPcbIdentFix();
        QVERIFY(!identFix.isEmpty());

        // Programmed form, default hex ID.
        page->findChild<QCheckBox *>("atpBox")->click();
        page->findChild<QPushButton *>("hexIdButton")->click();
        QString record = FactoryFixture::sampleMessage + liveCodeStamp("0012345");
        record += liveCodeTrailer(record);
        QCOMPARE(page->liveCodeRecord(), record);
        QCOMPARE(lineText(page, "hexIdText"), sampleId);

        page->findChild<QPushButton *>("progButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(idle(window)
                                     && QString::fromLatin1(hex(sim->committedValue("perm/LiveCode/code")))
                                            == record,
                                 30000);
        QTRY_VERIFY_WITH_TIMEOUT(idle(window) && QString::fromLatin1(hex(sim->committedValue("perm/leoChan"))) == "0E",
                                 30000);
        QCOMPARE(QString::fromLatin1(hex(sim->committedValue("product/esn"))),
                 FactoryFixture::chars("000359-0031", 15));
        QCOMPARE(QString::fromLatin1(hex(sim->committedValue("product/beacon_model_code"))), QString("0080"));
        QCOMPARE(QString::fromLatin1(hex(sim->committedValue("product/pcb_ident"))), identFix);
        QTRY_COMPARE(lineText(page, "hexIdText"), sampleId);
        const QList<UPromptRequest> asked = prompts.requests();
        QVERIFY(std::any_of(asked.cbegin(), asked.cend(),
                            [](const UPromptRequest &r) {
                                return r.text == "Programmed Information"
                                    && r.informativeText.contains("AIS Tx ID: " + sampleMmsi);
                            }));
        // The view read back from the beacon shows the MMSI written, in decimal, every text whole.
        QTRY_COMPARE(lineText(page, "aisText"), sampleMmsi);
        VESSORA_VERIFY_TEXTS_WHOLE(page);

        bool ok = false;
        QCOMPARE(pg.psql("beacons", "SELECT beaconid || '|' || hexid || '|' || ref || '|' || csn || '|' "
                                    "|| nb_mark FROM prog_records_new", &ok),
                 QString("32768-000359|" + sampleId + "|Prog|0012345|CRD2"));
        {
            ULogSql log;
            QCOMPARE(log.execQuery("SELECT SerialNumber || '|' || HexID || '|' || ZNb || '|' || PcbSn "
                                   "FROM Programming"),
                     QString("359|" + sampleId + "|32768|12345"));
        }

        // Box label and factory record to the queue; the chooser's texts whole.
        QStringList chooserClipped{"not shown"};
        PagesMoreFixture::printChosen(page->findChild<QPushButton *>("printButton"), {0, 4},
                                      [&chooserClipped](PrintChoiceDialog *chooser) {
                                          chooserClipped = VessoraQtTest::clippedTexts(chooser);
                                      });
        QCOMPARE(chooserClipped, QStringList());
        const QStringList jobs = cups.waitForJobs(2);
        QCOMPARE(jobs.size(), 2);
        for (const QString &job : jobs)
            QVERIFY2(pdfText(job).contains(sampleId), qPrintable(pdfText(job)));
        // One of them is the box label, which carries the AIS identity.
        QVERIFY2(pdfText(jobs.at(0)).contains(sampleMmsi) || pdfText(jobs.at(1)).contains(sampleMmsi),
                 qPrintable(pdfText(jobs.at(0)) + pdfText(jobs.at(1))));
        QCOMPARE(pg.psql("beacons", "SELECT count(*) FROM prog_records_new WHERE ref = 'Print'", &ok),
                 QString("1"));
        QVERIFY(!prompts.texts().contains("Server not reachable."));
    }
};

QTEST_MAIN(TestFactoryBeacon)
#include "test_factory_beacon.moc"
