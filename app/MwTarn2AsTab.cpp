/*
 * Names the widget and gives its slots empty bodies, so calls and connected signals reach them
 * without any effect.
 */
#include "MwTarn2AsTab.h"

MwTarn2AsTab::MwTarn2AsTab(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MwTarn2AsTab"));
}

void MwTarn2AsTab::slotClear() {}

void MwTarn2AsTab::slotSetEnable(bool) {}

void MwTarn2AsTab::slotSetInformations(QList<UNvField>) {}

void MwTarn2AsTab::slotUserPath(QList<QString>) {}

void MwTarn2AsTab::slotSpecificData(QString, QString) {}
