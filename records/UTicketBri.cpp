/*
 * Reads and inserts rows of the ticket tables over ODBC, without using the connection directly on
 * the caller's thread. Each database action is a function handed to a shared TicketLink, which
 * runs it with a LinkSession; results come back through a LinkReply and a CallEnd. The ticket
 * queries and insertTicket build a statement and pass it to the private execQuery, which sends it
 * through call() and turns each way it can end into flag, outcome, log and box. The ok flag runs
 * through a chain of calls: once cleared, later ticket queries and inserts send nothing.
 * testConnection needs no instance.
 */
#include "UTicketBri.h"

#include "UBoundedStatement.h"
#include "UBriefOpen.h"
#include "UOdbcCancel.h"
#include "UQueryBox.h"
#include "USiteSettings.h"
#include "USqlRun.h"
#include "UTicketLink.h"
#include "UTicketNames.h"

#include <QDebug>
#include <QSqlError>

namespace {
const QString kDriver = QStringLiteral("QODBC3");
const QString kConnection = QStringLiteral("Ticket_Brisko");
const QString kErrorPrefix = QStringLiteral("QODBC3 ERROR: ");
// The test gives up after this long, whatever the driver does.
const int kTestLimitMs = 1200;
// Every opening gives up on a server that does not answer after this long: the connection's
// thread is held no longer, and an abandoned test opening ends on its own.
const QString kLoginLimit = QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=5");

struct SourceSettings
{
    QString dataSource, host, user, password;

