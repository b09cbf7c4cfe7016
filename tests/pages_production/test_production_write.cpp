// "Generate", "Write" and "Print" of the production page offscreen, with the stand-in coder
// library, a stand-in label library and no reachable ticket database.
#include "production_fixture.h"

#include "HexIDialog.h"
#include "TableDialog.h"
#include "liveCode.h"

#include <qt_test_env.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

using namespace ProductionTest;

namespace {

const QString serverQuestion =
    QStringLiteral("Server not reachable.\r\nProgramming not available offline.");
// A complete message of the ID 1C64000000FFBFF and its ID list as the coder gives it.
const QString message = QStringLiteral("FFFE2F8E320000007FDFFD0FA4B483E0FCCA");
const QString idList = QStringLiteral("1C64000000FFBFF|12345|") + message;

} // namespace

class TestProductionWrite : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    QString infosFile;

    // A page showing a beacon, enabled, its start-up server test not run (the ticket database
    // counts as usable until a query fails).
    static void readyPage(MwTarn2AsTab &page, Host &host, const QString &esn, bool k7m = false)
    {
        page.findChild<QTimer *>()->stop();
        host.answers << "RX";
        host.show(beaconFields(k7m ? "8001" : "8002", esn, "70000"));
        page.slotSetEnable(true);
    }
    QStringList writtenInfos() const
    {
        QFile f(infosFile);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split('\n')
                                           : QStringList();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(env.setUp());
        QVERIFY(writeStandardCatalogue(env.machineDir()));
        setLiveCodeDate(QDate(2025, 12, 13));
        HexIDialog::setLibraryPath(QStringLiteral(FAKE_CODER));
        HexIDialog::setRefreshPauseMs(0);
        MwTarn2AsTab::setPrintLibraryPath(QStringLiteral(FAKE_LABEL_PRINTER));
        infosFile = env.tmp() + "/infos.txt";
        qputenv("FAKE_INFOS_FILE", infosFile.toUtf8());
    }
    void init()
    {
        qputenv("FAKE_HEXID_LIST", idList.toUtf8());
        QFile::remove(infosFile);
    }

    void productInfos_data()
    {
        QTest::addColumn<bool>("k7m"); // the board's model
        QTest::addColumn<QString>("scan");
        QTest::addColumn<QString>("esn");
        QTest::addColumn<QString>("infos");
        QTest::addColumn<QString>("protocols");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("catalogue product")
            << true << labelText("AB1234516384") << QString()
            << "HexID:193DF380C6FFBFF|SerialNb:16384|AutoAct:true|PosDataSrc:internal|TAC:104|Aux:121.5"
            << "Standard Location ELT SN|Std Loc ELT ICAO|Standard Location Test" << QStringList();
        // The board read again after the scan keeps the label's serial number, not its ESN's.
        QTest::newRow("read again after the scan")
            << false << labelText("AB1234500001", "1030-8002A1") << "10500000-000000"
            << "HexID:193DF380C6FFBFF|SerialNb:00001|AutoAct:true|PosDataSrc:internal|TAC:105"
            << "Standard Location ELT SN|Standard Location Test" << QStringList();
        // A label not taken (no TAC for its serial number): Generate opens no coder.
        QTest::newRow("product without TAC")
            << false << labelText("AB1234500001", "1030-8003A1") << QString() << QString()
            << "" << QStringList{"TAC limit reached"};
        QTest::newRow("not in the catalogue")
            << true << labelText("AB1234500001", "1030-8004A1") << QString() << QString()
            << "" << QStringList{"TAC limit reached"};
    }
    void productInfos()
    {
        QFETCH(bool, k7m);
        QFETCH(QString, scan);
        QFETCH(QString, esn);
        QFETCH(QString, infos);
        QFETCH(QString, protocols);
        QFETCH(QStringList, boxes);
        PromptScript prompts;
        MwTarn2AsTab page;
        Host host(&page);
        readyPage(page, host, "10500000-000000", k7m);
        child<QCheckBox>(&page, "dftHexIdBox")->click();
        type(&page, "partNbLine", scan);
        if (!esn.isEmpty())
            host.show(beaconFields(k7m ? k7mCode : t60Code, esn, "70000"));
        int dialogs = 0;
        VessoraQtTest::ModalAnswerer answerer(acceptHexIdDialogs(&dialogs));
        page.slotHexIdButton();
        QCOMPARE(dialogs, infos.isEmpty() ? 0 : 1);
        QCOMPARE(writtenInfos(), infos.isEmpty() ? QStringList() : (QStringList{infos, protocols}));
        QStringList shown = prompts.texts();
        shown.removeAll(QStringLiteral("1 serial numbers remaining before TAC limit reached"));
        QCOMPARE(shown, boxes);
    }

    void generateWithoutList()
    {
        PromptScript prompts;
        MwTarn2AsTab page;
        Host host(&page);
        readyPage(page, host, "10500000-000000");
        type(&page, "partNbLine", labelText("AB1234500001", "1030-8002A1"));
        int dialogs = 0;
        VessoraQtTest::ModalAnswerer answerer(acceptHexIdDialogs(&dialogs));
        // Two entries, or none: a cancelled dialog.
        for (const QByteArray &list : {QByteArray("1C64000000FFBFF|12345"), QByteArray()}) {
            qputenv("FAKE_HEXID_LIST", list);
            page.slotHexIdButton();
            QCOMPARE(child<QLineEdit>(&page, "hexIdLine")->text(), QStringLiteral("193DF380C6FFBFF"));
        }
        QCOMPARE(dialogs, 2);
        for (const Asked &a : prompts.asked())
            QVERIFY2(!a.text.contains("HexID"), qPrintable(a.text)); // no ticket query
    }

    // A scan of another part number or serial number drops an ID generated for the scan before:
    // the beacon's own ID and LiveCode show again. The same scan again keeps it. (A K7M board:
    // 1030-8001 and 1030-80012 are K7M products.)
    void scanDropsIdOfAnotherScan_data()
    {
        QTest::addColumn<QString>("rescan");
        QTest::addColumn<bool>("kept");
        QTest::newRow("same part and serial") << labelText("AB1234500800", "1030-80012A1") << true;
        QTest::newRow("another part number") << labelText("AB1234500800", "1030-8001A1") << false;
        QTest::newRow("another serial number") << labelText("AB1234500801", "1030-80012A1") << false;
    }
    void scanDropsIdOfAnotherScan()
    {
        QFETCH(QString, rescan);
        QFETCH(bool, kept);
        PromptScript prompts;
        MwTarn2AsTab page;
        Host host(&page);
        readyPage(page, host, "10500000-000000", true);
        QCOMPARE(text(&page, "hexIdLine"), QStringLiteral("193DF380C6FFBFF"));
        child<QCheckBox>(&page, "dftHexIdBox")->click();
        type(&page, "partNbLine", labelText("AB1234500800", "1030-80012A1"));
        QCOMPARE(text(&page, "beaconTacLine"), QStringLiteral("241"));
        // An ELT with serial number of TAC 241, serial number 800.
        const QString generated = serialLocationId(4, 227, 241, 800);
        qputenv("FAKE_HEXID_LIST", idListOf(generated).toUtf8());
        int dialogs = 0;
        {
            VessoraQtTest::ModalAnswerer answerer(acceptHexIdDialogs(&dialogs));
            page.slotHexIdButton();
        }
        QCOMPARE(dialogs, 1);
        QCOMPARE(text(&page, "hexIdLine"), generated);
        type(&page, "partNbLine", rescan);
        QCOMPARE(text(&page, "hexIdLine"), kept ? generated : QStringLiteral("193DF380C6FFBFF"));
    }

    // The serial shown was never checked against the ticket database, which does not answer:
    // one box before any table, nothing written.
    void writeWithoutDatabase()
    {
        PromptScript prompts;
        MwTarn2AsTab page;
        Host host(&page);
        readyPage(page, host, "10500042-251201");
        prompts.answer(serverQuestion, QMessageBox::No);
        page.slotTimeOut(); // offline
        type(&page, "partNbLine", labelText("AB1234500042", "1030-8002A1"));
        prompts.clear();
        int tables = 0;
        VessoraQtTest::ModalAnswerer answerer([&](QWidget *w) {
            auto *dialog = qobject_cast<TableDialog *>(w);
            if (!dialog)
                return false;
            ++tables;
            dialog->accept();
            return true;
        });
        page.slotWriteConfig();
        QCOMPARE(tables, 0);
        QCOMPARE(prompts.texts(),
                 QStringList{"Database not connected\r\nWrite parameters unavailable"});
        const Asked &a = prompts.asked().first();
        QCOMPARE(a.title, QStringLiteral("Warning"));
        QCOMPARE(a.icon, QMessageBox::Warning);
        QVERIFY(!a.hasParent);
        QVERIFY(host.writes.isEmpty());
    }

    void print()
    {
        PromptScript prompts;
        MwTarn2AsTab page;
        Host host(&page);
        readyPage(page, host, "10500000-000000", true);
        type(&page, "partNbLine", labelText("AB1234501234", "1030-80012A1"));
        QVariant entries;
        QVariant kind;
        bool printed = true;
        VessoraQtTest::ModalAnswerer answerer([&](QWidget *w) {
            if (w->objectName() != QLatin1String("fakePrintDialog"))
                return false;
            entries = w->property("printData");
            kind = w->property("kind");
            printed = w->property("printedData").toBool();
            static_cast<QDialog *>(w)->reject();
            return true;
        });
        child<QPushButton>(&page, "printButton")->click();
        QCOMPARE(kind.toUInt(), 2u);
        QCOMPARE(entries.toStringList(),
                 (QStringList{"01234", "193DF380C6FFBFF", "true",
                              labelText("AB1234501234", "1030-80012A1"), ""}));
        QVERIFY(!printed);

        // Without the library: one debug line, nothing shown.
        MwTarn2AsTab::setPrintLibraryPath(env.tmp() + "/nowhere/LabelPrinter");
        child<QPushButton>(&page, "printButton")->click();
        QCOMPARE(answerer.count(), 1);
        MwTarn2AsTab::setPrintLibraryPath(QStringLiteral(FAKE_LABEL_PRINTER));
    }
};

QTEST_MAIN(TestProductionWrite)
#include "test_production_write.moc"
