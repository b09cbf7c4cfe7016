// Production page: the ticket database test, the Data Matrix check and the ticket record shown
// for a beacon.
#include "MwTarn2AsTab.h"

#include "UProdSql.h"
#include "UPrompt.h"
#include "UTicketBri.h"
#include "dataMatrixLabel.h"
#include "serialTac.h"
#include "tarn2BoardFit.h"
#include "tarn2Values.h"
#include "ui_MwTarn2AsTab.h"

#include <QRegularExpression>

namespace {

constexpr int serverRetryDelayMs = 4000;
const QString ticketPrefix = QStringLiteral("TARN2");
const QString pageTitle = QStringLiteral("Vessora");

enum TicketColumn {
    ticketSerial = 0,
    ticketPartNumber = 1,
    ticketTac = 2,
    ticketHardware = 4,
    ticketHexId = 8,
    ticketModel = 9,
    ticketBattery = 10,
    ticketSquelch = 11,
};

bool keep(const QString &text, const QString &details)
{
    return UPrompt::question(nullptr, QString(), text, details) != QMessageBox::No;
}

} // namespace

void MwTarn2AsTab::slotTimeOut()
{
    serverTimer->stop();
    if (UTicketBri::testConnection()) {
        serverOk = true;
        return;
    }
    if (!ui->warningBox->isChecked())
        return;
    serverOk = false;
    if (UPrompt::question(nullptr, QString(),
                          QStringLiteral("Server not reachable.\r\nProgramming not available offline."),
                          QStringLiteral("Retry connection?"))
        == QMessageBox::Yes)
        serverTimer->start(serverRetryDelayMs);
}

bool MwTarn2AsTab::serverUsable()
{
    if (!serverOk)
        serverOk = UTicketBri::testConnection();
    return serverOk;
}

// A check that stops leaves nothing to write or print.
void MwTarn2AsTab::stopCheck()
{
    canWrite = false;
    ui->writeButton->setEnabled(false);
    ui->printButton->setEnabled(false);
}

void MwTarn2AsTab::slotDataEdited()
{
    const QString text = ui->partNbLine->text();
    if (!isDataMatrixText(text))
        return;

    const DataMatrixLabel label = parseDataMatrixLabel(text);
    QString serial = label.serial;
    partNumber.clear();
    if (!partNumbers.contains(label.partNumber)) {
        stopCheck();
        UPrompt::information(this, pageTitle, QStringLiteral("Part Number not found"),
                             QMessageBox::Close);
        return;
    }
    ui->plbBox->setChecked(true);
    ui->hexIdButton->setEnabled(!ui->dftHexIdBox->isChecked());
    partNumber = label.partNumber;

    // Each scan reads the catalogue again.
    scannedProduct = PartProduct();
    const std::optional<QString> scannedTac = tacOfKept(serial);
    if (!scannedTac)
        return;
    const int limit = scannedProduct.tacList.size() * serialTac::serialsPerTac;
    if (serial.toInt() >= limit - tacLimitWarning) {
        UPrompt::warning(nullptr, QStringLiteral("Warning"),
                         QStringLiteral("%1 serial numbers remaining before TAC limit reached")
                             .arg(limit - serial.toInt()));
    }

    // Checks not made here are made by Write.
    const TicketCheck check =
        serverUsable() ? checkAgainstServer(&serial, *scannedTac) : TicketCheck::NotMade;
    if (check == TicketCheck::Refused)
        return;
    // The server's questions may have replaced the serial number and the part number: the TAC
    // and the model are those of what the page keeps.
    const std::optional<QString> tac = tacOfKept(serial);
    if (!tac || !labelFitsBoard(false))
        return;

    ui->dateLine->clear();
    ui->beaconSnLine->clear();
    ui->beaconTacLine->clear();
    ui->refBeaconList->clear();
    ui->beaconTacLine->setText(*tac);
    ui->dateLine->setText(label.date);
    ui->beaconSnLine->setText(serial);
    // The server's serial number is the one of its record of this board: the check of the
    // scanned one stands for it.
    serialChecks.remember(serial, *tac, ui->txIdLine->text(), check == TicketCheck::Made);

    showPartReferences();

    ui->partNbLine->selectAll();
    canWrite = ui->importButton->isEnabled();
    ui->writeButton->setEnabled(canWrite);
    ui->printButton->setEnabled(canWrite);
    dropIdOfOtherScan();
}

const MwTarn2AsTab::PartProduct &MwTarn2AsTab::keptProduct(UProdSql &catalogue)
{
    if (scannedProduct.partNumber != partNumber) {
        const QString product = catalogue.productByPartNumber(partNumber);
        scannedProduct = PartProduct{partNumber, product, catalogue.getTacList(product),
                                     catalogue.getZNumber(product)};
    }
    return scannedProduct;
}

std::optional<QString> MwTarn2AsTab::tacOfKept(const QString &serial)
{
    QStringList tacs;
    {
        UProdSql catalogue;
        tacs = keptProduct(catalogue).tacList;
    }
    const serialTac::SerialTac tac = serialTac::tacOfSerial(tacs, serial.toInt());
    if (tac.cover == serialTac::Cover::Covered)
        return tac.tac;
    ui->beaconSnLine->setText(QStringLiteral("00000"));
    stopCheck();
    UPrompt::information(this, pageTitle, QStringLiteral("TAC limit reached"), QMessageBox::Close);
    return std::nullopt;
}

