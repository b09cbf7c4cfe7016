// The marine factory page's beacon view, its PCB identification and CSN checks, the ticket
// server test and the history reset.
#include "MwFactoryTab.h"
#include "UProdSql.h"
#include "UPrompt.h"
#include "UTicketRecordBox.h"
#include "UTicketLink.h"
#include "UTicketNames.h"
#include "UTicketSql.h"
#include "beaconPaths.h"
#include "beaconStatusLines.h"
#include "beaconValues.h"
#include "boardValues.h"
#include "esnIdentity.h"
#include "factoryChecks.h"
#include "liveCode.h"
#include "pcbIdentity.h"
#include "programVersion.h"
#include "unreadValues.h"
#include "widgetGroups.h"
#include "ui_MwFactoryTab.h"

#include <QDate>
#include <QDebug>
#include <QPixmap>
#include <QScopedValueRollback>
#include <QTimer>

using namespace beaconValues;
using namespace factoryChecks;

namespace {

constexpr int firstBatteryYear = 2020;
constexpr int hruYears = 2;
constexpr int serverRetryMs = 4000;
const QString acceptanceSuffix = QStringLiteral("-A");
// Entries of a ticket-server record (addProgRecord's order).
enum RecordEntry { recordBeaconId = 0, recordHexId = 1 };

QMessageBox::StandardButton askYesNo(QMessageBox::Icon icon, const QString &text,
                                     const QString &informative,
                                     QMessageBox::StandardButton defaultButton)
{
    UPromptRequest box;
    box.icon = icon;
    box.text = text;
    box.informativeText = informative;
    box.buttons = QMessageBox::Yes | QMessageBox::No;
    box.defaultButton = defaultButton;
    return UPrompt::ask(box);
}

// A pool answer that is no CSN the page can use: the operator learns which number it was.
void reportUnusableCsn(const QString &answer)
{
    qWarning() << "MwFactoryTab: unusable CSN from the pool" << answer;
    UPromptRequest box;
    box.icon = QMessageBox::Critical;
    box.text = QStringLiteral("Unusable CSN");
    box.informativeText =
        QStringLiteral("The ticket server gave the CSN \"%1\":\nthis page takes one number "
                       "from 1 to 999999.")
            .arg(answer);
    box.buttons = QMessageBox::Close;
    UPrompt::ask(box);
}

// A look-up in the family's pool that the server answered with an error (no such pool, no
// right to it): no number is taken, and the operator learns the pool and the server's reason.
void reportPoolRefused(int poolZ, const QString &reason)
{
    const QString pool = records::csnPoolTable(poolZ);
    qWarning().noquote() << "MwFactoryTab: CSN pool" << pool << "refused:" << reason;
    UPromptRequest box;
    box.icon = QMessageBox::Critical;
    box.text = QStringLiteral("CSN pool %1 cannot be used.").arg(pool);
    box.informativeText =
        QStringLiteral("The ticket server answered the look-up in the pool of this product "
                       "family with an error:\n%1\nNo serial number was taken for this "
                       "beacon.")
            .arg(reason);
    box.buttons = QMessageBox::Close;
    UPrompt::ask(box);
}

// The lowest free number of the family's pool, taken for the board; a pool that answers none
// while the server stays reachable has no number left, and one the server refuses is told
// with its reason.
QString allocatePoolCsn(UTicketSql *tickets, const QString &pcb, int poolZ, bool *reachable)
{
    records::StatementEnd end;
    const QString answer = tickets->allocateCsn(pcb, poolZ, reachable, &end);
    if (end.refused()) {
        // The server answered: no outage.
        *reachable = true;
        reportPoolRefused(poolZ, end.serverError);
        return QString();
    }
    if (answer.isEmpty() && *reachable) {
        qWarning() << "MwFactoryTab: no free CSN left in pool" << poolZ;
        UPromptRequest box;
        box.icon = QMessageBox::Critical;
        box.text = QStringLiteral("Pool Z%1 has no free CSN left.").arg(poolZ);
        box.informativeText = QStringLiteral("No serial number was taken for this beacon: Program "
                                             "and Print stay disabled until the pool has free "
                                             "numbers.");
        box.buttons = QMessageBox::Close;
        UPrompt::ask(box);
    }
    return answer;
}

// The page's value lines by the parameters they show.
QList<unreadValues::ValueLine> valueLines(Ui::MwFactoryTab *ui)
{
    return unreadValues::valueLines(ui, ui->zNbText);
}

const QString operationsWaiting = QStringLiteral("Program, Print and Reset Factory wait");

}

