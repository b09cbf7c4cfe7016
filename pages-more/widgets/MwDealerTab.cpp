/*
 * Shows what a connected beacon board holds and runs the dealer's work on it: choosing a product,
 * generating an identity, programming and printing. Lists of read parameters come in from the main
 * window and fill the lines, while writes go out as signals whose outcome comes back later by
 * operation name. The held LiveCode is the source of the Hex ID that is programmed, logged and
 * printed; the editable line is only compared with it. Changes of brand or product judge a
 * generated identity again. Programming and printing both need a board read whole, a line that
 * shows the held ID, and a last confirming read of the board.
 */
#include "MwDealerTab.h"
#include "HexIDialog.h"
#include "HexIdCoderInterface.h"
#include "PluginLoader.h"
#include "PrintChoiceDialog.h"
#include "PrinterSettingsDialog.h"
#include "ULogSql.h"
#include "UProdSql.h"
#include "UPrompt.h"
#include "USiteSettings.h"
#include "beaconPaths.h"
#include "beaconStatusLines.h"
#include "beaconValues.h"
#include "boardValues.h"
#include "coderProduct.h"
#include "esnIdentity.h"
#include "gnssText.h"
#include "hexDecoderUrl.h"
#include "identityFitBox.h"
#include "liveCode.h"
#include "logPrompts.h"
#include "pageOperation.h"
#include "pcbIdentity.h"
#include "printClass.h"
#include "programmingLog.h"
#include "unreadValues.h"
#include "widgetGroups.h"
#include "ui_MwDealerTab.h"

#include <QDebug>
#include <QDesktopServices>
#include <QUrl>

using namespace beaconValues;

namespace {

// The board held as lines and boxes name it: its PCB identification's text, or what it lacks.
QString boardName(const boardRead::Board &board, const QString &pcbLine)
{
    return board.identHex.isEmpty() ? pcbLine : pcbIdentName(board.identHex);
}

// The fewest texts the dialog's list may have: slotHexIdButton takes entries 0 and 2, so a shorter
// list would be indexed past its end.
constexpr int hexIdListSize = 3;

bool isHexText(const QString &text, int length)
{
    // The length must match exactly, so blanks around an otherwise good ID make the test fail.
    return text.size() == length && isHexDigits(text);
}

// Lengths of the hex IDs and messages the web decoder takes.
bool isDecodableHexId(const QString &text)
{
    // Only these exact lengths pass: 15 hex digits are accepted, while 14 or 16 are refused.
    for (int length : {15, 22, 28, 30, 36}) {
        if (isHexText(text, length))
            return true;
    }
    return false;
}

// Goes by the product's name alone and is case-sensitive. It decides whether the auto-release box
// can be changed; whether the box is ticked comes from the catalogue's options instead.
bool namesAutoRelease(const QString &product)
{
    return product.contains(QLatin1String("Manual")) || product.contains(QLatin1String("Auto"));
}

// The page's value lines by the parameters they show.
QList<unreadValues::ValueLine> valueLines(Ui::MwDealerTab *ui)
{
    return unreadValues::valueLines(ui, ui->modelText);
}

// Sentence parts for the boxes that refuse an operation: what waits, what was not done, and what
// the operator has to do first.
const QString programWaiting = QStringLiteral("Program and Print wait");
const QString notProgrammed = QStringLiteral("Nothing was programmed or recorded.");
const QString readBeforeProgramming =
    QStringLiteral("Read All to read the board in front of the pen before programming it.");
const QString notPrinted = QStringLiteral("Nothing was printed.");
const QString readBeforePrinting =
    QStringLiteral("Read All to read the board in front of the pen before printing for it.");

}

