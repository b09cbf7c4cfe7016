#include "linkStatusRelay.h"

#include <QThread>

LinkStatusRelay::LinkStatusRelay(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<eBCN_Status>("eBCN_Status");
}

void LinkStatusRelay::callback(void *context, eBCN_Status status)
{
    if (context)
        static_cast<LinkStatusRelay *>(context)->report(status);
}

void LinkStatusRelay::report(eBCN_Status st)
{
    if (!m_attached)
        return;
    if (QThread::currentThread() == thread()) {
        emit status(st);
        return;
    }
    // The status travels by value; the event belongs to the relay and goes with it.
    QMetaObject::invokeMethod(
        this,
        [this, st] {
            if (m_attached)
                emit status(st);
        },
        Qt::QueuedConnection);
}
