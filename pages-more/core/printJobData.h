// The printData lists of the print front-end's six documents.
#ifndef VESSORA_PRINTJOBDATA_H
#define VESSORA_PRINTJOBDATA_H

#include "LabelPrintRecord.h"

#include <QList>
#include <QString>
#include <QStringList>

// The six documents of the print chooser, in its order.
enum class PrintDocument {
    RearLabel = 0,
    ServiceLabels = 1,
    Warranty = 2,
    ProgCertificate = 3,
    FactoryForm = 4,
    ShoreForm = 5
};
constexpr int printDocumentCount = 6;

// Which printer preference a document is printed on.
enum class PrinterRole { Form, Label, Rear };

// The label type under which the label settings of a label document are stored ("Rear Label",
// "Service Label"); empty for the forms, which have none.
QString labelTypeOf(PrintDocument document);

PrinterRole printerRoleOf(PrintDocument document);

// The print kind of the label printing library for the document and record.
unsigned printKindOf(PrintDocument document, const LabelPrintRecord &record);

// The printData list of a document. `labelSettings` (the six saved label settings: ratio,
// offsets, paper, orientation, border) are appended to a label's list when their ratio is not
// empty; `version` is the program's version text.
QList<QString> printDataOf(PrintDocument document, const LabelPrintRecord &record,
                           const QString &printer, const QStringList &labelSettings,
                           const QString &version);

#endif
