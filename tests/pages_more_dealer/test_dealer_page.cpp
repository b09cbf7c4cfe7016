// The dealer page through the page host: its wiring, the beacon view, Generate and Program with
// the local programming log, the print choices, registration and decoder addresses, decoding.
#include "HexIDialog.h"
#include "dialog_helpers.h"
#include "LabelPrinterInterface.h"
#include "MainWindow.h"
#include "MwDealerTab.h"
#include "PageHost.h"
#include "PrintChoiceDialog.h"
#include "ULogSql.h"
#include "UProdSql.h"
#include "board_read_standin.h"
#include "factoryMessage.h"
#include "liveCode.h"
#include "pages_more_fixture.h"
#include "tarn2Values.h"
#include "printClass.h"
#include "print_choice_helpers.h"
#include "qt_test_env.h"
#include "rlsCountries.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include "text_fit.h"

#include <QtTest>

#include <memory>

using namespace PagesMoreFixture;

namespace {

// The beacon's own ID fits the first product of its Z number: EPIRB with serial number,
// country 232, TAC 251, serial number 123.
const QString message = QStringLiteral("FFFE2F8E863EC07B7FDFFC01FB3783E0F66C");
const QString beaconLiveCode = message + QStringLiteral("00007B141226FFFFFF1234AA");
// The same for a PLB of TAC 301.
const QString plbLiveCode =
    QStringLiteral("FFFE2F8E874B407B7FDFFBDB3FB783E0F66C00007B141226FFFFFF1234AA");
// PLBs with serial number of TAC 106: serial numbers 500 (ID 1D0E3503E8FFBFF) and 501.
const QString plb106Serial500 =
    QStringLiteral("FFFE2F8E871A81F47FDFFAC952B783E0F66C00007B141226FFFFFF1234AA");
const QString plb106Serial501 =
    QStringLiteral("FFFE2F8E871A81F57FDFF8EF1AB783E0F66C00007B141226FFFFFF1234AA");

// Hex of the characters of a text, as the beacon holds a character array.
QString chars(const QString &text)
{
    return QString::fromLatin1(text.toLatin1().toHex().toUpper());
}

}

class TestDealerPage : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    std::unique_ptr<PageHost> host;
    std::unique_ptr<BoardReadStandIn<MwDealerTab>> boardReads;
    QWidget *page = nullptr;

    MwDealerTab *dealer() const { return qobject_cast<MwDealerTab *>(page); }
    void show(const QList<UNvField> &fields) { emit host->mainWindow()->sigSetInfos(fields); }

    struct Beacon
    {
        QString model = QStringLiteral("0247"); // 583
        QString pcb = QStringLiteral("123");
        QString esn = QStringLiteral("123-010");
        QString gnssFitted = QStringLiteral("01");
        QString liveCode = beaconLiveCode;
        QString aisEnable = QStringLiteral("01");
    };

    static QList<UNvField> fields(const Beacon &b)
    {
        QList<UNvField> list{field("product/beacon_model_code", b.model),
                             field("product/pcb_ident", chars(b.pcb) + "00"),
                             field("product/esn", chars(b.esn))};
        if (!b.gnssFitted.isEmpty())
            list << field("product/GNSS_Fitted", b.gnssFitted);
        list << field("perm/LiveCode/code", b.liveCode)
             << field("param/AIS/ais_enable", b.aisEnable)
             << field("param/AIS/MMSI", "0D87E0A8")
             << field("param/VHF/gps_enable", "01")
             << field("param/GNSStest/longSelfTestCountLimit", "0A")
             << field("history/ProductLifeLog/longSelfTestCount", "03")
             << field("history/ProductLifeLog/nbOfCONFtestPassed", "02")
             << field("history/ProductLifeLog/nbOfCONFtestFailed", "03")
             << field("history/ProductLifeLog/TotalSystemTicks", "00041EAF")
             << field("history/FuelGaugeLog/BatTotalSystem_ticks", "00041EB0");
        return list;
    }

    // Shows a board of Z 589 (two products of different TAC lists) with serial number 500, the
    // main window idle; the page's product box.
    QComboBox *showTwoProductBoard(Beacon &b)
    {
        b.model = QStringLiteral("024D");
        b.esn = QStringLiteral("000500-");
        show(fields(b));
        emit host->mainWindow()->sigSetEnable(true);
        return child<QComboBox>(page, "versionBox");
    }

    // Runs Generate with the real coder library; the dialog's list as it was accepted.
    QStringList generate()
    {
        QStringList ids;
        VessoraQtTest::ModalAnswerer answerer(acceptHexIdDialog(&ids));
        child<QPushButton>(page, "hexIdButton")->click();
        return ids;
    }

    // Runs Print; the handler gets the chooser and answers it.
    void print(const std::function<void(PrintChoiceDialog *)> &answer)
    {
        answerPrintChoice(child<QPushButton>(page, "printButton"), answer);
    }

