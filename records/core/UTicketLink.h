// A ticket connection and the one thread that owns it. The thread makes and opens the
// connection, runs the calls of the connection's wrappers one at a time and closes it when the
// program ends; no other thread touches it (Qt supports a connection only in the thread that
// made it). The connection stays out of Qt's registry: a thread still waiting for the server
// when the program ends is left to finish alone, and must not reach the registry that the
// exit handlers tear down (nor anything else of Qt SQL once the end is marked).
//
// A caller hands its call over and waits for it at most a limit, counted from the hand-over.
// A call that runs out keeps the thread until it ends: the connection counts as busy meanwhile
// and later calls fail at once, except while the link settles an earlier write (a write its
// caller heard "not confirmed" still runs, or the server is asked for a lost commit's
// outcome): that is waited for a moment (a second at most, what a settle that goes well
// takes), then the call is told busy too. Once a
// call's caller has stopped waiting, the call sends nothing new, and a statement still
// running is cancelled where the driver can. A write that ran out before its statement was
// sent, or after it was known to be rolled back, wrote nothing; one that ran out in between
// is "not confirmed", and the log tells when the statement ends whether it was written (its
// commit was under way) or rolled back (a statement still running is rolled back once it
// ends). A read that runs out has nothing to confirm.
//
// A write answers ok only when its commit is known to be stored. A write takes the server's
// id of its transaction inside it, and the connection knows its backend's pid and which run
// of the server it speaks to from its opening. A commit whose answer is lost with the link (or
// that a driver answers without telling, which a probe then shows) answers "not confirmed" at
// once; the connection is then opened again and the server asked what became of that
// transaction (see ULostCommitOutcome.h). A run of the server ends at a restart and at a crash
// recovery, which gives out again the ids whose records were lost; so the link asks at its
// first opening on a later run, before a call of its own runs there.
// When the server cannot be asked, the log says "outcome unknown" and the link asks again at
// its next call or on a timer (after 1 s, then doubling, at most a minute apart), for at most
// ten minutes, and logs the outcome then. A source that cannot tell a transaction's outcome
// (not PostgreSQL) logs "outcome unknown". When the program ends with outcomes still to be
// told, each gets a last line "outcome unknown".
//
// A call that finds its link lost before anything of its statement was sent opens it again
// within its own bound and runs; only a statement that may have reached the server is "not
// confirmed".
//
// An opening of a call or of a server test that fails marks the server unreachable until an
// opening succeeds or a test finds the server answering on a connection of its own
// (serverAnswered): meanwhile the wrappers open nothing of their own (outageKnown), so that no
// operator action waits for a login in a known outage; the callers' tests open it again.
//
// On PostgreSQL (also through psqlODBC) each statement's transaction gets the server time-out
// of the time left of its call's bound, so that no statement keeps the link busy long past it.
// The bound always holds for the caller's answer. The server's work of a COMMIT itself
// (deferred triggers, the wait for a synchronous standby) is not ended by that time-out: it
// goes on, the link stays busy until it ends (later calls are told "busy"), and the outcome is
// logged then.
#ifndef VESSORA_UTICKETLINK_H
#define VESSORA_UTICKETLINK_H

#include "ULostCommitOutcome.h"
#include "USqlRun.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace records {

// Whether a driver's successful commit means the row is stored.
enum class CommitAnswer
{
    Told,       // a commit that could not be done fails
    NeedsProbe, // a commit over a lost link may answer success: the link is probed after it
};

// Cancels a running statement of the driver from another thread, by its handle.
using StatementCancel = void (*)(const QVariant &statementHandle);

// The fixed names of a link and what its driver tells.
struct LinkNames
{
    QString driver;      // "QPSQL"
    QString connection;  // "Ticket_Connection"
    QString errorPrefix; // "QPSQL ERROR: "
    QString logPrefix;   // "QPSQL: "
    CommitAnswer commitAnswer = CommitAnswer::Told;
    StatementCancel cancel = nullptr; // null: a statement that ran out is left to end
    // The connect option that limits an opening, in whole seconds ("connect_timeout"): an
    // opening within a call is limited to the time left of its bound (at least 2 s, at most
    // the wrapper's own limit). Empty: the wrapper's limit only.
    QString openLimitOption;
};

// What a statement does to the server's rows.
enum class StatementEffect
{
    Reads,
    Writes,
};

// How a call ended for its caller.
enum class CallEnd
{
    Answered,     // within the limit: the reply holds the outcome
    Busy,         // not run: the connection still serves a call that ran out
    NoAnswer,     // ran out with nothing written; nothing is sent any more
    NotConfirmed, // ran out after its statement was sent; the log tells the outcome when known
};

// The error text of a call that did not answer (empty for Answered).
QString callEndText(CallEnd end, int limitMs);