MwDealerTab::MwDealerTab(QWidget *parent)
    : QWidget(parent), ui(new Ui::MwDealerTab), coderLibrary(nullptr)
{
    // One unticked entry for each printable document, so the first print dialog starts with
    // nothing chosen. Later ticks are kept here while the page lives.
    for (int i = 0; i < printDocumentCount; ++i)
        printChoices.append(false);
    ui->setupUi(this);
    // The read that confirms the board before an operation gives it an identity.
    boardConfirm.setPage(
        [this] {
            // The read is only asked for here; its answer comes back through slotSetInformations.
            // The result tells whether anything is connected to the signal, since without a
            // receiver no answer could come.
            emit sigReadParam(QString::fromLatin1(boardRead::identityGroup), QString());
            return receivers(SIGNAL(sigReadParam(QString, QString))) > 0;
        },
        [this] { holdNoBoard(); });
    // The box is hidden but still in use: its tick decides whether the HRU date fields are
    // enabled.
    ui->autoBox->hide();
    connect(ui->hexIdButton, SIGNAL(clicked(bool)), this, SLOT(slotHexIdButton()));
    connect(ui->resetButton, SIGNAL(clicked(bool)), this, SLOT(slotResetBatt()));
    connect(ui->printButton, SIGNAL(clicked(bool)), this, SLOT(slotPrintLabels()));
    connect(ui->progButton, SIGNAL(clicked(bool)), this, SLOT(slotProgBeacon()));
    connect(ui->helpButton, SIGNAL(clicked(bool)), this, SLOT(slotRegistration()));
    connect(ui->decodeButton, SIGNAL(clicked(bool)), this, SLOT(slotDecodeCospas()));
    // textChanged also fires when the code sets the line, so a read or a generated ID is decoded
    // in the same way as one typed by the operator.
    connect(ui->hexIdText, SIGNAL(textChanged(QString)), this, SLOT(slotDecodeHexId(QString)));
    connect(ui->brandBox, SIGNAL(currentIndexChanged(QString)), this, SLOT(slotUpdateBrand(QString)));
    connect(ui->versionBox, SIGNAL(currentIndexChanged(QString)), this,
            SLOT(slotUpdateVersion(QString)));
    connect(ui->settingsButton, SIGNAL(clicked(bool)), this, SLOT(slotPrinterSettings()));
}

MwDealerTab::~MwDealerTab()
{
    // Still null when no Hex ID text was ever decoded, which delete accepts.
    delete coderLibrary;
    delete ui;
}

// Leaves listsTaken alone, so the count of transfers already taken carries on across boards. The
// text lines are not cleared here either; callers that need them empty do that themselves.
void MwDealerTab::forgetBoard()
{
    liveCode.clear();
    readLiveCode.clear();
    liveCodeMadeFor.reset();
    beaconEsn.clear();
    heldBoard = boardRead::Board();
    boardUnread = false;
    // An empty list of paths means that no line is marked as unread.
    unreadValues::mark(valueLines(ui), QStringList());
}

void MwDealerTab::holdNoBoard()
{
    // forgetBoard replaces heldBoard and resets boardUnread. The board is therefore saved and put
    // back, because boardValuesRead later picks its box by heldBoard.none, and the flag is set
    // only afterwards.
    const boardRead::Board none = heldBoard;
    forgetBoard();
    heldBoard = none;
    const QList<unreadValues::ValueLine> lines = valueLines(ui);
    boardUnread = true;
    // Passing the paths of all the value lines marks every one of them as not read.
    unreadValues::mark(lines, unreadValues::pathsOf(lines));
    setEnabledAll({ui->progButton, ui->printButton}, false);
}

void MwDealerTab::slotClear()
{
    boardConfirm.takeClear();
    // Must come before the boxes are cleared: clearing them can run the brand and product slots,
    // and with liveCodeMadeFor already empty these find no generated identity to judge and show no
    // box about a dropped ID.
    forgetBoard();
    ui->aisText->clear();
    ui->gnssText->clear();
    ui->brandBox->clear();
    ui->hexIdText->clear();
    ui->csnSnText->clear();
    ui->modelText->clear();
    ui->pcbSnText->clear();
    ui->versionBox->clear();
    ui->batteryText->clear();
    ui->selfTestText->clear();
    ui->gnssTestText->clear();
    ui->prodActiveText->clear();
    // infoBox being disabled is also a sign for slotSetInformations, which enables it and the
    // reset button again when the next list arrives.
    setEnabledAll({ui->infoBox, ui->helpButton, ui->progButton, ui->resetButton, ui->printButton,
                   ui->hexIdButton, ui->decodeButton}, false);
}

void MwDealerTab::enableAutoBoxByName()
{
    ui->autoBox->setEnabled(namesAutoRelease(ui->versionBox->currentText()));
}