bool MwTarn2AsTab::labelFitsBoard(bool atWrite)
{
    tarn2BoardFit::Refused refused;
    {
        UProdSql catalogue;
        const PartProduct &product = keptProduct(catalogue);
        refused.partNumber = product.partNumber;
        refused.productName = product.name;
        refused.productZNumber = product.zNumber;
    }
    refused.boardModelCode = boardModelCode;
    refused.fit = tarn2BoardFit::fit(boardModelCode, refused.productZNumber);
    if (refused.fit == tarn2BoardFit::Fit::Fits)
        return true;
    stopCheck();
    UPromptRequest box;
    box.icon = QMessageBox::Warning;
    box.title = QStringLiteral("Warning");
    box.text = tarn2BoardFit::refusalText();
    box.informativeText = tarn2BoardFit::refusalLine(refused)
        + (atWrite ? QStringLiteral("\nNothing was written.\n") : QStringLiteral("\n"))
        + tarn2BoardFit::refusalRemedy(refused.fit);
    box.buttons = QMessageBox::Close;
    UPrompt::ask(box);
    return false;
}

void MwTarn2AsTab::showPartReferences()
{
    ui->refBeaconList->clear();
    ui->refBeaconList->addItems(
        references.filter(QRegularExpression(QRegularExpression::escape(partNumber))));
    const int known = partNumbers.indexOf(partNumber);
    if (known >= 0) {
        const QString &reference = references.at(known);
        if (reference.contains(QLatin1String("ELT")))
            ui->eltBox->setChecked(true);
        if (reference.contains(QLatin1String("K7M")))
            ui->k7mBox->setChecked(true);
    }
}

// Made when both queries were answered; Refused when the operator refuses a serial already
// used by other hardware. The questions of what came back are asked either way.
TicketCheck MwTarn2AsTab::checkAgainstServer(QString *serial, const QString &tac)
{
    bool boardAnswered = true;
    bool serialAnswered = true;
    QStringList serialRows;
    {
        UTicketBri tickets;
        const QStringList hardwareRows =
            tickets.ticketsByHardware(ticketPrefix, ui->txIdLine->text(), &boardAnswered);
        serialRows = tickets.ticketsBySerialTac(ticketPrefix, *serial, tac, &serialAnswered);
        serverRecord = hardwareRows.isEmpty() ? QStringList()
                                              : hardwareRows.last().split(QLatin1Char(';'));
    }
    if (!boardAnswered || !serialAnswered)
        serverOk = false;
    const TicketCheck made =
        boardAnswered && serialAnswered ? TicketCheck::Made : TicketCheck::NotMade;

    if (serialAnswered && !serialRows.isEmpty() && !serialRows.first().isEmpty()) {
        const QStringList used = serialRows.last().split(QLatin1Char(';'));
        if (isCompleteTicketRecord(used) && used.at(ticketHardware) != ui->txIdLine->text()
            && !keep(QStringLiteral("The serial number is already used."),
                     QStringLiteral("Continue?"))) {
            ui->dateLine->clear();
            ui->beaconSnLine->clear();
            ui->beaconTacLine->clear();
            ui->partNbLine->clear();
            stopCheck();
            return TicketCheck::Refused;
        }
    }

    if (!isCompleteTicketRecord(serverRecord))
        return made;

    const QString &serverSerial = serverRecord.at(ticketSerial);
    if (serial->toInt() != serverSerial.toInt()
        && !keep(QStringLiteral("Serial number differ from server."),
                 QStringLiteral("Keep Datamatrix serial number?\r\nDatamatrix: %1\r\nServeur: %2")
                     .arg(*serial, serverSerial)))
        *serial = QString::number(serverSerial.toInt()).rightJustified(5, QLatin1Char('0'));

    const QString &serverPart = serverRecord.at(ticketPartNumber);
    if (partNumber != serverPart
        && !keep(QStringLiteral("Part number differ from server."),
                 QStringLiteral("Keep Datamatrix part number?\r\nDatamatrix: %1\r\nServeur: %2")
                     .arg(partNumber, serverPart)))
        partNumber = serverPart;

    (serverRecord.at(ticketBattery) == QLatin1String("Big") ? ui->bigBatBox : ui->smallBatBox)
        ->setChecked(true);

    // A squelch column without '-' has nothing to compare.
    const QStringList squelch = serverRecord.at(ticketSquelch).split(QLatin1Char('-'));
    if (squelch.size() >= 2) {
        const int lower = squelch.at(0).toInt();
        const int upper = squelch.at(1).toInt();
        if ((ui->squelchLoBox->value() != lower || ui->squelchUpBox->value() != upper)
            && !keep(QStringLiteral("Squelch differ from server."),
                     QStringLiteral("Keep Beacon Squelch?\r\nBeacon: %1-%2\r\nServeur: %3-%4")
                         .arg(ui->squelchLoBox->value())
                         .arg(ui->squelchUpBox->value())
                         .arg(lower)
                         .arg(upper))) {
            ui->squelchLoBox->setValue(lower);
            ui->squelchUpBox->setValue(upper);
        }
    }
    return made;
}

