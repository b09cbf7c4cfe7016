// The production page offscreen with a scripted main-window side and the real records layer
// (SQLite catalogue; no ticket database reachable).
#include "production_fixture.h"

#include "liveCode.h"

#include <qt_test_env.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBrowser>
#include <QtTest>

using namespace ProductionTest;

namespace {

// Serves both as the rule that answers the box and as the text expected of it, so it must match
// the page's wording to the character, including the "\r\n" in the middle.
const QString serverQuestion =
    QStringLiteral("Server not reachable.\r\nProgramming not available offline.");

} // namespace

// Drives the production page through its slots and widgets and checks what it shows, what it
// enables and what it asks of the window side. Each test builds its own page; the catalogue and
// the live code date set in initTestCase are what they share. Where boxes may open, the
// PromptScript is declared before the page, so it outlives the page when the locals are destroyed
// in reverse order. Host is given the page's address and so comes after it.
class TestProductionPage : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;

    // isEnabled() is also false when an ancestor is disabled, so the answer for a button covers
    // the group it sits in.
    static bool enabled(QWidget *page, const char *name)
    {
        return child<QWidget>(page, name)->isEnabled();
    }
    // A page showing a board of the range (a K7M unless told), enabled, the ticket database
    // found unreachable (answered No: the page stays offline and sends no ticket query).
    static void offlinePage(MwTarn2AsTab &page, PromptScript &prompts,
                            const QString &modelCode = k7mCode)
    {
        // The answer has to be in place before slotTimeOut, because the question opens inside that
        // call.
        prompts.answer(serverQuestion, QMessageBox::No);
        page.slotTimeOut();
        // This ESN reads as TAC 105, serial 00000 and date 000000, the values a test finds on the
        // page as long as no label has replaced them.
        page.slotSetInformations(beaconFields(modelCode, "10500000-000000"));
        page.slotSetEnable(true);
        // Drops the server question from the record, so that a test can compare the texts asked
        // with its own boxes alone.
        prompts.clear();
    }