// The HRU month, year and label follow the tick of the auto-release box, not whether that box is
// enabled. Call it after each change of the tick.
void MwDealerTab::enableHruByAutoBox()
{
    const bool hru = ui->autoBox->isChecked();
    ui->hruYearSpin->setEnabled(hru);
    ui->hruMonthSpin->setEnabled(hru);
    ui->hruLabel->setEnabled(hru);
}

void MwDealerTab::slotSetEnable(bool enable)
{
    boardConfirm.takeEnable(enable);
    setEnabledAll({ui->infoBox, ui->brandBox, ui->versionBox, ui->helpButton,
                   ui->resetButton, ui->hexIdButton, ui->decodeButton,
                   ui->battYearSpin, ui->battMonthSpin}, enable);
    // Program and Print wait for the values of a board not read whole.
    ui->progButton->setEnabled(enable && !boardUnread);
    ui->printButton->setEnabled(enable && !boardUnread);
    // When disabling, the auto-release box may still be ticked, and enableHruByAutoBox would then
    // enable the date fields. They are switched off directly for that reason.
    if (enable) {
        enableAutoBoxByName();
        enableHruByAutoBox();
    } else {
        ui->hruMonthSpin->setEnabled(false);
        ui->hruYearSpin->setEnabled(false);
    }
}

// Lists the brand's products again and takes over the options of the one now selected. The model
// line stays as it is, unlike in slotUpdateVersion.
void MwDealerTab::slotUpdateBrand(QString brand)
{
    // Clearing and filling the box would otherwise run slotUpdateVersion for passing selections,
    // and that slot rewrites the model line which the filter below reads.
    disconnect(ui->versionBox, SIGNAL(currentIndexChanged(QString)), this,
               SLOT(slotUpdateVersion(QString)));
    ui->versionBox->clear();
    UProdSql *catalogue = new UProdSql;
    // With a model known, only the brand's products of that Z number are offered; without one, all
    // products of the brand are.
    if (!ui->modelText->text().isEmpty())
        ui->versionBox->addItems(
            catalogue->productsByBrandAndZNumber(ui->modelText->text().toInt(), brand));
    else
        ui->versionBox->addItems(catalogue->productsByBrand(brand));
    ui->autoBox->setChecked(catalogue->getOptions(ui->versionBox->currentText())
                                .contains(QLatin1String("AUTORELEASE")));
    delete catalogue;
    enableAutoBoxByName();
    enableHruByAutoBox();
    connect(ui->versionBox, SIGNAL(currentIndexChanged(QString)), this,
            SLOT(slotUpdateVersion(QString)));
    // Comes last, because the check reads the product box, which must have its final content by
    // then.
    keepIdentityFittingProduct();
}

void MwDealerTab::slotUpdateVersion(QString product)
{
    UProdSql *catalogue = new UProdSql;
    ui->autoBox->setChecked(catalogue->getOptions(product).contains(QLatin1String("AUTORELEASE")));
    ui->autoBox->setEnabled(namesAutoRelease(product));
    // Set before the identity check below, since programmedProduct reads this line too.
    // slotProgBeacon also goes by it when it decides what to write for the GNSS parameter.
    ui->modelText->setText(QString::number(catalogue->getZNumber(product)));
    delete catalogue;
    enableHruByAutoBox();
    keepIdentityFittingProduct();
}

// Lists the brands and products of one Z number and keeps the earlier choices where they are still
// offered; otherwise the first entry stays selected. The caller must have disconnected both boxes'
// change slots, as the clearing and filling here would set them off.
void MwDealerTab::fillModelsByZNumber(UProdSql *catalogue, int zNumber)
{
    const QString brand = ui->brandBox->currentText();
    const QString product = ui->versionBox->currentText();
    ui->brandBox->clear();
    ui->versionBox->clear();
    ui->brandBox->addItems(catalogue->brandsByZNumber(zNumber));
    // The kept brand first, so that the products listed are that brand's.
    const int brandIndex = ui->brandBox->findText(brand);
    // findText answers -1 for a brand this Z number does not have, and the selection made by
    // filling the box then stands.
    if (brandIndex >= 0)
        ui->brandBox->setCurrentIndex(brandIndex);
    ui->versionBox->addItems(
        catalogue->productsByBrandAndZNumber(zNumber, ui->brandBox->currentText()));
    const int productIndex = ui->versionBox->findText(product);
    if (productIndex >= 0)
        ui->versionBox->setCurrentIndex(productIndex);
    enableAutoBoxByName();
}

