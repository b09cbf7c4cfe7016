#include "MwTreeTab.h"

MwTreeTab::MwTreeTab(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MwTreeTab"));
}

void MwTreeTab::slotClear() {}

void MwTreeTab::slotSetEnable(bool) {}

void MwTreeTab::slotSetInformations(QList<UNvField>) {}
