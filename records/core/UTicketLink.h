// A ticket connection and the one thread that owns it. The thread adds and opens the named
// connection, runs the calls of the connection's wrappers one at a time and closes and removes
// the connection when the program ends; no other thread touches it (Qt supports a connection
// only in the thread that made it).
//
// A caller hands its call over and waits for it at most a limit. A call that runs out keeps
// the thread until it ends: the connection counts as busy meanwhile and later calls fail at
// once. Once a call's caller has stopped waiting, the call sends nothing new. A call that ran
// out before its statement was sent, or after it was known to be rolled back, wrote nothing;
// one that ran out in between is "not confirmed", and the log tells when the statement ends
// whether it was written (its commit was under way) or rolled back (a statement still running
// is rolled back once it ends).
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

// The fixed names of a link.
struct LinkNames
{
    QString driver;      // "QPSQL"
    QString connection;  // "Ticket_Connection"
    QString errorPrefix; // "QPSQL ERROR: "
    QString logPrefix;   // "QPSQL: "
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
    // Runs the call within the bound of ticket-server calls (statementLimitMs()); a call that
    // ran out, or found the link busy, is logged with the error prefix. Whether it answered.
    bool callBounded(LinkCall job, LinkReply *reply, BusyLog busyLog = BusyLog::Written);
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
};

// Runs the call on the link within the bound, as callBounded does; without a link (no driver)
// it answers at once with a closed connection. False when it ran out or the link was busy.
bool callBoundedOn(TicketLink *link, LinkCall job, LinkReply *reply);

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
    // a dead link is reopened once.
    SqlAnswer statement(const QString &text, const QVariantList &values, RowText rowText);

private:
    friend class TicketLink;
    LinkSession(TicketLink &link, QSqlDatabase &db, TicketLink::Call &call)
        : m_link(link), m_db(db), m_call(call)
    {
    }
    // Marks the statement as sent unless the caller has stopped waiting.
    bool markSent();
    bool answers();
    void reopenIfDead();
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
