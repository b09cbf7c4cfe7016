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

#include <QRegularExpression>

#include <algorithm>
#include <chrono>
#include <limits>

namespace records {

struct TicketLink::Call
{
    LinkCall job;
    LinkReply reply;
    std::chrono::steady_clock::time_point deadline; // when its caller stops waiting
    bool started = false;
    bool sent = false;      // its statement has gone to the server and may be written
    QString sentShown;      // that statement for the log
    bool abandoned = false; // its caller has stopped waiting
    CallEnd told = CallEnd::Answered; // what its caller heard
    QString outcome;        // the log line of its statement's outcome, once known
    bool done = false;
    // A write whose commit's answer was lost, to be asked for once its caller has the answer.
    bool lostPending = false;
    LostCommit lost;
    // The handle of the call's statement while it runs (invalid otherwise), for a cancel from
    // another thread; the statement is not freed while a cancel is under way.
    std::mutex runningMutex;
    std::condition_variable cancelEnded;
    QVariant running;
    bool cancelling = false;
};

namespace {

// How long the end of the program waits for a link still serving a call that ran out.
constexpr int kStopWaitMs = 1000;
// The pauses between the tries of the outcomes not known yet when no call comes (doubling
// from the first).
constexpr int kFirstAskPauseMs = 1000;
constexpr int kLongestAskPauseMs = 60000;
// The shortest limit of an opening (libpq takes any shorter one as 2 s).
constexpr int kShortestOpenLimitSeconds = 2;
// How long a call waits for the link to settle an earlier write before it is told busy: what
// a settle that goes well takes (a commit a moment late, a lost commit's outcome asked of a
// server that answers), not what a commit held on a lock may take.
constexpr int kSettleWaitMs = 1000;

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

std::mutex afterStepMutex;
std::function<void(ServerStep)> &afterStep()
{
    static auto *hook = new std::function<void(ServerStep)>;
    return *hook;
}

std::mutex cancelStepMutex;
std::function<void(bool)> &cancelStep()
{
    static auto *hook = new std::function<void(bool)>;
    return *hook;
}

void cancelStepDone(bool done)
{
    std::lock_guard<std::mutex> lock(cancelStepMutex);
    if (cancelStep())
        cancelStep()(done);
}

// The server time-out of a transaction's statements: a quarter of the time left is kept for
// the answer to reach the caller, so that a statement the server ends fails cleanly while
// its caller still waits.
int serverLimitMs(int leftMs)
{
    return qMax(1, leftMs - leftMs / 4);
}

}

void setBeforeCommitForTests(std::function<void()> hook)
{
    std::lock_guard<std::mutex> lock(beforeCommitMutex);
    beforeCommit() = std::move(hook);
}

void setAfterServerStepForTests(std::function<void(ServerStep)> hook)
{
    std::lock_guard<std::mutex> lock(afterStepMutex);
    afterStep() = std::move(hook);
}

void setCancelStepForTests(std::function<void(bool done)> hook)
{
    std::lock_guard<std::mutex> lock(cancelStepMutex);
    cancelStep() = std::move(hook);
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
    call->deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    std::unique_lock<std::mutex> lock(m_mutex);
    // A link that settles an earlier write (one its caller heard "not confirmed" still runs,
    // or the server is asked for a lost commit's outcome) is waited for a moment, within the
    // call's deadline; any other call that ran out still holds it.
    const auto settleEnd = std::min(call->deadline, std::chrono::steady_clock::now()
                                                        + std::chrono::milliseconds(kSettleWaitMs));
    m_finished.wait_until(lock, settleEnd, [this] {
        return m_stopping || (!m_call && !m_asking)
            || (m_call && !m_call->done && m_call->told != CallEnd::NotConfirmed);
    });
    if (m_call || m_asking || m_stopping)
        return CallEnd::Busy;
    m_call = call;
    m_wake.notify_all();
    if (m_finished.wait_until(lock, call->deadline, [&call] { return call->done; })) {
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
        std::thread(&TicketLink::cancelStatementOf, this, call).detach();
    return told;
}

void TicketLink::cancelStatementOf(const std::shared_ptr<Call> &call)
{
    cancelStepDone(false);
    QVariant handle;
    {
        std::lock_guard<std::mutex> lock(call->runningMutex);
        if (call->running.isValid() && !programEnded()) {
            handle = call->running;
            call->cancelling = true;
        }
    }
    if (handle.isValid()) {
        // No lock is held while the driver cancels: the statement's thread waits for the end
        // of the cancel only once its statement has returned, before the statement is freed.
        m_names.cancel(handle);
        parkIfProgramEnded();
        std::lock_guard<std::mutex> lock(call->runningMutex);
        call->cancelling = false;
        call->cancelEnded.notify_all();
    }
    cancelStepDone(true);
}

bool TicketLink::callBounded(LinkCall job, LinkReply *reply, BusyLog busyLog, int limitMs,
                             int boundMs, CallEnd *ended)
{
    const int limit = limitMs < 0 ? statementLimitMs() : limitMs;
    const CallEnd end = call(std::move(job), limit, reply);
    if (ended)
        *ended = end;
    if (end == CallEnd::Answered)
        return true;
    if (end != CallEnd::Busy || busyLog == BusyLog::Written)
        qWarning().noquote() << m_names.errorPrefix
                + callEndText(end, boundMs < 0 ? limit : boundMs);
    return false;
}

bool callBoundedOn(TicketLink *link, LinkCall job, LinkReply *reply, int limitMs, CallEnd *end)
{
    if (!link) {
        reply->closed = true;
        reply->ok = false;
        if (end)
            *end = CallEnd::Answered;
        return true;
    }
    return link->callBounded(std::move(job), reply, TicketLink::BusyLog::Written, limitMs,
                             statementLimitMs(), end);
}

bool TicketLink::answersWithin(int limitMs, CallEnd *ended)
{
    LinkReply reply;
    const CallEnd end = call(
        [](LinkSession &session, LinkReply &r) { r.ok = session.checkAlive(); }, limitMs, &reply);
    if (ended)
        *ended = end;
    if (end == CallEnd::Answered)
        return reply.ok;
    if (end != CallEnd::Busy)
        qWarning().noquote() << m_names.errorPrefix + callEndText(end, limitMs);
    return false;
}

bool testedOnLink(TicketLink *link, int limitMs, bool *answers)
{
    if (!link || link->busy())
        return false;
    CallEnd end = CallEnd::Answered;
    *answers = link->answersWithin(limitMs, &end);
    return end != CallEnd::Busy;
}

bool TicketLink::busy()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_call != nullptr || m_asking;
}

bool TicketLink::outageKnown()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_outage;
}