// Takes a list of read parameters in a fixed order: sort out a confirming read, decide which board
// the list belongs to, drop the old board if it changed, fill the lines, then mark what is still
// unread and hold back Program and Print.
void MwDealerTab::slotSetInformations(QList<UNvField> nvfields)
{
    // The confirming read's answer is not taken as the board held: its transfers count as taken.
    if (boardConfirm.takeList(nvfields)) {
        // qMax keeps the counter from going back when a list holds older transfers than those
        // already taken.
        listsTaken = qMax(listsTaken, boardRead::latestTransfer(nvfields));
        return;
    }
    const QList<unreadValues::ValueLine> lines = valueLines(ui);
    const boardValues::Taken taken =
        boardValues::take(heldBoard, listsTaken, nvfields, unreadValues::pathsOf(lines));
    listsTaken = taken.latest;
    // Another board in front of the pen: nothing of the board before it stays. The product
    // chosen stays, as across a model code read.
    if (taken.anotherBoard) {
        forgetBoard();
        for (const unreadValues::ValueLine &value : lines)
            value.line->clear();
    }
    // Must follow forgetBoard above, which resets both the board and the unread flag and would
    // wipe the new values.
    heldBoard = taken.board;
    boardUnread = taken.operationsWait || heldBoard.none;
    // What the beacon holds is shown: no generated identity outlives a read of the LiveCode.
    if (liveCodeMadeFor && taken.freshIn(nvfields, beaconPath::liveCode))
        showBeaconIdentity();
    UProdSql *catalogue = new UProdSql;
    beaconStatusLines status({ui->aisText, ui->gnssText, ui->gnssTestText, ui->selfTestText,
                              ui->prodActiveText, ui->batteryText, ui->modelText});
    for (const UNvField &field : nvfields) {
        const QString path = field.fullName();
        const QString value = field.beaconValue();
        // A value not of the board is unknown; the board's identity is taken as read.
        if (!taken.known(field) || (boardValues::isIdentity(path) && !taken.fresh(field)))
            continue;
        if (path == QLatin1String(beaconPath::modelCode)) {
            const int zNumber = hexNumber(value);
            ui->modelText->setText(QString::number(zNumber));
            // Both slots are off while the boxes are refilled. Otherwise slotUpdateBrand would
            // refill the products in between, and slotUpdateVersion would replace the model just
            // read with that of a passing selection.
            disconnect(ui->brandBox, SIGNAL(currentIndexChanged(QString)), this,
                       SLOT(slotUpdateBrand(QString)));
            disconnect(ui->versionBox, SIGNAL(currentIndexChanged(QString)), this,
                       SLOT(slotUpdateVersion(QString)));
            fillModelsByZNumber(catalogue, zNumber);
            connect(ui->brandBox, SIGNAL(currentIndexChanged(QString)), this,
                    SLOT(slotUpdateBrand(QString)));
            connect(ui->versionBox, SIGNAL(currentIndexChanged(QString)), this,
                    SLOT(slotUpdateVersion(QString)));
            // Proposes a battery date from today and the product's battery life: in March 2030
            // with 5 years, the fields show March 2035.
            const QDate today = QDate::currentDate();
            ui->battMonthSpin->setValue(today.month());
            ui->battYearSpin->setValue(today.year()
                                       + catalogue->getBatteryYears(ui->versionBox->currentText()));
        } else if (path == QLatin1String(beaconPath::pcbIdent)) {
            ui->pcbSnText->setText(pcbIdentText(value));
        } else if (path == QLatin1String(beaconPath::esn)) {
            // The whole ESN text is kept, because the line shows only its leading part while the
            // serial number and TAC are taken from the full text.
            beaconEsn = bytesText(value);
            ui->csnSnText->setText(esnIdentity(beaconEsn).lead);
        } else if (path == QLatin1String(beaconPath::gnssFitted)) {
            // An empty value is passed on as its own state, so that it is not mistaken for a
            // number read from the beacon.
            status.setGnssFitted(value.isEmpty() ? gnssFittedNotMet : hexNumber(value));
        } else if (path == QLatin1String(beaconPath::liveCode)) {
            // Both copies start equal. A generated ID later replaces only liveCode, and
            // readLiveCode remains to go back to.
            liveCode = value;
            readLiveCode = value;
            ui->hexIdText->setText(liveCodeHexId(value));
        } else {
            status.take(path, value);
        }
    }
    status.finish();
    unreadValues::mark(lines, taken.unread);
    // A board read without a PCB identification is named in its line.
    if (ui->pcbSnText->text().isEmpty() && !heldBoard.identHex.isEmpty()
        && !taken.unread.contains(beaconPath::pcbIdent))
        ui->pcbSnText->setPlaceholderText(pcbIdentName(heldBoard.identHex));
    // Only done when the box was disabled, as after slotClear; a list taken while it is enabled
    // leaves the reset button's state alone.
    if (!ui->infoBox->isEnabled()) {
        ui->infoBox->setEnabled(true);
        ui->resetButton->setEnabled(true);
    }
    // The buttons are only switched off here. Once the values are complete, it is slotSetEnable
    // that switches them on.
    if (boardUnread) {
        ui->progButton->setEnabled(false);
        ui->printButton->setEnabled(false);
    }
    delete catalogue;
    // Told only when the list brought another board, so further partial reads of the same board do
    // not repeat the box.
    if (taken.anotherBoard && boardUnread)
        unreadValues::tell(boardName(heldBoard, ui->pcbSnText->text()), programWaiting);
}

