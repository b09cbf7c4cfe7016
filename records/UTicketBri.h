// The machine-ticket table of the ODBC ticket database (VSR.dbo.<PREFIX>_ticket_machine),
// reached through the data source of the site settings ([ticketOdbc] dataSource, default
// "VSR"). The connection "Ticket_Brisko" stays open and registered when a wrapper goes.
//
// Every operation but the test takes the caller's ok flag: a failed statement or a closed
// connection clears it, and while it is false the ticket queries and insertTicket send
// nothing and answer empty. execQuery and the ticket queries show a "Warning" box (UPrompt)
// when a statement finds rows, fails or finds the connection closed; insertTicket answers how
// its write ended instead, for its caller to tell. A write known not stored logs "QODBC3:
// statement not written: " with the statement, its values in place, and the reason, the
// password masked. As on the PostgreSQL ticket server the
// connection lives on a thread of its own and every call, opening included, is bounded;
// a statement that ran out before its commit was confirmed logs "QODBC3 ERROR: not
// confirmed", and later whether it was written or rolled back; so does one whose commit's
// success the driver answers over a lost link. A statement that ran out is cancelled on the
// server. The driver's open flag is not trusted: a call that fails on a dead link, or a test
// that finds it dead, reopens it once. The opening and the first call share one bound. A call
// waits for the link to settle an earlier write a second at most, then fails as busy. An
// opening that fails marks the database unreachable: no wrapper logs in again until a test
// finds it answering.
#ifndef VESSORA_UTICKETBRI_H
#define VESSORA_UTICKETBRI_H

#include "UBoundedStatement.h"
#include "USqlRun.h"
#include "UWriteOutcome.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QVariantList>
#include <QWidget>

#include <functional>

namespace records {
class LinkSession;
class TicketLink;
struct LinkReply;
enum class CallEnd;
enum class StatementEffect;
}

class UTicketBri : public QWidget
{
    Q_OBJECT

public:
    explicit UTicketBri(QWidget *parent = nullptr);
    ~UTicketBri() override;

    // Whether the database can be reached, within about 1.2 s: when "Ticket_Brisko" exists and
    // is free, whether it answers a statement (a link found dead is reopened once); else (also
    // while it settles an earlier write) whether a temporary connection opens. No box.
    static bool testConnection();

    // Runs a complete statement. Rows: their columns joined by ';', rows joined by '\n'.
    QString execQuery(const QString &statement, bool *ok);

    // values: serial, partNumber, tac, software, hardware, dateProg, HexID, bType, battSize,
    // squelch, csFreq, homFreq. changed_by is this host; dateAdded the server's default. How
    // the write ended, with the server's or the link's reason when it was not stored; no box.
    records::WriteOutcome insertTicket(const QStringList &values, const QString &prefix,
                                       bool *ok);

    // Tickets oldest first, each its 14 columns joined by ';'. No row or a failure gives one
    // empty element; a cleared flag gives an empty list.
    QStringList ticketsByHexId(const QString &prefix, const QString &hexId, bool *ok);
    QStringList ticketsByHardware(const QString &prefix, const QString &hardware, bool *ok);
    QStringList ticketsBySerialTac(const QString &prefix, const QString &serial,
                                   const QString &tac, bool *ok);

private:
    using Call = std::function<void(records::LinkSession &, records::LinkReply &)>;
    // Runs the call on the connection's thread within the bound (the first one shares it with
    // the opening); false when it ran out or found the connection busy (logged).
    bool call(Call job, records::LinkReply *reply, records::CallEnd *end = nullptr);
    // A caller that takes the outcome tells a failure itself: no box then.
    QString execQuery(const QString &statement, const QVariantList &values,
                      records::StatementEffect effect, bool *ok,
                      records::WriteOutcome *outcome = nullptr);
    QStringList tickets(const QString &prefix, const QString &where, const QVariantList &values,
                        bool *ok);

    records::TicketLink *m_link = nullptr; // null without the driver
    records::ActionBound m_bound;
};

#endif
