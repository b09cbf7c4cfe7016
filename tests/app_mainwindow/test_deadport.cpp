// A port on which nothing answers, picked in the serial settings dialog: the session ends with a
// line that names the port and says who did not answer, the port stays in ports.conf, and the
// dialog goes on offering the port on which a beacon last answered, also after a restart.
#include "MainWindow.h"
#include "SettingsDialog.h"
#include "beaconsim.h"
#include "com_port_map.h"
#include "qt_test_env.h"
#include "quiet_prompts.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QtTest>

#include <memory>

namespace {

const int kConnectMs = 20000;
// A connection attempt that nothing answers ends after the link's retries (about 25 s).
const int kNoAnswerMs = 120000;

// The system's list as the dialog gets it: one device "ttyS0" (a simulator that does not
// answer), then the mapped ports.
QString deadDevice;
QList<SerialPortEntry> listPorts()
{
    SerialPortEntry e;
    e.portName = QStringLiteral("ttyS0");
    e.description = QStringLiteral("Serial port");
    e.systemLocation = deadDevice;
    return offeredSerialPorts({e}, QDir::currentPath() + QStringLiteral("/no-sys-class-tty"));
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QPushButton *button(QWidget *w, const char *name)
{
    return VessoraQtTest::windowChild<QPushButton>(w, QLatin1String(name));
}

QString shown(MainWindow *w)
{
    return w->findChild<QTextBrowser *>("textBrowser")->toPlainText();
}

QString barSheet(MainWindow *w)
{
    return w->findChild<QProgressBar *>("progressBar")->styleSheet();
}

bool idle(MainWindow *w)
{
    return w->sessionState() == SessionPhase::Idle && button(w, "readAllButton")->isEnabled();
}

bool ended(MainWindow *w)
{
    return w->sessionState() == SessionPhase::NoConnection && button(w, "connectButton")->isEnabled();
}

// Answers each serial settings dialog: records the port it preselected, then applies the port
// named in `pick` (or closes the dialog when `pick` is empty).
class SettingsAnswers
{
public:
    QString pick;
    QStringList preselected;

    SettingsAnswers()
        : answerer([this](QWidget *w) {
              auto *dialog = qobject_cast<SettingsDialog *>(w);
              if (!dialog)
                  return false;
              auto *box = dialog->findChild<QComboBox *>(QStringLiteral("serialPortInfoListBox"));
              preselected << box->currentText();
              const int index = box->findText(pick);
              if (pick.isEmpty() || index < 0) {
                  dialog->reject();
              } else {
                  box->setCurrentIndex(index);
                  dialog->findChild<QPushButton *>(QStringLiteral("applyButton"))->click();
              }
              return true;
          })
    {
    }

private:
    VessoraQtTest::ModalAnswerer answerer;
};

}

class TestDeadPort : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    VessoraQtTest::QuietPrompts prompts; // the production page's ticket-database boxes

private slots:
    void initTestCase()
    {
        QVERIFY(env.setUp());
        const QByteArray layout =
            readFile(qEnvironmentVariable("VESSORA_SOURCE_DIR") + "/data/xml/nv_56.xml");
        QVERIFY(!layout.isEmpty());
        QVERIFY(writeFile("xml/nv_56.xml", layout));
    }

    // Pseudo-terminals are numbered again once closed: no mapping outlives its test.
    void cleanup()
    {
        SettingsDialog::setPortLister(nullptr);
        SettingsDialog::setLastConnectedPort(QString());
        QFile::remove(env.userDir() + "/ports.conf");
        QFile::remove(env.userDir() + "/UserPref.txt");
        for (const char *var : {"VESSORA_COM1", "VESSORA_COM6"})
            qunsetenv(var);
    }