void TicketLink::serverAnswered()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_outage = false;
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
                auto ready = [this] { return m_stopping || (m_call && !m_call->started); };
                if (m_unknown.empty())
                    m_wake.wait(lock, ready);
                else
                    m_wake.wait_until(lock, m_nextAsk, ready);
                if (m_call && !m_call->started) {
                    call = m_call;
                    call->started = true;
                } else if (m_stopping) {
                    break;
                } else {
                    m_asking = true;
                }
            }
            if (!call) {
                // No call came before the next try of the outcomes not known yet.
                Call idle;
                LinkSession session(*this, db, idle);
                LostCommitOutcome::askAgain(session);
                std::lock_guard<std::mutex> lock(m_mutex);
                m_asking = false;
                m_finished.notify_all();
                continue;
            }
            LinkSession session(*this, db, *call);
            if (!session.abandoned())
                call->job(session, call->reply);
            parkIfProgramEnded();
            call->reply.database = db.databaseName();
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_state = {db.isOpen(), db.databaseName()};
                call->done = true;
                // The outcome of a statement its caller heard "not confirmed" of; told with the
                // end of the call, so that the program's end tells it only while it is open.
                if (call->told == CallEnd::NotConfirmed && !call->outcome.isEmpty()
                    && !m_outcomesTold)
                    qWarning().noquote() << call->outcome;
                // The caller has its answer; a write whose commit's answer was lost keeps the
                // connection busy until the server has been asked for its outcome.
                if (!call->lostPending)
                    m_call.reset();
                m_finished.notify_all();
            }
            if (call->lostPending) {
                LostCommitOutcome::resolve(session);
                std::lock_guard<std::mutex> lock(m_mutex);
                m_state = {db.isOpen(), db.databaseName()};
                m_call.reset();
                m_finished.notify_all();
            } else {
                // A call has reached the server: the outcomes not known yet are asked for now.
                std::lock_guard<std::mutex> lock(m_mutex);
                if (!m_unknown.empty())
                    m_nextAsk = std::chrono::steady_clock::now();
            }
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