factoryBoard::Board MwFactoryTab::boardAsRead() const
{
    return {ui->pcbSnText->text(), readIdentHex, readEsn, readLiveCode, csnCheckPcb, csnCheckEsn};
}

bool MwFactoryTab::boardValuesRead(const QString &notDone) const
{
    if (!boardUnread)
        return true;
    unreadValues::tell(boardName, operationsWaiting, notDone);
    return false;
}

void MwFactoryTab::holdNoBoard()
{
    const boardRead::Board none = heldBoard;
    startNewBoard();
    heldBoard = none;
    boardUnread = true;
    // The box of an operation refused meanwhile names the board the confirming read found.
    for (const UNvField &field : boardConfirm.lastList()) {
        if (field.fullName() == QLatin1String(beaconPath::pcbIdent)) {
            boardPcb = pcbIdentText(field.beaconValue());
            boardName = pcbIdentName(field.beaconValue());
        }
    }
    const QList<unreadValues::ValueLine> lines = valueLines(ui);
    unreadValues::mark(lines, unreadValues::pathsOf(lines));
    setEnabledAll({ui->progButton, ui->printButton, ui->resetButton}, false);
}

void MwFactoryTab::slotSetInformations(QList<UNvField> nvfields)
{
    // The confirming read's answer is not taken as the board: only its transfers count as taken.
    if (boardConfirm.takeList(nvfields)) {
        listsTaken = qMax(listsTaken, boardRead::latestTransfer(nvfields));
        return;
    }
    // The page's own PCB identification fix, once written, is the identification of the board
    // held.
    boardRead::Board held = heldBoard;
    for (const UNvField &field : nvfields) {
        if (field.fullName() == QLatin1String(beaconPath::pcbIdent) && !held.identHex.isEmpty()
            && !pcbIdentFix.isEmpty()
            && field.beaconValue().compare(pcbIdentFix, Qt::CaseInsensitive) == 0)
            held.identHex = field.beaconValue();
    }
    const QList<unreadValues::ValueLine> lines = valueLines(ui);
    const boardValues::Taken taken =
        boardValues::take(held, listsTaken, nvfields, unreadValues::pathsOf(lines));
    listsTaken = taken.latest;
    // Another board in front of the pen starts anew, as after a disconnect: its own CSN check,
    // and nothing settled for the board before it.
    if (taken.anotherBoard) {
        qInfo().noquote() << "MwFactoryTab: another board, PCB"
                          << pcbIdentName(taken.board.identHex) << "after" << boardName;
        startNewBoard();
    }
    heldBoard = taken.board;
    boardUnread = taken.operationsWait;
    beaconFields = nvfields;
    const QString previousEsn = beaconEsn;
    // What the beacon holds is shown: no generated identity outlives a read of the LiveCode.
    if (liveCodeMadeFor && taken.freshIn(nvfields, beaconPath::liveCode))
        showBeaconIdentity();
    const bool wasHeld = identityChangesHeld;
    identityChangesHeld = true;
    UProdSql *catalogue = new UProdSql;
    beaconStatusLines status({ui->aisText, ui->gnssText, ui->gnssTestText, ui->selfTestText,
                              ui->prodActiveText, ui->batteryText, ui->zNbText});
    for (const UNvField &field : nvfields) {
        const QString path = field.fullName();
        const QString value = field.beaconValue();
        // A value not of the board is unknown; the board's identity is taken as read.
        if (!taken.known(field) || (boardValues::isIdentity(path) && !taken.fresh(field)))
            continue;
        if (path == QLatin1String(beaconPath::modelCode)) {
            const int zNumber = hexNumber(value);
            beaconZNumber = QString::number(zNumber);
            ui->zNbText->setText(beaconZNumber);
            fillModelsByPcb(catalogue, catalogue->pcbByZNumber(zNumber));
            const QString product = ui->versionBox->currentText();
            ui->partNbText->setText(catalogue->getPartNumber(product));
            ui->datamatrixEdit->setFocus();
            if (ui->battYearSpin->value() == firstBatteryYear) {
                const QDate today = QDate::currentDate();
                ui->battMonthSpin->setValue(today.month());
                ui->battYearSpin->setValue(today.year() + catalogue->getBatteryYears(product));
                ui->hruMonthSpin->setValue(today.month());
                ui->hruYearSpin->setValue(today.year() + hruYears);
            }
        } else if (path == QLatin1String(beaconPath::pcbIdent)) {
            boardPcb = pcbIdentText(value);
            boardName = pcbIdentName(value);
            ui->pcbSnText->setText(boardPcb);
            readIdentHex = value;
            QString identHex = value;
            checkPcbIdent(identHex);
        } else if (path == QLatin1String(beaconPath::esn)) {
            esnHexLength = value.size();
            const QString read = bytesText(value);
            readEsn = read;
            // A history reset reads the board again before Program has written its ESN: the
            // CSN check's ESN stays, for the board it was taken for.
            const bool checkedBoard = !csnCheckEsn.isEmpty() && csnCheckPcb == boardPcb;
            beaconEsn = checkedBoard && read == esnBeforeCsnCheck ? csnCheckEsn : read;
            ui->atpBox->setChecked(beaconEsn.endsWith(acceptanceSuffix) || beaconEsn.isEmpty());
            if (ui->atpBox->isChecked()) {
                ui->partNbText->setEnabled(false);
                ui->zNbText->setText(beaconZNumber);
                ui->countryCodeBox->setEnabled(false);
            }
            ui->csnSnText->setText(esnIdentity(beaconEsn).lead);
        } else if (path == QLatin1String(beaconPath::gnssFitted)) {
            status.setGnssFitted(hexNumber(value));
        } else if (path == QLatin1String(beaconPath::liveCode)) {
            beaconLiveCode = value;
            readLiveCode = value;
            ui->hexIdText->setText(liveCodeHexId(value));
        } else {
            status.take(path, value);
        }
    }
    status.finish();
    identityChangesHeld = wasHeld;
    settleIdentityOfRead();
    unreadValues::mark(lines, taken.unread);
    // A board read without a PCB identification is named in its line.
    if (!readIdentHex.isEmpty() && boardPcb.isEmpty() && !taken.unread.contains(beaconPath::pcbIdent))
        ui->pcbSnText->setPlaceholderText(boardName);
    if (!ui->infoBox->isEnabled()) {
        ui->infoBox->setEnabled(true);
        ui->resetButton->setEnabled(true);
    }
    if (boardUnread)
        setEnabledAll({ui->progButton, ui->printButton, ui->resetButton}, false);
    if (ui->swVersionText->text().isEmpty())
        emit sigSendSpecCmd(QStringLiteral("ver\r"));
    // The CSN check of a board takes its PCB identification, model code and ESN as read.
    if (boardUnread) {
        csnCheckHeld = csnCheckHeld || previousEsn.isEmpty();
    } else if (previousEsn.isEmpty() || csnCheckHeld) {
        csnCheckHeld = false;
        checkCsn();
    }
    delete catalogue;
    if (taken.anotherBoard && boardUnread)
        unreadValues::tell(boardName, operationsWaiting);
}

