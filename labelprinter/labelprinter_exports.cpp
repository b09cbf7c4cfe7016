/*
 * Looks the kind up in a table, creates its widget and fills it from the print data, then either
 * prints at once or returns a dialog built with the widget.
 */
#include "labelprinter_exports.h"

#include "PrintKinds.h"
#include "printDialog.h"

#include <QDebug>

#include <type_traits>

static_assert(std::is_same<decltype(&createPrintWdg), CreatePrintWdgFn>::value,
              "createPrintWdg must match the plug-in interface");

QWidget *createPrintWdg(QWidget *parent, unsigned kind, QList<QString> *printData, QList<QString> *printedData)
{
    const PrintKindEntry *entry = printKindEntry(kind);
    if (!entry)
        return nullptr;
    if (!entry->create) {
        qDebug() << "LabelPrinter: print kind" << kind << "is not available";
        return nullptr;
    }
    QWidget *widget = entry->create(parent, printedData);
    if (printData && !printData->isEmpty()) {
        const bool filled = entry->fill(widget, printData);
        // A direct print returns null too, so null alone does not tell the caller of a failure.
        if (kind != PrintTarn2LabelPair && filled) {
            entry->print(widget);
            return nullptr;
        }
    }
    return new printDialog(parent, kind, widget);
}
