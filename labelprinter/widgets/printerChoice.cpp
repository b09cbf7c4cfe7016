#include "printerChoice.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

bool isInstalledPrinter(const QString &name)
{
    return !name.isEmpty() && QPrinterInfo::availablePrinterNames().contains(name);
}

bool choosePrinter(QPrinter *printer, const QString &name, QWidget *parent)
{
    if (isInstalledPrinter(name)) {
        printer->setPrinterName(name);
        return true;
    }
    QPrintDialog dialog(printer, parent);
    dialog.setWindowTitle(QStringLiteral("Print Document"));
    return dialog.exec() == QDialog::Accepted;
}
