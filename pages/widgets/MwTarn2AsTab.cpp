// Production page: construction, the beacon's values, console answers, import, enabling.
#include "MwTarn2AsTab.h"

#include "FgbMessageBuilder.h"
#include "PluginLoader.h"
#include "cleanVersionText.h"
#include "dataMatrixLabel.h"
#include "esnIdentity.h"
#include "liveCode.h"
#include "pcbIdentity.h"
#include "tarn2BoardValues.h"
#include "tarn2Products.h"
#include "tarn2Values.h"
#include "ui_MwTarn2AsTab.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

constexpr int serverTestDelayMs = 800;
// slotSpecificData recognises an answer by the whole command text, trailing \r included, so the
// same constant has to be sent and compared.
const QString rxIdCommand = QStringLiteral("rx get_id\r");
const QString verCommand = QStringLiteral("ver\r");
const QString importPathKey = QStringLiteral("TabT2AsImportPath");
const QString defaultImportPath = QStringLiteral("./vqx/Beacon/SELKA");
constexpr int hexIdDigits = 15;

// The board of a PCB identification read, as the info line names it (" (0099999)",
// " (no PCB identification (erased))"); nothing when none was read.
QString named(const QString &identHex)
{
    return identHex.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(pcbIdentName(identHex));
}

} // namespace

// showPartReferences reads references at the index it finds in partNumbers, so both lists must
// keep the same order.
MwTarn2AsTab::MwTarn2AsTab(QWidget *parent)
    : QWidget(parent)
    , partNumbers(tarn2PartNumbers())
    , references(tarn2References())
{
    ui = new Ui::MwTarn2AsTab;
    ui->setupUi(this);
    serverTimer = new QTimer(this);
    // The read that confirms the board before an operation gives it an identity.
    boardConfirm.setPage(
        [this] {
            emit sigReadParam(QString::fromLatin1(boardRead::identityGroup), QString());
            return receivers(SIGNAL(sigReadParam(QString, QString))) > 0;
        },
        [this] { holdNoBoard(); });

    connect(ui->writeButton, &QPushButton::clicked, this, &MwTarn2AsTab::slotWriteConfig);
    connect(ui->importButton, &QPushButton::clicked, this, &MwTarn2AsTab::slotImportInit);
    connect(ui->writeConfButton, &QPushButton::clicked, this, &MwTarn2AsTab::slotWriteInit);
    // textEdited fires for typed or scanned input but not for setText or clear, so the page can
    // fill or empty this line and the hex ID line without starting their checks again.
    connect(ui->partNbLine, &QLineEdit::textEdited, this, &MwTarn2AsTab::slotDataEdited);
    connect(ui->hexIdLine, &QLineEdit::textEdited, this, &MwTarn2AsTab::slotHexEdited);
    connect(ui->hexIdButton, &QPushButton::clicked, this, &MwTarn2AsTab::slotHexIdButton);
    connect(ui->printButton, &QPushButton::clicked, this, &MwTarn2AsTab::slotPrintLabels);
    connect(ui->resetButton, &QPushButton::clicked, this, &MwTarn2AsTab::slotResetFactory);
    connect(ui->dftHexIdBox, &QCheckBox::clicked, this, &MwTarn2AsTab::slotEnaHexIdButton);
    connect(serverTimer, &QTimer::timeout, this, &MwTarn2AsTab::slotTimeOut);

    ui->refBeaconList->clear();
    ui->hexIdLine->setEnabled(false);
    serverTimer->stop();
    // The first database test runs from the event loop, after construction, because slotTimeOut
    // may open a box. That slot stops the timer itself, so each start gives one test.
    serverTimer->start(serverTestDelayMs);
}

MwTarn2AsTab::~MwTarn2AsTab()
{
    // Only the Ui structure needs deleting: the widgets and serverTimer are children of this page
    // and go with it.
    delete ui;
}

void MwTarn2AsTab::slotSetInformations(QList<UNvField> nvfields)
{
    // The answer of the read that confirms the board is not taken as the board held; its
    // transfers count as taken.
    if (boardConfirm.takeList(nvfields)) {
        takenUpTo = qMax(takenUpTo, boardRead::latestTransfer(nvfields));
        return;
    }
    showList(nvfields);
}

