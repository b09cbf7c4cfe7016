#include "UTicketLink.h"

#include "UBoundedStatement.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHash>
#include <QSqlDriver>
#include <QSqlError>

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

// An error text for the log: the driver's (its password masked), never an empty one.
QString withText(const QString &text, const QString &password)
{
    const QString trimmed = withoutSecret(text, password).trimmed();
    return trimmed.isEmpty() ? QStringLiteral("the driver gave no error text") : trimmed;
}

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
            qAddPostRoutine(&TicketLink::stopAll);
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
    return call->told;
}

bool TicketLink::callBounded(LinkCall job, LinkReply *reply, BusyLog busyLog)
{
    const int limit = statementLimitMs();
    const CallEnd end = call(std::move(job), limit, reply);
    if (end == CallEnd::Answered)
        return true;
    if (end != CallEnd::Busy || busyLog == BusyLog::Written)
        qWarning().noquote() << m_names.errorPrefix + callEndText(end, limit);
    return false;
}

bool callBoundedOn(TicketLink *link, LinkCall job, LinkReply *reply)
{
    if (!link) {
        reply->closed = true;
        reply->ok = false;
        return true;
    }
    return link->callBounded(std::move(job), reply);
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

// The link's thread: the connection is added, used, closed and removed here only.
void TicketLink::serve()
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(m_names.driver, m_names.connection);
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
            const LinkState now{db.isOpen(), db.databaseName()};
            call->reply.database = now.database;
            QString late; // the outcome of a statement its caller heard "not confirmed" of
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_state = now;
                call->done = true;
                if (call->told == CallEnd::NotConfirmed)
                    late = call->outcome;
                m_call.reset();
                m_finished.notify_all();
            }
            if (!late.isEmpty())
                qWarning().noquote() << late;
        }
        db.close();
    }
    // No handle on the connection is left in this thread.
    QSqlDatabase::removeDatabase(m_names.connection);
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

bool LinkSession::markSent()
{
    std::lock_guard<std::mutex> lock(m_link.m_mutex);
    if (m_call.abandoned)
        return false;
    m_call.sent = true;
    return true;
}

bool LinkSession::open()
{
    if (m_db.open())
        return true;
    warnLastError(m_db, names().errorPrefix);
    return false;
}

bool LinkSession::answers()
{
    return runStatement(m_db, QStringLiteral("SELECT 1")).ok;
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

SqlAnswer LinkSession::statement(const QString &text, const QVariantList &values,
                                 RowText rowText)
{
    SqlAnswer answer;
    answer.executed = text;
    // Without transactions a statement cannot be taken back once sent.
    const bool transactional =
        m_db.driver() && m_db.driver()->hasFeature(QSqlDriver::Transactions);
    if (transactional && !m_db.transaction()) {
        answer.error = withText(m_db.lastError().text(), m_db.password());
        reopenIfDead();
        return answer;
    }
    if (!markSent()) {
        if (transactional)
            m_db.rollback();
        answer.error = QStringLiteral("not sent: its caller had stopped waiting");
        return answer;
    }
    answer = runStatement(m_db, text, values, rowText);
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
    } else if (m_db.commit()) {
        written = true;
    } else {
        answer.ok = false;
        answer.rows.clear();
        answer.error = withText(m_db.lastError().text(), m_db.password());
        detail = answer.error;
    }
    if (written && !answer.rows.isEmpty())
        detail = QStringLiteral("answer ") + answer.joined();
    settle(written, text, values, detail);
    if (!answer.ok)
        reopenIfDead();
    return answer;
}

}
