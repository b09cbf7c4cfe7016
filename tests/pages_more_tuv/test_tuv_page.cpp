// The test-house page through the page host: its wiring to the main window, the beacon view,
// the test record choice, the generated record and the order of its writes; the read of the
// board before a Hex ID is written answered by a stand-in as the same board.
#include "HexIDialog.h"
#include "MainWindow.h"
#include "MwTuvTab.h"
#include "PageHost.h"
#include "UProdSql.h"
#include "board_read_standin.h"
#include "liveCode.h"
#include "pages_more_fixture.h"
#include "qt_test_env.h"
#include "tuvTestTables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include "text_fit.h"

#include <QtTest>

#include <memory>

using namespace PagesMoreFixture;

namespace {

// Drives one page widget inside a page host and checks what it shows and what it asks to have
// written. Beacon values go in through the main window's signals, so each case passes through the
// connections that wiring() pins down. Results come back as widget texts and states, as recorded
// prompts, or as the page's own signals caught by spies. The record below is 60 hex digits: 6 of
// prefix, 30 of message body, 18 of stamp and 6 of trailer; several cases cut or replace it at
// those borders.
const QString standardTest = QStringLiteral("FFFE2F8C9EF9C0637FDFF83D15B783E0F66C1122334455667788990F34AA");

}

// Qt Test runs initTestCase() once, then init() and cleanup() around each test slot, so widget
// state never passes from one case to the next. The catalogue and the static library path of the
// hex-ID dialog do last for the whole run.
class TestTuvPage : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    std::unique_ptr<PageHost> host;
    // Built on the window and page that the host provides, so it has to be renewed with them for
    // each case.
    std::unique_ptr<BoardReadStandIn<MwTuvTab>> penBoard;
    // Borrowed from the host and valid only between init() and cleanup().
    QWidget *page = nullptr;

    // Emits the window's own signal instead of calling the page's slot, so the values take the
    // connected route. The tests read the widgets straight afterwards, without waiting.
    void show(const QList<UNvField> &fields) { emit host->mainWindow()->sigSetInfos(fields); }

    // A beacon of the given model with the given LiveCode and transmitter values.
    static QList<UNvField> beacon(const QString &model, const QString &liveCode,
                                  const QString &morse = QStringLiteral("00000000"),
                                  const QString &ais = QStringLiteral("01"))
    {
        // Numbers are hex text. Self-test limit 0A less count 03 leaves 7, 00041EB0 is 270000
        // ticks, and 0258 is 600. The PCB identification holds "12345", a zero byte and then 2A;
        // generate() expects a stamp made from "12345" alone, so what follows the zero must not
        // count.
        return {field("product/beacon_model_code", model),
                field("product/pcb_ident", "3132333435002A00"),
                field("perm/LiveCode/code", liveCode),
                field("param/GNSStest/longSelfTestCountLimit", "0A"),
                field("history/ProductLifeLog/longSelfTestCount", "03"),
                field("history/FuelGaugeLog/BatTotalSystem_ticks", "00041EB0"),
                field("param/AIS/ais_enable", ais),
                field("param/liveMode/leo_enable", "01"),
                field("param/liveMode/homer_enable", "00"),
                field("param/liveMode/morse_chars", morse),
                field("param/liveMode/vdr_start", "0258")};
    }

