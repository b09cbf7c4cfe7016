// Lumo front and rear labels: the fill from printData, the print checks, and the printed
// pages read back (pdfinfo, pdftotext, zbarimg).
#include "LabelPrinterInterface.h"
#include "MwLumoLabel.h"
#include "MwLumoRear.h"
#include "PrivateCups.h"
#include "form_test_tools.h"
#include "product_catalog.h"
#include "print_readback.h"
#include "qt_test_env.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLibrary>
#include <QLineEdit>
#include <QPrinter>
#include <QSpinBox>
#include <QtTest>

namespace {

// The expected texts are built from this product's catalog row: number 160, part number PN-160 and
// 6 years of battery life.
const QString kPlb = QStringLiteral("Lumo PLB");
const QString kEpirb = QStringLiteral("Halvern Lumo EPIRB");
const QString kMessage = QStringLiteral("FFFE2F8E341ED1D700000000000000000000");
// The ID inside kMessage, and what the labels print for it. It is the 60 bits after the first 25:
// the digits 8E341ED1D7 that follow FFFE2F lose their top bit and become 1C683DA3AE.
const QString kHexId = QStringLiteral("1C683DA3AE00000");

// Text of a PDF with its blanks and line breaks squeezed to single blanks.
QString pdfText(const QString &pdf)
{
    // Lets the tests search for texts of several words even where the page breaks them over two
    // lines.
    return Readback::text(pdf).simplified();
}

// Builds the full list of 17 entries. Index 9 is the unprogrammed flag, index 10 the printer, left
// empty here, and 11 to 15 are the saved label settings. Tests that print on the queue keep the
// first ten with mid(0, 10) and add their own printer after them.
QStringList fullList(const QString &product, const QString &unprogrammed, const QString &ratio,
                     const QString &x, const QString &y, const QString &paper, const QString &orientation)
{
    return {product, kMessage, "B-77", "00042", "", "03", "28", "", "", unprogrammed, "",
            ratio, x, y, paper, orientation, "true"};
}

} // namespace

