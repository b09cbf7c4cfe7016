#include "UTicketSql.h"

#include "UBoundedStatement.h"
#include "UBriefOpen.h"
#include "UPrompt.h"
#include "USiteSettings.h"
#include "USqlRun.h"
#include "UTicketNames.h"

#include <QDebug>
#include <QSqlError>


namespace {
const QString kDriver = QStringLiteral("QPSQL");
const QString kConnection = QStringLiteral("Ticket_Connection");
const QString kTestConnection = QStringLiteral("Ticket_Connection_Test");
const QString kErrorPrefix = QStringLiteral("QPSQL ERROR: ");
const QString kTickets = QStringLiteral("ticket_machine");
const QString kBeacons = QStringLiteral("beacons");
// The test gives up after this long (libpq waits at least 2 s).
const int kTestLimitMs = 1200;
// The working connection gives up on a server that does not answer after this long, so that
// an opening (also at a database switch) never waits without end.
const QString kConnectLimit = QStringLiteral("connect_timeout=5");

// Options of the working connection: the opening's limit; the server ends a statement (also
// one waiting for a lock) before the caller stops waiting for it, so that the statement fails
// cleanly and the connection stays free; a peer that vanished from the network is noticed.
QString connectOptions()
{
    const int serverLimitMs = records::statementLimitMs() * 3 / 4;
    return kConnectLimit
        + QStringLiteral(";options='-c statement_timeout=%1';keepalives=1;keepalives_idle=10;"
                         "keepalives_interval=5;keepalives_count=3;tcp_user_timeout=%2")
              .arg(serverLimitMs)
              .arg(records::statementLimitMs() * 2);
}

struct ServerSettings
{
    QString host, user, password;
    int port = 5432;

    static ServerSettings read()
    {
        return {USiteSettings::pgHost(), USiteSettings::pgUser(), USiteSettings::pgPassword(),
                USiteSettings::pgPort()};
    }
    void applyTo(QSqlDatabase &db) const
    {
        db.setHostName(host);
        db.setUserName(user);
        db.setPassword(password);
        db.setPort(port);
        db.setConnectOptions(connectOptions());
    }
};

void showTestFailure(const QString &text)
{
    UPromptRequest box;
    box.text = text;
    UPrompt::ask(box);
}
}

UTicketSql::UTicketSql(QWidget *parent)
    : QWidget(parent)
{
    m_db = records::wrapperConnection(kDriver, kConnection, kErrorPrefix);
    if (!m_db.isValid())
        return;
    ServerSettings::read().applyTo(m_db);
    // An open connection keeps the database it was last switched to; one still serving a
    // statement that ran out is left alone.
    if (!records::connectionBusy(kConnection) && !m_db.isOpen()) {
        m_db.setDatabaseName(kTickets);
        if (!m_db.open())
            records::warnLastError(m_db, kErrorPrefix);
    }
}

// The connection stays open for the next wrapper.
UTicketSql::~UTicketSql() = default;

bool UTicketSql::testConnection()
{
    if (!QSqlDatabase::isDriverAvailable(kDriver)) {
        const QString text = kErrorPrefix + QStringLiteral("Driver not Available");
        qWarning().noquote() << text;
        showTestFailure(text);
        return false;
    }
    // A connection still serving a statement that ran out has no answer from the server.
    if (QSqlDatabase::contains(kConnection))
        return !records::connectionBusy(kConnection)
            && QSqlDatabase::database(kConnection, true).isOpen();

    const ServerSettings server = ServerSettings::read();
    records::ConnectionSettings settings;
    settings.driver = kDriver;
    settings.databaseName = kTickets;
    settings.host = server.host;
    settings.user = server.user;
    settings.password = server.password;
    settings.port = server.port;
    settings.connectOptions = QStringLiteral("connect_timeout=1");
    QString error;
    const bool opened = records::openBriefly(settings, kTestConnection, kTestLimitMs, &error);
    if (!opened) {
        qWarning().noquote() << kErrorPrefix + error;
        showTestFailure(kErrorPrefix + error);
    }
    return opened;
}