void TicketLink::scheduleAsk()
{
    const int pause = qMin(kLongestAskPauseMs, kFirstAskPauseMs << qMin(m_askRound, 16));
    ++m_askRound;
    m_nextAsk = std::chrono::steady_clock::now() + std::chrono::milliseconds(pause);
}

bool TicketLink::tellOutcome(const QString &line)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_outcomesTold)
        return false;
    qWarning().noquote() << line;
    return true;
}

QStringList TicketLink::untoldAtEnd() const
{
    const QString ended = QStringLiteral("the program ended before the server could tell");
    auto line = [this, &ended](const QString &shown, const QString &detail) {
        return m_names.logPrefix + QStringLiteral("not confirmed statement outcome unknown: ")
            + shown + QStringLiteral(" (")
            + (detail.isEmpty() ? ended : detail + QStringLiteral("; ") + ended)
            + QLatin1Char(')');
    };
    QStringList lines;
    if (m_call && m_call->lostPending)
        lines << line(m_call->lost.shown, m_call->lost.detail);
    else if (m_call && m_call->told == CallEnd::NotConfirmed && !m_call->done)
        lines << line(m_call->sentShown, QStringLiteral("its statement had not ended"));
    for (const LostCommit &lost : m_unknown)
        lines << line(lost.shown, lost.detail);
    return lines;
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
    // The outcomes still open get their last line; the link's thread tells none after it.
    for (const QString &line : untoldAtEnd())
        qWarning().noquote() << line;
    m_outcomesTold = true;
    m_unknown.clear();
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

const LostCommit &LinkSession::lostCommit() const
{
    return m_call.lost;
}

bool LinkSession::abandoned()
{
    std::lock_guard<std::mutex> lock(m_link.m_mutex);
    return m_call.abandoned;
}

int LinkSession::timeLeftMs()
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        m_call.deadline - std::chrono::steady_clock::now());
    return int(qBound<qint64>(0, left.count(), std::numeric_limits<int>::max()));
}

void LinkSession::stepDone(ServerStep step)
{
    {
        std::lock_guard<std::mutex> lock(afterStepMutex);
        if (afterStep())
            afterStep()(step);
    }
    parkIfProgramEnded();
}

bool LinkSession::markSent(StatementEffect effect, const QString &shown)
{
    std::lock_guard<std::mutex> lock(m_link.m_mutex);
    if (m_call.abandoned)
        return false;
    if (effect == StatementEffect::Writes) {
        m_call.sent = true;
        m_call.sentShown = shown;
    }
    return true;
}

