/*
 * Sets the object name and leaves the slots empty, so whatever they are handed is dropped.
 */
#include "MwTarn2RstBat.h"

MwTarn2RstBat::MwTarn2RstBat(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MwTarn2RstBat"));
}

void MwTarn2RstBat::slotClear() {}

void MwTarn2RstBat::slotSetEnable(bool) {}

void MwTarn2RstBat::slotSetInformations(QList<UNvField>) {}

void MwTarn2RstBat::slotSpecificData(QString, QString) {}
