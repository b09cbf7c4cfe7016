// The marine factory page's hex ID generation, programming and label printing.
#include "HexIDialog.h"
#include "MwFactoryTab.h"
#include "PrintChoiceDialog.h"
#include "ULogSql.h"
#include "UPrefSql.h"
#include "UProdSql.h"
#include "UPrompt.h"
#include "UTicketRecordBox.h"
#include "beaconDataFile.h"
#include "beaconPaths.h"
#include "coderProduct.h"
#include "factoryChecks.h"
#include "factoryMessage.h"
#include "identityFitBox.h"
#include "esnText.h"
#include "liveCode.h"
#include "logPrompts.h"
#include "pageOperation.h"
#include "printClass.h"
#include "programVersion.h"
#include "programmingLog.h"
#include "rlsCountries.h"
#include "ui_MwFactoryTab.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

using namespace factoryMessage;

namespace {

// The number of texts a HexIDialog list must hold before askHexId may index it: it reads entry 0
// as the Hex ID and entry 2 as the message for the LiveCode.
constexpr int hexIdListSize = 3;
const QString redMark = QStringLiteral("QLineEdit { background-color: red }");

// Shows a text that needs no decision: Close is the one button and the answer is dropped, so the
// caller has to return by itself.
void closeBox(const QString &text)
{
    UPromptRequest box;
    box.text = text;
    box.buttons = QMessageBox::Close;
    UPrompt::ask(box);
}

}

// Takes the Hex ID and CSN as the page shows them now, but the product through programmedProduct,
// so it can differ from the name in the version box.
QStringList MwFactoryTab::buildProductInfos(UProdSql *catalogue)
{
    return coderProductInfos::build(ui->hexIdText->text(), ui->csnSnText->text(),
                                    namedProduct(catalogue, programmedProduct(catalogue)));
}

// Builds an identity without a dialog from the product's protocols and TAC list, the chosen
// country and the CSN. Each early return leaves beaconLiveCode, liveCodeMadeFor and the Hex ID
// text untouched, and slotHexIdButton relies on that to tell that nothing new was produced.
void MwFactoryTab::generateDefaultHexId()
{
    UProdSql *catalogue = new UProdSql;
    const QString product = programmedProduct(catalogue);
    // A null list ends the method without a message. Otherwise the list belongs to this method and
    // is deleted once the protocol is chosen.
    QStringList *allowed = allowedProtocolsOf(catalogue, product);
    const QStringList tacs = allowed ? catalogue->getTacList(product) : QStringList();
    delete catalogue;
    if (!allowed)
        return;
    const QString protocol = firstTemplateProtocol(*allowed);
    delete allowed;
    if (protocol.isEmpty()) {
        closeBox(QStringLiteral("Serial protocols not found in list of allowed protocols"));
        return;
    }
    const int csn = coderProductInfos::serialNumber(ui->csnSnText->text());
    // The helper returns true when it refuses the serial, so a CSN outside the TAC list stops
    // here, before a message is built from it.
    if (refuseSerialBeyondTacs(this, serialTac::tacOfSerial(tacs, csn)))
        return;
    // The country is the number in the first three characters: "232 - United Kingdom" gives 232.
    // Text that does not start with three digits in this way, or an empty box, gives 0.
    const int country = ui->countryCodeBox->currentText().left(3).toInt();
    BuildError error = BuildError::None;
    const QString message = defaultMessage(protocol, country, csn, tacs, &error);
    switch (error) {
    case BuildError::None:
        break;
    case BuildError::UnknownProtocol:
    case BuildError::NoCountry:
        closeBox(QStringLiteral("No country chosen for the default Hex ID."));
        return;
    case BuildError::NoTac:
        closeBox(QStringLiteral("No TAC for serial number %1 in the product's TAC list.").arg(csn));
        return;
    case BuildError::TacOutOfRange:
        closeBox(QStringLiteral("TAC %1 does not fit the %2 protocol.")
                     .arg(tacOfSerial(tacs, csn))
                     .arg(protocol));
        return;
    }
    ui->hexIdText->setText(hexIdFromMessage(message));
    // The LiveCode joins the new message with the PCB serial shown now. Noting the product marks
    // it as generated rather than read, which lets settleIdentity discard it when the product or
    // country changes.
    beaconLiveCode = newLiveCode(message, ui->pcbSnText->text());
    liveCodeMadeFor = product;
}

