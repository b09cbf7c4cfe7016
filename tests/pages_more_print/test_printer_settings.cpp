// The printer settings dialog: label settings per model and label type, the three printers and
// the test print (to the stand-in label printing library).
#include "LabelPrinterInterface.h"
#include "PrinterSettingsDialog.h"
#include "UPrefSql.h"
#include "pages_more_fixture.h"
#include "printClass.h"
#include "qt_test_env.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

using namespace PagesMoreFixture;

// The tests drive the dialog through its named widgets and check the result from outside: the
// stored rows through the sqlite3 tool, the printers through new UPrefSql objects and the test
// print through the library's log. They share one preferences database and depend on their order.
// modelsAndDefaults needs it without label rows, saveAndReload then stores them, and testPrint
// expects the "Rear Label" row left by saveAndReload.
class TestPrinterSettings : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;

    // The Labels rows as sqlite3 prints them.
    QString labelRows(const QString &where = QString())
    {
        // A separate process reads the database file, so a value that exists only inside the
        // dialog or its connection is not seen. Columns are joined by "|" and rows by line breaks.
        // With an empty condition the whole table is returned, so comparing with a single line
        // also proves that there is no second row.
        QProcess p;
        p.start(QStringLiteral("sqlite3"),
                {UPrefSql::databasePath(),
                 QStringLiteral("SELECT ratio, offsetX, offsetY, size, orientation, border FROM "
                                "Labels %1 ORDER BY rowid").arg(where)});
        // Also false when sqlite3 cannot be started. The text returned matches no expected row, so
        // the comparison fails and shows the reason.
        if (!p.waitForFinished(10000))
            return QStringLiteral("sqlite3 did not finish");
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

    // Gives the six values on screen as text, in the order ratio, x offset, y offset, size,
    // orientation, border. The ratio has two decimals, so 1 reads "1.00".
    static QStringList shown(PrinterSettingsDialog &d)
    {
        return d.labelValues();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(env.setUp());
        QVERIFY(QDir().mkpath(env.userDir()));
        QVERIFY(QDir().mkpath(env.machineDir()));
        QString error;
        // "Other Beacon" has a brand that the dialog must leave out. "Corda Manual" comes last
        // here but second in the expected combo, so a list in plain catalogue order would fail.
        QVERIFY2(writeCatalogue(env.machineDir() + QStringLiteral("/Products.db"),
                                {{"Corda Auto", 128, "Halvern", "EPIRB", "AUTORELEASE", "251", 10, ""},
                                 {"Other Beacon", 300, "Elsewhere", "PLB", "", "1", 5, ""},
                                 {"Lumo PLB", 160, "Umbrane", "PLB", "GNSS", "301", 7, ""},
                                 {"Corda Manual", 129, "Halvern", "EPIRB", "", "251", 10, ""}},
                                &error),
                 qPrintable(error));
        printClass::setLibraryPath(QStringLiteral(STANDIN_PRINTER_DIR "/LabelPrinter"));
    }

    // Models of the three brands only; a pair without a row shows the defaults.
    void modelsAndDefaults()
    {
        PromptRecorder prompts;
        PrinterSettingsDialog dialog(nullptr);
        QComboBox *models = child<QComboBox>(&dialog, "modelBox");
        QStringList names;
        for (int i = 0; i < models->count(); ++i)
            names << models->itemText(i);
        QCOMPARE(names, QStringList({"Corda Auto", "Corda Manual", "Lumo PLB"}));
        // Nothing has been saved at this point, so these are the dialog's own defaults and not a
        // stored row.
        QCOMPARE(shown(dialog), QStringList({"1.00", "0", "0", "A4", "Portait", "false"}));
        // Opening the dialog must not ask or report anything, even with no rows stored.
        QCOMPARE(prompts.texts(), QStringList());
    }

    void saveAndReload()
    {
        PromptRecorder prompts;
        {
            PrinterSettingsDialog dialog(nullptr);
            // Saving untouched defaults still creates a row. It is the row that the second save
            // has to update.
            child<QPushButton>(&dialog, "saveLabelButton")->click();
            QCOMPARE(labelRows(), QString("1.00|0|0|A4|Portait|false"));

            child<QDoubleSpinBox>(&dialog, "spinBoxRatio")->setValue(0.76);
            child<QSpinBox>(&dialog, "spinBoxXOffset")->setValue(30);
            child<QSpinBox>(&dialog, "spinBoxYOffset")->setValue(-60);
            child<QComboBox>(&dialog, "paperTypeBox")->setCurrentText("A5");
            child<QComboBox>(&dialog, "paperOrientationBox")->setCurrentText("Landscape");
            child<QCheckBox>(&dialog, "borderBox")->setChecked(true);
            child<QPushButton>(&dialog, "saveLabelButton")->click();
            // The same model and label type: one row, updated.
            QCOMPARE(labelRows(), QString("0.76|30|-60|A5|Landscape|true"));

            // Another label type shows its own (absent) row; unsaved edits are dropped.
            QComboBox *labels = child<QComboBox>(&dialog, "labelBox");
            labels->setCurrentText("Service Label");
            QCOMPARE(shown(dialog), QStringList({"1.00", "0", "0", "A4", "Portait", "false"}));
            // Changed but not saved: after the switch back, "Rear Label" must show its stored 0.76
            // and not this 2.0.
            child<QDoubleSpinBox>(&dialog, "spinBoxRatio")->setValue(2.0);
            labels->setCurrentText("Rear Label");
            QCOMPARE(shown(dialog), QStringList({"0.76", "30", "-60", "A5", "Landscape", "true"}));

            // Another model.
            child<QComboBox>(&dialog, "modelBox")->setCurrentText("Lumo PLB");
            // The label type is still "Rear Label", so the defaults show that rows belong to a
            // model as well as to a type.
            QCOMPARE(shown(dialog), QStringList({"1.00", "0", "0", "A4", "Portait", "false"}));
            // The box already shows 1, so this save stores the defaults for a second model.
            child<QDoubleSpinBox>(&dialog, "spinBoxRatio")->setValue(1);
            child<QPushButton>(&dialog, "saveLabelButton")->click();
        }
        // Limited to one model, because the table now holds the row of "Corda Auto" too.
        QCOMPARE(labelRows("WHERE Model = 'Lumo PLB'"), QString("1.00|0|0|A4|Portait|false"));
        // A new dialog starts on the first model and "Rear Label", from the stored row.
        PrinterSettingsDialog again(nullptr);
        // The first dialog is gone when its block ends, so these values can only come from the
        // database.
        QCOMPARE(shown(again), QStringList({"0.76", "30", "-60", "A5", "Landscape", "true"}));
    }

    // Without installed printers each combo holds only the empty entry; saving stores it.
    void printersWithoutQueues()
    {
        // With queues installed the combos would hold more than the empty entry, and the counts
        // below would not apply.
        if (!QPrinterInfo::availablePrinterNames().isEmpty())
            QSKIP("printers are installed on this machine");
        PromptRecorder prompts;
        // A stored name that matches no entry, so the empty result after saving shows that the old
        // value was overwritten.
        UPrefSql().setPrinter(QStringLiteral("GoneQueue"));
        PrinterSettingsDialog dialog(nullptr);
        for (const char *name : {"printerFormBox", "printerLabelBox", "printerRearBox"})
            QCOMPARE(child<QComboBox>(&dialog, name)->count(), 1);
        child<QPushButton>(&dialog, "savePrinterButton")->click();
        UPrefSql prefs;
        QCOMPARE(prefs.getPrinter(), QString());
        QCOMPARE(prefs.getPrinterLabel(), QString());
        QCOMPARE(prefs.getPrinterRear(), QString());
    }

    // The test print sends the fixed sample with the values on screen and the stored form
    // printer: kind 1 for "Service Label", kind 0 for "Rear Label".
    void testPrint()
    {
        PromptRecorder prompts;
        // Set again here because printersWithoutQueues, when it is not skipped, leaves an empty
        // printer behind.
        UPrefSql().setPrinter(QStringLiteral("FormQueue"));
        PrinterSettingsDialog dialog(nullptr);
        child<QComboBox>(&dialog, "labelBox")->setCurrentText("Service Label");
        // Not saved before the test print: the 60 in the expected list shows that the values are
        // taken from the screen.
        child<QSpinBox>(&dialog, "spinBoxXOffset")->setValue(60);
        PrintLog log(env.tmp() + QStringLiteral("/print.log"));
        child<QPushButton>(&dialog, "testButton")->click();
        // Switching the label type drops the offset of 60 and loads the row that saveAndReload
        // stored for this model.
        child<QComboBox>(&dialog, "labelBox")->setCurrentText("Rear Label");
        child<QPushButton>(&dialog, "testButton")->click();
        const QList<PrintCall> calls = log.calls();
        QCOMPARE(calls.size(), 2);
        // The kind follows the chosen label type here. The front-end goes by beacon type instead
        // and would use the box label for both labels of an EPIRB.
        QCOMPARE(calls[0].kind, unsigned(PrintLumoFrontLabel));
        QCOMPARE(calls[0].data,
                 QStringList({"Corda Auto", "FFFE2F8E864841677FDFFBC7483783E0F66C", "000000",
                              "654321", "698554", "06", "2022", "02", "2029", "true", "FormQueue",
                              "1.00", "60", "0", "A4", "Portait", "false"}));
        QCOMPARE(calls[1].kind, unsigned(PrintCordaBoxLabel));
        // Skips the eleven label entries, numbered 0 to 10 and ending with the printer, so that
        // the six settings remain.
        QCOMPARE(calls[1].data.mid(11),
                 QStringList({"0.76", "30", "-60", "A5", "Landscape", "true"}));
    }
};

QTEST_MAIN(TestPrinterSettings)
#include "test_printer_settings.moc"