private slots:
    void initTestCase()
    {
        VessoraQtTest::useDesktopFont();
        QVERIFY(env.setUp());
        QVERIFY(VessoraQtTest::installCountryTable());
        QVERIFY(QDir().mkpath(env.machineDir()));
        QVERIFY(QDir().mkpath(env.userDir()));
        QString error;
        QVERIFY2(writeCatalogue(env.machineDir() + QStringLiteral("/Products.db"),
                                {{"Corda AIS Auto", 583, "Halvern", "EPIRB", "GNSS;AIS;121.5;AUTORELEASE",
                                  "251;252", 10,
                                  "Standard Location EPIRB SN;Standard Location MMSI;"
                                  "User Maritime Non Float Free"},
                                 {"Corda Pro Manual", 583, "Brisko", "EPIRB", "GNSS", "251", 10, ""},
                                 {"Corda Lower", 584, "Halvern", "EPIRB", "gnss", "251", 10, ""},
                                 {"Lumo PLB", 586, "Umbrane", "PLB", "GNSS;RLM", "301", 7,
                                  "Standard Location PLB SN"},
                                 {"Lumo PLB RLS", 587, "Umbrane", "PLB", "RLS", "301", 7,
                                  "Std Loc PLB SN;Std Loc RLS PLB"},
                                 {"Tarn Buoy", 588, "Kestrel", "EPIRB", "", "", 10,
                                  "Standard Location EPIRB SN"},
                                 // One Z number, two products of different TAC lists.
                                 {"Tarn2 K7M ELT", 589, "Selka", "ELT", "GNSS", "103;104", 7,
                                  "Standard Location ELT SN"},
                                 {"Tarn2 K7M PLB", 589, "Selka", "PLB", "GNSS", "106", 7,
                                  "Standard Location PLB SN"}},
                                &error),
                 qPrintable(error));
        QSettings site(env.machineDir() + QStringLiteral("/Vessora.ini"), QSettings::IniFormat);
        site.setValue("web/decoderUrl", "https://decoder.example/dec");
        site.setValue("web/registrationUrl", "https://register.example/info");
        site.sync();
        const QString bin = qEnvironmentVariable("VESSORA_BIN_DIR");
        HexIDialog::setLibraryPath(bin + QStringLiteral("/HexIdCoder"));
        HexIDialog::setRefreshPauseMs(0);
        printClass::setLibraryPath(QStringLiteral(STANDIN_PRINTER_DIR "/LabelPrinter"));
    }

    void init()
    {
        QFile::remove(ULogSql::databasePath());
        host.reset(new PageHost(QStringLiteral("dealer")));
        page = host->page();
        QVERIFY(dealer());
        boardReads.reset(new BoardReadStandIn<MwDealerTab>(host->mainWindow(), dealer()));
        // The host's main window holds the production tab, which tests its own ticket database
        // 800 ms after it is built: on a slow machine its question would come amid this page's.
        int stopped = 0;
        for (QTimer *timer : host->mainWindow()->findChildren<QTimer *>()) {
            if (timer->parent() && qstrcmp(timer->parent()->metaObject()->className(), "MwTarn2AsTab") == 0) {
                timer->stop();
                ++stopped;
            }
        }
        QVERIFY(stopped > 0);
    }

    void cleanup()
    {
        boardReads.reset();
        host.reset();
        page = nullptr;
    }

    void wiring()
    {
        QStringList links = host->connections();
        links.sort();
        QCOMPARE(links, QStringList({
            "MainWindow sigClearInfos() -> MwDealerTab slotClear()",
            "MainWindow sigOperationOutcome(QString,int,QString) -> MwDealerTab slotOperationOutcome(QString,int,QString)",
            "MainWindow sigSetEnable(bool) -> MwDealerTab slotSetEnable(bool)",
            "MainWindow sigSetInfos(QList<UNvField>) -> MwDealerTab slotSetInformations(QList<UNvField>)",
            "MwDealerTab sigOperationBegin(QString) -> MainWindow slotOperationBegin(QString)",
            "MwDealerTab sigOperationEnd(QString) -> MainWindow slotOperationEnd(QString)",
            "MwDealerTab sigReadParam(QString,QString) -> MainWindow slotReadExt(QString,QString)",
            "MwDealerTab sigResetBattery() -> MainWindow slotResetBattery()",
            "MwDealerTab sigWriteParam(QString,QString) -> MainWindow slotWriteExt(QString,QString)",
        }));
        QVERIFY(!child<QCheckBox>(page, "autoBox")->isVisibleTo(page));
    }

    void view()
    {
        PromptRecorder prompts;
        emit host->mainWindow()->sigClearInfos();
        QVERIFY(!child<QGroupBox>(page, "infoBox")->isEnabled());
        show(fields(Beacon()));
        QCOMPARE(lineText(page, "modelText"), QString("583"));
        QCOMPARE(lineText(page, "pcbSnText"), QString("123"));
        QCOMPARE(lineText(page, "csnSnText"), QString("123"));
        QCOMPARE(lineText(page, "hexIdText"), QString("1D0C7D80F6FFBFF"));
        QVERIFY(child<QTextBrowser>(page, "textBrowser")->toPlainText().contains("Standard Location"));
        QCOMPARE(lineText(page, "aisText"), QString("227008680")); // the MMSI in decimal
        QCOMPARE(lineText(page, "gnssText"), QString("Enable"));
        QCOMPARE(lineText(page, "gnssTestText"), QString("7"));
        QCOMPARE(lineText(page, "selfTestText"), QString("5"));
        QCOMPARE(lineText(page, "prodActiveText"), QString("59mn"));
        QCOMPARE(lineText(page, "batteryText"), QString("1h0mn"));
        QComboBox *brands = child<QComboBox>(page, "brandBox");
        QCOMPARE(brands->count(), 2);
        QCOMPARE(brands->currentText(), QString("Halvern"));
        QCOMPARE(child<QComboBox>(page, "versionBox")->currentText(), QString("Corda AIS Auto"));
        QCOMPARE(child<QSpinBox>(page, "battYearSpin")->value(), QDate::currentDate().year() + 10);
        QCOMPARE(child<QSpinBox>(page, "battMonthSpin")->value(), QDate::currentDate().month());
        QVERIFY(child<QGroupBox>(page, "infoBox")->isEnabled());
        QVERIFY(child<QPushButton>(page, "resetButton")->isEnabled());

        // The other brand of the Z number: its products, also after the next view.
        brands->setCurrentText("Brisko");
        QCOMPARE(child<QComboBox>(page, "versionBox")->currentText(), QString("Corda Pro Manual"));
        QVERIFY(!child<QCheckBox>(page, "autoBox")->isChecked());
        show(fields(Beacon()));
        QCOMPARE(brands->currentText(), QString("Brisko"));
        QComboBox *products = child<QComboBox>(page, "versionBox");
        QCOMPARE(products->currentText(), QString("Corda Pro Manual"));
        QCOMPARE(products->count(), 1);
        brands->setCurrentText("Halvern");
        QCOMPARE(products->currentText(), QString("Corda AIS Auto"));

        // AIS: the MMSI in decimal whichever of the two parameters comes first; "Disable" off.
        const struct { const char *first; const char *second; const char *enable; const char *shown; } ais[] = {
            {"param/AIS/ais_enable", "param/AIS/MMSI", "01", "227008680"},
            {"param/AIS/MMSI", "param/AIS/ais_enable", "01", "227008680"},
            {"param/AIS/ais_enable", "param/AIS/MMSI", "00", "Disable"},
            {"param/AIS/MMSI", "param/AIS/ais_enable", "00", "Disable"},
        };
        for (const auto &row : ais) {
            auto value = [&row](const char *path) {
                return QString(path).endsWith("MMSI") ? QString("0D87E0A8") : QString(row.enable);
            };
            show({field(row.first, value(row.first)), field(row.second, value(row.second))});
            QCOMPARE(lineText(page, "aisText"), QString(row.shown));
        }

        // GNSS: RLM option, no GNSS_Fitted, fitted 00 with GNSS on.
        Beacon plb;
        plb.model = "024A";
        show(fields(plb));
        QCOMPARE(lineText(page, "gnssText"), QString("RLS"));
        plb.model = "024B";
        show(fields(plb));
        QCOMPARE(lineText(page, "gnssText"), QString("Enable"));
        plb.gnssFitted.clear();
        show(fields(plb));
        QCOMPARE(lineText(page, "gnssText"), QString::fromUtf8("\u26A0Error\u26A0"));
        plb.gnssFitted = "00";
        show(fields(plb));
        QCOMPARE(lineText(page, "gnssText"), QString::fromUtf8("\u26A0Error\u26A0"));

        // A LiveCode shorter than eleven bytes shows no ID.
        Beacon shortCode;
        shortCode.liveCode = message.left(21);
        show(fields(shortCode));
        QCOMPARE(lineText(page, "hexIdText"), QString());

        emit host->mainWindow()->sigClearInfos();
        QCOMPARE(lineText(page, "modelText"), QString());
        QCOMPARE(child<QComboBox>(page, "brandBox")->count(), 0);
        QVERIFY(!child<QPushButton>(page, "progButton")->isEnabled());
    }

    // Every text of the page shown whole, as the page host shows it, with a beacon's values.
    void textsWhole()
    {
        PromptRecorder prompts;
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(page));
        show(fields(Beacon()));
        emit host->mainWindow()->sigSetEnable(true);
        VESSORA_VERIFY_TEXTS_WHOLE(page);
    }

    // The coder locks the serial field it is given: a serial that no known TAC covers beyond
    // the first block (no product, an empty TAC column) goes as 0, for the operator to enter.
    void productInfos()
    {
        PromptRecorder prompts;
        const struct { const char *model; const char *esn; QStringList infos; } cases[] = {
            {"0247", "16384-0", {"SerialNb:16384", "AutoAct:true", "PosDataSrc:internal", "TAC:252", "Aux:121.5"}},
            {"0247", "100-0", {"SerialNb:100", "AutoAct:true", "PosDataSrc:internal", "TAC:251", "Aux:121.5"}},
            {"0247", "32768", {"SerialNb:0", "AutoAct:true", "PosDataSrc:internal", "Aux:121.5"}},
            {"024A", "16384", {"SerialNb:0", "AutoAct:true", "PosDataSrc:internal"}},
            {"0248", "5", {"SerialNb:5", "AutoAct:true", "PosDataSrc:internal", "TAC:251"}},
            {"0001", "5", {"SerialNb:5", "AutoAct:true", "PosDataSrc:external"}},
            {"0001", "16384", {"SerialNb:0", "AutoAct:true", "PosDataSrc:external"}},
            {"024C", "16383", {"SerialNb:16383", "AutoAct:true", "PosDataSrc:external"}},
            {"024C", "200000", {"SerialNb:0", "AutoAct:true", "PosDataSrc:external"}},
        };
        for (const auto &c : cases) {
            Beacon b;
            b.model = c.model;
            b.esn = c.esn;
            show(fields(b));
            UProdSql catalogue;
            QCOMPARE(dealer()->buildProductInfos(&catalogue),
                     QStringList("HexID:1D0C7D80F6FFBFF") + c.infos);
        }
    }

    // Generate builds message + stamp + trailer; Program records it and writes the LiveCode,
    // then GNSS_Fitted by model; the log question comes for another PCB, not for the same board
    // shown with leading zeros (the log keeps PCB serial numbers as integers).
    void generateAndProgram()
    {
        PromptRecorder prompts;
        show(fields(Beacon()));
        emit host->mainWindow()->sigSetEnable(true);
        const QStringList ids = generate();
        QCOMPARE(ids.size(), 3);
        QString record = ids.at(2) + liveCodeStamp("123");
        record += liveCodeTrailer(record);
        QCOMPARE(dealer()->liveCodeRecord(), record);
        QCOMPARE(lineText(page, "hexIdText"), ids.at(0));

        QSignalSpy spy(page, SIGNAL(sigWriteParam(QString, QString)));
        child<QPushButton>(page, "progButton")->click();
        QCOMPARE(prompts.texts(), QStringList());
        QCOMPARE(writes(spy), QList<QStringList>({{"perm/LiveCode/code", record},
                                                  {"product/GNSS_Fitted", "1"}}));
        QCOMPARE(ULogSql().pcbSerialsByHexId(ids.at(0)), QStringList("123"));

        // Program with the new record on the board of that PCB text.
        auto programOn = [&](const char *pcb) {
            Beacon b;
            b.pcb = pcb;
            b.liveCode = record;
            show(fields(b));
            emit host->mainWindow()->sigSetEnable(true);
            spy.clear();
            child<QPushButton>(page, "progButton")->click();
        };
        // The same ID on the same board shown with leading zeros: nothing asked.
        prompts.setYesNo(QMessageBox::No);
        programOn("00123");
        QCOMPARE(prompts.texts(), QStringList());
        QCOMPARE(spy.count(), 2);
        QCOMPARE(ULogSql().pcbSerialsByHexId(ids.at(0)), QStringList("123"));

        // On another PCB: asked; No stops, Yes programs.
        programOn("456");
        QCOMPARE(prompts.texts(), QStringList("This Hex ID was already written on PCB 123"));
        QCOMPARE(prompts.requests().at(0).informativeText, QString("Do you want to keep it?"));
        QCOMPARE(spy.count(), 0);
        prompts.setYesNo(QMessageBox::Yes);
        child<QPushButton>(page, "progButton")->click();
        QCOMPARE(spy.count(), 2);
        QCOMPARE(ULogSql().pcbSerialsByHexId(ids.at(0)), QStringList({"123", "456"}));

        // Model 586 writes GNSS_Fitted 0; another model only the LiveCode.
        for (const auto &m : {std::make_pair("024A", QList<QStringList>{{"perm/LiveCode/code", plbLiveCode}, {"product/GNSS_Fitted", "0"}}),
                              std::make_pair("024B", QList<QStringList>{{"perm/LiveCode/code", plbLiveCode}})}) {
            Beacon other;
            other.model = m.first;
            other.liveCode = plbLiveCode;
            show(fields(other));
            emit host->mainWindow()->sigSetEnable(true);
            spy.clear();
            child<QPushButton>(page, "progButton")->click();
            QCOMPARE(writes(spy), m.second);
        }
    }

    // A log that cannot be read or written (here a corrupt file) is told: the check asks whether
    // to keep the ID (No stops), a record not stored is named with the reason after the writes;
    // the file stays as it was.
    void programWithBrokenLog()
    {
        const QString path = ULogSql::databasePath();
        const QByteArray garbage = QByteArray("not a database ").repeated(300);
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(garbage);
        }
        PromptRecorder prompts(QMessageBox::No);
        show(fields(Beacon()));
        emit host->mainWindow()->sigSetEnable(true);
        QSignalSpy spy(page, SIGNAL(sigWriteParam(QString, QString)));
        child<QPushButton>(page, "progButton")->click();
        const QString check = QStringLiteral("The local log could not be read to check whether Hex ID "
                                             "1D0C7D80F6FFBFF was written on another PCB.");
        QCOMPARE(prompts.texts(), QStringList(check));
        QVERIFY2(prompts.requests().at(0).informativeText.startsWith("Reason: " + path + ": "),
                 qPrintable(prompts.requests().at(0).informativeText));
        QVERIFY(prompts.requests().at(0).informativeText.endsWith("\nDo you want to keep it?"));
        QCOMPARE(spy.count(), 0);

        prompts.clear();
        prompts.setYesNo(QMessageBox::Yes);
        child<QPushButton>(page, "progButton")->click();
        QCOMPARE(prompts.texts(),
                 QStringList({check, "The programming record was not stored in the local log."}));
        const QString told = prompts.requests().at(1).informativeText;
        QVERIFY2(told.startsWith("Record: serial number 123, Hex ID 1D0C7D80F6FFBFF, PCB 123, Halvern "
                                 "Corda AIS Auto (Z583)")
                     && told.contains("\nReason: " + path + ": "),
                 qPrintable(told));
        QCOMPARE(writes(spy), QList<QStringList>({{"perm/LiveCode/code", beaconLiveCode},
                                                  {"product/GNSS_Fitted", "1"}}));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll() == garbage);
    }

    // Program never writes an empty or malformed LiveCode.
    void programRefusesBadLiveCode()
    {
        PromptRecorder prompts;
        QSignalSpy spy(page, SIGNAL(sigWriteParam(QString, QString)));
        // The beacon's value comes in whole bytes: too few of them to hold an ID.
        for (const QString &liveCode : {beaconLiveCode.left(20), beaconLiveCode.left(2)}) {
            Beacon bad;
            bad.liveCode = liveCode;
            show(fields(bad));
            emit host->mainWindow()->sigSetEnable(true);
            child<QPushButton>(page, "progButton")->click();
        }
        emit host->mainWindow()->sigClearInfos();
        dealer()->slotProgBeacon();
        QCOMPARE(spy.count(), 0);
        QCOMPARE(prompts.requests().size(), 3);
        QCOMPARE(ULogSql().execQuery("SELECT count(*) FROM Programming"), QString("0"));
    }

    // The short message's record (52 digits) is programmed as the marine factory page does.
    void programShortMessageRecord()
    {
        PromptRecorder prompts;
        // The serial user protocol: country 232, TAC 251, serial number 123.
        const QString shortMessage = QStringLiteral("FFFE2F4E872000F6001F6EC54290");
        QString record = shortMessage + liveCodeStamp("123");
        record += liveCodeTrailer(record);
        QCOMPARE(record.size(), 52);
        Beacon b;
        b.liveCode = record;
        show(fields(b));
        emit host->mainWindow()->sigSetEnable(true);
        QSignalSpy spy(page, SIGNAL(sigWriteParam(QString, QString)));
        child<QPushButton>(page, "progButton")->click();
        QCOMPARE(prompts.texts(), QStringList());
        QCOMPARE(writes(spy), QList<QStringList>({{"perm/LiveCode/code", record},
                                                  {"product/GNSS_Fitted", "1"}}));
        QCOMPARE(ULogSql().pcbSerialsByHexId(liveCodeHexId(record)), QStringList("123"));
    }

    // The log records the ID the written LiveCode carries, never what the hex-ID line holds:
    // a line showing something else is put back with a word, and nothing is written.
    void programRecordsWrittenId()
    {
        PromptRecorder prompts;
        show(fields(Beacon()));
        emit host->mainWindow()->sigSetEnable(true);
        child<QLineEdit>(page, "hexIdText")->setText("HELLO WORLD ZZZ");
        QSignalSpy spy(page, SIGNAL(sigWriteParam(QString, QString)));
        child<QPushButton>(page, "progButton")->click();
        QCOMPARE(prompts.texts(),
                 QStringList("The Hex ID line showed HELLO WORLD ZZZ, not the Hex ID "
                             "1D0C7D80F6FFBFF of this beacon."));
        QCOMPARE(spy.count(), 0);
        QCOMPARE(lineText(page, "hexIdText"), QString("1D0C7D80F6FFBFF"));
        child<QPushButton>(page, "progButton")->click();
        QCOMPARE(writes(spy).value(0), QStringList({"perm/LiveCode/code", beaconLiveCode}));
        QCOMPARE(ULogSql().execQuery("SELECT HexID FROM Programming"), QString("1D0C7D80F6FFBFF"));
    }

    // A serial beyond the product's TACs (two TACs: serials below 32768): "TAC limit reached"
    // and no coder, nothing changes; the last serial of the last block still opens it.
    void generateBeyondTacs()
    {
        PromptRecorder prompts;
        Beacon b;
        b.esn = QStringLiteral("32768-010");
        show(fields(b));
        emit host->mainWindow()->sigSetEnable(true);
        QVERIFY(generate().isEmpty());
        QCOMPARE(prompts.texts(), QStringList("TAC limit reached"));
        QCOMPARE(prompts.requests().at(0).title, QString("Vessora"));
        QCOMPARE(prompts.requests().at(0).buttons, QMessageBox::StandardButtons(QMessageBox::Close));
        QCOMPARE(dealer()->liveCodeRecord(), beaconLiveCode);
        QCOMPARE(lineText(page, "hexIdText"), QString("1D0C7D80F6FFBFF"));

        prompts.clear();
        b.esn = QStringLiteral("32767-010");
        show(fields(b));
        QCOMPARE(generate().size(), 3);
        QCOMPARE(prompts.texts(), QStringList());
    }

    void generateWithoutCoderCountsAsCancelled()
    {
        PromptRecorder prompts;
        show(fields(Beacon()));
        emit host->mainWindow()->sigSetEnable(true);
        HexIDialog::setLibraryPath(env.tmp() + QStringLiteral("/none/HexIdCoder"));
        const QStringList ids = generate();
        HexIDialog::setLibraryPath(HexDialogTest::programLibrary());
        QVERIFY(ids.isEmpty());
        QCOMPARE(dealer()->liveCodeRecord(), beaconLiveCode);
        QCOMPARE(lineText(page, "hexIdText"), QString("1D0C7D80F6FFBFF"));
    }

    // A Z number of two products with different TAC lists, the second chosen: the coder gets
    // its TAC and protocols, and a serial beyond its TACs gets "TAC limit reached" where the
    // first product's would still cover it. A model that no product has opens the coder with
    // every protocol.
    void coderTakesTheChosenProduct()
    {
        PromptRecorder prompts;
        Beacon b;
        QComboBox *products = showTwoProductBoard(b);
        QCOMPARE(products->currentText(), QString("Tarn2 K7M ELT"));
        products->setCurrentText("Tarn2 K7M PLB");
        QCOMPARE(products->currentText(), QString("Tarn2 K7M PLB"));
        {
            UProdSql catalogue;
            QCOMPARE(dealer()->programmedProduct(&catalogue), QString("Tarn2 K7M PLB"));
            QCOMPARE(dealer()->buildProductInfos(&catalogue),
                     QStringList({"HexID:1D0C7D80F6FFBFF", "SerialNb:000500", "AutoAct:true",
                                  "PosDataSrc:internal", "TAC:106"}));
        }

        // What the coder offers when it opens.
        struct Opening {
            QStringList decoded;
            QMap<QString, bool> enabled;
        };
        QList<Opening> openings;
        auto open = [&] {
            VessoraQtTest::ModalAnswerer answerer([&](QWidget *w) {
                auto *dialog = qobject_cast<HexIDialog *>(w);
                if (!dialog)
                    return false;
                Opening o;
                o.decoded = dialog->decodedLines();
                for (const char *name : {"radioButtonNAT", "radioButtonUSER", "radioButtonTEST",
                                         "radioButtonStdELT", "radioButtonStdEPIRB",
                                         "radioButtonStdPLB"})
                    o.enabled[name] = child<QWidget>(dialog, name)->isEnabled();
                openings << o;
                dialog->reject();
                return true;
            });
            child<QPushButton>(page, "hexIdButton")->click();
        };
        open();
        QCOMPARE(openings.size(), 1);
        QVERIFY2(openings[0].decoded.contains("C/S TAC: 0106"), qPrintable(openings[0].decoded.join('|')));
        QVERIFY(openings[0].enabled["radioButtonStdPLB"]);
        QVERIFY(!openings[0].enabled["radioButtonStdELT"] && !openings[0].enabled["radioButtonUSER"]);
        QCOMPARE(prompts.texts(), QStringList());

        // Serial 20000: within the ELT's second TAC, beyond the PLB's only one.
        b.esn = QStringLiteral("020000-");
        show(fields(b));
        QCOMPARE(products->currentText(), QString("Tarn2 K7M PLB"));
        open();
        QCOMPARE(openings.size(), 1);
        QCOMPARE(prompts.texts(), QStringList("TAC limit reached"));

        // No product for the model: no allowed list, every protocol offered.
        prompts.clear();
        b.model = QStringLiteral("0001");
        b.esn = QStringLiteral("000500-");
        show(fields(b));
        QCOMPARE(products->currentText(), QString());
        open();
        QCOMPARE(openings.size(), 2);
        for (auto it = openings[1].enabled.cbegin(); it != openings[1].enabled.cend(); ++it)
            QVERIFY2(it.value(), qPrintable(it.key()));
        QCOMPARE(prompts.texts(), QStringList());
    }

    // An ID generated for one product is dropped, with a word, when a product it does not fit
    // is chosen: the beacon's own ID shows again, and switching back does not bring the
    // generated one back.
    void generatedIdDroppedWithItsProduct()
    {
        PromptRecorder prompts;
        Beacon b;
        b.liveCode = plb106Serial500;
        QComboBox *products = showTwoProductBoard(b);
        QCOMPARE(products->currentText(), QString("Tarn2 K7M ELT"));
        const QStringList elt = generate();
        QCOMPARE(elt.size(), 3);
        QCOMPARE(lineText(page, "hexIdText"), elt.at(0));
        QVERIFY(child<QTextBrowser>(page, "textBrowser")->toPlainText().contains("C/S TAC: 0103"));

        products->setCurrentText("Tarn2 K7M PLB");
        QCOMPARE(dealer()->liveCodeRecord(), plb106Serial500);
        QCOMPARE(lineText(page, "hexIdText"), QString("1D0E3503E8FFBFF"));
        const QString dropped = QStringLiteral("The generated Hex ID %1 was dropped.").arg(elt.at(0));
        QCOMPARE(prompts.texts(), QStringList(dropped));
        QVERIFY2(prompts.requests().last().informativeText.contains(
                     "The beacon's Hex ID 1D0E3503E8FFBFF is shown again; Program writes it back."),
                 qPrintable(prompts.requests().last().informativeText));
        products->setCurrentText("Tarn2 K7M ELT");
        QCOMPARE(dealer()->liveCodeRecord(), plb106Serial500);
        QCOMPARE(prompts.texts(), QStringList(dropped));
    }

    // Program writes and records only an ID of a protocol that the programmed product lists,
    // whose TAC is the product's for the serial number's block and whose serial number is the
    // page's, be it the beacon's own or a generated one; otherwise one box names what the ID
    // carries and what to do about it, and nothing is written or recorded.
    void programWritesOnlyAFittingId()
    {
        enum class Id { BeaconOwn, GeneratedForElt };
        const QString product = "Choose the product that fits, or generate the Hex ID again.";
        // ELTs with serial number 500 of the K7M ELT's TACs, as the marine factory's default.
        const QString elt103Serial500 = newLiveCode(
            factoryMessage::defaultMessage("Standard Location ELT SN", 232, 500, {"103"}), "123");
        const QString elt104Serial500 = newLiveCode(
            factoryMessage::defaultMessage("Standard Location ELT SN", 232, 500, {"104"}), "123");
        const QString again = "Generate the Hex ID again for this beacon's TAC and serial number.";
        const struct {
            const char *name;
            QString liveCode;     // the beacon's own
            Id programmed;
            const char *product;  // chosen before Program (heard by the page for a beacon's own)
            QStringList misfits;  // the box's lines; none: written
            QStringList remedies;
        } cases[] = {
            {"own PLB ID, ELT left chosen", plb106Serial500, Id::BeaconOwn, "Tarn2 K7M ELT",
             {"The Hex ID is of the Standard Location PLB SN protocol; \"Tarn2 K7M ELT\" lists "
              "Standard Location ELT SN.",
              "The Hex ID carries TAC 106; \"Tarn2 K7M ELT\" has TAC 103 for serial number 500."},
             {product}},
            {"own PLB ID, PLB chosen", plb106Serial500, Id::BeaconOwn, "Tarn2 K7M PLB", {}, {}},
            {"own ID of another serial", plb106Serial501, Id::BeaconOwn, "Tarn2 K7M PLB",
             {"The Hex ID carries serial number 501; the page programs serial number 500."},
             {again}},
            {"own ID of another product and serial", beaconLiveCode, Id::BeaconOwn, "Tarn2 K7M PLB",
             {"The Hex ID is of the Standard Location EPIRB SN protocol; \"Tarn2 K7M PLB\" lists "
              "Standard Location PLB SN.",
              "The Hex ID carries TAC 251; \"Tarn2 K7M PLB\" has TAC 106 for serial number 500.",
              "The Hex ID carries serial number 123; the page programs serial number 500."},
             {product, again}},
            {"generated for the ELT, PLB unheard", plb106Serial500, Id::GeneratedForElt,
             "Tarn2 K7M PLB",
             {"The Hex ID is of the Standard Location ELT SN protocol; \"Tarn2 K7M PLB\" lists "
              "Standard Location PLB SN.",
              "The Hex ID carries TAC 103; \"Tarn2 K7M PLB\" has TAC 106 for serial number 500."},
             {product}},
            {"generated for the ELT", plb106Serial500, Id::GeneratedForElt, "Tarn2 K7M ELT", {}, {}},
            // Serial number 500 lies in the block of the list's first TAC, 103.
            {"own ELT ID of the list's second TAC", elt104Serial500, Id::BeaconOwn, "Tarn2 K7M ELT",
             {"The Hex ID carries TAC 104; \"Tarn2 K7M ELT\" has TAC 103 for serial number 500."},
             {product}},
            {"own ELT ID of the list's first TAC", elt103Serial500, Id::BeaconOwn, "Tarn2 K7M ELT",
             {}, {}},
        };
        for (const auto &c : cases) {
            QFile::remove(ULogSql::databasePath());
            PromptRecorder prompts;
            Beacon b;
            b.liveCode = c.liveCode;
            QComboBox *products = showTwoProductBoard(b);
            QString written = c.liveCode;
            if (c.programmed == Id::GeneratedForElt) {
                products->setCurrentText("Tarn2 K7M ELT");
                QCOMPARE(generate().size(), 3);
                written = dealer()->liveCodeRecord();
                const QSignalBlocker unheard(products);
                products->setCurrentText(c.product);
            } else {
                products->setCurrentText(c.product);
            }
            const QString id = liveCodeHexId(written);
            QSignalSpy spy(page, SIGNAL(sigWriteParam(QString, QString)));
            child<QPushButton>(page, "progButton")->click();
            if (c.misfits.isEmpty()) {
                QVERIFY2(prompts.texts().isEmpty(), c.name);
                QVERIFY2(writes(spy) == QList<QStringList>({{"perm/LiveCode/code", written}}), c.name);
                QCOMPARE(ULogSql().execQuery("SELECT Model || '|' || HexID FROM Programming"),
                         QString(c.product) + '|' + id);
                continue;
            }
            QVERIFY2(prompts.texts()
                         == QStringList("Hex ID " + id + " does not fit the beacon to program."),
                     c.name);
            QCOMPARE(prompts.requests().at(0).title, QString("Warning"));
            QCOMPARE(prompts.requests().at(0).informativeText,
                     c.misfits.join('\n') + "\nNothing was written.\n" + c.remedies.join('\n'));
            QVERIFY2(spy.isEmpty(), c.name);
            QCOMPARE(ULogSql().execQuery("SELECT count(*) FROM Programming"), QString("0"));
        }
    }

    // A production-line beacon: its ESN, as the production page writes it, carries TAC and
    // serial number ("10300800-261201": TAC 103, serial number 800). Its own fitting ID programs,
    // Generate makes one for it; an ID of another serial number or TAC does not, nor one that
    // the ESN's TAC and the chosen product's disagree on. The serial line shows the text before
    // the '-'.
    void productionLineBeacon()
    {
        auto esnOf = [](const char *tac, const char *serial) {
            return textToHex(QString::fromLatin1(tac) + QString::fromLatin1(serial)
                             + QStringLiteral("-261201"))
                .toUpper();
        };
        // The beacon's own LiveCode as the marine factory's default makes it.
        auto ownLiveCode = [](const char *protocol, int serial, const QStringList &tacs) {
            return newLiveCode(factoryMessage::defaultMessage(protocol, 232, serial, tacs),
                               QStringLiteral("123"));
        };
        const QString again = "Generate the Hex ID again for this beacon's TAC and serial number.";
        const QString product = "Choose the product that fits, or generate the Hex ID again.";
        const struct {
            const char *name;
            const char *esnTac;
            const char *esnSerial;
            QString liveCode;
            const char *product;
            QStringList misfits; // none: written
            QStringList remedies;
        } cases[] = {
            {"ELT, its own ID", "103", "00800", ownLiveCode("Standard Location ELT SN", 800, {"103"}),
             "Tarn2 K7M ELT", {}, {}},
            {"PLB, its own ID", "106", "00123", ownLiveCode("Standard Location PLB SN", 123, {"106"}),
             "Tarn2 K7M PLB", {}, {}},
            {"ELT, second block", "104", "16500", ownLiveCode("Standard Location ELT SN", 16500, {"103", "104"}),
             "Tarn2 K7M ELT", {}, {}},
            {"an ID of serial number 801", "103", "00800",
             ownLiveCode("Standard Location ELT SN", 801, {"103"}), "Tarn2 K7M ELT",
             {"The Hex ID carries serial number 801; the page programs serial number 800."}, {again}},
            {"an ID of the other TAC", "103", "00800",
             ownLiveCode("Standard Location ELT SN", 800, {"104"}), "Tarn2 K7M ELT",
             {"The Hex ID carries TAC 104; the page programs TAC 103."}, {again}},
            {"the ESN's TAC is not the product's", "104", "00800",
             ownLiveCode("Standard Location ELT SN", 800, {"104"}), "Tarn2 K7M ELT",
             {"The page programs TAC 104; \"Tarn2 K7M ELT\" has TAC 103 for serial number 800."},
             {product}},
            {"a PLB shown as the ELT", "106", "00123",
             ownLiveCode("Standard Location PLB SN", 123, {"106"}), "Tarn2 K7M ELT",
             {"The Hex ID is of the Standard Location PLB SN protocol; \"Tarn2 K7M ELT\" lists "
              "Standard Location ELT SN.",
              "The page programs TAC 106; \"Tarn2 K7M ELT\" has TAC 103 for serial number 123."},
             {product}},
        };
        for (const auto &c : cases) {
            QFile::remove(ULogSql::databasePath());
            PromptRecorder prompts;
            Beacon b;
            b.model = QStringLiteral("024D"); // 589: the two Tarn2 products
            b.liveCode = c.liveCode;
            QList<UNvField> list = fields(b);
            list[2] = field("product/esn", esnOf(c.esnTac, c.esnSerial));
            show(list);
            emit host->mainWindow()->sigSetEnable(true);
            QCOMPARE(lineText(page, "csnSnText"), QString(c.esnTac) + c.esnSerial);
            child<QComboBox>(page, "versionBox")->setCurrentText(c.product);
            QSignalSpy spy(page, SIGNAL(sigWriteParam(QString, QString)));
            child<QPushButton>(page, "progButton")->click();
            if (c.misfits.isEmpty()) {
                QVERIFY2(prompts.texts().isEmpty(), qPrintable(QString(c.name) + ": " + prompts.texts().join('|')));
                QVERIFY2(writes(spy) == QList<QStringList>({{"perm/LiveCode/code", c.liveCode}}), c.name);
                continue;
            }
            QVERIFY2(prompts.texts() == QStringList("Hex ID " + liveCodeHexId(c.liveCode)
                                                    + " does not fit the beacon to program."),
                     c.name);
            QCOMPARE(prompts.requests().at(0).informativeText,
                     c.misfits.join('\n') + "\nNothing was written.\n" + c.remedies.join('\n'));
            QVERIFY2(spy.isEmpty(), c.name);
        }

        // Generate on that beacon: the coder gets its serial number and the TAC of its block,
        // and what it makes programs.
        PromptRecorder prompts;
        Beacon b;
        b.model = QStringLiteral("024D");
        b.liveCode = ownLiveCode("Standard Location ELT SN", 801, {"103"});
        QList<UNvField> list = fields(b);
        list[2] = field("product/esn", esnOf("103", "00800"));
        show(list);
        emit host->mainWindow()->sigSetEnable(true);
        {
            UProdSql catalogue;
            QCOMPARE(dealer()->buildProductInfos(&catalogue),
                     QStringList({"HexID:" + liveCodeHexId(b.liveCode), "SerialNb:00800",
                                  "AutoAct:true", "PosDataSrc:internal", "TAC:103"}));
        }
        const QStringList ids = generate();
        QCOMPARE(ids.size(), 3);
        QCOMPARE(prompts.texts(), QStringList());
        QSignalSpy spy(page, SIGNAL(sigWriteParam(QString, QString)));
        child<QPushButton>(page, "progButton")->click();
        QCOMPARE(prompts.texts(), QStringList());
        QCOMPARE(writes(spy), QList<QStringList>({{"perm/LiveCode/code", dealer()->liveCodeRecord()}}));
        QCOMPARE(liveCodeHexId(dealer()->liveCodeRecord()), ids.at(0));
        QCOMPARE(ULogSql().execQuery("SELECT SerialNumber || '|' || Model || '|' || HexID FROM Programming"),
                 "10300800|Tarn2 K7M ELT|" + ids.at(0));
    }

    // An erased LiveCode (all F, all 0) is no identity: Program refuses it.
    void programRefusesErasedLiveCode()
    {
        for (const QChar digit : {QChar('F'), QChar('0')}) {
            PromptRecorder prompts;
            Beacon b;
            b.liveCode = QString(60, digit);
            show(fields(b));
            emit host->mainWindow()->sigSetEnable(true);
            QSignalSpy spy(page, SIGNAL(sigWriteParam(QString, QString)));
            child<QPushButton>(page, "progButton")->click();
            QCOMPARE(prompts.texts(), QStringList("No Hex ID to program."));
            QCOMPARE(prompts.requests().at(0).informativeText,
                     "The LiveCode to be written is erased: its Hex ID " + QString(15, digit)
                         + " is no beacon's identity.\nNothing was written.\n"
                           "Read the beacon again, or generate a Hex ID.");
            QVERIFY(spy.isEmpty());
        }
        QCOMPARE(ULogSql().execQuery("SELECT count(*) FROM Programming"), QString("0"));
    }

    void resetBattery()
    {
        PromptRecorder prompts(QMessageBox::No);
        show(fields(Beacon()));
        emit host->mainWindow()->sigSetEnable(true);
        QSignalSpy reset(page, SIGNAL(sigResetBattery()));
        child<QPushButton>(page, "resetButton")->click();
        QCOMPARE(reset.count(), 0);
        QCOMPARE(prompts.texts(), QStringList("To use only after battery change."));
        prompts.setYesNo(QMessageBox::Yes);
        child<QPushButton>(page, "resetButton")->click();
        QCOMPARE(reset.count(), 1);
    }

    // The chooser offers the documents of the beacon type; only those are printed; the ticks
    // are remembered from one Print to the next.
    void printChoices()
    {
        PromptRecorder prompts;
        PrintLog log(env.tmp() + QStringLiteral("/print.log"));
        show(fields(Beacon()));
        emit host->mainWindow()->sigSetEnable(true);
        child<QSpinBox>(page, "battMonthSpin")->setValue(3);
        child<QSpinBox>(page, "battYearSpin")->setValue(2034);

        // Cancel prints nothing.
        print([](PrintChoiceDialog *d) { d->reject(); });
        QCOMPARE(log.calls().size(), 0);

        QList<bool> enabledSeen;
        print([&enabledSeen](PrintChoiceDialog *d) { enabledSeen = tickAllAndAccept(d); });
        QCOMPARE(enabledSeen, QList<bool>({true, false, true, true, false, true}));
        QCOMPARE(log.kinds(), QList<unsigned>({PrintCordaBoxLabel, PrintWarrantyForm,
                                               PrintProgCertificate, PrintShoreMaintenance}));
        const PrintCall warranty = log.calls().at(1);
        QCOMPARE(warranty.data.mid(0, 7),
                 QStringList({"Corda AIS Auto", "1D0C7D80F6FFBFF", "123", "Halvern",
                              "Corda AIS Auto", "03", "2034"}));
        QCOMPARE(log.calls().at(0).data.at(1), message);

        // A PLB: the remembered ticks are shown; only the PLB's documents are printed.
        Beacon plb;
        plb.model = "024A";
        show(fields(plb));
        emit host->mainWindow()->sigSetEnable(true);
        log.clear();
        QList<bool> checkedSeen;
        enabledSeen.clear();
        print([&](PrintChoiceDialog *d) {
            enabledSeen = enabledChoices(d);
            checkedSeen = d->checkedChoices();
            d->accept();
        });
        QCOMPARE(enabledSeen, QList<bool>({false, true, true, true, false, false}));
        QCOMPARE(checkedSeen, QList<bool>({true, true, true, true, true, true}));
        QCOMPARE(log.kinds(), QList<unsigned>({PrintLumoFrontLabel, PrintWarrantyForm,
                                               PrintProgCertificate}));
        // The EPIRB's ticks were kept through the PLB's print.
        log.clear();
        show(fields(Beacon()));
        emit host->mainWindow()->sigSetEnable(true);
        print([&](PrintChoiceDialog *d) {
            checkedSeen = d->checkedChoices();
            d->accept();
        });
        QCOMPARE(checkedSeen, QList<bool>({true, true, true, true, true, true}));
        QCOMPARE(log.kinds().size(), 4);
    }

    // On a Z number whose products are of two beacon types, Print offers the documents of the
    // chosen product's type and names that product.
    void printFollowsTheChosenProduct()
    {
        PromptRecorder prompts;
        PrintLog log(env.tmp() + QStringLiteral("/print.log"));
        const struct { const char *product; QList<bool> enabled; } cases[] = {
            {"Tarn2 K7M PLB", {false, true, true, true, false, false}},
            {"Tarn2 K7M ELT", {false, false, true, true, false, false}},
        };
        for (const auto &c : cases) {
            Beacon b;
            QComboBox *products = showTwoProductBoard(b);
            products->setCurrentText(c.product);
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
            QCOMPARE(log.calls().at(0).data.at(4), QString(c.product));
        }
    }

    // The rear label carries the AIS identity only when the AIS line holds an MMSI: with AIS off
    // the line shows "Disable", which the label would print as the identity.
    void rearLabelAisIdentity()
    {
        PromptRecorder prompts;
        PrintLog log(env.tmp() + QStringLiteral("/print.log"));
        const struct { const char *enable; const char *line; const char *printed; } cases[] = {
            {"01", "227008680", "227008680"},
            {"00", "Disable", ""},
        };
        for (const auto &row : cases) {
            Beacon b;
            b.aisEnable = row.enable;
            show(fields(b));
            emit host->mainWindow()->sigSetEnable(true);
            QCOMPARE(lineText(page, "aisText"), QString(row.line));
            log.clear();
            print([](PrintChoiceDialog *d) {
                const QList<QCheckBox *> boxes = d->findChildren<QCheckBox *>();
                for (int i = 0; i < boxes.size(); ++i)
                    boxes.at(i)->setChecked(i == 0);
                d->accept();
            });
            QCOMPARE(log.kinds(), QList<unsigned>({PrintCordaBoxLabel}));
            QCOMPARE(log.calls().at(0).data.at(4), QString(row.printed));
        }
    }

    void registrationAndDecoder()
    {
        PromptRecorder prompts(QMessageBox::No);
        HexDialogTest::BrowserCapture browser;
        show(fields(Beacon()));
        emit host->mainWindow()->sigSetEnable(true);
        child<QPushButton>(page, "helpButton")->click();
        QCOMPARE(prompts.texts(), QStringList("To know your country registration procedure please\n"
                                              "refer to Cospas Sarsat registration website."));
        QCOMPARE(prompts.requests().at(0).informativeText,
                 QString("Open \"https://register.example/info\"?"));
        QCOMPARE(browser.texts(), QStringList());
        prompts.setYesNo(QMessageBox::Yes);
        child<QPushButton>(page, "helpButton")->click();
        QCOMPARE(browser.texts(), QStringList("https://register.example/info"));

        browser.urls.clear();
        child<QPushButton>(page, "decodeButton")->click();
        QCOMPARE(browser.texts(), QStringList("https://decoder.example/dec/decoded/1D0C7D80F6FFBFF"));
        // Only hex IDs of a decodable length reach the address.
        for (const char *bad : {"1D0C9082CEFFBF", "1D0C9082CEFFBFG", "1D0C/../x?a=1#b", ""}) {
            child<QLineEdit>(page, "hexIdText")->setText(bad);
            child<QPushButton>(page, "decodeButton")->click();
        }
        QCOMPARE(browser.urls.size(), 1);
        child<QLineEdit>(page, "hexIdText")->setText(message);
        child<QPushButton>(page, "decodeButton")->click();
        QCOMPARE(browser.texts().last(), "https://decoder.example/dec/decoded/" + message);
    }

    // Each change of the hex-ID line is decoded by the coder library; without it the box is
    // emptied.
    void decode()
    {
        QTextBrowser *box = child<QTextBrowser>(page, "textBrowser");
        child<QLineEdit>(page, "hexIdText")->setText("1D0C7D80F6FFBFF");
        const QStringList lines = box->toPlainText().split('\n');
        QVERIFY2(lines.size() >= 2, qPrintable(box->toPlainText()));
        QVERIFY(lines.at(0).left(3).toInt() > 0);

        host.reset();
        HexIDialog::setLibraryPath(env.tmp() + QStringLiteral("/none/HexIdCoder"));
        host.reset(new PageHost(QStringLiteral("dealer")));
        page = host->page();
        box = child<QTextBrowser>(page, "textBrowser");
        box->setText("old");
        child<QLineEdit>(page, "hexIdText")->setText("1D0C7D80F6FFBFF");
        HexIDialog::setLibraryPath(HexDialogTest::programLibrary());
        QCOMPARE(box->toPlainText(), QString());
    }

    // The shipped RLS country list of the program's folder.
    void shippedRlsList()
    {
        const QString bin = qEnvironmentVariable("VESSORA_BIN_DIR");
        QVERIFY(QFile::exists(rlsCountryFile(bin)));
        QVERIFY(isRlsAllowed({"232 - United Kingdom", "RLS Location Protocol"}, bin));
        QVERIFY(!isRlsAllowed({"999 - Unknown MID", "RLS Location Protocol"}, bin));
    }
};

QTEST_MAIN(TestDealerPage)
#include "test_dealer_page.moc"