// Lets the operator compose the Hex ID in a dialog. The page changes only when the dialog is
// accepted, returns enough texts and passes the RLS check; otherwise the former identity stays.
void MwFactoryTab::askHexId()
{
    UProdSql *catalogue = new UProdSql;
    const QString product = programmedProduct(catalogue);
    // An empty optional means there are no product details to offer the dialog, so the method
    // gives up before creating it.
    const std::optional<QStringList> infos =
        productInfosForCoder(this, namedProduct(catalogue, product), ui->hexIdText->text(),
                             ui->csnSnText->text());
    if (!infos) {
        delete catalogue;
        return;
    }
    QStringList *productInfos = new QStringList(*infos);
    QStringList *allowed = allowedProtocolsOf(catalogue, product);
    delete catalogue;
    HexIDialog *dialog = new HexIDialog(this, productInfos, allowed);
    if (dialog->exec() == QDialog::Accepted) {
        const QStringList ids = dialog->hexIdList();
        // A list without its three texts (no coder library) counts as a cancelled dialog.
        if (ids.size() >= hexIdListSize) {
            // The check reads the decoded lines of the chosen ID, so it can only run after the
            // dialog was accepted. A refusal leaves both the LiveCode and the shown Hex ID as they
            // were.
            if (isRlsAllowed(dialog->decodedLines(), programFolder())) {
                beaconLiveCode = newLiveCode(ids.at(2), ui->pcbSnText->text());
                liveCodeMadeFor = product;
                ui->hexIdText->setText(ids.at(0));
            } else {
                UPrompt::warning(this, tr("RLS not Allowed"),
                                 QStringLiteral("Your country does not allowed RLS Protocol.\n"
                                                "If your country regulation has recently change, "
                                                "please contact client support."),
                                 QMessageBox::Close);
            }
        }
    }
    // The dialog was given pointers to both lists, so it goes first and the lists after it.
    delete dialog;
    delete productInfos;
    delete allowed;
}

// Generates an identity by default or by dialog, then looks in the programming log for the same
// Hex ID on another PCB. The operator can reject a clash or an unchecked ID, and the state from
// before the press is then put back.
void MwFactoryTab::slotHexIdButton()
{
    // The LiveCode and the product it was made for are saved as a pair. Restoring one without the
    // other would make settleIdentity treat a read identity as generated, or the reverse.
    const QString before = beaconLiveCode;
    const std::optional<QString> madeForBefore = liveCodeMadeFor;
    if (ui->defaultHexIdBox->isChecked())
        generateDefaultHexId();
    else
        askHexId();

    const QString hexId = ui->hexIdText->text();
    const QString pcb = ui->pcbSnText->text();
    QString otherPcb;
    ULogSql *log = new ULogSql;
    // Each query runs only after the one before it answered, so the last failure is the one.
    if (log->serialExistsForHexId(hexId) && log->serialExistsForPcb(pcb))
        otherPcb = programmingLog::otherPcb(log->pcbSerialsByHexId(hexId), pcb);
    // The error text is held by the log object, so it is taken before the object is deleted.
    const QString readFailure = log->lastError();
    delete log;
    // Asked about a LiveCode this press produced.
    const bool produced = !beaconLiveCode.isEmpty() && beaconLiveCode != before;
    // The warning box switches off both questions below; the new identity is then kept without
    // asking.
    const bool ask = produced && ui->warningBox->isChecked();
    bool keep = true;
    if (ask && !readFailure.isEmpty())
        keep = logPrompts::keepUncheckedHexId(hexId, readFailure);
    else if (ask && !otherPcb.isEmpty())
        keep = UPrompt::question(nullptr, QString(),
                                 QStringLiteral("Hex ID exist on another PCB. Keep it?"), QString())
            == QMessageBox::Yes;
    if (!keep) {
        beaconLiveCode = before;
        liveCodeMadeFor = madeForBefore;
        ui->hexIdText->setText(hexIdFromMessage(before));
    }
    // Red shows that the Hex ID on the page differs from the one held before the press. The mark
    // goes when showBeaconIdentity, startNewBoard or a Program run clears the style.
    if (beaconLiveCode != before)
        ui->hexIdText->setStyleSheet(redMark);
}

