// Stand-in for the label printing library: createPrintWdg returns a dialog (object name
// "fakePrintDialog") that carries the kind and the printData entries as properties "kind" and
// "printData", for the test to read and close.
#include "LabelPrinterInterface.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <type_traits>

extern "C" __attribute__((visibility("default"))) QWidget *
createPrintWdg(QWidget *parent, unsigned kind, QList<QString> *printData, QList<QString> *printedData)
{
    auto *dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("fakePrintDialog"));
    dialog->setModal(true);
    dialog->setProperty("kind", kind);
    dialog->setProperty("printData", printData ? QStringList(*printData) : QStringList());
    dialog->setProperty("printedData", printedData != nullptr);
    return dialog;
}

static_assert(std::is_same<decltype(&createPrintWdg), CreatePrintWdgFn>::value,
              "createPrintWdg must match the interface");
