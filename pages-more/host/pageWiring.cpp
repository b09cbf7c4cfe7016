/*
 * Connects a page and the main window at run time from a table of signal and slot signatures.
 * Looking methods up by name through the meta-object means that neither class has to be known
 * here, and a page may implement just part of the protocol.
 */
#include "pageWiring.h"

#include <QMetaMethod>
#include <QMetaObject>
#include <QObject>

namespace {

struct ProtocolLink
{
    bool fromWindow;      // the window's signal to the page's slot, else the reverse
    const char *signal;
    const char *slot;
};

// Signatures are matched as text, so a renamed method or changed parameter type drops the link at
// run time without a compile error.
const ProtocolLink protocolLinks[] = {
    {true, "sigClearInfos()", "slotClear()"},
    {true, "sigSetEnable(bool)", "slotSetEnable(bool)"},
    {true, "sigSetInfos(QList<UNvField>)", "slotSetInformations(QList<UNvField>)"},
    {true, "sigSpecificCmd(QString,QString)", "slotSpecificData(QString,QString)"},
    {false, "sigWriteParam(QString,QString)", "slotWriteExt(QString,QString)"},
    {false, "sigReadParam(QString,QString)", "slotReadExt(QString,QString)"},
    {false, "sigWriteParams()", "slotWriteAllButton()"},
    {false, "sigSendSpecCmd(QString)", "slotSendSpecInst(QString)"},
    {false, "sigImportParam(QString)", "slotImportButton(QString)"},
    {false, "sigSavePath(QString,QString)", "slotWriteUserPrefs(QString,QString)"},
    {false, "sigResetBattery()", "slotResetBattery()"},
    {false, "sigResetFactory()", "slotResetHistory()"},
    {true, "sigOperationOutcome(QString,int,QString)", "slotOperationOutcome(QString,int,QString)"},
    {false, "sigOperationBegin(QString)", "slotOperationBegin(QString)"},
    {false, "sigOperationEnd(QString)", "slotOperationEnd(QString)"},
};

}

QStringList wirePageToWindow(QObject *page, QObject *window)
{
    QStringList made;
    if (!page || !window)
        return made;
    for (const ProtocolLink &link : protocolLinks) {
        QObject *sender = link.fromWindow ? window : page;
        QObject *receiver = link.fromWindow ? page : window;
        const QMetaObject *from = sender->metaObject();
        const QMetaObject *to = receiver->metaObject();
        // Normalizing removes extra spaces and const references, the form in which the meta-object
        // stores signatures. The index is -1 when the method does not exist.
        const int signalIndex = from->indexOfSignal(QMetaObject::normalizedSignature(link.signal));
        const int slotIndex = to->indexOfSlot(QMetaObject::normalizedSignature(link.slot));
        if (signalIndex < 0 || slotIndex < 0)
            continue;
        // Only connections that succeed are listed. Calling the function again for the same pair
        // would connect them twice, and each signal would then run its slot twice.
        if (QObject::connect(sender, from->method(signalIndex), receiver, to->method(slotIndex)))
            made << QStringLiteral("%1 %2 -> %3 %4")
                        .arg(QLatin1String(from->className()), QLatin1String(link.signal),
                             QLatin1String(to->className()), QLatin1String(link.slot));
    }
    return made;
}
