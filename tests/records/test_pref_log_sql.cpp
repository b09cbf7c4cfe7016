// Preferences.db and LocalLogs.db on real SQLite files in a temporary per-user folder.
#include "ULogSql.h"
#include "UPrefSql.h"
#include "qt_test_env.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {
// `sqlite3 FILE .schema`, as the command line tool prints it (it shows a table created under
// a quoted name as "CREATE TABLE IF NOT EXISTS").
QString schemaOf(const QString &file)
{
    // A tool that cannot be started makes waitForFinished() return false too, so a machine without
    // sqlite3 yields the failure text below, which the schema comparison then shows as the
    // difference.
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {file, QStringLiteral(".schema")});
    if (!p.waitForFinished(10000) || p.exitCode() != 0)
        return QStringLiteral("<sqlite3 failed: %1>").arg(QString::fromLocal8Bit(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The whole text is compared, so the order of tables and columns, the quoting and the line ends
// all count: a changed CREATE statement in the wrapper has to be repeated here.
const char kPreferencesSchema[] =
    "CREATE TABLE Preferences (\"PrefType\" TEXT, \"PrefVal\" TEXT);\n"
    "CREATE TABLE Labels (\"Model\" TEXT, \"labelType\" TEXT, \"ratio\" TEXT, \"offsetX\" TEXT, "
    "\"offsetY\" TEXT, \"size\" TEXT, \"orientation\" TEXT, \"border\" TEXT);\n"
    "CREATE TABLE IF NOT EXISTS \"MID\" (\"midVal\" TEXT NOT NULL UNIQUE, \"nbUse\" INTEGER NOT NULL);\n";
// SQLite makes sqlite_sequence by itself for a table with AUTOINCREMENT, and .schema lists it, so
// it belongs to the expected text.
const char kLogsSchema[] =
    "CREATE TABLE Programming (\"Ident\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT UNIQUE, "
    "\"SerialNumber\" INTEGER, \"Model\" TEXT, \"Brand\" TEXT, \"HexID\" TEXT, \"ZNb\" INTEGER, "
    "\"PcbSn\" INTEGER, \"AIS\" TEXT, \"GNSS\" TEXT, \"DATE\" TEXT);\n"
    "CREATE TABLE sqlite_sequence(name,seq);\n";

// The single quote would end a string literal pasted into a statement, and the rest would run as
// SQL. Reading the value back unchanged shows that it was handled as data.
const QString kTricky = QStringLiteral("O'Brien \"5\"; DROP TABLE Preferences; --");
}

// The slots run in the order they are declared and share one temporary environment. Later slots
// build on earlier ones: programmingLog() expects its records to get Ident 1 and 2, so the log
// must still be empty, and folderMissing() ends by reading the printer that printers() stored.
class TestPrefLogSql : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;

private slots:
    void initTestCase()
    {
        QVERIFY(env.setUp());
        QVERIFY(QDir().mkpath(env.userDir()));
    }

    // Fresh files get exactly the fixed schemas; a second construction adds nothing.
    void schemas()
    {
        for (int round = 0; round < 2; ++round) {
            // The wrapper is made only for what its constructor does to the file, and it is gone
            // again before sqlite3 reads that file.
            delete new UPrefSql;
            delete new ULogSql;
            QCOMPARE(schemaOf(env.userDir() + "/Preferences.db"), QString(kPreferencesSchema));
            QCOMPARE(schemaOf(env.userDir() + "/LocalLogs.db"), QString(kLogsSchema));
        }
    }

    // Insert, then update the same row; a stored empty name is updated too, never doubled.
    void printers()
    {
        UPrefSql sql;
        QCOMPARE(sql.getPrinter(), QString());
        sql.setPrinter("Forms A");
        QCOMPARE(sql.getPrinter(), QStringLiteral("Forms A"));
        sql.setPrinter("Forms B");
        QCOMPARE(sql.getPrinter(), QStringLiteral("Forms B"));

        // A stored empty name reads the same as no row at all, so the setter cannot tell from the
        // value whether to insert or update; the row count below would show a doubled row.
        sql.setPrinterLabel("");
        QCOMPARE(sql.getPrinterLabel(), QString());
        sql.setPrinterLabel("Labels X");
        QCOMPARE(sql.getPrinterLabel(), QStringLiteral("Labels X"));

        sql.setPrinterRear(kTricky);
        QCOMPARE(sql.getPrinterRear(), kTricky);
        QCOMPARE(sql.getPrinter(), QStringLiteral("Forms B"));
        // Five setter calls for three kinds of printer leave three rows, one for each kind.
        QCOMPARE(sql.execQuery("SELECT COUNT(*) FROM Preferences"), QStringLiteral("3"));
    }

    void labelSettings()
    {
        UPrefSql sql;
        // An unknown model and label type still answer a list of full length, six empty strings,
        // and not an empty list.
        const QStringList empty = {"", "", "", "", "", ""};
        QCOMPARE(sql.getLabelSettings("Tarn2 K7M ELT", "Front"), empty);
        const QStringList first = {"0.95", "1", "-2", "A5", "Landscape", "true"};
        sql.setLabelSettings("Tarn2 K7M ELT", "Front", first);
        QCOMPARE(sql.getLabelSettings("Tarn2 K7M ELT", "Front"), first);
        // Model and label type together are the key, so storing "Front" leaves "Rear" of the same
        // model empty.
        QCOMPARE(sql.getLabelSettings("Tarn2 K7M ELT", "Rear"), empty);
        const QStringList second = {"1.05", "3", "4", "A4", "Portrait", "false"};
        sql.setLabelSettings("Tarn2 K7M ELT", "Front", second);
        QCOMPARE(sql.getLabelSettings("Tarn2 K7M ELT", "Front"), second);

        // A row with an empty ratio is still updated, not doubled.
        const QStringList noRatio = {"", "1", "1", "A4", "Portrait", "true"};
        sql.setLabelSettings(kTricky, "Rear", noRatio);
        sql.setLabelSettings(kTricky, "Rear", second);
        QCOMPARE(sql.getLabelSettings(kTricky, "Rear"), second);
        // Four stores went to two pairs of model and label type, hence two rows.
        QCOMPARE(sql.execQuery("SELECT COUNT(*) FROM Labels"), QStringLiteral("2"));
    }

    void midOrder()
    {
        UPrefSql sql;
        // None of these has been used, so all rank equal and keep the order in which they were
        // given. The call also makes their rows, which the increments below need.
        QCOMPARE(sql.sortMidList({"232 - United Kingdom", "227 - France", "211 - Germany"}),
                 QStringList({"232 - United Kingdom", "227 - France", "211 - Germany"}));
        // After these calls the use counts are France 2, Germany 1 and United Kingdom 0.
        sql.incMidUse("227 - France");
        sql.incMidUse("227 - France");
        sql.incMidUse("211 - Germany");
        sql.incMidUse("999 - Nowhere"); // unknown: no row is made
        // One new MID, one given twice, one known but not asked for.
        QCOMPARE(sql.sortMidList({"211 - Germany", "338 - USA", "227 - France", "227 - France"}),
                 QStringList({"227 - France", "211 - Germany", "338 - USA"}));
        // Sorting itself made the row for the new MID, with a use count of 0.
        QCOMPARE(sql.execQuery("SELECT nbUse FROM MID WHERE midVal = '338 - USA'"),
                 QStringLiteral("0"));
        // The four rows are the three from the first sort and "338 - USA"; "999 - Nowhere" added
        // none.
        QCOMPARE(sql.execQuery("SELECT COUNT(*) FROM MID"), QStringLiteral("4"));
        // A new MID given twice is inserted once (the second insertion is only logged).
        QCOMPARE(sql.sortMidList({"503 - Australia", "503 - Australia"}),
                 QStringList({"503 - Australia"}));
        QCOMPARE(sql.execQuery("SELECT COUNT(*) FROM MID"), QStringLiteral("5"));
    }

    void programmingLog()
    {
        ULogSql log;
        QVERIFY(!log.serialExistsForHexId("9A2A4E3B2F00001"));
        // No match answers a list holding one empty string, so the size of the list does not tell
        // whether a serial was found.
        QCOMPARE(log.pcbSerialsByHexId("9A2A4E3B2F00001"), QStringList({""}));

        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        // The eight values follow the column order of Programming from SerialNumber to GNSS. Ident
        // and DATE are not passed in: SQLite numbers the row, and the wrapper supplies the date
        // checked below.
        QVERIFY(log.addProgramming({"not a number", "Corda AIS Auto", "Halvern", "9A2A4E3B2F00001", "128",
                                    "345", "AIS", "GNSS"}));
        QCOMPARE(log.lastError(), QString());
        QVERIFY(log.addProgramming({"1201", kTricky, kTricky, "9A2A4E3B2F00001", "128", "346", "", ""}));
        const QDateTime after = QDateTime::currentDateTime().addSecs(1);

        // execQuery() joins the rows with ';'. The serial that is no number was stored as 0, the
        // other as 1201.
        QCOMPARE(log.execQuery("SELECT SerialNumber FROM Programming ORDER BY Ident"),
                 QStringLiteral("0;1201"));
        // SQLite keeps text that is no number as text even in an INTEGER column, so the type is
        // checked as well as the value: "integer" three times, joined without a separator.
        QCOMPARE(log.execQuery("SELECT typeof(SerialNumber) || typeof(ZNb) || typeof(PcbSn) "
                               "FROM Programming WHERE Ident = 1"),
                 QStringLiteral("integerintegerinteger"));
        QCOMPARE(log.execQuery("SELECT Model FROM Programming WHERE Ident = 2"), kTricky);
        QVERIFY(log.serialExistsForHexId("9A2A4E3B2F00001"));
        QVERIFY(log.serialExistsForPcb("346"));
        QVERIFY(!log.serialExistsForPcb("347"));
        QCOMPARE(log.pcbSerialsByHexId("9A2A4E3B2F00001"), QStringList({"345", "346"}));

        const QString date = log.execQuery("SELECT DATE FROM Programming WHERE Ident = 1");
        QVERIFY2(QRegularExpression("^\\d{4}\\.\\d{2}\\.\\d{2} - \\d{2}:\\d{2}:\\d{2}$")
                     .match(date)
                     .hasMatch(),
                 qPrintable(date));
        const QDateTime stamp = QDateTime::fromString(date, "yyyy.MM.dd - hh:mm:ss");
        // The stored date has whole seconds only, so the lower limit loses its milliseconds too,
        // for example 12:00:04.700 becomes 12:00:04.000.
        QVERIFY(stamp >= before.addMSecs(-before.time().msec()) && stamp <= after);
    }

    // A log that cannot take a record or answer a check says so, with its path and the reason;
    // the file is left as it was.
    void logFailuresReported_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::newRow("corrupt") << "corrupt";
        QTest::newRow("half-truncated") << "truncated";
        QTest::newRow("folder missing") << "no folder";
        QTest::newRow("path is a folder") << "folder";
        QTest::newRow("new log, no room to write") << "no room";
    }

    void logFailuresReported()
    {
        QFETCH(QString, setup);
        // Each data row gets its own configuration folder, named after its tag ("path is a folder"
        // gives "log-path-is-a-folder"), so no row meets the file of another.
        const QString home = env.root() + QStringLiteral("/log-") + QString(QTest::currentDataTag()).replace(' ', '-');
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home));
        const QString path = ULogSql::databasePath();
        // SQLite creates a missing file but not a missing folder, so without this step the log
        // cannot be opened.
        if (setup != QLatin1String("no folder"))
            QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        if (setup == QLatin1String("corrupt")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // A real database file starts with "SQLite format 3", so SQLite refuses this one as
            // not being a database.
            f.write(QByteArray("SQLite format 2\0not a log at all").repeated(200));
        } else if (setup == QLatin1String("truncated")) {
            {
                // The inner block ends the wrapper before the file is cut. The 400 records make
                // the file larger than four blocks of 4096 bytes, so half of it still has an
                // intact start while later pages are gone.
                ULogSql log;
                for (int i = 0; i < 400; ++i)
                    QVERIFY(log.addProgramming({QString::number(i), "Corda AIS Auto", "Halvern",
                                                "9A2A4E3B2F00001", "128", QString::number(1000 + i), "", ""}));
            }
            QFile f(path);
            QVERIFY(f.size() > 4 * 4096);
            QVERIFY(f.resize(f.size() / 2));
        } else if (setup == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path));
        }
        const QFileInfo before(path);
        QByteArray bytes;
        // Only the corrupt and the truncated row have a regular file at this point; their bytes
        // are kept to show that the failed calls changed nothing.
        if (before.isFile()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            bytes = f.readAll();
        }
        // No room: every write of a file beyond its first byte fails (as on a full disk).
        const bool noRoom = setup == QLatin1String("no room");
        struct rlimit unlimited;
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &unlimited), 0);
        if (noRoom) {
            // A write beyond the limit raises SIGXFSZ, which ends the process by default. When it
            // is ignored, the write fails with an error that SQLite can report.
            signal(SIGXFSZ, SIG_IGN);
            struct rlimit tiny = unlimited;
            // Only the soft limit is lowered; the hard limit stays, so the process may raise the
            // soft one again afterwards.
            tiny.rlim_cur = 1;
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &tiny), 0);
        }
        {
            ULogSql log;
            const bool added = log.addProgramming({"1", "M", "B", "9A2A4E3B2F00001", "1", "1", "", ""});
            const QString addError = log.lastError();
            // A check answers no rows but tells that it could not read the log.
            log.pcbSerialsByHexId("9A2A4E3B2F00001");
            const QString checkError = log.lastError();
            // The limit goes back before the first check, because a failing QVERIFY returns from
            // the slot at once and would leave the limit on for the tests that follow.
            if (noRoom)
                setrlimit(RLIMIT_FSIZE, &unlimited);
            QVERIFY(!added);
            // The path and ": " take path.size() + 2 characters, so this asks for a reason of at
            // least two characters.
            QVERIFY2(addError.startsWith(path + ": ") && addError.size() > path.size() + 3,
                     qPrintable(addError));
            QVERIFY2(checkError.startsWith(path + ": "), qPrintable(checkError));
            // The reason is the log's own, not a table that is missing for it.
            QVERIFY2(!addError.contains("no such table"), qPrintable(addError));
        }
        QCOMPARE(QFileInfo::exists(path), before.exists());
        if (before.isFile()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY(f.readAll() == bytes);
        }
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(env.xdgConfigHome()));
    }

    // Without the per-user folder nothing opens: queries answer empty, setters change nothing.
    void folderMissing()
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(env.root() + "/nowhere"));
        {
            UPrefSql pref;
            pref.setPrinter("X");
            QCOMPARE(pref.getPrinter(), QString());
            QCOMPARE(pref.getLabelSettings("M", "T"), QStringList({"", "", "", "", "", ""}));
            ULogSql log;
            log.addProgramming({"1", "M", "B", "H", "1", "1", "", ""});
            QVERIFY(!log.serialExistsForHexId("H"));
        }
        // Neither the wrappers nor their calls may have made the folder.
        QVERIFY(!QFile::exists(env.root() + "/nowhere"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(env.xdgConfigHome()));
        UPrefSql back;
        // "Forms B" comes from printers(), so this slot depends on that one having run; the "X"
        // set above was lost.
        QCOMPARE(back.getPrinter(), QStringLiteral("Forms B"));
    }
};

QTEST_MAIN(TestPrefLogSql)
#include "test_pref_log_sql.moc"