bool LinkSession::open(bool quiet, Opener opener)
{
    m_link.m_backendPid = 0;
    m_link.m_serverRun = ServerRun();
    limitOpening();
    const bool opened = m_db.open();
    stepDone(ServerStep::Open);
    if (opened || opener == Opener::Caller) {
        std::lock_guard<std::mutex> lock(m_link.m_mutex);
        m_link.m_outage = !opened;
    }
    if (!opened) {
        if (!quiet)
            warnLastError(m_db, names().errorPrefix);
        return false;
    }
    // A source that does not answer this is no PostgreSQL: it cannot tell a lost commit's
    // outcome, and its statements get no server time-out.
    const SqlAnswer probe =
        runStatement(m_db, QStringLiteral("SELECT pg_backend_pid(), ") + serverRunColumns(),
                     QVariantList(), RowText::AllColumns);
    stepDone(ServerStep::Probe);
    const QStringList fields = probe.ok ? probe.joined().split(QLatin1Char(';')) : QStringList();
    const ServerRun run = serverRunFrom(fields, 1);
    if (fields.size() == 3 && run.known()) {
        m_link.m_backendPid = fields.at(0).toInt();
        m_link.m_serverRun = run;
        // Before anything of the new run could take the id of a lost commit of an earlier
        // run, as the next call's own transaction may.
        LostCommitOutcome::askOfLaterRun(*this);
    }
    return true;
}

bool LinkSession::outageKnown()
{
    return m_link.outageKnown();
}

bool LinkSession::openUnlessOutage()
{
    return !outageKnown() && open();
}