// The order of steps matters. readBoard is brought up to date first, since the identity, the
// values taken and the unread list are all judged against it. takenUpTo rises only after
// takeValues, which still needs the earlier mark to tell which values to take.
void MwTarn2AsTab::showList(const QList<UNvField> &nvfields)
{
    ui->infoBrowser->clear();

    // Another board in front of the pen keeps nothing of the one before it, nor any value the
    // list holds from before it was read.
    const bool anotherBoard = boardRead::takeList(readBoard, nvfields);
    // The board's identity; none (empty) for one whose PCB identification identifies no board.
    const QString board = pcbIdentity(readBoard.identHex);
    const bool boardNew = anotherBoard || board != identity.board;
    if (boardNew) {
        // Must run before startBoardAnew, while identity.board still names the board before. Once
        // set, the flag stays through further lists until a label is accepted or slotClear runs.
        boardReplaced = boardReplaced || anotherBoard || !identity.board.isEmpty();
        startBoardAnew(board);
        showNothingRead();
    }
    takeValues(nvfields, boardNew);
    takenUpTo = qMax(takenUpTo, boardRead::latestTransfer(nvfields));
    unreadValues = tarn2BoardValues::unread(nvfields, readBoard);

    // Codes 1 to 0x7FFF belong to another range and leave the boxes below as they are. 0 and
    // unknownModelCode (0xFFFF) are let through, so a board whose model is not known can still be
    // worked on.
    const bool otherRange = boardModelCode >= 1 && boardModelCode <= tarn2FamilyMax;
    if (!otherRange) {
        // initBox is disabled by slotClear and slotWriteInit, so this branch runs for the first
        // list after either. After a write the receiver's ID is normally still shown and is not
        // asked for again.
        if (!ui->initBox->isEnabled()) {
            ui->initBox->setEnabled(true);
            if (ui->rxIdLine->text().isEmpty()) {
                // Allows one repeat: slotSpecificData drops the flag when an empty answer arrives
                // and asks again, and a second empty answer is shown as it is.
                resendRxId = true;
                emit sigSendSpecCmd(rxIdCommand);
            }
        }
        const bool hasEsn = esnIdentity(boardEsn).form != EsnForm::NoDash;
        ui->configBox->setEnabled(hasEsn);
        ui->infosBox->setEnabled(hasEsn);
        ui->printBox->setEnabled(hasEsn);
    }
    // Unread values come before the request for a label, because slotDataEdited takes no label
    // while any remain.
    if (!unreadValues.isEmpty())
        ui->infoBrowser->setText(notReadWholeLine());
    else if (boardReplaced)
        ui->infoBrowser->setText(
            QStringLiteral("Another board is in front of the pen%1: scan its label.")
                .arg(named(readBoard.identHex)));
    // With the old text selected and the line in focus, the next scan replaces it instead of being
    // appended.
    ui->partNbLine->selectAll();
    ui->partNbLine->setFocus();
}

