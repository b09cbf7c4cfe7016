// The Corda box label (kind 0) and the factory programming record (kind 6) through the export,
// printed on the private CUPS server and read back.
#include "FactProgPainter.h"
#include "LabelPrinterInterface.h"
#include "LabelText.h"

#include "PrivateCups.h"
#include "print_readback.h"
#include "product_catalog.h"
#include "qt_test_env.h"

#include <QDialog>
#include <QLibrary>
#include <QLineEdit>
#include <QtTest>

namespace {
// Runs the LabelPrinter library as its host does: the exported function gets a kind and a list of
// strings, prints to a private CUPS server, and the resulting PDF is read back as text and
// barcodes. The set-up links the data folders, writes the product catalogue, starts the server and
// then loads the library. Print tests count the jobs, make the call, and take the job that came on
// top. Modal dialogs opened during a call are answered by a ModalAnswerer created before it. The
// last test calls the text helpers directly.
const QString kMessage = QStringLiteral("FFFE2F8E341ED1D700000000000000000000");
// This ID is not passed in any data list, so finding it on paper shows that it was derived from
// kMessage.
const QString kHexId = QStringLiteral("1C683DA3AE00000");
const QString kAis = QStringLiteral("Corda 406 AR"); // AIS, automatic release, TACs 0123;0456
const QString kManual = QStringLiteral("Corda 406");  // neither
const QString kRls = QStringLiteral("Corda 406 RLS"); // RLM1
} // namespace