bool LinkSession::answers()
{
    const bool ok = runStatement(m_db, QStringLiteral("SELECT 1")).ok;
    stepDone(ServerStep::Probe);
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

void LinkSession::limitOpening()
{
    const QString key = names().openLimitOption;
    if (key.isEmpty())
        return;
    QString options = m_db.connectOptions();
    const QRegularExpression setting(QRegularExpression::escape(key) + QStringLiteral("=(\\d+)"));
    const QRegularExpressionMatch found = setting.match(options);
    if (!found.hasMatch())
        return;
    // The wrapper's own limit, kept from its options.
    if (m_link.m_openLimitSeconds <= 0)
        m_link.m_openLimitSeconds = found.captured(1).toInt();
    int seconds = m_link.m_openLimitSeconds;
    if (m_call.deadline.time_since_epoch().count() != 0)
        seconds = qBound(kShortestOpenLimitSeconds, (timeLeftMs() + 999) / 1000, seconds);
    options.replace(found.capturedStart(1), found.capturedLength(1), QString::number(seconds));
    m_db.setConnectOptions(options);
}

bool LinkSession::reopenIfDead()
{
    // A driver closes a connection it found lost.
    if (m_db.isOpen() && answers())
        return false;
    m_db.close();
    // Without the time for an opening the link stays closed: the next wrapper opens it.
    if (m_call.deadline.time_since_epoch().count() != 0
        && timeLeftMs() < kShortestOpenLimitSeconds * 1000)
        return false;
    return !abandoned() && open();
}

void LinkSession::rollback()
{
    m_db.rollback();
    stepDone(ServerStep::Rollback);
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
    // The handle is the call's while its statement runs; a caller that stopped waiting before
    // it was known keeps it from running. Once the statement has returned, a cancel under way
    // is waited for, so that it never reaches a freed statement.
    return runStatement(
        m_db, text, values, rowText,
        [this](const QSqlQuery &query) {
            std::lock_guard<std::mutex> lock(m_call.runningMutex);
            if (abandoned())
                return false;
            m_call.running = query.result()->handle();
            return true;
        },
        [this] {
            std::unique_lock<std::mutex> lock(m_call.runningMutex);
            m_call.cancelEnded.wait(lock, [this] { return !m_call.cancelling; });
            m_call.running = QVariant();
        });
}

LinkSession::Commit LinkSession::commit(QString *error)
{
    {
        std::lock_guard<std::mutex> lock(beforeCommitMutex);
        if (beforeCommit())
            beforeCommit()();
    }
    const bool committed = m_db.commit();
    stepDone(ServerStep::Commit);
    if (!committed)
        *error = errorForLog(m_db.lastError().text(), m_db.password());
    if (committed && names().commitAnswer == CommitAnswer::Told)
        return Commit::Stored;
    // A link that still answers tells that the commit's answer was the server's.
    if (answers())
        return committed ? Commit::Stored : Commit::NotStored;
    if (committed)
        *error = QStringLiteral("the link was found lost after the commit");
    return Commit::Unknown;
}

LinkSession::Begin LinkSession::begin(bool writes, QString *xid, QString *error)
{
    if (!m_db.transaction()) {
        stepDone(ServerStep::Begin);
        *error = errorForLog(m_db.lastError().text(), m_db.password());
        return Begin::Failed;
    }
    stepDone(ServerStep::Begin);
    if (m_link.m_backendPid <= 0)
        return Begin::Done;
    // The server ends the transaction's statements within the time left of the call's bound,
    // and tells a write the id of its transaction.
    const QString limit = QString::number(serverLimitMs(timeLeftMs()));
    const SqlAnswer setup = runStatement(
        m_db,
        (writes ? QStringLiteral("SELECT pg_current_xact_id()::text, ") : QStringLiteral("SELECT "))
            + QStringLiteral("set_config('statement_timeout', '%1', true)").arg(limit));
    stepDone(ServerStep::Setup);
    if (!setup.ok) {
        *error = errorForLog(setup.error.trimmed().isEmpty() ? m_db.lastError().text() : setup.error,
                          m_db.password());
        rollback();
        return Begin::Failed;
    }
    if (writes)
        *xid = setup.rows.value(0);
    return Begin::Done;
}

SqlAnswer LinkSession::statement(const QString &text, const QVariantList &values,
                                 RowText rowText, StatementEffect effect)
{
    SqlAnswer answer;
    answer.executed = text;
    if (holdsNul(text, values)) {
        answer.error = QStringLiteral("a text holds a NUL character; nothing was sent");
        return answer;
    }
    const bool writes = effect == StatementEffect::Writes;
    // Without transactions a statement cannot be taken back once sent.
    const bool transactional =
        m_db.driver() && m_db.driver()->hasFeature(QSqlDriver::Transactions);
    QString xid;
    if (transactional) {
        // Nothing of the statement is sent outside a transaction. A link found lost before
        // the statement was sent is opened again, and the statement run on the new one.
        QString error;
        Begin began = begin(writes, &xid, &error);
        if (began == Begin::Failed && reopenIfDead())
            began = begin(writes, &xid, &error);
        if (began == Begin::Failed) {
            answer.error = error;
            // A dead link that could not be opened again is closed.
            answer.linkLost = !m_db.isOpen();
            return answer;
        }
    }
    const int pid = m_link.m_backendPid;
    const QString shown = withoutSecret(statementForDisplay(text, values), m_db.password());
    if (!markSent(effect, shown)) {
        if (transactional)
            rollback();
        answer.error = QStringLiteral("not sent: its caller had stopped waiting");
        return answer;
    }
    answer = runCancellable(text, values, rowText);
    stepDone(ServerStep::Statement);
    bool written = false;
    QString detail;
    if (!answer.ok) {
        answer.error = errorForLog(answer.error.trimmed().isEmpty() ? m_db.lastError().text()
                                                                 : answer.error,
                                m_db.password());
        if (transactional)
            rollback();
        detail = answer.error;
    } else if (!transactional) {
        written = true;
    } else if (abandoned()) {
        rollback();
        detail = QStringLiteral("its caller had stopped waiting");
    } else if (!writes) {
        // A read has its rows; its commit ends the transaction only.
        m_db.commit();
        stepDone(ServerStep::Commit);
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
            answer.unconfirmed = true;
            answer.rows.clear();
            answer.error = callEndText(CallEnd::NotConfirmed, 0);
            std::lock_guard<std::mutex> lock(m_link.m_mutex);
            m_call.lostPending = true;
            m_call.lost = {text,  values, xid, pid, m_link.m_serverRun, shown,
                           detail, std::chrono::steady_clock::now()};
            return answer;
        }
        }
    }
    if (written && !answer.rows.isEmpty())
        detail = QStringLiteral("answer ") + answer.joined();
    if (writes)
        settle(written, text, values, detail);
    if (!answer.ok)
        answer.linkLost = reopenIfDead() || !m_db.isOpen();
    return answer;
}

}
