// The marine factory page with the sample data and two fresh boards in turn in one connection:
// the simulator's board is changed in place (PCB identification, ESN, LiveCode), then Read All.
// Each board gets its own CSN from the pool, its own ID and MMSI, one local log row and its own
// ticket records; nothing settled for the board before it (the CSN the pool gave, a PCB
// identification fix, its ID) is written, recorded or printed for the next. A re-read of the
// same board keeps the pool's CSN and the pending fix.
#include "MainWindow.h"
#include "PageHost.h"
#include "PgTestServer.h"
#include "ULogSql.h"
#include "factory_fixture.h"
#include "factory_site.h"
#include "liveCode.h"
#include "printClass.h"
#include "session_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

using namespace PagesMoreFixture;
using namespace SessionTest;

namespace {

const QString pcbQuestion = QStringLiteral("PCB Identification ERROR");
const QString csnQuestion = QStringLiteral("CSN ERROR");
const QString notProgrammed = QStringLiteral("Beacon has not been programmed.");

// "product/pcb_ident" of a text: its characters, then zero bytes.
std::vector<uint8_t> identBytes(const QByteArray &text)
{
    std::vector<uint8_t> bytes(text.cbegin(), text.cend());
    bytes.resize(30, 0);
    return bytes;
}

QByteArray withChecksum(const QByteArray &text)
{
    return text + '*'
        + QByteArray::number(byteSum(QString::fromLatin1(text)), 16).rightJustified(2, '0').toUpper();
}

} // namespace

class TestFactoryBoards : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    VessoraPg::TestServer pg;

    QString psql(const char *database, const QString &statement)
    {
        bool ok = false;
        const QString out = pg.psql(QLatin1String(database), statement, &ok);
        if (!ok)
            qWarning() << "psql failed:" << statement << pg.lastError();
        return out;
    }

