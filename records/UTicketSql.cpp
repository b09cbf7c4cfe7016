#include "UTicketSql.h"

#include "UBoundedStatement.h"
#include "UBriefOpen.h"
#include "UPrompt.h"
#include "USiteSettings.h"
#include "USqlRun.h"
#include "UTicketLink.h"
#include "UTicketNames.h"

#include <QDebug>
#include <QSqlError>

namespace {
const QString kDriver = QStringLiteral("QPSQL");
const QString kConnection = QStringLiteral("Ticket_Connection");
const QString kErrorPrefix = QStringLiteral("QPSQL ERROR: ");
const QString kTickets = QStringLiteral("ticket_machine");
const QString kBeacons = QStringLiteral("beacons");
// The test gives up after this long (libpq waits at least 2 s).
const int kTestLimitMs = 1200;
// The connection's thread gives up an opening (also at a database switch) on a server that
// does not answer after this long, so that such a server keeps the connection busy no longer.
const QString kConnectLimit = QStringLiteral("connect_timeout=5");

// Options of the working connection: the opening's limit; a peer that vanished from the
// network is noticed. Each statement's server time-out is set in its transaction, from the
// time left of its call's bound (UTicketLink).
QString connectOptions()
{
    return kConnectLimit
        + QStringLiteral(";keepalives=1;keepalives_idle=10;keepalives_interval=5;"
                         "keepalives_count=3;tcp_user_timeout=%1")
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
    void applyTo(QSqlDatabase &db, const QString &options) const
    {
        db.setHostName(host);
        db.setUserName(user);
        db.setPassword(password);
        db.setPort(port);
        db.setConnectOptions(options);
    }
};

records::LinkNames linkNames()
{
    return {kDriver,
            kConnection,
            kErrorPrefix,
            QStringLiteral("QPSQL: "),
            records::CommitAnswer::Told,
            nullptr,
            QStringLiteral("connect_timeout")};
}

// On the connection's thread: moves it to the other database.
bool switchOver(records::LinkSession &session)
{
    QSqlDatabase &db = session.db();
    db.close();
    db.setDatabaseName(db.databaseName() == kBeacons ? kTickets : kBeacons);
    return session.openUnlessOutage();
}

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
    if (!QSqlDatabase::isDriverAvailable(kDriver)) {
        qWarning().noquote() << kErrorPrefix + QStringLiteral("Driver not Available");
        return;
    }
    m_link = &records::TicketLink::named(linkNames());
    m_bound.start();
    // An open connection keeps the database it was last switched to; one still serving a call,
    // or settling a write, is left alone (the calls wait for a settle); in a known outage it
    // stays closed until a test finds the server again.
    if (m_link->busy())
        return;
    const ServerSettings server = ServerSettings::read();
    const QString options = connectOptions();
    m_link->callBounded(
        [server, options](records::LinkSession &session, records::LinkReply &) {
            QSqlDatabase &db = session.db();
            server.applyTo(db, options);
            if (!db.isOpen()) {
                db.setDatabaseName(kTickets);
                session.openUnlessOutage();
            }
        },
        nullptr, records::TicketLink::BusyLog::Quiet);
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
    // The connection tells on its own thread. One still busy with an earlier call (a write it
    // settles) tells nothing of the server: a connection of its own asks it then.
    records::TicketLink *link = records::TicketLink::existing(kConnection);
    bool answers = false;
    if (records::testedOnLink(link, records::connectionTestLimitMs(kTestLimitMs), &answers))
        return answers;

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
    const bool opened = records::openBriefly(settings, kTestLimitMs, &error);
    if (!opened) {
        qWarning().noquote() << kErrorPrefix + error;
        // The box belongs to the test without a connection; one past a busy link is quiet.
        if (!link)
            showTestFailure(kErrorPrefix + error);
    } else if (link) {
        link->serverAnswered();
    }
    return opened;
}

bool UTicketSql::call(Call job, records::LinkReply *reply, records::CallEnd *end)
{
    return records::callBoundedOn(m_link, std::move(job), reply, m_bound.nextLimitMs(), end);
}

bool UTicketSql::switchDatabase(bool *ok)
{
    bool local = true;
    ok = records::flagOr(ok, &local);
    records::LinkReply reply;
    if (call([](records::LinkSession &session, records::LinkReply &r) { r.ok = switchOver(session); },
             &reply)
        && reply.ok)
        return true;
    *ok = false;
    return false;
}

QString UTicketSql::execQuery(const QString &statement, bool *ok)
{
    return run(QString(), statement, QVariantList(), records::StatementEffect::Writes, ok);
}

QString UTicketSql::run(const QString &database, const QString &statement,
                        const QVariantList &values, records::StatementEffect effect, bool *ok,
                        records::WriteOutcome *outcome, records::StatementEnd *end)
{
    bool local = true;
    ok = records::flagOr(ok, &local);
    records::WriteOutcome written;
    records::StatementEnd ended;
    const QString answer = runCall(database, statement, values, effect, ok, &written, &ended);
    if (end)
        *end = ended;
    // A write known not stored names its values (one not confirmed is named by the line of
    // its outcome).
    if (effect == records::StatementEffect::Writes && written.end == records::WriteEnd::NotStored)
        records::logNotWritten(QStringLiteral("QPSQL"), statement, values, written.reason,
                               USiteSettings::pgPassword());
    if (outcome)
        *outcome = written;
    return answer;
}

