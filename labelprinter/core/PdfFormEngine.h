// PDF forms: a template pair tools/<form>.fdf and tools/<form>.pdf is filled with values
// through tools/pdftk and printed on a named printer through tools/PDFtoPrinter.
#pragma once

#include <QString>
#include <QStringList>

namespace pdfform {

// Longest wait for each outside tool.
constexpr int toolTimeoutMs = 30000;

// True when the form name stays a plain file name inside the tools folder: not empty, no
// '/', '\' or "..", no leading '-'.
bool isSafeFormName(const QString &formName);

// Writes the template at templatePath, with the placeholders filled, as <folder>/<file name
// of the template>. The filled FDF's path, or an empty text when the template cannot be read
// or the file cannot be written.
QString createFdf(const QString &templatePath, const QStringList &values, const QString &folder);

// Merges the FDF into the template PDF with tools/pdftk as <folder>/<name before the first
// '.'>_filled.pdf and removes the FDF. The filled PDF's path, or an empty text when the tool
// fails, times out or writes nothing.
QString fillPdfForm(const QString &templatePdfPath, const QString &fdfPath, const QString &folder);

// Fills form formName with values and prints it with tools/PDFtoPrinter on printerName.
// The temporary files live in a private folder that is removed before returning. False
// when the form name is unsafe, a template is missing, or a tool fails or times out; then
// `why` (when given) gets the reason as a clause for the operator, such as "the form template
// tools/X_SBM_Form.pdf is missing".
bool printPdfForm(const QString &formName, const QStringList &values, const QString &printerName,
                  QString *why = nullptr);

// Runs a program of the tools folder with an argument list and waits for it at most
// timeoutMs; a program still running then is killed. True when it exited normally with 0.
bool runTool(const QString &program, const QStringList &arguments, int timeoutMs = toolTimeoutMs);

} // namespace pdfform
