// The About box: version, build date, licence and the download of release installers.
#ifndef VESSORA_ABOUTDIALOG_H
#define VESSORA_ABOUTDIALOG_H

#include <QDialog>
#include <QPointer>

class QNetworkReply;

namespace Ui {
class aboutDialog;
}

class aboutDialog : public QDialog
{
    Q_OBJECT

public:
    explicit aboutDialog(QWidget *parent = nullptr);
    ~aboutDialog() override;

public slots:
    void slotDownloadFile(QNetworkReply *reply, QWidget *requester);
    void slotUpdateVersion();
    void slotLicense();

private:
    void request(const QString &path);
    void saveInstaller(QNetworkReply *reply);

    Ui::aboutDialog *ui;
    QString requestPath;              // server path of the request in flight
    QPointer<QNetworkReply> pending;  // its reply: one request at a time
};

#endif
