// The program's one FTP client, shared by the About box and the report dialog.
#ifndef VESSORA_UFTP_H
#define VESSORA_UFTP_H

#include <QHash>
#include <QPointer>
#include <QUrl>
#include <QWidget>

class QIODevice;
class QNetworkAccessManager;
class QNetworkReply;

// Every request names the widget that asked for it. Each finished reply, successful or not,
// is announced once by sigRequestDone together with that widget (null when it is gone);
// listeners handle only their own replies and read them inside their slot: the reply is
// released right after the signal.
class UFtp : public QWidget
{
    Q_OBJECT

public:
    // A `port` above 0 replaces the standard FTP port.
    UFtp(QWidget *parent, const QString &host, const QString &user, const QString &password,
         int port = -1);
    ~UFtp() override;

    // A client for the account of the site settings (ftp/host, user, password, port).
    static UFtp *fromSiteSettings(QWidget *parent);

    // False when no server host was given: requests cannot go anywhere.
    bool hasServer() const { return !serverUrl.host().isEmpty(); }
    // The one line that says so.
    static QString noServerText();

    // Uploads the device's contents to `path` on the server. The device must be open for
    // reading and stay valid until the reply has been announced.
    QNetworkReply *ftpPut(QWidget *requester, const QString &path, QIODevice *data);

    // Downloads `path` from the server.
    QNetworkReply *ftpGet(QWidget *requester, const QString &path);

    // The URL without its password, for logs.
    static QString urlForLog(const QUrl &url);

signals:
    void sigRequestDone(QNetworkReply *reply, QWidget *requester);

public slots:
    void slotResponse(QNetworkReply *reply);

private:
    QNetworkReply *track(QWidget *requester, QNetworkReply *reply);

    QNetworkAccessManager *manager;
    QUrl serverUrl;
    QHash<QNetworkReply *, QPointer<QWidget>> requesters;
};

// The one client, created by the main window at its construction (null before and after).
extern UFtp *ftpClient;

#endif
