/*
 * Shows version and licence and downloads installers through the shared ftpClient.
 * slotUpdateVersion() picks a server path, request() sends it, and slotDownloadFile() takes the
 * reply and decides by requestPath what it holds. Choosing "Last" can take two requests: the first
 * fetches the newest release number, and if that is higher than the running one, a second fetches
 * its installer for saveInstaller(). While `pending` holds a reply, slotUpdateVersion() starts
 * nothing new.
 */
#include "aboutDialog.h"
#include "ui_aboutDialog.h"

#include "UFtp.h"
#include "releaseCheck.h"
#include "versionText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QNetworkReply>
#include <QPixmap>
#include <QSaveFile>
#include <QStandardPaths>

namespace {
const char kTitle[] = "Vessora";

QString downloadFolder()
{
    const QStringList places = QStandardPaths::standardLocations(QStandardPaths::DownloadLocation);
    return places.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)
                            : places.first();
}
}

aboutDialog::aboutDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::aboutDialog)
{
    ui->setupUi(this);
    // A relative path, looked up in the working directory; if the picture cannot be loaded, the
    // label keeps what the form gave it.
    const QPixmap logo(QStringLiteral("Umbrane_RGB.png"));
    if (!logo.isNull())
        ui->labelImage->setPixmap(logo);

    ui->versionsBox->addItems(ReleaseCheck::releaseList());
    ui->softwareLabel->setText(QStringLiteral("Vessora ") + QStringLiteral("Engineer Version"));

    // The build date is the executable's modification time, so anything that resets file times
    // changes it.
    const QDateTime built = QFileInfo(QCoreApplication::applicationFilePath()).lastModified();
    ui->labelBuild->setText(QStringLiteral("Version %1 Basaltine ").arg(versionText)
                            + ui->labelBuild->text() + QLatin1Char(' ')
                            + ReleaseCheck::buildDateText(built.date()));

    // A dialog constructed while ftpClient is null is not connected later, so the client has to
    // exist first.
    if (ftpClient)
        connect(ftpClient, &UFtp::sigRequestDone, this, &aboutDialog::slotDownloadFile);
    connect(ui->updateButton, &QPushButton::clicked, this, &aboutDialog::slotUpdateVersion);
    connect(ui->licenseButton, &QPushButton::clicked, this, &aboutDialog::slotLicense);
}

aboutDialog::~aboutDialog()
{
    delete ui;
}

void aboutDialog::slotUpdateVersion()
{
    // One request at a time: replies are told apart by the request they answer.
    if (pending)
        return;
    if (ui->versionsBox->currentText() == QLatin1String("Last")) {
        request(QLatin1String(ReleaseCheck::lastVersionPath));
        return;
    }
    // A typed version wins over the selected one, but is not looked at when "Last" is selected.
    const QString typed = ui->versionEdit->text().trimmed();
    const QString name = ReleaseCheck::installerName(typed.isEmpty() ? ui->versionsBox->currentText() : typed);
    if (name.isEmpty()) {
        QMessageBox::information(this, QLatin1String(kTitle), tr("Invalid version number"), QMessageBox::Close);
        return;
    }
    request(ReleaseCheck::serverPath(name));
}

void aboutDialog::request(const QString &path)
{
    if (!ftpClient) {
        QMessageBox::information(this, QLatin1String(kTitle), QStringLiteral("Unable to contact server"),
                                 QMessageBox::Close);
        return;
    }
    if (!ftpClient->hasServer()) {
        QMessageBox::information(this, QLatin1String(kTitle), UFtp::noServerText(), QMessageBox::Close);
        return;
    }
    // Reached only after both checks, so a refused request leaves `pending` empty and the button
    // enabled for another try.
    requestPath = path;
    pending = ftpClient->ftpGet(this, requestPath);
    ui->updateButton->setEnabled(false);
}

void aboutDialog::slotDownloadFile(QNetworkReply *reply, QWidget *requester)
{
    if (requester != this || reply != pending)
        return;
    // Cleared before the reply is handled, since request() below may store the reply of the
    // follow-up download here.
    pending.clear();
    ui->updateButton->setEnabled(true);

    if (reply->error() != QNetworkReply::NoError) {
        QMessageBox::information(this, QLatin1String(kTitle), QStringLiteral("Unable to contact server"),
                                 QMessageBox::Close);
        return;
    }

    if (requestPath.contains(QLatin1String("LastVersion"))) {
        const QString text = QString::fromUtf8(reply->readAll());
        requestPath.clear();
        // An equal number counts as up to date: with release 12 running, 12 or 11 ends here and 13
        // goes on to the download.
        if (ReleaseCheck::parseReleaseNumber(text) <= ReleaseCheck::releaseNumber) {
            QMessageBox::information(this, QLatin1String(kTitle),
                                     QStringLiteral("You already have the last version"), QMessageBox::Close);
            return;
        }
        QMessageBox news;
        news.setText(QStringLiteral("A new version is available."));
        news.setStandardButtons(QMessageBox::Close);
        news.exec();
        // Runs once the box is closed, and sets requestPath anew, so the next reply takes the
        // installer branch.
        request(ReleaseCheck::serverPath(ReleaseCheck::installerNameForRelease(text)));
    } else if (requestPath.contains(QLatin1String("VessoraV"))) {
        saveInstaller(reply);
    }
}

void aboutDialog::saveInstaller(QNetworkReply *reply)
{
    // Cuts the path from "VessoraV" on: "/a/VessoraV12.exe" gives "VessoraV12.exe", while
    // "/a/VessoraV12/b" leaves a '/' in the name and is refused below.
    const QString name = requestPath.mid(requestPath.indexOf(QLatin1String("VessoraV")));
    requestPath.clear();
    const QString folder = downloadFolder();
    const QString target = folder + QLatin1Char('/') + name;

    // Only a bare file name inside the download folder.
    bool saved = !name.contains(QLatin1Char('/')) && QFileInfo(name).fileName() == name
                 && name != QLatin1String("..") && QDir().mkpath(folder);
    if (saved) {
        // QSaveFile writes to a temporary file and replaces the target only in commit(), which
        // runs only when all bytes were written; a failed write leaves an existing file as it was.
        QSaveFile file(target);
        const QByteArray data = reply->readAll();
        saved = file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
    }
    QMessageBox::information(this, QLatin1String(kTitle),
                             saved ? QStringLiteral("File saved at ") + target
                                   : tr("Unable to save the file ") + target,
                             QMessageBox::Close);
}

void aboutDialog::slotLicense()
{
    // Also relative to the working directory; if the file cannot be opened, no box appears.
    QFile file(QStringLiteral("License.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    QMessageBox box;
    box.setText(QStringLiteral("GNU License"));
    box.setDetailedText(QString::fromUtf8(file.readAll()));
    box.setStandardButtons(QMessageBox::Close);
    box.exec();
}
