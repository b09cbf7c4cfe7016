/*
 * Fills the page from lists of fields read from a board, and turns its controls into parameter
 * writes that leave as signals. slotSetInformations is where read data enters: it settles which
 * board is held, then shows its fields and remembers the PCB identification and LiveCode. The
 * record to write lives in selectedLiveCode and comes either from the test tables or from the Hex
 * ID dialog; generatedFor tells which. A Hex ID write needs a board that was read before and
 * passes through boardConfirmed first, while the other parameter writes are sent without that
 * check. slotClear and holdNoBoard take the page back to holding no board.
 */
#include "MwTuvTab.h"
#include "HexIDialog.h"
#include "UProdSql.h"
#include "UPrompt.h"
#include "beaconPaths.h"
#include "beaconValues.h"
#include "boardValues.h"
#include "cleanVersionText.h"
#include "liveCode.h"
#include "testSettings.h"
#include "tuvTestTables.h"
#include "widgetGroups.h"
#include "ui_MwTuvTab.h"

#include <QDebug>
#include <QTimer>

using namespace beaconValues;

namespace {

// The AIS, LEO and homer fields tick their boxes when they read exactly this text; any other text
// leaves the box unticked.
const QString switchedOff = QStringLiteral("01");
// Compared with the value as read, so it lacks the 0x prefix that writeTransmitterParams puts
// before its own zeros.
const QString morseOff = QStringLiteral("00000000");
// slotGenerateHexId uses entry 2 of the dialog's list, so a shorter list cannot be used.
constexpr int hexIdListSize = 3;
const QString notWritten = QStringLiteral("Nothing was written.");
const QString readBeforeWriting = QStringLiteral(
    "Read All to read the board in front of the pen, then choose or generate the Hex ID to write.");

QString pcbName(const QString &pcb)
{
    return pcb.isEmpty() ? QStringLiteral("without identification") : pcb;
}

bool containsAnyCase(const QString &text, const char *word)
{
    return text.contains(QLatin1String(word), Qt::CaseInsensitive);
}

}

MwTuvTab::MwTuvTab(QWidget *parent) : QWidget(parent), ui(new Ui::MwTuvTab)
{
    using namespace tuvTables;
    userTestNames = tuvTables::testNames(UserLocation);
    userTestRecords = tuvTables::testRecords(UserLocation);
    standardTestNames = tuvTables::testNames(StandardLocation);
    standardTestRecords = tuvTables::testRecords(StandardLocation);
    nationalTestNames = tuvTables::testNames(NationalLocation);
    nationalTestRecords = tuvTables::testRecords(NationalLocation);
    locationTypes = tuvTables::locationTypes();
    liveModeNames = tuvTables::liveModeNames();
    liveModeCodes = tuvTables::liveModeCodes();
    protocolCounts[UserLocation] = userTestRecords.size();
    protocolCounts[StandardLocation] = standardTestRecords.size();
    protocolCounts[NationalLocation] = nationalTestRecords.size();
    // The outer index is the row of locProtComboBox. These two lists, protocolCounts and
    // locationTypes must keep the same order, or a record would be shown under the wrong location
    // type.
    testNames = {userTestNames, standardTestNames, nationalTestNames};
    testRecords = {userTestRecords, standardTestRecords, nationalTestRecords};
    testProtocols = tuvTables::testProtocols();

    ui->setupUi(this);
    // The read that confirms the board before an operation gives it an identity.
    boardConfirm.setPage(
        [this] {
            // The whole group is asked for by name, with the full name left empty. The result
            // tells whether a slot is connected to the signal at all; without one no read could
            // follow.
            emit sigReadParam(QString::fromLatin1(boardRead::identityGroup), QString());
            return receivers(SIGNAL(sigReadParam(QString, QString))) > 0;
        },
        [this] { holdNoBoard(); });

    // Both boxes are filled before their signals are connected below, so neither update slot runs
    // here. That is why the first record is selected and shown by hand.
    ui->locProtComboBox->addItems(locationTypes);
    ui->locProtComboBox->setCurrentIndex(0);
    ui->protComboBox->addItems(userTestNames);
    ui->protComboBox->setCurrentIndex(0);
    selectedLiveCode = userTestRecords.value(0);
    showSelectedRecord();

    // These wait for a read: the AIS box for a model whose options name AIS, the homing parameters
    // for a homer that is on.
    ui->aisBox->setEnabled(false);
    ui->homingParamBox->setEnabled(false);

    connect(ui->resetButton, SIGNAL(clicked(bool)), this, SLOT(slotResetBatt()));
    connect(ui->genHexIdButton, SIGNAL(clicked(bool)), this, SLOT(slotGenerateHexId()));
    connect(ui->writeHexIdButton, SIGNAL(clicked(bool)), this, SLOT(slotWriteHexId()));
    connect(ui->writeParamButton, SIGNAL(clicked(bool)), this, SLOT(slotWriteParameters()));
    connect(ui->writeAutoTestButton, SIGNAL(clicked(bool)), this, SLOT(slotWriteAutoTest()));
    connect(ui->updateButton, SIGNAL(clicked(bool)), this, SLOT(slotWriteAllButton()));
    connect(ui->homingBox, SIGNAL(clicked(bool)), this, SLOT(slotSetEnaHom(bool)));
    connect(ui->morseBox, SIGNAL(clicked(bool)), this, SLOT(slotSetEnaMorse(bool)));
    connect(ui->protComboBox, SIGNAL(currentIndexChanged(int)), this, SLOT(slotUpdateProt(int)));
    connect(ui->locProtComboBox, SIGNAL(currentIndexChanged(int)), this,
            SLOT(slotUpdateLocProt(int)));

    ui->autoTestBox->addItems(liveModeNames);

    ui->protLabel->setEnabled(true);
    ui->protComboBox->setEnabled(true);
    ui->morseEdit->setReadOnly(false);
}

