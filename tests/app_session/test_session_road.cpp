// The main window against the beacon simulator: Connect with the pen step, layout version,
// layout, CPU id, block reads, programming markers and Disconnect; writes, commit, write-all,
// reset with its re-read; refused requests; every tab's texts whole with the beacon's values.
#include "session_fixture.h"
#include "text_fit.h"

#include <QComboBox>
#include <QTabWidget>

using namespace SessionTest;

namespace {
class Window : public MainWindow
{
public:
    using MainWindow::writeParameter;
};
}

class TestSessionRoad : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    VessoraQtTest::QuietPrompts prompts; // the production page's ticket-database boxes

private slots:
    void initTestCase()
    {
        VessoraQtTest::useDesktopFont();
        QVERIFY(env.setUp());
    }

    void init()
    {
        QFile::remove(env.userDir() + QStringLiteral("/UserPref.txt"));
        QDir(QStringLiteral("xml")).removeRecursively();
    }

    // Connect, read all, markers and Disconnect on the product area of layout 0x38.
    void connectReadsAllAndDisconnects()
    {
        const QByteArray layout = layoutXml(0x38);
        beaconsim::Options options;
        options.cpuId[0] = 0x12;
        options.cpuId[1] = 0x3C;
        options.cpuId[2] = 0x4D5E;
        options.values["product/pcb_build_issue"] = {0x07};
        auto sim = startBeacon(env, QStringLiteral("xml/nv_56.xml"), layout, options);
        QVERIFY(sim);

        MainWindow w;
        Lines lines(&w);
        Infos infos(&w);
        QSignalSpy statuses(&w, &MainWindow::sigTorvikCallback);
        QVERIFY(connectWindow(&w));
        QCOMPARE(lines.current(), QStringLiteral("Connection Done"));
        QVERIFY2(lines.inOrder({"Pen set in IRDA profile", "Waiting Beacon Response on COM7",
                                "Beacon connected", "Ask parameter value to beacon", "Busy",
                                "Xml file found", "Get CPU ID", "CPU ID found",
                                "Beacon Connected", "Busy", "Connection Done"}),
                 qPrintable(lines.seen.join(QStringLiteral(" | "))));
        QCOMPARE(button(&w, "connectButton")->text(), QStringLiteral("Reconnect"));
        QVERIFY(button(&w, "disconnectButton")->isEnabled());
        QCOMPARE(barColour(&w), QStringLiteral("green"));
        QCOMPARE(barValue(&w), 100);
        QCOMPARE(sim->counters().enaProfiles, 1);
        QVERIFY(!sim->echoOn());
        QVERIFY(statuses.count() > 0);

        // The layout version by name, then the two blocks of the product area.
        const std::vector<std::string> frames = frameTexts(*sim);
        QVERIFY(frames.size() >= 3);
        QVERIFY(QByteArray::fromStdString(frames[0]).startsWith("$1,Q,0002,01,"));
        QVERIFY(QByteArray::fromStdString(frames[1]).startsWith("$1,Q,0000,30,"));
        QVERIFY(QByteArray::fromStdString(frames[2]).startsWith("$1,Q,0030,06,"));
        QCOMPARE(countFramesStarting(*sim, "$1,Q,0036"), 0); // the last field is not read

        // The start marker is a seeded frame: the beacon took it, so SetSerial had its words.
        const std::vector<beaconsim::Marker> markers = sim->markers();
        QCOMPARE(markers.size(), size_t(1));
        QCOMPARE(markers[0].address, uint16_t(0x8000));
        QCOMPARE(markers[0].data, std::vector<uint8_t>{0});

        // Every page got the beacon's values.
        QCOMPARE(infos.last.size(), 8);
        QCOMPARE(infos.beaconValue("product/nvram_layout_version"), QStringLiteral("38"));
        QCOMPARE(infos.beaconValue("product/beacon_model_code"), QStringLiteral("8000"));
        QCOMPARE(infos.beaconValue("product/esn"), QStringLiteral("31303330303034322D323531323133"));
        QCOMPARE(infos.beaconValue("product/mod_level"), QStringLiteral("41303100"));
        QCOMPARE(infos.beaconValue("product/pcb_build_issue"), QStringLiteral("07"));
        QCOMPARE(infos.beaconValue("product/crc"), QString());
        QCOMPARE(w.parameters().at(4).fullName(), QStringLiteral("product/mod_level"));

        // A page's console exchange while idle.
        QSignalSpy specific(&w, &MainWindow::sigSpecificCmd);
        w.slotSendSpecInst(QStringLiteral("ver\r"));
        QCOMPARE(specific.count(), 1);
        QCOMPARE(specific.at(0).at(1).toString().trimmed(), QStringLiteral("2.05"));

        // Reconnect: no pen step; the old connection object goes with its reports.
        lines.clear();
        const int opens = sim->counters().opens;
        button(&w, "connectButton")->click();
        QCOMPARE(lines.current(), QStringLiteral("Waiting Beacon Response on COM7"));
        QTRY_VERIFY_WITH_TIMEOUT(idle(&w), 30000);
        QCOMPARE(lines.current(), QStringLiteral("Connection Done"));
        QVERIFY(lines.inOrder({"Beacon Disconnected", "Waiting Beacon Response on COM7",
                               "Beacon connected", "Connection Done"}));
        QCOMPARE(sim->counters().enaProfiles, 1);
        QCOMPARE(sim->counters().opens, opens + 1);
        QCOMPARE(sim->markers().size(), size_t(2));
        QCOMPARE(w.parameters().size(), 8);

        // Disconnect: end marker, then the library ends the session.
        lines.clear();
        button(&w, "disconnectButton")->click();
        QCOMPARE(w.sessionState(), SessionPhase::NoConnection);
        QCOMPARE(barColour(&w), QStringLiteral("orange"));
        QVERIFY(!button(&w, "disconnectButton")->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(lines.current(), QStringLiteral("Beacon Disconnected"), 30000);
        QVERIFY(lines.inOrder({"Beacon will disconnect automatically in 20s",
                               "Beacon Disconnected"}));
        QCOMPARE(sim->markers().size(), size_t(3));
        QCOMPARE(sim->markers()[2].address, uint16_t(0x8001));
        QCOMPARE(sim->counters().shutdowns, 1);
        QVERIFY(button(&w, "connectButton")->isEnabled());
        QCOMPARE(button(&w, "connectButton")->text(), QStringLiteral("Connect"));
        QVERIFY(!button(&w, "readAllButton")->isEnabled());
        QVERIFY(w.parameters().isEmpty());
        QCOMPARE(barColour(&w), QStringLiteral("blue"));
        QCOMPARE(barValue(&w), 0);
    }

    // Typed writes with their commit and read-back, write-all, reset with its re-read, the Read
    // button and refused requests, on layout 0x39 (no markers).
    void writesResetAndRefusals()
    {
        const QByteArray layout = writeLayoutXml();
        auto sim = startBeacon(env, QStringLiteral("xml/nv_57.xml"), layout);
        QVERIFY(sim);

        Window w;
        Lines lines(&w);
        Infos infos(&w);
        QVERIFY(connectWindow(&w));
        QCOMPARE(lines.current(), QStringLiteral("Connection Done"));
        QVERIFY(sim->markers().empty());
        QCOMPARE(infos.beaconValue("perm/u32"), QStringLiteral("00000001"));
        QCOMPARE(infos.beaconValue("history/count"), QStringLiteral("05"));
        // The transfer that set each value: one number for the whole first read.
        auto readNumber = [&w](const char *path) {
            for (const UNvField &field : w.parameters()) {
                if (field.fullName() == QLatin1String(path))
                    return field.readNumber();
            }
            return quint64(0);
        };
        const quint64 firstRead = readNumber("perm/u32");
        QVERIFY(firstRead > 0);
        QCOMPARE(readNumber("history/count"), firstRead);

        // Writes asked for at once run one after the other, each with its commit and read-back;
        // a name that is not in the list starts nothing.
        sim->clearLog();
        lines.clear();
        w.slotWriteExt(QStringLiteral("perm/u32"), QStringLiteral("FFFFFFFF"));
        w.slotWriteExt(QStringLiteral("perm/u16"), QStringLiteral("1234"));
        w.slotWriteExt(QStringLiteral("perm/arr4"), QStringLiteral("ABCD"));
        w.slotWriteExt(QStringLiteral("perm/none"), QStringLiteral("12"));
        QTRY_VERIFY_WITH_TIMEOUT(idle(&w) && sim->counters().commits == 3
                                     && lines.current() == QLatin1String("Read Done"),
                                 30000);
        std::vector<std::string> frames = frameTexts(*sim);
        // Each write commits at once; the read-backs queue behind the later writes.
        const char *expected[] = {"$1,W,0038,04,FF,FF,FF,FF,", "$1,C,", "$1,Q,0038,04,",
                                  "$1,W,003C,02,34,12,",       "$1,C,",
                                  "$1,W,003E,04,AB,CD,00,00,", "$1,C,",
                                  "$1,Q,003C,02,",             "$1,Q,003E,04,"};
        QCOMPARE(frames.size(), size_t(9));
        for (size_t i = 0; i < frames.size(); ++i)
            QVERIFY2(QByteArray::fromStdString(frames[i]).startsWith(expected[i]),
                     qPrintable(QString::number(i) + ": " + QString::fromStdString(frames[i])));
        QCOMPARE(hex(sim->committedValue("perm/u32")), QByteArray("FFFFFFFF"));
        QCOMPARE(hex(sim->committedValue("perm/u16")), QByteArray("3412"));
        // A text value is fitted to the array's width first, padded on the right.
        QCOMPARE(hex(sim->committedValue("perm/arr4")), QByteArray("ABCD0000"));
        QCOMPARE(infos.beaconValue("perm/u16"), QStringLiteral("1234"));
        QCOMPARE(infos.beaconValue("perm/arr4"), QStringLiteral("ABCD0000"));
        // Each write and each read-back is a transfer of its own, later ones numbered higher;
        // a value none of them set keeps the number of the first read.
        QVERIFY(readNumber("perm/u32") > firstRead);
        QVERIFY(readNumber("perm/u16") > readNumber("perm/u32"));
        QVERIFY(readNumber("perm/arr4") > readNumber("perm/u16"));
        QCOMPARE(readNumber("history/count"), firstRead);

        // The bytes of a write by type: a shorter text ends at the array's last byte. The write
        // step alone runs outside the session's states: the next request waits for its reply.
        sim->clearLog();
        lines.clear();
        QSignalSpy statuses(&w, &MainWindow::sigTorvikCallback);
        QVERIFY(w.writeParameter(10, QStringLiteral("ABCD")));
        QTRY_VERIFY_WITH_TIMEOUT(
            statuses.count() > 0 && statuses.last().at(0).value<eBCN_Status>() == eBCN_COMPLETE,
            30000);
        QCOMPARE(hex(sim->value("perm/arr4")), QByteArray("0000ABCD"));
        QCOMPARE(frameTexts(*sim).size(), size_t(1));
        QVERIFY(QByteArray::fromStdString(frameTexts(*sim).at(0))
                    .startsWith("$1,W,003E,04,00,00,AB,CD,"));
        QVERIFY(lines.inOrder({"Writing parameter", "Busy"}));
        QVERIFY(idle(&w));
        QCOMPARE(barColour(&w), QStringLiteral("green"));

        // Write-all: modified fields in order, a modified filler and CRC left alone.
        sim->clearLog();
        w.slotUpdateBuffer(QStringLiteral("perm/u16"), QStringLiteral("0042"));
        w.slotUpdateBuffer(QStringLiteral("perm/filler_1"), QStringLiteral("0101"));
        w.slotUpdateBuffer(QStringLiteral("perm/crc"), QStringLiteral("BEEF"));
        w.slotUpdateBuffer(QStringLiteral("history/count"), QStringLiteral("09"));
        QVERIFY(w.parameters().at(9).isModified());
        button(&w, "writeAllButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(idle(&w) && lines.current() == QLatin1String("Write Done"),
                                 30000);
        frames = frameTexts(*sim);
        QCOMPARE(frames.size(), size_t(3));
        QVERIFY(QByteArray::fromStdString(frames[0]).startsWith("$1,W,003C,02,42,00,"));
        QVERIFY(QByteArray::fromStdString(frames[1]).startsWith("$1,W,0046,01,09,"));
        QVERIFY(QByteArray::fromStdString(frames[2]).startsWith("$1,C,"));
        QVERIFY(!w.parameters().at(9).isModified());
        QVERIFY(w.parameters().at(11).isModified()); // perm/filler_1 is still pending

        // Reset of "Permanent": mask 0x02, then the group is read again and verified against
        // its reference file.
        QVERIFY(writeFile(QStringLiteral("vqx/verify/8000/perm.vqx"),
                          "equal,perm/u16,0x0002\nequal,perm/arr4,0x31323334\n"));
        VessoraQtTest::ModalAnswerer boxes;
        sim->clearLog();
        lines.clear();
        w.findChild<QComboBox *>("resetComboBox")->setCurrentIndex(1);
        button(&w, "resetButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(idle(&w) && lines.current() == QLatin1String("Reset Done"),
                                 30000);
        frames = frameTexts(*sim);
        QCOMPARE(frames.size(), size_t(2));
        QVERIFY(QByteArray::fromStdString(frames[0]).startsWith("$0,Z,02,"));
        QVERIFY(QByteArray::fromStdString(frames[1]).startsWith("$1,Q,0038,0E,"));
        QCOMPARE(sim->counters().resets, 1);
        QCOMPARE(infos.beaconValue("perm/u32"), QStringLiteral("00000001"));
        QCOMPARE(infos.beaconValue("perm/u16"), QStringLiteral("0002"));
        QCOMPARE(infos.beaconValue("perm/arr4"), QStringLiteral("31323334"));
        QCOMPARE(barColour(&w), QStringLiteral("green"));
        QVERIFY(boxes.texts().isEmpty());

        // The Read button leaves the last two fields.
        sim->clearLog();
        button(&w, "readAllButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(idle(&w) && lines.current() == QLatin1String("Read Done"),
                                 30000);
        frames = frameTexts(*sim);
        QCOMPARE(frames.size(), size_t(2));
        QVERIFY(QByteArray::fromStdString(frames[1]).startsWith("$1,Q,0030,16,"));
        const quint64 readAll = readNumber("perm/u32");
        QCOMPARE(readNumber("perm/arr4"), readAll);

        // A single-item read sets the number of its own transfer on that value alone.
        lines.clear();
        w.slotReadExt(QStringLiteral("u16"), QStringLiteral("perm/u16"));
        QTRY_VERIFY_WITH_TIMEOUT(idle(&w) && lines.current() == QLatin1String("Read Done"),
                                 30000);
        QVERIFY(readNumber("perm/u16") > readAll);
        QCOMPARE(readNumber("perm/u32"), readAll);
        QCOMPARE(readNumber("perm/arr4"), readAll);

        // Reset of "All": mask 0x3F, then the range of the Read button.
        sim->clearLog();
        w.slotUpdateBuffer(QStringLiteral("perm/u16"), QStringLiteral("0042"));
        w.findChild<QComboBox *>("resetComboBox")->setCurrentIndex(6);
        button(&w, "resetButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(idle(&w) && lines.current() == QLatin1String("Reset Done"),
                                 30000);
        frames = frameTexts(*sim);
        QCOMPARE(frames.size(), size_t(3));
        QVERIFY(QByteArray::fromStdString(frames[0]).startsWith("$0,Z,3F,"));
        QVERIFY(QByteArray::fromStdString(frames[1]).startsWith("$1,Q,0000,30,"));
        QVERIFY(QByteArray::fromStdString(frames[2]).startsWith("$1,Q,0030,16,"));
        QCOMPARE(infos.beaconValue("perm/u16"), QStringLiteral("0002"));
        QVERIFY(!w.parameters().at(9).isModified());
        QCOMPARE(infos.beaconValue("history/count"), QStringLiteral("09")); // not re-read
        // The range read again after the reset is one transfer.
        QVERIFY(readNumber("perm/u16") > readNumber("history/count"));
        QCOMPARE(readNumber("perm/u32"), readNumber("perm/u16"));
        QTRY_COMPARE(boxes.texts(), QStringList{"Error: File not found"}); // no all.vqx
        QCOMPARE(barColour(&w), QStringLiteral("red"));

        // A named read the library refuses (the last field: 120 bytes) ends in red, and the
        // request queued behind it runs.
        sim->clearLog();
        lines.clear();
        w.slotReadExt(QStringLiteral("big"), QStringLiteral("history/big"));
        QCOMPARE(lines.current(), QStringLiteral("Bad Parameters :  Read : history/big"));
        QCOMPARE(barColour(&w), QStringLiteral("red"));
        QVERIFY(idle(&w));
        QVERIFY(frameTexts(*sim).empty());

        // A refused write: the last field has no size the buffer can hold.
        w.slotWriteExt(QStringLiteral("history/big"), QStringLiteral("01"));
        QCOMPARE(lines.current(), QStringLiteral("Bad Parameters : Write index = 14"));
        QVERIFY(idle(&w));
        QVERIFY(frameTexts(*sim).empty());
    }

    // The window as the program shows it, connected to the sample beacon: each tab with the
    // values read shows every text whole.
    void tabsShowTextsWhole()
    {
        const QByteArray layout = sampleLayout();
        QVERIFY(!layout.isEmpty());
        beaconsim::Options options;
        options.verAnswer = "2.05";
        auto sim = startBeacon(env, QStringLiteral("xml/nv_56.xml"), layout, options);
        QVERIFY(sim);
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(connectWindow(&w));
        auto *tabs = w.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
        QVERIFY(tabs);
        QVERIFY(tabs->count() >= 3);
        QStringList clipped;
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QTest::qWait(50);
            for (const QString &text : VessoraQtTest::clippedTexts(&w))
                clipped << tabs->widget(i)->objectName() + QStringLiteral(": ") + text;
        }
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral("; "))));
    }
};

QTEST_MAIN(TestSessionRoad)
#include "test_session_road.moc"
