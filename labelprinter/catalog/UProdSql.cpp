/*
 * Reads the Product table of an SQLite catalogue through a connection that belongs to one object.
 * The constructor registers and opens the connection, and the destructor closes and unregisters
 * it. The named lookups end in execQueryList(), which binds the values, runs the statement and
 * collects the first column as text; single cells get there through column() and execQuery().
 * Failures are logged as warnings and come back as empty results, so a caller cannot tell a failed
 * query from one that found nothing.
 */
#include "UProdSql.h"

#include "UConfigPaths.h"

#include <QAtomicInt>
#include <QDebug>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

inline namespace labelprinter {

namespace {

// Each reader has a connection of its own, so that readers never take the database from one
// another nor from the host program's connections.
QString newConnectionName()
{
    // The counter is shared by all readers in the process and is atomic, so two threads cannot
    // draw the same number. The first reader gets a name ending in 0, the next one in 1. Relaxed
    // order is enough because only uniqueness matters.
    static QAtomicInt counter;
    return QStringLiteral("LabelPrinter.UProdSql.%1").arg(counter.fetchAndAddRelaxed(1));
}

int decimal(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

} // namespace

// Construction does not fail visibly: after any of the problems below the object exists with a
// closed database, and its queries return nothing.
UProdSql::UProdSql(QWidget *parent)
    : QWidget(parent)
    , m_connectionName(newConnectionName())
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
        qWarning() << "USQL ERROR: Driver not Available";
        return;
    }
    database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    const QString path = catalogPath();
    database.setDatabaseName(path);
    // Read only; a missing catalogue is reported and never created.
    database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    // The connection is already registered at this point but stays closed; the destructor still
    // removes it.
    if (!QFileInfo(path).isFile()) {
        qWarning().noquote() << QStringLiteral("USQL ERROR: catalogue not found") << path;
        return;
    }
    if (!database.open())
        qWarning().noquote() << QStringLiteral("USQL ERROR: ") + database.lastError().text() << path;
}

UProdSql::~UProdSql()
{
    if (database.isOpen())
        database.close();
    // Qt requires that no QSqlDatabase copy refers to a connection when it is removed, otherwise
    // it warns that the connection is still in use. The member is such a copy, so it is replaced
    // by an empty one first.
    database = QSqlDatabase();
    // The name is not registered if the constructor stopped because the driver was missing.
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::removeDatabase(m_connectionName);
}

QString UProdSql::catalogPath()
{
    return UConfigPaths::machineDir() + QStringLiteral("/Products.db");
}

// Values are bound in list order to the ? marks of the statement, so their number and order must
// match.
QStringList UProdSql::execQueryList(const QString &statement, const QVariantList &values)
{
    QStringList rows;
    if (!database.isOpen())
        return rows;
    QSqlQuery query(database);
    // The rows are read once from first to last, so the result need not be kept for moving
    // backwards.
    query.setForwardOnly(true);
    bool ok = query.prepare(statement);
    if (ok) {
        for (const QVariant &value : values)
            query.addBindValue(value);
        ok = query.exec();
    }
    if (!ok) {
        qWarning().noquote() << QStringLiteral("USQL ERROR: ") + query.lastError().text();
        return QStringList();
    }
    // A NULL cell becomes an empty text but still takes an entry, so the list has as many entries
    // as there were rows.
    while (query.next())
        rows << query.value(0).toString();
    return rows;
}

// Meant for statements that give one row: rows "A" and "B" would come back as "AB".
QString UProdSql::execQuery(const QString &statement, const QVariantList &values)
{
    return execQueryList(statement, values).join(QString());
}

// A column name cannot be bound as a value, so it is written into the statement; pass fixed names
// from the code here and never outside text. The product name is bound and may hold quotes.
QString UProdSql::column(const char *name, const QString &product)
{
    return execQuery(QStringLiteral("SELECT %1 FROM Product WHERE ProductName = ?")
                         .arg(QLatin1String(name)),
                     {product});
}

// An unknown product, an empty cell and text that is no number all give 0.
int UProdSql::number(const char *name, const QString &product)
{
    return decimal(column(name, product));
}

