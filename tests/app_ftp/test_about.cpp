// About box: build text, release list, release check and installer downloads.
#include "aboutDialog.h"

#include "UConfigPaths.h"
#include "UFtp.h"
#include "ftp_test_server.h"
#include "qt_test_env.h"
#include "releaseCheck.h"

#include <QComboBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

#include <limits>

namespace {
const QString kUser = QStringLiteral("norra");
const QString kPassword = QStringLiteral("about-pw-3");

// Full paths of the files under root at any depth, hidden ones too, sorted so that two snapshots
// can be compared.
QStringList filesUnder(const QString &root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}
}

// The dialog tests reach the loopback server through the global ftpClient, which initTestCase
// builds from a site settings file. Tests that need another client swap the pointer and put the
// shared one back. What a dialog did is judged from two sides: the texts of the message boxes it
// raised, and the files that appeared under the temporary environment.
class TestAbout : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    FtpTestServer server;

    // value(0) gives an empty string when the platform names no download location; initTestCase
    // checks the result before a test relies on it.
    QString downloads() const
    {
        return QStandardPaths::standardLocations(QStandardPaths::DownloadLocation).value(0);
    }

    // Presses Download with the given choice and typed text; returns the texts of the boxes.
    QStringList download(const QString &choice, const QString &typed, int boxes)
    {
        // Declared before the dialog, so it is destroyed after it and can still answer a box
        // raised while the dialog goes away.
        VessoraQtTest::ModalAnswerer answerer;
        aboutDialog box;
        box.show();
        box.findChild<QComboBox *>(QStringLiteral("versionsBox"))->setCurrentText(choice);
        box.findChild<QLineEdit *>(QStringLiteral("versionEdit"))->setText(typed);
        box.findChild<QPushButton *>(QStringLiteral("updateButton"))->click();
        // boxes is the number of message boxes to wait for. When they do not come within ten
        // seconds, the list starts with "timed out", so the caller's comparison fails and prints
        // the boxes that did come.
        if (!QTest::qWaitFor([&] { return answerer.count() >= boxes; }, 10000))
            return QStringList{QStringLiteral("timed out")} + answerer.texts();
        // A little longer than needed: a surplus box that follows the expected ones then lands in
        // the list and fails the comparison.
        QTest::qWait(50);
        return answerer.texts();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(env.setUp());
        QVERIFY(server.start(kUser, kPassword));
        QVERIFY(server.putFile(QStringLiteral("VSR_Releases/VessoraV2.2.exe"), "installer 2.2"));
        QVERIFY(server.putFile(QStringLiteral("VSR_Releases/VessoraV1.8.exe"), "installer 1.8"));
        QVERIFY(server.putFile(QStringLiteral("VSR_Releases/VessoraV2.1.1.exe"), "installer 2.1.1"));
        QVERIFY(server.putFile(QStringLiteral("VSR_Releases/VessoraV21.0.exe"), "installer 21.0"));
        // What a request path that climbs out of /VSR_Releases would reach.
        QVERIFY(server.putFile(QStringLiteral("evil.exe"), "evil"));
        // Both files lie in the server's root, beside VSR_Releases and not in it, so a request
        // that left the folder would find a real file and save it.
        QVERIFY(server.putFile(QStringLiteral("x.exe"), "x"));
        QDir().mkpath(UConfigPaths::machineDir());
        QFile ini(UConfigPaths::siteSettingsFile());
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // No user line is written, so the client made from these settings logs in with the name it
        // uses when none is given; the downloads work only if that name is kUser.
        ini.write(QStringLiteral("[ftp]\nhost=127.0.0.1\npassword=%1\nport=%2\n")
                      .arg(kPassword).arg(server.port()).toUtf8());
        // Closed before fromSiteSettings reads the file, since the text may still sit in the write
        // buffer until then.
        ini.close();
        ftpClient = UFtp::fromSiteSettings(nullptr);
        // This must hold before init() runs: init() deletes the download folder with its content,
        // which must be the one in the temporary home and not the real user's.
        QCOMPARE(downloads(), env.home() + QStringLiteral("/Downloads"));
    }
    void cleanupTestCase() { delete ftpClient; }
    // Runs before each test function and each data row, so none starts with an installer saved by
    // an earlier one. Two tests also need the folder itself to be absent.
    void init() { QDir(downloads()).removeRecursively(); }

    void texts()
    {
        aboutDialog box;
        QCOMPARE(box.windowTitle(), QStringLiteral("About Vessora"));
        QCOMPARE(box.windowModality(), Qt::ApplicationModal);
        QCOMPARE(box.findChild<QLabel *>(QStringLiteral("softwareLabel"))->text(),
                 QStringLiteral("Vessora Engineer Version"));

        auto *versions = box.findChild<QComboBox *>(QStringLiteral("versionsBox"));
        QStringList items;
        for (int i = 0; i < versions->count(); ++i)
            items << versions->itemText(i);
        // "Last" stands for the newest release on the server; below it come six releases counted
        // down from 2.1, so 21, 20, 19 and on to 16 with a dot after the first digit.
        QCOMPARE(items, QStringList({"Last", "2.1", "2.0", "1.9", "1.8", "1.7", "1.6"}));

        // English month whatever the locale (ctest runs this program with a French LC_TIME).
        if (qgetenv("LC_TIME").startsWith("fr"))
            QCOMPARE(QLocale::system().monthName(3), QStringLiteral("mars"));
        // The expected date is taken from the running test program's own file, so the check holds
        // on whatever day the program is built.
        const QDate built = QFileInfo(QCoreApplication::applicationFilePath()).lastModified().date();
        const QString expected = QStringLiteral("Version 2.1.1 Basaltine Built on %1 %2")
                                     .arg(QLocale::c().monthName(built.month()),
                                          built.toString(QStringLiteral("dd yyyy")));
        QCOMPARE(box.findChild<QLabel *>(QStringLiteral("labelBuild"))->text(), expected);
        // The day keeps two digits: the 5th gives "05".
        QCOMPARE(ReleaseCheck::buildDateText(QDate(2024, 3, 5)), QStringLiteral("March 05 2024"));
    }

    // The list counts down from the given number, six entries at the most, and has to stop at the
    // lowest int, because one step further would overflow. So the lowest value gives one entry and
    // lowest + 2 gives three, while the highest, 2147483647, runs down by five to 2147483642.
    void releaseListAtTheEndsOfInt()
    {
        const int lowest = std::numeric_limits<int>::min();
        const int highest = std::numeric_limits<int>::max();
        QCOMPARE(ReleaseCheck::releaseList(lowest), QStringList{"-2.147483648"});
        QCOMPARE(ReleaseCheck::releaseList(lowest + 2),
                 QStringList({"-2.147483646", "-2.147483647", "-2.147483648"}));
        QCOMPARE(ReleaseCheck::releaseList(highest).size(), 6);
        QCOMPARE(ReleaseCheck::releaseList(highest).last(), QStringLiteral("2.147483642"));
    }

    // Each row holds the content of LastVersion.txt, the boxes expected in their order, the name
    // of the file saved (empty for none) and its bytes. "%1" in a box text is filled with the
    // download folder by the test itself.
    void releaseCheck_data()
    {
        QTest::addColumn<QByteArray>("lastVersion");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QByteArray>("content");
        const QString newer = QStringLiteral("A new version is available.");
        const QString same = QStringLiteral("You already have the last version");
        // 22 is above 21, the number of the running release, so the installer is fetched: one box
        // announces it and a second tells where it was saved.
        QTest::newRow("22") << QByteArray("22") << QStringList{newer, "File saved at %1/VessoraV2.2.exe"}
                            << "VessoraV2.2.exe" << QByteArray("installer 2.2");
        // Compared as a number, 210 is newer than 21, and its installer is 21.0.
        QTest::newRow("210") << QByteArray("210") << QStringList{newer, "File saved at %1/VessoraV21.0.exe"}
                             << "VessoraV21.0.exe" << QByteArray("installer 21.0");
        QTest::newRow("21") << QByteArray("21") << QStringList{same} << "" << QByteArray();
        // 9 is below 21 as a number, although as text "9" would sort after "21".
        QTest::newRow("9") << QByteArray("9") << QStringList{same} << "" << QByteArray();
        // Text that is no number, and an empty file, end like an unchanged version: one box and no
        // download.
        QTest::newRow("text") << QByteArray("two") << QStringList{same} << "" << QByteArray();
        QTest::newRow("empty") << QByteArray() << QStringList{same} << "" << QByteArray();
        // Starts with 23, which is above 21, so reading just the leading digits would count it as
        // newer. The content has to be a number as a whole.
        QTest::newRow("traversal") << QByteArray("23/../../../../x") << QStringList{same} << "" << QByteArray();
        // The version file is found but VessoraV2.5.exe is not, so the announcement is followed by
        // the error box.
        QTest::newRow("newer release without installer")
            << QByteArray("25") << QStringList{newer, "Unable to contact server"} << "" << QByteArray();
    }
    void releaseCheck()
    {
        QFETCH(QByteArray, lastVersion);
        QFETCH(QStringList, boxes);
        QFETCH(QString, saved);
        QFETCH(QByteArray, content);
        QVERIFY(server.putFile(QStringLiteral("VSR_Releases/LastVersion.txt"), lastVersion));
        // Taken over the whole temporary environment and not just the download folder, so a file
        // saved in a wrong place there shows up as well.
        const QStringList before = filesUnder(env.root());

        // "Last" ignores the typed text.
        const QStringList texts = download(QStringLiteral("Last"), QStringLiteral("1.8"), boxes.size());
        QStringList expected;
        // arg() is called just for texts that hold "%1", as Qt prints a warning when there is no
        // place to fill.
        for (const QString &b : boxes)
            expected << (b.contains(QLatin1String("%1")) ? b.arg(downloads()) : b);
        QCOMPARE(texts, expected);

        // What remains after taking the earlier paths out is what this download created.
        QStringList added = filesUnder(env.root());
        for (const QString &f : before)
            added.removeOne(f);
        if (saved.isEmpty()) {
            QCOMPARE(added, QStringList());
        } else {
            QCOMPARE(added, QStringList{downloads() + QLatin1Char('/') + saved});
            QFile f(added.first());
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), content);
        }
    }

    // The choice is the entry of the list and typed is the text of the edit line. Typed text wins
    // when it is there: with 2.0 chosen and 2.1.1 typed, 2.1.1 is saved.
    void chosenOrTypedRelease_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("saved");
        QTest::newRow("1.8 chosen") << "1.8" << "" << "File saved at %1/VessoraV1.8.exe" << "VessoraV1.8.exe";
        QTest::newRow("2.1.1 typed") << "2.0" << "2.1.1" << "File saved at %1/VessoraV2.1.1.exe" << "VessoraV2.1.1.exe";
        // 1.6 is offered in the list, but initTestCase puts no such installer on the server.
        QTest::newRow("missing on server") << "1.6" << "" << "Unable to contact server" << "";
        // The next three rows expect a box of their own, different from the one for a failed
        // request, which shows that the text was refused for its form and not because the server
        // lacked the file.
        QTest::newRow("typed traversal") << "2.0" << "../../../evil" << "Invalid version number" << "";
        QTest::newRow("typed path") << "2.0" << "2.2/../../x" << "Invalid version number" << "";
        QTest::newRow("typed absolute") << "2.0" << "/etc/passwd" << "Invalid version number" << "";
    }
    void chosenOrTypedRelease()
    {
        QFETCH(QString, choice);
        QFETCH(QString, typed);
        QFETCH(QString, box);
        QFETCH(QString, saved);
        const QStringList before = filesUnder(env.root());
        QCOMPARE(download(choice, typed, 1), QStringList{box.contains(QLatin1String("%1")) ? box.arg(downloads()) : box});
        QStringList added = filesUnder(env.root());
        for (const QString &f : before)
            added.removeOne(f);
        QCOMPARE(added, saved.isEmpty() ? QStringList() : QStringList{downloads() + QLatin1Char('/') + saved});
    }

    void installerThatCannotBeWrittenIsReported()
    {
        // The download folder is taken by a plain file.
        QVERIFY(QFile(downloads()).open(QIODevice::WriteOnly));
        const QStringList texts = download(QStringLiteral("1.8"), QString(), 1);
        // Removed before the comparison, because a failing QCOMPARE leaves the function at once,
        // and init() clears a folder, not a plain file of that name.
        QFile::remove(downloads());
        QCOMPARE(texts, QStringList{"Unable to save the file " + downloads() + "/VessoraV1.8.exe"});
    }

    void unreachableServer()
    {
        // Starting and stopping a server of its own yields a port on which nothing listens any
        // more; port() keeps its value after stop().
        FtpTestServer stopped;
        QVERIFY(stopped.start(kUser, kPassword));
        stopped.stop();
        UFtp *saved = ftpClient;
        ftpClient = new UFtp(nullptr, QStringLiteral("127.0.0.1"), kUser, kPassword, stopped.port());
        const QStringList texts = download(QStringLiteral("Last"), QString(), 1);
        // The shared client is back in place before the comparison, so a failure here does not
        // carry over into later tests.
        delete ftpClient;
        ftpClient = saved;
        QCOMPARE(texts, QStringList{"Unable to contact server"});
    }

    // Site settings without an FTP host: one line says so, nothing is requested.
    void noServerConfigured()
    {
        UFtp *saved = ftpClient;
        // An empty host stands for settings without one. Both ways into a download are tried: the
        // release check behind "Last" and a release chosen directly.
        ftpClient = new UFtp(nullptr, QString(), kUser, QString());
        QCOMPARE(download(QStringLiteral("Last"), QString(), 1), QStringList{"No FTP server configured"});
        QCOMPARE(download(QStringLiteral("1.8"), QString(), 1), QStringList{"No FTP server configured"});
        delete ftpClient;
        ftpClient = saved;
    }

    void otherRequestersRepliesIgnored()
    {
        QVERIFY(server.putFile(QStringLiteral("VSR_Releases/LastVersion.txt"), "22"));
        VessoraQtTest::ModalAnswerer answerer;
        aboutDialog box;
        box.show();
        // A plain widget is enough, as the dialog has to tell its own replies from others by the
        // requester alone.
        QWidget reportDialog;
        QSignalSpy done(ftpClient, &UFtp::sigRequestDone);
        ftpClient->ftpGet(&reportDialog, QStringLiteral("/VSR_Releases/LastVersion.txt"));
        // The reply carries a real installer but no requester, so a dialog that took it for its
        // own would save it.
        ftpClient->ftpGet(nullptr, QStringLiteral("/VSR_Releases/VessoraV2.2.exe"));
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 2, 30000);
        QTest::qWait(50);
        QCOMPARE(answerer.count(), 0);
        // init() removed the folder, so its absence shows that nothing was saved.
        QVERIFY(!QFile::exists(downloads()));
    }

    void secondPressWhileBusyIsRefused()
    {
        QVERIFY(server.putFile(QStringLiteral("VSR_Releases/LastVersion.txt"), "21"));
        VessoraQtTest::ModalAnswerer answerer;
        aboutDialog box;
        box.show();
        auto *button = box.findChild<QPushButton *>(QStringLiteral("updateButton"));
        QSignalSpy done(ftpClient, &UFtp::sigRequestDone);
        button->click();
        // Checked before the event loop runs again, so the reply cannot have arrived and enabled
        // the button already.
        QVERIFY(!button->isEnabled());
        // Calls the slot directly, because click() does nothing on a disabled button and would not
        // reach the dialog's own guard.
        box.slotUpdateVersion();
        QTRY_COMPARE_WITH_TIMEOUT(answerer.count(), 1, 30000);
        QTest::qWait(100);
        // Version 21 leads to no installer download, so one finished request is the whole traffic
        // of the first press; a second would come from the refused one.
        QCOMPARE(done.size(), 1);
        QCOMPARE(answerer.texts(), QStringList{"You already have the last version"});
        QVERIFY(button->isEnabled());
    }

    void license()
    {
        QString shown, details;
        // The answerer hands over each window it meets. The texts are copied before the box is
        // closed, and a window that is no message box is reported as not handled.
        VessoraQtTest::ModalAnswerer answerer([&](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (!box)
                return false;
            shown = box->text();
            details = box->detailedText();
            return VessoraQtTest::ModalAnswerer::closeMessageBox(box);
        });
        aboutDialog box;
        auto *button = box.findChild<QPushButton *>(QStringLiteral("licenseButton"));
        button->click(); // no License.txt: nothing
        QCOMPARE(answerer.count(), 0);

        // A relative name: the dialog looks for the licence in the current directory. The first
        // click above needs the file to be absent still.
        QFile text(QStringLiteral("License.txt"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        // The bytes c3 a9 are one accented letter in UTF-8, so the text must be decoded as UTF-8
        // and not by the locale.
        text.write("GNU GENERAL PUBLIC LICENSE\nVersion 3 \xc3\xa9\n");
        text.close();
        button->click();
        QCOMPARE(answerer.count(), 1);
        QCOMPARE(shown, QStringLiteral("GNU License"));
        QCOMPARE(details, QString::fromUtf8("GNU GENERAL PUBLIC LICENSE\nVersion 3 \xc3\xa9\n"));
    }

    // Started from the program's folder, the box shows the shipped logo and licence.
    void shippedLogoAndLicence()
    {
        const QString bin = qEnvironmentVariable("VESSORA_BIN_DIR");
        QVERIFY(QFile::exists(bin + QStringLiteral("/Umbrane_RGB.png")));
        const QString here = QDir::currentPath();
        // The logo and the licence are looked up from the current directory, so it has to change
        // before the dialog is built.
        QVERIFY(QDir::setCurrent(bin));
        QString details;
        VessoraQtTest::ModalAnswerer answerer([&](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (!box)
                return false;
            details = box->detailedText();
            return VessoraQtTest::ModalAnswerer::closeMessageBox(box);
        });
        {
            aboutDialog box;
            const QPixmap logo = box.findChild<QLabel *>(QStringLiteral("labelImage"))->pixmap(Qt::ReturnByValue);
            QVERIFY(!logo.isNull());
            QVERIFY(logo.width() >= 332 && logo.height() >= 110);
            box.findChild<QPushButton *>(QStringLiteral("licenseButton"))->click();
        }
        // Put back once the dialog is gone and before the last checks, which may leave the
        // function early.
        QDir::setCurrent(here);
        QCOMPARE(answerer.count(), 1);
        QVERIFY2(details.startsWith(QStringLiteral("Vessora - beacon programming")), qPrintable(details.left(80)));
    }
};

// The .moc include has to follow, since the Q_OBJECT class is declared in this .cpp and not in a
// header.
QTEST_MAIN(TestAbout)
#include "test_about.moc"
