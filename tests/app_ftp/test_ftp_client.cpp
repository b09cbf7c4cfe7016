// The FTP client against a loopback server: requesters, the site settings and the logs.
#include "UFtp.h"
#include "UConfigPaths.h"
#include "ftp_test_server.h"
#include "qt_test_env.h"

#include <QBuffer>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Global because a Qt message handler is a plain function and cannot carry a list of its own.
QStringList messages;

void collect(QtMsgType, const QMessageLogContext &, const QString &text)
{
    messages << text;
}

// A copy of what matters in a reply, since the reply itself is released after the signal. The
// requester is kept for comparing addresses and may be null.
struct Delivery
{
    QWidget *requester;
    QString path;
    QByteArray data;
    // The QNetworkReply error as a number; 0 means that the request succeeded.
    int error;
};
}

// Each test makes its own client against one shared server. Deliveries from whichever clients are
// listened to gather in one list, in order of arrival, and init() empties it before the next test.
class TestFtpClient : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    FtpTestServer server;
    const QString user = QStringLiteral("norra");
    const QString password = QStringLiteral("pw-Secret-81");

    // Every delivery of the client, read inside the signal as listeners must.
    QList<Delivery> deliveries;
    // Connected before the first request is made, so that no delivery is missed; readAll() empties
    // the reply, so the data is taken once, here.
    void listen(UFtp &ftp)
    {
        connect(&ftp, &UFtp::sigRequestDone, this, [this](QNetworkReply *reply, QWidget *requester) {
            deliveries.append({requester, reply->url().path(), reply->readAll(), int(reply->error())});
        });
    }

