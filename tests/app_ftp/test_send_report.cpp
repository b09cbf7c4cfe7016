// Problem report: content, server name, upload results and closing during an upload.
#include "sendReportDialog.h"

#include "UConfigPaths.h"
#include "UFtp.h"
#include "ftp_test_server.h"
#include "problemReport.h"
#include "qt_test_env.h"
#include "text_fit.h"

#include <QLineEdit>
#include <QNetworkReply>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QString kUser = QStringLiteral("norra");
const QString kPassword = QStringLiteral("report-pw-5");

// Two fields with a read value each. In a report they become "0,product/nvram_layout_version,0x38"
// and "0,product/esn,0x4142", the bytes of 'A' and 'B' being 41 and 42 in hex.
QList<UNvField> sampleFields()
{
    UNvField version(QStringLiteral("nvram_layout_version"), QStringLiteral("product/nvram_layout_version"),
                     QString(), QStringLiteral("uint8_t"), 2, false, 4);
    version.setValueBytes(UNvField::ReadValue, {0x38});
    UNvField esn(QStringLiteral("esn"), QStringLiteral("product/esn"), QString(), QStringLiteral("char"), 33,
                 true, 6);
    esn.setValueBytes(UNvField::ReadValue, {'A', 'B'});
    return {version, esn};
}

// Creates missing parent folders and replaces an existing file. False when the file cannot be
// opened, which covers a folder that could not be made, or when the write is short.
bool writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

// The dialog's result line, empty while the upload runs. The widget is found by its object name
// and used without a check, so that name must stay.
QString lineText(sendReportDialog &dlg)
{
    return dlg.findChild<QLineEdit *>(QStringLiteral("lineEdit"))->text();
}
}

// Building a sendReportDialog is enough to write the report and start its upload through the
// global ftpClient, so the tests make a dialog and wait for its line. Uploaded reports are read
// straight from the server's folder on disk, and the dialog's own temporary file is looked for in
// the environment's temporary folder.
class TestSendReport : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    FtpTestServer server;
    QString storeLog;

    QDir reports() const { return QDir(server.root() + QStringLiteral("/Reports/Request")); }
    QStringList reportNames() const { return reports().entryList(QDir::Files); }
    // Finds just files that have a name: a temporary file that is still unnamed does not appear
    // here even while it is open.
    QStringList leftoverTempFiles() const
    {
        return QDir(env.tmp()).entryList({QStringLiteral("*.report")}, QDir::Files);
    }
    void clearReports()
    {
        for (const QString &name : reportNames())
            reports().remove(name);
    }

