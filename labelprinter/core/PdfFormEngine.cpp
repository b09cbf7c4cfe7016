/*
 * Turns a form name and a list of values into a printed page by running two outside programs one
 * after the other. printPdfForm hands over to printFilledForm, which checks its input, lets
 * createFdf write the filled FDF and fillPdfForm merge it into a PDF, and sends that to the
 * printer through runTool. Each step passes a path to the next, and an empty path means failure
 * and ends the run. Templates and tools are found relative to the working directory, which must
 * therefore hold the tools folder.
 */
#include "PdfFormEngine.h"

#include "PdfFormFdf.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace pdfform {

namespace {

const char pdftkTool[] = "tools/pdftk";
const char printTool[] = "tools/PDFtoPrinter";

QString lastPart(const QString &path)
{
    return path.section(QLatin1Char('/'), -1);
}

// QTemporaryDir replaces the six X with random characters, so runs at the same time get separate
// folders.
QString privateTempTemplate()
{
    QString base = QStandardPaths::standardLocations(QStandardPaths::TempLocation).value(0);
    if (base.isEmpty())
        base = QDir::tempPath();
    return base + QStringLiteral("/vessora-form-XXXXXX");
}

// printPdfForm, with the reason of a failure always given.
bool printFilledForm(const QString &formName, const QStringList &values, const QString &printerName,
                     QString *why)
{
    // The name goes straight into the template paths below, so it is checked before a path is
    // built from it.
    if (!isSafeFormName(formName)) {
        qWarning().noquote() << "PDF Fill: refused form name" << formName;
        *why = QStringLiteral("the form name \"%1\" is not allowed").arg(formName);
        return false;
    }
    if (printerName.isEmpty()) {
        qWarning() << "PDF Fill: no printer";
        *why = QStringLiteral("no printer was chosen");
        return false;
    }
    const QString fdfTemplate = QStringLiteral("tools/%1.fdf").arg(formName);
    const QString pdfTemplate = QStringLiteral("tools/%1.pdf").arg(formName);
    // Both templates are looked at before giving up, so one message can name both. The list holds
    // at most two paths, which the choice of message relies on.
    QStringList missing;
    for (const QString &path : {fdfTemplate, pdfTemplate}) {
        if (!QFileInfo(path).isFile())
            missing << path;
    }
    if (!missing.isEmpty()) {
        qWarning().noquote() << "PDF Fill:" << missing.join(QStringLiteral(", ")) << "not found";
        *why = missing.size() == 1
                   ? QStringLiteral("the form template %1 is missing").arg(missing.first())
                   : QStringLiteral("the form templates %1 and %2 are missing").arg(missing.at(0), missing.at(1));
        return false;
    }
    // The folder and its contents are deleted when this object leaves scope, on each return below,
    // so no path inside it may be handed out of the function.
    QTemporaryDir folder(privateTempTemplate());
    if (!folder.isValid()) {
        qWarning().noquote() << "PDF Fill: no temporary folder:" << folder.errorString();
        *why = QStringLiteral("no temporary folder could be made");
        return false;
    }
    const QString fdf = createFdf(fdfTemplate, values, folder.path());
    if (fdf.isEmpty()) {
        *why = QStringLiteral("the form template %1 could not be read or filled").arg(fdfTemplate);
        return false;
    }
    const QString pdf = fillPdfForm(pdfTemplate, fdf, folder.path());
    qDebug() << "PDF Fill: PDF Form" << pdf;
    if (pdf.isEmpty()) {
        *why = QStringLiteral("%1 could not fill the form %2").arg(QLatin1String(pdftkTool), pdfTemplate);
        return false;
    }

    const QStringList arguments{pdf, printerName};
    qDebug() << "PDF Fill:" << printTool << arguments;
    const bool printed = runTool(QLatin1String(printTool), arguments);
    // runTool returns after the print program has ended or been killed, so the PDF can go whether
    // or not printing worked.
    QFile::remove(pdf);
    if (!printed)
        *why = QStringLiteral("%1 could not print it on \"%2\"").arg(QLatin1String(printTool), printerName);
    return printed;
}

} // namespace

