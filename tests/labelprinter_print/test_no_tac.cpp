// The labels that print a TAC (the box label, the Lumo front and rear labels) through the
// export: for a serial number that no block of the product's TAC list holds, a box names the
// serial number and nothing is printed; a serial number inside the list, or a product without
// any TAC, prints.
#include "LabelPrinterInterface.h"

#include "PrivateCups.h"
#include "print_readback.h"
#include "product_catalog.h"
#include "qt_test_env.h"

#include <QLibrary>
#include <QMessageBox>
#include <QtTest>

namespace {
const QString kMessage = QStringLiteral("FFFE2F8E341ED1D700000000000000000000");
const QString kCorda = QStringLiteral("Corda 406");     // EPIRB, TACs 0123;0124
const QString kBare = QStringLiteral("Corda 406 Bare"); // EPIRB without TAC
const QString kLumo = QStringLiteral("Lumo PLB");       // PLB, TACs 0301;0302
} // namespace

// The slots share one print server and one loaded library. Jobs of earlier rows stay counted, so a
// row compares against the number it found at its start.
class TestNoTac : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    VessoraQtTest::PrivateCups cups;
    QLibrary library;
    // Null until initTestCase() resolves it, and valid only while the library stays loaded.
    CreatePrintWdgFn create = nullptr;

    // Eleven entries without adjustments. The AIS entry is empty, and the last one names a queue,
    // so the export prints at once without a print dialog.
    static QList<QString> printData(const QString &product, const QString &serial)
    {
        return {product, kMessage, QStringLiteral("B42"), serial, QString(), QStringLiteral("5"),
                QStringLiteral("2029"), QStringLiteral("6"), QStringLiteral("2030"), QStringLiteral("true"),
                VessoraQtTest::PrivateCups::pdfQueue()};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(env.setUp());
        for (const char *folder : {"tools", "images", "datas", "midRegistration"})
            QVERIFY(Readback::linkProgramFolder(QLatin1String(folder)));
        // Two products with two TACs and one with none; the expected texts below combine these
        // TACs with the numbers 1235, 1236 and 160.
        QVERIFY(VessoraQtTest::writeProductCatalog(
            env.machineDir() + QStringLiteral("/Products.db"),
            {{kCorda, 1235, "Halvern", "Corda", "EPIRB", "", "4006381333931", "", "0123;0124", "PN-1235", "GNSS",
              5, "", "", "", "0038"},
             {kBare, 1236, "Halvern", "Corda", "EPIRB", "", "", "", "", "PN-1236", "GNSS", 5, "", "", "", ""},
             {kLumo, 160, "Umbrane", "Lumo", "PLB", "", "", "", "0301;0302", "PN-160", "GNSS", 7, "", "", "", ""}}));
        QVERIFY2(cups.start(), qPrintable(cups.error()));
        library.setFileName(qEnvironmentVariable("VESSORA_BIN_DIR") + QStringLiteral("/LabelPrinter"));
        // Loaded explicitly so that a failure reports the library's own error; resolve() alone
        // would just give null.
        QVERIFY2(library.load(), qPrintable(library.errorString()));
        create = reinterpret_cast<CreatePrintWdgFn>(library.resolve(LabelPrinterPlugin::createPrintWdgName));
        QVERIFY(create);
    }

    // A TAC covers 16384 serial numbers, and the integer quotient picks it from the list. 42 /
    // 16384 = 0 gives the first, 16384 and 32767 give 1, the second, and 32768 and 40000 give 2,
    // past a list of two.
    void serialOutsideTheTacList_data()
    {
        QTest::addColumn<unsigned>("kind");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("printedTac"); // empty: refused
        // The cast is needed because the column is declared as unsigned and QtTest checks that the
        // type of the streamed value matches.
        QTest::newRow("box label, past the list") << unsigned(PrintCordaBoxLabel) << kCorda << "32768" << "";
        QTest::newRow("box label, the last block") << unsigned(PrintCordaBoxLabel) << kCorda << "32767"
                                                   << "TAC: 0124 S/N: 1235-32767";
        // 99999 would lie far outside a list of two, but without any TAC there is no list to miss:
        // the label prints with the TAC left blank.
        QTest::newRow("box label, product without TAC") << unsigned(PrintCordaBoxLabel) << kBare << "99999"
                                                        << "TAC: S/N: 1236-99999";
        QTest::newRow("Lumo front label, past the list") << unsigned(PrintLumoFrontLabel) << kLumo << "40000" << "";
        QTest::newRow("Lumo front label, in the list") << unsigned(PrintLumoFrontLabel) << kLumo << "00042"
                                                       << "TAC:0301/Z160/Cat2";
        QTest::newRow("Lumo rear label, past the list") << unsigned(PrintLumoRearLabel) << kLumo << "40000" << "";
        QTest::newRow("Lumo rear label, in the list") << unsigned(PrintLumoRearLabel) << kLumo << "16384"
                                                      << "TAC:0302/Z160/Cat2";
    }

    void serialOutsideTheTacList()
    {
        QFETCH(unsigned, kind);
        QFETCH(QString, product);
        QFETCH(QString, serial);
        QFETCH(QString, printedTac);
        VessoraQtTest::ModalAnswerer answerer;
        const int before = cups.jobs().size();
        QList<QString> data = printData(product, serial);
        // Null comes back for a refused label as well as for a printed one, so the return value
        // cannot tell them apart; the boxes and the queue have to.
        QCOMPARE(create(nullptr, kind, &data, nullptr), nullptr);
        if (printedTac.isEmpty()) {
            // Retries while events are processed, so the box may also turn up after create() has
            // returned.
            QTRY_COMPARE(answerer.texts().size(), 1);
            const QString text = answerer.texts().first();
            // The number is compared without leading zeros, as toInt() gives it.
            QVERIFY2(text.contains(QString::number(serial.toInt())) && text.contains(product), qPrintable(text));
            // Nothing went to the queue: the next label that prints is the only new job.
            QList<QString> next = printData(kBare, QStringLiteral("77777"));
            // Waiting for a job that must not come would need an arbitrary delay. A label that
            // does print marks the point instead: had the refused one been queued too, there would
            // be two new jobs.
            QCOMPARE(create(nullptr, PrintCordaBoxLabel, &next, nullptr), nullptr);
            const QStringList jobs = cups.waitForJobs(before + 1);
            QCOMPARE(jobs.size(), before + 1);
            // The count alone could be met by the refused label, so the text has to show the
            // serial number of the second one.
            QVERIFY2(Readback::text(jobs.last()).contains(QStringLiteral("S/N: 1236-77777")),
                     qPrintable(Readback::text(jobs.last())));
        } else {
            const QStringList jobs = cups.waitForJobs(before + 1);
            QCOMPARE(jobs.size(), before + 1);
            const QString text = Readback::text(jobs.last());
            // simplified() folds runs of whitespace into one space, so the blank TAC still matches
            // "TAC: S/N: 1236-99999".
            QVERIFY2(text.simplified().contains(printedTac), qPrintable(text));
        }
        // Checked last, so a box raised by the follow-up label, or by one that should simply
        // print, is caught as well.
        QCOMPARE(answerer.texts().size(), printedTac.isEmpty() ? 1 : 0);
    }
};

QTEST_MAIN(TestNoTac)
#include "test_no_tac.moc"
