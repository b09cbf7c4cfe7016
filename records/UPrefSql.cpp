/*
 * Stores workstation settings in a SQLite file over a named connection shared by the live
 * wrappers. The accessors go through the private execQuery(), which gives an empty text for a
 * failure as well as for no rows and keeps no error for the caller. Printer names and label
 * settings are written by counting the rows of their key, then updating or inserting. MIDs are
 * ordered by a use counter kept in the table.
 */
#include "UPrefSql.h"

#include "UConfigPaths.h"
#include "USqlRun.h"
#include "USchemas.h"

#include <QDebug>

namespace {
const QString kDriver = QStringLiteral("QSQLITE");
const QString kConnection = QStringLiteral("Preferences");
const QString kErrorPrefix = QStringLiteral("QSQL ERROR: ");
const char kClosed[] = "QSQL: Error database close";
// getLabelSettings() returns its values in this order and setLabelSettings() binds them by
// position, so both must change together; index 3, for example, is size in both.
const char *const kLabelColumns[] = {"ratio", "offsetX", "offsetY", "size", "orientation", "border"};
}

UPrefSql::UPrefSql(QWidget *parent)
    : QWidget(parent)
{
    // Paired with the release in the destructor, which closes the connection only when the last
    // holder goes.
    records::holdConnection(kConnection);
    m_db = records::wrapperConnection(kDriver, kConnection, kErrorPrefix);
    if (m_db.isValid()) {
        // Another wrapper may have opened the connection already; its file name is then left
        // alone.
        if (!m_db.isOpen())
            m_db.setDatabaseName(databasePath());
        records::openIfClosed(m_db, kErrorPrefix);
    }
    // A closed connection lists no table: each creation then only logs the closed line.
    const QStringList tables = m_db.isOpen() ? m_db.tables(QSql::Tables) : QStringList();
    for (const records::TableSchema &t : records::preferenceTables()) {
        if (!tables.contains(QLatin1String(t.name)))
            execQuery(QLatin1String(t.create));
    }
}

UPrefSql::~UPrefSql()
{
    if (records::releaseConnection(kConnection))
        m_db.close();
}

QString UPrefSql::databasePath()
{
    return UConfigPaths::userDir() + QStringLiteral("/Preferences.db");
}

QString UPrefSql::execQuery(const QString &statement)
{
    return execQuery(statement, QVariantList());
}

QString UPrefSql::execQuery(const QString &statement, const QVariantList &values)
{
    if (!m_db.isOpen()) {
        qDebug().noquote() << kClosed << m_db.databaseName();
        return QString();
    }
    const records::SqlAnswer answer = records::runStatement(m_db, statement, values);
    if (!answer.ok) {
        qWarning().noquote() << kErrorPrefix + answer.error;
        return QString();
    }
    return answer.joined();
}

QString UPrefSql::preference(const char *type)
{
    return execQuery(QStringLiteral("SELECT PrefVal FROM Preferences WHERE PrefType = ?"),
                     {QLatin1String(type)});
}

// Updates the row of the key when there is one (also when it holds an empty name), else adds
// it, so that a key never gets a second row.
void UPrefSql::setPreference(const char *type, const QString &name)
{
    const QString key = QLatin1String(type);
    // Counting, rather than reading the value, tells a missing row from one holding an empty name,
    // since execQuery() gives an empty text for both.
    const QString rows =
        execQuery(QStringLiteral("SELECT COUNT(*) FROM Preferences WHERE PrefType = ?"), {key});
    // The placeholders run in opposite order in the two statements: name then key for the update,
    // key then name for the insert.
    if (records::decimalOrZero(rows) > 0)
        execQuery(QStringLiteral("UPDATE Preferences SET PrefVal = ? WHERE PrefType = ?"),
                  {name, key});
    else
        execQuery(QStringLiteral("INSERT INTO Preferences (PrefType, PrefVal) VALUES (?, ?)"),
                  {key, name});
}

