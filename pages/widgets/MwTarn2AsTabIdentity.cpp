// Production page: the identity that Write may write, and the ID generated for one scan that
// another scan drops.
#include "MwTarn2AsTab.h"

#include "identityFitBox.h"
#include "liveCode.h"
#include "ui_MwTarn2AsTab.h"

bool MwTarn2AsTab::writtenIdFits()
{
    identityFit::Programmed scanned;
    scanned.name = QStringLiteral("the scanned label");
    if (!ui->beaconTacLine->text().isEmpty())
        scanned.tacs = QStringList(ui->beaconTacLine->text());
    scanned.serial = identityFit::serialOfText(ui->beaconSnLine->text());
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
