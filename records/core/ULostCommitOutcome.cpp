#include "ULostCommitOutcome.h"

#include "UTicketLink.h"

#include <QDebug>
#include <QElapsedTimer>

#include <thread>

namespace records {

namespace {

// How long a lost commit's transaction that its old backend still works on (a commit's
// triggers) is waited for before that backend is ended.
constexpr int kCommitWaitMs = 30000;
// How long the server is waited for to end such a backend.
constexpr int kTerminateWaitMs = 5000;
// How long an outcome the server could not tell is asked for again.
constexpr std::chrono::minutes kAskForAtMost{10};
// The status of a transaction id that the server has not given out (yet).
constexpr char kNotGivenOut[] = "not given out";

bool allDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QString askedAgain(const LostCommit &lost, const QString &detail)
{
    return lost.detail + QStringLiteral("; ") + detail
        + QStringLiteral("; asked again once the link was back");
}

}

QString serverRunColumns()
{
    return QStringLiteral("extract(epoch FROM pg_postmaster_start_time())::text, "
                          "(SELECT extract(epoch FROM stats_reset)::text FROM pg_stat_bgwriter)");
}

ServerRun serverRunFrom(const QStringList &fields, int index)
{
    return {fields.value(index), fields.value(index + 1)};
}

RunChange runChange(const ServerRun &then, const ServerRun &now)
{
    if (then.started != now.started)
        return RunChange::Restarted;
    if (then.statsReset != now.statsReset)
        return RunChange::Recovered;
    return RunChange::Same;
}

void LostCommitOutcome::resolve(LinkSession &session)
{
    const LostCommit lost = session.lostCommit();
    QString detail;
    Outcome outcome;
    // A new session: the old one's link is lost.
    session.m_db.close();
    if (!session.open(false, LinkSession::Opener::Link)) {
        outcome = Outcome::NoAnswer;
        detail = QStringLiteral("the link is not back");
    } else {
        outcome = ask(session, lost, &detail);
    }
    if (outcome == Outcome::NoAnswer)
        detail += QStringLiteral("; asked again when the link is back");
    TicketLink &link = session.m_link;
    // Told before it is kept, so that the program's end tells the last line after this one.
    if (!log(session, lost, outcome, lost.detail + QStringLiteral("; ") + detail)
        || outcome != Outcome::NoAnswer)
        return;
    {
        std::lock_guard<std::mutex> lock(link.m_mutex);
        if (link.m_outcomesTold)
            return;
        link.m_unknown.push_back(lost);
    }
    link.m_askRound = 0;
    link.scheduleAsk();
}

void LostCommitOutcome::askAgain(LinkSession &session)
{
    TicketLink &link = session.m_link;
    QSqlDatabase &db = session.m_db;
    const auto now = std::chrono::steady_clock::now();
    // An opening asks first what a later run of the server can tell.
    bool linkBack = db.isOpen() || session.open(true, LinkSession::Opener::Link);
    std::vector<LostCommit> open;
    {
        std::lock_guard<std::mutex> lock(link.m_mutex);
        open = link.m_unknown;
    }
    std::vector<LostCommit> still;
    for (const LostCommit &lost : open) {
        if (linkBack) {
            if (askAndLog(session, lost))
                continue;
            // A link found dead is opened again at the next try; one that answers is kept.
            if (!session.answers())
                db.close();
            linkBack = false;
        }
        if (now - lost.lost < kAskForAtMost) {
            still.push_back(lost);
            continue;
        }
        log(session, lost, Outcome::Unknown,
            lost.detail
                + QStringLiteral("; no answer within %1 minutes, not asked again")
                      .arg(kAskForAtMost.count()));
    }
    {
        // Only this thread adds to the list; the program's end may have told and cleared it.
        std::lock_guard<std::mutex> lock(link.m_mutex);
        if (!link.m_outcomesTold)
            link.m_unknown = still;
        link.m_state = {db.isOpen(), db.databaseName()};
    }
    if (still.empty())
        link.m_askRound = 0;
    else
        link.scheduleAsk();
}

void LostCommitOutcome::askOfLaterRun(LinkSession &session)
{
    TicketLink &link = session.m_link;
    std::vector<LostCommit> open;
    {
        std::lock_guard<std::mutex> lock(link.m_mutex);
        for (const LostCommit &lost : link.m_unknown)
            if (runChange(lost.run, link.m_serverRun) != RunChange::Same)
                open.push_back(lost);
    }
    for (const LostCommit &lost : open) {
        if (!askAndLog(session, lost))
            return;
        std::lock_guard<std::mutex> lock(link.m_mutex);
        for (auto it = link.m_unknown.begin(); it != link.m_unknown.end(); ++it) {
            if (it->xid == lost.xid && it->lost == lost.lost) {
                link.m_unknown.erase(it);
                break;
            }
        }
    }
}

bool LostCommitOutcome::askAndLog(LinkSession &session, const LostCommit &lost)
{
    QString detail;
    const Outcome outcome = ask(session, lost, &detail);
    if (outcome == Outcome::NoAnswer)
        return false;
    log(session, lost, outcome, askedAgain(lost, detail));
    return true;
}

LostCommitOutcome::Outcome LostCommitOutcome::ask(LinkSession &session, const LostCommit &lost,
                                                  QString *detail)
{
    if (!allDigits(lost.xid) || lost.pid <= 0 || !lost.run.known()) {
        *detail = QStringLiteral("the source cannot tell a transaction's outcome");
        return Outcome::Unknown;
    }
    QSqlDatabase &db = session.m_db;
    // The old backend, while it still holds the transaction.
    const QString holder = QStringLiteral("FROM pg_stat_activity WHERE pid = %1 AND backend_xid = "
                                          "xid('%2'::xid8)")
                               .arg(lost.pid)
                               .arg(lost.xid);
    // An id not given out yet is told apart before the server is asked of it (it would fail):
    // its age, counted from the next id to be given out, is not positive.
    const QString status =
        QStringLiteral("CASE WHEN age(xid('%1'::xid8)) <= 0 THEN '%2' ELSE "
                       "pg_xact_status('%1'::xid8) END")
            .arg(lost.xid, QLatin1String(kNotGivenOut));
    QElapsedTimer waited;
    waited.start();
    bool ended = false;
    for (;;) {
        const SqlAnswer asked = runStatement(
            db,
            QStringLiteral("SELECT %1, (SELECT state %2), %3")
                .arg(status, holder, serverRunColumns()),
            QVariantList(), RowText::AllColumns);
        session.stepDone(ServerStep::Ask);
        if (!asked.ok || asked.rows.isEmpty()) {
            *detail = QStringLiteral("asking the server failed: ")
                + errorForLog(asked.error, db.password());
            return Outcome::NoAnswer;
        }
        const QStringList fields = asked.rows.first().split(QLatin1Char(';'));
        const QString status = fields.value(0);
        const QString state = fields.value(1);
        const RunChange change = runChange(lost.run, serverRunFrom(fields, 2));
        // Its own backend still holding it tells the same transaction, whatever the run says.
        const bool heldByItsBackend =
            status == QLatin1String("in progress") && !state.isEmpty();
        if (change != RunChange::Same && !heldByItsBackend)
            return changedRunOutcome(status, change, detail);
        if (status == QLatin1String("committed")) {
            *detail = QStringLiteral("the server tells its transaction committed");
            return Outcome::Written;
        }
        if (status == QLatin1String("aborted")) {
            *detail = ended ? QStringLiteral("its transaction was still open on the server, "
                                             "whose session was ended; the server tells it "
                                             "aborted")
                            : QStringLiteral("the server tells its transaction aborted");
            return Outcome::RolledBack;
        }
        if (status != QLatin1String("in progress")) {
            *detail = QStringLiteral("the server no longer knows its transaction");
            return Outcome::Unknown;
        }
        if (waited.elapsed() > kCommitWaitMs + 2 * kTerminateWaitMs) {
            *detail = QStringLiteral("its transaction is still in progress on the server");
            return Outcome::NoAnswer;
        }
        // Still in progress. A backend that works on it (a commit's triggers) is waited for a
        // while; one idle in it never got the COMMIT, and is ended.
        if (state == QLatin1String("active") && waited.elapsed() < kCommitWaitMs) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        if (!state.isEmpty()) {
            runStatement(db, QStringLiteral("SELECT pg_terminate_backend(%1, %2) %3")
                                 .arg(lost.pid)
                                 .arg(kTerminateWaitMs)
                                 .arg(holder));
            session.stepDone(ServerStep::Ask);
            ended = true;
        } else {
            // Its backend has just left it: asked again at once.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
}

// A lost commit's outcome from what a changed run of the server tells of its id: the records
// of a transaction that committed reached the server's disk, and with them its id, which is
// then never given out again; an id whose records were lost is given out again. So aborted or
// an id not given out mean that the transaction never committed; committed may be another
// transaction's. In progress after a restart is another's too; after a recovery (or a reset of
// the statistics by hand, when the transaction may still be its own) it is asked again, until
// it ends.
LostCommitOutcome::Outcome LostCommitOutcome::changedRunOutcome(const QString &status,
                                                               RunChange change,
                                                               QString *detail)
{
    const QString changed = change == RunChange::Restarted
        ? QStringLiteral("the server has restarted since its transaction began; ")
        : QStringLiteral("the server has recovered from a crash (or had its statistics reset) "
                         "since its transaction began; ");
    if (status == QLatin1String("committed")) {
        *detail = changed
            + QStringLiteral("it tells its transaction id committed, but that id may have been "
                             "given out again to another transaction");
        return Outcome::Unknown;
    }
    if (status == QLatin1String(kNotGivenOut)) {
        *detail = changed
            + QStringLiteral("it has not given out its transaction id again yet, so the "
                             "transaction never committed");
        return Outcome::RolledBack;
    }
    if (status == QLatin1String("aborted")
        || (status == QLatin1String("in progress") && change == RunChange::Restarted)) {
        *detail = changed
            + QStringLiteral("it tells its transaction id %1, so the transaction never committed")
                  .arg(status);
        return Outcome::RolledBack;
    }
    if (status == QLatin1String("in progress")) {
        *detail = changed + QStringLiteral("it tells its transaction id in progress");
        return Outcome::NoAnswer;
    }
    *detail = changed + QStringLiteral("it no longer knows its transaction");
    return Outcome::Unknown;
}

bool LostCommitOutcome::log(LinkSession &session, const LostCommit &lost, Outcome outcome,
                            const QString &detail)
{
    QString found;
    switch (outcome) {
    case Outcome::Written:
        found = QStringLiteral("written");
        break;
    case Outcome::RolledBack:
        found = QStringLiteral("rolled back");
        break;
    case Outcome::Unknown:
    case Outcome::NoAnswer:
        found = QStringLiteral("outcome unknown");
        break;
    }
    const QString line = session.names().logPrefix + QStringLiteral("not confirmed statement ")
        + found + QStringLiteral(": ") + lost.shown + QStringLiteral(" (") + detail
        + QLatin1Char(')');
    return session.m_link.tellOutcome(withoutSecret(line, session.m_db.password()));
}

}