bool MwDealerTab::boardValuesRead(const QString &notDone, const QString &whatToDo) const
{
    if (!boardUnread)
        return true;
    // No board held: the last confirm found another one.
    if (heldBoard.none)
        boardConfirm.tell(notDone, whatToDo);
    else
        unreadValues::tell(boardName(heldBoard, ui->pcbSnText->text()), programWaiting, notDone);
    return false;
}

QString MwDealerTab::programmedProduct(UProdSql *catalogue)
{
    return programmedProductName(catalogue, ui->versionBox->currentText(),
                                 ui->modelText->text().toInt());
}

QString MwDealerTab::programmedProduct()
{
    UProdSql *catalogue = new UProdSql;
    const QString product = programmedProduct(catalogue);
    delete catalogue;
    return product;
}

QStringList MwDealerTab::buildProductInfos(UProdSql *catalogue)
{
    return coderProductInfos::build(heldHexId(), esnIdentity(beaconEsn).serial,
                                    namedProduct(catalogue, programmedProduct(catalogue)));
}

void MwDealerTab::showBeaconIdentity()
{
    liveCode = readLiveCode;
    // With no product noted, later product switches leave the identity alone, as it is the
    // beacon's own.
    liveCodeMadeFor.reset();
    ui->hexIdText->setText(liveCodeHexId(readLiveCode));
}

// Worked out from liveCode at each call and not stored, so the ID and the record that Program
// writes cannot drift apart.
QString MwDealerTab::heldHexId() const
{
    return liveCodeHexId(liveCode);
}

identityFit::Programmed MwDealerTab::programmedTarget(UProdSql *catalogue,
                                                      const QString &product) const
{
    // The serial number and the TAC the beacon's ESN carries by its form: a production-line
    // ESN carries both, the serial line shows only the text before its '-'.
    const EsnIdentity esn = esnIdentity(beaconEsn);
    // The TAC is left open in this call and filled in on the next line from the ESN's own text.
    identityFit::Programmed target =
        programmedIdentity(catalogue, product, esn.serial, std::nullopt);
    target.tac = identityFit::tacOfText(esn.tac);
    return target;
}