    void deadPortNamedAndLastConnectedPreselected()
    {
        // The pen of a new user, mapped to COM1 as scripts/run does.
        beaconsim::Simulator working{beaconsim::Options()};
        QVERIFY(working.start() && working.exportCom(1));
        beaconsim::Options silent;
        silent.faults.silentPen = true;
        silent.faults.silentConsole = true;
        beaconsim::Simulator dead(silent);
        QVERIFY(dead.start());
        deadDevice = QString::fromStdString(dead.slavePath());
        SettingsDialog::setPortLister(&listPorts);

        SettingsAnswers settings;
        auto w = std::make_unique<MainWindow>();
        w->show();

        // No saved port: the dialog offers the mapped COM1; Apply connects it.
        settings.pick = QStringLiteral("COM1");
        button(w.get(), "connectButton")->click();
        QCOMPARE(settings.preselected, QStringList({"COM1"}));
        QTRY_VERIFY_WITH_TIMEOUT(idle(w.get()), kConnectMs);
        button(w.get(), "disconnectButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(ended(w.get()), kConnectMs);

        // "ttyS0" gets a COM number recorded in ports.conf; nothing answers there.
        settings.pick = QStringLiteral("ttyS0");
        button(w.get(), "connectButton")->click();
        QCOMPARE(settings.preselected.size(), 2);
        int deadCom = 0;
        for (const auto &p : portmap::readPortsConf())
            if (QString::fromStdString(p.second) == deadDevice)
                deadCom = p.first;
        QVERIFY2(deadCom > 1, readFile(env.userDir() + "/ports.conf").constData());
        const QString deadName = QStringLiteral("COM%1").arg(deadCom);
        QTRY_VERIFY_WITH_TIMEOUT(ended(w.get()), kNoAnswerMs);
        QCOMPARE(shown(w.get()), QStringLiteral("Beacon Disconnected: the pen did not answer on %1 (%2)")
                                     .arg(deadName, deadDevice));
        QVERIFY2(barSheet(w.get()).contains("red"), qPrintable(barSheet(w.get())));
        QVERIFY(dead.counters().opens >= 1);

        // The dead port stays mapped and is listed first, yet the dialog offers COM1, which
        // connected.
        settings.pick.clear();
        button(w.get(), "connectButton")->click();
        QCOMPARE(settings.preselected.size(), 3);
        QCOMPARE(settings.preselected.last(), QStringLiteral("COM1"));
        QCOMPARE(listPorts().first().portName, deadName);
        QVERIFY(listPorts().first().mapped);

        // Also in the next run of the program.
        w.reset();
        QVERIFY(readFile(env.userDir() + "/UserPref.txt").contains("LastComPort,COM1"));
        SettingsDialog::setLastConnectedPort(QString());
        w = std::make_unique<MainWindow>();
        button(w.get(), "connectButton")->click();
        QCOMPARE(settings.preselected.size(), 4);
        QCOMPARE(settings.preselected.last(), QStringLiteral("COM1"));
        QCOMPARE(QString::fromStdString(portmap::readPortsConf()[deadCom]), deadDevice);
    }

    // The pen answers its break, the beacon never does: the end line says so.
    void penAnswersBeaconDoesNot()
    {
        beaconsim::Options options;
        options.faults.silentConsole = true;
        beaconsim::Simulator pen(options);
        QVERIFY(pen.start() && pen.exportCom(6));
        QVERIFY(writeFile(env.userDir() + "/UserPref.txt", "ComPortName,COM6\r\nComPortBaud,115200"));
        SettingsAnswers settings; // closes a dialog that should not open
        MainWindow w;
        button(&w, "connectButton")->click();
        QCOMPARE(settings.preselected.size(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(ended(&w), kNoAnswerMs);
        QCOMPARE(shown(&w), QStringLiteral("Beacon Disconnected: the pen on COM6 (%1) answered, the "
                                           "beacon did not")
                                .arg(QString::fromStdString(pen.slavePath())));
        QVERIFY(pen.counters().banners >= 1);
    }
};

QTEST_MAIN(TestDeadPort)
#include "test_deadport.moc"
