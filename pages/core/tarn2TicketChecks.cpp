#include "tarn2TicketChecks.h"

#include "tarn2Values.h"

bool ticketOfBoard(const QStringList &ticket, const QString &hardware)
{
    return !hardware.isEmpty() && isCompleteTicketRecord(ticket)
        && ticket.at(ticketHardwareColumn) == hardware;
}

QStringList boardTicket(const QStringList &rows, const QString &hardware)
{
    for (auto row = rows.crbegin(); row != rows.crend(); ++row) {
        const QStringList ticket = row->split(QLatin1Char(';'));
        if (ticketOfBoard(ticket, hardware))
            return ticket;
    }
    return QStringList();
}

bool ticketOfOtherHardware(const QStringList &rows, const QString &hardware)
{
    for (const QString &row : rows) {
        const QStringList ticket = row.split(QLatin1Char(';'));
        if (isCompleteTicketRecord(ticket) && !ticketOfBoard(ticket, hardware))
            return true;
    }
    return false;
}

bool ticketHeldForBoard(const QStringList &rows, const QStringList &record)
{
    // TicketRecord columns, and those of the record Write inserts.
    enum { rowPart = 1, rowHexId = 8, rowModel = 9, rowBattery = 10, rowSquelch = 11 };
    enum { recPart = 1, recHardware = 4, recHexId = 6, recModel = 7, recBattery = 8, recSquelch = 9 };
    if (record.size() <= recSquelch || record.at(recHardware).isEmpty())
        return false;
    for (const QString &row : rows) {
        const QStringList ticket = row.split(QLatin1Char(';'));
        if (isCompleteTicketRecord(ticket) && ticket.at(ticketHardwareColumn) == record.at(recHardware)
            && ticket.at(rowPart) == record.at(recPart) && ticket.at(rowHexId) == record.at(recHexId)
            && ticket.at(rowModel) == record.at(recModel)
            && ticket.at(rowBattery) == record.at(recBattery)
            && ticket.at(rowSquelch) == record.at(recSquelch))
            return true;
    }
    return false;
}

void SerialChecks::remember(const QString &serial, const QString &tac, const QString &hardware,
                            bool made)
{
    m_serial = serial;
    m_tac = tac;
    m_hardware = hardware;
    m_made = made;
}

bool SerialChecks::madeFor(const QString &serial, const QString &tac,
                           const QString &hardware) const
{
    return m_made && serial == m_serial && tac == m_tac && hardware == m_hardware;
}

void UncheckedHexId::take(const QString &hexId, const QString &liveCode,
                          const QString &shownHexId, const QString &shownLiveCode)
{
    if (!isShown(shownHexId, shownLiveCode)) {
        m_previousHexId = shownHexId;
        m_previousLiveCode = shownLiveCode;
    }
    m_hexId = hexId;
    m_liveCode = liveCode;
}

void UncheckedHexId::clear()
{
    *this = UncheckedHexId();
}

bool UncheckedHexId::isShown(const QString &hexId, const QString &liveCode) const
{
    if (m_hexId.isEmpty())
        return false;
    return hexId == m_hexId || liveCode == m_liveCode;
}
