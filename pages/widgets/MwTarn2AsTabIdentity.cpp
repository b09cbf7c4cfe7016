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
    generatedFor.reset();
}

void MwTarn2AsTab::dropIdOfOtherScan()
{
    if (!generatedFor
        || (generatedFor->partNumber == identity.partNumber
            && generatedFor->serial == identity.serial))
        return;
    generatedFor.reset();
    identity.liveCode = readLiveCode;
    identity.hexId = liveCodeHexId(readLiveCode);
    ui->hexIdLine->setText(identity.hexId);
}
