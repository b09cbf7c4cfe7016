// Writes a problem report (parameter list and link log) and uploads it through ftpClient.
#ifndef VESSORA_SENDREPORTDIALOG_H
#define VESSORA_SENDREPORTDIALOG_H

#include "UNvField.h"

#include <QDialog>
#include <QList>
#include <QPointer>

class QNetworkReply;
class QTemporaryFile;

namespace Ui {
class sendReportDialog;
}

class sendReportDialog : public QDialog
{
    Q_OBJECT

public:
    // Writes the report into a private temporary file and starts its upload at once.
    // `parameterList` may be null.
    sendReportDialog(QWidget *parent, QList<UNvField> *parameterList);
    // Closing while the upload runs cancels it; the report file stays valid until the
    // upload's reply is released.
    ~sendReportDialog() override;

    // The folder where the program's link log is looked for first; empty (the default) means
    // QCoreApplication::applicationDirPath(). Read by each new dialog.
    static void setProgramDir(const QString &dir);

public slots:
    void slotReplyFinished(QNetworkReply *reply, QWidget *requester);

private:
    void showStatus(const QString &text);
    void showError(const QString &text);

    Ui::sendReportDialog *ui;
    QTemporaryFile *reportFile;
    QPointer<QNetworkReply> uploadReply;
};

#endif