void MwTarn2AsTab::takeValues(const QList<UNvField> &nvfields, bool boardNew)
{
    auto taken = [&](const UNvField &field) {
        return tarn2BoardValues::takeNow(field, readBoard, takenUpTo, boardNew);
    };
    // The model first, whatever the order of the list: the ticket record fetched below
    // compares it.
    for (const UNvField &field : nvfields) {
        // Text that is not hex converts to 0, which showList and the ticket lookup below both let
        // through.
        if (field.fullName() == QLatin1String(boardRead::modelCodePath) && taken(field))
            boardModelCode = field.beaconValue().toUInt(nullptr, 16);
    }
    takeBoardRead(identity, identity.board, boardModelCode);
    (identity.k7m ? ui->k7mBox : ui->t60Box)->setChecked(true);

    for (const UNvField &field : nvfields) {
        if (!taken(field))
            continue;
        const QString name = field.fullName();
        const QString value = field.beaconValue();
        if (name == QLatin1String(boardRead::pcbIdentPath)) {
            // The ticket checks read this line as the board's hardware, so it stays empty for a
            // board without a usable PCB identification. The reason goes in the placeholder, which
            // text() does not return.
            ui->txIdLine->setText(identity.board);
            ui->txIdLine->setPlaceholderText(identity.board.isEmpty() ? pcbIdentName(value)
                                                                      : QString());
        } else if (name == QLatin1String(boardRead::esnPath)) {
            // Kept even when a label supplies the identity, because showList enables its boxes by
            // the board's own ESN.
            boardEsn = esnFromHex(value);
            // A label taken for the board gives the identity held, with what the operator kept
            // of the server's record at its scan.
            if (labelTaken(identity)) {
                showSerial();
                continue;
            }
            // Empty for a text without '-'.
            const ProductionEsn fields = productionEsnFields(boardEsn);
            identity.tac = fields.tac;
            identity.serial = fields.serial;
            identity.date = fields.date;
            showSerial();
            if (esnIdentity(boardEsn).form == EsnForm::NoDash)
                continue;
            // Serial 00000 is not looked up, nor is a board of codes 1 to 0x7FFF. The lookup
            // compares the squelch and hex ID as they stand at this point of the list; a
            // difference leads to a new query.
            if (identity.serial != QLatin1String("00000") && newRecord.isEmpty()
                && (boardModelCode > tarn2FamilyMax || boardModelCode == 0))
                fetchTicketRecord(identity.serial, identity.tac);
        } else if (name == QLatin1String("perm/LiveCode/code")) {
            keepReadLiveCode(value);
            ui->hexIdLine->setText(identity.hexId);
        } else if (name == QLatin1String("perm/leoChan")) {
            // Channel fields are hex text: "9" is 9 steps of 3 kHz above 406.001, 406.028 MHz. For
            // the homing channel below, "64" is 100 steps of 25 kHz above 119, 121.5 MHz.
            ui->csFreqEdit->setText(csFrequencyText(value.toUInt(nullptr, 16)));
        } else if (name == QLatin1String("perm/homerChan")) {
            ui->homFreqEdit->setText(homingFrequencyText(value.toUInt(nullptr, 16)));
        } else if (name == QLatin1String("perm/squelch_upper")) {
            ui->squelchUpBox->setValue(value.toInt(nullptr, 16));
        } else if (name == QLatin1String("perm/squelch_lower")) {
            ui->squelchLoBox->setValue(value.toInt(nullptr, 16));
        }
    }
}

QString MwTarn2AsTab::notReadWholeLine() const
{
    return QStringLiteral("Another board is in front of the pen%1, not read whole: Read All, "
                          "then scan its label.")
        .arg(named(readBoard.identHex));
}

// Calls showList directly, not slotSetInformations, so that boardConfirm is not offered its own
// list again. boardReplaced is set by hand because identity.board is emptied before showList could
// compare it.
void MwTarn2AsTab::holdNoBoard()
{
    boardReplaced = true;
    startBoardAnew(QString());
    showNothingRead();
    // Taken again, the last list shows every value as not read.
    showList(boardConfirm.lastList());
}

void MwTarn2AsTab::showNothingRead()
{
    for (QLineEdit *line : {ui->txIdLine, ui->dateLine, ui->hexIdLine, ui->csFreqEdit,
                            ui->homFreqEdit, ui->beaconSnLine, ui->beaconTacLine})
        line->clear();
    ui->txIdLine->setPlaceholderText(QString());
    for (QSpinBox *box : {ui->squelchUpBox, ui->squelchLoBox}) {
        // clear() empties only the text shown, while value() keeps its number. Without setValue(0)
        // the squelch of the board before would still be compared with the server's record.
        box->setValue(0);
        box->clear();
    }
}

void MwTarn2AsTab::slotSpecificData(QString command, QString answer)
{
    if (command == rxIdCommand) {
        if (answer.isEmpty() && resendRxId) {
            resendRxId = false;
            emit sigSendSpecCmd(rxIdCommand);
        } else {
            ui->rxIdLine->setText(cleanVersionText(answer));
        }
    } else if (command == verCommand) {
        ui->swVerLine->setText(cleanVersionText(answer));
    }
}

void MwTarn2AsTab::slotImportInit()
{
    if (importPath.isEmpty())
        importPath = defaultImportPath;
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Open File"),
                                                      importPath + QLatin1Char('/'),
                                                      QStringLiteral("Vessora Data (*.vqx)"));
    if (file.isEmpty())
        return;
    // A file from the standard folder leaves importPath alone, so the next dialog opens where it
    // did this time. One from /media/usb makes that folder the next start.
    if (!file.contains(QLatin1String("/vqx/Beacon/SELKA"), Qt::CaseSensitive))
        importPath = QFileInfo(file).absolutePath();
    emit sigImport(file);
    // A folder name with a line break would split the preference line.
    if (!importPath.contains(QLatin1Char('\r')) && !importPath.contains(QLatin1Char('\n')))
        emit sigSavePath(importPathKey, importPath);
    ui->infoBrowser->setText(QStringLiteral("Parameters loaded: %1")
                                 .arg(file.section(QLatin1Char('/'), -1)));
}