// How one statement of a wrapper ended for its caller: the server answered (its rows, or its
// error), or it did not (the call's end; a closed connection or a failed move to the
// statement's database counts as NoAnswer: nothing reached the server).
struct StatementEnd
{
    CallEnd call = CallEnd::Answered;
    QString serverError; // the server's own error, when it answered with one

    bool answered() const { return call == CallEnd::Answered; }
    // The server answered, with an error (a missing table, a denied permission).
    bool refused() const { return answered() && !serverError.isEmpty(); }
};

// What a call leaves for its caller.
struct LinkReply
{
    bool ok = true;      // the call's own success, as the call sets it
    bool closed = false; // the call found the connection closed
    SqlAnswer answer;    // of the call's statement
    QString database;    // the connection's database when the call ended
};

// The connection's state as its thread last left it.
struct LinkState
{
    bool open = false;
    QString database;
};

class LinkSession;
using LinkCall = std::function<void(LinkSession &session, LinkReply &reply)>;

class TicketLink
{
public:
    // The link of the connection, made with its thread on first use; it lasts until the
    // application object goes.
    static TicketLink &named(const LinkNames &names);
    // The link of that connection name when one was made, else null.
    static TicketLink *existing(const QString &connection);

    // Runs the call on the link's thread and waits for it at most limitMs. The call must not
    // reach into its caller: it may run on after its caller has stopped waiting.
    CallEnd call(LinkCall job, int limitMs, LinkReply *reply);

    // Whether a busy link is worth a log line to the caller.
    enum class BusyLog { Written, Quiet };
    // Runs the call within limitMs (by default the bound of ticket-server calls,
    // statementLimitMs()); a call that ran out, or found the link busy, is logged with the
    // error prefix, naming boundMs (by default the limit) as what its caller waited for.
    // Whether it answered; *end (when given) tells how the call ended.
    bool callBounded(LinkCall job, LinkReply *reply, BusyLog busyLog = BusyLog::Written,
                     int limitMs = -1, int boundMs = -1, CallEnd *end = nullptr);
    // Whether the server answers on the connection within limitMs (see checkAlive); a test
    // that ran out is logged. *end (when given) tells how the test's call ended: Busy when
    // the link still serves an earlier call, which tells nothing of the server.
    bool answersWithin(int limitMs, CallEnd *end = nullptr);

    // Whether a call that ran out still holds the connection (or the link settles a write).
    bool busy();
    // Whether an opening of a call or a test failed, and neither an opening nor a test has
    // found the server answering since.
    bool outageKnown();
    // A test found the server answering on a connection of its own: the outage is over.
    void serverAnswered();
    LinkState state();
    const LinkNames &names() const { return m_names; }

    struct Call;

private:
    explicit TicketLink(const LinkNames &names);
    TicketLink(const TicketLink &) = delete;
    TicketLink &operator=(const TicketLink &) = delete;

    void serve();
    // On a thread of its own: cancels the call's statement while it runs; never another's.
    void cancelStatementOf(const std::shared_ptr<Call> &call);
    // Sets the pause before the next ask of the outcomes not known yet: 1 s, then doubling.
    void scheduleAsk();
    // On the link's thread: logs the line of a lost commit's outcome unless the program's end
    // has already told it; whether it was logged.
    bool tellOutcome(const QString &line);
    // Ends the thread: at once when it is idle, else after at most waitMs (the thread is then
    // left to end alone). Every outcome still to be told gets its last line.
    void stop(int waitMs);
    // Under m_mutex: the last lines of the outcomes still to be told at the program's end.
    QStringList untoldAtEnd() const;
    static void stopAll();

    friend class LinkSession;
    friend class LostCommitOutcome;

    const LinkNames m_names;
    std::mutex m_mutex;
    std::condition_variable m_wake;     // a call arrived, or the link stops
    std::condition_variable m_finished; // a call ended, or the thread ended
    std::shared_ptr<Call> m_call;       // the call being served, until it ends
    LinkState m_state;
    bool m_stopping = false;
    bool m_ended = false;
    bool m_asking = false; // the thread asks for lost commits' outcomes with no call
    bool m_outage = false; // the server is known unreachable (see outageKnown)
    std::thread m_thread;
    // Under m_mutex: the outcomes to ask for again, and whether the program's end has told
    // the outcomes still open (no line of the link's thread follows).
    std::vector<LostCommit> m_unknown;
    bool m_outcomesTold = false;
    // On the link's thread only: the backend's pid and the server's run of the open connection
    // (0 and empty: unknown, or a source that is not PostgreSQL).
    int m_backendPid = 0;
    ServerRun m_serverRun;
    int m_openLimitSeconds = 0; // the wrapper's own limit of an opening
    std::chrono::steady_clock::time_point m_nextAsk;
    int m_askRound = 0;
};

