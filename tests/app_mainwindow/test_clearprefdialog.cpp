// Clear-preferences dialog: box coupling, what "Clear" removes and emits, and that nothing
// outside the program's folders is ever removed.
#include "ClearPrefDialog.h"
#include "ClearPrefFolders.h"
#include "qt_test_env.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Indexed by the enum below, so both keep the same order. A new entry also needs a letter in
// removedFolders() and a new position in the expected strings of clear_data().
const char *const kRelative[] = {"Vessora", "VirtualStore/Program Files (x86)/Umbrane",
                                 "Halvern/Norra3", "VirtualStore/Program Files (x86)/Halvern",
                                 "VirtualStore/ProgramData/Halvern"};
enum { C, V, N1, N2, N3 };
}

// Each test works on real files in a temporary home. init() rebuilds the tree, a test drives the
// dialog through its widgets, and the result is read back from disk with removedFolders() and
// survivors(). The two tests that change HOME put it back themselves.
class TestClearPrefDialog : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;

    QString folder(int which) const
    {
        return env.xdgConfigHome() + QLatin1Char('/') + QLatin1String(kRelative[which]);
    }

    // A failed QVERIFY here returns only from this helper: the test is marked as failed, but the
    // caller goes on.
    static void touch(const QString &path)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    }

    // Every folder with a file and a sub-folder, and files that must survive everything.
    void populate()
    {
        // The file in a sub-folder makes each folder non-empty at two levels, so it disappears
        // only if the removal is recursive.
        for (int i = C; i <= N3; ++i) {
            touch(folder(i) + QStringLiteral("/data.txt"));
            touch(folder(i) + QStringLiteral("/sub/more.txt"));
        }
        // The keep files in VirtualStore and Halvern sit in parents of removable folders, so they
        // show when a removal starts one level too high.
        touch(env.xdgConfigHome() + QStringLiteral("/Other/keep.txt"));
        touch(env.xdgConfigHome() + QStringLiteral("/VirtualStore/keep.txt"));
        touch(env.xdgConfigHome() + QStringLiteral("/Halvern/keep.txt"));
        touch(env.home() + QStringLiteral("/keep.txt"));
    }

    // Looks under home()/.config while populate() writes under xdgConfigHome(). The count of 4
    // expected in clear() therefore also needs these to be the same directory.
    QStringList survivors() const
    {
        QStringList kept;
        for (const char *p : {"/.config/Other/keep.txt", "/.config/VirtualStore/keep.txt",
                              "/.config/Halvern/keep.txt", "/keep.txt"})
            if (QFile::exists(env.home() + QLatin1String(p)))
                kept << QLatin1String(p);
        return kept;
    }

    // One character per folder in enum order: a dash if it still exists, its letter from "CV123"
    // if it is gone. With only index 1 missing the result is "-V---".
    QString removedFolders() const
    {
        QString gone;
        for (int i = C; i <= N3; ++i)
            gone += QFileInfo::exists(folder(i)) ? QLatin1Char('-') : QLatin1Char("CV123"[i]);
        return gone;
    }

    // The name must be the object name of a widget of type T in the dialog. findChild gives null
    // otherwise, and the callers use the pointer at once.
    template <class T> static T *child(QWidget *w, const char *name)
    {
        return w->findChild<T *>(QLatin1String(name));
    }

