/*
 * Compares PCB serial numbers by value where possible and formats a log record for display.
 */
#include "programmingLog.h"

namespace programmingLog {

bool samePcb(const QString &a, const QString &b)
{
    bool okA = false;
    bool okB = false;
    const qlonglong na = a.toLongLong(&okA, 10);
    const qlonglong nb = b.toLongLong(&okB, 10);
    // If either text is no number, the texts must match exactly: "12A" and "012A" are different
    // boards.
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

QString recordText(const QStringList &values)
{
    // The placeholders reorder the log's fields; a missing value shows as empty text.
    return QStringLiteral("serial number %1, Hex ID %2, PCB %3, %4 %5 (Z%6), AIS %7, GNSS %8")
        .arg(values.value(0), values.value(3), values.value(5), values.value(2), values.value(1),
             values.value(4), values.value(6), values.value(7));
}

}
