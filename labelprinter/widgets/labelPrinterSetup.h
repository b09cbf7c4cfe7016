// Page set-up shared by the paper labels and records.
#ifndef LABELPRINTER_LABELPRINTERSETUP_H
#define LABELPRINTER_LABELPRINTERSETUP_H

#include <QString>

class QPrinter;

// Margins 0, the resolution, A4 for "A4" else A5, portrait for "Portrait" else landscape.
void setUpPaperPage(QPrinter *printer, int dpi, const QString &paper, const QString &orientation);

#endif
