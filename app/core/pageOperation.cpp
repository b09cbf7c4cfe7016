/*
 * Keeps the account of one operation: steps wait in `pending` until a later call settles them as
 * taken or not taken, and the first failure decides the outcome that the report explains. begin()
 * has to come first, because steps sent, kept or refused while no operation is open are ignored.
 * cut() and end() both settle what is still pending, close the operation and return a copy of the
 * result.
 */
#include "pageOperation.h"

namespace PageOperation {

QString reasonText(Outcome outcome)
{
    switch (outcome) {
    case Outcome::AllTaken:
        return QString();
    case Outcome::Refused:
        return QStringLiteral("the beacon refused a write");
    case Outcome::TimedOut:
        return QStringLiteral("the beacon stopped answering (time-out)");
    case Outcome::PortLost:
        return QStringLiteral("the port was lost (pen or beacon unplugged)");
    case Outcome::LinkFailed:
        return QStringLiteral("the link to the beacon failed");
    case Outcome::Ended:
        return QStringLiteral("the connection was ended");
    case Outcome::NoSession:
        return QStringLiteral("no beacon is connected");
    }
    return QString();
}

QString Result::report() const
{
    if (complete())
        return QString();
    QStringList lines;
    lines << QStringLiteral("Cut short: %1.").arg(reasonText(outcome));
    if (!detail.isEmpty())
        lines << detail;
    lines << QStringLiteral("Written: %1")
                 .arg(taken.isEmpty() ? QStringLiteral("nothing") : taken.join(QStringLiteral(", ")));
    lines << QStringLiteral("Not written: %1")
                 .arg(notTaken.isEmpty() ? QStringLiteral("nothing")
                                         : notTaken.join(QStringLiteral(", ")));
    return lines.join(QLatin1Char('\n'));
}

void Tracker::begin(const QString &operation)
{
    open = true;
    result = Result();
    result.operation = operation;
    pending.clear();
}

void Tracker::sent(const QString &step)
{
    if (open)
        pending << step;
}

void Tracker::kept()
{
    if (!open)
        return;
    // A step sent twice is listed once, at its first place: A, B, A becomes A, B.
    for (const QString &step : qAsConst(pending))
        if (!result.taken.contains(step))
            result.taken << step;
    pending.clear();
}

void Tracker::fail(Outcome why, const QString &detail)
{
    // Later failures leave the outcome and detail alone: after a refusal, a time-out still reports
    // the refusal.
    if (result.outcome != Outcome::AllTaken)
        return;
    result.outcome = why;
    result.detail = detail;
}

void Tracker::refused(const QString &detail)
{
    // With nothing pending, a refusal changes nothing, not even the outcome.
    if (!open || pending.isEmpty())
        return;
    fail(Outcome::Refused, detail);
    result.notTaken << pending;
    pending.clear();
}

void Tracker::notSent(const QString &step, const QString &detail)
{
    if (!open)
        return;
    fail(Outcome::Refused, detail);
    result.notTaken << step;
}

Result Tracker::cut(Outcome why, const QStringList &unsent, const QString &detail)
{
    fail(why, detail);
    result.notTaken << pending << unsent;
    // A step can be both pending and in `unsent`: A, B and B, C give A, B, C.
    result.notTaken.removeDuplicates();
    pending.clear();
    return end();
}

Result Tracker::end()
{
    // Sent and not kept when the operation ends: not written.
    if (!pending.isEmpty()) {
        // After an earlier failure this reason is dropped, but the steps are still listed as not
        // written.
        fail(Outcome::Refused, QStringLiteral("not stored by the beacon"));
        result.notTaken << pending;
        pending.clear();
    }
    open = false;
    return result;
}

}