MwTuvTab::~MwTuvTab()
{
    delete ui;
}

void MwTuvTab::showSelectedRecord()
{
    // Only the message body is shown; selectedLiveCode keeps the full record, and that is what
    // writeHexId sends.
    ui->hexIdLongNewText->setText(messageBody(selectedLiveCode));
}

void MwTuvTab::clearBoardValues()
{
    ui->modelText->clear();
    ui->locProtText->clear();
    ui->batteryText->clear();
    ui->gnssTestText->clear();
    ui->hexIdLongText->clear();
    ui->hexIdShortText->clear();
}

// Takes one list of fields, which may hold just some of them: a field that is absent leaves the
// remembered values as they were. Fields are handled in list order and some lean on earlier ones,
// so the model code has to precede the AIS, Morse and VDR fields, and the self-test limit its
// count.
void MwTuvTab::slotSetInformations(QList<UNvField> nvfields)
{
    // The confirming read's answer is not taken as the board held: its transfers count as taken.
    if (boardConfirm.takeList(nvfields)) {
        // The maximum keeps the mark from moving back when an older list arrives late.
        listsTaken = qMax(listsTaken, boardRead::latestTransfer(nvfields));
        return;
    }
    const boardValues::Taken taken = boardValues::take(heldBoard, listsTaken, nvfields, {});
    listsTaken = taken.latest;
    heldBoard = taken.board;
    // Another board: nothing read of the board before is of it.
    if (taken.anotherBoard) {
        // Cleared before the loop because the new list may lack these fields, and the old board's
        // identification would then stand beside the new board's values.
        pcbIdent.clear();
        beaconLiveCode.clear();
    }
    clearBoardValues();
    // The VDR controls start disabled for each list and come back only through a VDR start field
    // of a model with that option.
    ui->vdrLabel->setEnabled(false);
    ui->vdrDiscStrtBox->setEnabled(false);
    ui->vdrDiscStrtLabel->setEnabled(false);
    QString options;
    QString beaconType;
    int selfTestLimit = 0;

    for (const UNvField &field : nvfields) {
        const QString path = field.fullName();
        const QString value = field.beaconValue();
        // A value not of the board held is unknown.
        if (!taken.known(field))
            continue;
        if (path == QLatin1String(beaconPath::modelCode)) {
            const int zNumber = hexNumber(value);
            // Shown in decimal; buildProductInfos later reads the number back out of this text as
            // its catalogue key.
            ui->modelText->setText(QString::number(zNumber));
            UProdSql *catalogue = new UProdSql;
            const QStringList products = catalogue->productsByZNumber(zNumber);
            beaconType = catalogue->beaconTypeByZNumber(zNumber);
            // The first product listed speaks for the model number. With no product the options
            // stay empty, which keeps the AIS and VDR controls disabled.
            if (!products.isEmpty())
                options = catalogue->getOptions(products.first());
            delete catalogue;
        } else if (path == QLatin1String(beaconPath::liveCode)) {
            beaconLiveCode = value;
            ui->hexIdLongText->setText(messageBody(value));
            ui->hexIdShortText->setText(liveCodeHexId(value));
        } else if (path == QLatin1String(beaconPath::pcbIdent)) {
            pcbIdent = pcbIdentText(value);
        } else if (path == QLatin1String(beaconPath::longSelfTestLimit)) {
            selfTestLimit = hexNumber(value);
        } else if (path == QLatin1String(beaconPath::longSelfTestCount)) {
            // The tests left are shown, not those done: a limit of 60 and a count of 12 give 48.
            ui->gnssTestText->setText(QString::number(selfTestLimit - hexNumber(value)));
        } else if (path == QLatin1String(beaconPath::batteryTicks)) {
            ui->batteryText->setText(ticksText(hexNumber(value)));
        } else if (path == QLatin1String(beaconPath::aisEnable)) {
            if (containsAnyCase(options, "AIS")) {
                ui->aisBox->setEnabled(true);
                ui->aisBox->setChecked(value == switchedOff);
            } else {
                ui->aisBox->setEnabled(false);
            }
        } else if (path == QLatin1String(beaconPath::leoEnable)) {
            ui->DistressBox->setChecked(value == switchedOff);
        } else if (path == QLatin1String(beaconPath::homerEnable)) {
            // setChecked does not emit clicked, so slotSetEnaHom is not called and the parameter
            // box has to be set here as well. The Morse controls below are set by hand for the
            // same reason.
            ui->homingBox->setChecked(value == switchedOff);
            ui->homingParamBox->setEnabled(value == switchedOff);
        } else if (path == QLatin1String(beaconPath::morseChars)) {
            // When Morse is off the edit gets a proposal in place of the value read: P for beacon
            // type PLB, otherwise V if the options name VDR, otherwise nothing.
            const bool off = value == morseOff;
            ui->morseBox->setChecked(!off);
            ui->morseEdit->setEnabled(!off);
            ui->morseLabel->setEnabled(!off);
            if (!off)
                ui->morseEdit->setText(bytesText(value));
            else if (beaconType == QLatin1String("PLB"))
                ui->morseEdit->setText(QStringLiteral("P"));
            else if (containsAnyCase(options, "VDR"))
                ui->morseEdit->setText(QStringLiteral("V"));
            else
                ui->morseEdit->clear();
        } else if (path == QLatin1String(beaconPath::vdrStart)) {
            ui->vdrDiscStrtBox->setValue(hexNumber(value));
            const bool vdr = containsAnyCase(options, "VDR");
            ui->vdrLabel->setEnabled(vdr);
            ui->vdrDiscStrtBox->setEnabled(vdr);
            ui->vdrDiscStrtLabel->setEnabled(vdr);
        }
    }

    ui->locProtText->clear();
    ui->resetButton->setEnabled(true);
    ui->frequencyBox->setEnabled(true);

    // The LiveCode must equal a whole table record to match. The tables are searched in index
    // order and the first match wins; a LiveCode found in no table is shown as None.
    QString locationType = QStringLiteral("None");
    for (int type = 0; type < tuvTables::locationTypeCount; ++type) {
        if (testRecords.at(type).mid(0, protocolCounts[type]).contains(beaconLiveCode)) {
            locationType = locationTypes.at(type);
            break;
        }
    }
    // Nothing is known of a LiveCode not read from the board held.
    if (!beaconLiveCode.isEmpty())
        ui->locProtText->setText(locationType);

    ui->infoBox->setEnabled(true);
    // Asked only while the version line is empty. slotSpecificData fills it and slotClear empties
    // it, so an answered request is not repeated within a session.
    if (ui->swVerLine->text().isEmpty())
        emit sigSendSpecCmd(QStringLiteral("ver\r"));
    // A record generated for another board (or before this one was read) is not this board's.
    if (generatedFor && (taken.anotherBoard || *generatedFor != pcbIdent))
        dropRecordOfBoardBefore();
}

