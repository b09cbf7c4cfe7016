// What became of a write whose commit's answer was lost, as the server tells it of the write's
// transaction id, and which run of the server tells it.
//
// A run of the server ends at every restart and at every crash recovery (a backend that died
// makes the server end every session and recover, without a restart). A later run gives out
// again a transaction id whose records did not reach the server's disk, so its record of that
// id may be another transaction's. The run is known by two facts that a session reads in one
// statement, also as a role that is not a superuser: the server's start time, which a restart
// changes, and the reset time of its shared statistics, which a crash recovery changes (and a
// reset by hand, which only makes the outcome more careful).
// - Same run: committed is "written", aborted "rolled back"; in progress is waited for while
//   its old backend works on it, else that backend is ended and the server asked again.
// - Run changed: committed is "outcome unknown" (the id may be another's); aborted and an id
//   not given out yet are "rolled back"; in progress is "rolled back" after a restart, and
//   asked again after a recovery, unless its own backend still holds it (a reset by hand), which
//   is treated as in the same run.
#ifndef VESSORA_ULOSTCOMMITOUTCOME_H
#define VESSORA_ULOSTCOMMITOUTCOME_H

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <chrono>

namespace records {

class LinkSession;

// Which run of the server a session speaks to (empty: unknown, or not PostgreSQL).
struct ServerRun
{
    QString started;    // the start time, epoch seconds
    QString statsReset; // the reset time of the shared statistics, epoch seconds

    bool known() const { return !started.isEmpty(); }
};

// How the run of the server changed between two readings.
enum class RunChange
{
    Same,
    Recovered, // the same start, the statistics reset: a crash recovery (or a reset by hand)
    Restarted,
};

// The columns that tell the run (two), for a session's probe statement.
QString serverRunColumns();
// The run from those columns, from the field at index onwards.
ServerRun serverRunFrom(const QStringList &fields, int index);
// How the run changed from then to now; the one judge of it.
RunChange runChange(const ServerRun &then, const ServerRun &now);

// A write whose commit's answer was lost and whose outcome the server did not tell yet.
struct LostCommit
{
    QString text;
    QVariantList values;
    QString xid;   // the server's id of its transaction; empty: the source cannot tell
    int pid = 0;   // the backend that ran it
    ServerRun run; // the run of the server that gave out the id
    QString shown; // the statement for the log, its values in it, the password masked
    QString detail; // why its outcome was not known at once
    std::chrono::steady_clock::time_point lost;
};

// Asks the server for lost commits' outcomes on a link's thread and logs them.
class LostCommitOutcome
{
public:
    // After the caller has the answer of a write whose commit is unknown: opens the connection
    // again, asks the server and logs what it told; an outcome the server could not tell is
    // kept to be asked for again.
    static void resolve(LinkSession &session);
    // No call came before the next try (the session of no call): asks again for the outcomes
    // not known yet, and logs those now known; one asked for ten minutes is logged "outcome
    // unknown".
    static void askAgain(LinkSession &session);
    // Right after an opening: asks for the outcomes not known yet whose run of the server has
    // ended, before anything of the new run could take their ids.
    static void askOfLaterRun(LinkSession &session);

private:
    enum class Outcome { Written, RolledBack, Unknown, NoAnswer };
    // What the server tells of the lost commit's transaction, from this (new) session.
    static Outcome ask(LinkSession &session, const LostCommit &lost, QString *detail);
    // The outcome from a transaction status told by a changed run; NoAnswer: asked again.
    static Outcome changedRunOutcome(const QString &status, RunChange change, QString *detail);
    // Asks once the link is back, and logs the outcome when the server told it; whether it did.
    static bool askAndLog(LinkSession &session, const LostCommit &lost);
    // Logs the outcome unless the program's end has told it; whether it was logged.
    static bool log(LinkSession &session, const LostCommit &lost, Outcome outcome,
                    const QString &detail);
};

}

#endif
