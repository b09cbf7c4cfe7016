// Production page: "Generate" (hex ID and LiveCode), "Write" (ticket and identity parameters)
// and "Print" (label pair).
#include "MwTarn2AsTab.h"

#include "HexIDialog.h"
#include "LabelPrinterInterface.h"
#include "PluginLoader.h"
#include "TableDialog.h"
#include "UProdSql.h"
#include "UPrompt.h"
#include "UTicketBri.h"
#include "UTicketRecordBox.h"
#include "liveCode.h"
#include "pageOperation.h"
#include "serialTac.h"
#include "tarn2Values.h"
#include "ui_MwTarn2AsTab.h"

namespace {

const QString ticketPrefix = QStringLiteral("TARN2");
// The test ID of the standard location protocol: taken without a ticket look-up.
const QString testHexId = QStringLiteral("193DF380C6FFBFF");
enum HexIdListEntry { hexIdEntry = 0, checksumEntry = 1, messageEntry = 2, hexIdListSize = 3 };

const QString nothingWritten = QStringLiteral("Nothing was written.");
const QString nothingPrinted = QStringLiteral("Nothing was printed.");

QString printLibraryPath;

} // namespace

void MwTarn2AsTab::setPrintLibraryPath(const QString &path)
{
    printLibraryPath = path;
}

QStringList MwTarn2AsTab::buildProductInfos(UProdSql *catalogue)
{
    const QString product = catalogue->productByPartNumber(identity.partNumber);
    bool gnss = false;
    bool auxiliary = false;
    QString tac;
    if (!product.isEmpty()) {
        gnss = catalogue->getOptions(product).contains(QLatin1String("GNSS"), Qt::CaseInsensitive);
        auxiliary =
            catalogue->getOptions(product).contains(QLatin1String("121.5"), Qt::CaseInsensitive);
        const serialTac::SerialTac covering = serialTac::tacOfSerial(
            catalogue->getTacList(product), identity.serial.toInt());
        if (covering.cover != serialTac::Cover::Covered) {
            UPrompt::information(this, QStringLiteral("Vessora"), QStringLiteral("TAC not found"),
                                 QMessageBox::Close);
            tac = QStringLiteral("000");
        } else {
            tac = covering.tac;
        }
    }

    QStringList infos;
    infos << QStringLiteral("HexID:%1").arg(identity.hexId)
          << QStringLiteral("SerialNb:%1").arg(identity.serial)
          << QStringLiteral("AutoAct:true")
          << QStringLiteral("PosDataSrc:%1")
                 .arg(gnss ? QStringLiteral("internal") : QStringLiteral("external"));
    if (!tac.isEmpty())
        infos << QStringLiteral("TAC:%1").arg(tac);
    if (auxiliary)
        infos << QStringLiteral("Aux:121.5");
    return infos;
}

void MwTarn2AsTab::slotHexIdButton()
{
    // An ID is made for a label taken for the board at hand, still in the line.
    if (!generateAllowed())
        return;
    QStringList productInfos;
    QStringList allowedProtocols;
    {
        UProdSql catalogue;
        productInfos = buildProductInfos(&catalogue);
        allowedProtocols =
            catalogue.getProtocols(catalogue.productByPartNumber(identity.partNumber));
    }

    HexIDialog dialog(this, &productInfos, allowedProtocols.isEmpty() ? nullptr : &allowedProtocols);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (takeHexIdList(dialog.hexIdList()))
        keepGeneratedFor();
}

// Takes a generated ID unless the operator refuses one recorded for other hardware; one whose
// check could not be made is taken, and Write makes the check. A list shorter than expected
// counts as a cancelled dialog.
bool MwTarn2AsTab::takeHexIdList(const QStringList &ids)
{
    if (ids.size() < hexIdListSize || ids.at(hexIdEntry).isEmpty()
        || ids.at(messageEntry).isEmpty())
        return false;
    const QString &id = ids.at(hexIdEntry);

    TicketCheck check = TicketCheck::Made;
    if (id != testHexId)
        check = serverUsable() ? checkHexId(id) : TicketCheck::NotMade;
    if (check == TicketCheck::Refused)
        return false;

    const QString made = newLiveCode(ids.at(messageEntry), ui->txIdLine->text());
    if (check == TicketCheck::NotMade)
        uncheckedHexId.take(id, made, identity.hexId, identity.liveCode);
    else
        uncheckedHexId.clear();
    identity.liveCode = made;
    identity.hexId = id;
    identity.idSettled = true;
    ui->hexIdLine->setText(id);
    return true;
}

