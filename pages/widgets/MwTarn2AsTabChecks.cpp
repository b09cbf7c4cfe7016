// Production page: the ticket database test, the Data Matrix check and the ticket record shown
// for a beacon.
#include "MwTarn2AsTab.h"

#include "UProdSql.h"
#include "UPrompt.h"
#include "UTicketBri.h"
#include "dataMatrixLabel.h"
#include "pcbIdentity.h"
#include "serialTac.h"
#include "tarn2BoardFit.h"
#include "tarn2Values.h"
#include "ui_MwTarn2AsTab.h"

#include <QRegularExpression>

namespace {

constexpr int serverRetryDelayMs = 4000;
const QString ticketPrefix = QStringLiteral("TARN2");
const QString pageTitle = QStringLiteral("Vessora");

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
    showGenerate();
}

void MwTarn2AsTab::slotDataEdited()
{
    const QString text = ui->partNbLine->text();
    if (!isDataMatrixText(text)) {
        showGenerate();
        return;
    }

    const DataMatrixLabel label = parseDataMatrixLabel(text);
    QString serial = label.serial;
    // The label before this one is no longer taken, whatever becomes of this one.
    identity.partNumber.clear();
    identity.labelText.clear();
    // A board not read whole takes no label: its model and ESN are not known (the info line
    // says to read it).
    if (!unreadValues.isEmpty()) {
        stopCheck();
        return;
    }
    if (!partNumbers.contains(label.partNumber)) {
        stopCheck();
        UPrompt::information(this, pageTitle, QStringLiteral("Part Number not found"),
                             QMessageBox::Close);
        return;
    }
    ui->plbBox->setChecked(true);
    identity.partNumber = label.partNumber;

    // Each scan reads the catalogue again.
    scannedProduct = PartProduct();
    std::optional<QString> tac = tacOfKept(serial);
    if (!tac)
        return;
    const int limit = scannedProduct.tacList.size() * serialTac::serialsPerTac;
    if (serial.toInt() >= limit - tacLimitWarning) {
        UPrompt::warning(nullptr, QStringLiteral("Warning"),
                         QStringLiteral("%1 serial numbers remaining before TAC limit reached")
                             .arg(limit - serial.toInt()));
    }

    tellIdentMissing();
    // Checks not made here are made by Write. The server's questions may replace the serial
    // number and the part number: the TAC and the model are those of what the page keeps.
    const TicketCheck check =
        serverUsable() ? checkAgainstServer(&serial, &*tac) : TicketCheck::NotMade;
    if (check == TicketCheck::Refused || !labelFitsBoard(false))
        return;

    ui->refBeaconList->clear();
    identity.tac = *tac;
    identity.serial = serial;
    identity.date = label.date;
    identity.labelText = text;
    if (boardReplaced) {
        boardReplaced = false;
        ui->infoBrowser->clear();
    }
    showSerial();
    // A check stands only for the pair it was made for, which is the pair held.
    serialChecks.remember(serial, *tac, ui->txIdLine->text(), check == TicketCheck::Made);

    takeKeptModel();
    showPartReferences();

    ui->partNbLine->selectAll();
    canWrite = ui->importButton->isEnabled();
    ui->writeButton->setEnabled(canWrite);
    ui->printButton->setEnabled(canWrite);
    showGenerate();
    dropIdOfOtherScan();
}

// A board read without a PCB identification: no ticket of the server is taken as its own.
void MwTarn2AsTab::tellIdentMissing()
{
    if (readBoard.identHex.isEmpty() || !pcbIdentity(readBoard.identHex).isEmpty())
        return;
    UPromptRequest box;
    box.icon = QMessageBox::Warning;
    box.title = QStringLiteral("Warning");
    box.text = pcbIdentMissingText(readBoard.identHex);
    box.informativeText = pcbIdentMissingAdvice(
        QStringLiteral("no ticket of the server is taken as its own, and a serial number "
                       "with a ticket is taken as used"));
    box.buttons = QMessageBox::Close;
    UPrompt::ask(box);
}