// Puts the identity last read from the beacon back on the page. Resetting liveCodeMadeFor marks it
// as not generated, so later product changes do not discard it.
void MwFactoryTab::showBeaconIdentity()
{
    beaconLiveCode = readLiveCode;
    liveCodeMadeFor.reset();
    ui->hexIdText->setText(liveCodeHexId(readLiveCode));
    ui->hexIdText->setStyleSheet(QString());
}

// Brings the identity in line after a product or country change. A generated LiveCode was built
// for the old pair, so the beacon's own is shown again, and with the default box ticked a new one
// is generated at once. A LiveCode that was read is not replaced by the first step.
void MwFactoryTab::settleIdentity()
{
    // slotUpdateAtp sets this while it changes several boxes, so that the half-changed
    // combinations in between do not generate an ID. It calls this method itself afterwards.
    if (identityChangesHeld)
        return;
    const QString product = programmedProduct();
    const QString country = ui->countryCodeBox->currentText();
    // Several signals can report one choice. An unchanged pair ends here, so the operator is not
    // asked about the same ID twice.
    if (product == settledProduct && country == settledCountry)
        return;
    // Stored before slotHexIdButton runs, because its dialogs and questions can let further events
    // in, and a repeated call with the same pair must then stop at the comparison above.
    settledProduct = product;
    settledCountry = country;
    if (liveCodeMadeFor)
        showBeaconIdentity();
    // A disabled button means the page may not generate an ID now, so the automatic press respects
    // it as a click would.
    if (ui->defaultHexIdBox->isChecked() && ui->hexIdButton->isEnabled())
        slotHexIdButton();
}

// Takes the product and country shown now as settled without touching the identity, so that the
// next settleIdentity reacts only to a later change.
void MwFactoryTab::settleIdentityOfRead()
{
    settledProduct = programmedProduct();
    settledCountry = ui->countryCodeBox->currentText();
}

