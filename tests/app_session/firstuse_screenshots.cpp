// Not a test: a new user's first minutes, with pictures. Run from the program's folder under
// xvfb-run:  firstuse_screenshots OUTPUT_FOLDER
// In a fresh home, with what scripts/run starts (the beacon simulator on COM1, the sample
// catalogue, a private ticket server with the sample pools), it presses Connect, takes the
// serial settings dialog's preselected port with Apply, waits for "Connection Done" and saves
// the window and each of its tabs; saves the Send Report dialog and the About box; then the
// beacon vanishes, Read is pressed and the window with the lost-port line is saved. Last, each
// page (dealer, test house, marine factory) is shown beside the main window as scripts/run
// <page> shows it, connected to a new simulated beacon, and saved.
#include "HexIDialog.h"
#include "MainWindow.h"
#include "PageHost.h"
#include "PgTestServer.h"
#include "SettingsDialog.h"
#include "aboutDialog.h"
#include "beaconsim.h"
#include "qt_test_env.h"
#include "quiet_prompts.h"
#include "sendReportDialog.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMessageBox>
#include <QDir>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QtTest>

#include <cstdio>
#include <memory>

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

bool idle(MainWindow &w)
{
    return w.sessionState() == SessionPhase::Idle
        && w.findChild<QPushButton *>(QStringLiteral("readAllButton"))->isEnabled();
}

// The sample beacon; for the marine factory page without ESN, as scripts/run factory starts it.
std::unique_ptr<beaconsim::Simulator> startSimulator(bool withoutEsn = false)
{
    beaconsim::Options options;
    options.layoutPath = "xml/nv_56.xml";
    options.pacing = true;
    if (withoutEsn)
        options.values["product/esn"] = std::vector<uint8_t>(15, 0);
    std::unique_ptr<beaconsim::Simulator> sim(new beaconsim::Simulator(options));
    if (!sim->start() || !sim->exportCom(1)) {
        std::fprintf(stderr, "beacon simulator: %s\n", sim->lastError().c_str());
        return nullptr;
    }
    return sim;
}

// The page beside the main window, connected to a new simulated beacon, saved.
bool savePage(const QString &name, const QString &path)
{
    auto sim = startSimulator(name == QLatin1String("factory"));
    if (!sim)
        return false;
    // The serial settings dialog takes its preselected port; any other window that opens
    // while the page connects is named and closed.
    VessoraQtTest::ModalAnswerer answerer([&](QWidget *m) {
        if (auto *d = qobject_cast<SettingsDialog *>(m)) {
            d->findChild<QPushButton *>(QStringLiteral("applyButton"))->click();
            return true;
        }
        if (auto *d = qobject_cast<QDialog *>(m)) {
            auto *box = qobject_cast<QMessageBox *>(d);
            std::printf("%s: closed %s \"%s\"\n", qPrintable(name), d->metaObject()->className(),
                        qPrintable(box ? box->text() : d->windowTitle()));
            d->reject();
            return true;
        }
        return false;
    });
    PageHost host(name);
    host.show();
    MainWindow &w = *host.mainWindow();
    QTest::qWait(300);
    w.findChild<QPushButton *>(QStringLiteral("connectButton"))->click();
    if (!QTest::qWaitFor([&] { return idle(w); }, 180000)) {
        std::fprintf(stderr, "%s: the window did not connect; it shows \"%s\"\n", qPrintable(name),
                     qPrintable(shown(w)));
        return false;
    }
    QTest::qWait(500);
    return save(host.page(), path);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER (run from the program's folder)\n", argv[0]);
        return 2;
    }
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();

    // A new user: fresh home and machine-wide folder, nothing saved, the simulator on COM1,
    // the sample catalogue and a ticket server with the pools scripts/run seeds.
    const QString programFolder = QDir::currentPath();
    VessoraQtTest::TempEnv env;
    if (!env.setUp() || !QDir::setCurrent(programFolder) || !QDir().mkpath(env.machineDir())
        || !QFile::copy(programFolder + "/Products.db", env.machineDir() + "/Products.db")) {
        std::fprintf(stderr, "no sample catalogue in the program's folder\n");
        return 1;
    }
    // The plug-ins of the program's folder (this tool runs from another one).
    HexIDialog::setLibraryPath(programFolder + "/HexIdCoder");
    VessoraPg::TestServer pg;
    if (!pg.start(VessoraPg::samplePools()) || !pg.writeSiteSettings(env.machineDir()))
        std::fprintf(stderr, "no private ticket server (%s): pictures without it\n",
                     qPrintable(pg.lastError()));
    auto sim = startSimulator();
    if (!sim)
        return 1;

    // Boxes of the pages and the catalogue are answered quietly.
    VessoraQtTest::QuietPrompts prompts;
    bool ok = true;
    {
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
        if (!QTest::qWaitFor([&] { return shown(w) == QLatin1String("Connection Done"); }, 180000)) {
            std::fprintf(stderr, "no \"Connection Done\"; the window shows \"%s\"\n", qPrintable(shown(w)));
            return 1;
        }
        std::printf("preselected port %s; \"Connection Done\" after %lld ms\n", qPrintable(preselected),
                    static_cast<long long>(clock.elapsed()));
        if (!QTest::qWaitFor([&] { return idle(w); }, 180000))
            std::fprintf(stderr, "the window is not idle after the Connect\n");
        QTest::qWait(200);
        ok = save(&w, out + "/mainwindow-connected.png") && ok;

        // Each tab after the Connect.
        auto *tabs = w.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
        const int current = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QTest::qWait(200);
            ok = save(&w, out + "/mainwindow-tab-" + tabs->widget(i)->objectName().toLower() + ".png") && ok;
        }
        tabs->setCurrentIndex(current);

        // Help > Send Report: without an FTP server the report stays in the temporary folder.
        VessoraQtTest::ModalAnswerer reportTaker([&](QWidget *m) {
            auto *box = qobject_cast<sendReportDialog *>(m);
            if (!box)
                return false;
            QTest::qWait(200);
            ok = save(box, out + "/sendreport.png") && ok;
            box->close();
            return true;
        });
        w.findChild<QAction *>(QStringLiteral("actionSendReport"))->trigger();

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
        sim->vanish();
        w.findChild<QPushButton *>(QStringLiteral("readAllButton"))->click();
        if (!QTest::qWaitFor([&] { return w.sessionState() == SessionPhase::NoConnection; }, 10000)) {
            std::fprintf(stderr, "the window did not end the session; it shows \"%s\"\n", qPrintable(shown(w)));
            return 1;
        }
        std::printf("after the beacon vanished: \"%s\"\n", qPrintable(shown(w)));
        QTest::qWait(200);
        ok = save(&w, out + "/lostbeacon.png") && ok;
    }

    for (const QString &page : PageHost::pageNames())
        ok = savePage(page, out + "/page-" + page + ".png") && ok;
    return ok ? 0 : 1;
}
