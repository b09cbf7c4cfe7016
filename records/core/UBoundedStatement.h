// The bound of a ticket-server call: how long its caller waits for it, whatever the server
// does (a server that stops answering, or a lock another session holds, keeps a statement
// waiting without end, and on a live host neither the driver nor TCP notices). The calls run
// on their connection's own thread (UTicketLink), which the caller waits for at most this long.
#ifndef VESSORA_UBOUNDEDSTATEMENT_H
#define VESSORA_UBOUNDEDSTATEMENT_H

#include <QElapsedTimer>
#include <QString>

namespace records {

// How long a ticket-server call may take: 10 s unless a test has set another limit.
int statementLimitMs();
// For tests: another limit in milliseconds; 0 or less restores the default.
void setStatementLimitMs(int ms);

// The bound of one operator action: a wrapper's opening and its first call share one bound
// (pages make a wrapper per action); later calls have a bound of their own.
class ActionBound
{
public:
    // The shared bound starts now.
    void start();
    // The limit of the next call: what is left of the shared bound for the first (at least
    // 1 ms), else the bound.
    int nextLimitMs();

private:
    QElapsedTimer m_started;
    bool m_shared = false;
};

// Whether the named connection still serves a call that ran out of time.
bool connectionBusy(const QString &connectionName);

}

#endif
