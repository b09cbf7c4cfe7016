// Main window: export and import of beacon data files; the Verify button.
#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "beaconDataFile.h"

#include <QColor>
#include <QDebug>
#include <QFileDialog>
#include <QFileInfo>
#include <QTextBrowser>

namespace {
const QString kDataFilter = QStringLiteral("Vessora Data (*.vqx)");

// Clears the text box and shows `text` as its only line, in red.
void showErrorLine(QTextBrowser *box, const QString &text)
{
    const QColor previous = box->textColor();
    box->clear();
    box->setTextColor(Qt::red);
    box->append(text);
    box->setTextColor(previous);
}
}

void MainWindow::slotExportButton()
{
    QString folder = readUserPref(QStringLiteral("MwExportPath"));
    if (folder.isEmpty())
        folder = QStringLiteral(".");
    const QString fileName = QFileDialog::getSaveFileName(
        this, QStringLiteral("Save in File"), folder + QLatin1Char('/'), kDataFilter);
    if (fileName.isEmpty())
        return;
    setUserPref(QStringLiteral("MwExportPath"), QFileInfo(fileName).absolutePath());

    QString error;
    if (BeaconDataFile::write(fileName, parameterList, &error))
        showText(QStringLiteral("Export Complete"));
    else
        showErrorLine(ui->textBrowser, QStringLiteral("Export Failed: %1: %2").arg(fileName, error));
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
        ui->textBrowser->append(QStringLiteral("Missing NvRam version"));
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
    setProgress(100, "green");
    showText(QStringLiteral("Import Complete"));
}

void MainWindow::slotCompareButton()
{
    verifyParameters(6);
}
