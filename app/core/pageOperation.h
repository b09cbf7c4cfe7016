// A page's operation on the beacon (its writes, commits and resets between a begin and an end
// that the page gives), and how it ended: every write kept by the beacon, or which were not and why.
#ifndef VESSORA_PAGEOPERATION_H
#define VESSORA_PAGEOPERATION_H

#include <QString>
#include <QStringList>

namespace PageOperation {

// How an operation ended; carried as its number by MainWindow::sigOperationOutcome.
enum class Outcome : int {
    AllTaken = 0,   // every write and reset of the operation is kept by the beacon
    Refused = 1,    // the beacon refused one (or the window could not send it)
    TimedOut = 2,   // the beacon stopped answering
    PortLost = 3,   // the pen or the beacon went away
    LinkFailed = 4, // the link reported a failure
    Ended = 5,      // the connection was ended (Disconnect, Connect again)
    NoSession = 6   // no connection: nothing was sent
};

// Why a step was not kept, as the operator reads it.
QString reasonText(Outcome outcome);

struct Result
{
    QString operation;
    Outcome outcome = Outcome::AllTaken;
    QStringList taken;    // kept by the beacon, in order
    QStringList notTaken; // sent but not kept, or never sent, in order
    QString detail;       // the window's line for the first failure

    bool complete() const { return outcome == Outcome::AllTaken; }
    // What was and was not written, and why; empty when complete.
    QString report() const;
};

// The one open operation of the window. A step is sent, then kept once the beacon has stored
// it (a commit, a completed reset); a refused step does not end the operation, a cut does.
class Tracker
{
public:
    bool isOpen() const { return open; }
    QString operation() const { return result.operation; }
    void begin(const QString &operation);
    void sent(const QString &step);
    void kept();
    // The steps sent and not yet kept were refused; the first failure is the one told.
    void refused(const QString &detail);
    // A step that was never sent (a parameter the beacon does not have).
    void notSent(const QString &step, const QString &detail);
    // The connection ended the operation: what was sent and not kept, and `unsent`, are lost.
    Result cut(Outcome why, const QStringList &unsent, const QString &detail);
    Result end();

private:
    void fail(Outcome why, const QString &detail);

    bool open = false;
    Result result;
    QStringList pending;
};

}

#endif
