/*
 * Turns Qt SQL work into plain values: a statement goes in with its values, and a SqlAnswer with
 * text rows or an error text comes out. Connections are found or made by name, opened on demand
 * and counted by holder, so that the last one to let go knows it may close. runStatement neither
 * opens the connection nor starts a transaction; both are up to its caller. The text helpers build
 * log lines from a statement and its values and mask the password in them.
 */
#include "USqlRun.h"

#include <QDebug>
#include <QHash>
#include <QMutex>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace records {

SqlAnswer runStatement(const QSqlDatabase &db, const QString &statement,
                       const QVariantList &values, RowText rowText, const BeforeRun &beforeRun,
                       const AfterRun &afterRun)
{
    SqlAnswer answer;
    QSqlQuery query(db);
    // The rows are read once, front to back, so the driver need not keep those already passed.
    query.setForwardOnly(true);
    bool ok;
    if (values.isEmpty() && !beforeRun) {
        ok = query.exec(statement);
    } else {
        ok = query.prepare(statement);
        if (ok) {
            for (const QVariant &v : values)
                query.addBindValue(v);
            // The values are bound by now, so beforeRun sees the query as it will run. On false
            // neither exec nor afterRun is called.
            if (beforeRun && !beforeRun(query)) {
                answer.executed = statement;
                answer.error = QStringLiteral("not run");
                return answer;
            }
            ok = query.exec();
            // Called after a failed exec too, so that whatever beforeRun set up is taken down
            // either way. A failed prepare calls neither of the two.
            if (afterRun)
                afterRun();
        }
    }
    answer.executed = query.lastQuery().isEmpty() ? statement : query.lastQuery();
    if (!ok) {
        answer.error = query.lastError().text();
        return answer;
    }
    answer.ok = true;
    while (query.next()) {
        if (rowText == RowText::FirstColumn) {
            answer.rows.append(query.value(0).toString());
            continue;
        }
        // A NULL column becomes an empty text and keeps its place: the row 7, NULL, x gives
        // "7;;x".
        QStringList columns;
        for (int i = 0; i < query.record().count(); ++i)
            columns << query.value(i).toString();
        answer.rows.append(columns.join(QLatin1Char(';')));
    }
    return answer;
}

bool holdsNul(const QString &statement, const QVariantList &values)
{
    if (statement.contains(QChar(0)))
        return true;
    for (const QVariant &v : values)
        if (v.type() == QVariant::String && v.toString().contains(QChar(0)))
            return true;
    return false;
}

namespace {
// Qt's constructor from a driver name is protected, so a derived class is needed to reach it.
// Returning it as the base class loses nothing, because the handle's shared data is in the base.
class Unregistered : public QSqlDatabase
{
public:
    explicit Unregistered(const QString &driver)
        : QSqlDatabase(driver)
    {
    }
};
}

QSqlDatabase unregisteredConnection(const QString &driver)
{
    return Unregistered(driver);
}

QSqlDatabase wrapperConnection(const QString &driver, const QString &name,
                               const QString &errorPrefix)
{
    if (!QSqlDatabase::isDriverAvailable(driver)) {
        qWarning().noquote() << errorPrefix + QStringLiteral("Driver not Available");
        return QSqlDatabase();
    }
    // The false keeps Qt from opening the connection during the lookup; openIfClosed does that and
    // logs a failure.
    if (QSqlDatabase::contains(name))
        return QSqlDatabase::database(name, false);
    return QSqlDatabase::addDatabase(driver, name);
}

namespace {
// Guards the counts below, since wrappers may come and go on several threads.
QMutex holdersMutex;
QHash<QString, int> &holders()
{
    static QHash<QString, int> counts;
    return counts;
}
}

void holdConnection(const QString &name)
{
    QMutexLocker lock(&holdersMutex);
    ++holders()[name];
}

bool releaseConnection(const QString &name)
{
    QMutexLocker lock(&holdersMutex);
    // A name that nobody holds counts as free. After two holds the first release leaves 1 and
    // returns false; the second reaches 0, drops the entry and returns true.
    auto it = holders().find(name);
    if (it == holders().end())
        return true;
    if (--it.value() > 0)
        return false;
    holders().erase(it);
    return true;
}

bool openIfClosed(QSqlDatabase &db, const QString &errorPrefix)
{
    if (!db.isValid())
        return false;
    if (db.isOpen())
        return true;
    if (db.open())
        return true;
    qWarning().noquote() << errorPrefix << db.lastError();
    return false;
}

void warnLastError(const QSqlDatabase &db, const QString &errorPrefix)
{
    qWarning().noquote() << errorPrefix + withoutSecret(db.lastError().text(), db.password());
}

QStringList splitAnswer(const QString &answer)
{
    return answer.split(QLatin1Char(';'), Qt::KeepEmptyParts);
}

qlonglong decimalOrZero(const QString &text)
{
    bool ok = false;
    // A number too large for qlonglong fails the conversion as well, so a result of 0 does not
    // tell a real zero from unusable text.
    const qlonglong value = text.toLongLong(&ok, 10);
    return ok ? value : 0;
}

QString withoutSecret(QString text, const QString &secret)
{
    // Replacing an empty text would insert the mask between all characters, so an empty password
    // has to skip this.
    if (!secret.isEmpty())
        text.replace(secret, QStringLiteral("*****"));
    return text;
}

QString errorForLog(const QString &text, const QString &password)
{
    const QString trimmed = withoutSecret(text, password).trimmed();
    return trimmed.isEmpty() ? QStringLiteral("the driver gave no error text") : trimmed;
}

QString statementForDisplay(const QString &statement, const QVariantList &values)
{
    QString out;
    int next = 0;
    bool inQuote = false;
    for (const QChar c : statement) {
        // A doubled quote flips the flag twice, so the question mark in 'it''s ?' still counts as
        // quoted and is kept.
        if (c == QLatin1Char('\''))
            inQuote = !inQuote;
        // With the values 5 and it's, "a=? AND b=?" becomes "a=5 AND b='it''s'". Placeholders
        // beyond the last value stay as question marks.
        if (c == QLatin1Char('?') && !inQuote && next < values.size()) {
            const QVariant &v = values.at(next++);
            if (v.isNull())
                out += QStringLiteral("NULL");
            else if (v.type() == QVariant::Int || v.type() == QVariant::LongLong)
                out += v.toString();
            else
                out += QLatin1Char('\'') + v.toString().replace(QLatin1Char('\''), QStringLiteral("''"))
                       + QLatin1Char('\'');
        } else {
            out += c;
        }
    }
    return out;
}

void logNotWritten(const QString &driver, const QString &statement, const QVariantList &values,
                   const QString &reason, const QString &password)
{
    // The mask goes over the finished line, because the password may also turn up in the statement
    // or the reason.
    const QString line = driver + QStringLiteral(": statement not written: ")
        + statementForDisplay(statement, values) + QStringLiteral(" (") + reason + QLatin1Char(')');
    qWarning().noquote() << withoutSecret(line, password);
}

}
