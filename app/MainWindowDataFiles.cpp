// Main window: export and import of beacon data files; the Verify button.
#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "beaconDataFile.h"

#include <QDebug>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QTextBrowser>

namespace {
const QString kDataFilter = QStringLiteral("Vessora Data (*.vqx)");
const QString kDataSuffix = QStringLiteral("vqx");

// A new file named without an extension gets the data files' one, so that Import lists it. An
// existing file chosen as it is keeps its name.
QString withDataSuffix(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (fileName.isEmpty() || !info.suffix().isEmpty() || info.exists())
        return fileName;
    const QString dot = fileName.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral(".");
    return fileName + dot + kDataSuffix;
}
}

void MainWindow::slotExportButton()
{
    QString folder = readUserPref(QStringLiteral("MwExportPath"));
    if (folder.isEmpty())
        folder = QStringLiteral(".");
    const QString chosen = QFileDialog::getSaveFileName(
        this, QStringLiteral("Save in File"), folder + QLatin1Char('/'), kDataFilter);
    if (chosen.isEmpty())
        return;
    // The dialog asked before replacing the chosen file, not the one with the extension.
    const QString fileName = withDataSuffix(chosen);
    if (fileName != chosen && QFileInfo::exists(fileName)
        && QMessageBox::question(this, QStringLiteral("Save in File"),
                                 QStringLiteral("%1 already exists.\nDo you want to replace it?")
                                     .arg(QFileInfo(fileName).fileName()))
               != QMessageBox::Yes)
        return;
    setUserPref(QStringLiteral("MwExportPath"), QFileInfo(fileName).absolutePath());

    QString error;
    if (BeaconDataFile::write(fileName, parameterList, &error))
        showText(QStringLiteral("Export Complete"));
    else
        showErrorText(QStringLiteral("Export Failed: %1: %2").arg(fileName, error));
}

void MainWindow::slotImportButton()
{
    QString folder = readUserPref(QStringLiteral("MwImportPath"));
    if (folder.isEmpty())
        folder = QStringLiteral("./vqx/ZNumber");
    const QString fileName = QFileDialog::getOpenFileName(
        this, QStringLiteral("Open File"), folder + QLatin1Char('/'), kDataFilter);
    if (fileName.isEmpty())
        return;
    if (!fileName.contains(QLatin1String("/vqx/ZNumber/")))
        setUserPref(QStringLiteral("MwImportPath"), QFileInfo(fileName).absolutePath());
    slotImportButton(fileName);
}

void MainWindow::slotImportButton(QString filename)
{
    const BeaconDataFile::ImportResult result = BeaconDataFile::import(filename, parameterList);
    switch (result.outcome) {
    case BeaconDataFile::ImportResult::MissingVersion:
        // In place of the last operation's status, like the wrong version below.
        setProgress(100, "orange");
        showText(QStringLiteral("Missing NvRam version"));
        return;
    case BeaconDataFile::ImportResult::WrongVersion:
        setProgress(100, "orange");
        showText(QStringLiteral("Wrong configuration file or missing NvRam version"));
        return;
    case BeaconDataFile::ImportResult::Imported:
        break;
    }
    for (const QString &path : result.notFound)
        qDebug() << "MainWindow: Parameter not found" << path;
    emit sigSetInfos(parameterList);
    if (result.complete()) {
        setProgress(100, "green");
        showText(QStringLiteral("Import Complete"));
        return;
    }
    // The values that fit are pending; each line not taken is told.
    QStringList notTaken;
    for (const BeaconDataFile::ImportResult::Refusal &refusal : result.refused)
        notTaken << BeaconDataFile::refusalText(refusal);
    const QString summary = QStringLiteral("Import Incomplete: %1 line(s) of %2 not taken")
                                .arg(notTaken.size())
                                .arg(QFileInfo(filename).fileName());
    setProgress(100, "orange");
    showText(summary);
    for (const QString &line : qAsConst(notTaken))
        ui->textBrowser->append(line);
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Import"), summary, QMessageBox::Ok, this);
    box.setInformativeText(QStringLiteral("These values do not fit their fields and stay as they "
                                          "were:\n")
                           + notTaken.join(QLatin1Char('\n')));
    box.exec();
}

void MainWindow::slotCompareButton()
{
    verifyParameters(6);
}