private slots:
    // The three products differ in their options on purpose: 128 has all of them in lower case,
    // 160 only GNSS in upper case, 200 none. The tests select them by model code in hex: 0080,
    // 00A0 and 00C8.
    void initTestCase()
    {
        VessoraQtTest::useDesktopFont();
        QVERIFY(env.setUp());
        QVERIFY(QDir().mkpath(env.machineDir()));
        QString error;
        QVERIFY2(writeCatalogue(env.machineDir() + QStringLiteral("/Products.db"),
                                {{"Corda VDR", 128, "Halvern", "EPIRB", "gnss;ais;121.5;vdr", "251", 10, ""},
                                 {"Lumo PLB", 160, "Umbrane", "PLB", "GNSS", "301", 7, ""},
                                 {"Plain EPIRB", 200, "Halvern", "EPIRB", "", "1", 5, ""}},
                                &error),
                 qPrintable(error));
        HexDialogTest::useProgramCoder();
    }

    void init()
    {
        host.reset(new PageHost(QStringLiteral("tuv")));
        page = host->page();
        QVERIFY(qobject_cast<MwTuvTab *>(page));
        penBoard.reset(new BoardReadStandIn<MwTuvTab>(host->mainWindow(),
                                                      qobject_cast<MwTuvTab *>(page)));
    }

    void cleanup()
    {
        penBoard.reset();
        host.reset();
        page = nullptr;
    }

    void wiring()
    {
        // Sorting makes the comparison independent of the order in which connections are made. The
        // whole list is compared, so a new connection as well as a lost one fails here; a new
        // entry must be put in its sorted place.
        QStringList links = host->connections();
        links.sort();
        QCOMPARE(links, QStringList({
            "MainWindow sigClearInfos() -> MwTuvTab slotClear()",
            "MainWindow sigSetEnable(bool) -> MwTuvTab slotSetEnable(bool)",
            "MainWindow sigSetInfos(QList<UNvField>) -> MwTuvTab slotSetInformations(QList<UNvField>)",
            "MainWindow sigSpecificCmd(QString,QString) -> MwTuvTab slotSpecificData(QString,QString)",
            "MwTuvTab sigReadParam(QString,QString) -> MainWindow slotReadExt(QString,QString)",
            "MwTuvTab sigResetBattery() -> MainWindow slotResetBattery()",
            "MwTuvTab sigSendSpecCmd(QString) -> MainWindow slotSendSpecInst(QString)",
            "MwTuvTab sigWriteParam(QString,QString) -> MainWindow slotWriteExt(QString,QString)",
            "MwTuvTab sigWriteParams() -> MainWindow slotWriteAllButton()",
        }));
        QCOMPARE(PageHost::pageNames().contains("tuv"), true);
        // An unknown page name must yield a host with a null page, which callers can test for.
        QVERIFY(!PageHost(QStringLiteral("nosuchpage")).page());
        // Closing the page's window (or the main window) ends the host program.
        QSignalSpy closed(host.get(), &PageHost::closed);
        host->show();
        page->close();
        QCOMPARE(closed.count(), 1);
    }

    // Counters, IDs and the location type recognised from every test record; "ver\r" is asked
    // while the firmware line is empty.
    void view()
    {
        PromptRecorder prompts;
        // A spy records only what is emitted after it is made, so it has to stand before the first
        // show().
        QSignalSpy commands(page, SIGNAL(sigSendSpecCmd(QString)));
        show(beacon("0080", standardTest));
        QCOMPARE(lineText(page, "modelText"), QString("128"));
        QCOMPARE(lineText(page, "locProtText"), QString("Standard Location Protocol"));
        // The short ID is the 60 bits after the first bit of the message body. Here
        // 8C9EF9C0637FDFF8 shifted left by one bit gives 193DF380C6FFBFF0, whose first 15 digits
        // are the ID.
        QCOMPARE(lineText(page, "hexIdShortText"), QString("193DF380C6FFBFF"));
        QCOMPARE(lineText(page, "hexIdLongText"), standardTest.mid(6, 30));
        QCOMPARE(lineText(page, "gnssTestText"), QString("7"));
        // 270000 ticks are expected as one hour, which fits 75 ticks a second.
        QCOMPARE(lineText(page, "batteryText"), QString("1h0mn"));
        QVERIFY(child<QGroupBox>(page, "infoBox")->isEnabled());
        QVERIFY(child<QPushButton>(page, "resetButton")->isEnabled());
        // Checked after a single show(), before the loops below show more beacons. version()
        // covers the other half: with the firmware line filled, nothing is asked.
        QCOMPARE(commands.count(), 1);
        QCOMPARE(commands.at(0).at(0).toString(), QString("ver\r"));

        // Each ID stands at the index of its record in testRecords() for that type, so reordering
        // either list breaks the match. The size check in the loop keeps the lookup by index in
        // range.
        const struct { tuvTables::LocationType type; QStringList ids; } tables[] = {
            {tuvTables::UserLocation, {"993D00018C00000", "992F40018C00F9D", "992830C30C30CD1",
                                       "992A4DEDE0D64D1", "992E00018C00001"}},
            {tuvTables::StandardLocation, {"193DF380C6FFBFF", "192FF380C6FFBFF", "192DF380C6FFBFF",
                                           "1925E847E0FFBFF", "193BFCE031BFDFF"}},
            {tuvTables::NationalLocation, {"193EE08CBF81FE0", "1936E08CBF81FE0", "1934E08CBF81FE0"}},
        };
        int records = 0;
        for (const auto &t : tables) {
            const QStringList list = tuvTables::testRecords(t.type);
            QCOMPARE(list.size(), t.ids.size());
            for (int i = 0; i < list.size(); ++i, ++records) {
                show(beacon("0080", list.at(i)));
                QCOMPARE(lineText(page, "locProtText"), tuvTables::locationTypes().at(t.type));
                QCOMPARE(lineText(page, "hexIdShortText"), t.ids.at(i));
            }
        }
        // 5 user, 5 standard and 3 national records; the total shows that the loops really went
        // through all of them.
        QCOMPARE(records, 13);

        // A programmed record is none of them; a short one shows no ID.
        QString programmed = standardTest;
        // Replaces just the 18 stamp digits after the first 36. The message, and with it the ID,
        // stays that of a test record, so "None" proves that the ID alone doesn't make a record
        // count as one.
        programmed.replace(36, 18, "00007B141226FFFFFF");
        show(beacon("0080", programmed));
        QCOMPARE(lineText(page, "locProtText"), QString("None"));
        // One digit too few: the ID starts one bit into the body and needs 61 bits, thus 16 body
        // digits after the 6 of the prefix, 22 in all.
        show(beacon("0080", standardTest.left(21)));
        QCOMPARE(lineText(page, "hexIdShortText"), QString());
    }

    // Every text of the page shown whole, as the page host shows it, with a beacon's values and
    // after the page's main job: the test record of each location type written and read back.
    void textsWhole()
    {
        PromptRecorder prompts;
        host->show();
        // Texts are checked against the page as laid out on screen, so the window must be exposed
        // first.
        QVERIFY(QTest::qWaitForWindowExposed(page));
        show(beacon("0080", standardTest));
        emit host->mainWindow()->sigSetEnable(true);
        VESSORA_VERIFY_TEXTS_WHOLE(page);

        QSignalSpy spy(page, SIGNAL(sigWriteParam(QString, QString)));
        const QStringList types = tuvTables::locationTypes();
        for (int type = 0; type < types.size(); ++type) {
            // The location type is set before the protocol, because the protocol choices belong to
            // the type. The last protocol is taken by count, as the types have different numbers
            // of records.
            child<QComboBox>(page, "locProtComboBox")->setCurrentIndex(type);
            QComboBox *protocols = child<QComboBox>(page, "protComboBox");
            protocols->setCurrentIndex(protocols->count() - 1);
            spy.clear();
            child<QPushButton>(page, "writeHexIdButton")->click();
            // The spy was cleared for this round, so exactly one write belongs to this click; the
            // check also guards the at(0) below.
            QCOMPARE(spy.count(), 1);
            // The main window's read-back after the commit.
            show(beacon("0080", spy.at(0).at(1).toString()));
            // click() does nothing on a disabled button, so the page is enabled again before the
            // next round.
            emit host->mainWindow()->sigSetEnable(true);
            QCOMPARE(lineText(page, "locProtText"), types.at(type));
            VESSORA_VERIFY_TEXTS_WHOLE(page);
        }
    }

    void transmitterView()
    {
        PromptRecorder prompts;
        QCheckBox *ais = child<QCheckBox>(page, "aisBox");
        QCheckBox *morse = child<QCheckBox>(page, "morseBox");
        QLineEdit *morseEdit = child<QLineEdit>(page, "morseEdit");

        // A PLB with morse off shows "P", disabled; no AIS option: the AIS box stays disabled.
        show(beacon("00A0", standardTest));
        QVERIFY(!morse->isChecked());
        QVERIFY(!morseEdit->isEnabled());
        QCOMPARE(morseEdit->text(), QString("P"));
        QVERIFY(!ais->isEnabled());
        // The beacon itself says AIS is on, but product 160 lacks the option, so the value must
        // not reach the box.
        QVERIFY(!ais->isChecked());
        // isEnabledTo() asks whether the spin box would be enabled if the group were. This tests
        // the effect of the VDR option apart from the state of the group, as this case never sends
        // sigSetEnable.
        QVERIFY(!child<QSpinBox>(page, "vdrDiscStrtBox")->isEnabledTo(child<QGroupBox>(page, "homingParamBox")));

        // Options in lower case still count: AIS and VDR.
        show(beacon("0080", standardTest, "534F5300", "01"));
        // Morse counts as on when the characters aren't all zero: 53 4F 53 00 is "SOS" and a
        // closing zero. With all zeros the box is off and the field falls back to a default, "V"
        // for this product.
        QVERIFY(morse->isChecked());
        QCOMPARE(morseEdit->text(), QString("SOS"));
        QVERIFY(ais->isEnabled() && ais->isChecked());
        QVERIFY(child<QSpinBox>(page, "vdrDiscStrtBox")->isEnabledTo(child<QGroupBox>(page, "homingParamBox")));
        QCOMPARE(child<QSpinBox>(page, "vdrDiscStrtBox")->value(), 600);
        QVERIFY(child<QCheckBox>(page, "DistressBox")->isChecked());
        QVERIFY(!child<QCheckBox>(page, "homingBox")->isChecked());
        show(beacon("0080", standardTest, "00000000", "00"));
        QCOMPARE(morseEdit->text(), QString("V"));
        QVERIFY(!ais->isChecked());

        // Without the option the box is disabled and keeps its state.
        show(beacon("0080", standardTest, "00000000", "01"));
        // The box has to be checked first: the next beacon says AIS is off, and only a box that
        // was on can show that the value was not applied.
        QVERIFY(ais->isChecked());
        show(beacon("00C8", standardTest, "00000000", "00"));
        QVERIFY(!ais->isEnabled());
        QVERIFY(ais->isChecked());
        QCOMPARE(morseEdit->text(), QString());
    }

    void version()
    {
        // An answer to another command must leave the firmware line empty.
        emit host->mainWindow()->sigSpecificCmd("cpu_id\r", "serial: 1 2 3");
        QCOMPARE(lineText(page, "swVerLine"), QString());
        // The version is the second word of the answer; runs of spaces count as one separator and
        // the words after it are dropped.
        emit host->mainWindow()->sigSpecificCmd("ver\r", "ver  V2.05   build 7");
        QCOMPARE(lineText(page, "swVerLine"), QString("V2.05"));
        QSignalSpy commands(page, SIGNAL(sigSendSpecCmd(QString)));
        PromptRecorder prompts;
        show(beacon("0080", standardTest));
        QCOMPARE(commands.count(), 0);
    }

    void clearAndEnable()
    {
        PromptRecorder prompts;
        show(beacon("0080", standardTest));
        QVERIFY(child<QPushButton>(page, "resetButton")->isEnabled());
        // Enabling after a clear must not revive the reset button, which also needs a beacon
        // shown, while the write buttons follow the enable signal alone.
        emit host->mainWindow()->sigClearInfos();
        emit host->mainWindow()->sigSetEnable(true);
        QVERIFY(!child<QPushButton>(page, "resetButton")->isEnabled());
        QVERIFY(child<QPushButton>(page, "writeParamButton")->isEnabled());
        QVERIFY(child<QPushButton>(page, "updateButton")->isEnabled());
        QCOMPARE(lineText(page, "modelText"), QString());
        QSignalSpy reset(page, SIGNAL(sigResetBattery()));
        // A beacon is shown again before the click; on the disabled button the click would emit
        // nothing.
        show(beacon("0080", standardTest));
        child<QPushButton>(page, "resetButton")->click();
        QCOMPARE(reset.count(), 1);
    }

    void testRecordChoice()
    {
        PromptRecorder prompts;
        // Write Hex ID writes to the board read.
        show(beacon("0080", standardTest));
        MwTuvTab *tuv = qobject_cast<MwTuvTab *>(page);
        QCOMPARE(tuv->selectedRecord(), tuvTables::testRecords(tuvTables::UserLocation).at(0));
        child<QComboBox>(page, "locProtComboBox")->setCurrentText("National Location Protocol");
        // A change of location type moves the choice to the first record of the new type.
        QCOMPARE(tuv->selectedRecord(), tuvTables::testRecords(tuvTables::NationalLocation).at(0));
        child<QComboBox>(page, "protComboBox")->setCurrentText("EPIRB");
        QVERIFY(tuv->selectedRecord().endsWith("CD1AA"));
        // This is the third national record: 8C9A70465FC0FF07 shifted left by one bit gives the
        // short ID 1934E08CBF81FE0, the last of the national IDs listed in view().
        QCOMPARE(lineText(page, "hexIdLongNewText"), QString("8C9A70465FC0FF07A3F4379F3C0010"));
        QSignalSpy spy(page, SIGNAL(sigWriteParam(QString, QString)));
        emit host->mainWindow()->sigSetEnable(true);
        child<QPushButton>(page, "writeHexIdButton")->click();
        QCOMPARE(writes(spy), QList<QStringList>({{"perm/LiveCode/code", tuv->selectedRecord()}}));
    }

    void writeOrders()
    {
        PromptRecorder prompts;
        show(beacon("0080", standardTest, "00000000", "00"));
        emit host->mainWindow()->sigSetEnable(true);
        QSignalSpy spy(page, SIGNAL(sigWriteParam(QString, QString)));
        child<QComboBox>(page, "comboBoxHomFreq")->setCurrentText("121.65");
        child<QCheckBox>(page, "homingBox")->setChecked(true);
        child<QLineEdit>(page, "morseEdit")->setText("j");
        child<QSpinBox>(page, "vdrDiscStrtBox")->setValue(600);
        // Morse unchecked: zeros whatever the field shows.
        child<QPushButton>(page, "writeParamButton")->click();
        // Order and spelling are both compared. The channel and the VDR start are hex without a
        // prefix, 600 as "258", while the switches and the morse characters carry "0x". The
        // automatic test isn't part of this button's writes.
        QCOMPARE(writes(spy), QList<QStringList>({{"perm/homerChan", "6A"},
                                                  {"param/liveMode/leo_enable", "0x01"},
                                                  {"param/liveMode/homer_enable", "0x01"},
                                                  {"param/liveMode/morse_chars", "0x00000000"},
                                                  {"param/AIS/ais_enable", "0x00"},
                                                  {"param/liveMode/vdr_start", "258"}}));
        spy.clear();
        child<QCheckBox>(page, "morseBox")->setChecked(true);
        child<QComboBox>(page, "comboBoxHomFreq")->setCurrentText("121.5");
        child<QSpinBox>(page, "vdrDiscStrtBox")->setValue(0);
        child<QComboBox>(page, "autoTestBox")->setCurrentIndex(1);
        MwTuvTab *tuv = qobject_cast<MwTuvTab *>(page);
        child<QPushButton>(page, "updateButton")->click();
        QCOMPARE(lineText(page, "morseEdit"), QString("J"));
        // Update writes the chosen record first, then the parameters, with the automatic test
        // between AIS and the VDR start. The typed "j" is raised to "J", so the morse value begins
        // with 4a and is filled up with zeros.
        QCOMPARE(writes(spy), QList<QStringList>({{"perm/LiveCode/code", tuv->selectedRecord()},
                                                  {"perm/homerChan", "64"},
                                                  {"param/liveMode/leo_enable", "0x01"},
                                                  {"param/liveMode/homer_enable", "0x01"},
                                                  {"param/liveMode/morse_chars", "0x4a000000"},
                                                  {"param/AIS/ais_enable", "0x00"},
                                                  {"param/liveMode/liveModeTest", "0x81"},
                                                  {"param/liveMode/vdr_start", "0"}}));
        spy.clear();
        child<QComboBox>(page, "autoTestBox")->setCurrentIndex(7);
        child<QPushButton>(page, "writeAutoTestButton")->click();
        // Entry 7 writes 0x83 while entry 1 wrote 0x81 above, so the value can't be worked out
        // from the position in the list.
        QCOMPARE(writes(spy), QList<QStringList>({{"param/liveMode/liveModeTest", "0x83"}}));
        QCOMPARE(prompts.texts(), QStringList());
    }

    // The AIS question: only for the six AIS test signals while AIS is off.
    void aisQuestion()
    {
        PromptRecorder prompts(QMessageBox::No);
        show(beacon("0080", standardTest, "00000000", "00"));
        emit host->mainWindow()->sigSetEnable(true);
        QComboBox *tests = child<QComboBox>(page, "autoTestBox");
        QCheckBox *ais = child<QCheckBox>(page, "aisBox");
        QSignalSpy spy(page, SIGNAL(sigWriteParam(QString, QString)));
        for (int i = 0; i < tests->count(); ++i) {
            // Cleared each round so that the number of boxes belongs to this entry alone.
            prompts.clear();
            tests->setCurrentIndex(i);
            child<QPushButton>(page, "updateButton")->click();
            const int asked = tests->currentText().contains("AIS") ? 1 : 0;
            QCOMPARE(prompts.requests().size(), asked);
            if (asked) {
                QCOMPARE(prompts.requests().at(0).text, QString("AIS test requested but AIS is disable"));
                QCOMPARE(prompts.requests().at(0).informativeText, QString("Do you want enable AIS?"));
            }
            // Answering No must leave AIS off, which also keeps the condition for the question
            // true for the next entry.
            QVERIFY(!ais->isChecked());
        }
        // Pins the length of the list; with an empty one the loop above would pass without testing
        // anything.
        QCOMPARE(tests->count(), 8);
        // Yes switches AIS on for the writes.
        prompts.setYesNo(QMessageBox::Yes);
        prompts.clear();
        spy.clear();
        tests->setCurrentIndex(2);
        child<QPushButton>(page, "updateButton")->click();
        QCOMPARE(prompts.requests().size(), 1);
        QVERIFY(ais->isChecked());
        // The answer has to take effect before the writes of the same click, so they already carry
        // 0x01.
        QVERIFY(writes(spy).contains(QStringList({"param/AIS/ais_enable", "0x01"})));
        prompts.clear();
        // With AIS now on, the same test signal raises no question.
        child<QPushButton>(page, "updateButton")->click();
        QCOMPARE(prompts.requests().size(), 0);
    }

    // Generate through the hex-ID dialog with the real coder library: the record is the
    // message, the stamp of the PCB identification and the trailer.
    void generate()
    {
        PromptRecorder prompts;
        show(beacon("0080", standardTest));
        MwTuvTab *tuv = qobject_cast<MwTuvTab *>(page);
        child<QRadioButton>(page, "generateButton")->setChecked(true);
        QPushButton *generate = child<QPushButton>(page, "genHexIdButton");
        QVERIFY(generate->isEnabled());

        QStringList ids;
        // Must exist before the click: the dialog is modal, so click() returns only once the
        // answerer has accepted it.
        VessoraQtTest::ModalAnswerer answerer(acceptHexIdDialog(&ids));
        generate->click();
        QCOMPARE(ids.size(), 3);
        QString expected = ids.at(2) + liveCodeStamp("12345");
        // The trailer is computed over message and stamp together, so the stamp has to be in place
        // first. The lengths add up as 36 + 18 + 6 = 60.
        expected += liveCodeTrailer(expected);
        QCOMPARE(tuv->selectedRecord(), expected);
        QCOMPARE(expected.size(), 60);
        QCOMPARE(lineText(page, "hexIdLongNewText"), ids.at(2).mid(6, 30));

        // Without the coder library the dialog's list is empty: nothing changes.
        HexIDialog::setLibraryPath(env.tmp() + QStringLiteral("/none/HexIdCoder"));
        // Filled with a dummy so that an empty list afterwards proves the dialog did open and its
        // handler replaced the content.
        ids = QStringList("x");
        generate->click();
        // The path is static, so it is put back before the checks; a failing check leaves the
        // function at once and would otherwise pass the wrong path on to later cases.
        HexIDialog::setLibraryPath(HexDialogTest::programLibrary());
        QVERIFY(ids.isEmpty());
        QCOMPARE(tuv->selectedRecord(), expected);
    }

    void productInfos()
    {
        PromptRecorder prompts;
        MwTuvTab *tuv = qobject_cast<MwTuvTab *>(page);
        show(beacon("0080", standardTest));
        // Product 128 has the GNSS and 121.5 options, hence the internal position source and the
        // Aux entry. Product 200 has neither, and model 1 isn't in the catalogue at all; both must
        // give an external source and no Aux entry.
        QCOMPARE(tuv->buildProductInfos(new UProdSql(page)),
                 QStringList({"HexID:193DF380C6FFBFF", "AutoAct:true", "PosDataSrc:internal",
                              "Aux:121.5"}));
        show(beacon("00C8", standardTest));
        QCOMPARE(tuv->buildProductInfos(new UProdSql(page)),
                 QStringList({"HexID:193DF380C6FFBFF", "AutoAct:true", "PosDataSrc:external"}));
        show(beacon("0001", standardTest));
        QCOMPARE(tuv->buildProductInfos(new UProdSql(page)),
                 QStringList({"HexID:193DF380C6FFBFF", "AutoAct:true", "PosDataSrc:external"}));
    }
};

// Supplies main() with the application object that widgets need. The moc output is included after
// it because a class with Q_OBJECT defined in a source file needs its generated code in the same
// unit.
QTEST_MAIN(TestTuvPage)
#include "test_tuv_page.moc"
