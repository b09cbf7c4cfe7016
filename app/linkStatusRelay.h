// Carries the status reports of one link connection object into the GUI thread.
#ifndef VESSORA_LINKSTATUSRELAY_H
#define VESSORA_LINKSTATUSRELAY_H

#include "ConnectionTypes.h"

#include <QMetaType>
#include <QObject>

#include <atomic>

Q_DECLARE_METATYPE(eBCN_Status)

// One relay per connection object, living in the GUI thread, given to the link library as the
// callback's context. A report made on the relay's own thread (inside a library call) is
// emitted at once; a report from the library's worker is queued to the relay and emitted
// later, in order. Reports still queued when the relay is deleted are dropped with it, so a
// destroyed connection's reports never reach the next one. Delete the relay only after its
// connection object is destroyed; while the connection may still call back, detach() it
// instead.
class LinkStatusRelay : public QObject
{
    Q_OBJECT

public:
    explicit LinkStatusRelay(QObject *parent = nullptr);

    // The tProgressCallback to give the library, with the relay as context.
    static void callback(void *context, eBCN_Status status);

    // No report is emitted any more, neither new nor already queued ones.
    void detach() { m_attached = false; }
    bool attached() const { return m_attached; }

signals:
    void status(eBCN_Status status);

private:
    void report(eBCN_Status status);

    std::atomic<bool> m_attached{true};
};

#endif