// Programs the board in three stages. First come the checks and questions, none of which writes to
// the beacon; then the values are copied and checked against the board and the product; last, the
// writes go out between beginOperation and endOperation. Log and server records are made later, in
// slotOperationOutcome, once the outcome is known.
void MwFactoryTab::slotProgBeacon()
{
    const QString notProgrammed = QStringLiteral("Nothing was programmed or recorded.");
    if (!boardValuesRead(notProgrammed))
        return;
    UProdSql *catalogue = new UProdSql;
    const QString product = programmedProduct(catalogue);
    // The Z number is taken afresh from the catalogue for the product to be programmed, since the
    // field may hold another one. The data file, the model code and the records below all use this
    // text.
    ui->zNbText->setText(QString::number(catalogue->getZNumber(product)));
    const QString zNumber = ui->zNbText->text();
    const QString path = beaconDataFile(zNumber);
    if (!QFile::exists(path)) {
        delete catalogue;
        UPrompt::information(this, QStringLiteral("Vessora"),
                             QStringLiteral("vqx file is missing (%1)").arg(path),
                             QMessageBox::Close);
        return;
    }
    const QString csn = ui->csnSnText->text();
    // Accepts 1 to 999999. An empty or non-numeric text fails the conversion, and 0 and 1000000
    // fail the range.
    bool csnOk = false;
    const int csnNumber = csn.toInt(&csnOk, 10);
    if (!csnOk || csnNumber <= 0 || csnNumber > 999999) {
        delete catalogue;
        UPrompt::warning(nullptr, QString(),
                         QStringLiteral("No serial number (CSN) to program: the beacon has none "
                                        "and the ticket server gave none."));
        return;
    }
    // Writing anything but a whole record would wipe the beacon's LiveCode.
    if (!isLiveCodeRecord(beaconLiveCode)) {
        delete catalogue;
        UPrompt::warning(nullptr, QString(),
                         QStringLiteral("No valid LiveCode to program: read the beacon or "
                                        "generate a Hex ID first."));
        return;
    }
    // The product's options decide whether there is an AIS identity. Without AIS the text stays
    // empty, and its line in the question and its write to the beacon are both left out.
    const bool ais = catalogue->getOptions(product).contains(QLatin1String("AIS"));
    const QString mmsi = ais ? factoryChecks::aisIdentity(
                                   catalogue->beaconTypeByZNumber(zNumber.toInt()), csnNumber)
                             : QString();
    const bool corda = catalogue->getProjectName(product) == QLatin1String("CORDA");
    delete catalogue;

    QString details = QStringLiteral("Load file: %1\r\n").arg(QFileInfo(path).fileName())
        + QStringLiteral("Hex ID: %1\r\n").arg(ui->hexIdText->text())
        + QStringLiteral("CSN: %1\r\n").arg(csn);
    if (ais)
        details += QStringLiteral("AIS Tx ID: %1\r\n").arg(mmsi);
    if (UPrompt::question(nullptr, QString(), QStringLiteral("Programmed Information"), details)
        != QMessageBox::Yes)
        return;
    // The board answered for is the one programmed and recorded.
    if (!boardConfirm.confirmed(heldBoard, notProgrammed,
                                QStringLiteral("Read All to read the board in front of the pen "
                                               "before programming it.")))
        return;

    // Everything the writes and records need, taken before the first emission: the import
    // makes the main window show the beacon again, which refreshes the view.
    const QString liveCode = beaconLiveCode;
    // These copies are used from here on in place of the widgets, which an import may change while
    // the writes are still being sent.
    const QString hexId = ui->hexIdText->text();
    const bool unprogrammed = ui->atpBox->isChecked();
    const QString countryLine = ui->countryCodeBox->currentText();
    const QString brand = ui->brandBox->currentText();
    const QString pcb = ui->pcbSnText->text();
    const QString batch = ui->batchEdit->text();
    const QString partNumber = ui->partNbText->text();
    const QString identFix = pcbIdentFix;
    // The CSN, the LiveCode and the PCB identification fix must belong to the board last read.
    // This comes after the confirmation, because the confirming read can bring in another board.
    if (!heldIsOfBoard({csn, liveCode, identFix}, QStringLiteral("Nothing was written.")))
        return;

    // The acceptance-test form keeps the home country without the operator choosing it, and
    // the board's test identity whatever its protocol.
    catalogue = new UProdSql;
    const identityFit::Programmed target = programmedIdentity(
        catalogue, product, csn,
        unprogrammed ? std::nullopt : identityFit::countryOfLine(countryLine),
        unprogrammed ? ProtocolCheck::Any : ProtocolCheck::ProductLists);
    delete catalogue;
    // Compares the copied LiveCode and Hex ID with the product, CSN and country they are about to
    // be written for. A mismatch stops the run while nothing has been sent.
    if (!identityFitsWrite(liveCode, hexId, target))
        return;

    // The product's data file as it reads now, before anything is written or recorded.
    const QString fileRefusal = dataFileRefusal(path);
    if (!fileRefusal.isEmpty()) {
        UPrompt::warning(nullptr, QStringLiteral("Vessora"), fileRefusal, QMessageBox::Close);
        return;
    }

    // The use of the country is noted only here, after the last check that can refuse, so an
    // abandoned attempt does not count.
    UPrefSql *preferences = new UPrefSql;
    preferences->incMidUse(countryLine);
    delete preferences;

    // Worked out before the import, from the fields the beacon holds now and the data file. The
    // texts travel in the record and are shown only if the operation succeeds.
    const StatusTexts status = statusAsProgrammed(path, zNumber, ais ? mmsi : QString());

    // The ESN chosen here is kept in beaconEsn, so a second attempt on the same board starts from
    // it and not from the earlier value.
    const QString esn = factoryChecks::esnForProgramming(beaconEsn, unprogrammed, corda);
    beaconEsn = esn;

    catalogue = new UProdSql;
    const QString bodyMark = catalogue->getBodyMark(product);
    delete catalogue;
    AwaitedRecord record;
    record.kind = Operation::Program;
    record.logRecord = QStringList{csn, product, brand, hexId, zNumber, pcb, status.ais, status.gnss};
    // The positions matter: slotPrintLabels sends the same thirteen values in the same order, and
    // the empty texts hold the places that Program has nothing for. Z number 1234 with CSN 567
    // makes the first value "1234-567".
    record.serverValues = QStringList{
        zNumber + QLatin1Char('-') + csn, hexId, brand + QLatin1Char(' ') + product,
        unprogrammed ? QStringLiteral("Unprog") : QStringLiteral("Prog"), QString(), pcb, batch,
        QString(), partNumber, bodyMark, QString(), QString(), QStringLiteral("VSR ") + programVersion};
    record.status = status;
    // Provisional until the outcome arrives: recordProgramming moves it to programmed, and a
    // failure drops it.
    programming = ProgrammedBeacon{pcb, brand, product, zNumber, partNumber, countryLine,
                                   unprogrammed, liveCode};
    // The import and the writes below have to be sent after this call and before endOperation,
    // because the two signals mark which requests share one outcome.
    record.operation = beginOperation(Operation::Program);

    // The product's data file first: its values never replace the identity written after it.
    emit sigImportParam(path);
    if (!identFix.isEmpty())
        emit sigWriteParam(QLatin1String(beaconPath::pcbIdent), identFix);
    emit sigWriteParam(QLatin1String(beaconPath::liveCode), liveCode);
    emit sigWriteParam(QLatin1String(beaconPath::esn), toHexAscii(esn, esnHexLength));
    // The model code is the Z number as four hexadecimal digits with leading zeros: 1234 is
    // written as "04d2".
    emit sigWriteParam(QLatin1String(beaconPath::modelCode),
                       QStringLiteral("%1").arg(zNumber.toInt(), 4, 16, QLatin1Char('0')));
    // The identity goes out as eight hexadecimal digits with leading zeros, so 970012345 becomes
    // "39d136b9".
    if (ais)
        emit sigWriteParam(QLatin1String(beaconPath::mmsi),
                           QStringLiteral("%1").arg(mmsi.toUInt(), 8, 16, QLatin1Char('0')));
    emit sigWriteParams();

    // The page's own identity is what was written until a read shows otherwise.
    beaconLiveCode = liveCode;
    // Both copies now hold the written LiveCode, and nothing counts as generated any more. A later
    // change of product therefore does not discard it.
    readLiveCode = liveCode;
    liveCodeMadeFor.reset();
    ui->hexIdText->setText(hexId);
    ui->hexIdText->setStyleSheet(QString());
    // This has to be the last step, since the outcome can be delivered inside the call and works
    // with the state set above.
    endOperation(record);
}