// Does nothing for the beacon's own identity or when the product is unchanged. If the generated ID
// fits the new product, that product is noted and later switches are compared with it; if not, the
// beacon's identity returns and a box gives the reasons.
void MwDealerTab::keepIdentityFittingProduct()
{
    if (!liveCodeMadeFor)
        return;
    UProdSql *catalogue = new UProdSql;
    const QString product = programmedProduct(catalogue);
    if (*liveCodeMadeFor == product) {
        delete catalogue;
        return;
    }
    const identityFit::Programmed target = programmedTarget(catalogue, product);
    delete catalogue;
    // Taken before showBeaconIdentity swaps liveCode. In the box below, heldHexId() already gives
    // the beacon's own ID, so the message can name both.
    const QString generated = heldHexId();
    const QList<identityFit::Misfit> misfits =
        identityFit::misfits(generated, identityFit::messageFormatOf(liveCode), target);
    if (misfits.isEmpty()) {
        liveCodeMadeFor = product;
        return;
    }
    showBeaconIdentity();
    UPromptRequest box;
    box.icon = QMessageBox::Warning;
    box.title = QStringLiteral("Warning");
    box.text = QStringLiteral("The generated Hex ID %1 was dropped.").arg(generated);
    box.informativeText = identityFit::linesOf(misfits).join(QLatin1Char('\n'))
        + QStringLiteral("\nThe beacon's Hex ID %1 is shown again; Program writes it back.\n"
                         "Generate a Hex ID for %2.")
              .arg(heldHexId(), target.name.isEmpty() ? QStringLiteral("the product chosen")
                                                      : target.name);
    box.buttons = QMessageBox::Close;
    UPrompt::ask(box);
}

bool MwDealerTab::lineShowsHeldId(const QString &nothingDone)
{
    const QString shown = ui->hexIdText->text();
    const QString held = heldHexId();
    // Letter case and blanks at either end do not count, so " 1d0e " matches "1D0E". An empty line
    // also matches when no ID is held.
    if (shown.trimmed().compare(held, Qt::CaseInsensitive) == 0)
        return true;
    ui->hexIdText->setText(held);
    UPromptRequest box;
    box.icon = QMessageBox::Warning;
    box.title = QStringLiteral("Warning");
    box.text = QStringLiteral("The Hex ID line showed %1, not the Hex ID %2 of this beacon.")
                   .arg(shown.isEmpty() ? QStringLiteral("nothing") : shown,
                        held.isEmpty() ? QStringLiteral("(none)") : held);
    box.informativeText = nothingDone
        + QStringLiteral("\nThe line shows %1 again. The line decodes what is typed into it; "
                         "to program another Hex ID, Generate it.")
              .arg(held.isEmpty() ? QStringLiteral("the beacon's Hex ID") : held);
    box.buttons = QMessageBox::Close;
    UPrompt::ask(box);
    return false;
}

void MwDealerTab::slotHexIdButton()
{
    UProdSql *catalogue = new UProdSql;
    const QString product = programmedProduct(catalogue);
    // No value means the coder's inputs could not be settled, and the dialog is then not opened.
    const std::optional<QStringList> infos =
        productInfosForCoder(this, namedProduct(catalogue, product), heldHexId(),
                             esnIdentity(beaconEsn).serial);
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
            // The third decoded line is left out of the text shown; the size test keeps removeAt
            // within a shorter list.
            QStringList lines = dialog->decodedLines();
            if (lines.size() > 2)
                lines.removeAt(2);
            ui->textBrowser->clear();
            ui->textBrowser->setText(lines.join(QStringLiteral("\r\n")));
            // Entry 2 goes into the new LiveCode record together with the PCB line, while entry 0
            // is the ID shown. Nothing is written to the beacon until Program is run.
            liveCode = newLiveCode(ids.at(2), ui->pcbSnText->text());
            liveCodeMadeFor = product;
            ui->hexIdText->setText(ids.at(0));
        }
    }
    // The dialog was given pointers to both lists, so it is deleted before them.
    delete dialog;
    delete productInfos;
    delete allowed;
}

