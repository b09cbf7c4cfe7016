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
    const QString file = QFileInfo(filename).fileName();
    const BeaconDataFile::ImportResult result = BeaconDataFile::import(filename, parameterList);
    if (result.outcome != BeaconDataFile::ImportResult::Imported) {
        // Nothing taken: in place of the last operation's status, and, for a file that does not
        // suit the beacon, in a box. Without a beacon read there is nothing to import into.
        const QString reason = BeaconDataFile::fileRefusalText(file, result);
        setProgress(100, "orange");
        showText(QStringLiteral("Import refused: %1").arg(reason));
        if (result.outcome == BeaconDataFile::ImportResult::NoBeaconLayout)
            return;
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Import"), reason, QMessageBox::Ok, this);
        box.setInformativeText(QStringLiteral("Nothing was imported."));
        box.exec();
        return;
    }
    for (const BeaconDataFile::LineRefusal &refusal : result.refused)
        if (refusal.fault == BeaconDataFile::LineFault::NoField)
            qDebug() << "MainWindow: Parameter not found" << refusal.line.path;
    emit sigSetInfos(parameterList);
    if (result.complete()) {
        setProgress(100, "green");
        showText(QStringLiteral("Import Complete"));
        return;
    }
    // The lines taken are pending; each other line is told.
    const QString summary = QStringLiteral("Import Incomplete: %1 line(s) of %2 not taken")
                                .arg(result.refused.size())
                                .arg(file);
    setProgress(100, "orange");
    showText(summary);
    ui->textBrowser->append(BeaconDataFile::refusalList(result, 1000));
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Import"), summary, QMessageBox::Ok, this);
    box.setInformativeText(QStringLiteral("These lines were not taken; their fields stay as they "
                                          "were:\n")
                           + BeaconDataFile::refusalList(result));
    box.exec();
}

void MainWindow::slotCompareButton()
{
    verifyParameters(6);
}
