// The PostgreSQL ticket server ([ticketPg] host, user, password, port of the site settings):
// database "ticket_machine" with the CSN pools public.halvern_z<Z>, database "beacons" with
// public.prog_records_new. The connection "Ticket_Connection" stays open and registered when
// a wrapper goes, on the database it was last switched to.
//
// Every operation but the test takes the caller's ok flag: a failed statement, a closed
// connection or a failed switch clears it, and while it is false findCsn, allocateCsn and
// addProgRecord send nothing and answer empty. The connection lives on a thread of its own
// (UTicketLink) and every call, opening and switching included, is bounded
// (UBoundedStatement): one the server does not answer in time fails and keeps the connection
// busy until it ends, and a busy connection fails every call at once, except one that settles
// an earlier write, which a call waits for a second at most. The opening and the first call
// share one bound; an opening that fails marks the server unreachable, and no wrapper opens
// the connection again until a test finds the server answering. A call that ran out
// before its commit was confirmed logs "QPSQL ERROR: not confirmed"; whether it was written
// or rolled back is logged when it is known. Everything else that ran out leaves nothing
// written. A write known not stored logs "QPSQL: statement not written: " with the statement,
// its values in place, and the reason, the password masked.
#ifndef VESSORA_UTICKETSQL_H
#define VESSORA_UTICKETSQL_H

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
struct StatementEnd;
}

class UTicketSql : public QWidget
{
    Q_OBJECT

public:
    explicit UTicketSql(QWidget *parent = nullptr);
    ~UTicketSql() override;

    // Whether the server answers, within about 1.2 s: when "Ticket_Connection" exists and is
    // free, whether it answers a statement (a link found dead is reopened once); else whether
    // a temporary connection opens, a failure then showing a box without title with the error
    // when there is no connection (one busy settling an earlier write is no outage).
    static bool testConnection();

    // Moves the connection between "ticket_machine" and "beacons"; whether it reopened.
    bool switchDatabase(bool *ok);

    // Runs a complete statement; its first column, rows joined by ';'. No box.
    QString execQuery(const QString &statement, bool *ok);

    // The pool number(s) already given to the beacon, joined by ';'; "" when none. *end (when
    // given) tells whether the server answered, and its error when it answered with one.
    QString findCsn(const QString &beaconId, int zNumber, bool *ok,
                    records::StatementEnd *end = nullptr);
    // Takes the lowest free pool number for the beacon in one statement; "" when the pool is
    // empty (nothing changes then). *end as for findCsn.
    QString allocateCsn(const QString &beaconId, int zNumber, bool *ok,
                        records::StatementEnd *end = nullptr);
    // values: beaconid, hexid, beacon_type, ref, battery_exp, csn, batchnumber, nb_year,
    // part_number, nb_mark, coded_protocol, mid, prog_version. How the write ended, with the
    // server's or the link's reason when it was not stored.
    records::WriteOutcome addProgRecord(const QStringList &values, bool *ok);

private:
    using Call = std::function<void(records::LinkSession &, records::LinkReply &)>;
    // Runs the call on the connection's thread within the bound (the first one shares it with
    // the opening); false when it ran out or found the connection busy (logged).
    bool call(Call job, records::LinkReply *reply, records::CallEnd *end = nullptr);
    // Runs a statement, on the named database first when one is named; a write known not
    // stored is logged with its values. *outcome (when given) tells how a write ended.
    // *end (when given) tells how the statement ended.
    QString run(const QString &database, const QString &statement, const QVariantList &values,
                records::StatementEffect effect, bool *ok,
                records::WriteOutcome *outcome = nullptr, records::StatementEnd *end = nullptr);
    // run, without the log line of a write not stored.
    QString runCall(const QString &database, const QString &statement,
                    const QVariantList &values, records::StatementEffect effect, bool *ok,
                    records::WriteOutcome *outcome, records::StatementEnd *end);

    records::TicketLink *m_link = nullptr; // null without the driver
    records::ActionBound m_bound;
};

#endif
