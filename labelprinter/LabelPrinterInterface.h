// Interface of the label printing plug-in (libLabelPrinter.so), shared by the library and its
// hosts: the print kinds, the name of the export and its pointer type. The library checks its
// declaration against this type when it is compiled; hosts resolve the name with this type.
#ifndef LABELPRINTER_INTERFACE_H
#define LABELPRINTER_INTERFACE_H

class QString;
class QWidget;
template <typename T> class QList;

// What createPrintWdg prints; the printData layout of each kind belongs to the library.
enum PrintKind : unsigned {
    PrintCordaBoxLabel = 0,     // box label, at least 7 entries
    PrintLumoFrontLabel = 1,    // front label, at least 7 entries
    PrintTarn2LabelPair = 2,    // label pair of the production page, 5 entries, never printed at once
    PrintWarrantyForm = 3,      // warranty PDF form, at least 7 entries
    PrintProgCertificate = 4,   // programming certificate PDF form, at least 4 entries
    PrintShoreMaintenance = 5,  // shore-based maintenance PDF form, at least 2 entries
    PrintFactoryProgRecord = 6, // factory programming record, at least 7 entries
    PrintLumoRearLabel = 7,     // rear label, at least 7 entries
};
constexpr unsigned kPrintKindCount = 8;

// createPrintWdg(parent, kind, printData, printedData): builds the print widget of the kind as a
// child of parent and fills it from printData (may be null; only read). For every kind but 2 a
// complete fill prints at once and the answer is null; otherwise the answer is an
// application-modal dialog hosting the widget, which the caller runs with exec() and deletes.
// A kind above 7 answers null and builds nothing. printedData (may be null) gains
// [brand, model, printer] after each print of kinds 0, 3 and 4 that runs to its end.
typedef QWidget *(*CreatePrintWdgFn)(QWidget *parent, unsigned kind, QList<QString> *printData,
                                     QList<QString> *printedData);

namespace LabelPrinterPlugin {
// The library's file name without "lib" and ".so".
constexpr const char baseName[] = "LabelPrinter";
constexpr const char createPrintWdgName[] = "createPrintWdg";
} // namespace LabelPrinterPlugin

#endif
