// The print chooser and the print front-end: the printData list of each document as the label
// printing library receives it (a stand-in library logs every call).
#include "LabelPrinterInterface.h"
#include "PrintChoiceDialog.h"
#include "UPrefSql.h"
#include "pages_more_fixture.h"
#include "printClass.h"
#include "qt_test_env.h"

#include <QCheckBox>
#include <QDialog>
#include <QtTest>

using namespace PagesMoreFixture;

namespace {

// The first 36 characters of the live code. The record below appends 24 more, and the label and
// certificate lists expect just these 36, so the front-end has to cut the rest off.
const QString message = QStringLiteral("FFFE2F8E864841677FDFFBC7483783E0F66C");

// A filled record for an EPIRB with four-digit years. Tests that need another beacon type change
// their own copy, so what they alter does not reach the next test.
LabelPrintRecord epirbRecord()
{
    LabelPrintRecord r;
    r.beaconType = QStringLiteral("EPIRB");
    r.brand = QStringLiteral("Halvern");
    r.productName = QStringLiteral("Corda AIS Auto");
    r.serialNumber = QStringLiteral("000123");
    r.zNumber = QStringLiteral("128");
    r.hexId = QStringLiteral("1D0C9082CEFFBFF");
    r.liveCode = message + QStringLiteral("00007B141226FFFFFF1234AA");
    r.batchNumber = QStringLiteral("B42");
    r.aisId = QStringLiteral("227006600");
    r.hruMonth = QStringLiteral("02");
    r.hruYear = QStringLiteral("2029");
    r.batteryMonth = QStringLiteral("06");
    r.batteryYear = QStringLiteral("2034");
    return r;
}

// The eleven label entries of the record with the given years and printer.
QStringList labelList(const LabelPrintRecord &r, const QString &batteryYear,
                      const QString &hruYear, const QString &printer)
{
    // The order is the contract with the library, which gets a plain list without field names. The
    // years are arguments and not read from the record, because their expected form depends on the
    // beacon type: "2034" for an EPIRB, "34" otherwise.
    return {r.productName, message, r.batchNumber, r.serialNumber, r.aisId, r.batteryMonth,
            batteryYear, r.hruMonth, hruYear, r.unprogrammed ? "true" : "false", printer};
}

// Ratio, x offset, y offset, paper size, orientation and border, in the order in which they follow
// the label entries. The two sets differ in each value, so a list that took the other label's
// settings would not compare equal.
const QStringList rearSettings{"0.76", "30", "-60", "A5", "Landscape", "true"};
const QStringList serviceSettings{"1.20", "0", "90", "A4", "Portait", "false"};

}

