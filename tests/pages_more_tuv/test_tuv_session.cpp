// The test-house page beside the real main window on the simulator: Generate then Write Hex ID
// writes the generated record to the board; a record generated before the session ended
// (Disconnect, or the pen unplugged) is dropped with a box, and Write Hex ID on the next
// connection, with the same board, writes the test record chosen, as the box says.
#include "MainWindow.h"
#include "MwTuvTab.h"
#include "PageHost.h"
#include "beaconValues.h"
#include "liveCode.h"
#include "pages_more_fixture.h"
#include "session_fixture.h"
#include "tuvTestTables.h"

#include <QPushButton>
#include <QRadioButton>

using namespace PagesMoreFixture;
using namespace SessionTest;

namespace {

enum class SessionEnd { Disconnect, PenUnplugged };

// Offset and size of the LiveCode record in the layout below.
constexpr int liveCodeOffset = 56;
constexpr int liveCodeSize = 30;

// The product area and the LiveCode record, then one field the first read leaves out.
QByteArray tuvLayout()
{
    return layoutXml(
        0x3A,
        "    <perm>\n"
        "      <LiveCode>\n"
        "        <code offset=\"56\" array=\"yes\" datatype=\"uint8_t\" min=\"0\" max=\"29\" desc=\"LiveCode\" userscope=\"uDF\" default=\"0xFFFE2FCE3000000000000DBD0E4FE0FF0F61003039131225FFFFFF0BA9AA\"/>\n"
        "      </LiveCode>\n"
        "      <leoChan offset=\"86\" array=\"no\" datatype=\"uint8_t\" min=\"0\" max=\"255\" desc=\"406 MHz channel\" userscope=\"uDF\" default=\"0x0D\"/>\n"
        "    </perm>\n");
}

QString chosenRecord() { return tuvTables::testRecords(tuvTables::UserLocation).at(0); }

// The page's boxes: of the Hex ID and the board in front of the pen (the window's production
// tab asks its ticket database meanwhile).
QList<UPromptRequest> pageBoxes(const PromptRecorder &prompts)
{
    QList<UPromptRequest> boxes;
    for (const UPromptRequest &r : prompts.requests()) {
        if (r.text.contains(QLatin1String("Hex ID")) || r.text.contains(QLatin1String("board")))
            boxes << r;
    }
    return boxes;
}

QStringList texts(const QList<UPromptRequest> &boxes)
{
    QStringList t;
    for (const UPromptRequest &r : boxes)
        t << r.text;
    return t;
}

} // namespace

Q_DECLARE_METATYPE(SessionEnd)

class TestTuvSession : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;

    // The LiveCode record the board holds committed.
    static QString committedLiveCode(const beaconsim::Simulator &sim)
    {
        const std::vector<uint8_t> image = sim.committedImage();
        if (image.size() < size_t(liveCodeOffset + liveCodeSize))
            return QString();
        return QString::fromLatin1(hex(std::vector<uint8_t>(
            image.begin() + liveCodeOffset, image.begin() + liveCodeOffset + liveCodeSize)));
    }

    // Generates a Hex ID with the coder; the record, empty when none was made.
    static QString generate(MwTuvTab *page)
    {
        child<QRadioButton>(page, "generateButton")->setChecked(true);
        QStringList ids;
        VessoraQtTest::ModalAnswerer answerer(acceptHexIdDialog(&ids));
        child<QPushButton>(page, "genHexIdButton")->click();
        return ids.isEmpty() ? QString() : page->selectedRecord();
    }

    // Clicks Write Hex ID; whether the board holds `record` committed, the window idle again.
    static bool writeHexId(MwTuvTab *page, MainWindow *window, beaconsim::Simulator &sim,
                           const QString &record)
    {
        child<QPushButton>(page, "writeHexIdButton")->click();
        return QTest::qWaitFor(
            [&] { return committedLiveCode(sim) == record && idle(window); }, 30000);
    }