void MwFactoryTab::checkPcbIdent(QString &identHex)
{
    // No checksum makes an identification of one that identifies no board.
    if (pcbIdentity(identHex).isEmpty()) {
        tellIdentMissing(identHex);
        return;
    }
    const bool marked = pcbIdentDecoded(identHex).contains(QLatin1Char('*'));
    if (marked && pcbIdentHasValidChecksum(identHex))
        return;
    if (!pcbIdentFix.isEmpty() || !ui->warningBox->isChecked())
        return;
    // The fix is offered only where one can be written.
    const QString fixed = pcbIdentWithChecksum(identHex);
    if (fixed.isEmpty()) {
        qWarning() << "MwFactoryTab: no room for a checksum in the PCB identification" << identHex;
        UPromptRequest box;
        box.icon = QMessageBox::Critical;
        box.text = QStringLiteral("PCB Identification ERROR");
        box.informativeText = QStringLiteral("Checksum coded invalid.\nPlease contact R&D.");
        box.buttons = QMessageBox::Close;
        UPrompt::ask(box);
        return;
    }
    if (askYesNo(QMessageBox::Critical, QStringLiteral("PCB Identification ERROR"),
                 QStringLiteral("Checksum coded invalid.\nPlease contact R&D.\nFix on Programming?"),
                 QMessageBox::NoButton)
        != QMessageBox::Yes)
        return;
    identHex = fixed;
    pcbIdentFix = fixed;
}

// A board whose PCB identification identifies none takes no CSN from the pool: the operator is
// told once for the board, with warnings on or off.
void MwFactoryTab::tellIdentMissing(const QString &identHex)
{
    if (identMissingTold)
        return;
    identMissingTold = true;
    qWarning().noquote() << "MwFactoryTab:" << pcbIdentName(identHex);
    UPromptRequest box;
    box.icon = QMessageBox::Critical;
    box.text = pcbIdentMissingText(identHex);
    box.informativeText = pcbIdentMissingAdvice(
        QStringLiteral("it takes no CSN from the ticket server's pool, and Program and Print "
                       "wait for a CSN of its own"));
    box.buttons = QMessageBox::Close;
    UPrompt::ask(box);
}