// Made when the query was answered and no row of other hardware is refused.
TicketCheck MwTarn2AsTab::checkHexId(const QString &id)
{
    bool answered = true;
    QStringList rows;
    {
        UTicketBri tickets;
        rows = tickets.ticketsByHexId(ticketPrefix, id, &answered);
    }
    if (!answered) {
        serverOk = false;
        return TicketCheck::NotMade;
    }
    if (rows.isEmpty() || rows.first().isEmpty())
        return TicketCheck::Made;
    for (const QString &row : rows) {
        if (row.split(QLatin1Char(';')).value(ticketHardware) == ui->txIdLine->text())
            continue;
        return keep(QStringLiteral("Hex ID already use on another part number."),
                    QStringLiteral("Keep generated Hex ID?"))
                   ? TicketCheck::Made
                   : TicketCheck::Refused;
    }
    return TicketCheck::Made;
}

bool MwTarn2AsTab::checkedForWrite()
{
    TicketCheck check = makeSerialChecks();
    if (check == TicketCheck::Made)
        check = makeHexIdCheck();
    if (check == TicketCheck::NotMade)
        tellDatabaseNotConnected();
    return check == TicketCheck::Made;
}

// The checks of the serial and TAC shown, as the scan makes them, unless made for them.
TicketCheck MwTarn2AsTab::makeSerialChecks()
{
    QString serial = ui->beaconSnLine->text();
    const QString tac = ui->beaconTacLine->text();
    const QString hardware = ui->txIdLine->text();
    if (serialChecks.madeFor(serial, tac, hardware))
        return TicketCheck::Made;
    if (!serverUsable())
        return TicketCheck::NotMade;
    const QString part = partNumber;
    const TicketCheck check = checkAgainstServer(&serial, tac);
    if (check == TicketCheck::Refused)
        return check;
    // What the server's questions kept gives the TAC, as at the scan.
    const std::optional<QString> keptTac = tacOfKept(serial);
    if (!keptTac)
        return TicketCheck::Refused;
    ui->beaconSnLine->setText(serial);
    ui->beaconTacLine->setText(*keptTac);
    if (partNumber != part)
        showPartReferences();
    serialChecks.remember(serial, *keptTac, hardware, check == TicketCheck::Made);
    return check;
}

// The check of a generated ID shown that was taken without it; a refused ID gives way to the
// one it replaced.
TicketCheck MwTarn2AsTab::makeHexIdCheck()
{
    if (!uncheckedHexId.isShown(ui->hexIdLine->text(), liveCode))
        return TicketCheck::Made;
    if (!serverUsable())
        return TicketCheck::NotMade;
    const TicketCheck check = checkHexId(uncheckedHexId.hexId());
    if (check == TicketCheck::NotMade)
        return check;
    if (check == TicketCheck::Refused) {
        ui->hexIdLine->setText(uncheckedHexId.previousHexId());
        liveCode = uncheckedHexId.previousLiveCode();
    }
    uncheckedHexId.clear();
    return check;
}

void MwTarn2AsTab::tellDatabaseNotConnected()
{
    UPrompt::warning(nullptr, QStringLiteral("Warning"),
                     QStringLiteral("Database not connected\r\nWrite parameters unavailable"));
}

void MwTarn2AsTab::fetchTicketRecord(QString serial, QString tac)
{
    const QString squelch = QStringLiteral("%1-%2")
                                .arg(ui->squelchLoBox->value())
                                .arg(ui->squelchUpBox->value());
    const QString battery = ui->smallBatBox->isChecked() ? QStringLiteral("Small")
                                                         : QStringLiteral("Big");
    const QString model = ui->k7mBox->isChecked() ? QStringLiteral("K7M") : QStringLiteral("T-60");

    const bool stale = !isCompleteTicketRecord(serverRecord)
                       || serverRecord.at(ticketSerial) != serial
                       || serverRecord.at(ticketPartNumber) != partNumber
                       || serverRecord.at(ticketTac) != tac
                       || serverRecord.at(ticketHexId) != ui->hexIdLine->text()
                       || serverRecord.at(ticketModel) != model
                       || serverRecord.at(ticketBattery) != battery
                       || serverRecord.at(ticketSquelch) != squelch;
    if (stale) {
        UTicketBri tickets;
        const QStringList rows = tickets.ticketsBySerialTac(ticketPrefix, serial, tac, &serverOk);
        serverRecord.clear();
        if (!rows.isEmpty())
            serverRecord = rows.last().split(QLatin1Char(';'));
    }
    if (isCompleteTicketRecord(serverRecord)) {
        ui->hexIdLine->setText(serverRecord.at(ticketHexId));
        (serverRecord.at(ticketBattery).contains(QLatin1String("Big")) ? ui->bigBatBox
                                                                       : ui->smallBatBox)
            ->setChecked(true);
    }
}
