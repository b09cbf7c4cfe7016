#include "sendReportDialog.h"
#include "ui_sendReportDialog.h"

#include "UConfigPaths.h"
#include "UFtp.h"
#include "problemReport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLineEdit>
#include <QNetworkReply>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {
const char kErrorStyle[] = "QProgressBar::chunk{background-color:orange}";
// QLineEdit keeps this many pixels on each side of its text, and a cursor.
constexpr int lineEditTextMargin = 2 * 2 + 1;

QString configuredProgramDir;

QString programDir()
{
    return configuredProgramDir.isEmpty() ? QCoreApplication::applicationDirPath() : configuredProgramDir;
}

QString tempFolder()
{
    const QStringList places = QStandardPaths::standardLocations(QStandardPaths::TempLocation);
    return places.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::TempLocation)
                            : places.first();
}
}

void sendReportDialog::setProgramDir(const QString &dir)
{
    configuredProgramDir = dir;
}

sendReportDialog::sendReportDialog(QWidget *parent, QList<UNvField> *parameterList)
    : QDialog(parent)
    , ui(new Ui::sendReportDialog)
    , reportFile(nullptr)
{
    ui->setupUi(this);
    connect(ui->pushButton, &QPushButton::clicked, this, &QDialog::close);

    // A unique file of this user (mode 0600), removed with the dialog. Qt gives no temporary
    // folder when $TMPDIR names a missing one: nothing is written then.
    const QString folder = tempFolder();
    reportFile = new QTemporaryFile(folder + QStringLiteral("/report-XXXXXX.report"), this);
    const QByteArray report = ProblemReport::build(parameterList, programDir(),
                                                   UConfigPaths::userDir());
    if (folder.isEmpty() || !QFileInfo(folder).isDir() || !reportFile->open()
        || reportFile->write(report) != report.size() || !reportFile->flush() || !reportFile->seek(0)) {
        showError(tr("Unable to write the report"));
        return;
    }

    if (!ftpClient) {
        showError(QStringLiteral("Error number %1").arg(int(QNetworkReply::UnknownNetworkError)));
        return;
    }
    if (!ftpClient->hasServer()) {
        // Nothing can send it: the report stays for the operator to pass on.
        reportFile->setAutoRemove(false);
        reportFile->close();
        showError(tr("%1: report kept in %2").arg(UFtp::noServerText(), reportFile->fileName()));
        return;
    }
    connect(ftpClient, &UFtp::sigRequestDone, this, &sendReportDialog::slotReplyFinished);
    uploadReply = ftpClient->ftpPut(this, ProblemReport::serverPath(QDateTime::currentDateTime()),
                                    reportFile);
    // A just-started upload reports 0: the bar shows busy until the result arrives.
    ui->progressBar->setMaximum(int(uploadReply->size()));
}

sendReportDialog::~sendReportDialog()
{
    disconnect(ui->pushButton, nullptr, this, nullptr);
    if (ftpClient)
        disconnect(ftpClient, &UFtp::sigRequestDone, this, &sendReportDialog::slotReplyFinished);
    if (uploadReply && uploadReply->isRunning()) {
        // The reply may still read the file: it goes with the reply, which is aborted.
        reportFile->setParent(uploadReply);
        uploadReply->abort();
    }
    delete ui;
}

void sendReportDialog::slotReplyFinished(QNetworkReply *reply, QWidget *requester)
{
    if (requester != this)
        return;
    reportFile->close();
    ui->progressBar->setRange(0, 100);
    ui->progressBar->setValue(100);
    if (reply->error() != QNetworkReply::NoError) {
        showError(QStringLiteral("Error number %1").arg(int(reply->error())));
        return;
    }
    showStatus(QStringLiteral("Send done"));
    if (ftpClient)
        disconnect(ftpClient, &UFtp::sigRequestDone, this, &sendReportDialog::slotReplyFinished);
}

// The status line grows with its text, so that the whole text shows from its start.
void sendReportDialog::showStatus(const QString &text)
{
    QLineEdit *line = ui->lineEdit;
    line->setText(text);
    line->setCursorPosition(0);
    QStyleOptionFrame option;
    option.initFrom(line);
    option.lineWidth = line->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, line);
    const QMargins margins = line->textMargins();
    const int textWidth = line->fontMetrics().horizontalAdvance(text) + margins.left()
        + margins.right() + lineEditTextMargin;
    const QSize wanted = line->style()->sizeFromContents(
        QStyle::CT_LineEdit, &option, QSize(textWidth, line->sizeHint().height()), line);
    const QScreen *shownOn = screen();
    const int most = shownOn ? shownOn->availableGeometry().width() * 9 / 10 : wanted.width();
    line->setMinimumWidth(qMin(wanted.width(), most));
    adjustSize();
}

void sendReportDialog::showError(const QString &text)
{
    showStatus(text);
    ui->progressBar->setRange(0, 100);
    ui->progressBar->setValue(100);
    ui->progressBar->setStyleSheet(QLatin1String(kErrorStyle));
}
