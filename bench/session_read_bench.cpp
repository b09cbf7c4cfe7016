// Connect and read all parameters of the sample layout through the main window, against the
// beacon simulator paced at the line's speed; compares the read with the protocol's bound for the
// same requests (each frame written at the library's 10 ms a character, each reply at the line's
// character time, and the window's 25 ms pauses before its blocks; each console command that the
// pages ask meanwhile written at 10 ms a character, then the window's answer collection: the
// 200 ms command wait and 5 polls of 50 ms). The production page finds its ticket database on a
// private PostgreSQL server; any box still asked is answered and named.
//
//   session_read_bench [runs]      (default 3; offscreen, in a scratch folder)
#include "MainWindow.h"
#include "PgTestServer.h"
#include "beaconsim.h"
#include "bench_bounds.h"
#include "qt_test_env.h"
#include "quiet_prompts.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {
const int kCom = 43;
const int kBaud = 115200;
const double kPacedCharMs = 10.0; // the library writes one character every 10 ms
const double kBlockPauseMs = 25.0;
const double kCommandWaitMs = 200.0;    // the window's CommandWaitMax
const double kAnswerPollsMs = 5 * 50.0; // polls after the wait has passed
const double kReadRatioBound = 1.15; // each read against the protocol's bound

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Bound of what the simulator received from `from` on: each frame with its CR, one character
// every 10 ms after the first and the last one's own character time, then its reply (with
// "\r\n>") at the line's speed; each console command with its CR at 10 ms a character, then the
// window's answer collection; plus the pauses before addressed blocks.
struct Bound {
    double ms = 0;
    int frames = 0;
    int pauses = 0;
    int commands = 0;
};

Bound boundOf(const beaconsim::Simulator &sim, Clock::time_point from, int pauses)
{
    Bound b;
    const double charMs = 10000.0 / kBaud;
    for (const beaconsim::FrameRecord &f : sim.frames()) {
        if (f.time < from)
            continue;
        b.ms += f.text.size() * kPacedCharMs + (1 + f.reply.size() + 3) * charMs;
        ++b.frames;
    }
    std::string line;
    for (const beaconsim::LogEntry &e : sim.log()) {
        if (e.time < from || e.dir != beaconsim::Dir::Rx)
            continue;
        for (char c : e.bytes) {
            if (c != '\r') {
                line += c;
                continue;
            }
            if (!line.empty() && line[0] != '$') {
                b.ms += (line.size() + 1) * kPacedCharMs + kCommandWaitMs + kAnswerPollsMs;
                ++b.commands;
            }
            line.clear();
        }
    }
    b.pauses = pauses;
    b.ms += pauses * kBlockPauseMs;
    return b;
}

