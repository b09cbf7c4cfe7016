#include "UBoundedStatement.h"

#include "UTicketLink.h"

#include <atomic>

namespace records {

namespace {
constexpr int defaultLimitMs = 10000;
std::atomic<int> limitSetting{defaultLimitMs};
}

int statementLimitMs()
{
    return limitSetting.load();
}

void setStatementLimitMs(int ms)
{
    limitSetting.store(ms > 0 ? ms : defaultLimitMs);
}

void ActionBound::start()
{
    m_started.start();
    m_shared = true;
}

int ActionBound::nextLimitMs()
{
    if (!m_shared)
        return statementLimitMs();
    m_shared = false;
    // A call whose time has run out before it began still gets a moment: it then fails at
    // once as running out, without anything sent.
    return int(qMax<qint64>(1, statementLimitMs() - m_started.elapsed()));
}

bool connectionBusy(const QString &connectionName)
{
    TicketLink *link = TicketLink::existing(connectionName);
    return link && link->busy();
}

}
