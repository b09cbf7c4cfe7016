// The ticket checks of the Tarn2 production page and what it remembers of them: a check
// counts as made only when the ticket server answered its queries.
#ifndef VESSORA_TARN2TICKETCHECKS_H
#define VESSORA_TARN2TICKETCHECKS_H

#include <QString>
#include <QStringList>

enum class TicketCheck
{
    Made,    // the server answered and the operator kept what it asked about
    NotMade, // a query failed, ran out or found the link busy, or none was sent
    Refused, // the operator answered No to one of its questions
};

// The checks of a serial (its use by other hardware, the server's record of the board),
// remembered for the serial, TAC and board they were made for.
class SerialChecks
{
public:
    void remember(const QString &serial, const QString &tac, const QString &hardware, bool made);
    bool madeFor(const QString &serial, const QString &tac, const QString &hardware) const;

private:
    QString m_serial;
    QString m_tac;
    QString m_hardware;
    bool m_made = false;
};

// Whether a ticket (a TicketRecord split on ';') is of the board whose PCB identification is
// `hardware` (pcbIdentity): complete, of that hardware. A board without an identification
// (empty) has no ticket of its own: a ticket of such hardware may be any board's.
bool ticketOfBoard(const QStringList &ticket, const QString &hardware);

// The last of the ticket rows that is of the board, split; empty when none is.
QStringList boardTicket(const QStringList &rows, const QString &hardware);

// Whether any of the ticket rows (each a TicketRecord text) is of other hardware than the
// board's, whatever their order; incomplete rows (no row: one empty text) hold nothing. Every
// complete row is when the board has no identification.
bool ticketOfOtherHardware(const QStringList &rows, const QString &hardware);

// Whether one of the ticket rows of a serial and TAC (TicketRecord texts) already holds the
// ticket Write records (`record`, in insertTicket's order) for the same board: its part
// number, hardware, hex ID, model, battery and squelch. A Write cut short leaves it held.
bool ticketHeldForBoard(const QStringList &rows, const QStringList &record);

// A generated hex ID taken without its check against other boards' tickets, and the ID and
// LiveCode shown before it.
class UncheckedHexId
{
public:
    // The generated ID and its LiveCode replace those shown. When the shown pair is itself
    // unchecked, the pair it replaced stays the one to go back to.
    void take(const QString &hexId, const QString &liveCode, const QString &shownHexId,
              const QString &shownLiveCode);
    void clear();
    // Whether the hex ID or the LiveCode (the one written) is the unchecked one.
    bool isShown(const QString &hexId, const QString &liveCode) const;

    QString hexId() const { return m_hexId; }
    QString previousHexId() const { return m_previousHexId; }
    QString previousLiveCode() const { return m_previousLiveCode; }

private:
    QString m_hexId;
    QString m_liveCode;
    QString m_previousHexId;
    QString m_previousLiveCode;
};

#endif