bool isSafeFormName(const QString &formName)
{
    return !formName.isEmpty() && !formName.contains(QLatin1Char('/'))
           && !formName.contains(QLatin1Char('\\')) && !formName.contains(QStringLiteral(".."))
           && !formName.startsWith(QLatin1Char('-')) && !formName.contains(QChar(0));
}

// Blocks the caller. Starting and finishing each get the full timeoutMs, so a call can last about
// twice that, plus a second after a kill. The child inherits the working directory, which keeps
// relative template paths in the arguments valid.
bool runTool(const QString &program, const QStringList &arguments, int timeoutMs)
{
    QProcess process;
    // An absolute path ties the program to the working directory instead of leaving it to a
    // search.
    process.setProgram(QDir::current().absoluteFilePath(program));
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Nothing here reads the tool's output, so it is discarded; its error text goes to this
    // process's own error stream.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(timeoutMs)) {
        qWarning().noquote() << "PDF Fill:" << program << "could not be started:" << process.errorString();
        return false;
    }
    if (!process.waitForFinished(timeoutMs)) {
        qWarning().noquote() << "PDF Fill:" << program << "did not finish in time";
        process.kill();
        process.waitForFinished(1000);
        return false;
    }
    // The exit code means something only after a normal exit, so a crash counts as failure
    // whatever the code.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning().noquote() << "PDF Fill:" << program << "failed with exit code" << process.exitCode();
        return false;
    }
    return true;
}

QString createFdf(const QString &templatePath, const QStringList &values, const QString &folder)
{
    QFile source(templatePath);
    if (!source.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "PDF Fill:" << templatePath << "not found";
        return QString();
    }
    const QByteArray filled = fillFdfTemplate(source.readAll(), values);
    source.close();
    qDebug() << "Create fdf" << values;

    const QString result = folder + QLatin1Char('/') + lastPart(templatePath);
    QFile target(result);
    // A short write or a failed flush counts as failure too, and the partial file is removed so
    // that a truncated FDF is not passed on.
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || target.write(filled) != filled.size() || !target.flush()) {
        qWarning().noquote() << "PDF Fill: cannot write" << result;
        target.close();
        QFile::remove(result);
        return QString();
    }
    target.close();
    return result;
}

QString fillPdfForm(const QString &templatePdfPath, const QString &fdfPath, const QString &folder)
{
    // "tools/X_SBM_Form.pdf" becomes "<folder>/X_SBM_Form_filled.pdf"; of a name with several dots
    // only the part before the first is kept.
    const QString result = QStringLiteral("%1/%2_filled.pdf")
                               .arg(folder, lastPart(templatePdfPath).section(QLatin1Char('.'), 0, 0));
    const QStringList arguments{templatePdfPath, QStringLiteral("fill_form"), fdfPath,
                                QStringLiteral("output"), result};
    qDebug() << pdftkTool << arguments;
    const bool ok = QFileInfo(templatePdfPath).isFile() && runTool(QLatin1String(pdftkTool), arguments);
    // The FDF is removed on failure as well, so another attempt has to start from createFdf.
    QFile::remove(fdfPath);
    // Exit code 0 alone is not enough: the result must also exist and hold data, otherwise any
    // leftover is deleted.
    if (!ok || !QFileInfo(result).isFile() || QFileInfo(result).size() == 0) {
        QFile::remove(result);
        return QString();
    }
    return result;
}

bool printPdfForm(const QString &formName, const QStringList &values, const QString &printerName,
                  QString *why)
{
    // The local text lets printFilledForm write its reason without null checks. It stays empty on
    // success, so the caller's text is cleared then.
    QString reason;
    const bool printed = printFilledForm(formName, values, printerName, &reason);
    if (why)
        *why = reason;
    return printed;
}

} // namespace pdfform
