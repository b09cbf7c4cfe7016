// The one export of the label printing library.
#ifndef LABELPRINTER_EXPORTS_H
#define LABELPRINTER_EXPORTS_H

#include "LabelPrinterInterface.h"

#include <QList>
#include <QString>

#define LABELPRINTER_EXPORT __attribute__((visibility("default")))

extern "C" {
LABELPRINTER_EXPORT QWidget *createPrintWdg(QWidget *parent, unsigned kind, QList<QString> *printData,
                                            QList<QString> *printedData);
}

#endif
