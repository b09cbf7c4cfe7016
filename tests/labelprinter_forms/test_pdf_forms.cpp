// The three PDF form widgets through createPrintWdg and on their own: what each form puts in
// its placeholders, what reaches the printer, and the paths that must print nothing.
#include "LabelPrinterInterface.h"
#include "MwShoreForm.h"
#include "mwProgCertForm.h"
#include "mwWarrantyForm.h"
#include "PrivateCups.h"
#include "form_test_tools.h"
#include "product_catalog.h"
#include "qt_test_env.h"

#include <QComboBox>
#include <QDate>
#include <QLibrary>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QtTest>

namespace {

using Fields = QMap<QString, QString>;

// Name of the private CUPS queue. As the last entry of a full list it lets a form print at once:
// eighth for the warranty, fifth for the certificate, third for the shore form.
const QString kPrinter = VessoraQtTest::PrivateCups::pdfQueue();
const QString kPlb = QStringLiteral("Halvern PLB 1");
// A 15-digit hex ID. The forms decode it to country 227, which sits in the ten bits after the
// first one: 9C6 is 1 0011100011 0, and 0011100011 is 227.
const QString kHexId = QStringLiteral("9C69D65028154D0");
// A whole beacon message of 36 hex digits, which the certificate takes where the warranty form
// takes a 15-digit ID.
const QString kMessage = QStringLiteral("FFFE2F8E341ED1D700000000000000000000");
// The ID held in kMessage: skip its first 25 bits and take the next 60. After FFFE2F come the
// digits 8E341ED1D7; without their top bit, and moved up by one, they read 1C683DA3AE. Change the
// two constants together.
const QString kMessageId = QStringLiteral("1C683DA3AE00000");
// A product name and texts holding "%1" and "%2", and a MID whose country name holds " - ".
const QString kPercentPlb = QStringLiteral("Halvern %2 PLB %1");
// Built like kMessage but with country 306, so its ID follows in the same way: 93241ED1D7 without
// its top bit becomes 26483DA3AE.
const QString kMessage306 = QStringLiteral("FFFE2F93241ED1D700000000000000000000");
const QString kHexId306 = QStringLiteral("26483DA3AE00000");
// Splitting this text at " - " gives three parts instead of two, so a form that keeps just the
// second part would lose "Bonaire". The literal is broken after \xa7 because the "a" that follows
// is a hex digit and would be read as part of the escape.
const QString kCountry306 = QString::fromUtf8("306 - Netherlands - Bonaire/Cura\xc3\xa7" "ao/Sint Maarten");

} // namespace