// Runs the call on the link within limitMs (by default the bound), as callBounded does, a
// call that ran out being logged with the bound of ticket-server calls; without a link (no
// driver) it answers at once with a closed connection. False when it ran out or the link was
// busy; *end (when given) tells which.
bool callBoundedOn(TicketLink *link, LinkCall job, LinkReply *reply, int limitMs = -1,
                   CallEnd *end = nullptr);

// A server test on the link: whether the link could tell (*answers then says whether the
// server answered within limitMs). A link that is missing, or still busy with an earlier call
// (a write it settles, a call that ran out), tells nothing of the server: the caller asks the
// server on a connection of its own.
bool testedOnLink(TicketLink *link, int limitMs, bool *answers);

// For tests: called on a link's thread right before each commit of a write (null: none).
void setBeforeCommitForTests(std::function<void()> hook);

// The steps of a link's thread that wait for the server.
enum class ServerStep
{
    Open,
    Probe,
    Begin,
    Setup, // the transaction's time-out and id
    Statement,
    Commit,
    Rollback,
    Ask, // a lost commit's outcome
};
// For tests: called on a link's thread right after each step that waited for the server,
// before the thread parks when the program has ended meanwhile (null: none).
void setAfterServerStepForTests(std::function<void(ServerStep step)> hook);
// For tests: called on the thread that cancels a statement whose caller stopped waiting,
// before it looks for that statement (done false) and when it is done (done true; null: none).
void setCancelStepForTests(std::function<void(bool done)> hook);

// A call's view of the connection, on the link's thread only.
class LinkSession
{
public:
    QSqlDatabase &db() { return m_db; }
    const LinkNames &names() const { return m_link.names(); }

    // Whether the caller has stopped waiting.
    bool abandoned();
    // Whether the server is known unreachable (see TicketLink::outageKnown).
    bool outageKnown();
    // Who opens: a call or a test, whose failure marks the server unreachable (see
    // TicketLink::outageKnown), or the link itself asking for lost commits' outcomes, whose
    // failure does not. Any opening that succeeds ends the mark.
    enum class Opener { Caller, Link };
    // Opens the connection (a failure is logged with the driver's text unless quiet) and learns
    // its backend's pid and the server's run.
    bool open(bool quiet = false, Opener opener = Opener::Caller);
    // A wrapper's own opening: none while the server is known unreachable (false then).
    bool openUnlessOutage();
    // Whether the server answers on the connection; a link found dead (the driver's open flag
    // is not trusted) is closed and opened again, once.
    bool checkAlive();
    // Runs one statement in a transaction of its own (see the header comment); a link found
    // dead before the statement was sent is reopened and the statement run on it; after a
    // failure a dead link is reopened once. A text holding NUL is refused before anything is sent.
    SqlAnswer statement(const QString &text, const QVariantList &values, RowText rowText,
                        StatementEffect effect);
    // What is left of the call's bound, in milliseconds (0 once it has run out).
    int timeLeftMs();

private:
    friend class TicketLink;
    friend class LostCommitOutcome;
    LinkSession(TicketLink &link, QSqlDatabase &db, TicketLink::Call &call)
        : m_link(link), m_db(db), m_call(call)
    {
    }
    // The write of the call whose commit's answer was lost.
    const LostCommit &lostCommit() const;
    // Marks the statement as sent (a write: it may be written) unless the caller has stopped
    // waiting.
    bool markSent(StatementEffect effect, const QString &shown);
    bool answers();
    // Limits the next opening to the time left of the call's bound.
    void limitOpening();
    // Whether the link was found dead (or closed by its driver) and opened again, within the
    // time left of the bound.
    bool reopenIfDead();
    void rollback();
    // Begins the statement's transaction: its server time-out and, for a write, its id.
    enum class Begin { Done, Failed };
    Begin begin(bool writes, QString *xid, QString *error);
    // After a step that waited for the server: parks the thread for good when the program has
    // ended meanwhile.
    void stepDone(ServerStep step);
    // Runs the statement, its handle known for cancelling while it runs.
    SqlAnswer runCancellable(const QString &text, const QVariantList &values, RowText rowText);
    // Commits; whether the row is known stored, known not stored or unknown.
    enum class Commit { Stored, NotStored, Unknown };
    Commit commit(QString *error);
    // Records the statement's outcome for the log; one not written is no longer "not
    // confirmed" to a caller that stops waiting from now on.
    void settle(bool written, const QString &text, const QVariantList &values,
                const QString &detail);

    TicketLink &m_link;
    QSqlDatabase &m_db;
    TicketLink::Call &m_call;
};

}

#endif