// Announces an operation and returns its name. The running number makes names differ, as in
// "Program 1" and "Reset Factory 2", so that a late outcome is not taken for that of a newer run.
QString MwFactoryTab::beginOperation(Operation kind)
{
    const QString operation =
        QStringLiteral("%1 %2")
            .arg(kind == Operation::Program ? QStringLiteral("Program")
                                            : QStringLiteral("Reset Factory"))
            .arg(++operationsAsked);
    emit sigOperationBegin(operation);
    return operation;
}

void MwFactoryTab::endOperation(const AwaitedRecord &record)
{
    // Stored before the signal is sent: an outcome that arrives during the emission would
    // otherwise find nothing awaited and be dropped.
    awaited = record;
    // The outcome comes once the window has run the requests (at once without a connection).
    emit sigOperationEnd(record.operation);
}

// Finishes the awaited operation. Success leads to the records, while any other outcome records
// nothing and tells the operator to start again. Outcomes with another name are ignored.
void MwFactoryTab::slotOperationOutcome(QString operation, int outcome, QString report)
{
    if (!awaited || awaited->operation != operation)
        return;
    // The record is copied and the awaited one cleared before any box opens, so a repeated outcome
    // for the same operation cannot record it twice.
    const AwaitedRecord record = *awaited;
    awaited.reset();
    if (outcome == int(PageOperation::Outcome::AllTaken)) {
        if (record.kind == Operation::Program)
            recordProgramming(record);
        else
            recordOnServer(record.serverValues, QStringLiteral("Reset Factory"),
                           records::RecordKept::Nowhere);
        return;
    }
    const bool program = record.kind == Operation::Program;
    if (program)
        programming.reset();
    UPromptRequest box;
    box.icon = QMessageBox::Warning;
    box.text = program ? QStringLiteral("Program did not complete: the beacon is not programmed "
                                        "and nothing was recorded.")
                       : QStringLiteral("Reset Factory did not complete: nothing was recorded.");
    box.informativeText = report + QStringLiteral("\n\nPlug the pen in, Connect, Read All and run %1 "
                                                  "again.")
                                       .arg(program ? QStringLiteral("Program")
                                                    : QStringLiteral("Reset Factory"));
    if (program)
        box.informativeText += QStringLiteral(" The board gets the same CSN again.");
    box.buttons = QMessageBox::Close;
    UPrompt::ask(box);
}