// Each printing test fills a record, sends it through printOne and compares the logged kind and
// list with what it expects. The preferences are shared by the whole run: epirbLabels starts with
// none stored and saves the two label queues, which otherLabels then reads back. Qt Test runs the
// slots in the order they are declared, so moving or running one alone can change its result.
class TestPrintFrontend : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    // Outlives the print objects made in printOne, so the tests can look among its children for
    // dialogs left behind. A QWidget needs the application object first, which QTEST_MAIN creates
    // before this class.
    QWidget parent;

    QString logPath() const { return env.tmp() + QStringLiteral("/print.log"); }

    // Prints one document and returns the library calls it caused. The log is set up before the
    // print object is used and read while both still exist. The callers expect a single call
    // although the path stays the same, so a new PrintLog must not bring back calls of an earlier
    // one. The print object is new on each run, which missingLibrary relies on to count one error
    // per document.
    QList<PrintCall> printOne(LabelPrintRecord &record, PrintDocument document)
    {
        PrintLog log(logPath());
        printClass printer(&parent, &record);
        printer.print(document);
        return log.calls();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(env.setUp());
        QVERIFY(QDir().mkpath(env.userDir()));
        // The path is a static setting, so it holds for the later tests until missingLibrary swaps
        // it and puts it back.
        printClass::setLibraryPath(QStringLiteral(STANDIN_PRINTER_DIR "/LabelPrinter"));
    }

    void chooserLists()
    {
        // Null lists stand for no restriction and no ticks: the boxes are enabled and unticked.
        PrintChoiceDialog unset(nullptr, nullptr, nullptr);
        QCOMPARE(unset.checkedChoices(), QList<bool>({false, false, false, false, false, false}));
        for (QCheckBox *box : unset.findChildren<QCheckBox *>())
            QVERIFY(box->isEnabled());

        // The printable result is the two lists combined entry by entry. The second entry is
        // ticked but not enabled and the third is enabled but not ticked, so both come out false;
        // the first and fourth are true in both lists and remain.
        QList<bool> enabled{true, false, true, true, false, true};
        QList<bool> checked{true, true, false, true, false, false};
        PrintChoiceDialog dialog(nullptr, &enabled, &checked);
        QCOMPARE(dialog.findChild<QCheckBox *>("serviceBox")->text(), QString("Service Labels"));
        QVERIFY(!dialog.findChild<QCheckBox *>("serviceBox")->isEnabled());
        QCOMPARE(dialog.checkedChoices(), checked);
        // A ticked box that is not offered is not printed, but its tick is kept.
        QCOMPARE(dialog.printableChoices(), QList<bool>({true, false, false, true, false, false}));

        // Too short lists are taken as no lists.
        QList<bool> shortList{true};
        // Were its one entry used, the first box would be ticked; the expected result has no tick
        // at all.
        PrintChoiceDialog shortDialog(nullptr, &shortList, &shortList);
        QCOMPARE(shortDialog.checkedChoices(), QList<bool>({false, false, false, false, false, false}));
    }

    // An EPIRB's labels are box labels (kind 0) with four-digit years; saved label settings
    // follow the eleven entries.
    void epirbLabels()
    {
        LabelPrintRecord record = epirbRecord();
        // No preference has been saved yet, so the list ends with an empty printer name and has no
        // settings after it: eleven entries.
        QList<PrintCall> calls = printOne(record, PrintDocument::RearLabel);
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].kind, unsigned(PrintCordaBoxLabel));
        QCOMPARE(calls[0].data, labelList(record, "2034", "2029", ""));

        {
            UPrefSql prefs;
            prefs.setPrinterRear(QStringLiteral("RearQueue"));
            prefs.setPrinterLabel(QStringLiteral("LabelQueue"));
            // Settings are kept per product name and label type. This row belongs to "Rear Label"
            // alone, which the service print further down shows by still having none.
            prefs.setLabelSettings(record.productName, QStringLiteral("Rear Label"), rearSettings);
        }
        calls = printOne(record, PrintDocument::RearLabel);
        QCOMPARE(calls.size(), 1);
        // Eleven label entries and six settings. The size is checked apart from the content so
        // that a missing or doubled block shows up as a plain number.
        QCOMPARE(calls[0].data.size(), 17);
        QCOMPARE(calls[0].data, labelList(record, "2034", "2029", "RearQueue") + rearSettings);

        // The service labels of an EPIRB use the same kind as its rear label, but take the label
        // queue and, until a row for "Service Label" is saved, carry no settings.
        calls = printOne(record, PrintDocument::ServiceLabels);
        QCOMPARE(calls[0].kind, unsigned(PrintCordaBoxLabel));
        QCOMPARE(calls[0].data, labelList(record, "2034", "2029", "LabelQueue"));

        UPrefSql().setLabelSettings(record.productName, QStringLiteral("Service Label"),
                                    serviceSettings);
        calls = printOne(record, PrintDocument::ServiceLabels);
        QCOMPARE(calls[0].data, labelList(record, "2034", "2029", "LabelQueue") + serviceSettings);
    }

    // Any other beacon type ("epirb" in lower case too) prints the Lumo labels with two-digit
    // years.
    void otherLabels()
    {
        LabelPrintRecord record = epirbRecord();
        record.beaconType = QStringLiteral("epirb");
        // No settings are stored under this name, so the lists below stop at the printer. With the
        // old name the rows saved by epirbLabels would match.
        record.productName = QStringLiteral("Lumo PLB");
        record.unprogrammed = true;
        QList<PrintCall> calls = printOne(record, PrintDocument::RearLabel);
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].kind, unsigned(PrintLumoRearLabel));
        // "RearQueue" and "LabelQueue" come from the preferences that epirbLabels saved; nothing
        // here sets them.
        QCOMPARE(calls[0].data, labelList(record, "34", "29", "RearQueue"));
        calls = printOne(record, PrintDocument::ServiceLabels);
        QCOMPARE(calls[0].kind, unsigned(PrintLumoFrontLabel));
        QCOMPARE(calls[0].data, labelList(record, "34", "29", "LabelQueue"));
    }

    // The forms go to the general printer, not to the two label queues. Each has its own list: the
    // warranty carries the product name twice, the certificate the 36-character message and a
    // version text that is not in the record.
    void forms()
    {
        UPrefSql().setPrinter(QStringLiteral("FormQueue"));
        LabelPrintRecord record = epirbRecord();
        QList<PrintCall> calls = printOne(record, PrintDocument::Warranty);
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].kind, unsigned(PrintWarrantyForm));
        QCOMPARE(calls[0].data, QStringList({"Corda AIS Auto", "1D0C9082CEFFBFF", "000123", "Halvern",
                                             "Corda AIS Auto", "06", "2034", "FormQueue"}));

        calls = printOne(record, PrintDocument::ProgCertificate);
        QCOMPARE(calls[0].kind, unsigned(PrintProgCertificate));
        QCOMPARE(calls[0].data,
                 QStringList({"Corda AIS Auto", message, "000123", "VSR 2.1.1", "FormQueue"}));

        calls = printOne(record, PrintDocument::FactoryForm);
        QCOMPARE(calls[0].kind, unsigned(PrintFactoryProgRecord));
        // The factory form takes the same eleven entries as a label, but no settings follow,
        // although both label types of this model have a stored row by now.
        QCOMPARE(calls[0].data, labelList(record, "2034", "2029", "FormQueue"));

        calls = printOne(record, PrintDocument::ShoreForm);
        QCOMPARE(calls[0].kind, unsigned(PrintShoreMaintenance));
        // The first entry joins the Z number and the serial number: "128" and "000123" give "128 -
        // 000123".
        QCOMPARE(calls[0].data, QStringList({"128 - 000123", "Halvern", "FormQueue"}));
    }

    // A dialog the library hands back is run, closed and deleted.
    void returnedDialog()
    {
        qputenv("VESSORA_STANDIN_PRINT_DIALOG", "1");
        int seen = 0;
        // Has to exist before printing, because the dialog runs inside the print call and nothing
        // else would close it. Returning false leaves other windows alone, so only the library's
        // own dialog is counted.
        VessoraQtTest::ModalAnswerer answerer([&seen](QWidget *w) {
            if (w->objectName() != QLatin1String("printDialog"))
                return false;
            ++seen;
            static_cast<QDialog *>(w)->reject();
            return true;
        });
        LabelPrintRecord record = epirbRecord();
        QList<PrintCall> calls = printOne(record, PrintDocument::Warranty);
        // Cleared before the first check: a failing QCOMPARE returns from the function at once,
        // and the variable would then stay set for the later tests.
        qunsetenv("VESSORA_STANDIN_PRINT_DIALOG");
        QCOMPARE(calls.size(), 1);
        QCOMPARE(seen, 1);
        // Waits instead of checking once, since a deletion may be carried out only when the event
        // loop runs again.
        QTRY_VERIFY(parent.findChildren<QDialog *>().isEmpty());
    }

    // Without the library each print object writes the loader's error once and every document
    // prints nothing and shows nothing.
    void missingLibrary()
    {
        printClass::setLibraryPath(env.tmp() + QStringLiteral("/nowhere/LabelPrinter"));
        LabelPrintRecord record = epirbRecord();
        QList<PrintCall> calls;
        // Closes whatever window might appear, so an unexpected box ends as a wrong count below
        // and does not block the run.
        VessoraQtTest::ModalAnswerer answerer([](QWidget *w) {
            w->close();
            return true;
        });
        VessoraQtTest::LogCapture log;
        // Going through the documents by number needs the PrintDocument values to run from 0 to
        // printDocumentCount - 1 without gaps.
        for (int d = 0; d < printDocumentCount; ++d)
            calls += printOne(record, PrintDocument(d));
        // Put back before the checks, because a failed one leaves the function early and later
        // prints would look in the wrong folder.
        printClass::setLibraryPath(QStringLiteral(STANDIN_PRINTER_DIR "/LabelPrinter"));
        QVERIFY(calls.isEmpty());
        const QStringList notLoaded = log.containing(QStringLiteral("Plug-in not loaded:"));
        // One line for each print object, and printOne made one per document.
        QCOMPARE(notLoaded.size(), printDocumentCount);
        for (const QString &line : notLoaded)
            QVERIFY2(line.contains(QLatin1String("/nowhere/")), qPrintable(line));
        QCOMPARE(answerer.count(), 0);
        QVERIFY(parent.findChildren<QWidget *>().isEmpty());
    }
};

QTEST_MAIN(TestPrintFrontend)
#include "test_print_frontend.moc"
