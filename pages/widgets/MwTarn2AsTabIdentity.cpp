// Production page: the identity that Write may write, the ID generated for one scan that
// another scan drops, and a board started anew.
#include "MwTarn2AsTab.h"

#include "UProdSql.h"
#include "UPrompt.h"
#include "identityFitBox.h"
#include "liveCode.h"
#include "pcbIdentity.h"
#include "tarn2WholeIdentity.h"
#include "ui_MwTarn2AsTab.h"

bool MwTarn2AsTab::writtenIdFits()
{
    // The kept part's product: its protocols, and its TAC of the serial number's block, which
    // the scan put in the TAC line the ESN gets.
    identityFit::Programmed scanned;
    scanned.protocols = QStringList();
    {
        UProdSql catalogue;
        const PartProduct &product = keptProduct(catalogue);
        if (!product.name.isEmpty()) {
            scanned.name = QStringLiteral("\"%1\"").arg(product.name);
            scanned.protocols = catalogue.getProtocols(product.name);
            scanned.tacList = product.tacList;
        }
    }
    scanned.tac = identityFit::tacOfText(identity.tac);
    scanned.serial = identityFit::serialOfText(identity.serial);
    scanned.productRemedy = QStringLiteral("Scan this beacon's own label");
    // "Default" ticked keeps Generate disabled.
    if (ui->dftHexIdBox->isChecked())
        scanned.generateSteps = QStringLiteral("untick \"Default\", then Generate");
    return identityFitsWrite(identity.liveCode, identity.hexId, scanned);
}

void MwTarn2AsTab::keepGeneratedFor()
{
    generatedFor = GeneratedFor{identity.partNumber, identity.serial};
}

void MwTarn2AsTab::keepReadLiveCode(const QString &value)
{
    readLiveCode = value;
    if (identity.idSettled)
        return;
    generatedFor.reset();
    identity.liveCode = value;
    identity.hexId = liveCodeHexId(value);
}

void MwTarn2AsTab::dropIdOfOtherScan()
{
    if (!generatedFor
        || (generatedFor->partNumber == identity.partNumber
            && generatedFor->serial == identity.serial))
        return;
    generatedFor.reset();
    identity.idSettled = false;
    identity.liveCode = readLiveCode;
    identity.hexId = liveCodeHexId(readLiveCode);
    ui->hexIdLine->setText(identity.hexId);
}

void MwTarn2AsTab::startBoardAnew(const QString &board)
{
    ::startBoardAnew(identity, board);
    boardModelCode = unknownModelCode;
    boardEsn.clear();
    stopCheck();
    serverRecord.clear();
    serialChecks = SerialChecks();
    uncheckedHexId.clear();
    generatedFor.reset();
    readLiveCode.clear();
    scannedProduct = PartProduct();
    ui->partNbLine->clear();
    ui->refBeaconList->clear();
    showGenerate();
    ui->smallBatBox->setChecked(true);
}

bool MwTarn2AsTab::identityWhole()
{
    QStringList tacList;
    int zNumber = 0;
    {
        UProdSql catalogue;
        const PartProduct &product = keptProduct(catalogue);
        tacList = product.tacList;
        zNumber = product.zNumber;
    }
    const QString boardRead = ui->txIdLine->text();
    const IdentityGap gap = wholeIdentityGap(identity, boardRead, tacList, zNumber);
    // The board's own refusal names the model its label must be of.
    if (gap == IdentityGap::Model && !labelFitsBoard(true))
        return false;
    if (gap == IdentityGap::None)
        return true;
    UPromptRequest box;
    box.icon = QMessageBox::Warning;
    box.title = QStringLiteral("Warning");
    box.text = QStringLiteral("The identity to write is not whole.");
    // A board without a PCB identification is named as its line names it.
    const QString boardNamed = boardRead.isEmpty() && !readBoard.identHex.isEmpty()
        ? pcbIdentName(readBoard.identHex)
        : boardRead;
    // No board held (no label either): none is read to name.
    box.informativeText = (readBoard.none ? notReadWholeLine()
                                          : identityGapLine(gap, identity, boardNamed))
                          + QStringLiteral("\nNothing was written.");
    box.buttons = QMessageBox::Close;
    UPrompt::ask(box);
    return false;
}