// Runs its checks one after another, and the first that fails or is declined ends it before any
// write is asked for. The confirming read comes after the questions, so a board swapped while a
// box stood open is noticed.
void MwDealerTab::slotProgBeacon()
{
    if (!boardValuesRead(notProgrammed, readBeforeProgramming))
        return;
    // Writing anything but a whole LiveCode record would wipe the beacon's.
    if (!isLiveCodeRecord(liveCode)) {
        UPrompt::warning(nullptr, QString(),
                         QStringLiteral("No valid LiveCode to program: read the beacon or "
                                        "generate a Hex ID first."));
        return;
    }
    // The ID looked up, recorded and written is the one held, carried by the LiveCode: the
    // hex-ID line is editable, and an ID typed there is never taken for it.
    if (!lineShowsHeldId(QStringLiteral("Nothing was written.")))
        return;
    const QString hexId = heldHexId();
    UProdSql *catalogue = new UProdSql;
    const QString product = programmedProduct(catalogue);
    const identityFit::Programmed target = programmedTarget(catalogue, product);
    delete catalogue;
    if (!identityFitsWrite(liveCode, hexId, target))
        return;
    ULogSql *log = new ULogSql;
    const QStringList pcbSerials = log->pcbSerialsByHexId(hexId);
    // The error text is copied out before the log object is deleted. If the lookup failed, the
    // list of serials proves nothing, so the operator is asked whether to keep an unchecked ID.
    const QString readFailure = log->lastError();
    delete log;
    if (!readFailure.isEmpty()) {
        if (!logPrompts::keepUncheckedHexId(hexId, readFailure))
            return;
    } else {
        // The same board shown with other leading zeros is no other PCB.
        const QString otherPcb = programmingLog::otherPcb(pcbSerials, ui->pcbSnText->text());
        if (!otherPcb.isEmpty()
            && UPrompt::question(nullptr, QString(),
                                 QStringLiteral("This Hex ID was already written on PCB %1").arg(otherPcb),
                                 QStringLiteral("Do you want to keep it?"))
                   == QMessageBox::No)
            return;
    }
    // The board answered for is the one recorded and written.
    if (!boardConfirm.confirmed(heldBoard, notProgrammed, readBeforeProgramming))
        return;
    // The log row is fixed now, from the values just checked, so later changes to the page while
    // the writes run do not alter what is logged.
    const QStringList record{ui->csnSnText->text(), product,
                             ui->brandBox->currentText(), hexId,
                             ui->modelText->text(), ui->pcbSnText->text(), ui->aisText->text(),
                             ui->gnssText->text()};
    // The running number makes each name different ("Program 1", "Program 2"), so a late outcome
    // of an earlier run is not taken for this one.
    const QString operation = QStringLiteral("Program %1").arg(++operationsAsked);
    emit sigOperationBegin(operation);
    emit sigWriteParam(QLatin1String(beaconPath::liveCode), liveCode);
    const QString model = ui->modelText->text();
    // Models 583 and 584 write "1" and model 586 writes "0"; for any other model the GNSS
    // parameter is not written.
    if (model == QLatin1String("583") || model == QLatin1String("584"))
        emit sigWriteParam(QLatin1String(beaconPath::gnssFitted), QStringLiteral("1"));
    else if (model == QLatin1String("586"))
        emit sigWriteParam(QLatin1String(beaconPath::gnssFitted), QStringLiteral("0"));
    // Logged once the beacon has kept every write.
    awaitedOperation = operation;
    awaitedRecord = record;
    // Sent after the awaited name and row are set: over a direct connection the outcome can arrive
    // inside this emit, and slotOperationOutcome ignores a name it is not waiting for.
    emit sigOperationEnd(operation);
}

void MwDealerTab::slotOperationOutcome(QString operation, int outcome, QString report)
{
    if (awaitedOperation.isEmpty() || operation != awaitedOperation)
        return;
    // Copied and cleared before any box opens, so a second report of the same operation finds
    // nothing awaited and cannot log the row twice.
    const QStringList record = awaitedRecord;
    awaitedOperation.clear();
    awaitedRecord.clear();
    if (outcome != int(PageOperation::Outcome::AllTaken)) {
        UPromptRequest box;
        box.icon = QMessageBox::Warning;
        box.text = QStringLiteral("Program did not complete: the beacon is not programmed and "
                                  "nothing was logged.");
        box.informativeText = report
            + QStringLiteral("\n\nPlug the pen in, Connect, Read All and run Program again.");
        box.buttons = QMessageBox::Close;
        UPrompt::ask(box);
        return;
    }
    // Reached only when all writes were taken. If the row cannot be stored, the beacon is
    // programmed all the same, so the operator is shown the record and the error.
    ULogSql *log = new ULogSql;
    const bool stored = log->addProgramming(record);
    const QString storeFailure = log->lastError();
    delete log;
    if (!stored)
        logPrompts::reportRecordNotStored(record, storeFailure);
}

void MwDealerTab::slotResetBatt()
{
    if (UPrompt::question(nullptr, QString(), QStringLiteral("To use only after battery change."),
                          QStringLiteral("Battery has been replaced?"))
        == QMessageBox::Yes)
        emit sigResetBattery();
}

