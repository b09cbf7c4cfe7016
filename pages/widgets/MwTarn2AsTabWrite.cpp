// Production page: "Generate", "Write" and "Print".
#include "MwTarn2AsTab.h"

#include "UProdSql.h"

QStringList MwTarn2AsTab::buildProductInfos(UProdSql *)
{
    return QStringList();
}

void MwTarn2AsTab::slotHexIdButton() {}

void MwTarn2AsTab::slotWriteConfig() {}

void MwTarn2AsTab::slotPrintLabels() {}
