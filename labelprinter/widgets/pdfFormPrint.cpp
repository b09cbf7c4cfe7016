#include "pdfFormPrint.h"

#include "PdfFormEngine.h"
#include "printerChoice.h"

#include <QLineEdit>
#include <QPrinter>

void setTextLocked(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
    edit->setReadOnly(!edit->text().isEmpty());
}

bool printPdfFormOn(QWidget *form, QString *printerName, const QString &formName,
                    const QStringList &values)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!choosePrinter(&printer, *printerName, form))
        return false;
    *printerName = printer.printerName();
    return pdfform::printPdfForm(formName, values, *printerName);
}
