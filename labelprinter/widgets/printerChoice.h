// Choice of the printer for one print job.
#ifndef LABELPRINTER_PRINTERCHOICE_H
#define LABELPRINTER_PRINTERCHOICE_H

#include <QString>

class QPrinter;
class QWidget;

// True when name is one of the installed printers.
bool isInstalledPrinter(const QString &name);

// Points printer at the named printer when it is installed; otherwise runs the print dialog
// titled "Print Document" (parent may be null). False when the operator cancels it.
bool choosePrinter(QPrinter *printer, const QString &name, QWidget *parent = nullptr);

#endif
