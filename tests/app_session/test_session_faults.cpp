// The main window when things go wrong: no layout file, a layout too small, a missing port,
// a silent beacon, Disconnect without an open port, a short pen banner.
#include "pty_pair.h"
#include "session_fixture.h"
#include "SettingsDialog.h"

#include <QComboBox>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace SessionTest;

class TestSessionFaults : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    VessoraQtTest::QuietPrompts prompts; // the production page's ticket-database boxes

private slots:
    void initTestCase() { QVERIFY(env.setUp()); }

    void init()
    {
        QFile::remove(env.userDir() + QStringLiteral("/UserPref.txt"));
        QDir(QStringLiteral("xml")).removeRecursively();
    }

    // Without a usable layout file the window waits in state 2 for a reconnection.
    void layoutFileMissingOrTooSmall_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("no file") << QByteArray();
        QTest::newRow("one field")
            << QByteArray("<?xml version=\"1.0\"?>\n<menuset version=\"59\"><s_nvram_parameter>"
                          "<product><beacon_model_code offset=\"0\" array=\"no\" datatype=\"uint16_t\""
                          " min=\"0\" max=\"0\" desc=\"d\"/></product></s_nvram_parameter></menuset>\n");
    }

    void layoutFileMissingOrTooSmall()
    {
        QFETCH(QByteArray, file);
        if (!file.isEmpty())
            QVERIFY(writeFile(QStringLiteral("xml/nv_59.xml"), file));
        auto sim = startSim(layoutXml(0x3B));
        QVERIFY(sim);
        savePort(env);
        MainWindow w;
        Lines lines(&w);
        button(&w, "connectButton")->click();
        QTRY_COMPARE_WITH_TIMEOUT(lines.current(), QStringLiteral("Xml file not found"), 30000);
        QTest::qWait(300);
        QCOMPARE(lines.current(), QStringLiteral("Xml file not found"));
        QCOMPARE(w.sessionState(), SessionPhase::LayoutAsked);
        QVERIFY(w.parameters().isEmpty());
        QVERIFY(button(&w, "connectButton")->isEnabled());
        QVERIFY(!button(&w, "readAllButton")->isEnabled());
        QVERIFY(!button(&w, "disconnectButton")->isEnabled());
        QCOMPARE(sim->counters().framesRead, 1);
    }

    // A saved port that is not there, or that cannot be opened: the line names it, the log says
    // why, and the settings dialog opens; without a saved port the dialog opens at once.
    void missingPortOpensSettings()
    {
        qputenv("VESSORA_COM5", QFile::encodeName(env.root() + "/no/such/device"));
        savePort(env, "COM5");
        int opened = 0;
        std::unique_ptr<VessoraQtTest::ModalAnswerer> closer(dialogCloser(&opened));
        {
            MainWindow w;
            VessoraQtTest::LogCapture log;
            button(&w, "connectButton")->click();
            QCOMPARE(opened, 1);
            QCOMPARE(w.findChild<QTextBrowser *>("textBrowser")->toPlainText(),
                     QStringLiteral("Unable to open COM5 port"));
            QCOMPARE(w.sessionState(), SessionPhase::NoConnection);
            QCOMPARE(log.containing("Serial port"), QStringList{"Serial port COM5 not present"});
        }
        // A device that is there but cannot be opened as a port: the system's error text.
        const QString notAPort = env.root() + "/not-a-port";
        QVERIFY(QDir().mkpath(notAPort));
        qputenv("VESSORA_COM5", QFile::encodeName(notAPort));
        {
            MainWindow w;
            VessoraQtTest::LogCapture log;
            button(&w, "connectButton")->click();
            QCOMPARE(opened, 2);
            QCOMPARE(w.findChild<QTextBrowser *>("textBrowser")->toPlainText(),
                     QStringLiteral("Unable to open COM5 port"));
            QCOMPARE(log.containing("Serial port"),
                     QStringList{"Serial port " + notAPort + " not opened: Is a directory"});
        }
        QFile::remove(env.userDir() + QStringLiteral("/UserPref.txt"));
        {
            MainWindow w;
            button(&w, "connectButton")->click();
            QCOMPARE(opened, 3);
            QCOMPARE(w.sessionState(), SessionPhase::NoConnection);
        }
    }

    // Without a saved port the serial settings dialog opens; its Apply connects with the port
    // chosen there.
    void applyInSettingsDialogConnects()
    {
        QVERIFY(writeFile(QStringLiteral("xml/nv_58.xml"), layoutXml(0x3A)));
        auto sim = startSim(layoutXml(0x3A));
        QVERIFY(sim);
        static QString slave;
        slave = QString::fromStdString(sim->slavePath());
        SettingsDialog::setPortLister([] {
            SerialPortEntry e;
            e.portName = QStringLiteral("COM7");
            e.systemLocation = slave;
            return QList<SerialPortEntry>{e};
        });
        MainWindow w;
        Lines lines(&w);
        VessoraQtTest::ModalAnswerer applier([](QWidget *m) {
            auto *d = qobject_cast<SettingsDialog *>(m);
            if (!d)
                return false;
            d->findChild<QPushButton *>(QStringLiteral("applyButton"))->click();
            return true;
        });
        button(&w, "connectButton")->click();
        SettingsDialog::setPortLister(nullptr);
        QVERIFY(lines.inOrder({"Loading settings", "Waiting Beacon Response"}));
        QTRY_VERIFY_WITH_TIMEOUT(idle(&w), 30000);
        QCOMPARE(lines.current(), QStringLiteral("Connection Done"));
        QCOMPARE(w.parameters().size(), 8);
    }

    // A pen that answers with less than four bytes gets its profile.
    void shortPenBanner()
    {
        PtyPair pen;
        QVERIFY(pen.ok());
        qputenv("VESSORA_COM7", pen.slavePath().c_str());
        savePort(env);
        MainWindow w;
        w.setPenAnswerWaitForTests(5000);
        Lines lines(&w);
        // The pen answers once the window has opened its port and emptied its queues; it
        // learns of that flush from before the window can make it.
        QVERIFY(pen.armSlaveFlush());
        std::atomic<bool> answered{false};
        std::thread far([&pen, &answered] {
            answered = pen.waitSlaveFlush(30000) && pen.writeMaster("C2\r");
        });
        button(&w, "connectButton")->click();
        far.join();
        QVERIFY(answered);
        QCOMPARE(QByteArray::fromStdString(pen.readMaster(4, 10000)), QByteArray("ENA2"));
        QVERIFY(lines.inOrder({"Pen set in IRDA profile", "Waiting Beacon Response on COM7"}));
        QCOMPARE(w.sessionState(), SessionPhase::Connecting);
    }

    // A beacon that stops answering frames: the running operation ends in red.
    void silentFramesTimeOut()
    {
        beaconsim::Options options;
        options.faults.silentFrames = 1000;
        auto sim = startBeacon(env, QStringLiteral("xml/nv_58.xml"), layoutXml(0x3A), options);
        QVERIFY(sim);
        MainWindow w;
        Lines lines(&w);
        button(&w, "connectButton")->click();
        QTRY_COMPARE_WITH_TIMEOUT(lines.current(), QStringLiteral("Connection Time Out"), 30000);
        QCOMPARE(barColour(&w), QStringLiteral("red"));
        QCOMPARE(w.sessionState(), SessionPhase::Idle);
        QVERIFY(button(&w, "connectButton")->isEnabled());
    }

    // A window closed while a block read is on the line: the link's port closes as the window
    // goes, so the late reply is never read into the window's freed read buffer.
    void windowClosedDuringRead()
    {
        beaconsim::Options options;
        options.pacing = true;
        auto sim = startBeacon(env, QStringLiteral("xml/nv_58.xml"), layoutXml(0x3A), options);
        QVERIFY(sim);
        auto *w = new MainWindow;
        button(w, "connectButton")->click();
        // The window shows the first full read running: a block request is on the line.
        QTRY_VERIFY_WITH_TIMEOUT(w->sessionState() == SessionPhase::RangeRead, 30000);
        QCOMPARE(barColour(w), QStringLiteral("orange"));
        QVERIFY(!button(w, "readAllButton")->isEnabled());
        QVERIFY(sim->slaveOpen());
        const qint64 logBefore = QFileInfo(QStringLiteral("Connection.txl")).size();
        delete w;

        // The port is closed at once, and nothing is read from the line after it closed, also
        // once the frame in flight would have been answered.
        QVERIFY(sim->waitFor([&] { return !sim->slaveOpen(); }, 2000));
        QTest::qWait(500);
        QFile logFile(QStringLiteral("Connection.txl"));
        QVERIFY(logFile.open(QIODevice::ReadOnly));
        const QByteArray after = logFile.readAll().mid(int(logBefore));
        const int closed = after.indexOf("\nD:Closed Port");
        QVERIFY2(closed >= 0, after.constData());
        QVERIFY2(!after.mid(closed).contains("\nR:"), after.constData());
    }

    // Reset of "All" on a layout too short for the re-read: the verification runs at once and
    // the window is idle again with its buttons enabled.
    void resetAllWithNothingToReread()
    {
        const QByteArray layout(
            "<?xml version=\"1.0\"?>\n<menuset version=\"58\"><s_nvram_parameter><product>"
            "<beacon_model_code offset=\"0\" array=\"no\" datatype=\"uint16_t\" min=\"0\""
            " max=\"0\" desc=\"d\" default=\"0x0080\"/>"
            "<nvram_layout_version offset=\"2\" array=\"no\" datatype=\"uint8_t\" min=\"0\""
            " max=\"0\" desc=\"d\" default=\"0x3A\"/>"
            "</product></s_nvram_parameter></menuset>\n");
        auto sim = startBeacon(env, QStringLiteral("xml/nv_58.xml"), layout);
        QVERIFY(sim);
        MainWindow w;
        Lines lines(&w);
        QVERIFY(connectWindow(&w));
        QCOMPARE(w.parameters().size(), 2);

        VessoraQtTest::ModalAnswerer boxes;
        w.findChild<QComboBox *>("resetComboBox")->setCurrentIndex(6);
        button(&w, "resetButton")->click();
        QTRY_COMPARE_WITH_TIMEOUT(boxes.texts(), QStringList{"Error: File not found"}, 30000);
        QCOMPARE(sim->counters().resets, 1);
        QTRY_COMPARE(w.sessionState(), SessionPhase::Idle);
        QVERIFY(button(&w, "readAllButton")->isEnabled());
        QVERIFY(button(&w, "resetButton")->isEnabled());
        QVERIFY(button(&w, "connectButton")->isEnabled());
    }

    // Disconnect after a reconnection whose port could not be opened ends the session at once.
    void disconnectWithoutOpenPort()
    {
        auto sim = startBeacon(env, QStringLiteral("xml/nv_58.xml"), layoutXml(0x3A));
        QVERIFY(sim);
        MainWindow w;
        Lines lines(&w);
        QVERIFY(connectWindow(&w));

        qputenv("VESSORA_COM7", QFile::encodeName(env.root() + "/no/such/device"));
        button(&w, "connectButton")->click(); // reconnection: the library cannot open the port
        QCOMPARE(w.sessionState(), SessionPhase::Connecting);
        QCOMPARE(lines.current(), QStringLiteral("Waiting Beacon Response on COM7"));
        QVERIFY(button(&w, "disconnectButton")->isEnabled());

        button(&w, "disconnectButton")->click();
        QCOMPARE(lines.current(), QStringLiteral("Beacon Disconnected"));
        QCOMPARE(w.sessionState(), SessionPhase::NoConnection);
        QVERIFY(button(&w, "connectButton")->isEnabled());
        QCOMPARE(button(&w, "connectButton")->text(), QStringLiteral("Connect"));
        QVERIFY(!button(&w, "disconnectButton")->isEnabled());
        QVERIFY(!button(&w, "readAllButton")->isEnabled());
    }
};

QTEST_MAIN(TestSessionFaults)
#include "test_session_faults.moc"