// Waits, with the event loop running, until the text box shows `text`.
bool waitForText(QTextBrowser *box, const QString &text, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (box->toPlainText() != text) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

// Addressed blocks of a range read that the window pauses before: all but the last of a full
// read (which ends at the last field), all of the Read button's.
int pausesOf(const beaconsim::Simulator &sim, Clock::time_point from, bool fullRead)
{
    int blocks = 0;
    for (const beaconsim::FrameRecord &f : sim.frames())
        if (f.time >= from && f.letter == 'Q' && f.offset < 0x8000)
            ++blocks;
    return fullRead ? std::max(0, blocks - 1) : blocks;
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen"
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return BenchBounds::kDidNotFinish;
    const QString root = scratch.path();
    QDir().mkpath(root + "/home/.config/Vessora");
    QDir().mkpath(root + "/etc-xdg");
    QDir().mkpath(root + "/work/xml");
    qputenv("HOME", QFile::encodeName(root + "/home"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + "/home/.config"));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(root + "/etc-xdg"));
    QDir::setCurrent(root + "/work");
    if (!QFile::copy(QStringLiteral(BENCH_LAYOUT), QStringLiteral("xml/nv_56.xml")))
        return BenchBounds::kDidNotFinish;
    {
        QFile prefs(root + "/home/.config/Vessora/UserPref.txt");
        if (!prefs.open(QIODevice::WriteOnly))
            return BenchBounds::kDidNotFinish;
        prefs.write("ComPortName,COM" + QByteArray::number(kCom) + "\r\nComPortBaud,"
                    + QByteArray::number(kBaud));
    }

    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;

    // The production page's ticket database, reachable as at a workstation.
    VessoraPg::TestServer pg;
    if (!pg.start() || !pg.writeSiteSettings(root + "/etc-xdg/Vessora")) {
        std::fprintf(stderr, "ticket server failed: %s\n", qPrintable(pg.lastError()));
        return BenchBounds::kDidNotFinish;
    }
    // Named for scripts/bench, which stops it when the time limit ends this program.
    std::printf("ticket server: %s\n", qPrintable(pg.dir()));
    std::fflush(stdout);
    // Nobody is there to answer: boxes asked through the pages' prompts, and any other modal box.
    VessoraQtTest::QuietPrompts prompts;
    VessoraQtTest::ModalAnswerer boxes;

    beaconsim::Options options;
    options.pacing = true;
    options.layoutPath = BENCH_LAYOUT;
    beaconsim::Simulator sim(options);
    if (!sim.start() || !sim.exportCom(kCom)) {
        std::fprintf(stderr, "simulator: %s\n", sim.lastError().c_str());
        return BenchBounds::kDidNotFinish;
    }

    std::printf("sample layout: %zu parameters, %d bytes; line %d baud, frames paced %.0f ms a "
                "character\n",
                sim.fields().size(), sim.nvramSize(), kBaud, kPacedCharMs);
    double worstRead = 0, worstConnectRead = 0;
    for (int run = 1; run <= runs; ++run) {
        MainWindow w;
        auto *box = w.findChild<QTextBrowser *>("textBrowser");
        Clock::time_point readStart, connected, layoutFound;
        QObject::connect(box, &QTextBrowser::textChanged, [&] {
            const QString t = box->toPlainText();
            if (t == QLatin1String("CPU ID found") || t == QLatin1String("CPU ID not found"))
                readStart = Clock::now();
            else if (t == QLatin1String("Beacon connected"))
                connected = Clock::now();
            else if (t == QLatin1String("Xml file found"))
                layoutFound = Clock::now();
        });

        // Connect: pen, console, layout version, layout, CPU id, first full read, start marker.
        sim.clearLog();
        const auto t0 = Clock::now();
        w.findChild<QPushButton *>("connectButton")->click();
        if (!waitForText(box, QStringLiteral("Connection Done"), 30000)) {
            std::fprintf(stderr, "run %d: no connection (%s)\n", run,
                         qPrintable(box->toPlainText()));
            return BenchBounds::kDidNotFinish;
        }
        const auto t1 = Clock::now();
        const Bound connectRead = boundOf(sim, readStart, pausesOf(sim, readStart, true));
        const double connectReadMs = ms(t1 - readStart);

        // The Read button: every parameter but the last two.
        sim.clearLog();
        const auto r0 = Clock::now();
        w.findChild<QPushButton *>("readAllButton")->click();
        if (!waitForText(box, QStringLiteral("Read Done"), 30000)) {
            std::fprintf(stderr, "run %d: read failed (%s)\n", run, qPrintable(box->toPlainText()));
            return BenchBounds::kDidNotFinish;
        }
        const double readMs = ms(Clock::now() - r0);
        const Bound read = boundOf(sim, r0, pausesOf(sim, r0, false));

        std::printf("run %d: Connect to \"Connection Done\" %.0f ms; its read (blocks, the pages' "
                    "console commands and start marker) %.0f ms, bound %.0f ms (%d frames, %d "
                    "pauses, %d commands), ratio %.3f\n",
                    run, ms(t1 - t0), connectReadMs, connectRead.ms, connectRead.frames,
                    connectRead.pauses, connectRead.commands, connectReadMs / connectRead.ms);
        std::printf("       phases: pen step, link connection and \"echo 0\" %.0f ms, layout version "
                    "read %.0f ms, layout and \"cpu_id\" %.0f ms\n",
                    ms(connected - t0), ms(layoutFound - connected), ms(readStart - layoutFound));
        std::printf("       Read button to \"Read Done\" %.0f ms, bound %.0f ms (%d frames, %d "
                    "pauses, %d commands), ratio %.3f\n",
                    readMs, read.ms, read.frames, read.pauses, read.commands, readMs / read.ms);
        worstRead = std::max(worstRead, readMs / read.ms);
        worstConnectRead = std::max(worstConnectRead, connectReadMs / connectRead.ms);

        // Disconnect, so that the next run starts on a free port.
        w.findChild<QPushButton *>("disconnectButton")->click();
        waitForText(box, QStringLiteral("Beacon Disconnected"), 30000);
    }
    const QStringList asked = prompts.texts() + boxes.texts();
    std::printf("boxes answered: %d%s\n", int(asked.size()),
                asked.isEmpty() ? "" : qPrintable(QStringLiteral(" (\"%1\")").arg(asked.join("\", \""))));

    BenchBounds::Checks checks;
    checks.atMost("worst first read / protocol bound", worstConnectRead, kReadRatioBound);
    checks.atMost("worst Read button / protocol bound", worstRead, kReadRatioBound);
    return checks.finish();
}
