#include "UTicketLink.h"

#include "UBoundedStatement.h"
#include "UThreadQuit.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>

#include <chrono>

namespace records {

struct TicketLink::Call
{
    LinkCall job;
    LinkReply reply;
    bool started = false;
    bool sent = false;      // its statement has gone to the server and may be written
    bool abandoned = false; // its caller has stopped waiting
    CallEnd told = CallEnd::Answered; // what its caller heard
    QString outcome;        // the log line of its statement's outcome, once known
    bool done = false;
    // A write whose commit's answer was lost, to be looked for once its caller has the answer.
    struct LostCommit
    {
        bool pending = false;
        QString text;
        QVariantList values;
        RowLookup lookup;
        QString detail;
    } lost;
};

namespace {

// How long the end of the program waits for a link still serving a call that ran out.
constexpr int kStopWaitMs = 1000;

// The links live until the application object goes and are never freed: a thread left to
// end alone may still use its link.
std::mutex registryMutex;
QHash<QString, TicketLink *> &registry()
{
    static auto *links = new QHash<QString, TicketLink *>;
    return *links;
}

std::mutex beforeCommitMutex;
std::function<void()> &beforeCommit()
{
    static auto *hook = new std::function<void()>;
    return *hook;
}

// An error text for the log: the driver's (its password masked), never an empty one.
QString withText(const QString &text, const QString &password)
{
    const QString trimmed = withoutSecret(text, password).trimmed();
    return trimmed.isEmpty() ? QStringLiteral("the driver gave no error text") : trimmed;
}

}

void setBeforeCommitForTests(std::function<void()> hook)
{
    std::lock_guard<std::mutex> lock(beforeCommitMutex);
    beforeCommit() = std::move(hook);
}

QString callEndText(CallEnd end, int limitMs)
{
    switch (end) {
    case CallEnd::Answered:
        break;
    case CallEnd::Busy:
        return QStringLiteral("the connection still waits for a statement that ran out of time");
    case CallEnd::NoAnswer:
        return QStringLiteral("no answer from the server within %1 ms").arg(limitMs);
    case CallEnd::NotConfirmed:
        return QStringLiteral("not confirmed");
    }
    return QString();
}

TicketLink &TicketLink::named(const LinkNames &names)
{
    std::lock_guard<std::mutex> lock(registryMutex);
    TicketLink *&link = registry()[names.connection];
    if (!link) {
        if (registry().size() == 1)
            atProgramEnd(&TicketLink::stopAll);
        link = new TicketLink(names);
    }
    return *link;
}

TicketLink *TicketLink::existing(const QString &connection)
{
    std::lock_guard<std::mutex> lock(registryMutex);
    return registry().value(connection);
}

TicketLink::TicketLink(const LinkNames &names)
    : m_names(names)
{
    m_thread = std::thread(&TicketLink::serve, this);
}

CallEnd TicketLink::call(LinkCall job, int limitMs, LinkReply *reply)
{
    auto call = std::make_shared<Call>();
    call->job = std::move(job);
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_call || m_stopping)
        return CallEnd::Busy;
    m_call = call;
    m_wake.notify_all();
    if (m_finished.wait_for(lock, std::chrono::milliseconds(limitMs),
                            [&call] { return call->done; })) {
        if (reply)
            *reply = call->reply;
        return CallEnd::Answered;
    }
    call->abandoned = true;
    call->told = call->sent ? CallEnd::NotConfirmed : CallEnd::NoAnswer;
    const CallEnd told = call->told;
    lock.unlock();
    // The cancel may wait for the server itself: it never keeps the caller.
    if (m_names.cancel)
        std::thread(&TicketLink::cancelRunning, this).detach();
    return told;
}

void TicketLink::cancelRunning()
{
    std::lock_guard<std::mutex> lock(m_runningMutex);
    if (m_running.isValid())
        m_names.cancel(m_running);
}

bool TicketLink::callBounded(LinkCall job, LinkReply *reply, BusyLog busyLog, int limitMs)
{
    const int limit = limitMs < 0 ? statementLimitMs() : limitMs;
    const CallEnd end = call(std::move(job), limit, reply);
    if (end == CallEnd::Answered)
        return true;
    if (end != CallEnd::Busy || busyLog == BusyLog::Written)
        qWarning().noquote() << m_names.errorPrefix + callEndText(end, limit);
    return false;
}

bool callBoundedOn(TicketLink *link, LinkCall job, LinkReply *reply, int limitMs)
{
    if (!link) {
        reply->closed = true;
        reply->ok = false;
        return true;
    }
    return link->callBounded(std::move(job), reply, TicketLink::BusyLog::Written, limitMs);
}

