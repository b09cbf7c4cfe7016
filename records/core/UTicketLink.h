// A ticket connection and the one thread that owns it. The thread makes and opens the
// connection, runs the calls of the connection's wrappers one at a time and closes it when the
// program ends; no other thread touches it (Qt supports a connection only in the thread that
// made it). The connection stays out of Qt's registry: a thread still waiting for the server
// when the program ends is left to finish alone, and must not reach the registry that the
// exit handlers tear down (nor anything else of Qt SQL once the end is marked).
//
// A caller hands its call over and waits for it at most a limit. A call that runs out keeps
// the thread until it ends: the connection counts as busy meanwhile and later calls fail at
// once. Once a call's caller has stopped waiting, the call sends nothing new, and a statement
// still running is cancelled where the driver can. A write that ran out before its statement
// was sent, or after it was known to be rolled back, wrote nothing; one that ran out in
// between is "not confirmed", and the log tells when the statement ends whether it was
// written (its commit was under way) or rolled back (a statement still running is rolled back
// once it ends). A read that runs out has nothing to confirm.
//
// A write answers ok only when its commit is known to be stored. A commit whose answer is
// lost with the link (or that a driver answers without telling, which a probe then shows)
// answers "not confirmed" at once; the connection is then opened again and the row looked for
// by its values, and the log tells what was found, or that the outcome is unknown.
#ifndef VESSORA_UTICKETLINK_H
#define VESSORA_UTICKETLINK_H

#include "USqlRun.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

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
    // error prefix. Whether it answered.
    bool callBounded(LinkCall job, LinkReply *reply, BusyLog busyLog = BusyLog::Written,
                     int limitMs = -1);
    // Whether the server answers on the connection within limitMs (see checkAlive); a test
    // that ran out is logged.
    bool answersWithin(int limitMs);

    // Whether a call that ran out still holds the connection.
    bool busy();
    LinkState state();
    const LinkNames &names() const { return m_names; }

    struct Call;

private:
    explicit TicketLink(const LinkNames &names);
    TicketLink(const TicketLink &) = delete;
    TicketLink &operator=(const TicketLink &) = delete;

    void serve();
    // On a thread of its own: cancels the statement the link's thread is running, if any.
    void cancelRunning();
    // Ends the thread: at once when it is idle, else after at most waitMs (the thread is then
    // left to end alone).
    void stop(int waitMs);
    static void stopAll();

    friend class LinkSession;

    const LinkNames m_names;
    std::mutex m_mutex;
    std::condition_variable m_wake;     // a call arrived, or the link stops
    std::condition_variable m_finished; // a call ended, or the thread ended
    std::shared_ptr<Call> m_call;       // the call being served, until it ends
    LinkState m_state;
    bool m_stopping = false;
    bool m_ended = false;
    std::thread m_thread;
    // The handle of the statement running on the link's thread (invalid when none), and the
    // lock that keeps it alive while it is being cancelled.
    std::mutex m_runningMutex;
    QVariant m_running;
};

// Runs the call on the link within limitMs (by default the bound), as callBounded does;
// without a link (no driver) it answers at once with a closed connection. False when it ran
// out or the link was busy.
bool callBoundedOn(TicketLink *link, LinkCall job, LinkReply *reply, int limitMs = -1);

// For tests: called on a link's thread right before each commit of a write (null: none).
void setBeforeCommitForTests(std::function<void()> hook);

// A call's view of the connection, on the link's thread only.
class LinkSession
{
public:
    QSqlDatabase &db() { return m_db; }
    const LinkNames &names() const { return m_link.names(); }

    // Whether the caller has stopped waiting.
    bool abandoned();
    // Opens the connection; a failure is logged with the driver's text.
    bool open();
    // Whether the server answers on the connection; a link found dead (the driver's open flag
    // is not trusted) is closed and opened again, once.
    bool checkAlive();
    // Runs one statement in a transaction of its own (see the header comment); after a failure
    // a dead link is reopened once. A text holding NUL is refused before anything is sent.
    // lookup finds a write's rows when its commit's answer is lost.
    SqlAnswer statement(const QString &text, const QVariantList &values, RowText rowText,
                        StatementEffect effect, const RowLookup &lookup = RowLookup());

private:
    friend class TicketLink;
    LinkSession(TicketLink &link, QSqlDatabase &db, TicketLink::Call &call)
        : m_link(link), m_db(db), m_call(call)
    {
    }
    // Marks the statement as sent (a write: it may be written) unless the caller has stopped
    // waiting.
    bool markSent(StatementEffect effect);
    bool answers();
    void reopenIfDead();
    // Runs the statement, its handle known for cancelling while it runs.
    SqlAnswer runCancellable(const QString &text, const QVariantList &values, RowText rowText);
    // Commits; whether the row is known stored, known not stored or unknown.
    enum class Commit { Stored, NotStored, Unknown };
    Commit commit(QString *error);
    // On the link's thread after the caller has the answer of a write whose commit is
    // unknown: opens the connection again, looks for the row and logs what was found.
    void resolveLostCommit();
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