void MwTuvTab::showChosenRecord()
{
    // value() turns a row of -1 into an empty record instead of reading out of range. Resetting
    // generatedFor marks the selection as a table record again.
    const int type = ui->locProtComboBox->currentIndex();
    selectedLiveCode = testRecords.value(type).value(ui->protComboBox->currentIndex());
    generatedFor.reset();
    showSelectedRecord();
}

UPromptRequest MwTuvTab::dropGeneratedRecord(const QString &why, const QString &whatToDo)
{
    // Taken first, because showChosenRecord overwrites selectedLiveCode and the box must name the
    // record that was lost.
    const QString generated = liveCodeHexId(selectedLiveCode);
    showChosenRecord();
    UPromptRequest box;
    box.icon = QMessageBox::Warning;
    box.title = QStringLiteral("Warning");
    box.text = QStringLiteral("The generated Hex ID %1 was dropped.").arg(generated);
    box.informativeText =
        why + QStringLiteral("\nWrite Hex ID writes the test record chosen; ") + whatToDo;
    box.buttons = QMessageBox::Close;
    return box;
}

void MwTuvTab::dropRecordOfBoardBefore()
{
    // Call only while generatedFor holds a value, as it is dereferenced unchecked. pcbIdent must
    // already be that of the new board, so slotSetInformations calls this after its loop.
    const QString madeFor = *generatedFor;
    UPrompt::ask(dropGeneratedRecord(
        QStringLiteral("It was generated for PCB %1; another board is in front of the pen (PCB %2).")
            .arg(pcbName(madeFor), pcbName(pcbIdent)),
        QStringLiteral("generate a Hex ID again for this board.")));
}

