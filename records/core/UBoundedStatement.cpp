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

bool connectionBusy(const QString &connectionName)
{
    TicketLink *link = TicketLink::existing(connectionName);
    return link && link->busy();
}

}
