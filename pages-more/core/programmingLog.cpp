#include "programmingLog.h"

namespace programmingLog {

bool samePcb(const QString &a, const QString &b)
{
    bool okA = false;
    bool okB = false;
    const qlonglong na = a.toLongLong(&okA, 10);
    const qlonglong nb = b.toLongLong(&okB, 10);
    return okA && okB ? na == nb : a == b;
}

QString otherPcb(const QStringList &loggedPcbs, const QString &pcb)
{
    for (const QString &logged : loggedPcbs) {
        if (!logged.isEmpty() && !samePcb(logged, pcb))
            return logged;
    }
    return QString();
}

}