// Runs only after every request was taken. It shows the new status, makes the provisional beacon
// the programmed one, and then stores the run in the local log and on the server.
void MwFactoryTab::recordProgramming(const AwaitedRecord &record)
{
    showStatus(record.status);
    programmed = programming;
    programming.reset();
    ULogSql *log = new ULogSql;
    const bool logged = log->addProgramming(record.logRecord);
    // A failed log entry is reported but does not hold back the server record. The last argument
    // below tells recordOnServer whether a local copy exists.
    if (!logged)
        logPrompts::reportRecordNotStored(record.logRecord, log->lastError());
    delete log;
    recordOnServer(record.serverValues, QStringLiteral("Program"),
                   logged ? records::RecordKept::LocalLog : records::RecordKept::Nowhere);
}

// Returns an empty text when the data file can be taken completely, and otherwise the reason for
// the operator. A file refused as a whole and a file with some refused lines get different texts,
// but either one stops Program.
QString MwFactoryTab::dataFileRefusal(const QString &path) const
{
    const QString file = QFileInfo(path).fileName();
    const BeaconDataFile::ImportResult result =
        BeaconDataFile::check(BeaconDataFile::read(path), beaconFields);
    if (result.outcome != BeaconDataFile::ImportResult::Imported)
        return BeaconDataFile::fileRefusalText(file, result);
    if (result.complete())
        return QString();
    return QStringLiteral("%1 has lines that cannot be taken:\n%2\nNothing was written.")
        .arg(file, BeaconDataFile::refusalList(result));
}

// Compares held values with the board last read and returns true when nothing disagrees. Otherwise
// it logs the misfits, shows them one per line and returns false; nothingDone tells the operator
// what the caller has left undone.
bool MwFactoryTab::heldIsOfBoard(const factoryBoard::Held &held, const QString &nothingDone)
{
    const QStringList misfits = factoryBoard::notOfBoard(held, boardAsRead());
    if (misfits.isEmpty())
        return true;
    qWarning().noquote() << "MwFactoryTab: not of the board read:" << misfits.join(QLatin1String("; "));
    UPromptRequest box;
    box.icon = QMessageBox::Warning;
    // A board without a PCB identification is named as its line names it.
    const QString pcb = ui->pcbSnText->text().isEmpty() ? ui->pcbSnText->placeholderText()
                                                        : ui->pcbSnText->text();
    box.text = QStringLiteral("Not of the board in front of the pen (PCB %1).").arg(pcb);
    box.informativeText = nothingDone + QLatin1Char('\n') + misfits.join(QLatin1Char('\n'))
        + QStringLiteral("\nRead the beacon again.");
    box.buttons = QMessageBox::Close;
    UPrompt::ask(box);
    return false;
}

// True while the page still matches the last successful Program run. Changing the PCB, product,
// country, acceptance-test box or Hex ID makes it false, and returning to the old values makes it
// true again. LiveCodes are compared by their Hex ID, not by their whole text.
bool MwFactoryTab::isProgrammed()
{
    return programmed && programmed->pcb == ui->pcbSnText->text()
        && programmed->product == programmedProduct()
        && programmed->countryLine == ui->countryCodeBox->currentText()
        && programmed->unprogrammed == ui->atpBox->isChecked()
        && liveCodeHexId(programmed->liveCode) == liveCodeHexId(beaconLiveCode);
}