private slots:
    void initTestCase()
    {
        QVERIFY(env.setUp());
        QVERIFY(server.start(user, password));
        QVERIFY(server.putFile("VSR_Releases/a.txt", "AAAA"));
        QVERIFY(server.putFile("VSR_Releases/b.txt", QByteArray(300000, 'b')));
    }
    void init() { deliveries.clear(); }

    void eachReplyReachesItsRequester()
    {
        UFtp ftp(nullptr, "127.0.0.1", user, password, server.port());
        listen(ftp);
        QWidget first, second;
        // The large file tends to finish last although it was asked first.
        ftp.ftpGet(&first, "/VSR_Releases/b.txt");
        ftp.ftpGet(&second, "/VSR_Releases/a.txt");
        ftp.ftpGet(&second, "/VSR_Releases/a.txt");
        QTRY_COMPARE_WITH_TIMEOUT(deliveries.size(), 3, 30000);
        // Counted per requester, since the order of arrival is not fixed: three replies must split
        // into one and two.
        int toFirst = 0, toSecond = 0;
        for (const Delivery &d : qAsConst(deliveries)) {
            QCOMPARE(d.error, 0);
            if (d.requester == &first) {
                ++toFirst;
                QCOMPARE(d.path, QStringLiteral("/VSR_Releases/b.txt"));
                QCOMPARE(d.data.size(), 300000);
            } else {
                QCOMPARE(d.requester, &second);
                ++toSecond;
                QCOMPARE(d.data, QByteArray("AAAA"));
            }
        }
        QCOMPARE(toFirst, 1);
        QCOMPARE(toSecond, 2);
        // Replies are released after their delivery.
        QTRY_COMPARE(ftp.findChildren<QNetworkReply *>().size(), 0);
    }

    void goneRequesterGetsNull()
    {
        UFtp ftp(nullptr, "127.0.0.1", user, password, server.port());
        listen(ftp);
        auto *requester = new QWidget;
        ftp.ftpGet(requester, "/VSR_Releases/a.txt");
        // No event loop runs between the request and the delete, so the reply is still to come. It
        // must then be delivered with a null requester and not with the address of the deleted
        // widget.
        delete requester;
        QTRY_COMPARE_WITH_TIMEOUT(deliveries.size(), 1, 30000);
        QCOMPARE(deliveries.first().requester, nullptr);
    }

    void uploadFromSiteSettings()
    {
        QDir().mkpath(UConfigPaths::machineDir());
        QFile ini(UConfigPaths::siteSettingsFile());
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(QStringLiteral("[ftp]\nhost=127.0.0.1\nuser=%1\npassword=%2\nport=%3\n")
                      .arg(user, password).arg(server.port()).toUtf8());
        ini.close();
        // The upload names a folder that has to exist on the server beforehand.
        QDir(server.root()).mkpath("Reports/Request");

        UFtp *ftp = UFtp::fromSiteSettings(nullptr);
        listen(*ftp);
        // Qt reads an upload from its device while it runs, so the buffer stays open and in scope
        // until the delivery is in.
        QBuffer data;
        data.setData("report body");
        QVERIFY(data.open(QIODevice::ReadOnly));
        QWidget requester;
        ftp->ftpPut(&requester, "/Reports/Request/x.report", &data);
        QTRY_COMPARE_WITH_TIMEOUT(deliveries.size(), 1, 30000);
        QCOMPARE(deliveries.first().error, 0);
        QFile up(server.root() + "/Reports/Request/x.report");
        QVERIFY(up.open(QIODevice::ReadOnly));
        QCOMPARE(up.readAll(), QByteArray("report body"));
        delete ftp;
    }

    void failuresAreDeliveredAndLogsHoldNoPassword()
    {
        messages.clear();
        const QtMessageHandler previous = qInstallMessageHandler(collect);
        {
            // The refused password contains the right one, so one search of the log finds either
            // of them.
            UFtp refused(nullptr, "127.0.0.1", user, "wrong-" + password, server.port());
            UFtp ok(nullptr, "127.0.0.1", user, password, server.port());
            listen(refused);
            listen(ok);
            QWidget requester;
            refused.ftpGet(&requester, "/VSR_Releases/a.txt");
            ok.ftpGet(&requester, "/VSR_Releases/missing.txt");
            QTRY_COMPARE_WITH_TIMEOUT(deliveries.size(), 2, 30000);
        }
        // Put back after the inner block has destroyed both clients, so messages from their
        // destruction are collected too, and before the checks, whose own output should go the
        // usual way.
        qInstallMessageHandler(previous);
        for (const Delivery &d : qAsConst(deliveries))
            QVERIFY2(d.error != 0, qPrintable(d.path));
        // Without this, a client that logs nothing would pass the loop below unnoticed.
        QVERIFY(!messages.isEmpty());
        for (const QString &m : qAsConst(messages)) {
            QVERIFY2(!m.contains(password), qPrintable(m));
            QVERIFY(m.contains(QStringLiteral("127.0.0.1")));
        }

        QUrl url(QStringLiteral("ftp://127.0.0.1/x"));
        url.setUserName(user);
        url.setPassword(password);
        // The text for the log drops the password but keeps the user name.
        QVERIFY(!UFtp::urlForLog(url).contains(password));
        QVERIFY(UFtp::urlForLog(url).contains(user));
    }

    void clientDeletedWithRequestsInFlight()
    {
        QWidget requester;
        ftpClient = new UFtp(nullptr, "127.0.0.1", user, password, server.port());
        ftpClient->ftpGet(&requester, "/VSR_Releases/b.txt");
        // Gives the first request time to get under way; the second is made right before the
        // delete, so the client goes with requests at different stages.
        QTest::qWait(20);
        ftpClient->ftpGet(&requester, "/VSR_Releases/a.txt");
        delete ftpClient;
        // Nothing here resets the pointer, so it has to become null by itself when the client is
        // deleted.
        QCOMPARE(ftpClient, nullptr);
        // Runs the event loop once more, so that anything still queued for the deleted requests
        // would show now.
        QTest::qWait(100);
    }
};

QTEST_MAIN(TestFtpClient)
#include "test_ftp_client.moc"
