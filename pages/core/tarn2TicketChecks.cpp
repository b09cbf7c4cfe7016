/*
 * Matches ticket rows to the board at hand and remembers which checks were made for it. Rows
 * arrive as ';'-separated text, are split, and pass through ticketOfBoard or the completeness test
 * before their columns are compared. SerialChecks and UncheckedHexId carry results between steps:
 * one ties a check to its serial, TAC and hardware, the other marks an ID as unchecked and keeps
 * the pair shown before it.
 */
#include "tarn2TicketChecks.h"

#include "tarn2Values.h"

bool ticketOfBoard(const QStringList &ticket, const QString &hardware)
{
    // The completeness test stands before at(), which must not be given an index past the end of
    // the list.
    return !hardware.isEmpty() && isCompleteTicketRecord(ticket)
        && ticket.at(ticketHardware) == hardware;
}

QStringList boardTicket(const QStringList &rows, const QString &hardware)
{
    // Walks from the end, so that the last matching row wins when the board has several.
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
    // A record too short to hold the squelch column matches nothing, and at() is not reached.
    if (record.size() <= entrySquelch)
        return false;
    for (const QString &row : rows) {
        const QStringList ticket = row.split(QLatin1Char(';'));
        if (ticketOfBoard(ticket, record.at(entryHardware))
            && ticket.at(ticketPartNumber) == record.at(entryPartNumber)
            && ticket.at(ticketHexId) == record.at(entryHexId)
            && ticket.at(ticketModel) == record.at(entryModel)
            && ticket.at(ticketBattery) == record.at(entryBattery)
            && ticket.at(ticketSquelch) == record.at(entrySquelch))
            return true;
    }
    return false;
}

void SerialChecks::remember(const QString &serial, const QString &tac, const QString &hardware,
                            bool made)
{
    // Only the latest check is kept: a failed one replaces an earlier success, even for the same
    // serial.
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
    // With A shown, taking B stores A as previous. Taking C while B is shown keeps A, so going
    // back never lands on another unchecked ID.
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
    // Without this test, an empty LiveCode would equal the empty m_liveCode and count as unchecked
    // when nothing was taken.
    if (m_hexId.isEmpty())
        return false;
    return hexId == m_hexId || liveCode == m_liveCode;
}