void MwTuvTab::dropRecordAtSessionEnd()
{
    // The record is dropped and the text built at once, while generatedFor still names the board;
    // only the box itself is put off. The timer is bound to this page, so no box appears if the
    // page is destroyed first.
    const UPromptRequest box = dropGeneratedRecord(
        QStringLiteral("The connection to the board it was generated for (PCB %1) ended.")
            .arg(pcbName(*generatedFor)),
        QStringLiteral("generate a Hex ID again once the board is read."));
    // Told once the window has ended the session: a box open inside its clearing would hold
    // the disconnect's own steps.
    QTimer::singleShot(0, this, [box] { UPrompt::ask(box); });
}

void MwTuvTab::holdNoBoard()
{
    pcbIdent.clear();
    beaconLiveCode.clear();
    clearBoardValues();
    // The refusal's box tells what to do.
    if (generatedFor)
        showChosenRecord();
    // Both buttons come back through slotSetEnable, once a board is held again.
    setEnabledAll({ui->writeHexIdButton, ui->updateButton}, false);
}

bool MwTuvTab::boardConfirmed()
{
    // No board held: the last confirm found another one.
    if (heldBoard.none) {
        boardConfirm.tell(notWritten, readBeforeWriting);
        return false;
    }
    // The answer to the confirming read arrives through slotSetInformations, where takeList picks
    // it out before it can replace the values shown.
    return boardConfirm.confirmed(heldBoard, notWritten, readBeforeWriting);
}

void MwTuvTab::slotSpecificData(QString command, QString data)
{
    // The request went out with a carriage return after the word, so only the first three
    // characters are compared.
    if (command.left(3) == QLatin1String("ver"))
        ui->swVerLine->setText(cleanVersionText(data));
}

