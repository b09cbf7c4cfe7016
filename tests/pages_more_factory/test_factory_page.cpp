// The marine factory page through the page host, without a ticket server: wiring,
// construction, model choice, the beacon view, the PCB identification check, the default hex
// ID with the local log check, programming requests and print choices.
#include "FgbMessageBuilder.h"
#include "HexIDialog.h"
#include "LabelPrinterInterface.h"
#include "MainWindow.h"
#include "PageHost.h"
#include "PrintChoiceDialog.h"
#include "UPrefSql.h"
#include "ULogSql.h"
#include "UProdSql.h"
#include "board_read_standin.h"
#include "cleanVersionText.h"
#include "factoryMessage.h"
#include "factory_fixture.h"
#include "liveCode.h"
#include "printClass.h"
#include "print_choice_helpers.h"
#include "text_fit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

#include <memory>

using namespace PagesMoreFixture;
using namespace FactoryFixture;

namespace {
const QString sampleId = QStringLiteral("1D0C9082CEFFBFF");
const QString redMark = QStringLiteral("QLineEdit { background-color: red }");
const QStringList countryLines{"MID - Country", "201 - Albania", "232 - United Kingdom", "338 - USA"};
}

class TestFactoryPage : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    std::unique_ptr<PromptRecorder> prompts;
    std::unique_ptr<PageHost> host;
    std::unique_ptr<BoardReadStandIn<MwFactoryTab>> boardReads;
    MwFactoryTab *page = nullptr;
    bool timerStarted = false;
    int timerInterval = 0;

    void show(const QList<UNvField> &list) { emit host->mainWindow()->sigSetInfos(list); }
    void enable() { emit host->mainWindow()->sigSetEnable(true); }
    QComboBox *combo(const char *name) { return child<QComboBox>(page, name); }
    QCheckBox *box(const char *name) { return child<QCheckBox>(page, name); }
    QPushButton *button(const char *name) { return child<QPushButton>(page, name); }
    QString text(const char *name) { return lineText(page, name); }

    // Connects a beacon: its view, then the main window idle.
    void connectBeacon(const Beacon &b = Beacon())
    {
        emit host->mainWindow()->sigClearInfos();
        show(fields(b));
        enable();
    }

    QList<UPromptRequest> requestsWithText(const QString &text) const
    {
        QList<UPromptRequest> found;
        for (const UPromptRequest &r : prompts->requests()) {
            if (r.text == text)
                found << r;
        }
        return found;
    }

    void print(const std::function<void(PrintChoiceDialog *)> &answer)
    {
        answerPrintChoice(button("printButton"), answer);
    }