private slots:
    void initTestCase()
    {
        // Needed by the test that measures whether the dialog's texts fit.
        VessoraQtTest::useDesktopFont();
        QVERIFY(env.setUp());
        QVERIFY(server.start(kUser, kPassword));
        // Creates the folder itself; uploads go into it and would fail without it.
        QVERIFY(reports().mkpath(QStringLiteral(".")));
        ftpClient = new UFtp(nullptr, QStringLiteral("127.0.0.1"), kUser, kPassword, server.port());
        // The second place where a link log is looked for. Tests write or remove this file to
        // decide whether a report has a log part.
        storeLog = env.xdgConfigHome() + QStringLiteral("/VirtualStore/Program Files (x86)/Umbrane/Vessora/Connection.txl");
        // A program folder of this run's own, without a link log.
        QVERIFY(QDir().mkpath(env.root() + QStringLiteral("/program")));
        // A log in the program folder would be taken before storeLog, so this folder has to stay
        // empty for the tests that set the log.
        sendReportDialog::setProgramDir(env.root() + QStringLiteral("/program"));
    }
    void cleanupTestCase() { delete ftpClient; }

    void serverPathAndLogPlaces()
    {
        // The name is made of two digits each for year, month, day, hour, minute and second: 5
        // March 2024, 14:07:09 gives 240305140709.
        QCOMPARE(ProblemReport::serverPath(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))),
                 QStringLiteral("/Reports/Request/report240305140709.report"));
        QCOMPARE(ProblemReport::serverPath(QDateTime(QDate(2031, 12, 31), QTime(23, 59, 58))),
                 QStringLiteral("/Reports/Request/report311231235958.report"));

        const QString program = env.root() + QStringLiteral("/prog");
        const QString user = env.root() + QStringLiteral("/cfg/vessora");
        // The store lies beside the user folder, under the common parent cfg, and not inside it.
        const QString store = env.root() + QStringLiteral("/cfg/VirtualStore/Program Files (x86)/Umbrane/Vessora/Connection.txl");
        // The order of the steps shows the precedence: with neither file the result is empty, with
        // the store alone it is the store, and with both the program folder's log wins.
        QVERIFY(ProblemReport::findLinkLog(program, user).isEmpty());
        QVERIFY(writeFile(store, "store"));
        QCOMPARE(ProblemReport::findLinkLog(program, user), store);
        QVERIFY(writeFile(program + QStringLiteral("/Connection.txl"), "local"));
        QCOMPARE(ProblemReport::findLinkLog(program, user), program + QStringLiteral("/Connection.txl"));
    }

    void reportArrives_data()
    {
        QTest::addColumn<int>("fields");   // 0 null list, 1 empty list, 2 sample list
        QTest::addColumn<QByteArray>("log");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray lines("0,product/nvram_layout_version,0x38\n0,product/esn,0x4142\n");
        // The CRLF line ends must arrive unchanged, as the log is appended to the parameter lines
        // byte for byte.
        const QByteArray log("12:00:01 TX ver\r\n12:00:02 RX 0102\r\n");
        QTest::newRow("parameters and log") << 2 << log << lines + log;
        QTest::newRow("not connected: log only") << 1 << log << log;
        QTest::newRow("no log") << 2 << QByteArray() << lines;
        // A null list and an empty one give the same report, made of the log alone.
        QTest::newRow("null list") << 0 << log << log;
    }
    void reportArrives()
    {
        QFETCH(int, fields);
        QFETCH(QByteArray, log);
        QFETCH(QByteArray, expected);
        clearReports();
        // The log left by the row before would otherwise end up in the "no log" report.
        QFile::remove(storeLog);
        if (!log.isEmpty())
            QVERIFY(writeFile(storeLog, log));
        QList<UNvField> empty, sample = sampleFields();

        // A second of room on either side, because the time in the file name is made inside the
        // constructor and holds whole seconds.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        sendReportDialog dlg(nullptr, fields == 0 ? nullptr : fields == 1 ? &empty : &sample);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Send Report Dialog"));
        QTRY_COMPARE_WITH_TIMEOUT(lineText(dlg), QStringLiteral("Send done"), 30000);
        const QDateTime after = QDateTime::currentDateTime().addSecs(1);

        const QStringList names = reportNames();
        QCOMPARE(names.size(), 1);
        const QRegularExpression re(QStringLiteral("^report(\\d{12})\\.report$"));
        const QRegularExpressionMatch m = re.match(names.first());
        QVERIFY2(m.hasMatch(), qPrintable(names.first()));
        QDateTime stamp = QDateTime::fromString(m.captured(1), QStringLiteral("yyMMddhhmmss"));
        // Qt reads "yy" as a year of the 1900s, so 24 becomes 1924. In 2024 the sum is (2024 -
        // 1924 + 50) / 100 = 1, which adds 100 years; a stamp already in the right century gets 0.
        stamp = stamp.addYears(100 * ((QDate::currentDate().year() - stamp.date().year() + 50) / 100));
        // The milliseconds are cut from the lower bound, as the stamp has none: 14:07:08.700
        // becomes 14:07:08.000.
        QVERIFY2(stamp >= before.addMSecs(-before.time().msec()) && stamp <= after, qPrintable(m.captured(1)));
        QFile uploaded(reports().filePath(names.first()));
        QVERIFY(uploaded.open(QIODevice::ReadOnly));
        QCOMPARE(uploaded.readAll(), expected);

        auto *bar = dlg.findChild<QProgressBar *>(QStringLiteral("progressBar"));
        QCOMPARE(bar->maximum(), 100);
        QCOMPARE(bar->value(), 100);
        // An empty style marks success; the failure tests expect an orange bar, also at 100.
        QVERIFY(bar->styleSheet().isEmpty());

        // Done: later replies naming this dialog are not its business any more.
        QBuffer other;
        other.setData("x");
        QVERIFY(other.open(QIODevice::ReadOnly));
        QSignalSpy done(ftpClient, &UFtp::sigRequestDone);
        // This upload fails, as the folder does not exist, so a dialog still listening would
        // replace "Send done" by an error number.
        ftpClient->ftpPut(&dlg, QStringLiteral("/no/such/folder/x"), &other);
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 30000);
        QCOMPARE(lineText(dlg), QStringLiteral("Send done"));
    }

    void reportFileIsPrivateAndGoesWithTheDialog()
    {
        // Looked at before the event loop runs, while the upload cannot have finished and the
        // temporary file is still in use.
        auto *dlg = new sendReportDialog(nullptr, nullptr);
        // Unnamed, or a unique name only this user can read.
        for (const QString &name : leftoverTempFiles()) {
            QVERIFY(name != QStringLiteral("temp.report"));
            QCOMPARE(QFile(env.tmp() + QLatin1Char('/') + name).permissions()
                         & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                     QFile::Permissions());
        }
        // Checked apart from the loop, which runs no round when the file has no name.
        QVERIFY(!QFile::exists(env.tmp() + QStringLiteral("/temp.report")));
        QTRY_COMPARE_WITH_TIMEOUT(lineText(*dlg), QStringLiteral("Send done"), 30000);
        delete dlg;
        QVERIFY(leftoverTempFiles().isEmpty());
    }

    void failedUpload_data()
    {
        QTest::addColumn<bool>("stopServer");
        QTest::addColumn<QString>("password");
        QTest::newRow("server stopped") << true << kPassword;
        QTest::newRow("login refused") << false << QStringLiteral("wrong");
    }
    void failedUpload()
    {
        QFETCH(bool, stopServer);
        QFETCH(QString, password);
        // A server of this test's own, so that stopping it leaves the shared one running for the
        // tests that follow.
        FtpTestServer other;
        QVERIFY(other.start(kUser, kPassword));
        if (stopServer)
            other.stop();
        UFtp *saved = ftpClient;
        ftpClient = new UFtp(nullptr, QStringLiteral("127.0.0.1"), kUser, password, other.port());
        {
            // The inner block ends the dialog before the client it uses is deleted.
            QList<UNvField> sample = sampleFields();
            sendReportDialog dlg(nullptr, &sample);
            QTRY_VERIFY_WITH_TIMEOUT(!lineText(dlg).isEmpty(), 30000);
            // The number must not be 0, which would mean no error.
            QVERIFY2(QRegularExpression(QStringLiteral("^Error number [1-9]\\d*$")).match(lineText(dlg)).hasMatch(),
                     qPrintable(lineText(dlg)));
            // Just the stopped server has one certain cause. For a refused login any error number
            // will do.
            if (stopServer)
                QCOMPARE(lineText(dlg), QStringLiteral("Error number %1").arg(int(QNetworkReply::ConnectionRefusedError)));
            QVERIFY(!lineText(dlg).contains(password));
            auto *bar = dlg.findChild<QProgressBar *>(QStringLiteral("progressBar"));
            QCOMPARE(bar->value(), 100);
            QCOMPARE(bar->styleSheet(), QStringLiteral("QProgressBar::chunk{background-color:orange}"));
        }
        delete ftpClient;
        ftpClient = saved;
    }

    // Site settings without an FTP host: one line says so and where the report is; the report
    // stays after the dialog has gone.
    void noServerConfiguredKeepsTheReport()
    {
        UFtp *saved = ftpClient;
        ftpClient = new UFtp(nullptr, QString(), kUser, QString());
        QString kept;
        {
            QList<UNvField> sample = sampleFields();
            sendReportDialog dlg(nullptr, &sample);
            // No event loop has run since the constructor, so the file and the line must both be
            // there as soon as it returns.
            const QStringList files = leftoverTempFiles();
            QCOMPARE(files.size(), 1);
            kept = env.tmp() + QLatin1Char('/') + files.first();
            QCOMPARE(lineText(dlg), QStringLiteral("No FTP server configured: report kept in ") + kept);
            auto *bar = dlg.findChild<QProgressBar *>(QStringLiteral("progressBar"));
            QCOMPARE(bar->value(), 100);
            QCOMPARE(bar->styleSheet(), QStringLiteral("QProgressBar::chunk{background-color:orange}"));
        }
        delete ftpClient;
        ftpClient = saved;
        QFile report(kept);
        // The dialog is gone by now, so opening the file shows that the report was not removed
        // with it.
        QVERIFY(report.open(QIODevice::ReadOnly));
        // Only the start is compared, because a log from an earlier test may follow the
        // parameters.
        QVERIFY(report.readAll().startsWith("0,product/nvram_layout_version,0x38\n"));
        report.close();
        // Removed by hand, since later tests expect to find no report in the temporary folder.
        QVERIFY(QFile::remove(kept));
    }

    // The line without a server shows whole, from its start (a temporary folder of a usual
    // length: the offscreen screen is 800 pixels wide).
    void noServerLineShowsWhole()
    {
        UFtp *saved = ftpClient;
        ftpClient = new UFtp(nullptr, QString(), kUser, QString());
        // Gives the line a path of known, short length. The kept report goes away with this folder
        // at the end of the test.
        QTemporaryDir folder(QStringLiteral("/tmp/vr-XXXXXX"));
        QVERIFY(folder.isValid());
        // Qt asks for TMPDIR anew when it looks up the temporary folder, so setting it here
        // reaches the dialog built next.
        qputenv("TMPDIR", QFile::encodeName(folder.path()));
        {
            sendReportDialog dlg(nullptr, nullptr);
            QVERIFY(lineText(dlg).startsWith(QStringLiteral("No FTP server configured: report kept in ")
                                             + folder.path()));
            dlg.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            VESSORA_VERIFY_TEXTS_WHOLE(&dlg);
            // With the cursor at the start, the edit line shows the beginning of the text and not
            // its end.
            QCOMPARE(dlg.findChild<QLineEdit *>(QStringLiteral("lineEdit"))->cursorPosition(), 0);
        }
        qputenv("TMPDIR", QFile::encodeName(env.tmp()));
        delete ftpClient;
        ftpClient = saved;
    }

    void reportThatCannotBeWrittenIsReported_data()
    {
        QTest::addColumn<QString>("tmpdir");
        QTest::newRow("missing temporary folder") << env.root() + QStringLiteral("/no-such-folder");
        // A folder that exists but in which no file can be created, unlike the first row, where
        // the folder itself is missing.
        QTest::newRow("folder that takes no file") << QStringLiteral("/proc");
    }
    void reportThatCannotBeWrittenIsReported()
    {
        QFETCH(QString, tmpdir);
        clearReports();
        qputenv("TMPDIR", QFile::encodeName(tmpdir));
        {
            sendReportDialog dlg(nullptr, nullptr);
            // Leaves time for an upload to reach the server, if one were started in spite of the
            // failed write.
            QTest::qWait(200);
            qputenv("TMPDIR", QFile::encodeName(env.tmp()));
            QCOMPARE(lineText(dlg), QStringLiteral("Unable to write the report"));
            QCOMPARE(dlg.findChild<QProgressBar *>(QStringLiteral("progressBar"))->styleSheet(),
                     QStringLiteral("QProgressBar::chunk{background-color:orange}"));
        }
        QVERIFY(reportNames().isEmpty());
        // A name template put together with an empty folder would end up in the root directory.
        QVERIFY(!QFile::exists(QStringLiteral("/report-XXXXXX.report")));
    }

    void closingDuringTheUploadCancelsIt()
    {
        clearReports();
        // Eight MiB of log make the upload long enough to be still running when the dialogs are
        // closed.
        QVERIFY(writeFile(storeLog, QByteArray(8 * 1024 * 1024, 'L')));
        QSignalSpy done(ftpClient, &UFtp::sigRequestDone);
        {
            // Closed at once, and after the transfer has started.
            auto *first = new sendReportDialog(nullptr, nullptr);
            first->findChild<QPushButton *>(QStringLiteral("pushButton"))->click();
            delete first;
            auto *second = new sendReportDialog(nullptr, nullptr);
            QTest::qWait(30);
            delete second;
        }
        // A cancelled upload still ends with sigRequestDone, so the two closed dialogs give two
        // signals.
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 2, 30000);
        QTest::qWait(300);
        // Tried repeatedly, as the temporary files may go a little after the signals.
        QTRY_VERIFY(leftoverTempFiles().isEmpty());

        // The client still works.
        QFile::remove(storeLog);
        // Without the large log and the partial uploads, the last dialog sends a short report and
        // shows that the same client still serves new requests.
        clearReports();
        sendReportDialog dlg(nullptr, nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(lineText(dlg), QStringLiteral("Send done"), 30000);
    }
};

// As the test class is declared in this .cpp, its meta-object code comes from the .moc include
// that follows.
QTEST_MAIN(TestSendReport)
#include "test_send_report.moc"
