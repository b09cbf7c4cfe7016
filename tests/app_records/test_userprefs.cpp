// Preference lines and UserPref.txt in the per-user folder.
#include "userPrefs.h"
#include "qt_test_env.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {
// A file that cannot be opened gives "<missing>" and not an empty text, since an empty file is a
// valid result of saving no lines.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Does not create the folder, so the folder must exist beforehand; initTestCase sees to that.
bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}
}

// Tests the way of preferences from file to lines and back. load splits the file, read looks a key
// up, set, write and remove change the list in memory, and save puts it on disk. The tests share
// one UserPref.txt in a temporary home, so each test that depends on its content writes it first.
class TestUserPrefs : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;

private slots:
    void initTestCase()
    {
        QVERIFY(env.setUp());
        // save does not create a missing folder, as missingFolderWritesNothing shows, so it has to
        // be there before the first test.
        QVERIFY(QDir().mkpath(env.userDir()));
    }

    void fileIsInThePerUserFolder()
    {
        QCOMPARE(UserPrefs::filePath(), env.userDir() + "/UserPref.txt");
    }

    void loadSplitsLines_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("CR LF") << QByteArray("ComPortName,COM3\r\nComPortBaud,115200")
                               << QStringList{"ComPortName,COM3", "ComPortBaud,115200"};
        // The text after the last break counts as a line, so a final break adds an empty one at
        // the end.
        QTest::newRow("LF, final break") << QByteArray("a,1\nb,2\n") << QStringList{"a,1", "b,2", ""};
        // An empty file gives one empty line, while a missing file gives no lines at all. That is
        // how a caller can tell them apart.
        QTest::newRow("empty file") << QByteArray() << QStringList{""};
    }
    void loadSplitsLines()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, lines);
        QVERIFY(writeFile(UserPrefs::filePath(), file));
        QCOMPARE(UserPrefs::load(), lines);
    }

    void missingFileGivesNoLines()
    {
        QVERIFY(UserPrefs::load(env.userDir() + "/nothing.txt").isEmpty());
    }

    void readValue_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        const QStringList ports{"ComPortName,COM3", "ComPortBaud,115200"};
        QTest::newRow("found") << ports << "ComPortBaud" << "115200";
        QTest::newRow("case-sensitive") << ports << "comportname" << "";
        QTest::newRow("absent") << ports << "CurrentTab" << "";
        // A value cannot hold a comma: "C:/data,old" is read back as "C:/data".
        QTest::newRow("ends at second comma") << QStringList{"MwExportPath,C:/data,old"} << "MwExportPath" << "C:/data";
        QTest::newRow("line without comma skipped") << QStringList{"CurrentTab", "CurrentTab,2"} << "CurrentTab" << "2";
        QTest::newRow("first line wins") << QStringList{"k,1", "k,2"} << "k" << "1";
        // An empty value reads the same as a key that is absent, so read cannot tell the two
        // apart.
        QTest::newRow("empty value") << QStringList{"k,"} << "k" << "";
    }
    void readValue()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QCOMPARE(UserPrefs::read(lines, key), value);
    }

    void changeLines()
    {
        QStringList lines{"CurrentTab,1", "ComPortName,COM3", "X,1", "ComPortName,COM4"};
        UserPrefs::set(lines, "CurrentTab", "2");
        // set takes the old line out and appends the new one at the end, so the changed key moves
        // behind the others.
        QCOMPARE(lines, QStringList({"ComPortName,COM3", "X,1", "ComPortName,COM4", "CurrentTab,2"}));
        UserPrefs::write(lines, "ComPortName", "");
        // Writing an empty value removes the key's line and adds none. Just the first of the two
        // ComPortName lines goes; the one with COM4 stays.
        QCOMPARE(lines, QStringList({"X,1", "ComPortName,COM4", "CurrentTab,2"}));
        UserPrefs::write(lines, "MwImportPath", "/data");
        QCOMPARE(lines.last(), QStringLiteral("MwImportPath,/data"));
        // A line without a comma is its own key.
        lines << "Lonely";
        UserPrefs::remove(lines, "Lonely");
        QVERIFY(!lines.contains("Lonely"));
    }

    void save_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("after");
        // The empty line is left out of the file but stays in the caller's list, where sorting
        // puts it first.
        QTest::newRow("sorted, empty skipped, no final break")
            << QStringList{"b,2", "A,1", ""} << QByteArray("A,1\r\nb,2") << QStringList{"", "A,1", "b,2"};
        // The two lines differ only in case and count as the same line. The one that came later in
        // the list survives, with its own spelling.
        QTest::newRow("case duplicates keep the later")
            << QStringList{"MwImportPath,C:/X", "mwimportpath,c:/x"} << QByteArray("mwimportpath,c:/x")
            << QStringList{"mwimportpath,c:/x"};
        // A break inside a value would be read as a new line with a key of its own, so the
        // characters are removed and the parts run together.
        QTest::newRow("line breaks inside values removed")
            << QStringList{"CurrentTab,1\r\nComPortName,evil", "k,v\nx"}
            << QByteArray("CurrentTab,1ComPortName,evil\r\nk,vx")
            << QStringList{"CurrentTab,1ComPortName,evil", "k,vx"};
        QTest::newRow("nothing") << QStringList{} << QByteArray() << QStringList{};
    }
    void save()
    {
        QFETCH(QStringList, lines);
        QFETCH(QByteArray, file);
        QFETCH(QStringList, after);
        QVERIFY(UserPrefs::save(lines));
        QCOMPARE(readFile(UserPrefs::filePath()), file);
        // save also changes the list it is given: afterwards it is sorted and cleaned like the
        // file.
        QCOMPARE(lines, after);
        // What was written reads back as the same lines.
        if (!file.isEmpty())
            QCOMPARE(UserPrefs::load(), QStringList(after.mid(after.first().isEmpty() ? 1 : 0)));
    }

    void keyWithLineBreakCannotAddALine()
    {
        QStringList lines;
        UserPrefs::set(lines, "TabT2AsImportPath", "/a\r\nComPortName,COM9");
        UserPrefs::set(lines, "Key\nComPortBaud", "1");
        QVERIFY(UserPrefs::save(lines));
        const QStringList back = UserPrefs::load();
        // One line for each set call. The second is "KeyComPortBaud,1", because a break in the key
        // is removed as well, and so ComPortBaud does not become a key.
        QCOMPARE(back.size(), 2);
        QVERIFY(UserPrefs::read(back, "ComPortName").isEmpty());
        QVERIFY(UserPrefs::read(back, "ComPortBaud").isEmpty());
    }

    // A save that cannot be completed (here: the file size limit stands for a full disk) keeps
    // the previous file whole instead of leaving it cut or empty.
    void failedSaveKeepsThePreviousFile()
    {
        const QByteArray before("ComPortBaud,115200\r\nComPortName,COM3");
        QVERIFY(writeFile(UserPrefs::filePath(), before));
        // Well over 200 bytes once joined, so this text cannot fit under the 16-byte limit set
        // below.
        QStringList lines{"ComPortName,COM3", "ComPortBaud,115200", "CurrentTab,2",
                          "MwExportPath," + QString(200, 'x')};

        struct rlimit saved;
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        // Passing the size limit raises SIGXFSZ, which ends the process by default. With the
        // signal ignored, the write fails with an error that save can report.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = saved;
        // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise
        // the soft limit again afterwards.
        small.rlim_cur = 16;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        // The result is kept and checked later. A failing QVERIFY returns at once, and would leave
        // the limit and the ignored signal in force for the remaining tests.
        const bool written = UserPrefs::save(lines);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);

        QVERIFY(!written);
        QCOMPARE(readFile(UserPrefs::filePath()), before);
        // Nothing is left behind beside it.
        QCOMPARE(QDir(env.userDir()).entryList(QDir::Files), QStringList{"UserPref.txt"});
    }

    void missingFolderWritesNothing()
    {
        QStringList lines{"a,1"};
        const QString path = env.userDir() + "/gone/UserPref.txt";
        // The folder "gone" was never made; save must report the failure and not create it.
        QVERIFY(!UserPrefs::save(lines, path));
        QVERIFY(!QFile::exists(path));
        QCOMPARE(lines, QStringList{"a,1"});
    }
};

QTEST_MAIN(TestUserPrefs)
#include "test_userprefs.moc"