void MwTuvTab::slotClear()
{
    boardConfirm.takeClear();
    // listsTaken is not reset, so lists of the next session are still measured against the
    // transfers already taken.
    heldBoard = boardRead::Board();
    // The board of a generated record may be gone: the record is dropped, with a word.
    if (generatedFor)
        dropRecordAtSessionEnd();
    ui->modelText->clear();
    ui->swVerLine->clear();
    ui->morseEdit->clear();
    pcbIdent.clear();
    beaconLiveCode.clear();
    ui->locProtText->clear();
    ui->batteryText->clear();
    ui->gnssTestText->clear();
    ui->hexIdLongText->clear();
    ui->hexIdShortText->clear();
    ui->infoBox->setEnabled(false);
    // Unticking from code does not run slotSetEnaMorse, so the edit and its label are disabled
    // explicitly in the list below.
    ui->morseBox->setChecked(false);
    setEnabledAll({ui->morseEdit, ui->morseLabel, ui->resetButton, ui->frequencyBox,
                   ui->homingParamBox, ui->writeHexIdButton, ui->writeParamButton,
                   ui->writeAutoTestButton}, false);
}

void MwTuvTab::slotSetEnable(bool ena)
{
    boardConfirm.takeEnable(ena);
    // These follow ena alone, in line with their writes, which do not ask for the board to be
    // confirmed.
    setEnabledAll({ui->infoBox, ui->frequencyBox, ui->writeParamButton, ui->writeAutoTestButton},
                  ena);
    // Writing a Hex ID waits for a read of the board while none is held.
    setEnabledAll({ui->writeHexIdButton, ui->updateButton}, ena && !heldBoard.none);
}

void MwTuvTab::slotSetEnaHom(bool ena)
{
    ui->homingParamBox->setEnabled(ena);
}

void MwTuvTab::slotSetEnaMorse(bool ena)
{
    // Unticking keeps the text in the edit, but zeros are written in its place while the box is
    // unticked.
    ui->morseEdit->setEnabled(ena);
    ui->morseLabel->setEnabled(ena);
}

void MwTuvTab::slotResetBatt()
{
    emit sigResetBattery();
}

void MwTuvTab::slotUpdateLocProt(int index)
{
    if (index < 0 || index >= testRecords.size())
        return;
    // Clearing and refilling the box would call slotUpdateProt with -1 and then 0 halfway through.
    // The record is set once below instead, and the connection must be restored before leaving or
    // later choices would be ignored.
    disconnect(ui->protComboBox, SIGNAL(currentIndexChanged(int)), this, SLOT(slotUpdateProt(int)));
    ui->protComboBox->clear();
    ui->protComboBox->addItems(testNames.at(index));
    ui->protComboBox->setCurrentIndex(0);
    selectedLiveCode = testRecords.at(index).value(0);
    // Choosing from the tables replaces a generated record without a box, since the operator made
    // the change.
    generatedFor.reset();
    showSelectedRecord();
    connect(ui->protComboBox, SIGNAL(currentIndexChanged(int)), this, SLOT(slotUpdateProt(int)));
}

void MwTuvTab::slotUpdateProt(int index)
{
    const int type = ui->locProtComboBox->currentIndex();
    // The row indexes the records directly, so each names table must run parallel to its records
    // table. A row of -1 or one past the records keeps the selection as it was.
    if (type < 0 || type >= testRecords.size() || index < 0 || index >= testRecords.at(type).size())
        return;
    selectedLiveCode = testRecords.at(type).at(index);
    generatedFor.reset();
    showSelectedRecord();
}

QStringList MwTuvTab::buildProductInfos(UProdSql *catalogue)
{
    // Works from the texts on the page. An empty model text converts to 0, and a number without
    // products gives an external position source and no Aux entry. For a product with both GNSS
    // and 121.5 in its options the list has four entries, with PosDataSrc:internal and Aux:121.5.
    const QStringList products = catalogue->productsByZNumber(ui->modelText->text().toInt());
    bool gnss = false;
    bool aux = false;
    if (!products.isEmpty()) {
        gnss = containsAnyCase(catalogue->getOptions(products.first()), "GNSS");
        aux = containsAnyCase(catalogue->getOptions(products.first()), "121.5");
    }
    QStringList infos{QStringLiteral("HexID:%1").arg(ui->hexIdShortText->text()),
                      QStringLiteral("AutoAct:true"),
                      QStringLiteral("PosDataSrc:%1")
                          .arg(gnss ? QStringLiteral("internal") : QStringLiteral("external"))};
    if (aux)
        infos << QStringLiteral("Aux:121.5");
    return infos;
}

