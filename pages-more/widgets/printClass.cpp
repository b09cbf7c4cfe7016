/*
 * Prints documents through dialogs made by a plugin library. The constructor loads the library and
 * keeps the record only if that worked; print then resolves the create function, gathers printer,
 * label settings and data for the document, and runs the dialog to its end. The named print
 * methods and printChosen lead to print. The library path is one setting shared by the objects, so
 * it has to be set before an object is made.
 */
#include "printClass.h"
#include "LabelPrinterInterface.h"
#include "PluginLoader.h"
#include "UPrefSql.h"
#include "programVersion.h"

#include <QDialog>

namespace {

QString &libraryPathSetting()
{
    // Built on first use, so it does not depend on the initialisation order of other statics.
    static QString path;
    return path;
}

QString printerOf(PrinterRole role)
{
    UPrefSql prefs;
    switch (role) {
    case PrinterRole::Rear:
        return prefs.getPrinterRear();
    case PrinterRole::Label:
        return prefs.getPrinterLabel();
    case PrinterRole::Form:
        break;
    }
    return prefs.getPrinter();
}

QStringList labelSettingsOf(const QString &model, const QString &labelType)
{
    // A document without a label type gets an empty list, and the preferences are not opened.
    if (labelType.isEmpty())
        return QStringList();
    return UPrefSql().getLabelSettings(model, labelType);
}

}

void runPrintDialog(QWidget *dialog)
{
    if (!dialog)
        return;
    // exec returns once the dialog is finished; a widget that is not a QDialog goes straight to
    // close and delete.
    if (auto *modal = qobject_cast<QDialog *>(dialog))
        modal->exec();
    dialog->close();
    delete dialog;
}

printClass::printClass(QWidget *parent, LabelPrintRecord *record)
    : QWidget(parent), library(new PluginLoader(libraryPath())), record(nullptr)
{
    if (library->isLoaded())
        this->record = record;
}

printClass::~printClass()
{
    delete library;
}

void printClass::setLibraryPath(const QString &path)
{
    libraryPathSetting() = path;
}

QString printClass::libraryPath()
{
    const QString &path = libraryPathSetting();
    return path.isEmpty() ? QString::fromLatin1(LabelPrinterPlugin::baseName) : path;
}

void printClass::printRearLabel()
{
    print(PrintDocument::RearLabel);
}

void printClass::printServiceLabels()
{
    print(PrintDocument::ServiceLabels);
}

void printClass::printWarranty()
{
    print(PrintDocument::Warranty);
}

void printClass::printProgCertificate()
{
    print(PrintDocument::ProgCertificate);
}

void printClass::printFactoryForm()
{
    print(PrintDocument::FactoryForm);
}

void printClass::printShoreForm()
{
    print(PrintDocument::ShoreForm);
}

void printClass::print(PrintDocument document)
{
    const auto create =
        library->resolve<CreatePrintWdgFn>(LabelPrinterPlugin::createPrintWdgName);
    if (!create || !record)
        return;
    const QString printer = printerOf(printerRoleOf(document));
    const QStringList settings = labelSettingsOf(record->productName, labelTypeOf(document));
    // The list is a local passed by pointer: runPrintDialog deletes the dialog before it returns,
    // so the dialog does not outlive the list.
    QList<QString> data = printDataOf(document, *record, printer, settings, programVersion);
    runPrintDialog(create(this, printKindOf(document, *record), &data, nullptr));
}

void printClass::printChosen(const QList<bool> &chosen)
{
    for (int document = 0; document < printDocumentCount; ++document) {
        // The index is the document's enum value. value() gives false past the end, so a shorter
        // list leaves the remaining documents unprinted.
        if (chosen.value(document))
            print(PrintDocument(document));
    }
}