private slots:
    void initTestCase()
    {
        VessoraQtTest::useDesktopFont();
        QVERIFY(env.setUp());
        QVERIFY(QDir().mkpath(env.machineDir()));
        QVERIFY(QDir().mkpath(env.userDir()));
        QString error;
        QVERIFY2(writeCatalogue(env.machineDir() + QStringLiteral("/Products.db"),
            {{"Corda AIS Auto", 128, "Halvern", "EPIRB", "GNSS;AIS;121.5;AUTORELEASE", "289;290", 10,
              "Standard Location EPIRB SN;User Maritime Non Float Free", "CRD-2", "2510-0128-A",
              "CRD2", "Corda"},
             {"Corda AIS Manual", 128, "Halvern", "EPIRB", "GNSS;AIS;121.5", "289", 10,
              "Standard Location EPIRB SN", "CRD-2", "2510-0128-M", "CRD2", "Corda"},
             // Its protocol by the short name, which the coder takes and the default's templates
             // (long names) do not.
             {"Corda Auto", 129, "Halvern", "EPIRB", "GNSS;121.5;AUTORELEASE", "289", 10,
              "Std Loc EPIRB SN", "CRD-2", "2510-0129-A", "CRD1", "CORDA"},
             {"Corda Plain", 130, "Halvern", "EPIRB", "GNSS", "289", 10,
              "Standard Location EPIRB SN", "CRD-2", "2510-0130", "CRD1", "CORDA"},
             {"Corda RLS", 131, "Halvern", "EPIRB", "GNSS", "1289", 10,
              "Standard Location RLS EPIRB", "CRD-3", "2510-0131"},
             {"Corda Pro Manual", 129, "Brisko", "EPIRB", "GNSS", "289", 10, "", "CRD-2",
              "2511-0129-M"},
             {"Brisko Lumo", 160, "Brisko", "PLB", "GNSS;RLM", "301", 7, "", "LUM-1", "3011-0160"},
             {"Lumo PLB", 160, "Umbrane", "PLB", "GNSS;RLM", "301", 7, "Standard Location PLB SN",
              "LUM-1", "3010-0160"},
             // One Z number, two products of different TAC lists.
             {"Kestrel Duo A", 132, "Kestrel", "EPIRB", "GNSS", "301", 10,
              "Standard Location EPIRB SN", "CRD-4", "2512-0132-A"},
             {"Kestrel Duo B", 132, "Kestrel", "EPIRB", "GNSS", "305", 10,
              "Standard Location EPIRB SN", "CRD-4", "2512-0132-B"},
             // One Z number, products of two beacon types.
             {"Skerry EPIRB", 133, "Kestrel", "EPIRB", "GNSS", "401", 10,
              "Standard Location EPIRB SN", "CRD-5", "2513-0133-E"},
             {"Skerry PLB", 133, "Kestrel", "PLB", "GNSS", "402", 7, "Standard Location PLB SN",
              "CRD-5", "2513-0133-P"},
             // Without a PCB: no product to choose for its board.
             {"Skerry Solo", 134, "Kestrel", "PLB", "GNSS", "403", 7, "Standard Location PLB SN",
              QString(), "2513-0134"}},
            &error),
            qPrintable(error));
        QVERIFY(writeWorkingFiles(countryLines));
        // A ticket server that refuses at once.
        QSettings site(env.machineDir() + QStringLiteral("/Vessora.ini"), QSettings::IniFormat);
        site.setValue("ticketPg/host", "127.0.0.1");
        site.setValue("ticketPg/port", 1);
        site.sync();
        // Use counts: USA twice, Albania once.
        {
            UPrefSql preferences;
            preferences.sortMidList(countryLines);
            preferences.incMidUse("338 - USA");
            preferences.incMidUse("338 - USA");
            preferences.incMidUse("201 - Albania");
        }
        MwFactoryTab::setProgramFolder(env.root() + QStringLiteral("/program"));
        QVERIFY(writeVqx("128", "1,product/nvram_layout_version,0x38\r\n"));
        HexDialogTest::useProgramCoder();
        printClass::setLibraryPath(QStringLiteral(STANDIN_PRINTER_DIR "/LabelPrinter"));
    }

    void init()
    {
        QFile::remove(ULogSql::databasePath());
        prompts.reset(new PromptRecorder);
        // The retry after a failed server test is declined.
        prompts->setAnswer([](const UPromptRequest &r) {
            if (r.text == QLatin1String("Server not reachable."))
                return QMessageBox::No;
            return r.buttons & QMessageBox::Yes ? QMessageBox::Yes : QMessageBox::Ok;
        });
        host.reset(new PageHost(QStringLiteral("factory")));
        page = qobject_cast<MwFactoryTab *>(host->page());
        QVERIFY(page);
        boardReads.reset(new BoardReadStandIn<MwFactoryTab>(host->mainWindow(), page));
        QTimer *timer = serverTimer(page);
        QVERIFY(timer);
        timerStarted = timer->isActive();
        timerInterval = timer->interval();
        timer->stop();
    }

    void cleanup()
    {
        boardReads.reset();
        host.reset();
        page = nullptr;
        prompts.reset();
    }

    // Every text of the page shown whole, as the page host shows it, with a beacon's values.
    void textsWhole()
    {
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(page));
        Beacon b;
        b.esn = "000359-0031";
        connectBeacon(b);
        page->slotSpecificData(QStringLiteral("ver\r"), QStringLiteral("2.05"));
        VESSORA_VERIFY_TEXTS_WHOLE(page);
        // The unprogrammed form.
        box("atpBox")->click();
        VESSORA_VERIFY_TEXTS_WHOLE(page);
    }

    void wiring()
    {
        QStringList links = host->connections();
        links.sort();
        QCOMPARE(links, QStringList({
            "MainWindow sigClearInfos() -> MwFactoryTab slotClear()",
            "MainWindow sigOperationOutcome(QString,int,QString) -> MwFactoryTab slotOperationOutcome(QString,int,QString)",
            "MainWindow sigSetEnable(bool) -> MwFactoryTab slotSetEnable(bool)",
            "MainWindow sigSetInfos(QList<UNvField>) -> MwFactoryTab slotSetInformations(QList<UNvField>)",
            "MainWindow sigSpecificCmd(QString,QString) -> MwFactoryTab slotSpecificData(QString,QString)",
            "MwFactoryTab sigImportParam(QString) -> MainWindow slotImportButton(QString)",
            "MwFactoryTab sigOperationBegin(QString) -> MainWindow slotOperationBegin(QString)",
            "MwFactoryTab sigOperationEnd(QString) -> MainWindow slotOperationEnd(QString)",
            "MwFactoryTab sigReadParam(QString,QString) -> MainWindow slotReadExt(QString,QString)",
            "MwFactoryTab sigResetFactory() -> MainWindow slotResetHistory()",
            "MwFactoryTab sigSendSpecCmd(QString) -> MainWindow slotSendSpecInst(QString)",
            "MwFactoryTab sigWriteParam(QString,QString) -> MainWindow slotWriteExt(QString,QString)",
            "MwFactoryTab sigWriteParams() -> MainWindow slotWriteAllButton()",
        }));
    }

    void construction()
    {
        QVERIFY(timerStarted);
        QCOMPARE(timerInterval, 800);
        QComboBox *countries = combo("countryCodeBox");
        QCOMPARE(countries->itemText(0), QString("338 - USA"));
        QCOMPARE(countries->itemText(1), QString("201 - Albania"));
        QCOMPARE(countries->count(), 5); // the file's last line feed gives an empty entry
        QCOMPARE(countries->currentText(), QString("232 - United Kingdom"));
        QCOMPARE(combo("brandBox")->currentText(), QString("Halvern"));
        QCOMPARE(combo("versionBox")->currentText(), QString("Corda AIS Auto"));
        QCOMPARE(text("partNbText"), QString("2510-0128-A"));
        QVERIFY(box("autoBox")->isChecked() && box("autoBox")->isEnabled());
        QVERIFY(child<QSpinBox>(page, "hruYearSpin")->isEnabled());
        QCOMPARE(child<QSpinBox>(page, "battMonthSpin")->value(), QDate::currentDate().month());
        QVERIFY(!child<QLineEdit>(page, "datamatrixEdit")->isVisibleTo(page));
        for (const char *name : {"progButton", "resetButton", "printButton", "hexIdButton"})
            QVERIFY2(!button(name)->isEnabled(), name);
        QVERIFY(!combo("brandBox")->isEnabled());
        QVERIFY(button("settingsButton")->isEnabled());
        QLabel *picture = child<QLabel>(page, "databaseLabel");
        QVERIFY(showsPicture(picture, "images/serverRed.png"));

        // The server test: red, "Server not reachable." / "Retry?"; Yes retries 4 s later.
        prompts->setAnswer({});
        page->slotTimeOut();
        QVERIFY(!page->isServerReachable());
        QCOMPARE(requestsWithText("Server not reachable.").size(), 1);
        QCOMPARE(requestsWithText("Server not reachable.").first().informativeText, QString("Retry?"));
        QVERIFY(serverTimer(page)->isActive());
        QCOMPARE(serverTimer(page)->interval(), 4000);
        // Without warnings: no box, no retry.
        box("warningBox")->setChecked(false);
        prompts->clear();
        page->slotTimeOut();
        QVERIFY(!serverTimer(page)->isActive());
        QCOMPARE(requestsWithText("Server not reachable.").size(), 0);
        QVERIFY(showsPicture(picture, "images/serverRed.png"));
    }

    void modelChoice()
    {
        enable();
        QComboBox *versions = combo("versionBox");
        QVERIFY(combo("brandBox")->isEnabled());
        // Automatic Release switches between the two variants.
        box("autoBox")->click();
        QCOMPARE(versions->currentText(), QString("Corda AIS Manual"));
        QCOMPARE(text("partNbText"), QString("2510-0128-M"));
        QCOMPARE(text("zNbText"), QString("128"));
        QVERIFY(!box("autoBox")->isChecked());
        QVERIFY(!child<QSpinBox>(page, "hruYearSpin")->isEnabled());
        box("autoBox")->click();
        QCOMPARE(versions->currentText(), QString("Corda AIS Auto"));
        // Without a variant only the box changes.
        versions->setCurrentText("Corda Auto");
        box("autoBox")->click();
        QCOMPARE(versions->currentText(), QString("Corda Auto"));
        QVERIFY(!box("autoBox")->isChecked());
        // A name without Manual or Auto: the box stays disabled when enabled.
        versions->setCurrentText("Corda Plain");
        enable();
        QVERIFY(!box("autoBox")->isEnabled());

        // A brand: with a Z number only its products of that Z number's PCB.
        combo("brandBox")->setCurrentText("Brisko");
        QCOMPARE(versions->count(), 1);
        QCOMPARE(versions->currentText(), QString("Corda Pro Manual"));
        child<QLineEdit>(page, "zNbText")->clear();
        combo("brandBox")->setCurrentText("Halvern");
        combo("brandBox")->setCurrentText("Brisko");
        QCOMPARE(versions->count(), 2);

        // UNPROGRAMMED: the beacon's own PCB and Z number, the home country locked.
        Beacon b;
        b.esn = "000359-0031";
        connectBeacon(b);
        QVERIFY(!box("atpBox")->isChecked());
        combo("countryCodeBox")->setCurrentText("338 - USA");
        box("atpBox")->click();
        QVERIFY(!combo("countryCodeBox")->isEnabled());
        QCOMPARE(combo("countryCodeBox")->currentText(), QString("232 - United Kingdom"));
        QCOMPARE(text("zNbText"), QString("128"));
        combo("brandBox")->setCurrentText("Halvern");
        versions->setCurrentText("Corda Auto");
        QCOMPARE(text("zNbText"), QString("128"));
        box("atpBox")->click();
        QVERIFY(combo("countryCodeBox")->isEnabled());
    }

    void view()
    {
        QSignalSpy sent(page, &MwFactoryTab::sigSendSpecCmd);
        connectBeacon();
        QCOMPARE(text("zNbText"), QString("128"));
        QCOMPARE(combo("brandBox")->currentText(), QString("Halvern"));
        QCOMPARE(combo("versionBox")->currentText(), QString("Corda AIS Auto"));
        QCOMPARE(text("pcbSnText"), QString("0012345"));
        QCOMPARE(text("csnSnText"), QString("000359"));
        QCOMPARE(page->esnText(), QString("000359-A"));
        QVERIFY(box("atpBox")->isChecked());
        QVERIFY(!combo("countryCodeBox")->isEnabled());
        QVERIFY(!child<QLineEdit>(page, "partNbText")->isEnabled());
        QCOMPARE(text("hexIdText"), sampleId);
        QCOMPARE(text("aisText"), QString("227008680"));
        QCOMPARE(text("gnssText"), QString("Enable"));
        QCOMPARE(text("gnssTestText"), QString("7"));
        QCOMPARE(text("selfTestText"), QString("5"));
        QCOMPARE(text("prodActiveText"), QString("59mn"));
        QCOMPARE(text("batteryText"), QString("1h0mn"));
        const QDate today = QDate::currentDate();
        QCOMPARE(child<QSpinBox>(page, "battYearSpin")->value(), today.year() + 10);
        QCOMPARE(child<QSpinBox>(page, "hruYearSpin")->value(), today.year() + 2);
        QCOMPARE(child<QSpinBox>(page, "hruMonthSpin")->value(), today.month());
        QVERIFY(child<QGroupBox>(page, "infoBox")->isEnabled());
        QCOMPARE(sent.count(), 1);
        QCOMPARE(sent.first().first().toString(), QString("ver\r"));
        // The operator's dates stay through later views.
        child<QSpinBox>(page, "battYearSpin")->setValue(2031);
        show(fields(Beacon()));
        QCOMPARE(child<QSpinBox>(page, "battYearSpin")->value(), 2031);

        // Version answers: only "ver\r" exactly.
        emit host->mainWindow()->sigSpecificCmd("VER\r", "ver 9.99");
        QCOMPARE(text("swVersionText"), QString());
        emit host->mainWindow()->sigSpecificCmd("ver\r", "ver  2.05 x");
        QCOMPARE(text("swVersionText"), cleanVersionText("ver  2.05 x"));

        // ESN cases.
        Beacon b;
        b.esn = "123-010";
        show(fields(b));
        QCOMPARE(text("csnSnText"), QString("123"));
        QVERIFY(!box("atpBox")->isChecked());
        QVERIFY(!combo("countryCodeBox")->isEnabled()); // left as it was
        b.esn.clear();
        show(fields(b));
        QVERIFY(box("atpBox")->isChecked());
        QCOMPARE(text("csnSnText"), QString());

        // GNSS and AIS texts by the order of the list.
        const struct { QList<UNvField> list; const char *edit; QString expected; } rows[] = {
            {{field("param/VHF/gps_enable", "01"), field("product/GNSS_Fitted", "01")}, "gnssText", "\u26A0Error\u26A0"},
            {{field("product/GNSS_Fitted", "00"), field("param/VHF/gps_enable", "01")}, "gnssText", "\u26A0Error\u26A0"},
            {{field("product/GNSS_Fitted", "00"), field("param/VHF/gps_enable", "00")}, "gnssText", "Disable"},
            {{field("product/GNSS_Fitted", "01"), field("param/VHF/gps_enable", "02")}, "gnssText", "Disable"},
            {{field("product/GNSS_Fitted", "02"), field("param/VHF/gps_enable", "01")}, "gnssText", "\u26A0Error\u26A0"},
            {{field("product/beacon_model_code", "00A0"), field("product/GNSS_Fitted", "01"),
              field("param/VHF/gps_enable", "01")}, "gnssText", "RLS"},
            // The MMSI in decimal whichever of the two comes first; "Disable" when AIS is off.
            {{field("param/AIS/ais_enable", "01"), field("param/AIS/MMSI", "0D87E0A8")}, "aisText", "227008680"},
            {{field("param/AIS/MMSI", "0D87E0A8"), field("param/AIS/ais_enable", "01")}, "aisText", "227008680"},
            {{field("param/AIS/ais_enable", "00"), field("param/AIS/MMSI", "0D87E0A8")}, "aisText", "Disable"},
            {{field("param/AIS/MMSI", "0D87E0A8"), field("param/AIS/ais_enable", "00")}, "aisText", "Disable"},
            {{field("history/ProductLifeLog/TotalSystemTicks", "00041EB0")}, "prodActiveText", "1h0mn"},
        };
        for (const auto &row : rows) {
            show(row.list);
            QCOMPARE(text(row.edit), row.expected);
        }

        // Cleared, then an empty list: the box and Reset come back, the version is asked.
        emit host->mainWindow()->sigClearInfos();
        QVERIFY(!child<QGroupBox>(page, "infoBox")->isEnabled());
        QCOMPARE(text("hexIdText"), QString());
        sent.clear();
        show({});
        QVERIFY(child<QGroupBox>(page, "infoBox")->isEnabled());
        QCOMPARE(sent.count(), 1);
        // Nothing to program or print without a serial number (and no server to give one);
        // a history reset needs none.
        QVERIFY(button("resetButton")->isEnabled());
        enable();
        QVERIFY(!button("progButton")->isEnabled());
        QVERIFY(!button("printButton")->isEnabled());
        QVERIFY(button("resetButton")->isEnabled());
        emit host->mainWindow()->sigClearInfos();
        show(fields(Beacon()));
        QVERIFY(button("resetButton")->isEnabled());
    }

    void pcbIdentCheck()
    {
        const QString title = QStringLiteral("PCB Identification ERROR");
        Beacon b;
        b.pcb = "AB*84";
        prompts->setYesNo(QMessageBox::No);
        prompts->setAnswer({});
        connectBeacon(b);
        QCOMPARE(text("pcbSnText"), QString("AB"));
        QCOMPARE(requestsWithText(title).size(), 1);
        const UPromptRequest asked = requestsWithText(title).first();
        QCOMPARE(asked.informativeText, QString("Checksum coded invalid.\nPlease contact R&D.\nFix on Programming?"));
        QCOMPARE(asked.icon, QMessageBox::Critical);
        QVERIFY(page->pendingPcbIdentFix().isEmpty());
        show(fields(b));
        QCOMPARE(requestsWithText(title).size(), 2);
        prompts->setYesNo(QMessageBox::Yes);
        show(fields(b));
        QCOMPARE(page->pendingPcbIdentFix(), chars("AB*83", 30));
        show(fields(b));
        QCOMPARE(requestsWithText(title).size(), 3); // no question while a fix waits
        emit host->mainWindow()->sigClearInfos();
        QVERIFY(page->pendingPcbIdentFix().isEmpty());
        show(fields(b));
        QCOMPARE(requestsWithText(title).size(), 4);

        // Without a mark the fix adds one; a correct mark asks nothing; warnings off: silent.
        emit host->mainWindow()->sigClearInfos();
        b.pcb = "AB";
        show(fields(b));
        QCOMPARE(page->pendingPcbIdentFix(), chars("AB*83", 30));
        emit host->mainWindow()->sigClearInfos();
        b.pcb = "AB*83";
        show(fields(b));
        QCOMPARE(requestsWithText(title).size(), 5);
        b.pcb = "AB";
        box("warningBox")->setChecked(false);
        show(fields(b));
        QCOMPARE(requestsWithText(title).size(), 5);
        QVERIFY(page->pendingPcbIdentFix().isEmpty());
    }

    void defaultHexId()
    {
        connectBeacon();
        QVERIFY(box("defaultHexIdBox")->isChecked());
        setLiveCodeDate(QDate(2026, 12, 14));
        button("hexIdButton")->click();
        QString record = sampleMessage + liveCodeStamp("0012345");
        record += liveCodeTrailer(record);
        QCOMPARE(page->liveCodeRecord(), record);
        QCOMPARE(text("hexIdText"), sampleId);
        QCOMPARE(child<QLineEdit>(page, "hexIdText")->styleSheet(), redMark);

        // Inputs the templates cannot take: a box, the LiveCode kept.
        const struct { const char *country; const char *esn; const char *product; QString message; } refused[] = {
            {"MID - Country", "000359-A", "Corda AIS Auto", "No country chosen for the default Hex ID."},
            {"", "000359-A", "Corda AIS Auto", "No country chosen for the default Hex ID."},
            {"232 - United Kingdom", "040000-A", "Corda AIS Auto", "TAC limit reached"},
            {"232 - United Kingdom", "000359-A", "Corda Auto", "Serial protocols not found in list of allowed protocols"},
        };
        for (const auto &c : refused) {
            Beacon b;
            b.esn = c.esn;
            connectBeacon(b);
            combo("versionBox")->setCurrentText(c.product);
            combo("countryCodeBox")->setCurrentText(c.country);
            prompts->clear();
            button("hexIdButton")->click();
            QCOMPARE(prompts->texts(), QStringList{c.message});
            QCOMPARE(prompts->requests().first().buttons, QMessageBox::StandardButtons(QMessageBox::Close));
            QCOMPARE(page->liveCodeRecord(), sampleLiveCode);
            QCOMPARE(text("hexIdText"), sampleId);
        }
        setLiveCodeDate(QDate());
    }

    void hexIdOnAnotherPcb()
    {
        const QString question = QStringLiteral("Hex ID exist on another PCB. Keep it?");
        setLiveCodeDate(QDate(2026, 12, 14));
        {
            ULogSql log;
            log.addProgramming({"359", "Corda AIS Auto", "Halvern", sampleId, "128", "0012345", "", ""});
        }
        // The same board, written with leading zeros dropped: no question.
        connectBeacon();
        button("hexIdButton")->click();
        QCOMPARE(requestsWithText(question).size(), 0);
        {
            ULogSql log;
            log.addProgramming({"358", "Corda AIS Auto", "Halvern", sampleId, "128", "777", "", ""});
        }
        // Another board: No restores the LiveCode the page held.
        connectBeacon();
        prompts->setAnswer([&question](const UPromptRequest &r) {
            return r.text == question ? QMessageBox::No : QMessageBox::Ok;
        });
        button("hexIdButton")->click();
        QCOMPARE(requestsWithText(question).size(), 1);
        QCOMPARE(page->liveCodeRecord(), sampleLiveCode);
        QCOMPARE(text("hexIdText"), sampleId);
        // Yes keeps it; a second press the same day rebuilds the same LiveCode: no question.
        prompts->setAnswer({});
        button("hexIdButton")->click();
        QCOMPARE(requestsWithText(question).size(), 2);
        QVERIFY(page->liveCodeRecord() != sampleLiveCode);
        button("hexIdButton")->click();
        QCOMPARE(requestsWithText(question).size(), 2);
        setLiveCodeDate(QDate());
    }

    void hexIdDialog()
    {
        connectBeacon();
        box("defaultHexIdBox")->setChecked(false);
        UProdSql catalogue;
        QCOMPARE(page->buildProductInfos(&catalogue),
                 QStringList({"HexID:" + sampleId, "SerialNb:000359", "AutoAct:true",
                              "PosDataSrc:internal", "TAC:289", "Aux:121.5"}));
        QStringList ids;
        {
            VessoraQtTest::ModalAnswerer answerer(acceptHexIdDialog(&ids));
            button("hexIdButton")->click();
        }
        QCOMPARE(ids.size(), 3);
        QString record = ids.at(2) + liveCodeStamp("0012345");
        record += liveCodeTrailer(record);
        QCOMPARE(page->liveCodeRecord(), record);
        QCOMPARE(text("hexIdText"), ids.at(0));

        // An RLS ID where the country list does not allow it: refused, nothing changes.
        combo("versionBox")->setCurrentText("Corda RLS");
        Beacon rls;
        rls.model = "0083";
        rls.liveCode = factoryMessage::defaultMessage("Standard Location RLS EPIRB", 232, 359, {"1289"});
        rls.liveCode += liveCodeStamp("0012345");
        rls.liveCode += liveCodeTrailer(rls.liveCode);
        connectBeacon(rls);
        QCOMPARE(combo("versionBox")->currentText(), QString("Corda RLS"));
        prompts->clear();
        {
            VessoraQtTest::ModalAnswerer answerer(acceptHexIdDialog(&ids));
            button("hexIdButton")->click();
        }
        QCOMPARE(ids.size(), 3);
        QCOMPARE(prompts->texts(),
                 QStringList{"Your country does not allowed RLS Protocol.\nIf your country regulation "
                             "has recently change, please contact client support."});
        QCOMPARE(prompts->requests().first().title, QString("RLS not Allowed"));
        QCOMPARE(page->liveCodeRecord(), rls.liveCode);

        // A serial beyond the product's TACs (serials below 32768): "TAC limit reached" and no
        // coder, nothing changes.
        Beacon beyond;
        beyond.esn = QStringLiteral("040000-A");
        connectBeacon(beyond);
        prompts->clear();
        ids.clear();
        {
            VessoraQtTest::ModalAnswerer answerer(acceptHexIdDialog(&ids));
            button("hexIdButton")->click();
        }
        QVERIFY(ids.isEmpty());
        QCOMPARE(prompts->texts(), QStringList("TAC limit reached"));
        QCOMPARE(prompts->requests().first().title, QString("Vessora"));
        QCOMPARE(page->liveCodeRecord(), sampleLiveCode);
        QCOMPARE(text("hexIdText"), sampleId);

        // The chosen product's TACs decide, not those of the first product of the Z number:
        // serial 20000 on a Z 128 board lies beyond "Corda AIS Manual" (one TAC), within
        // "Corda AIS Auto" (two).
        Beacon second;
        second.esn = QStringLiteral("020000-A");
        connectBeacon(second);
        combo("versionBox")->setCurrentText("Corda AIS Manual");
        QCOMPARE(combo("versionBox")->currentText(), QString("Corda AIS Manual"));
        prompts->clear();
        ids.clear();
        {
            VessoraQtTest::ModalAnswerer answerer(acceptHexIdDialog(&ids));
            button("hexIdButton")->click();
        }
        QVERIFY(ids.isEmpty());
        QCOMPARE(prompts->texts(), QStringList("TAC limit reached"));
        QCOMPARE(page->liveCodeRecord(), sampleLiveCode);
        // The coder's list is the chosen product's too: no TAC, the serial left to the operator.
        QCOMPARE(page->buildProductInfos(&catalogue),
                 QStringList({"HexID:" + sampleId, "SerialNb:0", "AutoAct:true",
                              "PosDataSrc:internal", "Aux:121.5"}));
        combo("versionBox")->setCurrentText("Corda AIS Auto");
        QCOMPARE(page->buildProductInfos(&catalogue),
                 QStringList({"HexID:" + sampleId, "SerialNb:020000", "AutoAct:true",
                              "PosDataSrc:internal", "TAC:290", "Aux:121.5"}));

        // Without the coder library the dialog's list is empty: as cancelled.
        connectBeacon();
        const QString library = HexIDialog::libraryPath();
        HexIDialog::setLibraryPath(env.root() + QStringLiteral("/none/HexIdCoder"));
        {
            VessoraQtTest::ModalAnswerer answerer(acceptHexIdDialog(&ids));
            button("hexIdButton")->click();
        }
        HexIDialog::setLibraryPath(library);
        QCOMPARE(page->liveCodeRecord(), sampleLiveCode);
        QCOMPARE(text("hexIdText"), sampleId);
    }

    // An identity generated for one product never reaches the beacon or a record for another:
    // with Default ticked, choosing another product makes its default; without, the beacon's
    // own ID shows again.
    void generatedIdBelongsToItsProduct()
    {
        QVERIFY(writeVqx("132", "1,product/nvram_layout_version,0x38\r\n"));
        setLiveCodeDate(QDate(2026, 12, 14));
        Requests requests(page);
        Beacon b;
        b.model = QStringLiteral("0084"); // 132
        // Programmed form, USA: the use counts of the home country stay the other tests'.
        b.esn = QStringLiteral("000359-0031");
        connectBeacon(b);
        combo("countryCodeBox")->setCurrentText("338 - USA");
        QComboBox *versions = combo("versionBox");
        QCOMPARE(versions->currentText(), QString("Kestrel Duo A"));
        const QString messageA = factoryMessage::defaultMessage("Standard Location EPIRB SN", 338, 359, {"301"});
        const QString messageB = factoryMessage::defaultMessage("Standard Location EPIRB SN", 338, 359, {"305"});
        QVERIFY(!messageA.isEmpty() && !messageB.isEmpty() && messageA != messageB);
        auto programmedLog = [] {
            return ULogSql().execQuery("SELECT group_concat(Model || '|' || HexID, ';') FROM Programming");
        };
        auto noneCarries = [&requests](const QString &message) {
            for (const QString &r : requests.list) {
                if (r.contains(message))
                    return false;
            }
            return true;
        };

        // Default: A's, then B chosen: B's.
        button("hexIdButton")->click();
        QCOMPARE(page->liveCodeRecord().left(36), messageA);
        versions->setCurrentText("Kestrel Duo B");
        QCOMPARE(page->liveCodeRecord().left(36), messageB);
        QCOMPARE(text("hexIdText"), factoryMessage::hexIdFromMessage(messageB));
        button("progButton")->click();
        QVERIFY(requests.list.contains("perm/LiveCode/code=" + page->liveCodeRecord()));
        QVERIFY(noneCarries(messageA));
        QCOMPARE(programmedLog(), "Kestrel Duo B|" + factoryMessage::hexIdFromMessage(messageB));

        // The coder's ID for A, then B chosen: the beacon's own again, also when A comes back.
        box("defaultHexIdBox")->setChecked(false);
        connectBeacon(b);
        versions->setCurrentText("Kestrel Duo A");
        QStringList ids;
        {
            VessoraQtTest::ModalAnswerer answerer(acceptHexIdDialog(&ids));
            button("hexIdButton")->click();
        }
        QCOMPARE(ids.size(), 3);
        QCOMPARE(text("hexIdText"), ids.at(0));
        versions->setCurrentText("Kestrel Duo B");
        QCOMPARE(page->liveCodeRecord(), sampleLiveCode);
        QCOMPARE(text("hexIdText"), sampleId);
        QCOMPARE(child<QLineEdit>(page, "hexIdText")->styleSheet(), QString());
        versions->setCurrentText("Kestrel Duo A");
        QCOMPARE(page->liveCodeRecord(), sampleLiveCode);
        setLiveCodeDate(QDate());
    }

    // Program writes, records and counts only an ID whose TAC is one of the programmed
    // product's, whose serial number is the page's and whose country is the chosen one (the
    // unprogrammed form chooses none), whichever way the page came to hold it; otherwise one
    // box names what the ID carries and nothing is written, recorded or counted.
    void programWritesOnlyAFittingId()
    {
        QVERIFY(writeVqx("132", "1,product/nvram_layout_version,0x38\r\n"));
        const QString stamp = QStringLiteral("00007B141226FFFFFF1234AA");
        // The beacon's own IDs: EPIRB with serial number 359, TAC 305 (B's) or 301 (A's).
        const QString ownB = factoryMessage::defaultMessage("Standard Location EPIRB SN", 338, 359, {"305"}) + stamp;
        const QString ownA = factoryMessage::defaultMessage("Standard Location EPIRB SN", 338, 359, {"301"}) + stamp;
        const QString usa = QStringLiteral("338 - USA");
        const QString albania = QStringLiteral("201 - Albania");
        // What the box tells to do, by cause.
        const QString product = "Choose the product that fits, or generate the Hex ID again.";
        const QString country = "Choose the country the Hex ID carries, or generate the Hex ID again.";
        const QString again = "Generate the Hex ID again for this beacon's TAC and serial number.";
        const QString keepIt = QStringLiteral("Hex ID exist on another PCB. Keep it?");
        auto generate = [this] { button("hexIdButton")->click(); };
        const struct {
            const char *name;
            QString own;
            const char *esn;
            QString country;
            const char *product;
            std::function<void()> then; // after the product and country were chosen
            QStringList misfits;        // the box's lines; none: programmed
            QString remedy;
        } cases[] = {
            {"own ID of another product", ownB, "000359-0031", usa, "Kestrel Duo A", nullptr,
             {"The Hex ID carries TAC 305; \"Kestrel Duo A\" has TAC 301 for serial number 359."},
             product},
            {"own ID of the product", ownB, "000359-0031", usa, "Kestrel Duo B", nullptr, {}, {}},
            {"own ID of another country", ownB, "000359-0031", albania, "Kestrel Duo B", nullptr,
             {"The Hex ID carries country 338; the page programs country 201."}, country},
            {"own ID of another serial number", ownB, "000358-0031", usa, "Kestrel Duo B", nullptr,
             {"The Hex ID carries serial number 359; the page programs serial number 358."}, again},
            {"unprogrammed form: no country chosen", ownB, "000359-A", usa, "Kestrel Duo B",
             nullptr, {}, {}},
            {"generated, then the country changed unheard", ownA, "000359-0031", albania,
             "Kestrel Duo A",
             [&] {
                 generate();
                 const QSignalBlocker unheard(combo("countryCodeBox"));
                 combo("countryCodeBox")->setCurrentText(usa);
             },
             {"The Hex ID carries country 201; the page programs country 338."}, country},
            {"generated for A, then B chosen unheard", ownA, "000359-0031", usa, "Kestrel Duo A",
             [&] {
                 generate();
                 const QSignalBlocker unheard(combo("versionBox"));
                 combo("versionBox")->setCurrentText("Kestrel Duo B");
             },
             {"The Hex ID carries TAC 301; \"Kestrel Duo B\" has TAC 305 for serial number 359."},
             product},
            {"A's default refused as on another PCB: the beacon's own of B stays", ownB,
             "000359-0031", usa, "Kestrel Duo B",
             [&] {
                 {
                     // The log asks about another board only for a board it knows.
                     ULogSql log;
                     log.addProgramming({"359", "Kestrel Duo B", "Kestrel",
                                         liveCodeHexId(ownB), "132", "12345", "", ""});
                     log.addProgramming({"359", "Kestrel Duo A", "Kestrel",
                                         liveCodeHexId(ownA), "132", "777", "", ""});
                 }
                 prompts->setAnswer([&keepIt](const UPromptRequest &r) {
                     if (r.text == keepIt)
                         return QMessageBox::No;
                     return r.buttons & QMessageBox::Yes ? QMessageBox::Yes : QMessageBox::Ok;
                 });
                 box("defaultHexIdBox")->setChecked(true);
                 combo("versionBox")->setCurrentText("Kestrel Duo A");
                 QCOMPARE(requestsWithText(keepIt).size(), 1);
                 QCOMPARE(page->liveCodeRecord(), ownB);
             },
             {"The Hex ID carries TAC 305; \"Kestrel Duo A\" has TAC 301 for serial number 359."},
             product},
        };
        for (const auto &c : cases) {
            QFile::remove(ULogSql::databasePath());
            prompts->setAnswer({});
            box("defaultHexIdBox")->setChecked(false);
            Beacon b;
            b.model = QStringLiteral("0084"); // 132
            b.esn = c.esn;
            b.liveCode = c.own;
            connectBeacon(b);
            if (!box("atpBox")->isChecked())
                combo("countryCodeBox")->setCurrentText(c.country);
            combo("versionBox")->setCurrentText(c.product);
            box("defaultHexIdBox")->setChecked(true);
            if (c.then)
                c.then();
            const QString countryLine = combo("countryCodeBox")->currentText();
            const QString uses = UPrefSql().execQuery(
                "SELECT nbUse FROM MID WHERE midVal = '" + countryLine + "'");
            const QString written = page->liveCodeRecord();
            const QString product = combo("versionBox")->currentText();
            const QString logRows = ULogSql().execQuery("SELECT count(*) FROM Programming");
            Requests requests(page);
            prompts->clear();
            button("progButton")->click();
            const QString usesAfter = UPrefSql().execQuery(
                "SELECT nbUse FROM MID WHERE midVal = '" + countryLine + "'");
            if (c.misfits.isEmpty()) {
                // The unreachable ticket server has its own boxes after the writes.
                QVERIFY2(prompts->texts().value(0) == QLatin1String("Programmed Information")
                             && !prompts->texts().join('|').contains("does not fit"),
                         qPrintable(QString(c.name) + ": " + prompts->texts().join('|')));
                QVERIFY2(requests.list.contains("perm/LiveCode/code=" + written), c.name);
                QCOMPARE(ULogSql().execQuery("SELECT Model || '|' || HexID FROM Programming"),
                         product + '|' + liveCodeHexId(written));
                QCOMPARE(usesAfter.toInt(), uses.toInt() + 1);
                continue;
            }
            QVERIFY2(prompts->texts()
                         == QStringList({"Programmed Information",
                                         "Hex ID " + liveCodeHexId(written)
                                             + " does not fit the beacon to program."}),
                     qPrintable(QString(c.name) + ": " + prompts->texts().join('|')));
            QCOMPARE(prompts->requests().at(1).title, QString("Warning"));
            QCOMPARE(prompts->requests().at(1).informativeText,
                     c.misfits.join('\n') + "\nNothing was written.\n" + c.remedy);
            QVERIFY2(requests.list.isEmpty(), c.name);
            QCOMPARE(ULogSql().execQuery("SELECT count(*) FROM Programming"), logRows);
            QCOMPARE(usesAfter, uses);
        }
        prompts->setAnswer({});
    }

    // The board's default orbitography ID (9C6000000000001, country 227) is no identity of a
    // product that does not list that protocol: Program refuses it, unless UNPROGRAMMED keeps
    // the board's test identity on purpose. An erased LiveCode is refused in either form; the
    // beacon's own fitting ID programs.
    void programBoardDefaultAndErased()
    {
        // The check reads the country table at each Program: the board's country, 227, is one.
        QVERIFY(writeWorkingFiles(countryLines + QStringList("227 - France")));
        // USA: the use counts of the home country stay the other tests'.
        const QString own = newLiveCode(
            factoryMessage::defaultMessage("Standard Location EPIRB SN", 338, 359, {"289"}),
            QStringLiteral("12345"));
        const QString orbitography = newLiveCode(
            QStringLiteral("FFFE2FCE3000000000000DBD0E4FE0FF0F61"), QStringLiteral("12345"));
        // The same orbitography ID of the chosen country, 338.
        const QString orbitographyUsa = newLiveCode(
            "FFFE2F" + FgbMessageBuilder(QStringLiteral("AA4000000000001")).message(),
            QStringLiteral("12345"));
        const QString product = "Choose the product that fits, or generate the Hex ID again.";
        const QString country = "Choose the country the Hex ID carries, or generate the Hex ID again.";
        const QString read = "Read the beacon again, or generate a Hex ID.";
        const QString erasedLine = "The LiveCode to be written is erased: its Hex ID %1 is no "
                                   "beacon's identity.";
        const struct {
            const char *name;
            QString liveCode;
            const char *esn; // "-A": UNPROGRAMMED
            QString box;     // none: programmed
            QStringList lines;
            QStringList remedies;
        } cases[] = {
            {"an orbitography ID of the chosen country, programmed form", orbitographyUsa,
             "000359-0031", "Hex ID AA4000000000001 does not fit the beacon to program.",
             {"The Hex ID is of the Orbitography protocol; \"Corda AIS Auto\" lists Standard "
              "Location EPIRB SN and User Maritime Non Float Free."},
             {product}},
            {"the board's default, programmed form", orbitography, "000359-0031",
             "Hex ID 9C6000000000001 does not fit the beacon to program.",
             {"The Hex ID is of the Orbitography protocol; \"Corda AIS Auto\" lists Standard "
              "Location EPIRB SN and User Maritime Non Float Free.",
              "The Hex ID carries country 227; the page programs country 338."},
             {product, country}},
            {"the board's default, UNPROGRAMMED", orbitography, "000359-A", QString(), {}, {}},
            {"its own ID, programmed form", own, "000359-0031", QString(), {}, {}},
            {"erased to all F, UNPROGRAMMED", QString(60, QLatin1Char('F')), "000359-A",
             "No Hex ID to program.", {erasedLine.arg("FFFFFFFFFFFFFFF")}, {read}},
            {"erased to all 0, programmed form", QString(60, QLatin1Char('0')), "000359-0031",
             "No Hex ID to program.", {erasedLine.arg("000000000000000")}, {read}},
        };
        for (const auto &c : cases) {
            QFile::remove(ULogSql::databasePath());
            Beacon b;
            b.esn = c.esn;
            b.liveCode = c.liveCode;
            box("defaultHexIdBox")->setChecked(false);
            connectBeacon(b);
            QCOMPARE(box("atpBox")->isChecked(), QString(c.esn).endsWith("-A"));
            QCOMPARE(combo("versionBox")->currentText(), QString("Corda AIS Auto"));
            combo("countryCodeBox")->setCurrentText("338 - USA");
            Requests requests(page);
            prompts->clear();
            button("progButton")->click();
            if (c.box.isEmpty()) {
                QVERIFY2(requests.list.contains("perm/LiveCode/code=" + c.liveCode),
                         qPrintable(QString(c.name) + ": " + prompts->texts().join('|')));
                QCOMPARE(ULogSql().execQuery("SELECT HexID FROM Programming"), liveCodeHexId(c.liveCode));
                continue;
            }
            QVERIFY2(prompts->texts() == QStringList({"Programmed Information", c.box}),
                     qPrintable(QString(c.name) + ": " + prompts->texts().join('|')));
            QCOMPARE(prompts->requests().at(1).informativeText,
                     c.lines.join('\n') + "\nNothing was written.\n" + c.remedies.join('\n'));
            QVERIFY2(requests.list.isEmpty(), c.name);
            QCOMPARE(ULogSql().execQuery("SELECT count(*) FROM Programming"), QString("0"));
        }
        box("defaultHexIdBox")->setChecked(true);
        QVERIFY(writeWorkingFiles(countryLines));
    }

    // Print prints what the beacon holds: as programmed, no question; once the product, the
    // country or the beacon's ID is not the one of the last Program, "Beacon has not been
    // programmed." is asked, and Yes prints the identity the beacon holds, not the one shown.
    // "Corda AIS Auto" and "Corda AIS Manual" share Z number, TAC and protocol: the other
    // product shows the same ID, and only the product tells that it was not programmed.
    void printAfterTheIdentityChanged()
    {
        QVERIFY(writeVqx("132", "1,product/nvram_layout_version,0x38\r\n"));
        setLiveCodeDate(QDate(2026, 12, 14));
        PrintLog log(env.tmp() + QStringLiteral("/print.log"));
        const QString question = QStringLiteral("Beacon has not been programmed.");
        const QString messageA =
            factoryMessage::defaultMessage("Standard Location EPIRB SN", 338, 359, {"301"});
        const QString messageCorda =
            factoryMessage::defaultMessage("Standard Location EPIRB SN", 338, 359, {"289"});
        enum class Change { None, Product, ProductOfSameId, Country, ReadBack };
        const struct {
            const char *name;
            Change change;
            const char *model;
            const char *product;      // programmed
            QString message;          // programmed
            const char *otherProduct; // chosen after Program
        } cases[] = {
            {"as programmed", Change::None, "0084", "Kestrel Duo A", messageA, nullptr},
            {"another product chosen", Change::Product, "0084", "Kestrel Duo A", messageA,
             "Kestrel Duo B"},
            {"another product of the same ID chosen", Change::ProductOfSameId, "0080",
             "Corda AIS Auto", messageCorda, "Corda AIS Manual"},
            {"another country chosen", Change::Country, "0084", "Kestrel Duo A", messageA, nullptr},
            {"the beacon still holds its old ID", Change::ReadBack, "0084", "Kestrel Duo A",
             messageA, nullptr},
        };
        for (const auto &c : cases) {
            Beacon b;
            b.model = QLatin1String(c.model);
            b.esn = QStringLiteral("000359-0031");
            connectBeacon(b);
            combo("countryCodeBox")->setCurrentText("338 - USA");
            combo("versionBox")->setCurrentText(c.product);
            QCOMPARE(combo("versionBox")->currentText(), QString(c.product));
            prompts->setAnswer({});
            button("hexIdButton")->click();
            const QString written = page->liveCodeRecord();
            QCOMPARE(written.left(36), c.message);
            button("progButton")->click();
            QVERIFY2(page->isProgrammed(), c.name);
            switch (c.change) {
            case Change::None:
                break;
            case Change::Product:
            case Change::ProductOfSameId:
                combo("versionBox")->setCurrentText(c.otherProduct);
                QCOMPARE(combo("versionBox")->currentText(), QString(c.otherProduct));
                QCOMPARE(page->liveCodeRecord() == written, c.change == Change::ProductOfSameId);
                break;
            case Change::Country:
                combo("countryCodeBox")->setCurrentText("201 - Albania");
                break;
            case Change::ReadBack:
                show(fields(b));
                break;
            }
            QVERIFY2(page->isProgrammed() == (c.change == Change::None), c.name);
            prompts->setAnswer([&question](const UPromptRequest &r) {
                return r.text == question ? QMessageBox::No : QMessageBox::Ok;
            });
            prompts->clear();
            log.clear();
            QCOMPARE(printFirstDocument(page), c.change == Change::None ? 1 : 0);
            QCOMPARE(requestsWithText(question).size(), c.change == Change::None ? 0 : 1);
            if (c.change != Change::None) {
                QCOMPARE(log.calls().size(), 0);
                prompts->setAnswer({});
                QCOMPARE(printFirstDocument(page), 1);
            }
            QCOMPARE(log.calls().size(), 1);
            const QString printed = c.change == Change::ReadBack ? sampleMessage : c.message;
            QCOMPARE(log.calls().at(0).data.mid(0, 2), QStringList({c.product, printed}));
        }
        prompts->setAnswer({});
        setLiveCodeDate(QDate());
    }

    // With Default ticked the line shows the programmed product's default: a product change
    // makes it also after Program's read-back, a country change makes it again; unticked, a
    // country change drops a generated ID; a read of the LiveCode does.
    void defaultFollowsProductAndCountry()
    {
        QVERIFY(writeVqx("132", "1,product/nvram_layout_version,0x38\r\n"));
        setLiveCodeDate(QDate(2026, 12, 14));
        Requests requests(page);
        Beacon b;
        b.model = QStringLiteral("0084"); // 132
        b.esn = QStringLiteral("000359-0031");
        connectBeacon(b);
        combo("countryCodeBox")->setCurrentText("338 - USA");
        QVERIFY(box("defaultHexIdBox")->isChecked());
        auto message = [](int country, const char *tac) {
            return factoryMessage::defaultMessage("Standard Location EPIRB SN", country, 359, {tac});
        };
        button("hexIdButton")->click();
        QCOMPARE(page->liveCodeRecord().left(36), message(338, "301"));
        button("progButton")->click();
        const QString writtenA = page->liveCodeRecord();
        QVERIFY(requests.list.contains("perm/LiveCode/code=" + writtenA));

        // The read-back shows what the beacon now holds; B chosen: B's default, programmed.
        b.liveCode = writtenA;
        show(fields(b));
        QCOMPARE(text("hexIdText"), liveCodeHexId(writtenA));
        combo("versionBox")->setCurrentText("Kestrel Duo B");
        QCOMPARE(page->liveCodeRecord().left(36), message(338, "305"));
        QCOMPARE(text("hexIdText"), factoryMessage::hexIdFromMessage(message(338, "305")));
        requests.list.clear();
        button("progButton")->click();
        const QString writtenB = page->liveCodeRecord();
        QVERIFY(requests.list.contains("perm/LiveCode/code=" + writtenB));
        QCOMPARE(ULogSql().execQuery("SELECT group_concat(Model || '|' || HexID, ';') FROM Programming"),
                 "Kestrel Duo A|" + liveCodeHexId(writtenA) + ";Kestrel Duo B|"
                     + factoryMessage::hexIdFromMessage(message(338, "305")));

        // Another country: the default again.
        combo("countryCodeBox")->setCurrentText("201 - Albania");
        QCOMPARE(page->liveCodeRecord().left(36), message(201, "305"));

        // Unticked: another country drops the generated ID, and the page shows what the beacon
        // holds since Program, before any read-back; so does a read.
        box("defaultHexIdBox")->setChecked(false);
        combo("countryCodeBox")->setCurrentText("338 - USA");
        QCOMPARE(page->liveCodeRecord(), writtenB);
        QCOMPARE(text("hexIdText"), liveCodeHexId(writtenB));
        // A read of another item changes only that item; a read of the LiveCode shows the
        // beacon's own ID, unmarked.
        box("defaultHexIdBox")->setChecked(true);
        combo("countryCodeBox")->setCurrentText("201 - Albania");
        const QString generated = page->liveCodeRecord();
        QCOMPARE(generated.left(36), message(201, "305"));
        QCOMPARE(child<QLineEdit>(page, "hexIdText")->styleSheet(), redMark);
        box("defaultHexIdBox")->setChecked(false);
        show({field("param/AIS/ais_enable", "01")});
        QCOMPARE(page->liveCodeRecord(), generated);
        QCOMPARE(child<QLineEdit>(page, "hexIdText")->styleSheet(), redMark);
        show({field("perm/LiveCode/code", writtenB)});
        QCOMPARE(page->liveCodeRecord(), writtenB);
        QCOMPARE(text("hexIdText"), liveCodeHexId(writtenB));
        QCOMPARE(child<QLineEdit>(page, "hexIdText")->styleSheet(), QString());
        setLiveCodeDate(QDate());
    }

    void programming()
    {
        Requests requests(page);
        const QString confirm = QStringLiteral("Programmed Information");
        connectBeacon();
        const QString mmsiHex = QStringLiteral("%1").arg(974120359u, 8, 16, QLatin1Char('0'));

        // Declined: nothing.
        prompts->setAnswer([&confirm](const UPromptRequest &r) {
            return r.text == confirm ? QMessageBox::No : QMessageBox::Ok;
        });
        button("progButton")->click();
        QCOMPARE(requestsWithText(confirm).size(), 1);
        QCOMPARE(requestsWithText(confirm).first().informativeText,
                 QString("Load file: Z128.vqx\r\nHex ID: " + sampleId
                         + "\r\nCSN: 000359\r\nAIS Tx ID: 974120359\r\n"));
        QCOMPARE(requests.list, QStringList());

        // Unprogrammed: the product's file first, then the identity, then all pending values.
        prompts->setAnswer({});
        button("progButton")->click();
        QCOMPARE(requests.list, QStringList({"import Z128.vqx",
                                             "perm/LiveCode/code=" + sampleLiveCode,
                                             "product/esn=" + toHexAscii("000359-A", 30),
                                             "product/beacon_model_code=0080",
                                             "param/AIS/MMSI=" + mmsiHex, "writeAll"}));
        QVERIFY(page->isProgrammed());
        {
            ULogSql log;
            QCOMPARE(log.execQuery("SELECT SerialNumber || '|' || Model || '|' || HexID || '|' || "
                                   "ZNb || '|' || PcbSn FROM Programming"),
                     QString("359|Corda AIS Auto|" + sampleId + "|128|12345"));
        }
        {
            UPrefSql preferences;
            QCOMPARE(preferences.execQuery("SELECT nbUse FROM MID WHERE midVal = '232 - United Kingdom'"),
                     QString("1"));
        }
        // The server is tested again instead of a record.
        QVERIFY(!requestsWithText("Server not reachable.").isEmpty());

        // Programmed form: the ESN's suffix is its serial's byte sum; a pending PCB fix first.
        Beacon b;
        b.pcb = "0012345";
        connectBeacon(b);
        box("atpBox")->click();
        requests.list.clear();
        button("progButton")->click();
        const QString fix = page->pendingPcbIdentFix();
        QVERIFY(!fix.isEmpty());
        QCOMPARE(requests.list.mid(0, 4),
                 QStringList({"import Z128.vqx", "product/pcb_ident=" + fix,
                              "perm/LiveCode/code=" + sampleLiveCode,
                              "product/esn=" + toHexAscii("000359-0031", 30)}));
        QCOMPARE(page->esnText(), QString("000359-0031"));

        // A CORDA product without AIS: "-" alone, no MMSI.
        QVERIFY(writeVqx("129", "1,product/nvram_layout_version,0x38\r\n"));
        connectBeacon();
        box("atpBox")->click();
        combo("versionBox")->setCurrentText("Corda Auto");
        requests.list.clear();
        button("progButton")->click();
        QCOMPARE(requests.list, QStringList({"import Z129.vqx",
                                             "perm/LiveCode/code=" + sampleLiveCode,
                                             "product/esn=" + toHexAscii("000359-", 30),
                                             "product/beacon_model_code=0081", "writeAll"}));

        // A product without its data file.
        combo("versionBox")->setCurrentText("Corda Plain");
        requests.list.clear();
        prompts->clear();
        button("progButton")->click();
        QCOMPARE(prompts->texts(),
                 QStringList{"vqx file is missing (" + MwFactoryTab::beaconDataFile("130") + ")"});
        QCOMPARE(prompts->requests().first().title, QString("Vessora"));
        QCOMPARE(requests.list, QStringList());

        // A beacon without a serial number is never programmed.
        b.esn.clear();
        connectBeacon(b);
        QVERIFY(!button("progButton")->isEnabled());
        prompts->clear();
        page->slotProgBeacon();
        QCOMPARE(requests.list, QStringList());
        QCOMPARE(requestsWithText(confirm).size(), 0);
    }

    // The local log row and Print after Program carry the AIS and GNSS of the beacon as
    // programmed, not the view read before: an AIS product's MMSI written; otherwise what the
    // product's data file leaves ("Disable" when it turns AIS off). The beacon shown has AIS on
    // (MMSI 227008680) and GNSS on; the main window has no beacon, so nothing reads it again.
    void logRowOfTheBeaconAsProgrammed()
    {
        PrintLog printed(env.tmp() + QStringLiteral("/print.log"));
        box("warningBox")->setChecked(false);
        const QByteArray version = "1,product/nvram_layout_version,0x38\r\n";
        const struct
        {
            const char *product;
            const char *zNumber;
            QByteArray dataFile; // after the version line
            QString ais;
            QString gnss;
            QString printedAis; // the box label's AIS identity
        } cases[] = {
            {"Corda AIS Auto", "128", "1,param/AIS/ais_enable,0x01\r\n", "974120359", "Enable",
             "974120359"},
            // The file turns GNSS off; the MMSI written is the AIS text all the same.
            {"Corda AIS Auto", "128", "1,param/VHF/gps_enable,0x00\r\n", "974120359", "Disable",
             "974120359"},
            // A first programming of a product without AIS whose file turns it off.
            {"Corda Auto", "129", "1,param/AIS/ais_enable,0x00\r\n", "Disable", "Enable", ""},
            // A file that leaves AIS as the beacon has it.
            {"Corda Auto", "129", "", "227008680", "Enable", "227008680"},
            // One that gives an MMSI of its own, and GNSS a receiver not fitted.
            {"Corda Auto", "129",
             "1,param/AIS/MMSI,0x0D87E0A9\r\n1,product/GNSS_Fitted,0x00\r\n", "227008681",
             "\u26A0Error\u26A0", "227008681"},
        };
        for (const auto &c : cases) {
            QFile::remove(ULogSql::databasePath());
            QVERIFY(writeVqx(c.zNumber, version + c.dataFile));
            connectBeacon();
            combo("versionBox")->setCurrentText(c.product);
            QCOMPARE(combo("versionBox")->currentText(), QString(c.product));
            QCOMPARE(text("aisText"), QString("227008680"));
            button("progButton")->click();
            QVERIFY2(page->isProgrammed(), c.product);
            QCOMPARE(ULogSql().execQuery("SELECT Model || '|' || AIS || '|' || GNSS FROM Programming"),
                     QStringLiteral("%1|%2|%3").arg(c.product, c.ais, c.gnss));

            printed.clear();
            print([](PrintChoiceDialog *d) {
                const QList<QCheckBox *> boxes = d->findChildren<QCheckBox *>();
                for (int i = 0; i < boxes.size(); ++i)
                    boxes.at(i)->setChecked(i == 0);
                d->accept();
            });
            QCOMPARE(printed.kinds(), QList<unsigned>({PrintCordaBoxLabel}));
            QCOMPARE(printed.calls().first().data.at(4), c.printedAis);
        }
        QVERIFY(writeVqx("128", version));
        QVERIFY(writeVqx("129", version));
    }

    // On a Z number whose products are of two beacon types, Print offers the documents of the
    // programmed product's type and prints them for that product; with no product to choose,
    // for the first of the board's Z number.
    void printFollowsTheProgrammedProduct()
    {
        PrintLog log(env.tmp() + QStringLiteral("/print.log"));
        box("warningBox")->setChecked(false);
        const struct { const char *model; const char *chosen; const char *product; QList<bool> enabled; } cases[] = {
            {"0085", "Skerry PLB", "Skerry PLB", {true, true, true, true, true, false}},
            {"0085", "Skerry EPIRB", "Skerry EPIRB", {true, false, true, true, true, true}},
            {"0086", "", "Skerry Solo", {true, true, true, true, true, false}},
        };
        for (const auto &c : cases) {
            Beacon b;
            b.model = c.model; // 133, 134
            connectBeacon(b);
            if (*c.chosen)
                combo("versionBox")->setCurrentText(c.chosen);
            QCOMPARE(combo("versionBox")->currentText(), QString(c.chosen));
            log.clear();
            QList<bool> enabledSeen;
            print([&enabledSeen](PrintChoiceDialog *d) {
                enabledSeen = enabledChoices(d);
                const QList<QCheckBox *> boxes = d->findChildren<QCheckBox *>();
                for (int i = 0; i < boxes.size(); ++i)
                    boxes.at(i)->setChecked(i == 2);
                d->accept();
            });
            QVERIFY2(enabledSeen == c.enabled, c.product);
            QCOMPARE(log.kinds(), QList<unsigned>({PrintWarrantyForm}));
            QCOMPARE(log.calls().at(0).data.at(0), QString(c.product));
        }
    }

    void printing()
    {
        PrintLog log(env.tmp() + QStringLiteral("/print.log"));
        connectBeacon();
        const QString question = QStringLiteral("Beacon has not been programmed.");
        prompts->setAnswer([&question](const UPromptRequest &r) {
            return r.text == question ? QMessageBox::No : QMessageBox::Ok;
        });
        print([](PrintChoiceDialog *d) { d->accept(); });
        QCOMPARE(requestsWithText(question).size(), 1);
        QCOMPARE(requestsWithText(question).first().defaultButton, QMessageBox::No);
        QCOMPARE(log.calls().size(), 0);

        // Warnings off: the chooser at once; Cancel prints nothing.
        box("warningBox")->setChecked(false);
        child<QSpinBox>(page, "battMonthSpin")->setValue(6);
        child<QSpinBox>(page, "battYearSpin")->setValue(2029);
        print([](PrintChoiceDialog *d) { d->reject(); });
        QCOMPARE(log.calls().size(), 0);
        QList<bool> enabledSeen;
        print([&enabledSeen](PrintChoiceDialog *d) { enabledSeen = tickAllAndAccept(d); });
        QCOMPARE(enabledSeen, QList<bool>({true, false, true, true, true, true}));
        QCOMPARE(log.kinds(), QList<unsigned>({PrintCordaBoxLabel, PrintWarrantyForm,
                                               PrintProgCertificate, PrintFactoryProgRecord,
                                               PrintShoreMaintenance}));
        const PrintCall boxLabel = log.calls().first();
        QCOMPARE(boxLabel.data.mid(0, 3), QStringList({"Corda AIS Auto", sampleMessage, ""}));
        QCOMPARE(boxLabel.data.at(4), QString("227008680"));
        QVERIFY(boxLabel.data.contains("06"));
        // AIS off: the AIS line shows "Disable", which is no AIS identity to print.
        show({field("param/AIS/ais_enable", "00"), field("param/AIS/MMSI", "0D87E0A8")});
        log.clear();
        print([](PrintChoiceDialog *d) { d->accept(); });
        QCOMPARE(log.calls().first().data.at(4), QString());

        // A PLB: Service Labels offered, the shore form not; the EPIRB's ticks are kept.
        Beacon plb;
        plb.model = "00A0";
        connectBeacon(plb);
        log.clear();
        QList<bool> checkedSeen;
        enabledSeen.clear();
        print([&](PrintChoiceDialog *d) {
            enabledSeen = enabledChoices(d);
            checkedSeen = d->checkedChoices();
            d->accept();
        });
        QCOMPARE(enabledSeen, QList<bool>({true, true, true, true, true, false}));
        QCOMPARE(checkedSeen, QList<bool>({true, true, true, true, true, true}));
        QCOMPARE(log.kinds().size(), 5);
        QVERIFY(!log.kinds().contains(PrintShoreMaintenance));
    }

    // Program, Print and Reset Factory refuse a serial number that is not the board's, however
    // the page came to hold it (here the line set without a read, which the confirming read
    // does not catch): one box names it, and nothing is written, printed, reset or recorded.
    void refusesASerialNumberNotOfTheBoard()
    {
        PrintLog log(env.tmp() + QStringLiteral("/print.log"));
        const struct {
            const char *operation;
            const char *button;
            QString notDone;
        } cases[] = {
            {"Program", "progButton", "Nothing was written."},
            {"Print", "printButton", "Nothing was printed."},
            {"Reset Factory", "resetButton", "Nothing was reset."},
        };
        for (const auto &c : cases) {
            QFile::remove(ULogSql::databasePath());
            Beacon b;
            b.esn = QStringLiteral("000123-A");
            connectBeacon(b);
            // The sample LiveCode's serial number: the ID fits the serial number held.
            child<QLineEdit>(page, "csnSnText")->setText(QStringLiteral("000359"));
            Requests requests(page);
            log.clear();
            prompts->clear();
            const int reads = boardReads->reads;
            if (QLatin1String(c.button) == QLatin1String("printButton"))
                printFirstDocument(page);
            else
                button(c.button)->click();
            QCOMPARE(boardReads->reads, reads + 1);
            const QList<UPromptRequest> refused =
                requestsWithText("Not of the board in front of the pen (PCB 0012345).");
            QVERIFY2(refused.size() == 1,
                     qPrintable(QString(c.operation) + ": " + prompts->texts().join('|')));
            QCOMPARE(refused.first().informativeText,
                     c.notDone + "\nthe CSN 000359 is neither the board's nor the one the ticket "
                                 "server's pool gave for PCB 0012345\nRead the beacon again.");
            QVERIFY2(requests.list.isEmpty(), qPrintable(requests.list.join('|')));
            QCOMPARE(log.calls().size(), 0);
            QCOMPARE(ULogSql().execQuery("SELECT count(*) FROM Programming"), QString("0"));
        }
    }

    // A log that cannot be read or written (here a corrupt file): Generate asks whether to keep
    // the unchecked ID (No restores the LiveCode the page held); Program writes, then names the
    // record not stored and the reason; the file stays as it was.
    void brokenLocalLog()
    {
        const QString unread = QStringLiteral("The local log could not be read to check whether Hex ID "
                                              "%1 was written on another PCB.");
        const QString notStored = QStringLiteral("The programming record was not stored in the local log.");
        const QString path = ULogSql::databasePath();
        const QByteArray garbage = QByteArray("not a database ").repeated(300);
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(garbage);
        }
        setLiveCodeDate(QDate(2026, 12, 14));
        connectBeacon();
        prompts->clear();
        prompts->setAnswer([](const UPromptRequest &r) {
            return r.text.startsWith(QLatin1String("The local log could not be read")) ? QMessageBox::No
                                                                                       : QMessageBox::Ok;
        });
        button("hexIdButton")->click();
        QCOMPARE(prompts->texts(), QStringList(unread.arg(sampleId)));
        QVERIFY2(prompts->requests().at(0).informativeText.startsWith("Reason: " + path + ": "),
                 qPrintable(prompts->requests().at(0).informativeText));
        QCOMPARE(page->liveCodeRecord(), sampleLiveCode);
        QCOMPARE(text("hexIdText"), sampleId);

        prompts->setAnswer({});
        prompts->clear();
        button("hexIdButton")->click();
        QCOMPARE(prompts->texts(), QStringList(unread.arg(sampleId)));
        QVERIFY(page->liveCodeRecord() != sampleLiveCode);
        setLiveCodeDate(QDate());

        Requests requests(page);
        prompts->clear();
        button("progButton")->click();
        QVERIFY(requests.list.contains("perm/LiveCode/code=" + page->liveCodeRecord()));
        const QList<UPromptRequest> told = requestsWithText(notStored);
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.at(0).informativeText.startsWith("Record: serial number 000359, Hex ID " + sampleId
                                                       + ", PCB 0012345, Halvern Corda AIS Auto (Z128)")
                     && told.at(0).informativeText.contains("\nReason: " + path + ": "),
                 qPrintable(told.at(0).informativeText));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll() == garbage);
    }
};

QTEST_MAIN(TestFactoryPage)
#include "test_factory_page.moc"