// Finds the identity to print. If the last programmed beacon has the same PCB and Hex ID as the
// one held, its stored brand, product and numbers are used, even when the boxes have been changed
// since. Otherwise the values come from the page.
MwFactoryTab::HeldIdentity MwFactoryTab::heldIdentity(const QString &shownProduct) const
{
    // The LiveCode read from the beacon wins over one generated on the page, which may not have
    // been written yet.
    const QString held = readLiveCode.isEmpty() ? beaconLiveCode : readLiveCode;
    if (programmed && programmed->pcb == ui->pcbSnText->text()
        && liveCodeHexId(programmed->liveCode) == liveCodeHexId(held))
        return {programmed->brand, programmed->product, programmed->zNumber,
                programmed->partNumber, programmed->liveCode, liveCodeHexId(programmed->liveCode)};
    // Without any LiveCode, the Hex ID falls back to the text shown on the page.
    return {ui->brandBox->currentText(),
            shownProduct,
            ui->zNbText->text(),
            ui->partNbText->text(),
            held,
            held.isEmpty() ? ui->hexIdText->text() : liveCodeHexId(held)};
}

// Prints the chosen documents for the beacon and records the printing on the server. A beacon that
// was not programmed as shown can still be printed for, once the operator agrees or when warnings
// are switched off.
void MwFactoryTab::slotPrintLabels()
{
    const QString notPrinted = QStringLiteral("Nothing was printed or recorded.");
    if (!boardValuesRead(notPrinted))
        return;
    if (!isProgrammed() && ui->warningBox->isChecked()
        && UPrompt::question(nullptr, QString(), QStringLiteral("Beacon has not been programmed."),
                             QStringLiteral("Do you want print forms?"),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               != QMessageBox::Yes)
        return;
    UProdSql *catalogue = new UProdSql;
    // Labels and the record carry the identity the beacon holds, not one shown since.
    const HeldIdentity beacon = heldIdentity(programmedProduct(catalogue));
    const QString &product = beacon.product;
    const QString beaconType = catalogue->getBeaconType(product);
    const QString bodyMark = catalogue->getBodyMark(product);
    delete catalogue;

    // One entry per document, in the order of printChoices. The second is offered for a PLB only
    // and the last for an EPIRB only, so another type gets neither.
    QList<bool> enabled{true, beaconType == QLatin1String("PLB"), true, true, true,
                        beaconType == QLatin1String("EPIRB")};
    PrintChoiceDialog chooser(nullptr, &enabled, &printChoices);
    if (chooser.exec() != QDialog::Accepted)
        return;

    // Confirmed after the dialog, as the operator may have put another board in front of the pen
    // while choosing.
    if (!boardConfirm.confirmed(heldBoard, notPrinted,
                                QStringLiteral("Read All to read the board in front of the pen "
                                               "before printing for it.")))
        return;
    // Printing writes no PCB identification, so that value is passed empty.
    if (!heldIsOfBoard({ui->csnSnText->text(), beacon.liveCode, QString()},
                       QStringLiteral("Nothing was printed.")))
        return;

    // Filled completely before the printer class gets its address, and declared before it, so the
    // record outlives the printer object.
    LabelPrintRecord record;
    record.unprogrammed = ui->atpBox->isChecked();
    record.beaconType = beaconType;
    record.brand = beacon.brand;
    record.productName = product;
    record.serialNumber = ui->csnSnText->text();
    record.zNumber = beacon.zNumber;
    record.hexId = beacon.hexId;
    record.liveCode = beacon.liveCode;
    record.batchNumber = ui->batchEdit->text();
    record.setAisId(ui->aisText->text());
    record.setServiceDates(ui->hruMonthSpin->value(), ui->hruYearSpin->value(),
                           ui->battMonthSpin->value(), ui->battYearSpin->value());

    printClass printer(this, &record);
    // Keeps the ticks for the next time the dialog opens.
    printChoices = chooser.checkedChoices();
    // Only the documents offered for this beacon type; the ticks of the others are kept.
    printer.printChosen(chooser.printableChoices());

    // The same layout as Program's server values, with "Print" in the fourth place and the battery
    // expiry in the fifth. No local log entry is made here, hence Nowhere.
    recordOnServer({beacon.zNumber + QLatin1Char('-') + ui->csnSnText->text(), beacon.hexId,
                    beacon.brand + QLatin1Char(' ') + product, QStringLiteral("Print"),
                    batteryExpiry(), ui->pcbSnText->text(), ui->batchEdit->text(), QString(),
                    beacon.partNumber, bodyMark, QString(), QString(),
                    QStringLiteral("VSR ") + programVersion},
                   QStringLiteral("Print"), records::RecordKept::Nowhere);
}
