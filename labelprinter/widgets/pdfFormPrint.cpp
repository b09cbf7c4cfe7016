#include "pdfFormPrint.h"

#include "PdfFormEngine.h"
#include "printerChoice.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>

void setTextLocked(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
    edit->setReadOnly(!edit->text().isEmpty());
}

namespace {
// "<document> was not printed: <why>."
QString notPrintedText(const QString &document, const QString &why)
{
    return QStringLiteral("%1 was not printed: %2.").arg(document, why);
}
} // namespace

bool printPdfFormOn(QWidget *form, const QString &document, QString *printerName,
                    const QString &formName, const QStringList &values)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!choosePrinter(&printer, *printerName, form))
        return false;
    *printerName = printer.printerName();
    QString why;
    if (pdfform::printPdfForm(formName, values, *printerName, &why))
        return true;
    QMessageBox box(QMessageBox::Warning, QString(), notPrintedText(document, why));
    box.exec();
    return false;
}