// Tests the two labels on three levels: the fields after a fill, the checks made before a print,
// and the finished page. Pages come either from the private queue through the plugin's factory
// function, or from printOn straight into a PDF file. The page tests then count texts, because the
// front sheet repeats its data on eight cards and two panels: a text on both is expected ten
// times.
class TestLumoLabels : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    VessoraQtTest::PrivateCups cups;
    QLibrary library;
    // Set in initTestCase and valid only while the library stays loaded.
    CreatePrintWdgFn create = nullptr;

    // Prints through createPrintWdg on the private queue; the job's PDF, or an empty text
    // when nothing was printed.
    QString printThroughLibrary(unsigned kind, QStringList data)
    {
        // Catches message boxes during the print; one box is enough to make the result empty.
        VessoraQtTest::ModalAnswerer answerer;
        const int before = cups.jobs().size();
        QWidget parent;
        // create() takes a pointer to a list it may change, so it gets a copy of its own.
        QList<QString> list = data;
        if (create(&parent, kind, &list, nullptr) != nullptr || answerer.count() != 0)
            return QString();
        // The front sheet gets up to 20 seconds and the rear label 1.5. A job that comes later
        // counts as not printed, and the caller sees an empty path.
        const QStringList jobs = cups.waitForJobs(before + 1, kind == PrintLumoFrontLabel ? 20000 : 1500);
        return jobs.size() > before ? jobs.last() : QString();
    }

    // Prints the label into a PDF file of the test folder.
    QString printToFile(LumoLabelBase &label, const QString &name)
    {
        // Goes past the queue and the checks of printLabel: printOn draws on the printer it is
        // given. An empty path means that drawing failed.
        QPrinter printer(QPrinter::PrinterResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString path = env.root() + QLatin1Char('/') + name;
        printer.setOutputFileName(path);
        return label.printOn(&printer) ? path : QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(env.setUp());
        // The labels need more than the form templates, so four folders are copied into the work
        // folder before a label is built.
        for (const char *folder : {"tools", "datas", "images", "midRegistration"})
            QVERIFY(formtest::copyDataFolder(env.work(), QLatin1String(folder)));
        QVERIFY(QDir().mkpath(env.machineDir()));
        // The two barcode numbers carry valid check digits, and a changed digit must keep them so.
        // For 4006381333931 the digits in odd places add up to 20 and those in even places to 23;
        // 20 + 3 x 23 = 89, so the last digit is 1. Umbrane has a single product, which startState
        // relies on.
        QVERIFY(VessoraQtTest::writeProductCatalog(env.machineDir() + QStringLiteral("/Products.db"),
            {{kPlb, 160, "Halvern", "", "PLB", "036000291452", "4006381333931", "", "0123;0456", "PN-160",
              "GNSS RLM1", 6, "", "", "", ""},
             {kEpirb, 170, "Halvern", "", "EPIRB", "", "", "", "", "PN-170", "", 10, "", "", "", ""},
             {"Umbrane Lumo", 161, "Umbrane", "", "PLB", "", "", "", "", "PN-161", "", 5, "", "", "", ""}}));
        QVERIFY2(cups.start(), qPrintable(cups.error()));
        library.setFileName(formtest::binDir() + QLatin1Char('/') + QLatin1String(LabelPrinterPlugin::baseName));
        QVERIFY2(library.load(), qPrintable(library.errorString()));
        // The cast is not checked by the compiler, so the type must match the exported function; a
        // missing symbol gives null and stops the run on the next line.
        create = reinterpret_cast<CreatePrintWdgFn>(library.resolve(LabelPrinterPlugin::createPrintWdgName));
        QVERIFY(create);
    }

    // These defaults are the baseline for fill_data, where a list without settings must leave 0.9,
    // 390 and 73 as they are. The battery year is the current one plus the first product's 6
    // years.
    void startState()
    {
        MwLumoLabel front(nullptr, nullptr);
        QCOMPARE(front.objectName(), QString("MwLumoLabel"));
        QCOMPARE(front.ratio(), 0.9);
        QCOMPARE(front.findChild<QSpinBox *>("spinBoxXOffset")->value(), 390);
        QCOMPARE(front.findChild<QSpinBox *>("spinBoxYOffset")->value(), 73);
        QCOMPARE(front.findChild<QLineEdit *>("lineEditModelNbr")->text(), QString("160"));
        QCOMPARE(front.findChild<QSpinBox *>("spinBoxBattYY")->value(), QDate::currentDate().year() + 6);
        QVERIFY(!front.findChild<QCheckBox *>("checkBoxAdvSet")->isChecked());
        MwLumoRear rear(nullptr, nullptr);
        QCOMPARE(rear.objectName(), QString("MwLumoRear"));
        QCOMPARE(rear.ratio(), 1.0);
        QCOMPARE(rear.xOffset(), 0);

        // A brand change refills the products; the model number follows the first one.
        auto *brand = front.findChild<QComboBox *>("comboBoxBrand");
        // Changing the index in code fires the same signal as a choice by the user, so the product
        // box is refilled before the next line reads it.
        brand->setCurrentIndex(brand->findText("Umbrane"));
        QCOMPARE(front.findChild<QComboBox *>("comboBoxModel")->currentText(), QString("Umbrane Lumo"));
        QCOMPARE(front.findChild<QLineEdit *>("lineEditModelNbr")->text(), QString("161"));
    }

    // Short lists, lists without the unprogrammed entry, printer-only lists and full lists
    // with values the boxes clamp.
    void fill_data()
    {
        QTest::addColumn<QStringList>("data");
        QTest::addColumn<bool>("filled");
        QTest::addColumn<bool>("unprogrammed");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<QString>("paper");
        QTest::addColumn<QString>("orientation");
        QTest::addColumn<QString>("battery");

        // The shortest list that fills the label. The rows below cut it or add to it to test the
        // limits.
        const QStringList seven{kPlb, kMessage, "B-77", "00042", "", "3", "2028"};
        QTest::newRow("6 entries") << QStringList(seven.mid(0, 6)) << false << false << 0.9 << 390 << 73 << QString("A4") << QString("Portrait")
                                   << QString();
        QTest::newRow("7 entries") << seven << true << false << 0.9 << 390 << 73 << QString("A4") << QString("Portrait") << QString("3/2028");
        // Index 9 is the unprogrammed flag, and its text is compared exactly: "True" with a
        // capital leaves the box unchecked.
        QTest::newRow("10 entries, True is not true")
            << QStringList(seven + QStringList{"", "", "True"}) << true << false << 0.9 << 390 << 73 << QString("A4") << QString("Portrait")
            << QString("3/2028");
        // Values outside the boxes are pulled to the nearest limit: ratio 0 becomes 0.1, and 2500
        // and -2500 become 2000 and -2000. A3 is not among the paper sizes, so A4 stays.
        QTest::newRow("17 entries clamped")
            << fullList(kPlb, "true", "0", "2500", "-2500", "A3", "portrait") << true << true << 0.1 << 2000
            << -2000 << QString("A4") << QString("Portrait") << QString("03/2028");
        QTest::newRow("17 entries taken")
            << fullList(kPlb, "false", "1.25", "-30", "40", "A5", "Landscape") << true << false << 1.25 << -30
            << 40 << QString("A5") << QString("Landscape") << QString("03/2028");
        // With month and year both empty, the battery text is made from the two boxes, which then
        // stand at 01 and 2010.
        QTest::newRow("empty battery falls back to the boxes")
            << QStringList{kPlb, kMessage, "B-77", "00042", "", "", ""} << true << false << 0.9 << 390 << 73
            << QString("A4") << QString("Portrait") << QString("01/2010");
    }

    void fill()
    {
        QFETCH(QStringList, data);
        QFETCH(bool, filled);
        QFETCH(bool, unprogrammed);
        QFETCH(double, ratio);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(QString, paper);
        QFETCH(QString, orientation);
        QFETCH(QString, battery);

        MwLumoLabel label(nullptr, nullptr);
        QList<QString> list = data;
        // The return value tells whether the list was long enough, not whether the label can be
        // printed; printChecks covers that.
        QCOMPARE(label.setPrintData(&list), filled);
        QCOMPARE(label.findChild<QCheckBox *>("progBox")->isChecked(), unprogrammed);
        QCOMPARE(label.ratio(), ratio);
        QCOMPARE(label.xOffset(), x);
        QCOMPARE(label.yOffset(), y);
        QCOMPARE(label.findChild<QComboBox *>("paperSizeBox")->currentText(), paper);
        QCOMPARE(label.findChild<QComboBox *>("paperOrienBox")->currentText(), orientation);
        // A refused list must leave the fields empty, so the values checked below do not exist for
        // it.
        if (!filled) {
            QCOMPARE(label.findChild<QLineEdit *>("lineEditHexId")->text(), QString());
            return;
        }
        // The month is kept as given, so "3" gives 3/2028 and "03" gives 03/2028, while a
        // two-digit year such as "28" is completed to 2028.
        QCOMPARE(label.batteryText(), battery);
        // A fill writes the country without blanks around the dash; an ID typed by hand gives "227
        // - France", as printChecks shows.
        QCOMPARE(label.findChild<QLineEdit *>("lineEditCountry")->text(), QString("227-France"));
        QCOMPARE(label.findChild<QLineEdit *>("lineEditSerialNb")->text(), QString("160-00042"));
        QVERIFY(label.findChild<QLineEdit *>("lineEditSerialNb")->isReadOnly());
        QCOMPARE(label.findChild<QComboBox *>("comboBoxBrand")->currentText(), QString("Halvern"));
    }

    // An EPIRB product prints nothing and reports success; an incomplete form is refused.
    void printChecks()
    {
        VessoraQtTest::ModalAnswerer answerer;
        MwLumoRear epirb(nullptr, nullptr);
        QList<QString> epirbData{kEpirb, kMessage, "B", "1", "", "1", "2030"};
        QVERIFY(epirb.setPrintData(&epirbData));
        // True here means that there was nothing to do, so a caller cannot take it as proof of a
        // printed label.
        QVERIFY(epirb.printLabel());

        MwLumoLabel front(nullptr, nullptr);
        // A list must carry the whole message. The 15-digit ID is accepted by the fill but fails
        // the check in printLabel.
        QList<QString> shortId{kPlb, kHexId, "B", "1", "", "1", "2030"};
        QVERIFY(front.setPrintData(&shortId));
        QVERIFY(!front.printLabel());
        QCOMPARE(answerer.texts(), QStringList{"All information must be filled"});

        MwLumoLabel typed(nullptr, nullptr);
        auto *hex = typed.findChild<QLineEdit *>("lineEditHexId");
        hex->setText(kHexId);
        // setText() does not emit editingFinished, so the test sends the signal itself to start
        // the decoding that leaving the field would start.
        emit hex->editingFinished();
        QCOMPARE(typed.findChild<QLineEdit *>("lineEditCountry")->text(), QString("227 - France"));
        // The rule is the reverse of the one for lists: a typed entry must be the 15-digit ID, and
        // the whole message is refused with a box.
        hex->setText(kMessage);
        emit hex->editingFinished();
        // The box may come up after the signal returns, so the test polls. The count is 2 because
        // the refused front label above has already added one text.
        QTRY_COMPARE(answerer.texts().size(), 2);
        QCOMPARE(answerer.texts().last(), QString("15 HexID required"));
    }

    // Kind 1 on the private queue: one A4 page with two panels and eight cards, the EAN-13,
    // UPC-A and Code 39 barcodes readable.
    void frontSheet()
    {
        // Seventeen entries: the first ten of the full list, the private queue at index 10, then
        // the six label settings again.
        const QString pdf = printThroughLibrary(
            PrintLumoFrontLabel,
            fullList(kPlb, "false", "0.9", "390", "410", "A4", "Landscape").mid(0, 10)
                + QStringList{VessoraQtTest::PrivateCups::pdfQueue(), "0.9", "390", "410", "A4", "Landscape", "true"});
        QVERIFY(!pdf.isEmpty());
        const QSizeF page = Readback::pageSizeMm(pdf);
        QVERIFY2(qAbs(page.width() - 297) < 1 && qAbs(page.height() - 210) < 1, qPrintable(QString::number(page.width())));
        const QString text = pdfText(pdf);
        QCOMPARE(text.count("REGISTRATION"), 8);
        QCOMPARE(text.count("BATTERY: 03/2028"), 8);
        // Ten times means once on each of the eight cards and each of the two panels. The product
        // name and "Serial:" stand on the panels alone, hence 2.
        QCOMPARE(text.count(kHexId), 10);
        QCOMPARE(text.count(kPlb), 2);
        QCOMPARE(text.count("Serial: 160-00042"), 2);
        QCOMPARE(text.count("TAC:0123/Z160/Cat2"), 8);
        QVERIFY(text.contains(QString::fromUtf8("Enregistrez")));
        QVERIFY(text.contains("227 - France"));
        // Reading the codes back from an image of the page proves that they scan, which their
        // presence in the PDF would not.
        const QStringList codes = Readback::barcodes(Readback::rasterise(pdf, env.root(), 600));
        for (const char *code : {"EAN-13:4006381333931", "UPC-A:036000291452", "CODE-39:160-00042"})
            QVERIFY2(codes.contains(code), qPrintable(codes.join(' ')));
    }

    // Without saved label settings (eleven entries) the sheet prints on A4 portrait at the
    // defaults, every card whole on the page.
    void frontSheetWithoutSavedSettings()
    {
        // The empty settings passed to fullList are cut off by mid(0, 10), so the list ends with
        // the printer at index 10 and the label keeps its defaults.
        const QString pdf = printThroughLibrary(
            PrintLumoFrontLabel, fullList(kPlb, "false", "", "", "", "", "").mid(0, 10) + QStringList{VessoraQtTest::PrivateCups::pdfQueue()});
        QVERIFY(!pdf.isEmpty());
        const QSizeF page = Readback::pageSizeMm(pdf);
        QVERIFY2(qAbs(page.width() - 210) < 1 && qAbs(page.height() - 297) < 1, qPrintable(QString::number(page.width())));
        // pdftotext leaves out what lies off the page.
        const QString text = pdfText(pdf);
        QCOMPARE(text.count(kHexId), 10);
        // The cards write "SN:" and the panels "Serial:", so the two counts show separately that
        // the eight cards and both panels are whole.
        QCOMPARE(text.count("SN: 160-00042"), 8);
        QCOMPARE(text.count("TAC:0123/Z160/Cat2"), 8);
        QCOMPARE(text.count("BATTERY: 03/2028"), 8);
        QCOMPARE(text.count("Serial: 160-00042"), 2);
    }

    // An EPIRB product answers true without a job; so the library returns null and prints nothing.
    void epirbPrintsNothing()
    {
        VessoraQtTest::ModalAnswerer answerer;
        const int before = cups.jobs().size();
        QWidget parent;
        // The casts give the braces one common type, which a loop over a braced list needs.
        for (unsigned kind : {unsigned(PrintLumoFrontLabel), unsigned(PrintLumoRearLabel)}) {
            // The printer entry is empty, yet no dialog may open: the product is checked before a
            // printer is asked for.
            QList<QString> list = fullList(kEpirb, "false", "1", "0", "0", "A4", "Landscape");
            QCOMPARE(create(&parent, kind, &list, nullptr), nullptr);
        }
        QCOMPARE(answerer.count(), 0);
        // A job sent by mistake would arrive late, so the test pauses before it compares the
        // count.
        QTest::qWait(300);
        QCOMPARE(cups.jobs().size(), before);
    }

    // Printed into a file because the subject is the drawing and not the queue. The flag "true"
    // must replace the ID on cards and panels alike, even though the list still carries a message.
    void frontSheetUnprogrammedPortrait()
    {
        MwLumoLabel label(nullptr, nullptr);
        QList<QString> data = fullList(kPlb, "true", "0.5", "0", "0", "A4", "Portrait");
        QVERIFY(label.setPrintData(&data));
        const QString pdf = printToFile(label, "front-portrait.pdf");
        // A4 portrait in points: 210 / 25.4 x 72 is about 595, and 297 / 25.4 x 72 is about 842.
        QVERIFY(Readback::run("pdfinfo", {pdf}).contains(QRegularExpression("Page size:\\s+595 x 842 pts")));
        const QString text = pdfText(pdf);
        QCOMPARE(text.count("UIN"), 8);
        // The count respects case, so the sentence with "unprogrammed" checked on the next line is
        // not included in the ten.
        QCOMPARE(text.count("UNPROGRAMMED"), 10);
        QCOMPARE(text.count("This PLB is unprogrammed"), 8);
        QCOMPARE(text.count("ATP Z160"), 2);
        // No card or panel may show the ID of a beacon that is not programmed.
        QVERIFY(!text.contains(kHexId));
    }

    // Kind 7 on the private queue: a 26 x 76 mm page with the label's texts.
    void rearLabel()
    {
        // Eleven entries, ending with the printer, so the rear label prints at its own defaults.
        // Battery "06" and "27" must come out as 06/2027.
        const QString pdf = printThroughLibrary(PrintLumoRearLabel,
            {kPlb, kMessage, "B-77", "00042", "", "06", "27", "", "", "false", VessoraQtTest::PrivateCups::pdfQueue()});
        QVERIFY(!pdf.isEmpty());
        const QSizeF page = Readback::pageSizeMm(pdf);
        // The tolerance is half that of the A4 sheets, as the page is small.
        QVERIFY2(qAbs(page.width() - 26) < 0.5 && qAbs(page.height() - 76) < 0.5, qPrintable(QString::number(page.height())));
        const QString text = pdfText(pdf);
        for (const QString &expected : {QString("REGISTRATION"), kHexId, QString("BATTERY: 06/2027"),
                                         QString("TAC:0123/Z160/Cat2"), QString("PN-160"), QString("SN: 160-00042")})
            QVERIFY2(text.contains(expected), qPrintable(text));
    }
};

// Supplies main(). The moc include has to follow because the class is declared in this .cpp file.
QTEST_MAIN(TestLumoLabels)
#include "test_lumo_labels.moc"