QString UTicketSql::runCall(const QString &database, const QString &statement,
                            const QVariantList &values, records::StatementEffect effect, bool *ok,
                            records::WriteOutcome *outcome, records::StatementEnd *statementEnd)
{
    records::LinkReply reply;
    records::CallEnd end = records::CallEnd::Answered;
    const bool answered = call(
        [database, statement, values, effect](records::LinkSession &session,
                                              records::LinkReply &r) {
            // A failed switch is logged here and sends nothing more.
            if (!database.isEmpty() && session.db().databaseName() != database
                && !switchOver(session)) {
                r.ok = false;
                r.answer.error = records::errorForLog(session.db().lastError().text(),
                                                      session.db().password());
                return;
            }
            if (!session.db().isOpen()) {
                r.closed = true;
                return;
            }
            r.answer =
                session.statement(statement, values, records::RowText::FirstColumn, effect);
        },
        &reply, &end);
    if (!answered) {
        statementEnd->call = end;
        *ok = false;
        *outcome = {end == records::CallEnd::NotConfirmed ? records::WriteEnd::NotConfirmed
                                                          : records::WriteEnd::NotStored,
                    records::callEndText(end, records::statementLimitMs())};
        qDebug().noquote() << m_link->state().database << statement;
        return QString();
    }
    if (reply.closed) {
        statementEnd->call = records::CallEnd::NoAnswer;
        *ok = false;
        *outcome = {records::WriteEnd::NotStored,
                    QStringLiteral("the connection to the server is closed")};
        qDebug().noquote() << "QPSQL: Error database close" << reply.database;
        return QString();
    }
    if (!reply.ok) {
        statementEnd->call = records::CallEnd::NoAnswer;
        *ok = false;
        *outcome = {records::WriteEnd::NotStored,
                    QStringLiteral("the connection could not move to database %1: %2")
                        .arg(database, reply.answer.error)};
        return QString();
    }
    const records::SqlAnswer &result = reply.answer;
    if (result.ok && result.rows.isEmpty()) {
        qDebug().noquote() << reply.database << result.executed;
        return QString();
    }
    QString answer;
    if (result.ok) {
        answer = result.joined();
    } else {
        *ok = false;
        if (result.unconfirmed)
            statementEnd->call = records::CallEnd::NotConfirmed;
        else if (result.linkLost)
            statementEnd->call = records::CallEnd::NoAnswer;
        else
            statementEnd->serverError = result.error;
        *outcome = {result.unconfirmed ? records::WriteEnd::NotConfirmed
                                       : records::WriteEnd::NotStored,
                    result.error};
        qWarning().noquote() << kErrorPrefix + result.error;
    }
    qDebug().noquote() << reply.database << result.executed;
    qDebug().noquote() << reply.database << records::splitAnswer(answer);
    return answer;
}

QString UTicketSql::findCsn(const QString &beaconId, int zNumber, bool *ok,
                           records::StatementEnd *end)
{
    bool local = true;
    ok = records::flagOr(ok, &local);
    if (!*ok)
        return QString();
    return run(kTickets,
               QStringLiteral("SELECT id FROM %1 WHERE beaconid = ? ORDER BY id")
                   .arg(records::csnPoolTable(zNumber)),
               {beaconId}, records::StatementEffect::Reads, ok, nullptr, end);
}

QString UTicketSql::allocateCsn(const QString &beaconId, int zNumber, bool *ok,
                               records::StatementEnd *end)
{
    bool local = true;
    ok = records::flagOr(ok, &local);
    if (!*ok)
        return QString();
    // One statement takes the lowest free number and marks it; a number another workstation
    // is taking at the same moment is skipped, so no number is given twice.
    const QString pool = records::csnPoolTable(zNumber);
    const QVariantList taker = {records::workstationHost(), records::workstationReference(),
                                beaconId};
    return run(kTickets,
               QStringLiteral("UPDATE %1 SET date_taken = DEFAULT, changed_by = ?, ref = ?, "
                              "beaconid = ? WHERE beaconid IS NULL AND id = (SELECT id FROM %1 "
                              "WHERE beaconid IS NULL ORDER BY id LIMIT 1 FOR UPDATE SKIP "
                              "LOCKED) RETURNING id")
                   .arg(pool),
               taker, records::StatementEffect::Writes, ok, nullptr, end);
}

records::WriteOutcome UTicketSql::addProgRecord(const QStringList &values, bool *ok)
{
    bool local = true;
    ok = records::flagOr(ok, &local);
    if (!*ok)
        return {records::WriteEnd::NotStored,
                QStringLiteral("not sent: an earlier ticket-server call of this operation failed")};
    QVariantList v;
    for (int i = 0; i < 3; ++i)
        v << values.value(i);
    v << records::workstationHost();
    for (int i = 3; i < 13; ++i)
        v << values.value(i);
    const QStringList columns = {"beaconid", "hexid", "beacon_type", "changed_by", "ref",
                                 "battery_exp", "csn", "batchnumber", "nb_year", "part_number",
                                 "nb_mark", "coded_protocol", "mid", "prog_version"};
    const QString table = QStringLiteral("public.prog_records_new");
    records::WriteOutcome outcome;
    run(kBeacons,
        QStringLiteral("INSERT INTO %1 (%2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .arg(table, columns.join(QStringLiteral(", "))),
        v, records::StatementEffect::Writes, ok, &outcome);
    return outcome;
}
