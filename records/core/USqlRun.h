// Widget-free pieces that the database wrappers share: opening a wrapper's named connection,
// running one statement with bound values, and the ';'-joined answers.
#ifndef VESSORA_USQLRUN_H
#define VESSORA_USQLRUN_H

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

class QSqlQuery;

namespace records {

// The outcome of one statement: its first column, row by row, or the driver's error text.
struct SqlAnswer
{
    bool ok = false;
    QStringList rows;
    QString error;
    QString executed; // the statement as run (placeholders kept)
    // A write whose commit's answer was lost: whether it was stored is logged once known.
    bool unconfirmed = false;
    // A failure on a link found dead then (not the server's answer to the statement).
    bool linkLost = false;

    QString joined() const { return rows.join(QLatin1Char(';')); }
};

// What each row of an answer holds.
enum class RowText
{
    FirstColumn, // the first column
    AllColumns,  // every column, first to last, joined by ';'
};

// Called with the prepared query right before it runs; false keeps it from running.
using BeforeRun = std::function<bool(const QSqlQuery &query)>;
// Called right after a query that beforeRun let run has run, while the query still lives.
using AfterRun = std::function<void()>;

// Runs one statement on the connection. Every entry of values is bound to the next
// placeholder ('?'), in order; without values (and without beforeRun) the statement runs as
// it is. With beforeRun it is always prepared first.
SqlAnswer runStatement(const QSqlDatabase &db, const QString &statement,
                       const QVariantList &values = QVariantList(),
                       RowText rowText = RowText::FirstColumn,
                       const BeforeRun &beforeRun = BeforeRun(),
                       const AfterRun &afterRun = AfterRun());

// Whether the statement or one of its text values holds a NUL character (drivers cut or
// refuse such a text).
bool holdsNul(const QString &statement, const QVariantList &values);

// A connection of the driver that is not in Qt's connection registry: it belongs to its
// handles alone and is never added to or removed from the registry, which the program's exit
// handlers tear down while a thread left to finish alone may still be running.
QSqlDatabase unregisteredConnection(const QString &driver);

// A wrapper's handle on its named connection: the registered connection when there is one,
// else a new one of the driver. When the driver is missing, writes "<prefix>Driver not
// Available" and returns an invalid handle.
QSqlDatabase wrapperConnection(const QString &driver, const QString &name,
                               const QString &errorPrefix);

// The live wrappers of each named connection, counted from construction to destruction, so
// that a wrapper closes the shared connection only when it is the last one using it (closing
// it earlier would leave the others with a closed connection).
void holdConnection(const QString &name);
// Lets go of the name; true when no other wrapper holds it any more.
bool releaseConnection(const QString &name);

// Opens the handle unless it is open; on failure writes the prefix and the last error.
bool openIfClosed(QSqlDatabase &db, const QString &errorPrefix);

// Writes the prefix and the connection's last error text, its password masked.
void warnLastError(const QSqlDatabase &db, const QString &errorPrefix);

// The caller's ok flag, or the fallback when the caller passed none.
inline bool *flagOr(bool *ok, bool *fallback)
{
    return ok ? ok : fallback;
}

// An answer split on ';', empty parts kept ("" gives one empty entry).
QStringList splitAnswer(const QString &answer);

// The whole text as a decimal number; 0 when it is none.
qlonglong decimalOrZero(const QString &text);

// The text with every occurrence of a non-empty secret (a password) masked, for logs and boxes.
QString withoutSecret(QString text, const QString &secret);

// An error text for the log: the driver's (the password masked), never an empty one.
QString errorForLog(const QString &text, const QString &password);

// The statement with each placeholder replaced by its value quoted as SQL text, for showing
// or logging only (never run).
QString statementForDisplay(const QString &statement, const QVariantList &values);

// Logs a write known not stored with its values and the reason, the password masked, after
// the driver's name ("QPSQL", "QODBC3").
void logNotWritten(const QString &driver, const QString &statement, const QVariantList &values,
                   const QString &reason, const QString &password);

}

#endif
