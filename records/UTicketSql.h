// The PostgreSQL ticket server ([ticketPg] host, user, password, port of the site settings):
// database "ticket_machine" with the CSN pools public.halvern_z<Z>, database "beacons" with
// public.prog_records_new. The connection "Ticket_Connection" stays open and registered when
// a wrapper goes, on the database it was last switched to.
//
// Every operation but the test takes the caller's ok flag: a failed statement, a closed
// connection or a failed switch clears it, and while it is false findCsn, allocateCsn and
// addProgRecord send nothing and answer empty. Every statement is bounded (UBoundedStatement):
// one the server does not answer in time fails, is rolled back when it ends, and keeps the
// connection busy until then; a busy connection fails every call at once.
#ifndef VESSORA_UTICKETSQL_H
#define VESSORA_UTICKETSQL_H

#include <QSqlDatabase>
#include <QStringList>
#include <QVariantList>
#include <QWidget>

class UTicketSql : public QWidget
{
    Q_OBJECT

public:
    explicit UTicketSql(QWidget *parent = nullptr);
    ~UTicketSql() override;

    // Whether the server answers: the open state of "Ticket_Connection" when it exists, else
    // whether a temporary connection opens, within about 1.2 s. A failure shows a box
    // without title with the error.
    static bool testConnection();

    // Moves the connection between "ticket_machine" and "beacons"; whether it reopened.
    bool switchDatabase(bool *ok);

    // Runs a complete statement; its first column, rows joined by ';'. No box.
    QString execQuery(const QString &statement, bool *ok);

    // The pool number(s) already given to the beacon, joined by ';'; "" when none.
    QString findCsn(const QString &beaconId, int zNumber, bool *ok);
    // Takes the lowest free pool number for the beacon in one statement; "" when the pool is
    // empty (nothing changes then).
    QString allocateCsn(const QString &beaconId, int zNumber, bool *ok);
    // values: beaconid, hexid, beacon_type, ref, battery_exp, csn, batchnumber, nb_year,
    // part_number, nb_mark, coded_protocol, mid, prog_version.
    void addProgRecord(const QStringList &values, bool *ok);

private:
    QString execQuery(const QString &statement, const QVariantList &values, bool *ok);
    bool onDatabase(const QString &name, bool *ok);

    QSqlDatabase m_db;
};

#endif