private slots:
    void initTestCase()
    {
        // The environment comes first: the catalogue on the next line is written into its machine
        // folder, and the pages built later look their part numbers up there.
        QVERIFY(env.setUp());
        QVERIFY(writeStandardCatalogue(env.machineDir()));
        // Fixes the day used for live codes, so that a result cannot change with the day the test
        // is run.
        setLiveCodeDate(QDate(2025, 12, 13));
    }

    // The state of a page that has seen no board yet. The event loop is not run here, so the
    // page's server test timer cannot fire and no script for its box is needed.
    void form()
    {
        MwTarn2AsTab page;
        QCOMPARE(page.windowTitle(), QStringLiteral("Form"));
        for (const char *name : {"initBox", "configBox", "hexIdBox", "modelBox", "typeBox", "infosBox"})
            QVERIFY2(!enabled(&page, name), name);
        // Asks whether the box was disabled by itself. isEnabled() could not tell that from a
        // disabled parent.
        QVERIFY(!child<QWidget>(&page, "battBox")->testAttribute(Qt::WA_ForceDisabled));
        QVERIFY(enabled(&page, "printBox"));
        QVERIFY(!child<QPushButton>(&page, "resetButton")->isEnabled());
        // The length of a whole label: a scan one character shorter is ignored (the "57
        // characters" row of dataMatrixScans).
        QCOMPARE(child<QLineEdit>(&page, "partNbLine")->maxLength(), 58);
        // Fifteen mandatory hexadecimal digits, which makes an ID of 60 bits.
        QCOMPARE(child<QLineEdit>(&page, "hexIdLine")->inputMask(), QStringLiteral("HHHHHHHHHHHHHHH"));
        QVERIFY(child<QCheckBox>(&page, "warningBox")->isChecked());
        QVERIFY(child<QCheckBox>(&page, "dftHexIdBox")->isChecked());
        // 4095 is 0xFFF, the largest value twelve bits can hold.
        QCOMPARE(child<QSpinBox>(&page, "squelchUpBox")->maximum(), 4095);
        QCOMPARE(child<QComboBox>(&page, "refBeaconList")->count(), 0);
        // The form's own connections: "Default" locks the typed ID and the generator.
        auto *dft = child<QCheckBox>(&page, "dftHexIdBox");
        // Page and group are both enabled before the clicks. With either of them off, the ID line
        // would read as disabled whatever the check box says.
        page.slotSetEnable(true);
        child<QWidget>(&page, "configBox")->setEnabled(true);
        // The box starts checked, so the first click unchecks it and frees the ID line; the second
        // checks it again and locks both the line and the generator.
        dft->click();
        QVERIFY(child<QLineEdit>(&page, "hexIdLine")->isEnabled());
        dft->click();
        QVERIFY(!child<QLineEdit>(&page, "hexIdLine")->isEnabled());
        QVERIFY(!child<QPushButton>(&page, "hexIdButton")->isEnabled());
    }

    void view()
    {
        PromptScript prompts;
        MwTarn2AsTab page;
        Host host(&page);
        // The answer carries line breaks and a trailing "^$" around the ID; the page must show the
        // bare 1A2B3C4D, as checked below.
        host.answers << "\r\n1A2B3C4D ^$\r\n";
        // The ESN is split by position: 10401234-251201 gives TAC 104, serial 01234 and, after the
        // '-', date 251201.
        page.slotSetInformations(beaconFields("8001", "10401234-251201"));

        QVERIFY(child<QCheckBox>(&page, "k7mBox")->isChecked());
        QCOMPARE(text(&page, "txIdLine"), QStringLiteral("TX1234"));
        QCOMPARE(text(&page, "beaconTacLine"), QStringLiteral("104"));
        QCOMPARE(text(&page, "beaconSnLine"), QStringLiteral("01234"));
        QCOMPARE(text(&page, "dateLine"), QStringLiteral("251201"));
        QCOMPARE(text(&page, "hexIdLine"), QStringLiteral("193DF380C6FFBFF"));
        QCOMPARE(text(&page, "csFreqEdit"), QStringLiteral("406.001Mhz"));
        QCOMPARE(text(&page, "homFreqEdit"), QStringLiteral("121.5Mhz / 243Mhz"));
        QCOMPARE(child<QSpinBox>(&page, "squelchUpBox")->value(), 0x300);
        QCOMPARE(child<QSpinBox>(&page, "squelchLoBox")->value(), 0x100);
        // Taking the list is what sends this query, once; the test itself sends nothing.
        QCOMPARE(host.commands, QStringList{"rx get_id\r"});
        QCOMPARE(text(&page, "rxIdLine"), QStringLiteral("1A2B3C4D"));
        for (const char *name : {"initBox", "configBox", "infosBox", "printBox"})
            QVERIFY2(enabled(&page, name), name);

        // The service page's "ver\r" answer shows here too; other commands are ignored.
        page.slotSpecificData("ver\r", "ver 2.05 ^$");
        // Had this answer been taken, the version line would no longer read 2.05, the value cut
        // out of "ver 2.05 ^$" just before.
        page.slotSpecificData("cpu_id\r", "serial: 1 2 3");
        QCOMPARE(text(&page, "swVerLine"), QStringLiteral("2.05"));

        // A second list does not ask the Rx ID again.
        page.slotSetInformations(beaconFields("8002", "10401234-251201"));
        // Still the one command of the first list, since the Rx ID is already known. The new model
        // code 8002 does move the check from K7M to T-60.
        QCOMPARE(host.commands.size(), 1);
        QVERIFY(child<QCheckBox>(&page, "t60Box")->isChecked());

        // An ESN without '-' empties TAC, serial and date and disables the groups.
        page.slotSetInformations(beaconFields("8002", "1040123425"));
        QCOMPARE(text(&page, "beaconTacLine"), QString());
        QCOMPARE(text(&page, "beaconSnLine"), QString());
        QCOMPARE(text(&page, "dateLine"), QString());
        QVERIFY(!enabled(&page, "configBox"));
        // The print group is on in a page that has seen no board, so it is the unusable ESN that
        // turns it off here.
        QVERIFY(!enabled(&page, "printBox"));

        page.slotClear();
        for (const char *name : {"rxIdLine", "txIdLine", "hexIdLine", "csFreqEdit", "beaconSnLine"})
            QCOMPARE(text(&page, name), QString());
        // Clearing empties the text fields but leaves the model check box as the last board set
        // it.
        QVERIFY(child<QCheckBox>(&page, "t60Box")->isChecked());
        QVERIFY(!enabled(&page, "initBox"));
    }

    // Codes from 8000 up belong to this page, and so does 0; the rows 0080 and 7FFF stand for the
    // range in between, whose boards leave the groups disabled.
    void modelCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("groups");
        QTest::newRow("K7M") << "8001" << true;
        QTest::newRow("T-60") << "8002" << true;
        QTest::newRow("zero") << "0000" << true;
        QTest::newRow("other range") << "0080" << false;
        QTest::newRow("top of other range") << "7FFF" << false;
    }
    void modelCodes()
    {
        QFETCH(QString, code);
        QFETCH(bool, groups);
        PromptScript prompts;
        MwTarn2AsTab page;
        Host host(&page);
        host.answers << "RX";
        page.slotSetInformations(beaconFields(code, "10400000-251201"));
        QCOMPARE(enabled(&page, "initBox"), groups);
        QCOMPARE(enabled(&page, "configBox"), groups);
        // A board of the other range must not be sent the Rx query either, as this page does not
        // handle it.
        QCOMPARE(host.commands.size(), groups ? 1 : 0);
    }

    // An empty answer is followed by one more query and no further one. In the last row "RX3" is
    // scripted but stays unused: two commands are sent and the line remains empty.
    void rxIdResend_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<int>("commands");
        QTest::addColumn<QString>("shown");
        QTest::newRow("answered") << QStringList{"RX1"} << 1 << "RX1";
        QTest::newRow("second answered") << QStringList{"", "RX2"} << 2 << "RX2";
        QTest::newRow("never answered") << QStringList{"", "", "RX3"} << 2 << "";
    }
    void rxIdResend()
    {
        QFETCH(QStringList, answers);
        QFETCH(int, commands);
        QFETCH(QString, shown);
        PromptScript prompts;
        MwTarn2AsTab page;
        Host host(&page);
        host.answers = answers;
        page.slotSetInformations(beaconFields("8002", "10400000-251201"));
        // Builds the expected list by repeating the query as many times as the row says, so a
        // wrong count and a wrong command both fail.
        QCOMPARE(host.commands, QStringList(QVector<QString>(commands, "rx get_id\r").toList()));
        QCOMPARE(text(&page, "rxIdLine"), shown);
    }

    void importAndPreferences()
    {
        PromptScript prompts;
        MwTarn2AsTab page;
        Host host(&page);
        // The shipped folder is found under the current directory, so the folders of the test are
        // made there too.
        const QString work = QDir::currentPath();
        QDir().mkpath(work + "/exports");
        QDir().mkpath(work + "/vqx/Beacon/SELKA");
        // The preference is one line of the form key, comma, folder. A folder name with a line
        // break in it would not fit on that line.
        QDir().mkpath(work + "/bad\nname");
        for (const QString &f : {work + "/exports/a.vqx", work + "/vqx/Beacon/SELKA/b.vqx",
                                 work + "/bad\nname/c.vqx"}) {
            // Opening for writing creates an empty file. That is enough, as the window side only
            // records the path, but the file must exist for the dialog to accept its name.
            QFile file(f);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }

        QString chosen;
        QString shownFolder;
        // Plays the operator for each file dialog: notes the folder it opened in, then enters the
        // path in `chosen`, or cancels when that is empty.
        VessoraQtTest::ModalAnswerer answerer([&](QWidget *w) {
            auto *dialog = qobject_cast<QFileDialog *>(w);
            if (!dialog)
                return false;
            shownFolder = dialog->directory().absolutePath();
            // A wrong title or filter is turned into a folder name that cannot match, so it shows
            // up in the comparison of shownFolder that follows.
            if (dialog->windowTitle() != "Open File"
                || !dialog->nameFilters().contains("Vessora Data (*.vqx)"))
                shownFolder = "wrong dialog";
            if (chosen.isEmpty()) {
                dialog->reject();
                return true;
            }
            // Typed as the operator would (selectFile leaves a focused name line alone).
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (!name)
                return false;
            name->setText(chosen);
            // Checks that the dialog resolved the typed text to exactly this path before accepting
            // it.
            if (dialog->selectedFiles() != QStringList{chosen})
                return false;
            // accept() is protected in QFileDialog but public in QDialog; the cast makes it
            // callable, and being virtual it still runs the file dialog's own checks.
            static_cast<QDialog *>(dialog)->accept();
            // The dialog stays open when it does not accept the name, so only a closed one counts
            // as answered.
            return !dialog->isVisible();
        });

        // The stored folder: the last line with the key wins, its text after the first ','.
        page.slotUserPath({"CurrentTab,1", "TabT2AsImportPath," + work + "/vqx",
                           "TabT2AsImportPath," + work + "/exports"});
        // Of the two TabT2AsImportPath lines the second wins, so the dialog is expected in exports
        // and not in vqx.
        chosen = work + "/exports/a.vqx";
        page.slotImportInit();
        QCOMPARE(shownFolder, work + "/exports");
        QCOMPARE(host.imports, QStringList{chosen});
        // The folder is saved without the file name, in the same key and comma form that
        // slotUserPath reads back.
        QCOMPARE(host.savedPaths, QStringList{"TabT2AsImportPath," + work + "/exports"});
        QCOMPARE(child<QTextBrowser>(&page, "infoBrowser")->toPlainText(),
                 QStringLiteral("Parameters loaded: a.vqx"));

        // A file of the shipped folder keeps the import folder.
        chosen = work + "/vqx/Beacon/SELKA/b.vqx";
        page.slotImportInit();
        QCOMPARE(host.savedPaths.last(), "TabT2AsImportPath," + work + "/exports");

        // A folder name with a line break is used but never saved.
        chosen = work + "/bad\nname/c.vqx";
        page.slotImportInit();
        QCOMPARE(host.imports.size(), 3);
        // Three imports but two saves: the first two each saved the exports folder, the third
        // saved nothing.
        QCOMPARE(host.savedPaths.size(), 2);

        // Cancelled: nothing.
        chosen.clear();
        page.slotImportInit();
        QCOMPARE(host.imports.size(), 3);
        // One dialog for each of the three imports and one for the cancelled try, each answered in
        // full.
        QCOMPARE(answerer.count(), 4);

        // A page without a stored folder starts in the shipped one.
        MwTarn2AsTab fresh;
        // Another page's dialog opens just before the new page's, so the check also shows that the
        // new page does not take over the folder used last.
        page.slotImportInit();
        fresh.slotImportInit();
        QCOMPARE(shownFolder, work + "/vqx/Beacon/SELKA");
    }

    // Follows the initialisation group through a write: on after a list, off from the click, and
    // on again only when the next list arrives.
    void writeConfigAndReset()
    {
        PromptScript prompts;
        MwTarn2AsTab page;
        Host host(&page);
        host.answers << "RX";
        page.slotSetInformations(beaconFields("8002", "10400000-251201"));
        page.slotSetEnable(true);
        QVERIFY(enabled(&page, "resetButton"));
        QVERIFY(!enabled(&page, "writeButton")); // nothing checked yet
        QVERIFY(!enabled(&page, "printButton"));
        child<QPushButton>(&page, "writeConfButton")->click();
        QCOMPARE(host.writeAll, 1);
        // With the group off, the parameters cannot be sent a second time while the write runs.
        QVERIFY(!enabled(&page, "initBox"));
        QCOMPARE(child<QTextBrowser>(&page, "infoBrowser")->toPlainText(),
                 QStringLiteral("Write parameters in progress"));
        // Reset is still clickable during the write; its request goes to the window side like the
        // write did.
        child<QPushButton>(&page, "resetButton")->click();
        QCOMPARE(host.resetHistory, 1);
        // The next list enables the initialisation group again.
        page.slotSetInformations(beaconFields("8002", "10400000-251201"));
        QVERIFY(enabled(&page, "initBox"));
        // The new list also removes the progress message, since the write it spoke of is over.
        QCOMPARE(child<QTextBrowser>(&page, "infoBrowser")->toPlainText(), QString());
    }

    void serverTestFails()
    {
        PromptScript prompts;
        MwTarn2AsTab page;
        auto *timer = page.findChild<QTimer *>();
        QVERIFY(timer);
        // The first server test comes by itself 800 ms after the page is built, without a call
        // from the window.
        QCOMPARE(timer->interval(), 800);
        QVERIFY(timer->isActive());

        // Yes: the test repeats after 4000 ms.
        prompts.answer(serverQuestion, QMessageBox::Yes);
        // Waits with the event loop running, so it is the timer that starts this test. The wait
        // ends as soon as the box is recorded, well before the repeat 4000 ms later.
        QTRY_COMPARE(prompts.texts(), QStringList{serverQuestion});
        const Asked &asked = prompts.asked().first();
        QCOMPARE(asked.informativeText, QStringLiteral("Retry connection?"));
        QCOMPARE(asked.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(asked.defaultButton, QMessageBox::Yes);
        QVERIFY(!asked.hasParent);
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 4000);

        // No: offline, no further test.
        prompts.clearRules();
        // The Yes rule has to go first, as it matches the same question. The texts already asked
        // are kept, which is why the count below is 2.
        prompts.answer(serverQuestion, QMessageBox::No);
        // Called directly to spare the 4000 ms wait.
        page.slotTimeOut();
        QVERIFY(!timer->isActive());
        QCOMPARE(prompts.texts().size(), 2);

        // "Warning" unchecked: a failed test shows nothing.
        child<QCheckBox>(&page, "warningBox")->setChecked(false);
        page.slotTimeOut();
        // Still 2: the test failed again without a box. The timer stays off too, as nobody asked
        // for a retry.
        QCOMPARE(prompts.texts().size(), 2);
        QVERIFY(!timer->isActive());
    }

    // On a K7M board unless the row names another model code.
    void dataMatrixScans_data()
    {
        QTest::addColumn<QString>("board");
        QTest::addColumn<QString>("scan");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QString>("tac");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("canWrite");

        // The number named is 32768 minus the serial: 32767 leaves 1 and 31769 leaves 999. At
        // 31768 it would be 1000 and no box comes, while 32768 itself is refused.
        const QString warn = QStringLiteral("%1 serial numbers remaining before TAC limit reached");
        const QString k7m = k7mCode;
        // The serial is the last five digits of AB1234512345. It also selects the TAC: 12345 falls
        // under 103, while the high serials of the rows below fall under 104.
        QTest::newRow("first TAC") << k7m << labelText("AB1234512345") << QStringList()
                                   << "103" << "12345" << "251201" << true;
        // A short serial padded with blanks to the twelve characters of the field: 1234 becomes
        // 01234. Month 03 and year 26 become the date 260301, with 01 as the day.
        QTest::newRow("F0 digits and blanks")
            << t60Code << labelText("1234        ", "1030-8002B2", "B2", "03", "26")
            << QStringList() << "105" << "01234" << "260301" << true;
        QTest::newRow("32767") << k7m << labelText("AB1234532767") << QStringList{warn.arg(1)}
                               << "104" << "32767" << "251201" << true;
        QTest::newRow("31769") << k7m << labelText("AB1234531769") << QStringList{warn.arg(999)}
                               << "104" << "31769" << "251201" << true;
        QTest::newRow("31768") << k7m << labelText("AB1234531768") << QStringList()
                               << "104" << "31768" << "251201" << true;
        // The refusal leaves the serial as 00000 and not empty, while TAC and date stay blank.
        QTest::newRow("32768") << k7m << labelText("AB1234532768")
                               << QStringList{"TAC limit reached"} << "" << "00000" << "" << false;
        QTest::newRow("unknown part number")
            << k7m << labelText("AB1234512345", "1030-9999A1")
            << QStringList{"Part Number not found"} << "" << "" << "" << false;
        QTest::newRow("accepted, not in catalogue")
            << k7m << labelText("AB1234500001", "1030-8004A1") << QStringList{"TAC limit reached"}
            << "" << "00000" << "" << false;
        QTest::newRow("catalogue without TAC")
            << t60Code << labelText("AB1234500001", "1030-8003A1")
            << QStringList{"TAC limit reached"} << "" << "00000" << "" << false;
        // A label of the wrong length, like one that does not match in the next row, is passed
        // over without a box: the operator gets no message and the fields stay as they were.
        QTest::newRow("57 characters") << k7m << labelText("AB1234512345").left(57)
                                       << QStringList() << "" << "" << "" << false;
        QTest::newRow("no match") << k7m << labelText("ab1234512345") << QStringList()
                                  << "" << "" << "" << false;
    }

    void dataMatrixScans()
    {
        QFETCH(QString, board);
        QFETCH(QString, scan);
        QFETCH(QStringList, boxes);
        QFETCH(QString, tac);
        QFETCH(QString, serial);
        QFETCH(QString, date);
        QFETCH(bool, canWrite);

        PromptScript prompts;
        MwTarn2AsTab page;
        Host host(&page);
        host.answers << "RX";
        offlinePage(page, prompts, board);
        // The board has already filled these fields with 105, 00000 and 000000. Once they are
        // emptied, what is found below can only come from the scan, including the 00000 of a
        // refused serial.
        for (const char *name : {"beaconTacLine", "beaconSnLine", "dateLine"})
            child<QLineEdit>(&page, name)->clear();
        child<QCheckBox>(&page, "dftHexIdBox")->click(); // unchecked: "Generate" may enable

        type(&page, "partNbLine", scan);
        QCOMPARE(prompts.texts(), boxes);
        QCOMPARE(text(&page, "beaconTacLine"), tac);
        QCOMPARE(text(&page, "beaconSnLine"), serial);
        QCOMPARE(text(&page, "dateLine"), date);
        QCOMPARE(enabled(&page, "writeButton"), canWrite);
        QCOMPARE(enabled(&page, "printButton"), canWrite);
        // Generate follows a label taken for the board, as Write does.
        QCOMPARE(enabled(&page, "hexIdButton"), canWrite);
        // value(0) gives an empty string for a row without boxes, so those rows skip both checks
        // without a test of the list's size.
        if (boxes.value(0) == "Part Number not found") {
            const Asked *a = prompts.find("Part Number not found");
            QCOMPARE(a->title, QStringLiteral("Vessora"));
            QCOMPARE(a->buttons, QMessageBox::StandardButtons(QMessageBox::Close));
            QVERIFY(a->hasParent);
        }
        if (boxes.value(0).contains("remaining")) {
            const Asked *a = prompts.find(boxes.first());
            QCOMPARE(a->title, QStringLiteral("Warning"));
            QCOMPARE(a->icon, QMessageBox::Warning);
            // The remaining-numbers warning has no parent window, unlike the part number box
            // above.
            QVERIFY(!a->hasParent);
        }
        // No ticket query while offline; the catalogue shows its query boxes.
        for (const Asked &a : prompts.asked())
            QVERIFY2(!a.text.contains("ticket_machine"), qPrintable(a.text));
    }

    // A label whose product is of the other model than the board's (8001 K7M, any other code
    // above 7FFF T-60, for the board's model code and the product's Z number alike), or any label
    // on a board whose model code is erased to all F, is refused with one box: the page keeps the
    // board's values and nothing may be written. (A board of model code 0 takes either model's.)
    void labelNotForTheBoard_data()
    {
        QTest::addColumn<QString>("board");
        QTest::addColumn<QString>("scan");
        QTest::addColumn<QString>("details");
        const QString ownLabel = "\nScan this board's own label.";
        const QString erased = ": an erased board has no model to take a label for.\nGive the "
                               "board its model code and read it again, then scan its label.";
        // The Z number is the model code in decimal: 32770 is 0x8002 and 32769 is 0x8001, so the
        // two models can be compared directly.
        QTest::newRow("T-60 label, K7M board")
            << k7mCode << labelText("AB1234512345", "1030-8002A1")
            << "Part number 1030-8002 is \"Tarn2 T-60 ELT\" of the T-60 model (Z 32770); the board "
               "is of the K7M model (model code 8001)." + ownLabel;
        QTest::newRow("K7M label, T-60 board")
            << t60Code << labelText("AB1234512345")
            << "Part number 1030-8001 is \"Tarn2 K7M ELT\" of the K7M model (Z 32769); the board "
               "is of the T-60 model (model code 8002)." + ownLabel;
        // FFFF lies above 7FFF and would count as a T-60 by the general rule. It is refused before
        // that with its own text, which asks for a model code first and not for another label.
        QTest::newRow("erased board, all F")
            << "FFFF" << labelText("AB1234512345") << "The board's model code reads FFFF" + erased;
    }
    void labelNotForTheBoard()
    {
        QFETCH(QString, board);
        QFETCH(QString, scan);
        QFETCH(QString, details);
        PromptScript prompts;
        MwTarn2AsTab page;
        Host host(&page);
        host.answers << "RX";
        offlinePage(page, prompts, board);
        type(&page, "partNbLine", scan);
        QCOMPARE(prompts.texts(), QStringList{"The label is not for this board."});
        const Asked &box = prompts.asked().last();
        QCOMPARE(box.informativeText, details);
        QCOMPARE(box.title, QStringLiteral("Warning"));
        QCOMPARE(box.icon, QMessageBox::Warning);
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Close));
        // TAC 105, serial 00000 and date 000000 are the board's own ESN; the label's serial 12345
        // must not have reached the page.
        QCOMPARE(text(&page, "beaconTacLine"), QStringLiteral("105"));
        QCOMPARE(text(&page, "beaconSnLine"), QStringLiteral("00000"));
        QCOMPARE(text(&page, "dateLine"), QStringLiteral("000000"));
        QVERIFY(!enabled(&page, "writeButton"));
        QVERIFY(!enabled(&page, "printButton"));
        // Enabling the page again, as the window may do at any time, must not open Write after a
        // refused label.
        page.slotSetEnable(true);
        QVERIFY(!enabled(&page, "writeButton"));
    }

    void referencesAndModel()
    {
        PromptScript prompts;
        MwTarn2AsTab page;
        Host host(&page);
        host.answers << "RX";
        offlinePage(page, prompts);
        type(&page, "partNbLine", labelText("AB1234500042"));
        auto *refs = child<QComboBox>(&page, "refBeaconList");
        // Both references begin with the label's 1030-8001, so the list is filled by the start of
        // the part number and not by equality.
        QCOMPARE(refs->count(), 2); // 1030-8001 and 1030-80012
        // The blank after the number matters: without it the text would also match 1030-80012.
        QVERIFY(refs->itemText(0).startsWith("1030-8001 "));
        QVERIFY(refs->itemText(1).startsWith("1030-80012 "));
        QVERIFY(child<QCheckBox>(&page, "k7mBox")->isChecked());
        QVERIFY(child<QCheckBox>(&page, "eltBox")->isChecked());
        // The whole label is left selected, so the next scan replaces it and is not added to it.
        QCOMPARE(child<QLineEdit>(&page, "partNbLine")->selectedText().size(), 58);

        // A later refusal leaves nothing to write: the valid flag goes with it.
        QVERIFY(enabled(&page, "writeButton"));
        type(&page, "partNbLine", labelText("AB1234500042", "1030-9999A1"));
        QVERIFY(!enabled(&page, "writeButton"));
        // Switching the page off and on computes the buttons afresh. A valid flag left over from
        // the first label would bring Write back here.
        page.slotSetEnable(false);
        page.slotSetEnable(true);
        QVERIFY(!enabled(&page, "writeButton"));
        QVERIFY(!enabled(&page, "printButton"));

        // A check while the page is disabled does not allow writing.
        page.slotSetEnable(false);
        // The same label allowed writing at the start of the test; taken while the page is off, it
        // must not count once the page is on again.
        type(&page, "partNbLine", labelText("AB1234500042"));
        page.slotSetEnable(true);
        QVERIFY(!enabled(&page, "writeButton"));
    }
};

QTEST_MAIN(TestProductionPage)
#include "test_production_page.moc"
