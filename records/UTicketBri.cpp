#include "UTicketBri.h"

#include "UBoundedStatement.h"
#include "UBriefOpen.h"
#include "UQueryBox.h"
#include "USiteSettings.h"
#include "USqlRun.h"
#include "UTicketNames.h"

#include <QDebug>
#include <QSqlError>

namespace {
const QString kDriver = QStringLiteral("QODBC3");
const QString kConnection = QStringLiteral("Ticket_Brisko");
const QString kTestConnection = QStringLiteral("Ticket_Brisko_Test");
const QString kErrorPrefix = QStringLiteral("QODBC3 ERROR: ");
// The test gives up after this long, whatever the driver does.
const int kTestLimitMs = 1200;
// Every opening gives up on a server that does not answer after this long: the working
// connection never waits without end, and an abandoned test opening ends on its own.
const QString kLoginLimit = QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=5");

void applySettings(QSqlDatabase &db)
{
    db.setDatabaseName(USiteSettings::odbcDataSource());
    db.setHostName(USiteSettings::odbcHost());
    db.setUserName(USiteSettings::odbcUser());
    db.setPassword(USiteSettings::odbcPassword());
    db.setConnectOptions(kLoginLimit);
}

}

UTicketBri::UTicketBri(QWidget *parent)
    : QWidget(parent)
{
    m_db = records::wrapperConnection(kDriver, kConnection, kErrorPrefix);
    if (!m_db.isValid())
        return;
    // Set every time; on an open connection it counts from the next opening.
    applySettings(m_db);
    // A connection still serving a statement that ran out is left alone.
    if (!records::connectionBusy(kConnection) && !m_db.isOpen() && !m_db.open())
        records::warnLastError(m_db, kErrorPrefix);
}

// The connection stays open for the next wrapper.
UTicketBri::~UTicketBri() = default;

bool UTicketBri::testConnection()
{
    if (!QSqlDatabase::isDriverAvailable(kDriver)) {
        qWarning().noquote() << kErrorPrefix + QStringLiteral("Driver not Available");
        return false;
    }
    // A connection still serving a statement that ran out has no answer from the server.
    if (QSqlDatabase::contains(kConnection))
        return !records::connectionBusy(kConnection)
            && QSqlDatabase::database(kConnection, true).isOpen();
    records::ConnectionSettings settings;
    settings.driver = kDriver;
    settings.databaseName = USiteSettings::odbcDataSource();
    settings.host = USiteSettings::odbcHost();
    settings.user = USiteSettings::odbcUser();
    settings.password = USiteSettings::odbcPassword();
    settings.connectOptions = kLoginLimit;
    QString error;
    const bool opened = records::openBriefly(settings, kTestConnection, kTestLimitMs, &error);
    if (!opened)
        qWarning().noquote() << kErrorPrefix + error;
    return opened;
}

QString UTicketBri::execQuery(const QString &statement, bool *ok)
{
    return execQuery(statement, QVariantList(), ok);
}

QString UTicketBri::execQuery(const QString &statement, const QVariantList &values, bool *ok)
{
    bool local = true;
    ok = records::flagOr(ok, &local);
    QString answer;
    if (!records::connectionBusy(kConnection) && !m_db.isOpen()) {
        *ok = false;
        qDebug().noquote() << "QODBC3: Error database close" << m_db.databaseName();
    } else {
        const records::SqlAnswer result =
            records::runBounded(m_db, statement, values, records::RowText::AllColumns);
        if (result.ok && result.rows.isEmpty())
            return QString();
        if (result.ok) {
            answer = result.rows.join(QLatin1Char('\n'));
        } else {
            *ok = false;
            qWarning().noquote() << kErrorPrefix
                                        + records::withoutSecret(result.error, m_db.password());
        }
    }
    records::showQueryBox(QStringLiteral("Warning"), statement, values, answer);
    return answer;
}

QStringList UTicketBri::tickets(const QString &prefix, const QString &where,
                                const QVariantList &values, bool *ok)
{
    bool local = true;
    ok = records::flagOr(ok, &local);
    if (!*ok)
        return {};
    const QString table = records::ticketTable(prefix);
    if (table.isEmpty()) {
        *ok = false;
        qWarning().noquote() << kErrorPrefix + QStringLiteral("no ticket table for prefix")
                             << prefix;
        return {QString()};
    }
    const QString statement =
        QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY dateAdded ASC").arg(table, where);
    return execQuery(statement, values, ok).split(QLatin1Char('\n'), Qt::KeepEmptyParts);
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
        const qlonglong value = text.trimmed().toLongLong(&isNumber, 10);
        return isNumber ? QVariant(value) : QVariant(QVariant::LongLong);
    };
    return tickets(prefix, QStringLiteral("serial = ? AND tac = ?"), {number(serial), number(tac)},
                   ok);
}

void UTicketBri::insertTicket(const QStringList &values, const QString &prefix, bool *ok)
{
    bool local = true;
    ok = records::flagOr(ok, &local);
    if (!*ok)
        return;
    const QString table = records::ticketTable(prefix);
    if (table.isEmpty()) {
        *ok = false;
        qWarning().noquote() << kErrorPrefix + QStringLiteral("no ticket table for prefix")
                             << prefix;
        return;
    }
    QVariantList v;
    for (int i = 0; i < 5; ++i)
        v << values.value(i);
    v << records::workstationHost();
    for (int i = 5; i < 12; ++i)
        v << values.value(i);
    execQuery(QStringLiteral("INSERT INTO %1 (serial, partNumber, tac, software, hardware, "
                             "changed_by, dateProg, HexID, bType, battSize, squelch, csFreq, "
                             "homFreq) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                  .arg(table),
              v, ok);
}