// Sets the beacon's CSN from a pool answer with the ESN suffix given; false (nothing changes)
// when the answer is no single number from 1 to 999999.
bool MwFactoryTab::takeCsn(const QString &answer, const QString &suffix)
{
    int csn = 0;
    if (readPoolAnswer(answer, &csn) != PoolAnswer::Valid) {
        if (!answer.isEmpty())
            reportUnusableCsn(answer);
        return false;
    }
    beaconEsn = csnText(csn) + suffix;
    ui->csnSnText->setText(esnIdentity(beaconEsn).lead);
    return true;
}

void MwFactoryTab::checkCsn()
{
    const QString esnRead = beaconEsn;
    csnCheckEsn.clear();
    esnBeforeCsnCheck.clear();
    csnCheckPcb.clear();
    const QString beaconCsn = ui->csnSnText->text();
    bool isNumber = false;
    const int beaconNumber = beaconCsn.toInt(&isNumber, 10);
    // Without the pool the beacon may keep only a serial number of its own.
    const bool beaconHasCsn = isNumber && beaconNumber > 0;
    if (!serverUsable()) {
        setOperationsEnabled(beaconHasCsn);
        return;
    }
    const int modelZ = beaconZNumber.toInt();
    if (modelZ == 0) {
        setOperationsEnabled(beaconHasCsn);
        return;
    }
    // The pool is keyed by the PCB identification: a board without one takes no number (two
    // such boards would share it).
    const QString pcb = ui->pcbSnText->text();
    if (pcb.isEmpty()) {
        qWarning() << "MwFactoryTab: no PCB identification, no CSN from the pool";
        setOperationsEnabled(beaconHasCsn);
        return;
    }
    UProdSql *catalogue = new UProdSql;
    const int poolZ = catalogue->firstZNumberByPcb(catalogue->pcbByZNumber(modelZ)).toInt();
    delete catalogue;

    UTicketSql *tickets = new UTicketSql;
    // The pool's text is an answer only when the server gave it: a look-up it did not answer
    // is an outage, as if the server had been unreachable before the check; one it answered
    // with an error is told as such.
    bool answered = true;
    records::StatementEnd lookup;
    const QString poolAnswer = tickets->findCsn(pcb, poolZ, &answered, &lookup);
    if (lookup.refused()) {
        delete tickets;
        reportPoolRefused(poolZ, lookup.serverError);
        setOperationsEnabled(beaconHasCsn);
        return;
    }
    if (!answered) {
        delete tickets;
        serverReachable = false;
        setOperationsEnabled(beaconHasCsn);
        slotTimeOut();
        return;
    }
    int poolNumber = 0;
    const PoolAnswer pool = readPoolAnswer(poolAnswer, &poolNumber);
    if (pool == PoolAnswer::Invalid)
        reportUnusableCsn(poolAnswer);
    bool settled = false;
    if (beaconHasCsn && pool == PoolAnswer::Valid && beaconNumber == poolNumber) {
        settled = true;
    } else if (beaconCsn.isEmpty() && pool != PoolAnswer::Invalid) {
        const QString answer = pool == PoolAnswer::Valid
            ? poolAnswer
            : allocatePoolCsn(tickets, pcb, poolZ, &serverReachable);
        settled = serverReachable && takeCsn(answer, acceptanceSuffix);
    } else {
        qWarning() << "Error CSN mismatch";
        const bool overwrite = ui->warningBox->isChecked()
            && askYesNo(QMessageBox::Critical, QStringLiteral("CSN ERROR"),
                        QStringLiteral("Mismatch between beacon CSN (%1)\nand database (%2).\n"
                                       "Overwrite beacon CSN?")
                            .arg(beaconCsn, poolAnswer),
                        QMessageBox::NoButton)
                == QMessageBox::Yes;
        if (overwrite && pool == PoolAnswer::Valid) {
            settled = takeCsn(poolAnswer, acceptanceSuffix);
        } else if (overwrite && serverReachable) {
            // No usable pool number for this PCB: a new one, keeping the ESN's suffix.
            const QString kept = esnIdentity(beaconEsn).suffix;
            const QString suffix = kept.isEmpty() ? acceptanceSuffix : kept;
            const QString answer = allocatePoolCsn(tickets, pcb, poolZ, &serverReachable);
            settled = serverReachable && takeCsn(answer, suffix);
        }
    }
    delete tickets;
    if (settled && beaconEsn != esnRead) {
        csnCheckEsn = beaconEsn;
        esnBeforeCsnCheck = esnRead;
        csnCheckPcb = pcb;
    }
    setOperationsEnabled(settled);
    // A beacon left without a serial number: the server is tested again.
    if (!serverReachable || (!settled && ui->csnSnText->text().isEmpty()))
        slotTimeOut();
}

