// Production page: the identity that Write may write, and the ID generated for one scan that
// another scan drops.
#include "MwTarn2AsTab.h"

#include "UProdSql.h"
#include "identityFitBox.h"
#include "liveCode.h"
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
    scanned.tac = identityFit::tacOfText(ui->beaconTacLine->text());
    scanned.serial = identityFit::serialOfText(ui->beaconSnLine->text());
    scanned.productRemedy = QStringLiteral("Scan this beacon's own label");
    // "Default" ticked keeps Generate disabled.
    if (ui->dftHexIdBox->isChecked())
        scanned.generateSteps = QStringLiteral("untick \"Default\", then Generate");
    return identityFitsWrite(liveCode, ui->hexIdLine->text(), scanned);
}

void MwTarn2AsTab::keepGeneratedFor()
{
    generatedFor = GeneratedFor{partNumber, ui->beaconSnLine->text()};
}

void MwTarn2AsTab::keepReadLiveCode(const QString &value)
{
    readLiveCode = value;
    generatedFor.reset();
}

void MwTarn2AsTab::dropIdOfOtherScan()
{
    if (!generatedFor
        || (generatedFor->partNumber == partNumber
            && generatedFor->serial == ui->beaconSnLine->text()))
        return;
    generatedFor.reset();
    liveCode = readLiveCode;
    ui->hexIdLine->setText(liveCodeHexId(readLiveCode));
}