// Runs the forms against a temporary work folder, a private print queue and a small product
// catalog, all set up once in initTestCase and shared by the tests. Some tests build a form
// directly to look at its fields and values; others go through the factory function resolved from
// the plugin library. Printing is judged from outside: by the number of jobs on the queue, the
// fields read from the printed PDF, the message boxes caught and the files left in the temporary
// folder.
class TestPdfForms : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    // Declared after env, so it is destroyed before the environment is.
    VessoraQtTest::PrivateCups cups;
    QLibrary library;
    // Points into the loaded library, so it is valid only while that library stays loaded.
    CreatePrintWdgFn create = nullptr;

    // The queue is shared by the tests and keeps earlier jobs, so a test notes the count first and
    // compares against it instead of expecting zero.
    QStringList jobs() const { return cups.jobs(); }
    // An empty list after a print means that the form removed the files it worked with.
    QStringList tempFiles() const { return QDir(env.tmp()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }

    // Cancels the print dialog and counts it; records and closes message boxes.
    static VessoraQtTest::ModalAnswerer::Handler cancelPrintDialog(QStringList *boxes, int *dialogs)
    {
        // The lambda copies the two pointers, not what they point to, so the caller's list and
        // counter must outlive the answerer that holds this handler.
        return [=](QWidget *w) {
            if (auto *dialog = qobject_cast<QPrintDialog *>(w)) {
                // A print dialog with another title is neither counted nor cancelled here, so the
                // title is part of what the tests check.
                if (dialog->windowTitle() != QStringLiteral("Print Document"))
                    return false;
                ++*dialogs;
                dialog->reject();
                return true;
            }
            return VessoraQtTest::ModalAnswerer::closeMessageBox(w, boxes);
        };
    }

private slots:
    // The order matters: the other steps need the folders that env.setUp() provides, and create is
    // resolved once the tools, the data, the queue and the catalog are in place. A failure here
    // makes Qt Test skip the test functions.
    void initTestCase()
    {
        QVERIFY(env.setUp());
        QVERIFY(formtest::copyTools(env.work()));
        QVERIFY(formtest::copyDataFolder(env.work(), QStringLiteral("datas")));
        QVERIFY2(cups.start(), qPrintable(cups.error()));
        QVERIFY(QDir().mkpath(env.machineDir()));
        // The expected values come from these rows. 4321 is the number put before the serial
        // (4321-00042) and printed as Z4321, and 7 is the battery life in years added to the
        // current year. Tovik is a known brand for which the tools folder has no templates, and it
        // makes the second entry in the brand box.
        QVERIFY(VessoraQtTest::writeProductCatalog(env.machineDir() + QStringLiteral("/Products.db"),
            {{kPlb, 4321, "Halvern", "", "PLB", "", "", "", "0123;0456", "PN-77", "RLM1", 7, "", "", "", ""},
             {"Halvern EPIRB", 4400, "Halvern", "", "EPIRB", "", "", "", "", "PN-78", "", 10, "", "", "", ""},
             {"Tovik PLB", 5100, "Tovik", "", "PLB", "", "", "", "", "PN-90", "", 50, "", "", "", ""},
             {kPercentPlb, 4322, "Halvern", "", "PLB", "", "", "", "0777", "PN-79", "", 7, "", "", "", ""}}));
        library.setFileName(formtest::binDir() + QLatin1Char('/') + QLatin1String(LabelPrinterPlugin::baseName));
        QVERIFY2(library.load(), qPrintable(library.errorString()));
        // resolve() returns a plain function pointer, or null when the symbol is not exported. The
        // cast is not checked by the compiler, so CreatePrintWdgFn must match the exported
        // function exactly.
        create = reinterpret_cast<CreatePrintWdgFn>(library.resolve(LabelPrinterPlugin::createPrintWdgName));
        QVERIFY(create);
    }

    // What each form puts in its placeholders after a fill from a full list.
    void formValues()
    {
        // Parentheses and a backslash have a meaning of their own in PDF strings, and the third
        // word starts with a letter outside ASCII. The form values must still hold the text
        // unchanged.
        const QString odd = QString::fromUtf8("(7)\\ \xc3\x98re");
        mwWarrantyForm warranty(nullptr, nullptr);
        // Month "6" and year "2031" come back as 06/2031, the month padded to two digits. The
        // serial is joined to the model number from the catalog.
        QList<QString> warrantyData{kPlb, kHexId, odd, "", "", "6", "2031", kPrinter};
        QVERIFY(warranty.setPrintData(&warrantyData));
        QCOMPARE(warranty.formValues(),
                 (QStringList{"4321-" + odd, "227 - France", kHexId, "RCS or MMSI:123456-Beacon:0",
                              "Halvern " + kPlb, "Maritime User", "06/2031"}));

        mwProgCertForm certificate(nullptr, nullptr);
        QList<QString> certificateData{kPlb, kMessage, "00042", "VSR 2.1.1", kPrinter};
        QVERIFY(certificate.setPrintData(&certificateData));
        // The values come as a plain list, so their positions matter: 5 is the software version, 7
        // the checksum and 8 the message.
        const QStringList values = certificate.formValues();
        QCOMPARE(values.size(), 13);
        QCOMPARE(values.mid(0, 7), (QStringList{"Std. Loc. Serial", "4321-00042", kMessageId, "Halvern",
                                                "227 - France", "VSR 2.1.1", kPlb}));
        // The checksum is checked for its shape alone, five upper-case hex digits, which is why
        // the list is compared in two pieces around index 7.
        QVERIFY(QRegularExpression("^[0-9A-F]{5}$").match(values.at(7)).hasMatch());
        QCOMPARE(values.mid(8), (QStringList{kMessage, "Halvern " + kPlb + " (Z4321)",
                                             QDate::currentDate().toString("dd/MM/yyyy"),
                                             "TAC:0123-Sn:04567", "PN-77"}));
        // The brand from the catalog starts the name, and the name gives the two template files,
        // tools/<name>.fdf and tools/<name>.pdf.
        QCOMPARE(certificate.formName(), QString("Halvern_Prog_Certif"));
    }

    // Each kind prints at once from a full list on the private queue: the printed PDF holds
    // the form's values (pdftk reads them back) and kinds 3 and 4 report brand, model and
    // printer.
    void printsAtOnce_data()
    {
        // printsAtOnce fetches these columns by name, but the rows fill them by position, so a new
        // column needs a value in each row at the same place.
        QTest::addColumn<unsigned>("kind");
        QTest::addColumn<QStringList>("printData");
        QTest::addColumn<Fields>("fields");
        QTest::addColumn<QStringList>("printed");

        // Adds a Greek letter to the text used in formValues. It lies outside Latin-1, so the
        // printed field survives only if the path to the PDF keeps full Unicode.
        const QString odd = QString::fromUtf8("(7)\\ \xc3\x98re \xce\xa9");
        QTest::newRow("warranty")
            << unsigned(PrintWarrantyForm) << QStringList{kPlb, kHexId, odd, "", "", "6", "2031", kPrinter}
            << Fields{{"SerialNumber", "4321-" + odd}, {"Country", "227 - France"}, {"HexId", kHexId},
                      {"Identification", "RCS or MMSI:123456-Beacon:0"}, {"BrandModel", "Halvern " + kPlb},
                      {"Protocol", "Maritime User"}, {"BatteryExpiry", "06/2031"}}
            << QStringList{"Halvern", kPlb, kPrinter};
        // The "?" for Checksum is a marker: printsAtOnce checks the printed value against a
        // pattern and then puts it in place of the marker.
        QTest::newRow("certificate")
            << unsigned(PrintProgCertificate) << QStringList{kPlb, kMessage, odd, "VSR 2.1.1", kPrinter}
            << Fields{{"Protocol", "Std. Loc. Serial"}, {"SerialNumber", "4321-" + odd}, {"HexId", kMessageId},
                      {"Brand", "Halvern"}, {"Country", "227 - France"}, {"SoftwareVersion", "VSR 2.1.1"},
                      {"Model", kPlb}, {"Checksum", "?"}, {"Message", kMessage},
                      {"Product", "Halvern " + kPlb + " (Z4321)"},
                      {"Date", QDate::currentDate().toString("dd/MM/yyyy")},
                      {"Identification", "TAC:0123-Sn:04567"}, {"PartNumber", "PN-77"}}
            << QStringList{"Halvern", kPlb, kPrinter};
        // If the values were put into a text by chained QString::arg calls, a "%1" inside one
        // value would be replaced by a later one. Here the product name and the serial must print
        // as they are.
        QTest::newRow("warranty, texts with %1 and a country with -")
            << unsigned(PrintWarrantyForm) << QStringList{kPercentPlb, kHexId306, "47%1", "", "", "6", "2031", kPrinter}
            << Fields{{"SerialNumber", "4322-47%1"}, {"Country", kCountry306}, {"HexId", kHexId306},
                      {"Identification", "TAC:0123-Sn:04567"}, {"BrandModel", "Halvern " + kPercentPlb},
                      {"Protocol", "Standard Location Serialized ELT"}, {"BatteryExpiry", "06/2031"}}
            << QStringList{"Halvern", kPercentPlb, kPrinter};
        // This product is catalogued with 0777, yet the form shows TAC:0123-Sn:04567. The
        // identification is thus read from the beacon message and not from the catalog.
        QTest::newRow("certificate, texts with %1 and a country with -")
            << unsigned(PrintProgCertificate) << QStringList{kPercentPlb, kMessage306, "47%1", "VSR %2", kPrinter}
            << Fields{{"Protocol", "Std. Loc. Serial"}, {"SerialNumber", "4322-47%1"}, {"HexId", kHexId306},
                      {"Brand", "Halvern"}, {"Country", kCountry306}, {"SoftwareVersion", "VSR %2"},
                      {"Model", kPercentPlb}, {"Checksum", "?"}, {"Message", kMessage306},
                      {"Product", "Halvern " + kPercentPlb + " (Z4322)"},
                      {"Date", QDate::currentDate().toString("dd/MM/yyyy")},
                      {"Identification", "TAC:0123-Sn:04567"}, {"PartNumber", "PN-79"}}
            << QStringList{"Halvern", kPercentPlb, kPrinter};
        // The shore form prints its first entry as it stands, without a lookup of the model
        // number, and leaves the report list empty, unlike the other two kinds.
        QTest::newRow("shore maintenance, text with %1")
            << unsigned(PrintShoreMaintenance) << QStringList{"Z4322 - 47%1%2", "Halvern", kPrinter}
            << Fields{{"SerialNumber", "Z4322 - 47%1%2"}} << QStringList{};
        QTest::newRow("shore maintenance")
            << unsigned(PrintShoreMaintenance) << QStringList{"Z4321 - " + odd, "Halvern", kPrinter}
            << Fields{{"SerialNumber", "Z4321 - " + odd}} << QStringList{};
    }

    void printsAtOnce()
    {
        QFETCH(unsigned, kind);
        QFETCH(QStringList, printData);
        QFETCH(Fields, fields);
        QFETCH(QStringList, printed);
        VessoraQtTest::ModalAnswerer answerer;
        // Taken before the form is created, because create() prints before it returns and the job
        // may reach the queue at once.
        const int before = jobs().size();

        QWidget parent;
        QList<QString> data = printData;
        QList<QString> printedData;
        // Null means that no widget is left to show. It does not prove a print, which is why the
        // job count is checked below.
        QCOMPARE(create(&parent, kind, &data, &printedData), nullptr);
        QCOMPARE(answerer.count(), 0);
        // The queue works on its own time, so the test waits for the job. The exact count that
        // follows also catches a form printed twice.
        const QStringList done = cups.waitForJobs(before + 1);
        QCOMPARE(done.size(), before + 1);
        const Fields got = formtest::formFields(done.last());
        // Once its shape is checked, the printed checksum is copied into the expected fields, so
        // one comparison can cover the whole map, including fields that should not be there.
        if (fields.contains("Checksum")) {
            QVERIFY(QRegularExpression("^[0-9A-F]{5}$").match(got.value("Checksum")).hasMatch());
            fields["Checksum"] = got.value("Checksum");
        }
        QCOMPARE(got, fields);
        QCOMPARE(printedData, printed);
        QCOMPARE(tempFiles(), QStringList());
    }

    // A brand without templates, or one that would leave the tools folder, prints nothing, though
    // the printer is installed; a box names the document and why, and the form stays unprinted.
    void missingOrUnsafeTemplateIsTold()
    {
        // The answerer keeps the box texts in the order in which they appear, so expected must be
        // filled in the order of the prints below.
        VessoraQtTest::ModalAnswerer answerer;
        const int before = jobs().size();
        QList<QString> printed;
        mwProgCertForm noTemplate(nullptr, &printed);
        // The product is in the catalog, so the fill succeeds and the failure comes later, when
        // printForm looks for the brand's templates.
        QList<QString> tovik{"Tovik PLB", kMessage, "00042", "VSR", kPrinter};
        QVERIFY(noTemplate.setPrintData(&tovik));
        QVERIFY(!noTemplate.printForm());
        QStringList expected{"Programming Certificate was not printed: the form templates "
                             "tools/Tovik_Prog_Certif.fdf and tools/Tovik_Prog_Certif.pdf are missing."};
        // Gives the brand Halfbrand one template of the two, for the case where just the .pdf is
        // named as missing.
        QFile::copy("tools/Halvern_SBM_Form.fdf", "tools/Halfbrand_SBM_Form.fdf");
        // The first three brands are refused for the form name they make, before it matters
        // whether files exist; the last two have an allowed name but lack files.
        const struct { const char *brand, *why; } shoreCases[] = {
            {"../tools/Halvern", "the form name \"../tools/Halvern_SBM_Form\" is not allowed"},
            {"-Halvern", "the form name \"-Halvern_SBM_Form\" is not allowed"},
            {"Halvern/..", "the form name \"Halvern/.._SBM_Form\" is not allowed"},
            {"Nobrand", "the form templates tools/Nobrand_SBM_Form.fdf and tools/Nobrand_SBM_Form.pdf are missing"},
            {"Halfbrand", "the form template tools/Halfbrand_SBM_Form.pdf is missing"},
        };
        for (const auto &c : shoreCases) {
            MwShoreForm shore(nullptr);
            QList<QString> data{"Z4321 - 00042", c.brand, kPrinter};
            // The shore form takes the brand from the list without asking the catalog, so even
            // these brands fill the form and the refusal comes from printForm.
            QVERIFY(shore.setPrintData(&data));
            QVERIFY2(!shore.printForm(), c.brand);
            expected << QStringLiteral("Shore Based Maintenance was not printed: %1.").arg(QLatin1String(c.why));
        }
        // The tools folder is shared with the tests that follow, so the extra template is removed
        // again.
        QFile::remove("tools/Halfbrand_SBM_Form.fdf");
        QCOMPARE(answerer.texts(), expected);
        QCOMPARE(printed, QList<QString>());
        // There is no event to wait for when nothing should print. The pause gives a job sent by
        // mistake time to show up before the count is compared.
        QTest::qWait(300);
        QCOMPARE(jobs().size(), before);
        QCOMPARE(tempFiles(), QStringList());
    }

    // Printed at once through createPrintWdg, as the print front-end does: a certificate and a
    // shore form of a brand without forms each tell why they did not print.
    void unprintedFormsAtOnceAreTold()
    {
        VessoraQtTest::ModalAnswerer answerer;
        const int before = jobs().size();
        QWidget parent;
        QList<QString> certificate{"Tovik PLB", kMessage, "00042", "VSR 2.1.1", kPrinter};
        // The result is null although nothing was printed, so a caller learns of the failure from
        // the box and not from the return value. The report list may be null too.
        QCOMPARE(create(&parent, PrintProgCertificate, &certificate, nullptr), nullptr);
        QList<QString> shore{"5100 - 00042", "Tovik", kPrinter};
        QCOMPARE(create(&parent, PrintShoreMaintenance, &shore, nullptr), nullptr);
        QCOMPARE(answerer.texts(),
                 (QStringList{"Programming Certificate was not printed: the form templates "
                              "tools/Tovik_Prog_Certif.fdf and tools/Tovik_Prog_Certif.pdf are missing.",
                              "Shore Based Maintenance was not printed: the form templates "
                              "tools/Tovik_SBM_Form.fdf and tools/Tovik_SBM_Form.pdf are missing."}));
        QTest::qWait(300);
        QCOMPARE(jobs().size(), before);
    }

    // Through createPrintWdg: a full list without a printer asks for one, and Cancel there
    // prints and reports nothing; a short list gives the titled dialog.
    void createPrintWdgPaths()
    {
        QStringList boxes;
        int dialogs = 0;
        // The same answerer serves both prints and the dialog below, so dialogs counts up over the
        // whole test: 1 after the warranty, 2 after the shore form.
        VessoraQtTest::ModalAnswerer answerer(cancelPrintDialog(&boxes, &dialogs));
        const int before = jobs().size();
        QWidget parent;
        QList<QString> printed;
        // Seven entries fill the warranty form; the eighth, the printer, is left out, so the form
        // has to ask for one.
        QList<QString> full{kPlb, kHexId, "00042", "", "", "6", "2031"};
        QCOMPARE(create(&parent, PrintWarrantyForm, &full, &printed), nullptr);
        QCOMPARE(dialogs, 1);
        QList<QString> shore{"Z4321 - 00042", "Halvern"};
        QCOMPARE(create(&parent, PrintShoreMaintenance, &shore, &printed), nullptr);
        QCOMPARE(dialogs, 2);
        QCOMPARE(printed, QList<QString>());
        QCOMPARE(jobs().size(), before);

        // The certificate needs four entries. With three, create() returns a dialog around the
        // form instead of printing.
        QList<QString> shortList{kPlb, kMessage, "1"};
        // The pointer is declared after parent, so the dialog is deleted first and a parent widget
        // has no chance to delete it a second time.
        QScopedPointer<QWidget> dialog(create(&parent, PrintProgCertificate, &shortList, &printed));
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QString("Print Programming Certificate"));
        QVERIFY(dialog->findChild<QWidget *>(QStringLiteral("mwProgCertForm")));
    }

    // Cancel in the print dialog and an incomplete form print nothing, report nothing and
    // leave no temporary file.
    void printsNothing()
    {
        QStringList boxes;
        int dialogs = 0;
        const int before = jobs().size();
        QList<QString> printed;
        {
            // Each block has its own answerer, so the first is gone before the second is
            // installed. The counters live outside the blocks and carry on.
            VessoraQtTest::ModalAnswerer answerer(cancelPrintDialog(&boxes, &dialogs));
            mwWarrantyForm warranty(nullptr, &printed);
            QList<QString> data{kPlb, kHexId, "00042", "", "", "6", "2031"};
            QVERIFY(warranty.setPrintData(&data));
            QVERIFY(!warranty.printForm());
            QCOMPARE(dialogs, 1);
        }
        {
            VessoraQtTest::ModalAnswerer answerer(cancelPrintDialog(&boxes, &dialogs));
            mwProgCertForm certificate(nullptr, &printed);
            // The second entry is a 15-digit ID where a whole message is needed. The fill accepts
            // it because the list is long enough; the check comes in printForm.
            QList<QString> partial{kPlb, kHexId, "00042", "VSR", kPrinter};
            QVERIFY(certificate.setPrintData(&partial));
            QVERIFY(!certificate.printForm());
            MwShoreForm shore(nullptr);
            QList<QString> noSerial{"", "Halvern", kPrinter};
            QVERIFY(shore.setPrintData(&noSerial));
            QVERIFY(!shore.printForm());
            QCOMPARE(boxes, (QStringList{"All information must be filled", "All information must be filled"}));
            // Still 1 from the first block: the two incomplete forms stop at their message box
            // without opening a print dialog.
            QCOMPARE(dialogs, 1);
        }
        QCOMPARE(printed, QList<QString>());
        QCOMPARE(jobs().size(), before);
        QCOMPARE(tempFiles(), QStringList());
    }

    void shortListsLeaveTheFormAsBuilt()
    {
        mwWarrantyForm warranty(nullptr, nullptr);
        // One entry short of the seven needed. The refusal must come before a field is touched, so
        // the checks below look for the state as built: both brands listed, the first product's
        // number, and a battery year of today plus its 7 years.
        QList<QString> six{kPlb, kHexId, "1", "", "", "6"};
        QVERIFY(!warranty.setPrintData(&six));
        QCOMPARE(warranty.findChild<QLineEdit *>("lineEditHexId")->text(), QString());
        QCOMPARE(warranty.findChild<QComboBox *>("comboBoxBrand")->count(), 2);
        QCOMPARE(warranty.findChild<QLineEdit *>("lineEditModelNbr")->text(), QString("4321"));
        QCOMPARE(warranty.findChild<QSpinBox *>("spinBoxBattYY")->value(), QDate::currentDate().year() + 7);

        mwProgCertForm certificate(nullptr, nullptr);
        QList<QString> three{kPlb, kMessage, "1"};
        QVERIFY(!certificate.setPrintData(&three));
        QCOMPARE(certificate.findChild<QLineEdit *>("lineEditHexId")->text(), QString());
        // "NA" is the software version of a form that has not been filled; the list's other
        // entries must not get in either.
        QCOMPARE(certificate.formValues().value(5), QString("NA"));

        MwShoreForm shore(nullptr);
        QList<QString> one{"1"};
        QVERIFY(!shore.setPrintData(&one));
        QCOMPARE(shore.findChild<QLineEdit *>("lineEditSerialNb")->text(), QString());
    }

    void warrantyFill()
    {
        mwWarrantyForm warranty(nullptr, nullptr);
        // Month 13 and year 2070 lie outside the boxes and are clamped to 12 and 2050, hence
        // 12/2050 below. A ninth entry is ignored, and the empty serial leaves just the prefix
        // "4321-".
        QList<QString> data{kPlb, kHexId, "", "", "", "13", "2070", "ignored", "ninth"};
        QVERIFY(warranty.setPrintData(&data));
        auto *serial = warranty.findChild<QLineEdit *>("lineEditSerialNb");
        QCOMPARE(serial->text(), QString("4321-"));
        QVERIFY(serial->isReadOnly());
        QVERIFY(warranty.findChild<QLineEdit *>("lineEditHexId")->isReadOnly());
        // After a fill this field shows the product name, while in a form as built it shows the
        // model number 4321.
        QCOMPARE(warranty.findChild<QLineEdit *>("lineEditModelNbr")->text(), kPlb);
        // The fill narrows the brand box from the two catalog brands to the one of the product.
        QCOMPARE(warranty.findChild<QComboBox *>("comboBoxBrand")->count(), 1);
        QCOMPARE(warranty.formValues().value(6), QString("12/2050"));

        mwWarrantyForm empty(nullptr, nullptr);
        // An empty ID is still a valid fill, but the field stays open for typing; a given ID locks
        // it, as the form above shows.
        QList<QString> blanks{kPlb, "", "", "", "", "1", "2030"};
        QVERIFY(empty.setPrintData(&blanks));
        QVERIFY(!empty.findChild<QLineEdit *>("lineEditHexId")->isReadOnly());
    }
};

// Supplies main(). The class is declared in a .cpp file, so its generated moc code has to be
// included after it.
QTEST_MAIN(TestPdfForms)
#include "test_pdf_forms.moc"
