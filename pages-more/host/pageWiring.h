// Wires a beacon page to the main window's page protocol.
#ifndef VESSORA_PAGEWIRING_H
#define VESSORA_PAGEWIRING_H

#include <QStringList>

class QObject;

// Connects every pair of the protocol that both sides have (automatic connections): the main
// window's sigClearInfos, sigSetEnable, sigSetInfos and sigSpecificCmd to the page's slotClear,
// slotSetEnable, slotSetInformations and slotSpecificData, and the page's sigWriteParam,
// sigReadParam, sigWriteParams, sigSendSpecCmd, sigImportParam, sigSavePath, sigResetBattery
// and sigResetFactory to slotWriteExt, slotReadExt, slotWriteAllButton, slotSendSpecInst,
// slotImportButton(QString), slotWriteUserPrefs, slotResetBattery and slotResetHistory.
// Answers the connections made, as "sender signal -> receiver slot" lines.
QStringList wirePageToWindow(QObject *page, QObject *window);

#endif