bool TicketLink::answersWithin(int limitMs)
{
    LinkReply reply;
    const CallEnd end = call(
        [](LinkSession &session, LinkReply &r) { r.ok = session.checkAlive(); }, limitMs, &reply);
    if (end == CallEnd::Answered)
        return reply.ok;
    if (end != CallEnd::Busy)
        qWarning().noquote() << m_names.errorPrefix + callEndText(end, limitMs);
    return false;
}

bool TicketLink::busy()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_call != nullptr;
}

LinkState TicketLink::state()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_state;
}

// The link's thread: the connection is made, used and closed here only. It stays out of Qt's
// registry, which the program's exit handlers tear down while a thread still waiting for the
// server may be left running.
void TicketLink::serve()
{
    {
        QSqlDatabase db = unregisteredConnection(m_names.driver);
        for (;;) {
            std::shared_ptr<Call> call;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stopping || (m_call && !m_call->started); });
                if (!m_call || m_call->started)
                    break;
                call = m_call;
                call->started = true;
            }
            LinkSession session(*this, db, *call);
            if (!session.abandoned())
                call->job(session, call->reply);
            parkIfProgramEnded();
            call->reply.database = db.databaseName();
            QString late; // the outcome of a statement its caller heard "not confirmed" of
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_state = {db.isOpen(), db.databaseName()};
                call->done = true;
                if (call->told == CallEnd::NotConfirmed)
                    late = call->outcome;
                // The caller has its answer; a write whose commit's answer was lost keeps the
                // connection busy until its row has been looked for.
                if (!call->lost.pending)
                    m_call.reset();
                m_finished.notify_all();
            }
            if (!late.isEmpty())
                qWarning().noquote() << late;
            if (!call->lost.pending)
                continue;
            session.resolveLostCommit();
            std::lock_guard<std::mutex> lock(m_mutex);
            m_state = {db.isOpen(), db.databaseName()};
            m_call.reset();
            m_finished.notify_all();
        }
        // A thread left to finish alone after the program's end never gets here.
        if (!enterLastCleanup())
            parkForGood();
        db.close();
    }
    leaveLastCleanup();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ended = true;
    m_finished.notify_all();
}

void TicketLink::stop(int waitMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_stopping)
        return;
    m_stopping = true;
    m_wake.notify_all();
    const bool ended =
        m_finished.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return m_ended; });
    lock.unlock();
    if (ended)
        m_thread.join();
    else
        m_thread.detach();
}

void TicketLink::stopAll()
{
    QList<TicketLink *> links;
    {
        std::lock_guard<std::mutex> lock(registryMutex);
        links = registry().values();
    }
    for (TicketLink *link : links)
        link->stop(kStopWaitMs);
}

bool LinkSession::abandoned()
{
    std::lock_guard<std::mutex> lock(m_link.m_mutex);
    return m_call.abandoned;
}

bool LinkSession::markSent(StatementEffect effect)
{
    std::lock_guard<std::mutex> lock(m_link.m_mutex);
    if (m_call.abandoned)
        return false;
    if (effect == StatementEffect::Writes)
        m_call.sent = true;
    return true;
}

bool LinkSession::open()
{
    const bool opened = m_db.open();
    parkIfProgramEnded();
    if (opened)
        return true;
    warnLastError(m_db, names().errorPrefix);
    return false;
}

bool LinkSession::answers()
{
    const bool ok = runStatement(m_db, QStringLiteral("SELECT 1")).ok;
    parkIfProgramEnded();
    return ok;
}

bool LinkSession::checkAlive()
{
    if (!m_db.isOpen())
        return open();
    if (answers())
        return true;
    m_db.close();
    return open();
}

void LinkSession::reopenIfDead()
{
    if (!m_db.isOpen() || answers())
        return;
    m_db.close();
    open();
}

void LinkSession::settle(bool written, const QString &text, const QVariantList &values,
                         const QString &detail)
{
    QString line = names().logPrefix + QStringLiteral("not confirmed statement ")
        + (written ? QStringLiteral("written") : QStringLiteral("rolled back"))
        + QStringLiteral(": ") + statementForDisplay(text, values);
    if (!detail.isEmpty())
        line += QStringLiteral(" (") + detail + QLatin1Char(')');
    line = withoutSecret(line, m_db.password());
    std::lock_guard<std::mutex> lock(m_link.m_mutex);
    m_call.outcome = line;
    // Nothing written: a caller that stops waiting from now on may hear so.
    if (!written)
        m_call.sent = false;
}

SqlAnswer LinkSession::runCancellable(const QString &text, const QVariantList &values,
                                      RowText rowText)
{
    if (!names().cancel)
        return runStatement(m_db, text, values, rowText);
    // The handle is known while the statement runs; a caller that stopped waiting before it
    // was known keeps it from running.
    const SqlAnswer answer = runStatement(
        m_db, text, values, rowText, [this](const QSqlQuery &query) {
            std::lock_guard<std::mutex> lock(m_link.m_runningMutex);
            if (abandoned())
                return false;
            m_link.m_running = query.result()->handle();
            return true;
        });
    std::lock_guard<std::mutex> lock(m_link.m_runningMutex);
    m_link.m_running = QVariant();
    return answer;
}