    static SourceSettings read()
    {
        // Filled by position, so the order must match the fields: data source, host, user,
        // password.
        return {USiteSettings::odbcDataSource(), USiteSettings::odbcHost(),
                USiteSettings::odbcUser(), USiteSettings::odbcPassword()};
    }
    void applyTo(QSqlDatabase &db) const
    {
        db.setDatabaseName(dataSource);
        db.setHostName(host);
        db.setUserName(user);
        db.setPassword(password);
        db.setConnectOptions(kLoginLimit);
    }
};

// Gathers what the link must know about this driver. The commit answer and the cancel function
// belong to ODBC, so they have to change together with kDriver.
records::LinkNames linkNames()
{
    return {kDriver,
            kConnection,
            kErrorPrefix,
            QStringLiteral("QODBC3: "),
            records::CommitAnswer::NeedsProbe,
            &records::cancelOdbcStatement,
            QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT")};
}

}

UTicketBri::UTicketBri(QWidget *parent)
    : QWidget(parent)
{
    // m_link stays null after this return, and call() passes that null on to callBoundedOn.
    if (!QSqlDatabase::isDriverAvailable(kDriver)) {
        qWarning().noquote() << kErrorPrefix + QStringLiteral("Driver not Available");
        return;
    }
    // The link is shared and not owned: the widget keeps only its address and does not delete it.
    m_link = &records::TicketLink::named(linkNames());
    // Started before the opening is handed over, so the time spent opening counts against the
    // first call.
    m_bound.start();
    // Set every time; on an open connection it counts from the next opening. A connection
    // still serving a call, or settling a write, is left alone (the calls wait for a settle);
    // in a known outage it stays closed until a test finds the server again.
    if (m_link->busy())
        return;
    const SourceSettings source = SourceSettings::read();
    // The settings are read on the caller's thread and captured by value, because the job runs on
    // the link's thread and may outlast this constructor.
    m_link->callBounded(
        [source](records::LinkSession &session, records::LinkReply &) {
            source.applyTo(session.db());
            if (!session.db().isOpen())
                session.openUnlessOutage();
        },
        nullptr, records::TicketLink::BusyLog::Quiet);
}

// The connection stays open for the next wrapper.
UTicketBri::~UTicketBri() = default;

bool UTicketBri::testConnection()
{
    if (!QSqlDatabase::isDriverAvailable(kDriver)) {
        qWarning().noquote() << kErrorPrefix + QStringLiteral("Driver not Available");
        return false;
    }
    // The connection tells on its own thread. One still busy with an earlier call (a write it
    // settles) tells nothing of the server: a connection of its own asks it then.
    records::TicketLink *link = records::TicketLink::existing(kConnection);
    bool answers = false;
    // The return value tells whether the link could judge at all, the verdict itself is in
    // answers. Only when it could not, or no link exists, does the test go on to a temporary
    // connection.
    if (records::testedOnLink(link, records::connectionTestLimitMs(kTestLimitMs), &answers))
        return answers;
    const SourceSettings source = SourceSettings::read();
    records::ConnectionSettings settings;
    settings.driver = kDriver;
    settings.databaseName = source.dataSource;
    settings.host = source.host;
    settings.user = source.user;
    settings.password = source.password;
    settings.connectOptions = kLoginLimit;
    QString error;
    // When this opening succeeds and a link exists, the link is told, so that an outage it
    // remembers no longer keeps wrappers from opening.
    const bool opened = records::openBriefly(settings, kTestLimitMs, &error);
    if (!opened)
        qWarning().noquote() << kErrorPrefix + error;
    else if (link)
        link->serverAnswered();
    return opened;
}

// Takes one limit from m_bound for each call; the job is moved on, so it must own all it needs.
bool UTicketBri::call(Call job, records::LinkReply *reply, records::CallEnd *end)
{
    return records::callBoundedOn(m_link, std::move(job), reply, m_bound.nextLimitMs(), end);
}

// The text is not examined, so even a SELECT counts as a write here, and a failure logs the
// statement as not written.
QString UTicketBri::execQuery(const QString &statement, bool *ok)
{
    return execQuery(statement, QVariantList(), records::StatementEffect::Writes, ok);
}

QString UTicketBri::execQuery(const QString &statement, const QVariantList &values,
                              records::StatementEffect effect, bool *ok,
                              records::WriteOutcome *outcome)
{
    bool local = true;
    // From here on ok can be set without a null check; local stands in when the caller passed no
    // flag.
    ok = records::flagOr(ok, &local);
    QString answer;
    records::LinkReply reply;
    records::CallEnd end = records::CallEnd::Answered;
    // Left untouched on success, so its default value is what the caller receives for a stored
    // write.
    records::WriteOutcome written;
    // Statement, values and effect are copied into the job because it can still be running after
    // the bound has run out and this method has returned. For the same reason it writes to the
    // reply it is given and does not capture the local one.
    const bool answered = call(
        [statement, values, effect](records::LinkSession &session, records::LinkReply &r) {
            if (!session.db().isOpen()) {
                r.closed = true;
                return;
            }
            r.answer = session.statement(statement, values, records::RowText::AllColumns, effect);
        },
        &reply, &end);
    // The link gave no answer in time or was busy. Only NotConfirmed leaves open whether the write
    // went through; every other end counts as not stored.
    if (!answered) {
        *ok = false;
        written = {end == records::CallEnd::NotConfirmed ? records::WriteEnd::NotConfirmed
                                                         : records::WriteEnd::NotStored,
                   records::callEndText(end, records::statementLimitMs())};
    } else if (reply.closed) {
        *ok = false;
        written = {records::WriteEnd::NotStored,
                   QStringLiteral("the connection to the database is closed")};
        qDebug().noquote() << "QODBC3: Error database close" << reply.database;
    } else if (reply.answer.ok) {
        // Set here because the return for an empty result leaves before the common assignment
        // further down.
        if (outcome)
            *outcome = written;
        // An INSERT without result rows and a SELECT without a match both end here, with ok
        // unchanged and no box.
        if (reply.answer.rows.isEmpty())
            return QString();
        answer = reply.answer.rows.join(QLatin1Char('\n'));
    } else {
        *ok = false;
        // The statement ran but failed: the answer itself says whether a commit is in doubt or the
        // write is known not to be stored.
        written = {reply.answer.unconfirmed ? records::WriteEnd::NotConfirmed
                                            : records::WriteEnd::NotStored,
                   reply.answer.error};
        qWarning().noquote() << kErrorPrefix + reply.answer.error;
    }
    // A write known not stored names its values (one not confirmed is named by the line of
    // its outcome).
    if (effect == records::StatementEffect::Writes && written.end == records::WriteEnd::NotStored)
        records::logNotWritten(QStringLiteral("QODBC3"), statement, values, written.reason,
                               USiteSettings::odbcPassword());
    if (outcome) {
        // The caller tells a failure itself.
        *outcome = written;
        // A stored write that also returned rows goes on to the box; one without rows has already
        // returned above.
        if (!written.stored())
            return answer;
    }
    records::showQueryBox(QStringLiteral("Warning"), statement, values, answer);
    return answer;
}

QStringList UTicketBri::tickets(const QString &prefix, const QString &where,
                                const QVariantList &values, bool *ok)
{
    bool local = true;
    ok = records::flagOr(ok, &local);
    // Checked before anything is built, so a caller can make several queries with one flag and
    // look at it once at the end.
    if (!*ok)
        return {};
    // A table name cannot be bound, so it comes from ticketTable and the raw prefix never enters
    // the statement; an empty name means the prefix has no table.
    const QString table = records::ticketTable(prefix);
    if (table.isEmpty()) {
        *ok = false;
        qWarning().noquote() << kErrorPrefix + QStringLiteral("no ticket table for prefix")
                             << prefix;
        // One empty element, the same shape that split() gives below for an empty answer.
        return {QString()};
    }
    const QString statement =
        QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY dateAdded ASC").arg(table, where);
    // Two rows "a;b" and "c;d" arrive as "a;b\nc;d" and split into two elements. An empty answer
    // still gives one, because empty parts are kept.
    return execQuery(statement, values, records::StatementEffect::Reads, ok)
        .split(QLatin1Char('\n'), Qt::KeepEmptyParts);
}

QStringList UTicketBri::ticketsByHexId(const QString &prefix, const QString &hexId, bool *ok)
{
    return tickets(prefix, QStringLiteral("HexID = ?"), {hexId}, ok);
}

QStringList UTicketBri::ticketsByHardware(const QString &prefix, const QString &hardware,
                                          bool *ok)
{
    return tickets(prefix, QStringLiteral("hardware = ?"), {hardware}, ok);
}

QStringList UTicketBri::ticketsBySerialTac(const QString &prefix, const QString &serial,
                                           const QString &tac, bool *ok)
{
    // Compared as numbers; a text that is no number matches nothing.
    auto number = [](const QString &text) {
        bool isNumber = false;
        // Blanks around the number are dropped and base 10 is fixed, so " 0012 " becomes 12 and
        // not an octal value; "12A" is rejected as a whole.
        const qlonglong value = text.trimmed().toLongLong(&isNumber, 10);
        // The typed null is bound as NULL, and in SQL a comparison with NULL is not true, so the
        // query runs but finds no row.
        return isNumber ? QVariant(value) : QVariant(QVariant::LongLong);
    };
    return tickets(prefix, QStringLiteral("serial = ? AND tac = ?"), {number(serial), number(tac)},
                   ok);
}

records::WriteOutcome UTicketBri::insertTicket(const QStringList &values, const QString &prefix,
                                               bool *ok)
{
    bool local = true;
    ok = records::flagOr(ok, &local);
    if (!*ok)
        return {records::WriteEnd::NotStored,
                QStringLiteral("not sent: an earlier ticket-database call failed")};
    const QString table = records::ticketTable(prefix);
    if (table.isEmpty()) {
        *ok = false;
        qWarning().noquote() << kErrorPrefix + QStringLiteral("no ticket table for prefix")
                             << prefix;
        return {records::WriteEnd::NotStored,
                QStringLiteral("no ticket table for prefix \"%1\"").arg(prefix)};
    }
    // Builds the 13 values in column order: entries 0 to 4, then this host, then entries 5 to 11.
    // So values[5], the date, lands at index 6. value(i) gives an empty string for a missing
    // entry, so a short list inserts empty texts.
    QVariantList v;
    for (int i = 0; i < 5; ++i)
        v << values.value(i);
    v << records::workstationHost();
    for (int i = 5; i < 12; ++i)
        v << values.value(i);
    // The order must match v position by position, and the count must match the question marks in
    // the statement: changed_by is sixth because the host is added after five values.
    const QStringList columns = {"serial", "partNumber", "tac", "software", "hardware",
                                 "changed_by", "dateProg", "HexID", "bType", "battSize",
                                 "squelch", "csFreq", "homFreq"};
    records::WriteOutcome outcome;
    // Passing the outcome suppresses the box on failure; the ending reaches the caller through the
    // return value instead.
    execQuery(QStringLiteral("INSERT INTO %1 (%2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                  .arg(table, columns.join(QStringLiteral(", "))),
              v, records::StatementEffect::Writes, ok, &outcome);
    return outcome;
}