void MwDealerTab::slotPrintLabels()
{
    // The forms carry the board's values and the ID held, which the line must show.
    if (!boardValuesRead(notPrinted, readBeforePrinting) || !lineShowsHeldId(notPrinted))
        return;
    UProdSql *catalogue = new UProdSql;
    const QString product = programmedProduct(catalogue);
    const QString beaconType = catalogue->getBeaconType(product);
    delete catalogue;
    const bool epirb = beaconType == QLatin1String("EPIRB");
    const bool plb = beaconType == QLatin1String("PLB");
    // Which of the six documents are offered: an EPIRB gets the first, third, fourth and sixth, a
    // PLB the second, third and fourth, and another type just the third and fourth. The fifth is
    // off for every type.
    QList<bool> enabled{epirb, plb, true, true, false, epirb};

    PrintChoiceDialog chooser(nullptr, &enabled, &printChoices);
    if (chooser.exec() != QDialog::Accepted)
        return;
    // Kept before the confirming read, so the ticks are there next time even when that read stops
    // the printing.
    printChoices = chooser.checkedChoices();
    // The board answered for is the one printed for.
    if (!boardConfirm.confirmed(heldBoard, notPrinted, readBeforePrinting))
        return;

    LabelPrintRecord record;
    record.unprogrammed = false;
    record.beaconType = beaconType;
    record.brand = ui->brandBox->currentText();
    record.productName = product;
    // The serial number the ESN carries by its form; the serial line shows the text before
    // the '-', which for a production-line ESN holds the TAC as well.
    record.serialNumber = esnIdentity(beaconEsn).serial;
    record.zNumber = ui->modelText->text();
    // The ID and the LiveCode come from the same held record, so the printed forms agree with what
    // Program would write.
    record.hexId = heldHexId();
    record.liveCode = liveCode;
    record.setAisId(ui->aisText->text());
    record.setServiceDates(ui->hruMonthSpin->value(), ui->hruYearSpin->value(),
                           ui->battMonthSpin->value(), ui->battYearSpin->value());

    // The printer is given the record's address, so the record must stay alive until printChosen
    // returns.
    printClass printer(this, &record);
    // Only the documents offered for this beacon type; the ticks of the others are kept.
    printer.printChosen(chooser.printableChoices());
}

void MwDealerTab::slotPrinterSettings()
{
    PrinterSettingsDialog *dialog = new PrinterSettingsDialog(nullptr);
    dialog->exec();
    delete dialog;
}

void MwDealerTab::slotRegistration()
{
    const QString address = USiteSettings::registrationUrl();
    if (UPrompt::question(nullptr, QString(),
                          QStringLiteral("To know your country registration procedure please\n"
                                         "refer to Cospas Sarsat registration website."),
                          QStringLiteral("Open \"%1\"?").arg(address))
        == QMessageBox::Yes)
        QDesktopServices::openUrl(QUrl(address));
}

void MwDealerTab::slotDecodeCospas()
{
    // Uses the line's text and not the held ID, so an ID typed by hand can be looked up as well. A
    // text of another length or with other characters is ignored without a box.
    const QString hexId = ui->hexIdText->text();
    if (!isDecodableHexId(hexId))
        return;
    const QUrl url = hexDecoderUrl(USiteSettings::webDecoderUrl(), hexId);
    if (url.isValid())
        QDesktopServices::openUrl(url);
}

// Runs at each change of the line, half-typed IDs included. The coder library is loaded at the
// first call and kept for the page's life.
void MwDealerTab::slotDecodeHexId(QString text)
{
    if (!coderLibrary)
        coderLibrary = new PluginLoader(HexIDialog::libraryPath());
    const auto decode = coderLibrary->resolve<DecodeHexIdFn>(HexIdCoderPlugin::decodeHexIdName);
    ui->textBrowser->clear();
    // Without the library or its function the text area stays empty, and no box is shown, as one
    // would appear at each keystroke.
    if (!decode)
        return;
    QStringList *lines = decode(text);
    if (lines)
        ui->textBrowser->append(lines->join(QLatin1Char('\n')));
    // The decoder hands over a list that this slot must delete; a null answer adds no text and is
    // harmless to delete.
    delete lines;
}