LinkSession::Commit LinkSession::commit(QString *error)
{
    {
        std::lock_guard<std::mutex> lock(beforeCommitMutex);
        if (beforeCommit())
            beforeCommit()();
    }
    const bool committed = m_db.commit();
    parkIfProgramEnded();
    if (!committed)
        *error = withText(m_db.lastError().text(), m_db.password());
    if (committed && names().commitAnswer == CommitAnswer::Told)
        return Commit::Stored;
    // A link that still answers tells that the commit's answer was the server's.
    if (answers())
        return committed ? Commit::Stored : Commit::NotStored;
    if (committed)
        *error = QStringLiteral("the link was found lost after the commit");
    return Commit::Unknown;
}

SqlAnswer LinkSession::statement(const QString &text, const QVariantList &values,
                                 RowText rowText, StatementEffect effect,
                                 const RowLookup &lookup)
{
    SqlAnswer answer;
    answer.executed = text;
    if (holdsNul(text, values)) {
        answer.error = QStringLiteral("a text holds a NUL character; nothing was sent");
        return answer;
    }
    // Without transactions a statement cannot be taken back once sent.
    const bool transactional =
        m_db.driver() && m_db.driver()->hasFeature(QSqlDriver::Transactions);
    if (transactional) {
        const bool begun = m_db.transaction();
        parkIfProgramEnded();
        // Nothing is sent outside a transaction.
        if (!begun) {
            answer.error = withText(m_db.lastError().text(), m_db.password());
            reopenIfDead();
            return answer;
        }
    }
    if (!markSent(effect)) {
        if (transactional)
            m_db.rollback();
        answer.error = QStringLiteral("not sent: its caller had stopped waiting");
        return answer;
    }
    answer = runCancellable(text, values, rowText);
    parkIfProgramEnded();
    const bool writes = effect == StatementEffect::Writes;
    bool written = false;
    QString detail;
    if (!answer.ok) {
        answer.error = withText(answer.error.trimmed().isEmpty() ? m_db.lastError().text()
                                                                 : answer.error,
                                m_db.password());
        if (transactional)
            m_db.rollback();
        detail = answer.error;
    } else if (!transactional) {
        written = true;
    } else if (abandoned()) {
        m_db.rollback();
        detail = QStringLiteral("its caller had stopped waiting");
    } else if (!writes) {
        // A read has its rows; its commit ends the transaction only.
        m_db.commit();
        parkIfProgramEnded();
    } else {
        switch (commit(&detail)) {
        case Commit::Stored:
            written = true;
            break;
        case Commit::NotStored:
            answer.ok = false;
            answer.rows.clear();
            answer.error = detail;
            break;
        case Commit::Unknown: {
            answer.ok = false;
            answer.rows.clear();
            answer.error = callEndText(CallEnd::NotConfirmed, 0);
            std::lock_guard<std::mutex> lock(m_link.m_mutex);
            m_call.lost = {true, text, values, lookup, detail};
            return answer;
        }
        }
    }
    if (written && !answer.rows.isEmpty())
        detail = QStringLiteral("answer ") + answer.joined();
    if (writes)
        settle(written, text, values, detail);
    if (!answer.ok)
        reopenIfDead();
    return answer;
}

void LinkSession::resolveLostCommit()
{
    const TicketLink::Call::LostCommit lost = m_call.lost;
    QString found = QStringLiteral("outcome unknown");
    QString detail = lost.detail;
    m_db.close();
    if (!open()) {
        detail += QStringLiteral("; the link is not back");
    } else if (lost.lookup.isEmpty()) {
        detail += QStringLiteral("; its row cannot be looked for");
    } else {
        const SqlAnswer rows = runStatement(m_db, lost.lookup.text, lost.lookup.values);
        parkIfProgramEnded();
        if (!rows.ok) {
            detail += QStringLiteral("; looking for its row failed: ") + rows.error.trimmed();
        } else {
            const bool stored = decimalOrZero(rows.joined()) > 0;
            found = stored ? QStringLiteral("written") : QStringLiteral("rolled back");
            detail += stored ? QStringLiteral("; its row was found once the link was back")
                             : QStringLiteral("; its row was not found once the link was back");
        }
    }
    const QString line = names().logPrefix + QStringLiteral("not confirmed statement ") + found
        + QStringLiteral(": ") + statementForDisplay(lost.text, lost.values) + QStringLiteral(" (")
        + detail + QLatin1Char(')');
    qWarning().noquote() << withoutSecret(line, m_db.password());
}

}