QString MwTarn2AsTab::ticketDate() const
{
    return ticketDateText(identity.date);
}

void MwTarn2AsTab::slotWriteConfig()
{
    // Without a connection that is what the box says, not what the identity lacks.
    if (!connectedFor(nothingWritten))
        return;
    // Nothing is asked of an identity that cannot be written; the write checks it again.
    if (!identityWhole() || !checkedForWrite())
        return;

    const bool k7m = identity.k7m;
    const bool large = ui->bigBatBox->isChecked();
    const QString date = ticketDate();
    const QString model = k7m ? QStringLiteral("K7M") : QStringLiteral("T-60");
    const QString squelch = QStringLiteral("%1-%2")
                                .arg(ui->squelchLoBox->value())
                                .arg(ui->squelchUpBox->value());

    newRecord = QStringList{identity.serial, identity.partNumber, identity.tac,
                            ui->swVerLine->text(), ui->txIdLine->text(), date,
                            identity.hexId, model,
                            large ? QStringLiteral("Big") : QStringLiteral("Small"), squelch,
                            ui->csFreqEdit->text(), ui->homFreqEdit->text()};

    const QStringList names = {QString(), QStringLiteral("Serial Number"),
                               QStringLiteral("Part Number"), QStringLiteral("TAC"),
                               QStringLiteral("Software"), QStringLiteral("Hardware"),
                               QStringLiteral("Date Prog"), QStringLiteral("HEX ID"),
                               QStringLiteral("Beacon Type"), QStringLiteral("Battery"),
                               QStringLiteral("Squelch")};
    const QStringList beacon = {QStringLiteral("Beacon"),
                                QString::number(identity.serial.toInt()), identity.partNumber,
                                identity.tac, ui->swVerLine->text(),
                                ui->txIdLine->text(), date, identity.hexId, model,
                                large ? QStringLiteral("Large") : QStringLiteral("Small"), squelch};
    QStringList database = {QStringLiteral("Database")};
    const bool complete = isCompleteTicketRecord(serverRecord);
    for (const int column : {0, 1, 2, 3, 4, 6, 8, 9, 10, 11})
        database << (complete ? serverRecord.at(column) : QString());

    // The page's "Large" is the ticket's "Big".
    TableDialog table(nullptr, {names, beacon, database},
                      {{QStringLiteral("Large"), QStringLiteral("Big")}});
    if (table.exec() != QDialog::Accepted)
        return;
    // The connection may have ended while the table was shown.
    if (!connectedFor(nothingWritten))
        return;
    if (!serverUsable()) {
        tellDatabaseNotConnected();
        return;
    }
    if (!identityWhole() || !labelFitsBoard(true) || !writtenIdFits()
        || !boardConfirmed(nothingWritten))
        return;

    records::WriteOutcome ticket;
    {
        UTicketBri tickets;
        // After a Write cut short, the ticket it took for the board is written, not taken twice.
        bool answered = true;
        QStringList held;
        if (!heldTicket.isEmpty())
            held = tickets.ticketsBySerialTac(ticketPrefix, newRecord.at(entrySerial),
                                              newRecord.at(entryTac), &answered);
        if (heldTicket.isEmpty() || !answered || !ticketHeldForBoard(held, newRecord))
            ticket = tickets.insertTicket(newRecord, ticketPrefix, &serverOk);
        heldTicket.clear();
    }
    awaitedWrite = QStringLiteral("Write %1").arg(++writesAsked);
    awaitedSerial = newRecord.at(entrySerial);
    awaitedTicket = ticket.stored() ? newRecord : QStringList();
    emit sigOperationBegin(awaitedWrite);
    emit sigWriteParam(QStringLiteral("product/esn"), textToHex(esnOf(identity)));
    emit sigWriteParam(QStringLiteral("perm/LiveCode/code"), identity.liveCode);
    emit sigWriteParam(QStringLiteral("perm/squelch_upper"),
                       numberToHex(unsigned(ui->squelchUpBox->value())));
    emit sigWriteParam(QStringLiteral("perm/squelch_lower"),
                       numberToHex(unsigned(ui->squelchLoBox->value())));
    emit sigWriteParam(QStringLiteral("param/liveMode/live_usage_fail_limite_mn"),
                       numberToHex(liveUsageLimit(k7m, large)));
    emit sigOperationEnd(awaitedWrite);
    // The beacon is written whatever the ticket's end; a ticket not taken is told after. A
    // database that answers has refused it and stays usable.
    if (!ticket.stored()) {
        serverUsable();
        records::tellRecordNotStored(
            {QStringLiteral("Write"),
             QStringLiteral("beacon with serial number %1 and TAC %2")
                 .arg(newRecord.at(entrySerial), newRecord.at(entryTac)),
             newRecord.at(entryHexId)},
            ticket, records::RecordKept::Nowhere);
    }
}

