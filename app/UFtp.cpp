/*
 * Sends FTP uploads and downloads through one network manager and reports each finished reply with
 * the widget that asked for it. ftpPut() and ftpGet() set the path on the shared serverUrl and let
 * track() remember the requester. slotResponse() takes that entry out, emits sigRequestDone and
 * releases the reply.
 */
#include "UFtp.h"

#include "USiteSettings.h"

#include <QDebug>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

UFtp *ftpClient = nullptr;

UFtp::UFtp(QWidget *parent, const QString &host, const QString &user, const QString &password,
           int port)
    : QWidget(parent)
    , manager(new QNetworkAccessManager(this))
{
    qRegisterMetaType<QNetworkReply *>("QNetworkReply*");
    qRegisterMetaType<QWidget *>("QWidget*");

    // DecodedMode takes the parts literally, so a '%' in a password stays a '%'.
    serverUrl.setScheme(QStringLiteral("ftp"));
    serverUrl.setHost(host, QUrl::DecodedMode);
    serverUrl.setUserName(user, QUrl::DecodedMode);
    serverUrl.setPassword(password, QUrl::DecodedMode);
    if (port > 0)
        serverUrl.setPort(port);

    connect(manager, &QNetworkAccessManager::finished, this, &UFtp::slotResponse);
}

UFtp::~UFtp()
{
    // The shared pointer is cleared only when it points here; it may hold another client.
    if (ftpClient == this)
        ftpClient = nullptr;
    // The manager and its replies go first, while this object can still take their signals
    // (QWidget would delete them after the members are gone).
    disconnect(manager, nullptr, this, nullptr);
    // Deleting the manager deletes its replies, and their destroyed signal would otherwise run the
    // lambda from track().
    for (QNetworkReply *reply : manager->findChildren<QNetworkReply *>())
        disconnect(reply, nullptr, this, nullptr);
    delete manager;
}

UFtp *UFtp::fromSiteSettings(QWidget *parent)
{
    return new UFtp(parent, USiteSettings::ftpHost(), USiteSettings::ftpUser(),
                    USiteSettings::ftpPassword(), USiteSettings::ftpPort());
}

QString UFtp::noServerText()
{
    return tr("No FTP server configured");
}

QNetworkReply *UFtp::ftpPut(QWidget *requester, const QString &path, QIODevice *data)
{
    // The request takes its own copy of the URL, so a later call may change the path while this
    // one is running.
    serverUrl.setPath(path, QUrl::DecodedMode);
    return track(requester, manager->put(QNetworkRequest(serverUrl), data));
}

QNetworkReply *UFtp::ftpGet(QWidget *requester, const QString &path)
{
    serverUrl.setPath(path, QUrl::DecodedMode);
    return track(requester, manager->get(QNetworkRequest(serverUrl)));
}

QNetworkReply *UFtp::track(QWidget *requester, QNetworkReply *reply)
{
    requesters.insert(reply, QPointer<QWidget>(requester));
    // No stale entry may outlive its reply (a later reply could reuse the address).
    connect(reply, &QObject::destroyed, this, [this, reply] { requesters.remove(reply); });
    return reply;
}

QString UFtp::urlForLog(const QUrl &url)
{
    return url.toString(QUrl::RemovePassword);
}

void UFtp::slotResponse(QNetworkReply *reply)
{
    // A reply aborted before it started is reported finished a second time by Qt.
    static const char delivered[] = "vessoraDelivered";
    if (reply->property(delivered).toBool())
        return;
    reply->setProperty(delivered, true);
    // The result is null for a reply without an entry, and also once the requester has been
    // destroyed.
    QWidget *requester = requesters.take(reply).data();
    if (reply->error() != QNetworkReply::NoError)
        qWarning().noquote() << "FTP request" << urlForLog(reply->url()) << "failed, error"
                             << int(reply->error());
    emit sigRequestDone(reply, requester);
    // Released only after the signal, so that directly connected slots can still read the reply.
    reply->deleteLater();
}