private slots:
    void initTestCase()
    {
        const QString failed = setUpCatalogue(
            env, {{"Corda VDR", 128, "Halvern", "EPIRB", "gnss;ais;121.5;vdr", "251", 10, ""}},
            UserFolder::Leave);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        HexDialogTest::useProgramCoder();
        QVERIFY(writeFile(QStringLiteral("xml/nv_58.xml"), tuvLayout()));
        savePort(env);
    }

    // Generate, then Write Hex ID: the generated record is what the board holds.
    void generatedRecordWritten()
    {
        PromptRecorder prompts;
        auto sim = startSim(tuvLayout());
        QVERIFY(sim);
        PageHost host(QStringLiteral("tuv"));
        auto *page = qobject_cast<MwTuvTab *>(host.page());
        QVERIFY(page);
        QVERIFY(connectWindow(host.mainWindow()));

        const QString record = generate(page);
        QVERIFY(!record.isEmpty());
        QVERIFY(record != committedLiveCode(*sim));
        QVERIFY2(writeHexId(page, host.mainWindow(), *sim, record),
                 qPrintable(committedLiveCode(*sim)));
        QCOMPARE(texts(pageBoxes(prompts)), QStringList());
        QCOMPARE(page->selectedRecord(), record);
    }

    // The session ends after Generate, and the next Connect reaches the same board: the
    // generated record is dropped with one box, and Write Hex ID writes the record chosen.
    void generatedRecordDroppedAtSessionEnd_data()
    {
        QTest::addColumn<SessionEnd>("end");
        QTest::newRow("Disconnect, Connect") << SessionEnd::Disconnect;
        QTest::newRow("the pen unplugged and plugged back") << SessionEnd::PenUnplugged;
    }
    void generatedRecordDroppedAtSessionEnd()
    {
        QFETCH(SessionEnd, end);
        PromptRecorder prompts;
        auto sim = startSim(tuvLayout());
        QVERIFY(sim);
        PageHost host(QStringLiteral("tuv"));
        auto *page = qobject_cast<MwTuvTab *>(host.page());
        QVERIFY(page);
        MainWindow *window = host.mainWindow();
        QVERIFY(connectWindow(window));
        const QString record = generate(page);
        QVERIFY(!record.isEmpty());
        QVERIFY(record != chosenRecord());

        if (end == SessionEnd::Disconnect) {
            button(window, "disconnectButton")->click();
        } else {
            sim->vanish();
            QVERIFY(sim->vanished());
        }
        // Ended: Connect is the way on.
        QTRY_VERIFY_WITH_TIMEOUT(window->sessionState() == SessionPhase::NoConnection
                                     && button(window, "connectButton")->isEnabled(),
                                 30000);
        const QString dropped = "The generated Hex ID " + liveCodeHexId(record) + " was dropped.";
        QTRY_COMPARE(texts(pageBoxes(prompts)), QStringList(dropped));
        QCOMPARE(pageBoxes(prompts).at(0).informativeText,
                 QStringLiteral("The connection to the board it was generated for (PCB 0012345) "
                                "ended.\nWrite Hex ID writes the test record chosen; generate a "
                                "Hex ID again once the board is read."));
        QCOMPARE(page->selectedRecord(), chosenRecord());
        QCOMPARE(lineText(page, "hexIdLongNewText"), beaconValues::messageBody(chosenRecord()));

        // The same board on the next connection (plugged back: a new device with its values).
        if (end == SessionEnd::PenUnplugged) {
            sim = startSim(tuvLayout());
            QVERIFY(sim);
        }
        QVERIFY(connectWindow(window));
        QVERIFY2(writeHexId(page, window, *sim, chosenRecord()),
                 qPrintable(committedLiveCode(*sim)));
        QCOMPARE(texts(pageBoxes(prompts)), QStringList(dropped));
    }
};

QTEST_MAIN(TestTuvSession)
#include "test_tuv_session.moc"
