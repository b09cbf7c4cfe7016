// The main window shell: form, pages, enable rules, menus, current page, pen profile action,
// "Save COM Port" and the clear-preferences dialogs it opens.
#include "MainWindow.h"
#include "ClearPrefDialog.h"
#include "MwTarn2AsTab.h"
#include "UFtp.h"
#include "pty_pair.h"
#include "qt_test_env.h"
#include "quiet_prompts.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QtTest>

#include <chrono>
#include <memory>
#include <thread>

// Each test builds a real MainWindow, drives it through child widgets and actions found by object
// name, and compares what the window shows with what it leaves in the preference file. That file
// is the shared state: init() removes it before each test function and data row, a test may write
// it before building the window, and the tests that check the result close the window in an inner
// scope before reading it back. COM names are tied to devices through VESSORA_COMn environment
// variables, set before the window is built. Modal boxes need a ModalAnswerer in place before the
// action is triggered.
class TestMainWindow : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    VessoraQtTest::QuietPrompts prompts; // the production page's ticket-database boxes

    // Worked out on each call, so no path is taken before initTestCase() has set up the
    // environment.
    QString prefFile() const { return env.userDir() + QStringLiteral("/UserPref.txt"); }

    // Replaces the whole file. A failed QVERIFY returns from this helper only; the calling test
    // runs on, already marked as failed.
    void writePrefs(const QByteArray &text)
    {
        QVERIFY(QDir().mkpath(env.userDir()));
        // Opened without QIODevice::Text, so the bytes land unchanged and a data row can choose
        // CRLF, LF or no final line end.
        QFile f(prefFile());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

    // A missing file reads as empty, which would satisfy any "does not contain" check, so callers
    // pair such a check with one for text that must be there.
    QByteArray readPrefs() const
    {
        QFile f(prefFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Callers such as shown() dereference the result at once, so the warning is what names a
    // missing or renamed object.
    template <class T> static T *child(QWidget *w, const char *name)
    {
        T *c = VessoraQtTest::windowChild<T>(w, QLatin1String(name));
        if (!c)
            qWarning("missing child %s", name);
        return c;
    }

    // Returns the browser's whole text, so comparing it with one message also proves that nothing
    // else was written there.
    static QString shown(QWidget *w)
    {
        return child<QTextBrowser>(w, "textBrowser")->toPlainText();
    }

    // Separators become "-", so a single list comparison covers texts, order and grouping.
    static QStringList actionTexts(QMenu *menu)
    {
        QStringList texts;
        for (QAction *a : menu->actions())
            texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return texts;
    }

private slots:
    // If this check fails, Qt Test skips the test functions, so none of them runs outside the
    // temporary environment.
    void initTestCase() { QVERIFY(env.setUp()); }

    // The process environment outlives the test that changed it, so the COM mappings are dropped
    // here along with the file. Removing a file that does not exist is harmless.
    void init()
    {
        QFile::remove(prefFile());
        qunsetenv("VESSORA_COM1");
        qunsetenv("VESSORA_COM9");
    }

    void startsWithFormPagesAndOnlyConnectEnabled()
    {
        MainWindow w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Vessora 2.1.1"));
        QVERIFY(QFileInfo(env.userDir()).isDir());

        auto *tabs = child<QTabWidget>(&w, "tabWidget");
        QCOMPARE(tabs->count(), 3);
        QCOMPARE(tabs->tabText(0), QStringLiteral("Tree View"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("Selka Ixa Factory"));
        QCOMPARE(tabs->tabText(2), QStringLiteral("Selka Ixa Battery"));
        // Comparing class names demands the exact class and needs no header for the tree and
        // battery pages.
        QCOMPARE(tabs->widget(0)->metaObject()->className(), "MwTreeTab");
        QCOMPARE(tabs->widget(1)->metaObject()->className(), "MwTarn2AsTab");
        QCOMPARE(tabs->widget(2)->metaObject()->className(), "MwTarn2RstBat");
        QCOMPARE(tabs->currentIndex(), 0);

        // Connect and Generate are the two buttons expected to be enabled; the other seven must
        // start disabled.
        const struct {
            const char *name;
            const char *text;
            bool enabled;
        } buttons[] = {
            {"connectButton", "Connect", true},   {"disconnectButton", "Disconnect", false},
            {"hexIdButton", "Generate", true},    {"readAllButton", "Read", false},
            {"writeAllButton", "Write", false},   {"importButton", "Import", false},
            {"exportButton", "Export", false},    {"compareButton", "Verify", false},
            {"resetButton", "Reset", false},
        };
        for (const auto &b : buttons) {
            auto *button = child<QPushButton>(&w, b.name);
            // Guards the dereferences below and puts the button's name into the failure message.
            QVERIFY2(button, b.name);
            QCOMPARE(button->text(), QString::fromLatin1(b.text));
            QVERIFY2(button->isEnabled() == b.enabled, b.name);
        }
        QCOMPARE(child<QGroupBox>(&w, "groupBoxHexId")->title(), QStringLiteral("Hex ID"));
        QCOMPARE(child<QGroupBox>(&w, "groupBoxParam")->title(), QStringLiteral("Parameters"));

        auto *reset = child<QComboBox>(&w, "resetComboBox");
        QVERIFY(!reset->isEnabled());
        QCOMPARE(reset->count(), 7);
        QCOMPARE(reset->currentText(), QStringLiteral("Battery"));
        // The entries run from 0 to 6, so the preselected "Battery" is the last but one, just
        // before "All".
        QCOMPARE(reset->currentIndex(), 5);
        QCOMPARE(reset->itemText(0), QStringLiteral("Product"));
        QCOMPARE(reset->itemText(6), QStringLiteral("All"));

        const QList<QAction *> menus = w.menuBar()->actions();
        QCOMPARE(menus.size(), 2);
        QCOMPARE(menus[0]->text(), QStringLiteral("Option"));
        // The closing "-" is a real separator at the end of the Option menu, so an entry appended
        // after it breaks this comparison.
        QCOMPARE(actionTexts(menus[0]->menu()),
                 QStringList({"Save COM Port", "Clear Preferences", "-", "Set IR profile", "-"}));
        QCOMPARE(menus[1]->text(), QStringLiteral("Help"));
        QCOMPARE(actionTexts(menus[1]->menu()), QStringList({"Send Report", "-", "About"}));
        // This action starts disabled, which is why saveComPortStoresPortAndShowsBox() has to
        // enable it by hand.
        QVERIFY(!child<QAction>(&w, "actionSave_Parameters")->isEnabled());
        for (const char *name : {"actionClear_Parameters", "actionSet_IR_profile",
                                 "actionSendReport", "actionAbout"})
            QVERIFY2(child<QAction>(&w, name)->isEnabled(), name);
    }

    // The one FTP client lives with the window and is never shown.
    void ftpClientLivesWithWindow()
    {
        {
            MainWindow w;
            QVERIFY(ftpClient);
            QCOMPARE(ftpClient->parent(), &w);
            w.show();
            // Checked after show(), because showing a parent also shows child widgets that were
            // not explicitly hidden.
            QVERIFY(!ftpClient->isVisible());
        }
        // The window is the client's parent and deletes it, and the global must then read as null
        // instead of dangling.
        QVERIFY(!ftpClient);
    }

    // About and Send Report run their dialogs modally and free them afterwards.
    void helpActionsRunModalDialogs_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("dialogClass");
        QTest::newRow("about") << "actionAbout" << "aboutDialog";
        QTest::newRow("report") << "actionSendReport" << "sendReportDialog";
    }

    // trigger() returns only when the modal dialog has closed, so the answerer has to exist first.
    void helpActionsRunModalDialogs()
    {
        QFETCH(QString, action);
        QFETCH(QString, dialogClass);
        MainWindow w;
        QStringList seen;
        VessoraQtTest::ModalAnswerer answerer([&seen](QWidget *m) {
            // Message boxes are closed without being recorded, so the list holds only the other
            // modal widgets.
            if (auto *box = qobject_cast<QMessageBox *>(m))
                return VessoraQtTest::ModalAnswerer::closeMessageBox(box);
            seen << QString::fromLatin1(m->metaObject()->className());
            if (auto *dialog = qobject_cast<QDialog *>(m))
                dialog->reject();
            return true;
        });
        child<QAction>(&w, qPrintable(action))->trigger();
        QCOMPARE(seen, QStringList{dialogClass});
        // Finding no QDialog under the window shows that the dialog was deleted and not merely
        // hidden.
        QCOMPARE(w.findChildren<QDialog *>().size(), 0);
    }

    // The window has pages 0 to 2, so 3 and -1 are out of range and fall back to page 0, as do a
    // word and an empty value. The valid rows also vary the line ends: CRLF between entries with
    // none at the end, and a single LF.
    void currentTabRestoredAndStored_data()
    {
        QTest::addColumn<QByteArray>("prefs");
        QTest::addColumn<int>("shownTab");
        QTest::newRow("no file") << QByteArray() << 0;
        QTest::newRow("2") << QByteArray("ComPortName,COM3\r\nCurrentTab,2") << 2;
        QTest::newRow("1 LF") << QByteArray("CurrentTab,1\n") << 1;
        QTest::newRow("3") << QByteArray("CurrentTab,3") << 0;
        QTest::newRow("-1") << QByteArray("CurrentTab,-1") << 0;
        QTest::newRow("text") << QByteArray("CurrentTab,two") << 0;
        QTest::newRow("empty") << QByteArray("CurrentTab,") << 0;
    }

    void currentTabRestoredAndStored()
    {
        QFETCH(QByteArray, prefs);
        QFETCH(int, shownTab);
        // A null array, as in the "no file" row, leaves the file absent, which is a different case
        // from an empty file.
        if (!prefs.isNull())
            writePrefs(prefs);
        {
            MainWindow w;
            auto *tabs = child<QTabWidget>(&w, "tabWidget");
            QCOMPARE(tabs->currentIndex(), shownTab);
            // In the "1 LF" row this page is already current, so no change is signalled, yet the
            // value must still be stored.
            tabs->setCurrentIndex(1);
        }
        const QByteArray saved = readPrefs();
        // Splitting at LF leaves the CR on each line, so an entry inside the file reads
        // "CurrentTab,1\r"; the second test accepts it as the last entry without a line end. A
        // plain search for "CurrentTab,1" would also match "CurrentTab,12".
        QVERIFY2(saved.split('\n').contains("CurrentTab,1\r") || saved.endsWith("CurrentTab,1"),
                 saved.constData());
        QVERIFY(!saved.contains("CurrentTab,2"));
        // Keys the window did not change must survive the rewrite; only the row named "2" carries
        // one.
        if (prefs.contains("ComPortName"))
            QVERIFY(saved.contains("ComPortName,COM3"));
    }

    // A page's request to store a preference reaches the window and the file written at exit.
    void productionPageSavesPath()
    {
        {
            MainWindow w;
            auto *page = w.findChild<MwTarn2AsTab *>();
            QVERIFY(page);
            // Qt signals are public, so the page's request can be raised directly without working
            // its controls.
            emit page->sigSavePath(QStringLiteral("TabT2AsImportPath"), QStringLiteral("/data/x"));
        }
        QVERIFY(readPrefs().contains("TabT2AsImportPath,/data/x"));
    }

    void setIrProfileWithoutSavedPort()
    {
        MainWindow w;
        child<QAction>(&w, "actionSet_IR_profile")->trigger();
        QCOMPARE(shown(&w), QStringLiteral("No COM port set or saved"));
    }

    // The pen is reported set only when its port could be opened.
    void setIrProfileOnMissingPortReportsFailure()
    {
        // The path lies under the test's own root, where nothing creates it, so the open fails for
        // the same reason on any machine.
        qputenv("VESSORA_COM9", QFile::encodeName(env.root() + "/no/such/device"));
        writePrefs("ComPortName,COM9\r\nComPortBaud,9600");
        MainWindow w;
        // Started after the window is built, so messages from construction cannot disturb the
        // count below.
        VessoraQtTest::LogCapture log;
        child<QAction>(&w, "actionSet_IR_profile")->trigger();
        QCOMPARE(shown(&w), QStringLiteral("Unable to open COM9 port"));
        // The log says why, in the system's words.
        const QStringList why = log.containing("no/such/device");
        QCOMPARE(why.size(), 1);
        QVERIFY2(why.first().contains("not opened: No such file or directory"), qPrintable(why.first()));
    }

    // The banner is what the pen says once its port is open. The window is expected to send ENA1
    // unless the banner already names PEN1, when it sends just a line end.
    void setIrProfileSendsProfileToPen_data()
    {
        QTest::addColumn<QByteArray>("banner");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("silent pen") << QByteArray() << QByteArray("ENA1");
        QTest::newRow("pen in profile 2") << QByteArray("PEN2 ready\r\n") << QByteArray("ENA1");
        QTest::newRow("pen already in profile 1") << QByteArray("PEN1 ready\r\n")
                                                  << QByteArray("\r\n");
    }

    void setIrProfileSendsProfileToPen()
    {
        QFETCH(QByteArray, banner);
        QFETCH(QByteArray, sent);
        PtyPair pen;
        QVERIFY(pen.ok());
        qputenv("VESSORA_COM1", pen.slavePath().c_str());
        writePrefs("ComPortName,COM1\r\nComPortBaud,9600");
        MainWindow w;
        if (!banner.isEmpty()) {
            // A longer wait keeps a slow machine from turning a banner row into the silent case;
            // the silent row keeps the window's own wait.
            w.setPenAnswerWaitForTests(5000);
            // Before the window can open and flush the port.
            QVERIFY(pen.armSlaveFlush());
        }
        // The pen answers once the window has opened its port and emptied its queues.
        std::thread far([&pen, banner] {
            if (banner.isEmpty())
                return;
            // Bytes written before the flush would be discarded with the port's input, and the
            // window would take the pen for a silent one.
            if (pen.waitSlaveFlush(30000))
                pen.writeMaster(banner.toStdString());
        });
        child<QAction>(&w, "actionSet_IR_profile")->trigger();
        // Joined before the first check, because a failing QCOMPARE returns from the function and
        // destroying a joinable std::thread ends the program.
        far.join();
        // Asks for as many bytes as the row expects, for example four for ENA1 and two for the
        // line end.
        QCOMPARE(QByteArray::fromStdString(pen.readMaster(sent.size(), 10000)), sent);
        QCOMPARE(shown(&w), QStringLiteral("Pen set in IR profile"));
    }

    // "Save COM Port" stores the port that "Set IR profile" loaded and confirms with a box.
    void saveComPortStoresPortAndShowsBox()
    {
        qputenv("VESSORA_COM9", QFile::encodeName(env.root() + "/no/such/device"));
        writePrefs("ComPortName,COM9\r\nComPortBaud,115200");
        {
            MainWindow w;
            child<QAction>(&w, "actionSet_IR_profile")->trigger();
            // With the original file gone, the port found there later can only come from what the
            // window held in memory.
            QFile::remove(prefFile());

            QString title;
            VessoraQtTest::ModalAnswerer answerer([&title](QWidget *m) {
                title = m->windowTitle();
                return VessoraQtTest::ModalAnswerer::closeMessageBox(m);
            });
            auto *save = child<QAction>(&w, "actionSave_Parameters");
            save->setEnabled(true);
            save->trigger();
            // Exactly one box may appear; a second one would raise the count.
            QCOMPARE(answerer.count(), 1);
            QCOMPARE(title, QStringLiteral("Vessora"));
            QCOMPARE(shown(&w), QStringLiteral("Parameters Save"));
        }
        const QByteArray saved = readPrefs();
        QVERIFY(saved.contains("ComPortName,COM9"));
        QVERIFY(saved.contains("ComPortBaud,115200"));
    }

    // Two uses give two modeless dialogs; each one's key removals reach the window.
    void clearPreferencesOpensIndependentDialogs()
    {
        // Two keys that the COM box must clear and one unrelated key that must stay.
        writePrefs("ComPortName,COM3\r\nComPortBaud,9600\r\nMwImportPath,/d");
        {
            MainWindow w;
            auto *clear = child<QAction>(&w, "actionClear_Parameters");
            // Two triggers in a row work only because the dialogs are modeless; a modal one would
            // block the first call.
            clear->trigger();
            clear->trigger();
            const QList<ClearPrefDialog *> dialogs = w.findChildren<ClearPrefDialog *>();
            QCOMPARE(dialogs.size(), 2);
            QVERIFY(dialogs[0] != dialogs[1]);
            for (ClearPrefDialog *d : dialogs) {
                QVERIFY(d->isVisible());
                QVERIFY(!d->isModal());
            }
            QVERIFY(!QApplication::activeModalWidget());

            // The second dialog does the clearing while the first stays open, which shows that
            // closing one leaves the other alone.
            ClearPrefDialog *d = dialogs[1];
            QTest::mouseClick(child<QCheckBox>(d, "vsrBox"), Qt::LeftButton);
            // setChecked(true) leaves the box ticked whatever its state was, whereas a mouse click
            // flips it.
            child<QCheckBox>(d, "comBox")->setChecked(true);
            QTest::mouseClick(child<QCheckBox>(d, "norraBox"), Qt::LeftButton);
            QTest::mouseClick(child<QPushButton>(d, "clearButton"), Qt::LeftButton);
            QVERIFY(!d->isVisible());
            QVERIFY(dialogs[0]->isVisible());
        }
        const QByteArray saved = readPrefs();
        // The common prefix covers both ComPortName and ComPortBaud.
        QVERIFY(!saved.contains("ComPort"));
        QVERIFY(saved.contains("MwImportPath,/d"));
    }
};

// Supplies main() with the QApplication that widgets need. The moc include has to follow because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
