// Prints the documents of one print job through the label printing library: one
// createPrintWdg call per document, with the list built from the job's record, the printer
// preference of the document and, for the labels, the saved label settings.
#ifndef VESSORA_PRINTCLASS_H
#define VESSORA_PRINTCLASS_H

#include "LabelPrintRecord.h"
#include "printJobData.h"

#include <QWidget>

class PluginLoader;

// Runs a print dialog that createPrintWdg returned (null: nothing to do), closes and deletes it.
void runPrintDialog(QWidget *dialog);

class printClass : public QWidget
{
    Q_OBJECT

public:
    // Loads the library. The record is referenced, not copied: it must outlive every print
    // call. Without the library the object keeps no record and prints nothing.
    printClass(QWidget *parent, LabelPrintRecord *record);
    ~printClass() override;

    void printRearLabel();
    void printServiceLabels();
    void printWarranty();
    void printProgCertificate();
    void printFactoryForm();
    void printShoreForm();

    // Prints one document (the six operations above).
    void print(PrintDocument document);
    // Prints each document whose entry, in the chooser's order, is true.
    void printChosen(const QList<bool> &chosen);

    // The library's file name without "lib" and ".so"; empty (the default) means the
    // LabelPrinter of the program's folder. Read by each new object.
    static void setLibraryPath(const QString &path);
    static QString libraryPath();

private:
    PluginLoader *library;
    LabelPrintRecord *record;
};

#endif
