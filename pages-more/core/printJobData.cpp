/*
 * Turns a label record into the ordered string list, print kind and printer role that a document
 * needs. The forms return their lists directly from printDataOf, while the two label documents
 * share labelEntries and may get the saved label settings added. The print kind also decides the
 * year format, so printKindOf and printDataOf must agree on which documents are box labels.
 */
#include "printJobData.h"

#include "LabelPrinterInterface.h"

namespace {

constexpr int messageLength = 36;
constexpr int labelSettingCount = 6;

bool isEpirb(const LabelPrintRecord &record)
{
    // The match is exact and case-sensitive; any other type text gets the Lumo labels.
    return record.beaconType == QLatin1String("EPIRB");
}

// The eleven entries shared by the factory form and the labels.
QList<QString> labelEntries(const LabelPrintRecord &record, const QString &batteryYear,
                            const QString &hruYear, const QString &printer)
{
    // The years come in as arguments because callers pass them with four or two digits. Live codes
    // longer than 36 characters are cut.
    return {record.productName, record.liveCode.left(messageLength), record.batchNumber,
            record.serialNumber, record.aisId, record.batteryMonth, batteryYear,
            record.hruMonth, hruYear,
            record.unprogrammed ? QStringLiteral("true") : QStringLiteral("false"), printer};
}

}

QString labelTypeOf(PrintDocument document)
{
    switch (document) {
    case PrintDocument::RearLabel:
        return QStringLiteral("Rear Label");
    case PrintDocument::ServiceLabels:
        return QStringLiteral("Service Label");
    default:
        return QString();
    }
}

PrinterRole printerRoleOf(PrintDocument document)
{
    switch (document) {
    case PrintDocument::RearLabel:
        return PrinterRole::Rear;
    case PrintDocument::ServiceLabels:
        return PrinterRole::Label;
    default:
        return PrinterRole::Form;
    }
}

unsigned printKindOf(PrintDocument document, const LabelPrintRecord &record)
{
    switch (document) {
    case PrintDocument::RearLabel:
        return isEpirb(record) ? PrintCordaBoxLabel : PrintLumoRearLabel;
    case PrintDocument::ServiceLabels:
        return isEpirb(record) ? PrintCordaBoxLabel : PrintLumoFrontLabel;
    case PrintDocument::Warranty:
        return PrintWarrantyForm;
    case PrintDocument::ProgCertificate:
        return PrintProgCertificate;
    case PrintDocument::FactoryForm:
        return PrintFactoryProgRecord;
    case PrintDocument::ShoreForm:
        return PrintShoreMaintenance;
    }
    // Reached just for a value outside the enumeration, as the switch covers all six documents.
    return PrintCordaBoxLabel;
}

QList<QString> printDataOf(PrintDocument document, const LabelPrintRecord &record,
                           const QString &printer, const QStringList &labelSettings,
                           const QString &version)
{
    switch (document) {
    case PrintDocument::Warranty:
        return {record.productName, record.hexId, record.serialNumber, record.brand,
                record.productName, record.batteryMonth, record.batteryYear, printer};
    case PrintDocument::ShoreForm:
        // Both values are substituted in one pass, so a percent sign in the first is not taken for
        // a placeholder.
        return {QStringLiteral("%1 - %2").arg(record.zNumber, record.serialNumber), record.brand,
                printer};
    case PrintDocument::ProgCertificate:
        return {record.productName, record.liveCode.left(messageLength), record.serialNumber,
                QStringLiteral("VSR %1").arg(version), printer};
    case PrintDocument::FactoryForm:
        return labelEntries(record, record.batteryYear, record.hruYear, printer);
    case PrintDocument::RearLabel:
    case PrintDocument::ServiceLabels:
        break;
    }
    // The box label (kind 0) reads four-digit years; the Lumo labels take the last two digits.
    const bool boxLabel = printKindOf(document, record) == PrintCordaBoxLabel;
    // For a Lumo label "2031" becomes "31"; text of two characters or fewer stays as it is.
    QList<QString> list = boxLabel
        ? labelEntries(record, record.batteryYear, record.hruYear, printer)
        : labelEntries(record, record.batteryYear.right(2), record.hruYear.right(2), printer);
    // The settings go in as a block of six or not at all, so a label's list has 11 or 17 entries;
    // settings beyond the sixth are dropped.
    if (labelSettings.size() >= labelSettingCount && !labelSettings.first().isEmpty())
        list += labelSettings.mid(0, labelSettingCount);
    return list;
}
