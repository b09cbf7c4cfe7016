// Configuration folders and the site settings file.
#include "UConfigPaths.h"
#include "USiteSettings.h"
#include "com_port_map.h"
#include "qt_test_env.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QtTest>

namespace {
// Marks a data row in which the variable must be absent from the environment. That is a separate
// case from a variable set to an empty text, which the "empty" row covers.
const char kUnset[] = "<unset>";

void setOrUnset(const char *name, const QString &value)
{
    if (value == QLatin1String(kUnset))
        qunsetenv(name);
    else
        qputenv(name, QFile::encodeName(value));
}

// QFile::open does not create folders, so the parent folder is made first. A failed open or a
// short write gives false. The file is closed when f goes out of scope, so the text is flushed
// before the caller reads the settings.
bool writeIni(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}
}

// Checks the configuration folders and site settings by changing the XDG variables and calling the
// getters again. The environment belongs to the whole process, so a value left behind by one test
// would move the folders of the next.
class TestConfigPaths : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;

    void restoreEnv()
    {
        qputenv("HOME", QFile::encodeName(env.home()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(env.xdgConfigHome()));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(env.xdgConfigDirs()));
    }

private slots:
    void initTestCase() { QVERIFY(env.setUp()); }
    // Qt Test runs this after each test function and after each data row, also when a check
    // failed, so every row starts from the folders of env.
    void cleanup() { restoreEnv(); }

    void folders_data()
    {
        QTest::addColumn<QString>("xdgHome");
        QTest::addColumn<QString>("xdgDirs");
        QTest::addColumn<QString>("user");    // relative to HOME when not absolute
        QTest::addColumn<QString>("machine");
        const QString h = env.home();
        QTest::newRow("set") << h + "/cfg" << h + "/sys" << h + "/cfg/Vessora" << h + "/sys/Vessora";
        // The paths are compared as text, so the result must hold no doubled slash: "/cfg//" gives
        // "/cfg/Vessora".
        QTest::newRow("trailing slashes") << h + "/cfg//" << h + "/sys/" << h + "/cfg/Vessora" << h + "/sys/Vessora";
        // XDG_CONFIG_DIRS is a colon-separated list, of which only the first folder counts here:
        // "/a" wins over "/b".
        QTest::newRow("first of several dirs") << h + "/cfg" << h + "/a:" + h + "/b" << h + "/cfg/Vessora" << h + "/a/Vessora";
        QTest::newRow("unset") << kUnset << kUnset << h + "/.config/Vessora" << "/etc/xdg/Vessora";
        QTest::newRow("empty") << "" << "" << h + "/.config/Vessora" << "/etc/xdg/Vessora";
        // A relative path counts as not set. The list has an absolute second entry, yet the result
        // is /etc/xdg: a relative first entry leads to the default, not to the next entry.
        QTest::newRow("relative") << "cfg" << "sys:" + h + "/b" << h + "/.config/Vessora" << "/etc/xdg/Vessora";
    }
    void folders()
    {
        QFETCH(QString, xdgHome);
        QFETCH(QString, xdgDirs);
        QFETCH(QString, user);
        QFETCH(QString, machine);
        setOrUnset("XDG_CONFIG_HOME", xdgHome);
        setOrUnset("XDG_CONFIG_DIRS", xdgDirs);
        QCOMPARE(UConfigPaths::userDir(), user);
        QCOMPARE(UConfigPaths::machineDir(), machine);
        QCOMPARE(UConfigPaths::siteSettingsFile(), machine + "/Vessora.ini");
        // Same rule as the link library's, and never the configuration directory itself.
        QCOMPARE(UConfigPaths::userDir(), QString::fromStdString(portmap::userConfigDir()));
        QVERIFY(UConfigPaths::userDir().endsWith("/Vessora"));
        // Empty and unset rows name no folder to compare with, and QDir of an empty text would
        // mean the current folder.
        if (!xdgHome.isEmpty() && xdgHome != kUnset)
            QVERIFY(QDir(UConfigPaths::userDir()) != QDir(xdgHome));
    }

    void notTiedToTheExecutableName()
    {
        // Precondition of the test: if the program were already named "Vessora", a folder name
        // taken from it would match by chance.
        QVERIFY(QCoreApplication::applicationName() != "Vessora");
        const QString before = UConfigPaths::userDir();
        QCoreApplication::setApplicationName("SomethingElse");
        QCOMPARE(UConfigPaths::userDir(), before);
        QCOMPARE(UConfigPaths::userDir(), env.userDir());
        QCOMPARE(UConfigPaths::machineDir(), env.machineDir());
    }

    void siteSettingsDefaults()
    {
        // With the file gone, each value below must be a built-in default. The result is ignored
        // because the file need not exist.
        QFile::remove(UConfigPaths::siteSettingsFile());
        QVERIFY(USiteSettings::ftpHost().isEmpty());
        QCOMPARE(USiteSettings::ftpUser(), QStringLiteral("norra"));
        QVERIFY(USiteSettings::ftpPassword().isEmpty());
        QCOMPARE(USiteSettings::ftpPort(), 21);
        QVERIFY(USiteSettings::webDecoderUrl().isEmpty());
        QVERIFY(USiteSettings::registrationUrl().isEmpty());
        QCOMPARE(USiteSettings::odbcDataSource(), QStringLiteral("VSR"));
        QVERIFY(USiteSettings::odbcHost().isEmpty());
        QVERIFY(USiteSettings::odbcUser().isEmpty());
        QVERIFY(USiteSettings::odbcPassword().isEmpty());
        QVERIFY(USiteSettings::pgHost().isEmpty());
        QVERIFY(USiteSettings::pgUser().isEmpty());
        QVERIFY(USiteSettings::pgPassword().isEmpty());
        QCOMPARE(USiteSettings::pgPort(), 5432);
    }

    void siteSettingsFromFile()
    {
        // The texts are picked for their INI pitfalls: a comma, a quoted semicolon and a port that
        // is no number.
        QVERIFY(writeIni(UConfigPaths::siteSettingsFile(),
                         "[ftp]\nhost=ftp.example.org\nuser=ops\npassword=a,b c\nport=2121\n"
                         "[web]\ndecoderUrl=https://decoder.example.org\nregistrationUrl=https://reg.example.org\n"
                         "[ticketOdbc]\ndataSource=TICKETS\nhost=odbc.local\nuser=u1\npassword=\"p;1\"\n"
                         "[ticketPg]\nhost=pg.local\nuser=u2\npassword=p2\nport=notaport\n"));
        QCOMPARE(USiteSettings::ftpHost(), QStringLiteral("ftp.example.org"));
        QCOMPARE(USiteSettings::ftpUser(), QStringLiteral("ops"));
        // QSettings reads an unquoted comma as a list separator, so the password must come back as
        // one text and not as the two parts "a" and "b c".
        QCOMPARE(USiteSettings::ftpPassword(), QStringLiteral("a,b c"));
        QCOMPARE(USiteSettings::ftpPort(), 2121);
        QCOMPARE(USiteSettings::webDecoderUrl(), QStringLiteral("https://decoder.example.org"));
        QCOMPARE(USiteSettings::registrationUrl(), QStringLiteral("https://reg.example.org"));
        QCOMPARE(USiteSettings::odbcDataSource(), QStringLiteral("TICKETS"));
        QCOMPARE(USiteSettings::odbcHost(), QStringLiteral("odbc.local"));
        QCOMPARE(USiteSettings::odbcUser(), QStringLiteral("u1"));
        // An unquoted semicolon would start a comment in an INI file. The quotes keep it in the
        // value and are not part of the result.
        QCOMPARE(USiteSettings::odbcPassword(), QStringLiteral("p;1"));
        QCOMPARE(USiteSettings::pgHost(), QStringLiteral("pg.local"));
        QCOMPARE(USiteSettings::pgUser(), QStringLiteral("u2"));
        QCOMPARE(USiteSettings::pgPassword(), QStringLiteral("p2"));
        // "notaport" does not convert to a number, so the default port is returned instead of 0.
        QCOMPARE(USiteSettings::pgPort(), 5432);

        // A file of another machine-wide folder is not read.
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(env.root() + "/other"));
        // The same getter gave "ftp.example.org" above in this process, so the folder must be
        // looked up again on a later call.
        QVERIFY(USiteSettings::ftpHost().isEmpty());
    }
};

QTEST_MAIN(TestConfigPaths)
#include "test_config_paths.moc"
