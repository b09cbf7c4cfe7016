// End to end through the main window against the beacon simulator, the private ticket server and
// the private print queue: the production tab checks, writes and prints the identity it keeps
// after the server's questions (the serial number and part number kept, and their TAC), and
// takes a label only for the board at hand (the label's product of the board's model, by one
// rule of model codes; a board of model code 0 takes either model's, and keeps the model of the
// label taken through every later read, Write and Print). "Already used" reads every ticket of
// the pair.
#include "production_fixture.h"
#include "served_machine.h"

#include "HexIDialog.h"
#include "PgTestServer.h"
#include "TableDialog.h"
#include "PrivateCups.h"
#include "coder_accept.h"
#include "liveCode.h"
#include "print_readback.h"
#include "session_fixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextBrowser>

#include <memory>

using namespace ProductionTest;
using namespace SessionTest;

namespace {

// The simulator's board: its PCB identification and the ID of its default LiveCode (an
// orbitography ID of country 227).
const QString hardware = QStringLiteral("0012345");
const QString notForBoard = QStringLiteral("The label is not for this board.");
const QString alreadyUsed = QStringLiteral("The serial number is already used.");
// The hardware of another board, whose tickets hold serial numbers.
const QString otherBoard = QStringLiteral("OTHERBRD");
constexpr quint16 k7mModel = 0x8001;
constexpr quint16 t60Model = 0x8002;

std::vector<uint8_t> modelCodeBytes(quint16 code)
{
    return {uint8_t(code & 0xFF), uint8_t(code >> 8)};
}

QString committedText(beaconsim::Simulator &sim, const char *path)
{
    return QString::fromLatin1(QByteArray::fromHex(hex(sim.committedValue(path))));
}

} // namespace

class TestProductionBoard : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    VessoraPg::TestServer pg;
    VessoraQtTest::PrivateCups cups;

    // The simulator with the sample layout, the model code and an ESN (the layout's unless
    // told), the window connected to it and showing its production tab.
    struct Session
    {
        std::unique_ptr<beaconsim::Simulator> sim;
        std::unique_ptr<MainWindow> window;
        MwTarn2AsTab *page = nullptr;
    };
    bool open(Session &s, quint16 modelCode, const QByteArray &esn = QByteArray())
    {
        s.sim = startBeacon(env, QStringLiteral("xml/nv_56.xml"), sampleLayout());
        if (!s.sim || !s.sim->setValue("product/beacon_model_code", modelCodeBytes(modelCode)))
            return false;
        if (!esn.isEmpty()
            && !s.sim->setValue("product/esn", std::vector<uint8_t>(esn.cbegin(), esn.cend())))
            return false;
        s.window = std::make_unique<MainWindow>();
        s.page = s.window->findChild<MwTarn2AsTab *>();
        if (!s.page || !connectWindow(s.window.get()))
            return false;
        s.window->findChild<QTabWidget *>("tabWidget")->setCurrentWidget(s.page);
        return QTest::qWaitFor([&s] { return !text(s.page, "beaconSnLine").isEmpty(); }, 10000);
    }
    // The board's model code changed in its NVRAM and the board read again.
    static bool readAgain(Session &s, quint16 modelCode)
    {
        if (!s.sim->setValue("product/beacon_model_code", modelCodeBytes(modelCode)))
            return false;
        Infos infos(s.window.get());
        button(s.window.get(), "readAllButton")->click();
        return QTest::qWaitFor([&] { return infos.count > 0 && idle(s.window.get()); }, 30000);
    }
    // Generate with the real coder library, "Default" unticked first; the coder's ID list.
    static QStringList generate(MwTarn2AsTab *page)
    {
        auto *dft = child<QCheckBox>(page, "dftHexIdBox");
        if (dft->isChecked())
            dft->click();
        QStringList ids;
        VessoraQtTest::ModalAnswerer answerer(HexDialogTest::acceptHexIdDialog(&ids));
        child<QPushButton>(page, "hexIdButton")->click();
        return ids;
    }
    // Write with its table accepted.
    static void write(MwTarn2AsTab *page)
    {
        VessoraQtTest::ModalAnswerer answerer(acceptTables());
        child<QPushButton>(page, "writeButton")->click();
    }
    // The LiveCode record Write makes of the coder's ID list for the simulator's board.
    static QString recordOf(const QStringList &ids)
    {
        const QString record = ids.value(2) + liveCodeStamp(hardware);
        return record + liveCodeTrailer(record);
    }
    // Whether the simulator committed that ESN and LiveCode within a while.
    static bool written(Session &s, const QString &esn, const QString &record)
    {
        return QTest::qWaitFor(
            [&] {
                return idle(s.window.get()) && committedText(*s.sim, "product/esn") == esn
                       && QString::fromLatin1(hex(s.sim->committedValue("perm/LiveCode/code")))
                              == record;
            },
            30000);
    }
    // Write with no question: the beacon gets the ESN of the TAC and serial number kept and the
    // first ID generated, and the ticket stored holds them with the part kept.
    void writeKept(Session &s, PromptScript &prompts, const QStringList &ids, int tac, int serial,
                   const QString &part)
    {
        prompts.clear();
        write(s.page);
        const QString esn =
            QString::number(tac) + QString::number(serial).rightJustified(5, '0') + "-251201";
        QVERIFY2(written(s, esn, recordOf(ids)), qPrintable(prompts.texts().join(" / ")));
        QCOMPARE(prompts.texts(), QStringList());
        QCOMPARE(tickets().split('\n').last(),
                 QStringLiteral("%1|%2|%3|%4").arg(serial).arg(part).arg(tac).arg(ids.at(0)));
    }

    // The live-usage limit the simulator committed, in minutes.
    static unsigned liveUsage(Session &s)
    {
        const std::vector<uint8_t> bytes =
            s.sim->committedValue("param/liveMode/live_usage_fail_limite_mn");
        return bytes.size() == 2 ? unsigned(bytes[0] | bytes[1] << 8) : 0;
    }
    // Write once more, the comparison table accepted; true once its five values were written
    // and each read back.
    static bool writeAgain(Session &s)
    {
        Infos infos(s.window.get());
        write(s.page);
        return QTest::qWaitFor([&] { return infos.count >= 5 && idle(s.window.get()); }, 60000);
    }
    // Another board put in front of the pen: the simulator's PCB identification, model code,
    // ESN and LiveCode changed in place (the connection stays open).
    static bool putBoard(Session &s, const QByteArray &pcb, quint16 modelCode,
                         const QByteArray &esn, const QString &liveCode)
    {
        std::vector<uint8_t> ident(pcb.cbegin(), pcb.cend());
        ident.resize(30, 0);
        const QByteArray record = QByteArray::fromHex(liveCode.toLatin1());
        return s.sim->setValue("product/pcb_ident", ident)
               && s.sim->setValue("product/beacon_model_code", modelCodeBytes(modelCode))
               && s.sim->setValue("product/esn", std::vector<uint8_t>(esn.cbegin(), esn.cend()))
               && s.sim->setValue("perm/LiveCode/code",
                                  std::vector<uint8_t>(record.cbegin(), record.cend()));
    }
    // One parameter read, as the tree page reads it.
    static bool readOne(Session &s, const QString &path)
    {
        Infos infos(s.window.get());
        s.window->slotReadExt(path.section('/', -1), path);
        return QTest::qWaitFor([&] { return infos.count > 0 && idle(s.window.get()); }, 30000);
    }
    static QString info(Session &s)
    {
        return child<QTextBrowser>(s.page, "infoBrowser")->toPlainText();
    }
    static bool k7mTicked(Session &s)
    {
        const bool k7m = child<QCheckBox>(s.page, "k7mBox")->isChecked();
        return k7m != child<QCheckBox>(s.page, "t60Box")->isChecked() && k7m;
    }
    // The models of a board's tickets, oldest first.
    QString ticketModels() { return ticketModelsOf(hardware); }
    QString ticketModelsOf(const QString &board)
    {
        return pg.psql("vsr", "SELECT string_agg(bType, ',' ORDER BY dateAdded) FROM "
                              "dbo.tarn2_ticket_machine WHERE hardware = '" + board + "'")
            .trimmed();
    }

    QString tickets() { return ticketsOf(hardware); }
    QString ticketsOf(const QString &board)
    {
        return pg.psql("vsr", "SELECT serial || '|' || partNumber || '|' || tac || '|' || HexID "
                              "FROM dbo.tarn2_ticket_machine WHERE hardware = '" + board + "'")
            .trimmed();
    }
    // A ticket row of that hardware: "serial, 'part', tac".
    void insertTicket(const QString &board, const QString &record)
    {
        sql("SET ROLE " + pg.user()
            + "; INSERT INTO dbo.tarn2_ticket_machine (serial, partNumber, tac, software, "
              "hardware, changed_by, dateProg, HexID, bType, battSize, squelch, csFreq, homFreq) "
              "VALUES (" + record + ", '2.05', '" + board + "', 'ws', '2025-11-01', "
              "'9C6000000000001', 'K7M', 'Small', '400-800', '406.04Mhz', '121.5Mhz / 243Mhz')");
    }
    // Print with the real label library: Print in its dialog, the private queue chosen in the
    // system print dialog; the job's PDF.
    QString printLabels(MwTarn2AsTab *page)
    {
        const int before = cups.jobs().size();
        bool pressed = false;
        VessoraQtTest::ModalAnswerer answerer([&pressed](QWidget *w) {
            if (auto *system = qobject_cast<QPrintDialog *>(w)) {
                system->printer()->setPrinterName(VessoraQtTest::PrivateCups::pdfQueue());
                system->accept();
                return true;
            }
            auto *print = w->findChild<QPushButton *>(QStringLiteral("pushButtonPrint"));
            if (!print || pressed)
                return false;
            // Clicked from the event loop, so that the print dialog it opens is answered too.
            pressed = true;
            QMetaObject::invokeMethod(print, "click", Qt::QueuedConnection);
            return true;
        });
        child<QPushButton>(page, "printButton")->click();
        const QStringList jobs = cups.waitForJobs(before + 1, 60000);
        return jobs.size() > before ? jobs.last() : QString();
    }
    void sql(const QString &statement)
    {
        bool ok = false;
        pg.psql("vsr", statement, &ok);
        QVERIFY2(ok, qPrintable(statement + ": " + pg.lastError()));
    }