QString UProdSql::beaconTypeByZNumber(int zNumber)
{
    return execQuery(QStringLiteral("SELECT BeaconType FROM Product WHERE ZNumber = ?"), {zNumber});
}

QString UProdSql::getUpca(const QString &product) { return column("UPCA", product); }
QString UProdSql::getEan(const QString &product) { return column("EAN", product); }
QString UProdSql::getFccId(const QString &product) { return column("FCCID", product); }
// "1959;1960" gives two entries. An empty cell or unknown product gives a list with one empty
// entry, not an empty list, so isEmpty() does not detect it.
QStringList UProdSql::getTacList(const QString &product) { return column("TAC", product).split(QLatin1Char(';')); }
int UProdSql::getZNumber(const QString &product) { return number("ZNumber", product); }
QString UProdSql::getPartNumber(const QString &product) { return column("PartNumber", product); }
QString UProdSql::getOptions(const QString &product) { return column("Options", product); }
int UProdSql::getBatteryYears(const QString &product) { return number("BatteryYears", product); }
QString UProdSql::getCanadaIc(const QString &product) { return column("CanadaIC", product); }
QString UProdSql::getBodyMark(const QString &product) { return column("BodyMark", product); }
QString UProdSql::getBrand(const QString &product) { return column("Brand", product); }
QString UProdSql::getBeaconType(const QString &product) { return column("BeaconType", product); }
QStringList UProdSql::getProtocols(const QString &product) { return column("Protocols", product).split(QLatin1Char(';')); }
QString UProdSql::getEuNotifiedBody(const QString &product) { return column("EUNotifiedBody", product); }

QStringList UProdSql::brands()
{
    return execQueryList(QStringLiteral("SELECT DISTINCT Brand FROM Product"));
}

QStringList UProdSql::brandsByZNumber(int zNumber)
{
    return execQueryList(QStringLiteral("SELECT DISTINCT Brand FROM Product WHERE ZNumber = ?"), {zNumber});
}

QStringList UProdSql::productsByZNumber(int zNumber)
{
    return execQueryList(QStringLiteral("SELECT ProductName FROM Product WHERE ZNumber = ?"), {zNumber});
}

QStringList UProdSql::productsByBrand(const QString &brand)
{
    return execQueryList(
        QStringLiteral("SELECT ProductName FROM Product WHERE Brand = ? ORDER BY ZNumber ASC"), {brand});
}

// The values are bound as brand, then Z number, following the statement and not the order of the
// parameters.
QStringList UProdSql::productsByBrandAndZNumber(int zNumber, const QString &brand)
{
    return execQueryList(QStringLiteral("SELECT ProductName FROM Product WHERE Brand = ? AND ZNumber = ? "
                                        "ORDER BY ZNumber ASC"),
                         {brand, zNumber});
}

// Here too the brand is bound first, although the project is the first parameter.
QStringList UProdSql::productsByBrandAndProject(const QString &project, const QString &brand)
{
    return execQueryList(QStringLiteral("SELECT ProductName FROM Product WHERE Brand = ? AND ProjectName = ? "
                                        "ORDER BY ZNumber ASC"),
                         {brand, project});
}

// Finds the same rows as productsByBrand() but asks for no order, so callers must not rely on one.
QStringList UProdSql::productsOfBrand(const QString &brand)
{
    return execQueryList(QStringLiteral("SELECT ProductName FROM Product WHERE Brand = ?"), {brand});
}

QStringList UProdSql::productsByTypeAndBrand(const QString &beaconType, const QString &brand)
{
    return execQueryList(QStringLiteral("SELECT ProductName FROM Product WHERE BeaconType = ? AND Brand = ?"),
                         {beaconType, brand});
}

QStringList UProdSql::brandsByType(const QString &beaconType)
{
    return execQueryList(QStringLiteral("SELECT DISTINCT Brand FROM Product WHERE BeaconType = ?"), {beaconType});
}

QStringList UProdSql::brandsByProject(const QString &project)
{
    return execQueryList(QStringLiteral("SELECT DISTINCT Brand FROM Product WHERE ProjectName = ?"), {project});
}

} // namespace labelprinter
