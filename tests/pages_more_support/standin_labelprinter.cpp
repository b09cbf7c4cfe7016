// Stand-in for the label printing library: createPrintWdg appends one line to the file named
// by VESSORA_STANDIN_PRINT_LOG (a JSON array: the kind, then the printData entries) and prints
// nothing. With VESSORA_STANDIN_PRINT_DIALOG set it returns a dialog instead of null, as the
// real library does for a list that does not fill its widget.
#include "LabelPrinterInterface.h"

#include <QDialog>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QList>
#include <QString>

extern "C" __attribute__((visibility("default"))) QWidget *
createPrintWdg(QWidget *parent, unsigned kind, QList<QString> *printData, QList<QString> *)
{
    QJsonArray call{int(kind)};
    if (printData) {
        for (const QString &entry : *printData)
            call.append(entry);
    }
    QFile log(qEnvironmentVariable("VESSORA_STANDIN_PRINT_LOG"));
    if (log.open(QIODevice::Append)) {
        log.write(QJsonDocument(call).toJson(QJsonDocument::Compact));
        log.write("\n");
    }
    if (qEnvironmentVariableIsEmpty("VESSORA_STANDIN_PRINT_DIALOG"))
        return nullptr;
    auto *dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("printDialog"));
    return dialog;
}