const MwTarn2AsTab::PartProduct &MwTarn2AsTab::keptProduct(UProdSql &catalogue)
{
    if (scannedProduct.partNumber != identity.partNumber) {
        const QString product = catalogue.productByPartNumber(identity.partNumber);
        scannedProduct = PartProduct{identity.partNumber, product, catalogue.getTacList(product),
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
    identity.serial = QStringLiteral("00000");
    ui->beaconSnLine->setText(identity.serial);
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

void MwTarn2AsTab::takeKeptModel()
{
    const Tarn2Model model = tarn2Model(unsigned(qMax(scannedProduct.zNumber, 0)));
    if (model != Tarn2Model::None)
        settleModel(identity, model == Tarn2Model::K7M);
}

void MwTarn2AsTab::showPartReferences()
{
    ui->refBeaconList->clear();
    ui->refBeaconList->addItems(
        references.filter(QRegularExpression(QRegularExpression::escape(identity.partNumber))));
    const int known = partNumbers.indexOf(identity.partNumber);
    if (known >= 0 && references.at(known).contains(QLatin1String("ELT")))
        ui->eltBox->setChecked(true);
    (identity.k7m ? ui->k7mBox : ui->t60Box)->setChecked(true);
}

// Made when both queries were answered; Refused when the operator refuses a serial already
// used by other hardware, or the serial kept has no TAC. The questions of what came back are
// asked either way.
TicketCheck MwTarn2AsTab::checkAgainstServer(QString *serial, QString *tac)
{
    bool boardAnswered = true;
    const QString hardware = ui->txIdLine->text();
    serverRecord.clear();
    // A board without a PCB identification has no record of its own to look up.
    if (!hardware.isEmpty()) {
        UTicketBri tickets;
        serverRecord = boardTicket(
            tickets.ticketsByHardware(ticketPrefix, hardware, &boardAnswered), hardware);
    }
    askServerRecord(serial);

    // The pair that will be written: the serial kept and the TAC of its block in the part kept.
    const std::optional<QString> keptTac = tacOfKept(*serial);
    if (!keptTac)
        return TicketCheck::Refused;
    *tac = *keptTac;
    bool serialAnswered = true;
    QStringList serialRows;
    {
        UTicketBri tickets;
        serialRows = tickets.ticketsBySerialTac(ticketPrefix, *serial, *tac, &serialAnswered);
    }
    if (!boardAnswered || !serialAnswered)
        serverOk = false;
    const TicketCheck made =
        boardAnswered && serialAnswered ? TicketCheck::Made : TicketCheck::NotMade;

    // Every ticket of the pair, this board's own newer ones too.
    if (serialAnswered && ticketOfOtherHardware(serialRows, hardware)
        && !keep(QStringLiteral("The serial number is already used."),
                 QStringLiteral("Continue?"))) {
        identity.tac.clear();
        identity.serial.clear();
        identity.date.clear();
        identity.labelText.clear();
        showSerial();
        ui->partNbLine->clear();
        stopCheck();
        return TicketCheck::Refused;
    }
    return made;
}

// The questions of the server's record of this board: Yes keeps the page's value.
void MwTarn2AsTab::askServerRecord(QString *serial)
{
    if (!isCompleteTicketRecord(serverRecord))
        return;

    const QString &serverSerial = serverRecord.at(ticketSerial);
    if (serial->toInt() != serverSerial.toInt()
        && !keep(QStringLiteral("Serial number differ from server."),
                 QStringLiteral("Keep Datamatrix serial number?\r\nDatamatrix: %1\r\nServeur: %2")
                     .arg(*serial, serverSerial)))
        *serial = QString::number(serverSerial.toInt()).rightJustified(5, QLatin1Char('0'));

    const QString &serverPart = serverRecord.at(ticketPartNumber);
    if (identity.partNumber != serverPart
        && !keep(QStringLiteral("Part number differ from server."),
                 QStringLiteral("Keep Datamatrix part number?\r\nDatamatrix: %1\r\nServeur: %2")
                     .arg(identity.partNumber, serverPart)))
        identity.partNumber = serverPart;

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
    // Rows of this board's own hardware are passed over; a board without a PCB identification
    // has none.
    const QString hardware = ui->txIdLine->text();
    for (const QString &row : rows) {
        if (!hardware.isEmpty() && row.split(QLatin1Char(';')).value(ticketHardware) == hardware)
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

// The checks of the serial and TAC held, as the scan makes them, unless made for them.
TicketCheck MwTarn2AsTab::makeSerialChecks()
{
    QString serial = identity.serial;
    QString tac = identity.tac;
    const QString hardware = ui->txIdLine->text();
    if (serialChecks.madeFor(serial, tac, hardware))
        return TicketCheck::Made;
    if (!serverUsable())
        return TicketCheck::NotMade;
    const QString part = identity.partNumber;
    const TicketCheck check = checkAgainstServer(&serial, &tac);
    if (check == TicketCheck::Refused)
        return check;
    identity.serial = serial;
    identity.tac = tac;
    showSerial();
    if (identity.partNumber != part) {
        {
            UProdSql catalogue;
            keptProduct(catalogue);
        }
        takeKeptModel();
        showPartReferences();
    }
    serialChecks.remember(serial, tac, hardware, check == TicketCheck::Made);
    return check;
}

// The check of a generated ID held that was taken without it; a refused ID gives way to the
// one it replaced.
TicketCheck MwTarn2AsTab::makeHexIdCheck()
{
    if (!uncheckedHexId.isShown(identity.hexId, identity.liveCode))
        return TicketCheck::Made;
    if (!serverUsable())
        return TicketCheck::NotMade;
    const TicketCheck check = checkHexId(uncheckedHexId.hexId());
    if (check == TicketCheck::NotMade)
        return check;
    if (check == TicketCheck::Refused) {
        identity.hexId = uncheckedHexId.previousHexId();
        identity.liveCode = uncheckedHexId.previousLiveCode();
        ui->hexIdLine->setText(identity.hexId);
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
    const QString model = identity.k7m ? QStringLiteral("K7M") : QStringLiteral("T-60");

    const bool stale = !isCompleteTicketRecord(serverRecord)
                       || serverRecord.at(ticketSerial) != serial
                       || serverRecord.at(ticketPartNumber) != identity.partNumber
                       || serverRecord.at(ticketTac) != tac
                       || serverRecord.at(ticketHexId) != identity.hexId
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
        if (!identity.idSettled) {
            identity.hexId = serverRecord.at(ticketHexId);
            ui->hexIdLine->setText(identity.hexId);
        }
        (serverRecord.at(ticketBattery).contains(QLatin1String("Big")) ? ui->bigBatBox
                                                                       : ui->smallBatBox)
            ->setChecked(true);
    }
}