void MwFactoryTab::slotTimeOut()
{
    serverTimer->stop();
    // Boxes run event loops: a test asked for while one runs (by a view's CSN check, a record
    // or the timer) is left to it.
    if (serverTestRunning)
        return;
    QScopedValueRollback<bool> running(serverTestRunning, true);
    if (UTicketSql::testConnection()) {
        ui->databaseLabel->setPixmap(QPixmap(QStringLiteral("images/serverGreen.png")));
        serverReachable = true;
        serverOutageTold = false;
        serverRetrying = false;
        return;
    }
    ui->databaseLabel->setPixmap(QPixmap(QStringLiteral("images/serverRed.png")));
    ui->databaseLabel->repaint();
    serverReachable = false;
    if (!ui->warningBox->isChecked())
        return;
    // One question per outage: after Retry the page keeps testing until the server answers;
    // after No the red picture stays until a test that an operation runs finds the server.
    if (!serverOutageTold) {
        serverOutageTold = true;
        serverRetrying = askYesNo(QMessageBox::NoIcon, QStringLiteral("Server not reachable."),
                                  QStringLiteral("Retry?"), QMessageBox::Yes)
            == QMessageBox::Yes;
    }
    if (serverRetrying)
        serverTimer->start(serverRetryMs);
}

QString MwFactoryTab::batteryExpiry() const
{
    return QStringLiteral("%1/%2")
        .arg(ui->battMonthSpin->value(), 2, 10, QLatin1Char('0'))
        .arg(ui->battYearSpin->value());
}

bool MwFactoryTab::serverUsable()
{
    if (!serverReachable)
        slotTimeOut();
    return serverReachable;
}

void MwFactoryTab::recordOnServer(const QStringList &values, const QString &operation,
                                  records::RecordKept kept)
{
    records::WriteOutcome outcome{records::WriteEnd::NotStored,
                                  QStringLiteral("the ticket server does not answer")};
    if (serverUsable()) {
        UTicketSql *tickets = new UTicketSql;
        outcome = tickets->addProgRecord(values, &serverReachable);
        delete tickets;
        if (outcome.stored())
            return;
        // Tested again: a server that answers has not taken the record; one that does not is
        // an outage, which its question tells.
        slotTimeOut();
    }
    // Nothing is dropped untold: in an outage too, only a record the local log keeps needs
    // no box of its own.
    if (serverReachable || kept != records::RecordKept::LocalLog)
        records::tellRecordNotStored(
            {operation, QStringLiteral("beacon ") + values.value(recordBeaconId),
             values.value(recordHexId)},
            outcome, kept);
}

void MwFactoryTab::slotResetBatt()
{
    const QString notReset = QStringLiteral("Nothing was reset or recorded.");
    if (!boardValuesRead(notReset))
        return;
    if (askYesNo(QMessageBox::NoIcon, QStringLiteral("Beacon history will be reset."),
                 QStringLiteral("Please confirm."), QMessageBox::No)
        != QMessageBox::Yes)
        return;
    if (!boardConfirm.confirmed(heldBoard, notReset,
                                QStringLiteral("Read All to read the board in front of the pen "
                                               "before resetting it.")))
        return;
    if (!heldIsOfBoard({ui->csnSnText->text(), heldIdentity(programmedProduct()).liveCode, QString()},
                       QStringLiteral("Nothing was reset.")))
        return;
    // The record names the identity the beacon holds, not one shown since.
    const HeldIdentity beacon = heldIdentity(programmedProduct());
    AwaitedRecord record;
    record.kind = Operation::ResetFactory;
    record.serverValues = QStringList{
        beacon.zNumber + QLatin1Char('-') + ui->csnSnText->text(), beacon.hexId,
        beacon.brand + QLatin1Char(' ') + beacon.product, QStringLiteral("Reset"), batteryExpiry(),
        ui->pcbSnText->text(), ui->batchEdit->text(), QString(), beacon.partNumber, QString(),
        QString(), QString(), QStringLiteral("VSR ") + programVersion};
    record.operation = beginOperation(Operation::ResetFactory);
    emit sigResetFactory();
    endOperation(record);
}
