/*
 * Applies one paper layout to a printer; call it before a painter begins, because the resolution
 * must be set by then. The texts compare exactly, so "a4" gives A5.
 */
#include "labelPrinterSetup.h"

#include <QPrinter>

void setUpPaperPage(QPrinter *printer, int dpi, const QString &paper, const QString &orientation)
{
    printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    printer->setResolution(dpi);
    printer->setPageSize(QPageSize(paper == QLatin1String("A4") ? QPageSize::A4 : QPageSize::A5));
    printer->setPageOrientation(orientation == QLatin1String("Portrait") ? QPageLayout::Portrait
                                                                         : QPageLayout::Landscape);
}