// The tests share one server and its jobs pile up, so each printing test compares with the count
// taken just before its call instead of a fixed number.
class TestCordaFactProg : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    VessoraQtTest::PrivateCups cups;
    QLibrary library;
    // Points into the loaded library and is null until initTestCase has resolved it, so it must
    // not be called after an unload.
    CreatePrintWdgFn create = nullptr;

    // The three products differ in what the labels depend on. kAis has both article codes, two
    // TACs and the AIS and release options; kManual has just the EAN code and GNSS; kRls has no
    // codes and RLM1. Changing a field here changes the expected texts and barcodes below.
    bool writeCatalog()
    {
        return VessoraQtTest::writeProductCatalog(
            env.machineDir() + QStringLiteral("/Products.db"),
            {{kAis, 1234, "Halvern", "Corda", "EPIRB", "03600029145", "4006381333931", "", "0123;0456", "PN-1234",
              "GNSS AIS AUTORELEASE", 5, "", "WHEELMARK", "", "0038"},
             {kManual, 1235, "Halvern", "Corda", "EPIRB", "", "4006381333931", "", "0777;0888", "PN-1235", "GNSS", 5,
              "", "WHEELMARK", "", "0038"},
             {kRls, 1236, "Brisko", "Corda", "EPIRB", "", "", "", "0999", "PN-1236", "GNSS RLM1", 5, "", "", "", ""}});
    }

    // The new job's PDF after a call that printed, or an empty text.
    QString newJob(int before)
    {
        // If no further job shows up, the list is not longer than before and the empty text tells
        // the caller so; callers check it before reading the PDF.
        const QStringList jobs = cups.waitForJobs(before + 1);
        return jobs.size() > before ? jobs.last() : QString();
    }

    // Linear barcodes of an area of page 1 at 600 dpi (rectangle in 300 dpi dots).
    QStringList codesOf(const QString &pdf, const QRect &area)
    {
        // The folder is deleted on return, after the barcodes have been read from the picture in
        // it.
        QTemporaryDir dir;
        // 600 dpi is twice 300 dpi, so each value doubles: boxCodes becomes x 1260, y 1460, width
        // 1640 and height 1200.
        const QRect pixels(area.x() * 2, area.y() * 2, area.width() * 2, area.height() * 2);
        return Readback::barcodes(Readback::rasterise(pdf, dir.path(), 600, pixels));
    }
    // The barcode fields of the box label and of the record's table.
    static QRect boxCodes() { return QRect(630, 730, 820, 600); }
    static QRect recordCodes() { return QRect(900, 1400, 1480, 2020); }

    // Each phrase must appear exactly, blanks included, on one line of the extracted text. The
    // first one missing ends the helper and puts the whole text into the message.
    static void verifyContains(const QString &text, const QStringList &expected)
    {
        for (const QString &e : expected)
            QVERIFY2(text.contains(e), qPrintable(e + QStringLiteral(" not in:\n") + text));
    }

    // The library reads the list by position, so the order is fixed. Entries 5 and 6 are the
    // battery month and year, 7 and 8 the month and year of the release unit, 9 the unprogrammed
    // flag and 10 the queue, counted from 0. The short list test relies on the first seven being
    // enough to print.
    static QList<QString> boxLabelData(const QString &product, const QString &serial, const QString &ais,
                                       const QString &battYear, const QString &unprogrammed)
    {
        return {product, kMessage, QStringLiteral("B42"), serial, ais, QStringLiteral("5"), battYear,
                QStringLiteral("6"), QStringLiteral("2030"), unprogrammed, VessoraQtTest::PrivateCups::pdfQueue(),
                QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("A4"),
                QStringLiteral("Portrait"), QStringLiteral("true")};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(env.setUp());
        // The links go into the working folder that env.setUp() has prepared, and must exist
        // before the library is used because it reads them by relative path.
        for (const char *folder : {"tools", "images", "datas"})
            QVERIFY(Readback::linkProgramFolder(QLatin1String(folder)));
        QVERIFY(writeCatalog());
        QVERIFY2(cups.start(), qPrintable(cups.error()));
        // The name carries no suffix: QLibrary tries the endings usual on the platform.
        library.setFileName(qEnvironmentVariable("VESSORA_BIN_DIR") + QStringLiteral("/LabelPrinter"));
        QVERIFY2(library.load(), qPrintable(library.errorString()));
        // The cast is unchecked, so CreatePrintWdgFn must match the exported function's signature;
        // resolve gives null for an unknown name.
        create = reinterpret_cast<CreatePrintWdgFn>(library.resolve(LabelPrinterPlugin::createPrintWdgName));
        QVERIFY(create);
    }

    void boxLabelPrintsAtOnce()
    {
        QStringList vesselTitles;
        // The vessel dialog is modal and runs inside the call to create, so its answer has to be
        // in place first. The handler takes just that dialog and returns false for other windows.
        // The list it fills is declared earlier, so it outlives the answerer.
        VessoraQtTest::ModalAnswerer answerer([&vesselTitles](QWidget *w) {
            if (w->objectName() != QLatin1String("vesselDialog"))
                return false;
            vesselTitles << w->windowTitle();
            w->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(QStringLiteral("SEA WITCH"));
            static_cast<QDialog *>(w)->accept();
            return true;
        });
        // A two-digit battery year as the print front-end gives it.
        QList<QString> data = boxLabelData(kAis, QStringLiteral("00042"), QStringLiteral("970123456"),
                                           QStringLiteral("27"), QStringLiteral("false"));
        // An entry that is already there shows that the call appends maker, product and queue
        // instead of replacing the list.
        QList<QString> printed{QStringLiteral("earlier")};
        const int before = cups.jobs().size();
        // A null result means the job was handled without a dialog for the caller to show; short
        // lists return a dialog instead.
        QCOMPARE(create(nullptr, PrintCordaBoxLabel, &data, &printed), nullptr);
        QCOMPARE(vesselTitles, QStringList{QStringLiteral("Dialog")});
        QCOMPARE(printed, (QList<QString>{QStringLiteral("earlier"), QStringLiteral("Halvern"), kAis,
                                          VessoraQtTest::PrivateCups::pdfQueue()}));
        const QString pdf = newJob(before);
        QVERIFY(!pdf.isEmpty());
        QCOMPARE(Readback::pageCount(pdf), 1);
        const QSizeF size = Readback::pageSizeMm(pdf);
        // A4 is 210 by 297 mm; the tolerance takes up rounding in points.
        QVERIFY(qAbs(size.width() - 210) < 1 && qAbs(size.height() - 297) < 1);
        const QString text = Readback::text(pdf);
        // Year "27" must come out as 2027, and serial 00042 gets the catalogue number 1234 in
        // front. TAC 0123 with Sn 04567 belongs to the message, not to the serial number passed
        // in.
        verifyContains(text, {"VESSEL: SEA WITCH", "COUNTRY: France (227)", "CODING: Std. Loc. Serial",
                              "S/N: 1234-00042", "HEX ID: 1C683DA3AE00000", "MANUFACTURER: UMBRANE LTD.",
                              "Replace HRU", "06/2030", "Z1234", "Battery Expiry: 05/2027",
                              "Serial Number: 1234-00042", "Hex ID: 1C683DA3AE00000", "Part Number", "PN-1234",
                              "Halvern", "EPIRB 1", "AIS TX ID: 970123456", "TAC:0123-Sn:04567",
                              "CATEGORY 1 - AUTO", "Class 2 -20/+55C (-4/+131F)", "TAC: 0123 S/N: 1234-00042",
                              "Batch Number: B42", "Manufactured by Umbrane Ltd", "EAN", "UPC-A"});
        // The reader's list is sorted, so the expected one must be too: "1234-" comes before
        // "1C68". The 11-digit catalogue code reads back with its check digit 2.
        QCOMPARE(codesOf(pdf, boxCodes()), (QStringList{QStringLiteral("CODE-39:1234-00042"), QStringLiteral("CODE-39:") + kHexId,
                                            QStringLiteral("EAN-13:4006381333931"),
                                            QStringLiteral("UPC-A:036000291452")}));
    }

    void boxLabelWithoutReleaseUnitOrAis()
    {
        // Unprogrammed: no vessel dialog. No AIS option: no AIS ID needed. Serial 16390 lies in
        // the second TAC's block.
        QList<QString> data = boxLabelData(kManual, QStringLiteral("16390"), QString(), QStringLiteral("2027"),
                                           QStringLiteral("true"));
        const int before = cups.jobs().size();
        VessoraQtTest::ModalAnswerer answerer;
        QCOMPARE(create(nullptr, PrintCordaBoxLabel, &data, nullptr), nullptr);
        // No text collected means that no dialog came up, which an unprogrammed label must not
        // need.
        QCOMPARE(answerer.texts(), QStringList());
        const QString pdf = newJob(before);
        QVERIFY(!pdf.isEmpty());
        const QString text = Readback::text(pdf);
        // The message is still passed, but the flag replaces the Hex ID with UNPROGRAMMED. Serial
        // 16390 selects 0888, the second entry of "0777;0888".
        verifyContains(text, {"ATP Z1235", "Hex ID: UNPROGRAMMED", "CATEGORY 1 - MANUAL",
                              "TAC: 0888 S/N: 1235-16390", "Battery Expiry: 05/2027", "ATP"});
        // The release unit date is in the data as well, yet its line must be missing because the
        // product has no AUTORELEASE option.
        for (const char *absent : {"VESSEL:", "MANUFACTURER:", "Replace HRU", "AIS TX ID", "UPC-A"})
            QVERIFY2(!text.contains(QLatin1String(absent)), absent);
        // There is no Hex ID barcode on an unprogrammed label, and no UPC-A because the catalogue
        // field is empty.
        QCOMPARE(codesOf(pdf, boxCodes()), (QStringList{QStringLiteral("CODE-39:1235-16390"), QStringLiteral("EAN-13:4006381333931")}));
    }

    // An AIS product with AIS off has no AIS identity: the label prints without the AIS line.
    void boxLabelOfAnAisProductWithoutAisId()
    {
        QList<QString> data = boxLabelData(kAis, QStringLiteral("00042"), QString(), QStringLiteral("2027"),
                                           QStringLiteral("true"));
        const int before = cups.jobs().size();
        VessoraQtTest::ModalAnswerer answerer;
        QCOMPARE(create(nullptr, PrintCordaBoxLabel, &data, nullptr), nullptr);
        QCOMPARE(answerer.texts(), QStringList());
        const QString pdf = newJob(before);
        QVERIFY(!pdf.isEmpty());
        const QString text = Readback::text(pdf);
        // The release category still follows the product's options when the AIS identity is empty.
        verifyContains(text, {"EPIRB 1", "CATEGORY 1 - AUTO", "TAC: 0123 S/N: 1234-00042"});
        QVERIFY2(!text.contains(QLatin1String("AIS TX ID")), qPrintable(text));
    }

    void shortListsGiveTheDialogAndPrintNothing()
    {
        const int before = cups.jobs().size();
        QList<QString> data = boxLabelData(kAis, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("2027"),
                                           QStringLiteral("true"));
        for (unsigned kind : {unsigned(PrintCordaBoxLabel), unsigned(PrintFactoryProgRecord)}) {
            // Six entries is the longest list that still opens the dialog; seven prints.
            for (int n : {0, 1, 6}) {
                QList<QString> shortList = data.mid(0, n);
                // The caller owns the returned dialog, and the scoped pointer deletes it at the
                // end of each round.
                QScopedPointer<QWidget> dialog(create(nullptr, kind, &shortList, nullptr));
                QVERIFY(dialog);
                QCOMPARE(dialog->windowTitle(), QString::fromLatin1(kind == 0 ? "Print Corda Labels"
                                                                              : "Print Factory Programming Form"));
            }
        }
        // Seven entries: enough for both (missing entries keep the form's values).
        QList<QString> seven = data.mid(0, 7);
        // The flag at index 9 is cut off, so the vessel dialog comes up although data says
        // unprogrammed; with no queue at index 10, the print dialog follows. The titles collected
        // also check that order, and that cancelling the first dialog does not stop the second.
        QStringList cancelled;
        VessoraQtTest::ModalAnswerer answerer([&cancelled](QWidget *w) {
            if (w->objectName() == QLatin1String("vesselDialog") || w->inherits("QPrintDialog")) {
                cancelled << w->windowTitle();
                static_cast<QDialog *>(w)->reject();
                return true;
            }
            return false;
        });
        QCOMPARE(create(nullptr, PrintCordaBoxLabel, &seven, nullptr), nullptr);
        QCOMPARE(cancelled, (QStringList{QStringLiteral("Dialog"), QStringLiteral("Print Document")}));
        // The count was taken before the first call, so this covers the short lists as well as the
        // cancelled print.
        QCOMPARE(cups.jobs().size(), before);
    }

    void factoryRecordPrintsAtOnce_data()
    {
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("gnss");
        QTest::addColumn<QString>("deployment");
        // The options decide both words: AUTORELEASE gives Automatic, and RLM1 turns the GNSS
        // answer from Yes into RLS.
        QTest::newRow("AIS and release") << kAis << "Yes" << "Automatic";
        QTest::newRow("RLS") << kRls << "RLS" << "Manual";
    }

    void factoryRecordPrintsAtOnce()
    {
        QFETCH(QString, product);
        QFETCH(QString, gnss);
        QFETCH(QString, deployment);
        // The positions match the box label's list: battery month and year at 5 and 6, the flag at
        // 9, the queue at 10. The release unit date is left empty. No answerer is set up, so the
        // record has to print without asking, even for a programmed beacon.
        QList<QString> data{product, kMessage, QStringLiteral("B7"), QStringLiteral("00077"), QString(),
                            QStringLiteral("3"), QStringLiteral("2031"), QString(), QString(), QStringLiteral("false"),
                            VessoraQtTest::PrivateCups::labelQueue()};
        const int before = cups.jobs().size();
        QCOMPARE(create(nullptr, PrintFactoryProgRecord, &data, nullptr), nullptr);
        const QString pdf = newJob(before);
        QVERIFY(!pdf.isEmpty());
        const QString text = Readback::text(pdf);
        // TAC 0123 and Sn 04567 are expected for both products although kRls has TAC 0999 in the
        // catalogue, so this line must come from the message.
        verifyContains(text, {"EPIRB FACTORY PROGRAMMING/TEST RECORD", "Programmed state:", "Programmed",
                              "Model:", "Part Number:", "Batch Number:", "B7", "Serial Number:", "03/2031",
                              "Deployement:", deployment, "Coded Data:", "TAC:0123-Sn:04567", "15 Hex Id:", kHexId,
                              "Checksum:", "Full Hex:", kMessage, "Country:", "227 - France", "Protocol:",
                              "Standard Location Serialized ELT", "Programming Date:", "Programmed by:",
                              QString(38, QLatin1Char('_')), "Battery", "Expiry Date", "15 Hex Id"});
        // An article code that is empty in the catalogue must leave out its caption too, not just
        // its bars.
        QCOMPARE(text.contains(QLatin1String("EAN13")), product == kAis);
        QCOMPARE(text.contains(QLatin1String("UPC-A")), product == kAis);
        // The text is laid out in columns, so any run of blanks may separate caption and value;
        // the word boundary stops a longer word from matching.
        QVERIFY(QRegularExpression(QStringLiteral("GNSS:\\s+") + gnss + QStringLiteral("\\b")).match(text).hasMatch());
        // The time of printing is not known beforehand, so just its form is checked.
        QVERIFY(QRegularExpression(QStringLiteral("Programming Date:\\s+\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d"))
                    .match(text).hasMatch());
        QStringList expected{QStringLiteral("CODE-39:03/2031"), QStringLiteral("CODE-39:") + kHexId};
        expected << QStringLiteral("CODE-39:%1-00077").arg(product == kAis ? 1234 : 1236);
        if (product == kAis)
            expected << QStringLiteral("EAN-13:4006381333931") << QStringLiteral("UPC-A:036000291452");
        // The serial barcode was appended after the Hex ID but sorts before it, and the reader's
        // list comes sorted.
        expected.sort();
        QCOMPARE(codesOf(pdf, recordCodes()), expected);
    }

    void textRules()
    {
        QCOMPARE(LabelText::expiryDate(5, 2027), QStringLiteral("05/2027"));
        QCOMPARE(LabelText::expiryDate(11, 2027), QStringLiteral("11/2027"));
        // Two-digit years count from 2000, and text that is no number gives 0.
        QCOMPARE(LabelText::fullYear(QStringLiteral("27")), 2027);
        QCOMPARE(LabelText::fullYear(QStringLiteral("2031")), 2031);
        QCOMPARE(LabelText::fullYear(QStringLiteral("x")), 0);
        QCOMPARE(LabelText::breakNearMiddle(QStringLiteral("Halvern Corda")), QStringLiteral("Halvern\nCorda"));
        // Blanks at 7 and 13 lie as near the middle (10): the leftmost wins.
        QCOMPARE(LabelText::breakNearMiddle(QStringLiteral("Halvern Corda 406 AR")), QStringLiteral("Halvern\nCorda 406 AR"));
        // The middle of 22 characters is 11; the blank at 13 is 2 away and the one at 7 is 4 away,
        // so the break comes after Corda.
        QCOMPARE(LabelText::breakNearMiddle(QStringLiteral("Halvern Corda 40600 AR")), QStringLiteral("Halvern Corda\n40600 AR"));
        QCOMPARE(LabelText::breakNearMiddle(QStringLiteral("a bc d")), QStringLiteral("a bc\nd"));
        QCOMPARE(LabelText::breakNearMiddle(QStringLiteral("Single")), QStringLiteral("Single"));
        QCOMPARE(LabelText::countryPart(QString(), 1), QString());
        QCOMPARE(LabelText::countryPart(QStringLiteral("227 - France"), 1), QStringLiteral("France"));
        // Digits after the dash count, or the whole text when it has no dash; nothing after the
        // dash gives 0.
        QCOMPARE(LabelText::serialNumberOf(QStringLiteral("1234-16385")), 16385);
        QCOMPARE(LabelText::serialNumberOf(QStringLiteral("77")), 77);
        QCOMPARE(LabelText::serialNumberOf(QStringLiteral("1234-")), 0);
        // RLM1 wins over GNSS when both are present, and the comparison is case-sensitive.
        QCOMPARE(FactProgRecord::gnssWord(QStringLiteral("GNSS RLM1")), QStringLiteral("RLS"));
        QCOMPARE(FactProgRecord::gnssWord(QStringLiteral("GNSS")), QStringLiteral("Yes"));
        QCOMPARE(FactProgRecord::gnssWord(QStringLiteral("gnss")), QStringLiteral("No"));
        // A list with a single value still gives all 16 lines, the last being the line to sign on,
        // so a short list cannot shift the rows against their captions.
        const QString values = FactProgRecord::valuesText(QStringList{QStringLiteral("a")});
        QCOMPARE(values.split(QStringLiteral("\r\n")).size(), 16);
        QCOMPARE(values.split(QStringLiteral("\r\n")).last(), QStringLiteral(" ") + QString(38, QLatin1Char('_')));
    }
};

// The library's dialogs are widgets and need the application object that this main creates.
QTEST_MAIN(TestCordaFactProg)
#include "test_corda_factprog.moc"
