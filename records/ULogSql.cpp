/*
 * Appends programming rows to a SQLite log and looks them up again, over one named connection that
 * the live wrappers share. The constructor opens the file and creates the table if needed; later
 * statements run through the private execQuery(), which returns text and leaves the outcome in
 * m_lastError. An empty answer can mean no rows or a failure, so lastError() has to be read before
 * the next statement replaces it.
 */
#include "ULogSql.h"

#include "UConfigPaths.h"
#include "USchemas.h"
#include "USqlRun.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>

namespace {
const QString kDriver = QStringLiteral("QSQLITE");
const QString kConnection = QStringLiteral("Local_Logs_Connection");
const QString kErrorPrefix = QStringLiteral("USQL ERROR: ");
const char kDateFormat[] = "yyyy.MM.dd - hh:mm:ss";
}

ULogSql::ULogSql(QWidget *parent)
    : QWidget(parent)
{
    // Counted before the early return below, because the destructor releases the connection in
    // either case.
    records::holdConnection(kConnection);
    if (!QSqlDatabase::isDriverAvailable(kDriver)) {
        qWarning().noquote() << kErrorPrefix + QStringLiteral("Driver not Available");
        // m_db stays invalid here, which is how execQuery() later knows to name the missing driver
        // as the reason.
        return;
    }
    qDebug() << "USQL connections:" << QSqlDatabase::connectionNames();
    m_db = records::wrapperConnection(kDriver, kConnection, kErrorPrefix);
    const QString path = databasePath();
    // A log that this opening makes (SQLite makes the file when it opens it).
    const bool made = m_db.isValid() && !m_db.isOpen() && !QFileInfo::exists(path);
    // The file name is set only while the connection is closed; one already opened by another
    // wrapper is used as it is.
    if (!m_db.isOpen())
        m_db.setDatabaseName(path);
    records::openIfClosed(m_db, kErrorPrefix);
    const records::TableSchema &table = records::programmingTable();
    // A connection that did not open leaves here too, without a setup error; execQuery() then
    // reports the connection's own error.
    if (!m_db.isOpen() || m_db.tables(QSql::Tables).contains(QLatin1String(table.name)))
        return;
    execQuery(QLatin1String(table.create));
    if (m_lastError.isEmpty())
        return;
    // Without its table (a full disk, say) the log's later statements fail for this reason;
    // a log file made here holds nothing and goes again.
    m_setupError = m_lastError;
    // The connection is closed first, since an open file cannot be deleted on Windows. A file that
    // existed before is kept, as it may hold other data. After the removal m_db stays closed, and
    // execQuery() answers with m_setupError.
    if (made) {
        m_db.close();
        QFile::remove(path);
        QFile::remove(path + QStringLiteral("-journal"));
    }
}

ULogSql::~ULogSql()
{
    // Closing any earlier would cut off the other wrappers that use the same named connection.
    if (records::releaseConnection(kConnection))
        m_db.close();
}

QString ULogSql::databasePath()
{
    return UConfigPaths::userDir() + QStringLiteral("/LocalLogs.db");
}

QString ULogSql::execQuery(const QString &statement)
{
    return execQuery(statement, QVariantList());
}

// Sets m_lastError on every path: cleared after a statement that ran, filled after a failure or on
// a closed connection. A setup error takes precedence, so that a later failure caused by the
// absent table is reported with its original cause.
QString ULogSql::execQuery(const QString &statement, const QVariantList &values)
{
    if (!m_db.isOpen()) {
        qDebug("QSQLError database close");
        QString why = m_db.isValid() ? m_db.lastError().text().trimmed()
                                     : QStringLiteral("the SQLite driver is not available");
        if (why.isEmpty())
            why = QStringLiteral("not open");
        m_lastError = m_setupError.isEmpty() ? QStringLiteral("%1: %2").arg(databasePath(), why)
                                             : m_setupError;
        return QString();
    }
    const records::SqlAnswer result = records::runStatement(m_db, statement, values);
    if (result.ok)
        m_lastError.clear();
    else if (!m_setupError.isEmpty())
        m_lastError = m_setupError;
    else
        m_lastError = QStringLiteral("%1: %2").arg(databasePath(), result.error.trimmed());
    const QString shown = records::statementForDisplay(result.executed, values);
    if (result.ok && result.rows.isEmpty()) {
        qDebug().noquote() << m_db.databaseName() << shown;
        return QString();
    }
    QString answer;
    if (result.ok)
        answer = result.joined();
    else
        qWarning().noquote() << kErrorPrefix + result.error;
    qDebug().noquote() << m_db.databaseName() << shown;
    qDebug().noquote() << m_db.databaseName() << records::splitAnswer(answer);
    return answer;
}

// The list is read by position, and value() gives an empty text past its end, so a short list
// still fills all placeholders. Eight values and the time bind the nine question marks; Ident is
// given as NULL.
bool ULogSql::addProgramming(const QStringList &values)
{
    execQuery(QStringLiteral("INSERT INTO Programming (\"Ident\", \"SerialNumber\", \"Model\", "
                             "\"Brand\", \"HexID\", \"ZNb\", \"PcbSn\", \"AIS\", \"GNSS\", "
                             "\"DATE\") VALUES (NULL, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {records::decimalOrZero(values.value(0)), values.value(1), values.value(2),
               values.value(3), records::decimalOrZero(values.value(4)),
               records::decimalOrZero(values.value(5)), values.value(6), values.value(7),
               QDateTime::currentDateTime().toString(QLatin1String(kDateFormat))});
    return m_lastError.isEmpty();
}

// False comes back for a failed query as well as for an unknown board; lastError() tells the two
// apart.
bool ULogSql::serialExistsForPcb(const QString &pcbSn)
{
    return !execQuery(QStringLiteral("SELECT DISTINCT SerialNumber FROM Programming WHERE "
                                     "PcbSn = ?"),
                      {pcbSn})
                .isEmpty();
}

bool ULogSql::serialExistsForHexId(const QString &hexId)
{
    return !execQuery(QStringLiteral("SELECT DISTINCT SerialNumber FROM Programming WHERE "
                                     "HexID = ?"),
                      {hexId})
                .isEmpty();
}

// DISTINCT lists a board once even when it was programmed several times with this ID.
QStringList ULogSql::pcbSerialsByHexId(const QString &hexId)
{
    return records::splitAnswer(execQuery(
        QStringLiteral("SELECT DISTINCT PcbSn FROM Programming WHERE HexID = ?"), {hexId}));
}
