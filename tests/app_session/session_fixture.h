// A main window against the beacon simulator on COM7: layouts in the working directory's
// "xml" folder, the saved port in UserPref.txt, the lines the window shows, the lists it sends.
#ifndef VESSORA_SESSION_FIXTURE_H
#define VESSORA_SESSION_FIXTURE_H

#include "MainWindow.h"
#include "beaconsim.h"
#include "qt_test_env.h"
#include "quiet_prompts.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QtTest>

#include <memory>
#include <string>
#include <vector>

namespace SessionTest {

const int kCom = 7;

// The product area of every layout (defaults of a programmed beacon), with `version` as the
// layout version.
inline QByteArray productGroup(int version)
{
    return QByteArrayLiteral(
               "    <product>\n"
               "      <beacon_model_code offset=\"0\" array=\"no\" datatype=\"uint16_t\" min=\"0\" max=\"65535\" desc=\"Beacon model code\" userscope=\"uF\" default=\"0x0080\"/>\n"
               "      <nvram_layout_version offset=\"2\" array=\"no\" datatype=\"uint8_t\" min=\"0\" max=\"255\" desc=\"NV layout version\" userscope=\"uN\" default=\"0x")
           + QByteArray::number(version, 16).rightJustified(2, '0').toUpper()
           + QByteArrayLiteral(
               "\"/>\n"
               "      <pcb_ident offset=\"3\" array=\"yes\" datatype=\"char\" min=\"0\" max=\"29\" desc=\"PCB identifier\" userscope=\"uF\" default=\"0x3030313233343500\"/>\n"
               "      <esn offset=\"33\" array=\"yes\" datatype=\"char\" min=\"0\" max=\"14\" desc=\"Electronic Serial Number\" userscope=\"uF\" default=\"0x31303330303034322D323531323133\"/>\n"
               "      <mod_level offset=\"48\" array=\"yes\" datatype=\"char\" min=\"0\" max=\"3\" desc=\"Modification level\" userscope=\"uF\" default=\"0x41303100\"/>\n"
               "      <pcb_build_issue offset=\"52\" array=\"no\" datatype=\"uint8_t\" min=\"0\" max=\"255\" desc=\"Build issue\" userscope=\"uF\" default=\"0x03\"/>\n"
               "      <GNSS_Fitted offset=\"53\" array=\"no\" datatype=\"uint8_t\" min=\"0\" max=\"1\" desc=\"GNSS fitted\" userscope=\"uF\" default=\"0x01\"/>\n"
               "      <crc offset=\"54\" array=\"no\" datatype=\"uint16_t\" min=\"0\" max=\"65535\" desc=\"CRC\" userscope=\"uN\" default=\"0x0000\"/>\n"
               "    </product>\n");
}

inline QByteArray layoutXml(int version, const QByteArray &moreGroups = QByteArray())
{
    return "<?xml version=\"1.0\"?>\n<menuset version=\"" + QByteArray::number(version)
           + "\">\n  <s_nvram_parameter>\n" + productGroup(version) + moreGroups
           + "  </s_nvram_parameter>\n</menuset>\n";
}

// Layout 0x39 (no programming markers) with fields to write, a filler, a CRC, and a last field
// too long for a named read.
inline QByteArray writeLayoutXml()
{
    return layoutXml(
        0x39,
        "    <perm>\n"
        "      <u32 offset=\"56\" array=\"no\" datatype=\"uint32_t\" min=\"0\" max=\"0\" desc=\"u32\" userscope=\"uF\" default=\"0x01000000\"/>\n"
        "      <u16 offset=\"60\" array=\"no\" datatype=\"uint16_t\" min=\"0\" max=\"0\" desc=\"u16\" userscope=\"uF\" default=\"0x0200\"/>\n"
        "      <arr4 offset=\"62\" array=\"yes\" datatype=\"char\" min=\"0\" max=\"3\" desc=\"arr4\" userscope=\"uF\" default=\"0x31323334\"/>\n"
        "      <filler_1 offset=\"66\" array=\"yes\" datatype=\"uint8_t\" min=\"0\" max=\"1\" desc=\"Reserved\" userscope=\"uN\" default=\"0x0000\"/>\n"
        "      <crc offset=\"68\" array=\"no\" datatype=\"uint16_t\" min=\"0\" max=\"0\" desc=\"CRC\" userscope=\"uN\" default=\"0x0000\"/>\n"
        "    </perm>\n"
        "    <history>\n"
        "      <count offset=\"70\" array=\"no\" datatype=\"uint8_t\" min=\"0\" max=\"0\" desc=\"count\" userscope=\"uN\" default=\"0x05\"/>\n"
        "      <big offset=\"71\" array=\"yes\" datatype=\"uint8_t\" min=\"0\" max=\"119\" desc=\"big\" userscope=\"uN\" default=\"0x00\"/>\n"
        "    </history>\n");
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

// One simulator with its layout file (written to the test's temporary folder).
inline std::unique_ptr<beaconsim::Simulator> startSim(const QByteArray &layout,
                                                       beaconsim::Options options = {})
{
    const QString path = QDir::current().absoluteFilePath(
        QStringLiteral("sim-layout-%1.xml").arg(qHash(layout)));
    if (!writeFile(path, layout))
        return nullptr;
    options.layoutPath = path.toStdString();
    auto sim = std::make_unique<beaconsim::Simulator>(options);
    if (!sim->start() || !sim->exportCom(kCom))
        return nullptr;
    return sim;
}

inline void savePort(const VessoraQtTest::TempEnv &env, const QByteArray &name = "COM7")
{
    writeFile(env.userDir() + QStringLiteral("/UserPref.txt"),
              "ComPortName," + name + "\r\nComPortBaud,115200");
}

// The layout file the window loads (`windowFile`, under "xml") and a simulator, both with
// `layout`, and the simulator's port saved for the window; null when a step fails.
inline std::unique_ptr<beaconsim::Simulator> startBeacon(const VessoraQtTest::TempEnv &env,
                                                         const QString &windowFile,
                                                         const QByteArray &layout,
                                                         beaconsim::Options options = {})
{
    if (!writeFile(windowFile, layout))
        return nullptr;
    auto sim = startSim(layout, std::move(options));
    if (sim)
        savePort(env);
    return sim;
}

// The sample layout of the data folder ("data/xml/nv_56.xml"); empty when it cannot be read.
inline QByteArray sampleLayout()
{
    QFile f(qEnvironmentVariable("VESSORA_SOURCE_DIR") + QStringLiteral("/data/xml/nv_56.xml"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The texts the window shows, in order: each distinct non-empty content of the text box.
class Lines : public QObject
{
public:
    explicit Lines(MainWindow *w) : box(w->findChild<QTextBrowser *>("textBrowser"))
    {
        connect(box, &QTextBrowser::textChanged, this, [this] {
            const QString t = box->toPlainText();
            if (!t.isEmpty() && (seen.isEmpty() || seen.last() != t))
                seen << t;
        });
    }
    QString current() const { return box->toPlainText(); }
    void clear() { seen.clear(); }
    // True when `expected` appear in this order (others may stand between them).
    bool inOrder(const QStringList &expected) const
    {
        int at = 0;
        for (const QString &s : seen)
            if (at < expected.size() && s == expected.at(at))
                ++at;
        return at == expected.size();
    }
    QStringList seen;

private:
    QTextBrowser *box;
};

// The last list of sigSetInfos and how many were sent.
class Infos : public QObject
{
public:
    explicit Infos(MainWindow *w)
    {
        connect(w, &MainWindow::sigSetInfos, this, [this](QList<UNvField> list) {
            last = list;
            ++count;
        });
    }
    QString beaconValue(const QString &path) const
    {
        for (const UNvField &f : last)
            if (f.fullName() == path)
                return f.beaconValue();
        return QStringLiteral("<missing>");
    }
    // Read All clicked on `w`; true once a new list has come and the window is idle again.
    bool readAll(MainWindow *w, int timeoutMs = 60000);
    QList<UNvField> last;
    int count = 0;
};

inline QPushButton *button(MainWindow *w, const char *name)
{
    return VessoraQtTest::windowChild<QPushButton>(w, QLatin1String(name));
}

inline QString barColour(MainWindow *w)
{
    const QString sheet = w->findChild<QProgressBar *>("progressBar")->styleSheet();
    const int at = sheet.indexOf(QLatin1String("background-color:"));
    return at < 0 ? QString() : sheet.mid(at + 17).section(QLatin1Char('}'), 0, 0);
}

inline int barValue(MainWindow *w)
{
    return w->findChild<QProgressBar *>("progressBar")->value();
}

// Idle with the operation buttons enabled.
inline bool idle(MainWindow *w)
{
    return w->sessionState() == SessionPhase::Idle && button(w, "readAllButton")->isEnabled();
}

// Nothing left to come: the window's session is over, or idle.
inline bool settled(MainWindow *w)
{
    return w->sessionState() == SessionPhase::NoConnection || w->sessionState() == SessionPhase::Idle;
}

inline bool Infos::readAll(MainWindow *w, int timeoutMs)
{
    const int before = count;
    button(w, "readAllButton")->click();
    return QTest::qWaitFor([&] { return count > before && idle(w); }, timeoutMs);
}

// Answer limits (ms) that a loaded machine keeps, five times the window's own: an answer taken
// late is not tried again, so the frames on the line are the ones a test counts. The command
// limit is also waited out after every console command (the window reads an answer's lines
// until the link has none for that long), four of them in each Connect.
const int kRoomyAnswerLimitMs = 1000;

enum class AnswerLimits { Roomy, Window };

// Clicks Connect; whether the window is idle within `timeoutMs`. Unless the test measures the
// window's own answer limits, the connection gets roomy ones.
inline bool connectWindow(MainWindow *w, int timeoutMs = 30000,
                          AnswerLimits limits = AnswerLimits::Roomy)
{
    if (limits == AnswerLimits::Roomy)
        w->setAnswerLimitsForTests(kRoomyAnswerLimitMs, kRoomyAnswerLimitMs);
    button(w, "connectButton")->click();
    return QTest::qWaitFor([w] { return idle(w); }, timeoutMs);
}

inline std::vector<std::string> frameTexts(const beaconsim::Simulator &sim)
{
    std::vector<std::string> texts;
    for (const beaconsim::FrameRecord &f : sim.frames())
        texts.push_back(f.text);
    return texts;
}

inline int countFramesStarting(const beaconsim::Simulator &sim, const std::string &prefix)
{
    int n = 0;
    for (const std::string &t : frameTexts(sim))
        n += t.compare(0, prefix.size(), prefix) == 0;
    return n;
}

inline QByteArray hex(const std::vector<uint8_t> &bytes)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), int(bytes.size()))
        .toHex()
        .toUpper();
}

// Closes every dialog that opens (the serial settings dialog) and counts them.
inline VessoraQtTest::ModalAnswerer *dialogCloser(int *opened)
{
    return new VessoraQtTest::ModalAnswerer([opened](QWidget *w) {
        if (auto *d = qobject_cast<QDialog *>(w)) {
            ++*opened;
            d->reject();
            return true;
        }
        return false;
    });
}

} // namespace SessionTest

#endif