private slots:
    void initTestCase()
    {
        const QString failed = FactorySite::setUp(env, pg, {"datas", "images", "vqx"});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        printClass::setLibraryPath(QStringLiteral(STANDIN_PRINTER_DIR "/LabelPrinter"));
    }

    void boardsInTurn()
    {
        // Board 1: Z 32768 (pool Z129), a PCB identification without its checksum.
        auto sim = FactorySite::startBoard(env, {0x00, 0x80});
        QVERIFY(sim);
        QVERIFY(sim->setValue("product/pcb_ident", identBytes("0012345")));
        const std::vector<uint8_t> freshLiveCode = sim->value("perm/LiveCode/code");
        PromptRecorder prompts; // every question answered Yes: the fix is taken
        PageHost host(QStringLiteral("factory"));
        MwFactoryTab *page = FactorySite::connectedPage(host);
        QVERIFY(page);
        MainWindow *window = host.mainWindow();
        Infos infos(window);
        const auto readAll = [&] { return infos.readAll(window); };
        const auto program = [&](const QString &csn) {
            auto *atp = child<QCheckBox>(page, "atpBox");
            if (atp->isChecked())
                atp->click(); // the programmed form
            child<QComboBox>(page, "brandBox")->setCurrentText("Halvern");
            child<QComboBox>(page, "versionBox")->setCurrentText("Corda AIS Auto");
            child<QPushButton>(page, "hexIdButton")->click();
            const QString record = page->liveCodeRecord();
            const int before = infos.count;
            child<QPushButton>(page, "progButton")->click();
            return QTest::qWaitFor(
                       [&] {
                           return infos.count > before && idle(window)
                               && QString::fromLatin1(hex(sim->committedValue("perm/LiveCode/code")))
                                      == record;
                       },
                       60000)
                && QTest::qWaitFor([&] { return lineText(page, "csnSnText") == csn; }, 10000);
        };
        const auto poolHolder = [&](int csn) {
            return psql("ticket_machine",
                        QStringLiteral("SELECT beaconid FROM halvern_z129 WHERE id = %1").arg(csn));
        };
        const auto tickets = [&] {
            return psql("beacons", "SELECT string_agg(beaconid || '|' || ref || '|' || csn || '|' "
                                   "|| hexid, ';' ORDER BY date_added) FROM prog_records_new");
        };
        QCOMPARE(prompts.texts().count(pcbQuestion), 1);
        QCOMPARE(lineText(page, "csnSnText"), QString("129001"));
        QCOMPARE(poolHolder(129001), QString("0012345"));
        const QString fix = page->pendingPcbIdentFix();
        QVERIFY(!fix.isEmpty());

        // The same board read again keeps the pool's CSN and the fix, asks nothing again.
        QVERIFY(readAll());
        QCOMPARE(lineText(page, "csnSnText"), QString("129001"));
        QCOMPARE(page->pendingPcbIdentFix(), fix);
        QCOMPARE(prompts.texts().count(pcbQuestion), 1);
        QCOMPARE(psql("ticket_machine", "SELECT count(*) FROM halvern_z129 WHERE beaconid IS NOT NULL"),
                 QString("1"));

        QVERIFY2(program("129001"), qPrintable(prompts.texts().join(" | ")));
        QCOMPARE(QString::fromLatin1(hex(sim->committedValue("product/pcb_ident"))), fix);
        const QString idOfBoard1 = lineText(page, "hexIdText");
        QCOMPARE(lineText(page, "aisText"), QString("974129001"));

        // Board 2, fresh, in its place: another PCB identification (checksum right), no ESN,
        // the LiveCode of a board before its first programming.
        const QByteArray ident2 = withChecksum("0099999");
        QVERIFY(sim->setValue("product/pcb_ident", identBytes(ident2)));
        QVERIFY(sim->setValue("product/esn", std::vector<uint8_t>(15, 0)));
        QVERIFY(sim->setValue("perm/LiveCode/code", freshLiveCode));
        prompts.clear();
        QVERIFY(readAll());
        QCOMPARE(lineText(page, "pcbSnText"), QString("0099999"));
        QCOMPARE(lineText(page, "csnSnText"), QString("129002"));
        QCOMPARE(poolHolder(129002), QString("0099999"));
        QCOMPARE(lineText(page, "hexIdText"),
                 liveCodeHexId(QString::fromLatin1(hex(freshLiveCode))));
        QCOMPARE(page->pendingPcbIdentFix(), QString());
        QVERIFY(child<QPushButton>(page, "progButton")->isEnabled());
        QCOMPARE(prompts.texts().count(pcbQuestion) + prompts.texts().count(csnQuestion), 0);

        // Printed before its Program: board 1's Program is not board 2's; its own CSN and ID.
        QCOMPARE(FactoryFixture::printFirstDocument(page), 1);
        QCOMPARE(prompts.texts().count(notProgrammed), 1);

        QVERIFY2(program("129002"), qPrintable(prompts.texts().join(" | ")));
        QCOMPARE(QString::fromLatin1(hex(sim->committedValue("product/pcb_ident"))),
                 QString::fromLatin1(QByteArray(ident2).leftJustified(30, '\0').toHex().toUpper()));
        QCOMPARE(QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(
                                                    sim->committedValue("product/esn").data()),
                                                7)),
                 QString("129002-"));
        const QString idOfBoard2 = lineText(page, "hexIdText");
        QVERIFY(idOfBoard2 != idOfBoard1);
        QCOMPARE(lineText(page, "aisText"), QString("974129002"));
        QVERIFY(page->liveCodeRecord().contains(liveCodeStamp("0099999").left(6)));

        QCOMPARE(ULogSql().execQuery("SELECT group_concat(SerialNumber || '|' || PcbSn || '|' || "
                                     "HexID || '|' || AIS, ';') FROM Programming"),
                 QStringLiteral("129001|12345|%1|974129001;129002|99999|%2|974129002")
                     .arg(idOfBoard1, idOfBoard2));
        QCOMPARE(tickets(),
                 QStringLiteral("32768-129001|Prog|0012345|%1;32768-129002|Print|0099999|%2;"
                                "32768-129002|Prog|0099999|%3")
                     .arg(idOfBoard1,
                          liveCodeHexId(QString::fromLatin1(hex(freshLiveCode))), idOfBoard2));
    }

    // The board changed in place and not read whole. A read of its PCB identification alone
    // shows another board whose other values are not read: none of the board before it is
    // taken for it, no CSN is taken from the pool, and Program, Print and Reset Factory wait for
    // a Read All. With no read at all, each of them first reads the board's identity and
    // refuses another board (also board A with another ESN), and a second click is refused
    // until a Read All: nothing is written, reset, printed or recorded.
    void boardsNotReadWhole()
    {
        auto sim = FactorySite::startBoard(env, {0x00, 0x80}); // Z 32768, pool Z129
        QVERIFY(sim);
        const QByteArray identA = withChecksum("0011111");
        const QByteArray identB = withChecksum("0022222");
        const std::vector<uint8_t> liveCodeA = sim->value("perm/LiveCode/code");
        std::vector<uint8_t> liveCodeB = liveCodeA;
        liveCodeB.at(4) ^= 0x10; // another ID
        const auto place = [&](const QByteArray &ident, const std::vector<uint8_t> &liveCode) {
            return sim->setValue("product/pcb_ident", identBytes(ident))
                && sim->setValue("perm/LiveCode/code", liveCode);
        };
        QVERIFY(place(identA, liveCodeA));
        PromptRecorder prompts;
        PageHost host(QStringLiteral("factory"));
        MwFactoryTab *page = FactorySite::connectedPage(host);
        QVERIFY(page);
        MainWindow *window = host.mainWindow();
        Infos infos(window);
        PrintLog printLog(env.tmp() + QStringLiteral("/not_read_whole.log"));
        const auto read = [&](const std::function<void()> &start) {
            const int before = infos.count;
            start();
            return QTest::qWaitFor([&] { return infos.count > before && idle(window); }, 60000);
        };
        const auto readAll = [&] { return read([&] { button(window, "readAllButton")->click(); }); };
        const auto pool = [&] {
            return psql("ticket_machine",
                        "SELECT string_agg(beaconid, ',' ORDER BY id) FROM halvern_z129");
        };
        const auto records = [&] {
            return psql("beacons", "SELECT count(*) FROM prog_records_new");
        };
        const QString hexIdA = lineText(page, "hexIdText");
        const QString poolA = pool();
        QVERIFY2(poolA.endsWith("0011111"), qPrintable(poolA));
        const QString recordsBefore = records();
        const beaconsim::Counters before = sim->counters();

        // Board B's PCB identification read alone, as the tree view reads one item.
        QVERIFY(place(identB, liveCodeB));
        prompts.clear();
        QVERIFY(read([&] { window->slotReadExt("pcb_ident", "product/pcb_ident"); }));
        QCOMPARE(lineText(page, "pcbSnText"), QString("0022222"));
        for (const char *line : {"csnSnText", "hexIdText", "zNbText", "aisText", "gnssText"}) {
            QVERIFY2(lineText(page, line).isEmpty(), line);
            QCOMPARE(child<QLineEdit>(page, line)->placeholderText(), QString("not read"));
        }
        QVERIFY(page->liveCodeRecord().isEmpty());
        QCOMPARE(pool(), poolA);
        QCOMPARE(prompts.texts(),
                 QStringList("Another board is in front of the pen (PCB 0022222): its values "
                             "were not all read."));
        for (const char *name : {"progButton", "printButton", "resetButton"})
            QVERIFY2(!child<QPushButton>(page, name)->isEnabled(), name);
        prompts.clear();
        page->slotProgBeacon();
        QCOMPARE(prompts.texts().size(), 1);
        QVERIFY(prompts.requests().at(0).informativeText.startsWith(
            "Nothing was programmed or recorded.\n"));

        // Read All: board B whole, its own CSN from the pool.
        QVERIFY(readAll());
        QCOMPARE(lineText(page, "hexIdText"),
                 liveCodeHexId(QString::fromLatin1(hex(liveCodeB))));
        QVERIFY(!lineText(page, "csnSnText").isEmpty());
        QVERIFY(pool().endsWith("0022222"));
        QVERIFY(child<QPushButton>(page, "progButton")->isEnabled());
        QCOMPARE(child<QLineEdit>(page, "csnSnText")->placeholderText(), QString());

        // No read at all: each operation reads the board's identity and refuses another board,
        // the last one board A with another ESN. The page then holds no board: every value line
        // not read, and a second click is refused before any read.
        const QString anotherBox = QStringLiteral("Another board is in front of the pen: %1.");
        const QString notReadWhole =
            QStringLiteral("Another board is in front of the pen (PCB %1): its values were not "
                           "all read.");
        const std::vector<uint8_t> esnA = sim->value("product/esn");
        QByteArray otherEsn("129999-A");
        otherEsn.append(QByteArray(15 - otherEsn.size(), '\0'));
        const std::vector<uint8_t> esnOther(otherEsn.cbegin(), otherEsn.cend());
        const auto program = [&] { child<QPushButton>(page, "progButton")->click(); };
        const auto programAgain = [&] { page->slotProgBeacon(); };
        const auto print = [&] { FactoryFixture::printFirstDocument(page); };
        const auto printAgain = [&] {
            FactoryFixture::printFirstDocument(page, [&] { page->slotPrintLabels(); });
        };
        const auto reset = [&] { child<QPushButton>(page, "resetButton")->click(); };
        const auto resetAgain = [&] { page->slotResetBatt(); };
        const struct
        {
            const char *operation;
            QByteArray ident;
            std::vector<uint8_t> liveCode;
            std::vector<uint8_t> esn;
            QString found; // the board the refusal names
            std::function<void()> start;
            std::function<void()> again; // the click its button, off, would not pass on
            QString notDone;
        } steps[] = {
            {"Program", identA, liveCodeA, esnA, "0011111", program, programAgain,
             "Nothing was programmed or recorded."},
            {"Print", identB, liveCodeB, esnA, "0022222", print, printAgain,
             "Nothing was printed or recorded."},
            {"Reset Factory", identA, liveCodeA, esnA, "0011111", reset, resetAgain,
             "Nothing was reset or recorded."},
            {"Program, another ESN", identA, liveCodeA, esnOther, "0011111 (ESN 129999-A)",
             program, programAgain, "Nothing was programmed or recorded."},
        };
        bool first = true;
        for (const auto &step : steps) {
            // The board the step before refused, read whole first.
            if (!first)
                QVERIFY2(readAll(), step.operation);
            first = false;
            QVERIFY(place(step.ident, step.liveCode) && sim->setValue("product/esn", step.esn));
            prompts.clear();
            step.start();
            const QStringList texts = prompts.texts();
            QVERIFY2(texts.contains(anotherBox.arg(step.found)),
                     qPrintable(QString(step.operation) + ": " + texts.join(" | ")));
            QVERIFY2(prompts.requests().last().informativeText.startsWith(step.notDone + "\n"),
                     step.operation);
            QTRY_VERIFY_WITH_TIMEOUT(idle(window), 30000);
            QCOMPARE(lineText(page, "pcbSnText"), QString());
            QCOMPARE(child<QLineEdit>(page, "pcbSnText")->placeholderText(), QString("not read"));
            for (const char *name : {"progButton", "printButton", "resetButton"})
                QVERIFY2(!child<QPushButton>(page, name)->isEnabled(), step.operation);

            const int infosBefore = infos.count;
            prompts.clear();
            step.again();
            QCOMPARE(prompts.texts(),
                     QStringList(notReadWhole.arg(QString::fromLatin1(step.ident.left(7)))));
            QVERIFY2(prompts.requests().first().informativeText.startsWith(step.notDone + "\n"),
                     step.operation);
            QCOMPARE(infos.count, infosBefore);
        }
        QCOMPARE(sim->counters().commits, before.commits);
        QCOMPARE(sim->counters().resets, before.resets);
        QCOMPARE(printLog.calls().size(), 0);
        QCOMPARE(records(), recordsBefore);
        QCOMPARE(ULogSql().execQuery("SELECT count(*) FROM Programming WHERE PcbSn IN "
                                     "(11111, 22222)"),
                 QString("0"));
        QCOMPARE(QString::fromLatin1(hex(sim->committedValue("perm/LiveCode/code"))),
                 QString::fromLatin1(hex(liveCodeA)));
        QCOMPARE(hexIdA, liveCodeHexId(QString::fromLatin1(hex(liveCodeA))));
    }

    // Boards whose PCB identification identifies none, in turn in one connection (each pair
    // told apart by its model code, both of the pool family Z129): each is named in its line
    // and told once in a box what it needs; none takes a CSN from the pool, none is offered a
    // fix, and Program stays off. Two valid boards beside them each take a CSN of their own.
    void boardsWithoutIdentification()
    {
        auto sim = FactorySite::startBoard(env, {0x00, 0x80}); // Z 32768, pool Z129
        QVERIFY(sim);
        const std::vector<uint8_t> freshEsn(15, 0);
        const std::vector<uint8_t> freshLiveCode = sim->value("perm/LiveCode/code");
        PromptRecorder prompts; // every question answered Yes: a fix offered would be taken
        PageHost host(QStringLiteral("factory"));
        MwFactoryTab *page = FactorySite::connectedPage(host);
        QVERIFY(page);
        MainWindow *window = host.mainWindow();
        Infos infos(window);
        const auto readAll = [&] { return infos.readAll(window); };
        const auto taken = [&] {
            return psql("ticket_machine",
                        "SELECT count(*) FROM halvern_z129 WHERE beaconid IS NOT NULL");
        };
        const auto erasedBefore = [](const QByteArray &tail) {
            std::vector<uint8_t> bytes(12, 0xFF);
            bytes.insert(bytes.end(), tail.cbegin(), tail.cend());
            bytes.resize(30, 0);
            return bytes;
        };
        const struct
        {
            const char *name;
            std::vector<uint8_t> identA;
            std::vector<uint8_t> identB;
            QString named; // how the lines and boxes name the board; empty: by its text
        } cases[] = {
            {"erased", std::vector<uint8_t>(30, 0xFF), std::vector<uint8_t>(30, 0xFF),
             "no PCB identification (erased)"},
            {"all zero bytes", std::vector<uint8_t>(30, 0), std::vector<uint8_t>(30, 0),
             "no PCB identification (blank)"},
            {"erased bytes before a valid text", erasedBefore(withChecksum("ET4321")),
             erasedBefore(withChecksum("ET4321")), "no PCB identification (partly erased)"},
            {"two valid boards", identBytes(withChecksum("0033333")),
             identBytes(withChecksum("0044444")), QString()},
        };
        for (const auto &c : cases) {
            const QString poolTaken = taken();
            QStringList csns;
            for (const auto &[model, ident] : {std::pair(std::vector<uint8_t>{0x00, 0x80}, c.identA),
                                               std::pair(std::vector<uint8_t>{0x81, 0x00}, c.identB)}) {
                QVERIFY(sim->setValue("product/beacon_model_code", model)
                        && sim->setValue("product/pcb_ident", ident)
                        && sim->setValue("product/esn", freshEsn)
                        && sim->setValue("perm/LiveCode/code", freshLiveCode));
                prompts.clear();
                QVERIFY2(readAll(), c.name);
                const QStringList texts = prompts.texts();
                auto *pcbLine = child<QLineEdit>(page, "pcbSnText");
                const bool valid = c.named.isEmpty();
                if (valid) {
                    QVERIFY2(texts.isEmpty(), qPrintable(texts.join(" | ")));
                    QCOMPARE(pcbLine->text().size(), 7);
                    QVERIFY(!lineText(page, "csnSnText").isEmpty());
                    QVERIFY(child<QPushButton>(page, "progButton")->isEnabled());
                    csns << lineText(page, "csnSnText");
                    continue;
                }
                QCOMPARE(lineText(page, "csnSnText"), QString());
                QCOMPARE(taken(), poolTaken);
                QVERIFY2(!child<QPushButton>(page, "progButton")->isEnabled(), c.name);
                QCOMPARE(page->pendingPcbIdentFix(), QString());
                QVERIFY2(!texts.contains(pcbQuestion), qPrintable(texts.join(" | ")));
                QCOMPARE(texts, QStringList("The board has " + c.named + "."));
                QVERIFY2(prompts.requests().first().informativeText.contains(
                             "Have its PCB identification written, then Read All."),
                         c.name);
                QCOMPARE(pcbLine->text(), QString());
                QCOMPARE(pcbLine->placeholderText(), c.named);
                // Read again: nothing asked, nothing taken.
                prompts.clear();
                QVERIFY(readAll());
                QCOMPARE(prompts.texts(), QStringList());
                QCOMPARE(lineText(page, "csnSnText"), QString());
            }
            if (c.named.isEmpty()) {
                QCOMPARE(csns.size(), 2);
                QVERIFY2(csns.at(0) != csns.at(1), qPrintable(csns.join(",")));
                QCOMPARE(taken().toInt(), poolTaken.toInt() + 2);
            } else {
                QCOMPARE(taken(), poolTaken);
            }
        }
    }
};

QTEST_MAIN(TestFactoryBoards)
#include "test_factory_boards.moc"