bool UTicketSql::switchDatabase(bool *ok)
{
    bool local = true;
    ok = records::flagOr(ok, &local);
    if (records::connectionBusy(kConnection)) {
        *ok = false;
        qWarning().noquote() << kErrorPrefix + QStringLiteral("the connection still waits for a "
                                                              "statement that ran out of time");
        return false;
    }
    m_db.close();
    m_db.setDatabaseName(m_db.databaseName() == kBeacons ? kTickets : kBeacons);
    if (m_db.open())
        return true;
    *ok = false;
    records::warnLastError(m_db, kErrorPrefix);
    return false;
}

// Switches to the named database when the connection is on the other one. Sends nothing
// while the flag is false.
bool UTicketSql::onDatabase(const QString &name, bool *ok)
{
    if (!*ok)
        return false;
    if (m_db.databaseName() != name)
        switchDatabase(ok);
    return *ok;
}

QString UTicketSql::execQuery(const QString &statement, bool *ok)
{
    return execQuery(statement, QVariantList(), ok);
}

QString UTicketSql::execQuery(const QString &statement, const QVariantList &values, bool *ok)
{
    bool local = true;
    ok = records::flagOr(ok, &local);
    if (!records::connectionBusy(kConnection) && !m_db.isOpen()) {
        *ok = false;
        qDebug().noquote() << "QPSQL: Error database close" << m_db.databaseName();
        return QString();
    }
    const records::SqlAnswer result = records::runBounded(m_db, statement, values);
    if (result.ok && result.rows.isEmpty()) {
        qDebug().noquote() << m_db.databaseName() << result.executed;
        return QString();
    }
    QString answer;
    if (result.ok) {
        answer = result.joined();
    } else {
        *ok = false;
        qWarning().noquote() << kErrorPrefix + records::withoutSecret(result.error, m_db.password());
    }
    qDebug().noquote() << m_db.databaseName() << result.executed;
    qDebug().noquote() << m_db.databaseName() << records::splitAnswer(answer);
    return answer;
}

QString UTicketSql::findCsn(const QString &beaconId, int zNumber, bool *ok)
{
    bool local = true;
    ok = records::flagOr(ok, &local);
    if (!onDatabase(kTickets, ok))
        return QString();
    return execQuery(QStringLiteral("SELECT id FROM %1 WHERE beaconid = ? ORDER BY id")
                         .arg(records::csnPoolTable(zNumber)),
                     {beaconId}, ok);
}

QString UTicketSql::allocateCsn(const QString &beaconId, int zNumber, bool *ok)
{
    bool local = true;
    ok = records::flagOr(ok, &local);
    if (!onDatabase(kTickets, ok))
        return QString();
    // One statement takes the lowest free number and marks it; a number another workstation
    // is taking at the same moment is skipped, so no number is given twice.
    const QString pool = records::csnPoolTable(zNumber);
    return execQuery(QStringLiteral("UPDATE %1 SET date_taken = DEFAULT, changed_by = ?, ref = ?, "
                                    "beaconid = ? WHERE beaconid IS NULL AND id = (SELECT id FROM "
                                    "%1 WHERE beaconid IS NULL ORDER BY id LIMIT 1 FOR UPDATE "
                                    "SKIP LOCKED) RETURNING id")
                         .arg(pool),
                     {records::workstationHost(), records::workstationReference(), beaconId}, ok);
}

void UTicketSql::addProgRecord(const QStringList &values, bool *ok)
{
    bool local = true;
    ok = records::flagOr(ok, &local);
    if (!onDatabase(kBeacons, ok))
        return;
    QVariantList v;
    for (int i = 0; i < 3; ++i)
        v << values.value(i);
    v << records::workstationHost();
    for (int i = 3; i < 13; ++i)
        v << values.value(i);
    execQuery(QStringLiteral("INSERT INTO public.prog_records_new (beaconid, hexid, beacon_type, "
                             "changed_by, ref, battery_exp, csn, batchnumber, nb_year, "
                             "part_number, nb_mark, coded_protocol, mid, prog_version) VALUES "
                             "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              v, ok);
}