void MwTuvTab::slotGenerateHexId()
{
    UProdSql *catalogue = new UProdSql;
    QStringList *productInfos = new QStringList(buildProductInfos(catalogue));
    QStringList *allowed = new QStringList(testProtocols);
    delete catalogue;
    qDebug() << "Allowed protocols:" << *allowed;

    HexIDialog *dialog = new HexIDialog(this, productInfos, allowed);
    if (dialog->exec() == QDialog::Accepted) {
        const QStringList ids = dialog->hexIdList();
        // A cancelled dialog or a short list leaves the selected record untouched.
        if (ids.size() >= hexIdListSize) {
            beaconLiveCode = ids.at(2);
            selectedLiveCode = newLiveCode(beaconLiveCode, pcbIdent);
            // An empty identification still counts as set, which differs from a reset
            // generatedFor. A record generated before any read holds an empty text here, so the
            // first read that yields a PCB identification drops it.
            generatedFor = pcbIdent;
            showSelectedRecord();
        }
    }
    // The dialog was given pointers to both lists, so it is deleted before them.
    delete dialog;
    delete productInfos;
    delete allowed;
}

void MwTuvTab::writeParam(const char *path, const QString &value)
{
    // The signal returns nothing, so callers learn only that the write was asked for, not how it
    // ended.
    emit sigWriteParam(QLatin1String(path), value);
}

bool MwTuvTab::writeHexId()
{
    // The board answered for is the one the record is written to.
    if (!boardConfirmed())
        return false;
    // Sent only after the confirmation. True therefore means the record was handed on for writing,
    // not that the board has stored it.
    writeParam(beaconPath::liveCode, selectedLiveCode);
    return true;
}

void MwTuvTab::slotWriteHexId()
{
    // The result can be ignored here, as boardConfirmed has already told the operator of a
    // refusal.
    writeHexId();
}

void MwTuvTab::slotWriteAutoTest()
{
    // The row of the box indexes the codes, so liveModeNames and liveModeCodes must stay parallel.
    writeParam(beaconPath::liveModeTest, liveModeCodes.value(ui->autoTestBox->currentIndex()));
}

// The transmitter parameters in their write order; Write All puts the auto-test before the
// VDR start.
void MwTuvTab::writeTransmitterParams(bool withAutoTest)
{
    using namespace testSettings;
    writeParam(beaconPath::homerChannel, homingChannel(ui->comboBoxHomFreq->currentText()));
    writeParam(beaconPath::leoEnable, flagValue(ui->DistressBox->isChecked()));
    writeParam(beaconPath::homerEnable, flagValue(ui->homingBox->isChecked()));
    writeParam(beaconPath::morseChars, ui->morseBox->isChecked() ? morseToHex(ui->morseEdit->text())
                                                                 : QStringLiteral("0x00000000"));
    writeParam(beaconPath::aisEnable, flagValue(ui->aisBox->isChecked()));
    if (withAutoTest)
        slotWriteAutoTest();
    writeParam(beaconPath::vdrStart, vdrStartValue(ui->vdrDiscStrtBox->value()));
}

void MwTuvTab::slotWriteParameters()
{
    writeTransmitterParams(false);
}

void MwTuvTab::slotWriteAllButton()
{
    // The upper-case text is what writeTransmitterParams converts later. The repaint shows it at
    // once, before a question or the board check holds up the page.
    ui->morseEdit->setText(ui->morseEdit->text().toUpper());
    ui->morseEdit->repaint();
    // Asked before anything is written, so the answer is in the box when the AIS flag is sent. Any
    // answer but Yes leaves AIS off and the writing goes on.
    if (!ui->aisBox->isChecked() && ui->autoTestBox->currentText().contains(QLatin1String("AIS"))) {
        if (UPrompt::question(nullptr, QString(), QStringLiteral("AIS test requested but AIS is disable"),
                              QStringLiteral("Do you want enable AIS?"))
            == QMessageBox::Yes)
            ui->aisBox->setChecked(true);
        ui->aisBox->repaint();
    }
    // A board that is not confirmed stops the whole sequence, so no transmitter parameter goes to
    // a board whose record was refused.
    if (writeHexId())
        writeTransmitterParams(true);
}