private slots:
    void initTestCase()
    {
        const QString error = setUpServedMachine(env, pg);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        HexDialogTest::useProgramCoder();
        setLiveCodeDate(QDate(2025, 12, 13));
        QVERIFY(Readback::linkTools());
        QVERIFY2(cups.start(), qPrintable(cups.error()));
        MwTarn2AsTab::setPrintLibraryPath(qEnvironmentVariable("VESSORA_BIN_DIR")
                                          + QStringLiteral("/LabelPrinter"));
    }
    void init()
    {
        sql("DELETE FROM dbo.tarn2_ticket_machine WHERE hardware IN ('" + hardware + "', '"
            + otherBoard + "', '0099999')");
    }

    // The "already used" check runs for the pair that will be written: the serial number and
    // the TAC of its block in the part kept after the server's questions. Another board holding
    // that pair asks, be the serial number scanned or the server's; Continue writes the pair, and
    // Write's own checks, made for it, ask nothing more.
    void usedCheckOfTheKeptPair_data()
    {
        QTest::addColumn<quint16>("model");
        QTest::addColumn<QString>("record"); // this board's on the server; empty: none
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("question"); // answered No; empty: none
        QTest::addColumn<int>("serial");       // kept, and held by the other board
        QTest::addColumn<int>("tac");
        QTest::addColumn<QString>("part");
        QTest::newRow("the scanned serial number")
            << k7mModel << QString() << labelText("AB1234500850") << QString() << 850 << 103
            << "1030-8001";
        QTest::newRow("the server's serial number, of the other TAC block")
            << k7mModel << "16500, '1030-8001', 104" << labelText("AB1234500850")
            << "Serial number differ from server." << 16500 << 104 << "1030-8001";
        // The scanned serial number kept (the default answer), the server's part taken: its
        // TAC is 105.
        QTest::newRow("the scanned serial number in the server's part")
            << t60Model << "851, '1030-8002', 105" << labelText("AB1234500850")
            << "Part number differ from server." << 850 << 105 << "1030-8002";
    }
    void usedCheckOfTheKeptPair()
    {
        QFETCH(quint16, model);
        QFETCH(QString, record);
        QFETCH(QString, label);
        QFETCH(QString, question);
        QFETCH(int, serial);
        QFETCH(int, tac);
        QFETCH(QString, part);
        if (!record.isEmpty())
            insertTicket(hardware, record);
        insertTicket(otherBoard, QStringLiteral("%1, '%2', %3").arg(serial).arg(part).arg(tac));
        PromptScript prompts;
        Session s;
        QVERIFY(open(s, model));
        if (!question.isEmpty())
            prompts.answer(question, QMessageBox::No);
        type(s.page, "partNbLine", label);
        QVERIFY2(prompts.texts().count(alreadyUsed) == 1, qPrintable(prompts.texts().join(" / ")));
        // Asked after the server's questions, of what they kept.
        QCOMPARE(prompts.texts().last(), alreadyUsed);
        const QString serialText = QString::number(serial).rightJustified(5, '0');
        QCOMPARE(text(s.page, "beaconSnLine"), serialText);
        QCOMPARE(text(s.page, "beaconTacLine"), QString::number(tac));

        const QStringList ids = generate(s.page);
        QCOMPARE(ids.size(), 3);
        writeKept(s, prompts, ids, tac, serial, part);
    }

    // The label pair carries what the beacon gets: the serial number and part number kept after
    // the server's questions, in the S/N text and the Data Matrix alike; the beacon's own label
    // prints as it was scanned.
    void labelsCarryTheKeptIdentity_data()
    {
        QTest::addColumn<QString>("record"); // this board's on the server; empty: none
        QTest::addColumn<QString>("question"); // answered No; empty: none
        QTest::addColumn<QString>("printedLabel");
        const QString label = labelText("AB1234500850");
        QTest::newRow("the scanned label") << QString() << QString() << label;
        QTest::newRow("the server's serial number")
            << "16500, '1030-8001', 104" << "Serial number differ from server."
            << labelText("AB1234516500");
        QTest::newRow("the server's part number")
            << "850, '1030-80012', 241" << "Part number differ from server."
            << labelText("AB1234500850", "1030-80012A1");
    }
    void labelsCarryTheKeptIdentity()
    {
        QFETCH(QString, record);
        QFETCH(QString, question);
        QFETCH(QString, printedLabel);
        if (!record.isEmpty())
            insertTicket(hardware, record);
        PromptScript prompts;
        Session s;
        QVERIFY(open(s, k7mModel));
        if (!question.isEmpty())
            prompts.answer(question, QMessageBox::No);
        type(s.page, "partNbLine", labelText("AB1234500850"));
        QVERIFY(child<QPushButton>(s.page, "printButton")->isEnabled());
        const QString hexId = text(s.page, "hexIdLine");

        const QString pdf = printLabels(s.page);
        QVERIFY2(!pdf.isEmpty(), qPrintable(prompts.texts().join(" / ")));
        const QString printed = Readback::text(pdf);
        const QString serialField = "S/N:" + printedLabel.section(';', 0, 0);
        QVERIFY2(printed.contains(serialField), qPrintable(serialField + " in\n" + printed));
        QVERIFY2(printed.contains(hexId), qPrintable(hexId + " in\n" + printed));
        QTemporaryDir dir;
        QStringList symbols{hexId, printedLabel};
        symbols.sort();
        QCOMPARE(Readback::dataMatrixTexts(Readback::rasterise(pdf, dir.path(), 600), 2), symbols);
    }

    // One rule gives the board's model and the label product's: 0x8001 K7M, any other code above
    // 0x7FFF T-60. A board of model code 0 takes a label of either model, and the model of the
    // label taken is the one ticked, written and recorded.
    void labelOfTheModelCodesModel_data()
    {
        QTest::addColumn<quint16>("model");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("taken");
        const QString k7mLabel = labelText("AB1234500330");
        const QString t60Label = labelText("AB1234500330", "1030-8002A1");
        QTest::newRow("model code 8003, a T-60 label") << quint16(0x8003) << t60Label << true;
        QTest::newRow("model code 9000, a T-60 label") << quint16(0x9000) << t60Label << true;
        QTest::newRow("model code 9000, a K7M label") << quint16(0x9000) << k7mLabel << false;
        QTest::newRow("model code 0, a K7M label") << quint16(0) << k7mLabel << true;
        QTest::newRow("model code 0, a T-60 label") << quint16(0) << t60Label << true;
    }
    void labelOfTheModelCodesModel()
    {
        QFETCH(quint16, model);
        QFETCH(QString, label);
        QFETCH(bool, taken);
        PromptScript prompts;
        Session s;
        QVERIFY(open(s, model));
        type(s.page, "partNbLine", label);
        if (!taken) {
            QCOMPARE(prompts.texts(), QStringList(notForBoard));
            QVERIFY(!child<QPushButton>(s.page, "writeButton")->isEnabled());
            return;
        }
        QCOMPARE(prompts.texts(), QStringList());
        QVERIFY(child<QPushButton>(s.page, "writeButton")->isEnabled());
        const bool k7m = label.contains("1030-8001A1");
        QCOMPARE(child<QCheckBox>(s.page, "k7mBox")->isChecked(), k7m);
        QCOMPARE(child<QCheckBox>(s.page, "t60Box")->isChecked(), !k7m);
    }

    // A board of model code 0 scanned with a K7M label, then a T-60 one: the T-60 is written and
    // recorded.
    void modelCodeZeroTakesTheLastLabelsModel()
    {
        PromptScript prompts;
        Session s;
        QVERIFY(open(s, 0));
        type(s.page, "partNbLine", labelText("AB1234500330"));
        QVERIFY(child<QCheckBox>(s.page, "k7mBox")->isChecked());
        type(s.page, "partNbLine", labelText("AB1234500330", "1030-8002A1"));
        QVERIFY(child<QCheckBox>(s.page, "t60Box")->isChecked());
        const QStringList ids = generate(s.page);
        QCOMPARE(ids.size(), 3);
        write(s.page);
        QVERIFY2(written(s, "10500330-251201", recordOf(ids)), qPrintable(prompts.texts().join(" / ")));
        QCOMPARE(pg.psql("vsr", "SELECT bType FROM dbo.tarn2_ticket_machine WHERE hardware = '"
                                    + hardware + "'")
                     .trimmed(),
                 QStringLiteral("T-60"));
    }

    // The model the label settled is the board's for as long as it is the board at hand: the
    // board read again after Write, after Read and after a second Write keeps it, in the boxes,
    // the label pair (a K7M label carries 277-287MHZ), every ticket and the live-usage limit
    // (397 minutes for a K7M with a small battery, 1378 for a T-60). A board of another PCB
    // identification starts again from its code.
    void settledModelKept_data()
    {
        QTest::addColumn<quint16>("model");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("k7m");
        QTest::addColumn<int>("tac");
        const QString k7mLabel = labelText("AB1234500330");
        const QString t60Label = labelText("AB1234500330", "1030-8002A1");
        QTest::newRow("K7M board, its K7M label") << k7mModel << k7mLabel << true << 103;
        QTest::newRow("model code 0, a K7M label") << quint16(0) << k7mLabel << true << 103;
        QTest::newRow("model code 0, a T-60 label") << quint16(0) << t60Label << false << 105;
    }
    void settledModelKept()
    {
        QFETCH(quint16, model);
        QFETCH(QString, label);
        QFETCH(bool, k7m);
        QFETCH(int, tac);
        const QString modelName = k7m ? QStringLiteral("K7M") : QStringLiteral("T-60");
        const unsigned limit = k7m ? 397 : 1378;
        PromptScript prompts;
        Session s;
        QVERIFY(open(s, model));
        type(s.page, "partNbLine", label);
        QCOMPARE(k7mTicked(s), k7m);

        const QStringList ids = generate(s.page);
        QCOMPARE(ids.size(), 3);
        QVERIFY(writeAgain(s));
        QVERIFY2(written(s, QString::number(tac) + "00330-251201", recordOf(ids)),
                 qPrintable(prompts.texts().join(" / ")));
        QCOMPARE(liveUsage(s), limit);
        // Read again after Write.
        QCOMPARE(k7mTicked(s), k7m);

        const QString pdf = printLabels(s.page);
        QVERIFY(!pdf.isEmpty());
        QCOMPARE(Readback::text(pdf).contains("277-287MHZ"), k7m);

        // Read, then a second Write.
        QVERIFY(readAgain(s, model));
        QCOMPARE(k7mTicked(s), k7m);
        prompts.clear();
        QVERIFY(writeAgain(s));
        QCOMPARE(prompts.texts(), QStringList());
        QCOMPARE(ticketModels(), modelName + ',' + modelName);
        QCOMPARE(liveUsage(s), limit);
        QCOMPARE(k7mTicked(s), k7m);

        // Another board: its own code's model.
        const QByteArray other("0099999");
        std::vector<uint8_t> ident(other.cbegin(), other.cend());
        ident.resize(30, 0);
        QVERIFY(s.sim->setValue("product/pcb_ident", ident));
        QVERIFY(readAgain(s, model));
        QCOMPARE(text(s.page, "txIdLine"), QString::fromLatin1(other));
        QCOMPARE(k7mTicked(s), model == k7mModel);
    }

    // "Already used" reads every ticket of the pair: another board's ticket asks, be this
    // board's own one for the pair older or newer; this board's own ticket alone asks nothing.
    // Continued, the pair is written and Write asks nothing more.
    void usedCheckOfEveryTicket_data()
    {
        QTest::addColumn<QStringList>("holders"); // of the pair 850 / 103, oldest first
        QTest::addColumn<bool>("asked");
        QTest::newRow("another board's ticket, then this board's")
            << QStringList{otherBoard, hardware} << true;
        QTest::newRow("this board's ticket, then another board's")
            << QStringList{hardware, otherBoard} << true;
        QTest::newRow("this board's ticket only") << QStringList{hardware} << false;
    }
    void usedCheckOfEveryTicket()
    {
        QFETCH(QStringList, holders);
        QFETCH(bool, asked);
        for (const QString &board : holders)
            insertTicket(board, QStringLiteral("850, '1030-8001', 103"));
        PromptScript prompts;
        Session s;
        QVERIFY(open(s, k7mModel));
        type(s.page, "partNbLine", labelText("AB1234500850"));
        QCOMPARE(prompts.texts().count(alreadyUsed), asked ? 1 : 0);
        QCOMPARE(text(s.page, "beaconSnLine"), QStringLiteral("00850"));

        const QStringList ids = generate(s.page);
        QCOMPARE(ids.size(), 3);
        writeKept(s, prompts, ids, 103, 850, "1030-8001");
    }

    // A four-digit label whose kept serial number has five digits (the server's, kept) prints a
    // Data Matrix text of the long form, which the page's own scan takes with that serial
    // number.
    void fourDigitLabelOfAFiveDigitSerial()
    {
        insertTicket(hardware, QStringLiteral("16500, '1030-8001', 104"));
        PromptScript prompts;
        Session s;
        QVERIFY(open(s, k7mModel));
        prompts.answer(QStringLiteral("Serial number differ from server."), QMessageBox::No);
        type(s.page, "partNbLine", labelText("0850        "));
        QCOMPARE(text(s.page, "beaconSnLine"), QStringLiteral("16500"));
        const QString hexId = text(s.page, "hexIdLine");

        const QString pdf = printLabels(s.page);
        QVERIFY2(!pdf.isEmpty(), qPrintable(prompts.texts().join(" / ")));
        QTemporaryDir dir;
        QStringList symbols = Readback::dataMatrixTexts(Readback::rasterise(pdf, dir.path(), 600), 2);
        symbols.removeAll(hexId);
        QCOMPARE(symbols, QStringList(labelText("SN0000016500")));

        // Another label scanned (its own serial number kept), then the printed text scanned
        // back: the printed label's serial number and TAC.
        prompts.clearRules();
        type(s.page, "partNbLine", labelText("AB1234500851"));
        QCOMPARE(text(s.page, "beaconSnLine"), QStringLiteral("00851"));
        prompts.clear();
        type(s.page, "partNbLine", symbols.first());
        QVERIFY2(child<QPushButton>(s.page, "writeButton")->isEnabled(),
                 qPrintable(prompts.texts().join(" / ")));
        QCOMPARE(text(s.page, "beaconSnLine"), QStringLiteral("16500"));
        QCOMPARE(text(s.page, "beaconTacLine"), QStringLiteral("104"));
    }

    // The server's record of this K7M board differs from the label and the operator keeps the
    // server's serial number, or part number: the TAC line, the coder's TAC and Write's check
    // follow what the page kept, and the server's identity is generated, written and recorded.
    void serverIdentityKept_data()
    {
        QTest::addColumn<QString>("record"); // serial, part number, TAC of the server's record
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("question"); // answered No
        QTest::addColumn<int>("serial");       // kept
        QTest::addColumn<QString>("part");
        QTest::addColumn<int>("tac");
        // 1030-8001 has TAC 103 for serial numbers below 16384, 104 above.
        QTest::newRow("the server's serial number, of the other TAC block")
            << "16500, '1030-8001', 104" << labelText("AB1234500850")
            << "Serial number differ from server." << 16500 << "1030-8001" << 104;
        // 1030-80012 (TAC 241) and 1030-8001 are both K7M products.
        QTest::newRow("the server's part number")
            << "850, '1030-8001', 103" << labelText("AB1234500850", "1030-80012A1")
            << "Part number differ from server." << 850 << "1030-8001" << 103;
    }
    void serverIdentityKept()
    {
        QFETCH(QString, record);
        QFETCH(QString, label);
        QFETCH(QString, question);
        QFETCH(int, serial);
        QFETCH(QString, part);
        QFETCH(int, tac);
        insertTicket(hardware, record);
        PromptScript prompts;
        Session s;
        QVERIFY(open(s, k7mModel));
        prompts.answer(question, QMessageBox::No);
        type(s.page, "partNbLine", label);
        QVERIFY2(prompts.texts().contains(question), qPrintable(prompts.texts().join(" / ")));
        const QString serialText = QString::number(serial).rightJustified(5, '0');
        QCOMPARE(text(s.page, "beaconSnLine"), serialText);
        QCOMPARE(text(s.page, "beaconTacLine"), QString::number(tac));

        const QStringList ids = generate(s.page);
        QCOMPARE(ids.size(), 3);
        // An ELT with serial number of the kept TAC and serial number, in the country of the
        // board's ID.
        QCOMPARE(ids.at(0), serialLocationId(4, 227, tac, serial));
        writeKept(s, prompts, ids, tac, serial, part);
    }

    // A label of another model than the board's is refused at the scan; the board's own
    // model's label is taken. When the board read again before Write is of another model, or
    // erased, Write refuses the label too, though the ID fits the label and the board's ESN,
    // and so does a scan; read as it was, the ID generated for the label is written and
    // recorded.
    void labelOfTheBoardsModel_data()
    {
        QTest::addColumn<quint16>("model");
        QTest::addColumn<QString>("otherLabel");
        QTest::addColumn<QString>("ownLabel");
        QTest::addColumn<int>("tac");
        QTest::addColumn<QString>("part");
        QTest::addColumn<quint16>("changedModel");
        QTest::addColumn<QString>("changedDetails"); // of the own label's refusal then
        QTest::newRow("K7M board, then a T-60")
            << k7mModel << labelText("AB1234500330", "1030-8002A1") << labelText("AB1234500330")
            << 103 << "1030-8001" << t60Model
            << "Part number 1030-8001 is \"Tarn2 K7M ELT\" of the K7M model (Z 32769); the board "
               "is of the T-60 model (model code 8002).\nScan this board's own label.";
        QTest::newRow("T-60 board, then erased")
            << t60Model << labelText("AB1234500330") << labelText("AB1234500330", "1030-8002A1")
            << 105 << "1030-8002" << quint16(0xFFFF)
            << "The board's model code reads FFFF: an erased board has no model to take a label "
               "for.\nGive the board its model code and read it again, then scan its label.";
    }
    void labelOfTheBoardsModel()
    {
        QFETCH(quint16, model);
        QFETCH(QString, otherLabel);
        QFETCH(QString, ownLabel);
        QFETCH(int, tac);
        QFETCH(QString, part);
        QFETCH(quint16, changedModel);
        QFETCH(QString, changedDetails);
        PromptScript prompts;
        Session s;
        // The board's ESN holds the label's TAC and serial number with another date.
        QVERIFY(open(s, model, QByteArray::number(tac) + "00330-251213"));
        QSignalSpy writes(s.page, &MwTarn2AsTab::sigWriteParam);
        const QByteArray esnBefore = hex(s.sim->committedValue("product/esn"));

        type(s.page, "partNbLine", otherLabel);
        QCOMPARE(prompts.texts(), QStringList(notForBoard));
        QVERIFY(!child<QPushButton>(s.page, "writeButton")->isEnabled());
        QCOMPARE(text(s.page, "beaconTacLine"), QString::number(tac)); // the board's, kept

        prompts.clear();
        type(s.page, "partNbLine", ownLabel);
        QCOMPARE(prompts.texts(), QStringList());
        QCOMPARE(text(s.page, "beaconTacLine"), QString::number(tac));
        QVERIFY(child<QPushButton>(s.page, "writeButton")->isEnabled());

        // The board's model code changed and read alone before Write (read with its PCB
        // identification, it is another board): refused, nothing written or recorded.
        QVERIFY(s.sim->setValue("product/beacon_model_code", modelCodeBytes(changedModel)));
        QVERIFY(readOne(s, "product/beacon_model_code"));
        QCOMPARE(generate(s.page).size(), 3);
        prompts.clear();
        write(s.page);
        QCOMPARE(prompts.texts(), QStringList(notForBoard));
        QVERIFY(prompts.asked().last().informativeText.contains("\nNothing was written.\n"));
        QCOMPARE(writes.count(), 0);
        QCOMPARE(tickets(), QString());
        QCOMPARE(hex(s.sim->committedValue("product/esn")), esnBefore);
        // Nor does a scan take the label for that board.
        prompts.clear();
        type(s.page, "partNbLine", ownLabel);
        QCOMPARE(prompts.texts(), QStringList(notForBoard));
        QCOMPARE(prompts.asked().last().informativeText, changedDetails);
        QVERIFY(!child<QPushButton>(s.page, "writeButton")->isEnabled());

        // The board as it was, its label scanned again: written and recorded.
        QVERIFY(readAgain(s, model));
        type(s.page, "partNbLine", ownLabel);
        const QStringList ids = generate(s.page);
        QCOMPARE(ids.size(), 3);
        prompts.clear();
        write(s.page);
        const QString esn = QString::number(tac) + "00330-251201";
        QVERIFY2(written(s, esn, recordOf(ids)), qPrintable(prompts.texts().join(" / ")));
        QCOMPARE(tickets(), QStringLiteral("330|%1|%2|%3").arg(part).arg(tac).arg(ids.at(0)));
    }

    // Board 1's K7M label scanned and an ID generated for it; then another board in front of
    // the pen (the simulator's PCB identification, model code and ESN changed in place) and
    // read: it keeps nothing of board 1. The page shows it as read and asks for its label;
    // Generate, Print and Write do nothing for it. Its own label scanned: its own identity is
    // written, recorded and printed.
    void anotherBoardStartsAnew_data()
    {
        QTest::addColumn<quint16>("model");
        QTest::addColumn<QByteArray>("esn"); // board 2's
        QTest::addColumn<QString>("label");  // board 2's, a T-60's
        QTest::addColumn<QString>("esnWritten");
        QTest::addColumn<QString>("ticket");
        QTest::newRow("a fresh board of model code 0")
            << quint16(0) << QByteArray("000042-") << labelText("AB1234500042", "1030-8002A1")
            << "10500042-251201" << "42|1030-8002|105";
        QTest::newRow("a T-60 board already programmed")
            << t60Model << QByteArray("10501110-260601")
            << labelText("AB1234501110", "1030-8002A1") << "10501110-251201"
            << "1110|1030-8002|105";
    }
    void anotherBoardStartsAnew()
    {
        QFETCH(quint16, model);
        QFETCH(QByteArray, esn);
        QFETCH(QString, label);
        QFETCH(QString, esnWritten);
        QFETCH(QString, ticket);
        PromptScript prompts;
        Session s;
        QVERIFY(open(s, k7mModel));
        type(s.page, "partNbLine", labelText("AB1234500330"));
        const QStringList ids1 = generate(s.page);
        QCOMPARE(ids1.size(), 3);
        QCOMPARE(text(s.page, "hexIdLine"), ids1.at(0));

        const QByteArray board2("0099999");
        std::vector<uint8_t> ident(board2.cbegin(), board2.cend());
        ident.resize(30, 0);
        QVERIFY(s.sim->setValue("product/pcb_ident", ident));
        QVERIFY(s.sim->setValue("product/esn", std::vector<uint8_t>(esn.cbegin(), esn.cend())));
        const QByteArray liveCodeBefore = hex(s.sim->committedValue("perm/LiveCode/code"));
        QVERIFY(readAgain(s, model));

        // Shown as read, the operator told.
        QCOMPARE(text(s.page, "txIdLine"), QString::fromLatin1(board2));
        const QString esnRead = QString::fromLatin1(esn);
        QCOMPARE(text(s.page, "beaconSnLine"), esnRead.section('-', 0, 0).right(5));
        QCOMPARE(text(s.page, "dateLine"), esnRead.section('-', 1));
        QCOMPARE(text(s.page, "hexIdLine"), liveCodeHexId(QString::fromLatin1(liveCodeBefore)));
        QCOMPARE(text(s.page, "partNbLine"), QString());
        QVERIFY(info(s).contains("Another board is in front of the pen"));
        QCOMPARE(k7mTicked(s), false);
        for (const char *name : {"writeButton", "printButton", "hexIdButton"})
            QVERIFY2(!child<QPushButton>(s.page, name)->isEnabled(), name);

        // Generate, Print and Write called all the same: nothing opens, nothing is written.
        int dialogs = 0;
        {
            VessoraQtTest::ModalAnswerer answerer([&dialogs](QWidget *w) {
                if (qobject_cast<TableDialog *>(w) || qobject_cast<HexIDialog *>(w)
                    || w->findChild<QPushButton *>(QStringLiteral("pushButtonPrint"))) {
                    ++dialogs;
                    static_cast<QDialog *>(w)->reject();
                    return true;
                }
                return false;
            });
            QSignalSpy writes(s.page, &MwTarn2AsTab::sigWriteParam);
            prompts.clear();
            s.page->slotHexIdButton();
            s.page->slotPrintLabels();
            s.page->slotWriteConfig();
            QCOMPARE(dialogs, 0);
            QCOMPARE(writes.count(), 0);
            QCOMPARE(prompts.texts(), QStringList("The identity to write is not whole."));
            QVERIFY(prompts.asked().last().informativeText.contains("Nothing was written."));
        }
        QCOMPARE(committedText(*s.sim, "product/esn"), esnRead);
        QCOMPARE(ticketsOf(QString::fromLatin1(board2)), QString());

        // Its own label: its own identity.
        prompts.clear();
        type(s.page, "partNbLine", label);
        QCOMPARE(prompts.texts(), QStringList());
        QVERIFY(info(s).isEmpty());
        const QStringList ids2 = generate(s.page);
        QCOMPARE(ids2.size(), 3);
        write(s.page);
        const QString record = ids2.at(2) + liveCodeStamp(QString::fromLatin1(board2));
        QVERIFY2(written(s, esnWritten, record + liveCodeTrailer(record)),
                 qPrintable(prompts.texts().join(" / ")));
        QCOMPARE(prompts.texts(), QStringList());
        QCOMPARE(ticketsOf(QString::fromLatin1(board2)), ticket + '|' + ids2.at(0));
        QCOMPARE(ticketModelsOf(QString::fromLatin1(board2)), QStringLiteral("T-60"));
        QCOMPARE(liveUsage(s), 1378u);
        QCOMPARE(tickets(), QString()); // board 1 never written

        const QString pdf = printLabels(s.page);
        QVERIFY(!pdf.isEmpty());
        QTemporaryDir dir;
        QStringList symbols = Readback::dataMatrixTexts(Readback::rasterise(pdf, dir.path(), 600), 2);
        QVERIFY2(symbols.removeAll(ids2.at(0)) == 1, qPrintable(symbols.join(" / ")));
        QCOMPARE(symbols, QStringList(label));
        QVERIFY(!Readback::text(pdf).contains("277-287MHZ"));
    }

    // Board 1's label scanned; another board put in front of the pen and only its PCB
    // identification read (a single-item read): the tab starts it anew and takes none of the
    // values the window still holds from board 1. It shows them as not read, says to read the
    // board, and a label scanned, Generate and Write do nothing. Read All of a K7M board then
    // refuses a T-60 label; a T-60 board whose values are read one by one takes its own label,
    // which is written and recorded.
    void singleReadOfAnotherBoard_data()
    {
        QTest::addColumn<quint16>("model1");
        QTest::addColumn<QString>("label1");
        QTest::addColumn<quint16>("model2");
        QTest::addColumn<QByteArray>("esn2");
        QTest::addColumn<QString>("label2");  // scanned for board 2
        QTest::addColumn<bool>("readOneByOne"); // else Read All
        QTest::addColumn<QString>("esnWritten"); // empty: the label is refused
        QTest::newRow("a K7M board after a board of model code 0, a T-60 label")
            << quint16(0) << labelText("AB1234500330") << k7mModel
            << QByteArray("10300777-251101") << labelText("AB1234500330", "1030-8002A1") << false
            << QString();
        QTest::newRow("a programmed T-60 board after a K7M board, its own label")
            << k7mModel << labelText("AB1234500330") << t60Model
            << QByteArray("10501110-260601") << labelText("AB1234501110", "1030-8002A1") << true
            << "10501110-251201";
    }
    void singleReadOfAnotherBoard()
    {
        QFETCH(quint16, model1);
        QFETCH(QString, label1);
        QFETCH(quint16, model2);
        QFETCH(QByteArray, esn2);
        QFETCH(QString, label2);
        QFETCH(bool, readOneByOne);
        QFETCH(QString, esnWritten);
        PromptScript prompts;
        Session s;
        QVERIFY(open(s, model1));
        type(s.page, "partNbLine", label1);
        QVERIFY(child<QPushButton>(s.page, "writeButton")->isEnabled());

        const QByteArray board2("0099999");
        const QString id2 = serialLocationId(4, 227, 105, 1110);
        const QString liveCode2 =
            newLiveCode("FFFE2F" + FgbMessageBuilder(id2).message(), QString::fromLatin1(board2));
        QVERIFY(putBoard(s, board2, model2, esn2, liveCode2));
        QVERIFY(readOne(s, "product/pcb_ident"));

        // Board 2, none of its values read: nothing of board 1 shown or taken.
        QCOMPARE(text(s.page, "txIdLine"), QString::fromLatin1(board2));
        for (const char *name : {"beaconTacLine", "beaconSnLine", "dateLine", "hexIdLine",
                                 "csFreqEdit", "homFreqEdit", "partNbLine"})
            QVERIFY2(text(s.page, name).isEmpty(), name);
        QVERIFY2(info(s).contains("Another board is in front of the pen (0099999), not read "
                                  "whole: Read All"),
                 qPrintable(info(s)));
        for (const char *name : {"writeButton", "printButton", "hexIdButton"})
            QVERIFY2(!child<QPushButton>(s.page, name)->isEnabled(), name);

        // A label scanned all the same is not taken; Generate and Write do nothing.
        int dialogs = 0;
        {
            VessoraQtTest::ModalAnswerer answerer([&dialogs](QWidget *w) {
                if (!qobject_cast<TableDialog *>(w) && !qobject_cast<HexIDialog *>(w))
                    return false;
                ++dialogs;
                static_cast<QDialog *>(w)->reject();
                return true;
            });
            QSignalSpy writes(s.page, &MwTarn2AsTab::sigWriteParam);
            prompts.clear();
            child<QLineEdit>(s.page, "partNbLine")->setText(label2);
            s.page->slotDataEdited();
            QVERIFY(text(s.page, "beaconSnLine").isEmpty());
            QVERIFY(!child<QPushButton>(s.page, "writeButton")->isEnabled());
            s.page->slotHexIdButton();
            s.page->slotWriteConfig();
            QCOMPARE(dialogs, 0);
            QCOMPARE(writes.count(), 0);
            QCOMPARE(prompts.texts(), QStringList("The identity to write is not whole."));
        }
        QCOMPARE(committedText(*s.sim, "product/esn"), QString::fromLatin1(esn2));
        QCOMPARE(ticketsOf(QString::fromLatin1(board2)), QString());

        if (!readOneByOne) {
            QVERIFY(readAgain(s, model2));
            QCOMPARE(info(s), QStringLiteral("Another board is in front of the pen (0099999): "
                                             "scan its label."));
        } else {
            const QStringList paths{"product/beacon_model_code", "product/esn",
                                    "perm/LiveCode/code",        "perm/leoChan",
                                    "perm/homerChan",            "perm/squelch_upper",
                                    "perm/squelch_lower"};
            for (const QString &path : paths) {
                QVERIFY2(info(s).contains("not read whole"), qPrintable(path));
                QVERIFY(readOne(s, path));
            }
            QVERIFY2(!info(s).contains("not read whole"), qPrintable(info(s)));
        }
        // Shown as read from board 2.
        const QString esnRead = QString::fromLatin1(esn2);
        QCOMPARE(text(s.page, "beaconSnLine"), esnRead.section('-', 0, 0).right(5));
        QCOMPARE(text(s.page, "hexIdLine"), id2);
        QCOMPARE(k7mTicked(s), model2 == k7mModel);

        prompts.clear();
        type(s.page, "partNbLine", label2);
        if (esnWritten.isEmpty()) {
            // A T-60 label is not for a K7M board.
            QCOMPARE(prompts.texts(), QStringList(notForBoard));
            QVERIFY(!child<QPushButton>(s.page, "writeButton")->isEnabled());
            QCOMPARE(committedText(*s.sim, "product/esn"), esnRead);
            return;
        }
        QCOMPARE(prompts.texts(), QStringList());
        const QStringList ids = generate(s.page);
        QCOMPARE(ids.size(), 3);
        write(s.page);
        const QString record = ids.at(2) + liveCodeStamp(QString::fromLatin1(board2));
        QVERIFY2(written(s, esnWritten, record + liveCodeTrailer(record)),
                 qPrintable(prompts.texts().join(" / ")));
        QCOMPARE(prompts.texts(), QStringList());
        QCOMPARE(ticketsOf(QString::fromLatin1(board2)),
                 "1110|1030-8002|105|" + ids.at(0));
        QCOMPARE(liveUsage(s), 1378u);
        QCOMPARE(tickets(), QString()); // board 1 never written
    }

    // Board 1's label scanned and an ID generated; the board changed in front of the pen with
    // no read at all (another PCB identification, or the same one with another ESN), then
    // Write: the read before the write finds another board, so nothing is written or recorded,
    // and a box says which board is there and what to do. The tab then holds no board: it
    // shows nothing as read and asks to read the board whole; a second Write does nothing.
    // After a Read All it shows the board there and asks for its label.
    void writeConfirmsTheBoard_data()
    {
        QTest::addColumn<QByteArray>("pcb2"); // none: board 1's kept
        QTest::addColumn<QString>("box");
        QTest::newRow("another PCB identification")
            << QByteArray("0099999")
            << "Another board is in front of the pen: 0099999.";
        QTest::newRow("the same PCB identification, another ESN")
            << QByteArray()
            << "Another board is in front of the pen: 0012345 (ESN 10300555-251101).";
    }
    void writeConfirmsTheBoard()
    {
        QFETCH(QByteArray, pcb2);
        QFETCH(QString, box);
        PromptScript prompts;
        Session s;
        QVERIFY(open(s, k7mModel));
        type(s.page, "partNbLine", labelText("AB1234500330"));
        QCOMPARE(generate(s.page).size(), 3);

        const QString liveCodeBefore = QString::fromLatin1(hex(s.sim->committedValue("perm/LiveCode/code")));
        const QByteArray esn2("10300555-251101");
        if (pcb2.isEmpty())
            QVERIFY(s.sim->setValue("product/esn",
                                    std::vector<uint8_t>(esn2.cbegin(), esn2.cend())));
        else
            QVERIFY(putBoard(s, pcb2, k7mModel, esn2, liveCodeBefore));
        const QString board2 = pcb2.isEmpty() ? hardware : QString::fromLatin1(pcb2);
        QSignalSpy writes(s.page, &MwTarn2AsTab::sigWriteParam);
        prompts.clear();
        write(s.page);
        QCOMPARE(prompts.texts(), QStringList(box));
        QCOMPARE(prompts.asked().last().informativeText,
                 QStringLiteral("Nothing was written.\nRead All, then scan the label of the "
                                "board in front of the pen."));
        QCOMPARE(writes.count(), 0);
        QVERIFY(QTest::qWaitFor([&] { return idle(s.window.get()); }, 30000));
        QCOMPARE(text(s.page, "txIdLine"), QString());
        QCOMPARE(text(s.page, "partNbLine"), QString());
        QVERIFY2(info(s).contains("not read whole"), qPrintable(info(s)));
        QVERIFY(!child<QPushButton>(s.page, "writeButton")->isEnabled());

        // Write again with no read between: refused, nothing read.
        prompts.clear();
        QSignalSpy reads(s.page, &MwTarn2AsTab::sigReadParam);
        {
            VessoraQtTest::ModalAnswerer answerer(acceptTables());
            s.page->slotWriteConfig();
        }
        QCOMPARE(prompts.texts(), QStringList("The identity to write is not whole."));
        QCOMPARE(reads.count(), 0);
        QVERIFY(QTest::qWaitFor([&] { return idle(s.window.get()); }, 30000));
        QCOMPARE(writes.count(), 0);
        QCOMPARE(committedText(*s.sim, "product/esn"), QStringLiteral("10300555-251101"));
        QCOMPARE(QString::fromLatin1(hex(s.sim->committedValue("perm/LiveCode/code"))),
                 liveCodeBefore);
        QCOMPARE(tickets(), QString());
        QCOMPARE(ticketsOf(board2), QString());

        QVERIFY(readAgain(s, k7mModel));
        QCOMPARE(text(s.page, "txIdLine"), board2);
        QCOMPARE(text(s.page, "beaconSnLine"), QStringLiteral("00555"));
        QCOMPARE(info(s), QStringLiteral("Another board is in front of the pen (%1): scan its "
                                         "label.")
                              .arg(board2));
    }

    // A Read All between the scan and Write of the same board keeps the label scanned and the
    // ID generated for it: Write gives the board the label's ESN and that ID, not what it held.
    // A read of one item changes nothing else the tab shows.
    void sameBoardKeepsItsScan()
    {
        PromptScript prompts;
        Session s;
        QVERIFY(open(s, k7mModel, "10300001-240101"));
        type(s.page, "partNbLine", labelText("AB1234500330"));
        const QStringList ids = generate(s.page);
        QCOMPARE(ids.size(), 3);
        QVERIFY(readAgain(s, k7mModel));
        QCOMPARE(text(s.page, "beaconSnLine"), QStringLiteral("00330"));
        QCOMPARE(text(s.page, "dateLine"), QStringLiteral("251201"));
        QCOMPARE(text(s.page, "hexIdLine"), ids.at(0));
        QCOMPARE(text(s.page, "partNbLine"), labelText("AB1234500330"));
        QVERIFY(child<QPushButton>(s.page, "writeButton")->isEnabled());
        // A read of one item changes that item only: the squelch set on the page stays.
        child<QSpinBox>(s.page, "squelchUpBox")->setValue(999);
        QVERIFY(readOne(s, "perm/leoChan"));
        QCOMPARE(child<QSpinBox>(s.page, "squelchUpBox")->value(), 999);
        QCOMPARE(text(s.page, "hexIdLine"), ids.at(0));
        writeKept(s, prompts, ids, 103, 330, QStringLiteral("1030-8001"));
    }
};

QTEST_MAIN(TestProductionBoard)
#include "test_production_board.moc"