private slots:
    void initTestCase() { QVERIFY(env.setUp()); }

    // Qt Test calls this before every test function and every data row, so no row sees what an
    // earlier one removed.
    void init()
    {
        QDir(env.home()).removeRecursively();
        QVERIFY(QDir().mkpath(env.xdgConfigHome()));
        populate();
    }

    void boxCoupling()
    {
        ClearPrefDialog d;
        d.show();
        auto *vsr = child<QCheckBox>(&d, "vsrBox");
        auto *com = child<QCheckBox>(&d, "comBox");
        auto *logs = child<QCheckBox>(&d, "logsBox");
        auto *group = child<QGroupBox>(&d, "vsrGrpBox");
        QVERIFY(vsr->isChecked() && com->isChecked() && logs->isChecked());
        QVERIFY(!group->isEnabled());

        // The box starts ticked, so this click unticks it: its detail boxes are cleared and their
        // group opens for a separate choice.
        QTest::mouseClick(vsr, Qt::LeftButton);
        QVERIFY(!com->isChecked() && !logs->isChecked());
        QVERIFY(group->isEnabled());

        // Starts from a mixed state, COM ticked and logs not. Ticking the main box must set both,
        // not invert them.
        com->setChecked(true);
        QTest::mouseClick(vsr, Qt::LeftButton);
        QVERIFY(com->isChecked() && logs->isChecked());
        QVERIFY(!group->isEnabled());

        auto *norra = child<QCheckBox>(&d, "norraBox");
        QTest::mouseClick(norra, Qt::LeftButton);
        QVERIFY(child<QGroupBox>(&d, "norraGrpBox")->isEnabled());
        for (const char *name : {"norraUsrBox", "norraDataBox", "norraLogBox"})
            QVERIFY2(!child<QCheckBox>(&d, name)->isChecked(), name);
    }

    void clear_data()
    {
        // Boxes to click (main boxes) or tick (detail boxes) before "Clear".
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QStringList>("ticks");
        // Written as removedFolders() returns it: "----3" means that only the last folder goes.
        QTest::addColumn<QString>("removed");
        QTest::addColumn<bool>("emitsPortKeys");
        // comBox is ticked at start too, yet no signal is expected here: the port keys are emitted
        // only in the row that ticks comBox with the main box off.
        QTest::newRow("as at start") << QStringList() << QStringList() << "CV123" << false;
        QTest::newRow("COM port only") << QStringList{"vsrBox", "norraBox"}
                                       << QStringList{"comBox"} << "-----" << true;
        QTest::newRow("logs only") << QStringList{"vsrBox", "norraBox"}
                                   << QStringList{"logsBox"} << "-V---" << false;
        QTest::newRow("database only") << QStringList{"vsrBox", "norraBox"}
                                       << QStringList{"norraDataBox"} << "----3" << false;
        // vsrBox stays ticked, so C and V go whole; of the Norra folders only the database one, 3,
        // remains.
        QTest::newRow("user data and logs") << QStringList{"norraBox"}
                                            << QStringList{"norraUsrBox", "norraLogBox"}
                                            << "CV12-" << false;
    }

    void clear()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QStringList, ticks);
        QFETCH(QString, removed);
        QFETCH(bool, emitsPortKeys);
        ClearPrefDialog d;
        d.show();
        QSignalSpy spy(&d, &ClearPrefDialog::deleteData);
        // The main boxes come first because clicking one resets its detail boxes; ticks made
        // earlier would be lost.
        for (const QString &name : clicks)
            QTest::mouseClick(child<QCheckBox>(&d, qPrintable(name)), Qt::LeftButton);
        for (const QString &name : ticks)
            child<QCheckBox>(&d, qPrintable(name))->setChecked(true);
        QTest::mouseClick(child<QPushButton>(&d, "clearButton"), Qt::LeftButton);

        QCOMPARE(removedFolders(), removed);
        QCOMPARE(survivors().size(), 4);
        QVERIFY(!d.isVisible());
        if (emitsPortKeys) {
            // The order counts: baud rate first, then port name, each with an empty value.
            QCOMPARE(spy.size(), 2);
            QCOMPARE(spy[0], QVariantList({"ComPortBaud", QString()}));
            QCOMPARE(spy[1], QVariantList({"ComPortName", QString()}));
        } else {
            QCOMPARE(spy.size(), 0);
        }
    }

    void missingFoldersAreSkipped()
    {
        // Undoes what init() has just built, so every folder the ticked boxes stand for is absent.
        // Clear must still close the dialog.
        QDir(env.xdgConfigHome()).removeRecursively();
        ClearPrefDialog d;
        d.show();
        QTest::mouseClick(child<QPushButton>(&d, "clearButton"), Qt::LeftButton);
        QVERIFY(!d.isVisible());
        QVERIFY(QFile::exists(env.home() + QStringLiteral("/keep.txt")));
    }

    void cancelDoesNothing()
    {
        ClearPrefDialog d;
        d.show();
        QSignalSpy spy(&d, &ClearPrefDialog::deleteData);
        QTest::mouseClick(child<QPushButton>(&d, "cancelButton"), Qt::LeftButton);
        QVERIFY(!d.isVisible());
        // All boxes are ticked at start, so nothing is removed because of Cancel and not for want
        // of a choice.
        QCOMPARE(removedFolders(), QStringLiteral("-----"));
        QCOMPARE(spy.size(), 0);
    }

    // A user's name holding the program's name must not lead the removal out of the program's
    // folders (no text replacement over the whole path).
    void homeNamedLikeTheProgram()
    {
        const QString home = env.root() + QStringLiteral("/users/VESSORA/vessora");
        const QString config = home + QStringLiteral("/.config");
        QStringList decoys;
        for (int i = V; i <= N3; ++i) {
            // Builds the path that a case-insensitive replacement over the whole string would
            // give. For N1, users/VESSORA/vessora/.config/Vessora becomes
            // users/Halvern/Norra3/Halvern/Norra3/.config/Halvern/Norra3. A file is put there and
            // must survive.
            QString wrong = config + QStringLiteral("/Vessora");
            wrong.replace(QStringLiteral("vessora"), QLatin1String(kRelative[i]),
                          Qt::CaseInsensitive);
            decoys << wrong + QStringLiteral("/decoy.txt");
        }
        decoys << home + QStringLiteral("/keep.txt") << config + QStringLiteral("/keep.txt");
        for (const QString &p : decoys)
            touch(p);
        touch(config + QStringLiteral("/Vessora/UserPref.txt"));
        touch(config + QStringLiteral("/Halvern/Norra3/x.txt"));

        const QByteArray oldHome = qgetenv("HOME"), oldXdg = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(home));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
        {
            // The inner scope destroys the dialog while HOME and XDG_CONFIG_HOME still point to
            // the made-up user.
            ClearPrefDialog d;
            d.show();
            QTest::mouseClick(child<QPushButton>(&d, "clearButton"), Qt::LeftButton);
        }
        // Restored before the checks, since a failing QVERIFY returns at once and would leave the
        // changed variables to later tests.
        qputenv("HOME", oldHome);
        qputenv("XDG_CONFIG_HOME", oldXdg);

        QVERIFY(!QFileInfo::exists(config + QStringLiteral("/Vessora")));
        QVERIFY(!QFileInfo::exists(config + QStringLiteral("/Halvern/Norra3")));
        for (const QString &p : decoys)
            QVERIFY2(QFile::exists(p), qPrintable(p));
    }

    void folderGuard_data()
    {
        QTest::addColumn<QString>("configDir");  // relative to the root
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("home");
        QTest::addColumn<bool>("removed");
        QTest::newRow("inside") << "g/cfg" << "g/cfg/Vessora" << "g" << true;
        QTest::newRow("config dir itself") << "g/cfg" << "g/cfg" << "g" << false;
        QTest::newRow("outside") << "g/cfg" << "g/other" << "g" << false;
        // As text this path starts with the config directory, but it resolves to g/other, so a
        // plain prefix comparison would accept it.
        QTest::newRow("dot-dot out") << "g/cfg" << "g/cfg/../other" << "g" << false;
        // Same target and config directory as "inside"; only HOME differs, and that alone must
        // turn the removal into a refusal.
        QTest::newRow("home itself") << "g/cfg" << "g/cfg/Vessora" << "g/cfg/Vessora" << false;
        QTest::newRow("home inside") << "g/cfg" << "g/cfg/Vessora" << "g/cfg/Vessora/u" << false;
        // The link lies inside the config directory but leads to g/other, so the guard must judge
        // where it points.
        QTest::newRow("link out") << "g/cfg" << "g/cfg/link" << "g" << false;
    }

    void folderGuard()
    {
        QFETCH(QString, configDir);
        QFETCH(QString, target);
        QFETCH(QString, home);
        QFETCH(bool, removed);
        const QString root = env.root() + QStringLiteral("/guard");
        // init() empties only env.home(), so the guard tree is cleared here for each row.
        QDir(root).removeRecursively();
        for (const char *p : {"g/cfg/Vessora/u/f.txt", "g/other/f.txt", "g/f.txt"})
            touch(root + QLatin1Char('/') + QLatin1String(p));
        QVERIFY(QFile::link(root + QStringLiteral("/g/other"), root + QStringLiteral("/g/cfg/link")));

        const QByteArray oldHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(root + QLatin1Char('/') + home));
        const bool result = removePrefFolder(root + QLatin1Char('/') + target,
                                             root + QLatin1Char('/') + configDir);
        qputenv("HOME", oldHome);

        QCOMPARE(result, removed);
        // Holds in both directions: the file is gone after an accepted removal and still there
        // after each refusal.
        QCOMPARE(QFileInfo::exists(root + QStringLiteral("/g/cfg/Vessora/u/f.txt")), !removed);
        // The target that the "dot-dot out" and "link out" rows would reach.
        QVERIFY(QFile::exists(root + QStringLiteral("/g/other/f.txt")));
        QVERIFY(QFile::exists(root + QStringLiteral("/g/f.txt")));
    }

    void foldersFromUserFolder()
    {
        // The lower-case vessora in the home part must come through unchanged; the other folders
        // are derived from the parent of the last component.
        const ClearPrefFolders f = clearPrefFolders(QStringLiteral("/home/vessora/.config/Vessora"));
        QCOMPARE(f.configDir, QStringLiteral("/home/vessora/.config"));
        QCOMPARE(f.n1, QStringLiteral("/home/vessora/.config/Halvern/Norra3"));
        QCOMPARE(f.v, QStringLiteral("/home/vessora/.config/VirtualStore/Program Files (x86)/Umbrane"));
        // None of these gives a usable config directory; for "/Vessora" the parent would be the
        // file system root.
        for (const char *bad : {"", "/Vessora", "relative/Vessora", "/"})
            QVERIFY2(!clearPrefFolders(QLatin1String(bad)).valid(), bad);
    }
};

QTEST_MAIN(TestClearPrefDialog)
#include "test_clearprefdialog.moc"