QString UPrefSql::getPrinter() { return preference("Printer"); }
QString UPrefSql::getPrinterLabel() { return preference("PrinterLabel"); }
QString UPrefSql::getPrinterRear() { return preference("PrinterRear"); }
void UPrefSql::setPrinter(const QString &name) { setPreference("Printer", name); }
void UPrefSql::setPrinterLabel(const QString &name) { setPreference("PrinterLabel", name); }
void UPrefSql::setPrinterRear(const QString &name) { setPreference("PrinterRear", name); }

// A pair without a row still gives six texts, all empty, because each column adds one entry
// whatever its query returns.
QStringList UPrefSql::getLabelSettings(const QString &model, const QString &labelType)
{
    QStringList values;
    // A column name cannot be bound as a value, so it is put into the text, and only from the
    // constant list above; model and label type are bound.
    for (const char *column : kLabelColumns)
        values << execQuery(QStringLiteral("SELECT %1 FROM Labels WHERE model = ? AND "
                                           "labelType = ?")
                                .arg(QLatin1String(column)),
                            {model, labelType});
    return values;
}

// Like the printers: a row of the pair is updated whatever it holds; only a missing row is
// added.
void UPrefSql::setLabelSettings(const QString &model, const QString &labelType,
                                const QStringList &values)
{
    // Brings the list to exactly six entries to match the placeholders: with two values given,
    // positions 2 to 5 become empty texts, and a seventh value would be ignored.
    QVariantList v;
    for (int i = 0; i < 6; ++i)
        v << values.value(i);
    const QString rows = execQuery(
        QStringLiteral("SELECT COUNT(*) FROM Labels WHERE model = ? AND labelType = ?"),
        {model, labelType});
    // The update binds the six values before the pair, the insert binds the pair first.
    if (records::decimalOrZero(rows) > 0)
        execQuery(QStringLiteral("UPDATE Labels SET ratio = ?, offsetX = ?, offsetY = ?, "
                                 "size = ?, orientation = ?, border = ? WHERE model = ? AND "
                                 "labelType = ?"),
                  v + QVariantList{model, labelType});
    else
        execQuery(QStringLiteral("INSERT INTO Labels (Model, labelType, ratio, offsetX, offsetY, "
                                 "size, orientation, border) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                  QVariantList{model, labelType} + v);
}

// The addition happens inside the statement, so the counter is not read into the program first.
// Rows are added by sortMidList(), with a count of 0.
void UPrefSql::incMidUse(const QString &mid)
{
    // A MID without a row changes nothing.
    execQuery(QStringLiteral("UPDATE MID SET nbUse = nbUse + 1 WHERE midVal = ?"), {mid});
}

QStringList UPrefSql::knownMids()
{
    return records::splitAnswer(
        execQuery(QStringLiteral("SELECT midVal FROM MID ORDER BY nbUse DESC")));
}

// Returns the given MIDs without repeats, most used first, storing unknown ones on the way. With A
// stored at 5 uses and B at 2, the list C, B, A adds C at 0 and comes back as A, B, C.
QStringList UPrefSql::sortMidList(const QStringList &mids)
{
    QStringList known = knownMids();
    bool inserted = false;
    for (const QString &mid : mids) {
        if (known.contains(mid))
            continue;
        // A MID given twice fails its second insertion on the unique column (only logged).
        execQuery(QStringLiteral("INSERT INTO MID (midVal, nbUse) VALUES (?, 0)"), {mid});
        inserted = true;
    }
    // Read again so that the new MIDs have a place in the order; without this they would be
    // missing from the result.
    if (inserted)
        known = knownMids();
    QStringList result;
    // Walking the stored list, not the given one, is what carries the use order into the result.
    // Stored MIDs that were not asked for are skipped.
    for (const QString &mid : qAsConst(known)) {
        if (mids.contains(mid) && !result.contains(mid))
            result << mid;
    }
    return result;
}