void MwTarn2AsTab::slotUserPath(QList<QString> userPrefs)
{
    for (const QString &line : userPrefs) {
        // Everything after the first comma is the path, so a folder name may hold commas:
        // "TabT2AsImportPath,/data/a,b" gives "/data/a,b". If several lines match, the last one
        // counts.
        if (line.contains(importPathKey))
            importPath = line.section(QLatin1Char(','), 1);
    }
}

void MwTarn2AsTab::slotWriteInit()
{
    // Stays disabled until showList takes the next list of a board that is not of another range.
    ui->initBox->setEnabled(false);
    emit sigWriteParams();
    ui->infoBrowser->setText(QStringLiteral("Write parameters in progress"));
}

void MwTarn2AsTab::slotResetFactory()
{
    emit sigResetHistory();
}

void MwTarn2AsTab::slotSetEnable(bool enable)
{
    boardConfirm.takeEnable(enable);
    // slotDataEdited reads this button's enabled state to decide whether an accepted label may be
    // written, so it must follow the window's state.
    ui->importButton->setEnabled(enable);
    ui->writeConfButton->setEnabled(enable);
    ui->resetButton->setEnabled(enable);
    ui->hexIdBox->setEnabled(enable);
    ui->dftHexIdBox->setEnabled(enable);
    // canWrite outlasts a disabling, so Write and Print come back with the other buttons without a
    // new scan, unless a check has cleared it meanwhile.
    ui->writeButton->setEnabled(enable && canWrite);
    ui->printButton->setEnabled(enable && canWrite);
}

void MwTarn2AsTab::slotEnaHexIdButton(bool)
{
    showGenerate();
}

bool MwTarn2AsTab::generateAllowed() const
{
    return labelTaken(identity) && isDataMatrixText(ui->partNbLine->text());
}

void MwTarn2AsTab::showGenerate()
{
    ui->hexIdButton->setEnabled(!ui->dftHexIdBox->isChecked() && generateAllowed());
}

void MwTarn2AsTab::slotHexEdited()
{
    // The line is where an ID is typed: what it shows is the ID recorded, and a whole one gives
    // the LiveCode written.
    const QString id = ui->hexIdLine->text();
    // Stored at each keystroke, even while incomplete. The LiveCode changes only once 15
    // characters without a space are there; until then it is still the one held before.
    identity.hexId = id;
    if (id.size() != hexIdDigits || id.contains(QLatin1Char(' ')))
        return;
    identity.liveCode = newLiveCode(QStringLiteral("FFFE2F") + FgbMessageBuilder(id).message(),
                                    ui->txIdLine->text());
    // From here fetchTicketRecord no longer replaces the ID with the one of a ticket.
    identity.idSettled = true;
}

void MwTarn2AsTab::showSerial()
{
    ui->beaconTacLine->setText(identity.tac);
    ui->beaconSnLine->setText(identity.serial);
    ui->dateLine->setText(identity.date);
}

void MwTarn2AsTab::slotClear()
{
    boardConfirm.takeClear();
    readBoard = boardRead::Board();
    // Lists only ever raise this mark, so it has to be reset here for transfers counted from a low
    // number to be taken again.
    takenUpTo = 0;
    unreadValues.clear();
    boardReplaced = false;
    startBoardAnew(QString());
    showNothingRead();
    // showNothingRead leaves these lines alone, as they are not values of the board's list.
    // rxIdLine must be empty for showList to ask for the receiver's ID again.
    for (QLineEdit *line : {ui->rxIdLine, ui->swVerLine, ui->partNbLine})
        line->clear();
    ui->infoBrowser->clear();
    ui->refBeaconList->clear();
    ui->t60Box->setChecked(true);
    ui->smallBatBox->setChecked(true);
    ui->initBox->setEnabled(false);
    ui->printBox->setEnabled(false);
    ui->infosBox->setEnabled(false);
    ui->configBox->setEnabled(false);
}