void MwTarn2AsTab::slotOperationOutcome(QString operation, int outcome, QString report)
{
    if (awaitedWrite.isEmpty() || operation != awaitedWrite)
        return;
    awaitedWrite.clear();
    if (outcome == int(PageOperation::Outcome::AllTaken))
        return;
    heldTicket = awaitedTicket;
    UPromptRequest box;
    box.icon = QMessageBox::Warning;
    box.text = QStringLiteral("Write did not complete: serial number %1 is not written whole.")
                   .arg(awaitedSerial);
    box.informativeText =
        report
        + QStringLiteral("\n\nThe ticket of serial number %1 stays held for this board. Plug the "
                         "pen in, Connect, Read All of the same board and Write again: Write "
                         "finds the ticket and writes it.")
              .arg(awaitedSerial);
    box.buttons = QMessageBox::Close;
    UPrompt::ask(box);
}

bool MwTarn2AsTab::boardConfirmed(const QString &notDone)
{
    // The board read is the one the identity is for (identityWhole, labelTaken).
    return boardConfirm.confirmed(
        readBoard, notDone,
        QStringLiteral("Read All, then scan the label of the board in front of the pen."));
}

bool MwTarn2AsTab::connectedFor(const QString &notDone)
{
    if (boardConfirm.connected())
        return true;
    // Without a connection the confirm asks nothing and tells at once.
    boardConfirmed(notDone);
    return false;
}

void MwTarn2AsTab::slotPrintLabels()
{
    if (!connectedFor(nothingPrinted))
        return;
    // The pair is the label of the board at hand: none before its label is scanned.
    if (!labelTaken(identity))
        return;
    // Loaded for each print and never unloaded; the loader writes one debug line on failure.
    printLibrary = std::make_unique<PluginLoader>(
        printLibraryPath.isEmpty() ? QString::fromLatin1(LabelPrinterPlugin::baseName)
                                   : printLibraryPath);
    if (!printLibrary->isLoaded())
        return;
    const auto create =
        printLibrary->resolve<CreatePrintWdgFn>(LabelPrinterPlugin::createPrintWdgName);
    if (!create)
        return;
    if (!boardConfirmed(nothingPrinted))
        return;

    // The pair carries what the beacon got: the serial number and the part number kept after
    // the server's questions, in its texts and its Data Matrix alike.
    QList<QString> printData = {identity.serial, identity.hexId,
                                identity.k7m ? QStringLiteral("true") : QStringLiteral("false"),
                                labelTextOf(identity), QString()};
    QWidget *made = create(this, PrintTarn2LabelPair, &printData, nullptr);
    delete labelDialog;
    labelDialog = qobject_cast<QDialog *>(made);
    if (labelDialog)
        labelDialog->exec();
    else
        delete made;
}
