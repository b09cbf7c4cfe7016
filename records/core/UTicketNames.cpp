/*
 * Builds table names from fixed patterns and reads the workstation's names from the system; the
 * only thing kept between calls is the compiled pattern.
 */
#include "UTicketNames.h"

#include <QHostInfo>
#include <QRegularExpression>

namespace records {

QString ticketTable(const QString &prefix)
{
    // Anchored at the very end: "$" would also match before a final line break.
    static const QRegularExpression word(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_]+")));
    // An empty prefix fails too, since "+" needs one character; "ab_1" passes and gives
    // "VSR.dbo.ab_1_ticket_machine".
    if (!word.match(prefix).hasMatch())
        return QString();
    return QStringLiteral("VSR.dbo.%1_ticket_machine").arg(prefix);
}

QString csnPoolTable(int zNumber)
{
    return QStringLiteral("public.halvern_z%1").arg(zNumber);
}

QString workstationHost()
{
    return QHostInfo::localHostName();
}

QString workstationReference()
{
    return QHostInfo::localHostName() + QLatin1Char('.') + QHostInfo::localDomainName();
}

}
