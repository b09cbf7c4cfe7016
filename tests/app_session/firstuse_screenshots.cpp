// Not a test: a new user's first minutes, with pictures. Run from the program's folder under
// xvfb-run:  firstuse_screenshots OUTPUT_FOLDER
// In a fresh home, with the beacon simulator on COM1 (as scripts/run starts it), it presses
// Connect, takes the serial settings dialog's preselected port with Apply, waits for
// "Connection Done" and saves the window; opens Help > About and saves the box; then the
// beacon vanishes, Read is pressed and the window with the lost-port line is saved.
#include "MainWindow.h"
#include "SettingsDialog.h"
#include "aboutDialog.h"
#include "beaconsim.h"
#include "qt_test_env.h"
#include "quiet_prompts.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

#include <cstdio>

namespace {

bool save(QWidget *w, const QString &path)
{
    const bool ok = w->grab().save(path);
    std::printf("%s %s\n", ok ? "saved" : "NOT saved", qPrintable(path));
    return ok;
}

QString shown(MainWindow &w)
{
    return w.findChild<QTextBrowser *>(QStringLiteral("textBrowser"))->toPlainText();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER (run from the program's folder)\n", argv[0]);
        return 2;
    }
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();

    // A new user: fresh home, nothing saved, the simulator on COM1.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());
    beaconsim::Options options;
    options.layoutPath = "xml/nv_56.xml";
    options.pacing = true;
    beaconsim::Simulator sim(options);
    if (!sim.start() || !sim.exportCom(1)) {
        std::fprintf(stderr, "beacon simulator: %s\n", sim.lastError().c_str());
        return 1;
    }

    // Without a ticket server the production page asks about its database: answered quietly.
    VessoraQtTest::QuietPrompts prompts;
    MainWindow w;
    w.show();
    QString preselected;
    VessoraQtTest::ModalAnswerer applier([&](QWidget *m) {
        auto *d = qobject_cast<SettingsDialog *>(m);
        if (!d)
            return false;
        preselected = d->findChild<QComboBox *>(QStringLiteral("serialPortInfoListBox"))->currentText();
        d->findChild<QPushButton *>(QStringLiteral("applyButton"))->click();
        return true;
    });
    QTest::qWait(300);
    QElapsedTimer clock;
    clock.start();
    w.findChild<QPushButton *>(QStringLiteral("connectButton"))->click();
    if (!QTest::qWaitFor([&] { return shown(w) == QLatin1String("Connection Done"); }, 20000)) {
        std::fprintf(stderr, "no \"Connection Done\"; the window shows \"%s\"\n", qPrintable(shown(w)));
        return 1;
    }
    std::printf("preselected port %s; \"Connection Done\" after %lld ms\n", qPrintable(preselected),
                static_cast<long long>(clock.elapsed()));
    QTest::qWait(200);
    bool ok = save(&w, out + "/mainwindow-connected.png");

    // Help > About, saved while it runs.
    VessoraQtTest::ModalAnswerer aboutTaker([&](QWidget *m) {
        auto *box = qobject_cast<aboutDialog *>(m);
        if (!box)
            return false;
        QTest::qWait(200);
        ok = save(box, out + "/aboutbox.png") && ok;
        box->close();
        return true;
    });
    w.findChild<QAction *>(QStringLiteral("actionAbout"))->trigger();

    // The beacon goes away while idle; the next Read finds the port lost.
    sim.vanish();
    w.findChild<QPushButton *>(QStringLiteral("readAllButton"))->click();
    if (!QTest::qWaitFor([&] { return w.sessionState() == SessionPhase::NoConnection; }, 10000)) {
        std::fprintf(stderr, "the window did not end the session; it shows \"%s\"\n", qPrintable(shown(w)));
        return 1;
    }
    std::printf("after the beacon vanished: \"%s\"\n", qPrintable(shown(w)));
    QTest::qWait(200);
    ok = save(&w, out + "/lostbeacon.png") && ok;
    return ok ? 0 : 1;
}
