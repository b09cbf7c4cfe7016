// The print front-end and the printer settings dialog with the real label printing library
// and the private CUPS server: a document reaches the queue named in the preferences; the
// printer combos list the installed queues.
#include "PrinterSettingsDialog.h"
#include "PrivateCups.h"
#include "UPrefSql.h"
#include "pages_more_fixture.h"
#include "printClass.h"
#include "qt_test_env.h"
#include "text_fit.h"

#include <QComboBox>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

using namespace PagesMoreFixture;

// Each test stores a queue name in the preferences, prints through printClass and reads the result
// back from the server, with the PDF turned into text. The server and its finished jobs last for
// the whole run. The first test therefore expects exactly one job and must stay the first that
// prints; the later ones compare with the number they found at their start.
class TestPrintQueue : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    VessoraQtTest::PrivateCups cups;

    // Runs pdftotext with "-" as its output, so the text arrives on standard output, and with
    // -layout, which keeps words that stand side by side on one line. If the tool cannot start or
    // takes longer than 30 seconds the result is empty, and the searches for expected text then
    // fail.
    static QString pdfText(const QString &pdf)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        return p.waitForFinished(30000) ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
    }

private slots:
    void initTestCase()
    {
        VessoraQtTest::useDesktopFont();
        QVERIFY(env.setUp());
        QVERIFY(QDir().mkpath(env.userDir()));
        QVERIFY(QDir().mkpath(env.machineDir()));
        // Must name the folder that holds the library and its tools, datas and images folders. The
        // links are made in the current folder, and QFile::link fails if the name is already taken
        // there.
        const QString bin = qEnvironmentVariable("VESSORA_BIN_DIR");
        // The library starts its tools and reads its data relative to the working folder.
        for (const char *folder : {"tools", "datas", "images"})
            QVERIFY(QFile::link(bin + QLatin1Char('/') + QLatin1String(folder), QLatin1String(folder)));
        QString error;
        // The records of the tests use these product names and brands. "Halvern" is the brand
        // whose documents are expected to print, "Tovik" the one whose forms have no templates.
        QVERIFY2(writeCatalogue(env.machineDir() + QStringLiteral("/Products.db"),
                                {{"Corda AIS Auto", 1234, "Halvern", "EPIRB", "GNSS AIS AUTORELEASE",
                                  "0123;0456", 5, ""},
                                 {"Tovik Plain", 1240, "Tovik", "EPIRB", "", "0123", 5, ""}},
                                &error),
                 qPrintable(error));
        QVERIFY2(cups.start(), qPrintable(cups.error()));
        printClass::setLibraryPath(bin + QStringLiteral("/LabelPrinter"));
    }

    void formReachesTheQueue()
    {
        // The shore form takes its queue from the general printer setting, so the label queues
        // need no value here.
        UPrefSql().setPrinter(VessoraQtTest::PrivateCups::pdfQueue());
        // The shore form shows just the Z number, serial number and brand, so the dates, live code
        // and batch number can stay unset.
        LabelPrintRecord record;
        record.beaconType = QStringLiteral("EPIRB");
        record.brand = QStringLiteral("Halvern");
        record.productName = QStringLiteral("Corda AIS Auto");
        record.serialNumber = QStringLiteral("000123");
        record.zNumber = QStringLiteral("128");
        // Declared before the print object and so destroyed after it.
        QWidget parent;
        printClass printer(&parent, &record);
        printer.printShoreForm();
        const QStringList jobs = cups.waitForJobs(1);
        // An exact count: a form sent twice would fail here, not just one that did not arrive.
        QCOMPARE(jobs.size(), 1);
        QVERIFY2(pdfText(jobs.first()).contains(QStringLiteral("128 - 000123")),
                 qPrintable(pdfText(jobs.first())));
    }

    // The programming certificate and the shore form of a brand without forms print nothing,
    // and the operator is told which documents did not print and why.
    void unprintedFormsAreTold()
    {
        UPrefSql().setPrinter(VessoraQtTest::PrivateCups::pdfQueue());
        LabelPrintRecord record;
        record.beaconType = QStringLiteral("EPIRB");
        record.brand = QStringLiteral("Tovik");
        record.productName = QStringLiteral("Tovik Plain");
        record.serialNumber = QStringLiteral("000123");
        record.zNumber = QStringLiteral("1240");
        record.liveCode = QStringLiteral("FFFE2F8E341ED1D700000000000000000000")
            + QStringLiteral("00007B141226FFFFFF1234AA");
        // Set up before printing so that the message boxes are answered and their texts kept;
        // otherwise the first one would hold up the test.
        VessoraQtTest::ModalAnswerer boxes;
        // Earlier tests have left jobs on the server, so the proof that nothing was printed is an
        // unchanged number, not zero.
        const int before = cups.jobs().size();
        QWidget parent;
        printClass printer(&parent, &record);
        printer.printProgCertificate();
        printer.printShoreForm();
        // The texts are compared as a list, so the order counts as well: certificate first, then
        // shore form, as printed. The file names start with the brand of the record, and both
        // templates of a form are named.
        QCOMPARE(boxes.texts(),
                 (QStringList{"Programming Certificate was not printed: the form templates "
                              "tools/Tovik_Prog_Certif.fdf and tools/Tovik_Prog_Certif.pdf are missing.",
                              "Shore Based Maintenance was not printed: the form templates "
                              "tools/Tovik_SBM_Form.fdf and tools/Tovik_SBM_Form.pdf are missing."}));
        // There is no event to wait for when nothing should happen. The pause gives a job sent by
        // mistake time to show up before the count.
        QTest::qWait(300);
        QCOMPARE(cups.jobs().size(), before);
    }

    // An EPIRB's rear label is the box label, printed at once on the rear-label queue with its
    // four-digit years.
    void boxLabelReachesTheQueue()
    {
        // Rear labels have a printer setting of their own; the general one does not decide where
        // this goes.
        UPrefSql().setPrinterRear(VessoraQtTest::PrivateCups::pdfQueue());
        LabelPrintRecord record;
        record.unprogrammed = true;
        record.beaconType = QStringLiteral("EPIRB");
        record.brand = QStringLiteral("Halvern");
        record.productName = QStringLiteral("Corda AIS Auto");
        record.serialNumber = QStringLiteral("00042");
        record.zNumber = QStringLiteral("1234");
        record.liveCode = QStringLiteral("FFFE2F8E341ED1D700000000000000000000")
            + QStringLiteral("00007B141226FFFFFF1234AA");
        record.batchNumber = QStringLiteral("B42");
        record.aisId = QStringLiteral("970123456");
        record.batteryMonth = QStringLiteral("05");
        record.batteryYear = QStringLiteral("2027");
        record.hruMonth = QStringLiteral("06");
        record.hruYear = QStringLiteral("2030");
        const int before = cups.jobs().size();
        QWidget parent;
        printClass printer(&parent, &record);
        printer.printRearLabel();
        // waitForJobs is given a total and not a number of new jobs, hence the jobs already there
        // plus one.
        const QStringList jobs = cups.waitForJobs(before + 1);
        QCOMPARE(jobs.size(), before + 1);
        // The newest job is taken from the end of the list. On the label the Z number and serial
        // number are joined by a plain hyphen, "1234-00042", unlike the spaced form on the shore
        // form.
        const QString text = pdfText(jobs.last());
        for (const char *expected : {"S/N: 1234-00042", "Battery Expiry: 05/2027", "06/2030",
                                     "AIS TX ID: 970123456"})
            QVERIFY2(text.contains(QLatin1String(expected)), qPrintable(text));
    }

    // Installed queues, then the empty entry; a stored printer that is gone leaves the first
    // installed one selected, and saving stores it. The dialog shows every text whole.
    void printerCombos()
    {
        PromptRecorder prompts;
        {
            // The three settings cover both cases: two name installed queues and must come back
            // selected, the third names one that does not exist.
            UPrefSql prefs;
            prefs.setPrinter(VessoraQtTest::PrivateCups::pdfQueue());
            prefs.setPrinterLabel(VessoraQtTest::PrivateCups::labelQueue());
            prefs.setPrinterRear(QStringLiteral("GoneQueue"));
        }
        PrinterSettingsDialog dialog(nullptr);
        dialog.show();
        // The window has to be on screen first, so that the text check measures widgets in their
        // final size.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        VESSORA_VERIFY_TEXTS_WHOLE(&dialog);
        QComboBox *rear = child<QComboBox>(&dialog, "printerRearBox");
        QStringList items;
        for (int i = 0; i < rear->count(); ++i)
            items << rear->itemText(i);
        // Two queues and the empty entry. The order of the queues is left open: with both names
        // found and the last entry empty, the first must be one of the installed ones.
        QCOMPARE(items.size(), 3);
        QVERIFY(items.contains(VessoraQtTest::PrivateCups::pdfQueue()));
        QVERIFY(items.contains(VessoraQtTest::PrivateCups::labelQueue()));
        QCOMPARE(items.last(), QString());
        QCOMPARE(rear->currentIndex(), 0);
        QCOMPARE(child<QComboBox>(&dialog, "printerLabelBox")->currentText(),
                 VessoraQtTest::PrivateCups::labelQueue());
        QCOMPARE(child<QComboBox>(&dialog, "printerFormBox")->currentText(),
                 VessoraQtTest::PrivateCups::pdfQueue());
        // Saving writes what the combos show. The missing rear queue is thereby replaced by the
        // first installed one, while the label queue keeps its value.
        child<QPushButton>(&dialog, "savePrinterButton")->click();
        QCOMPARE(UPrefSql().getPrinterRear(), items.first());
        QCOMPARE(UPrefSql().getPrinterLabel(), VessoraQtTest::PrivateCups::labelQueue());
    }
};

// Creates the application object, which the widgets need, and then runs the slots in the order
// they are declared.
QTEST_MAIN(TestPrintQueue)
#include "test_print_queue.moc"
