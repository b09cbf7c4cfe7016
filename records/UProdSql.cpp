/*
 * Looks up product names, brands and single columns in the Product table of a SQLite file. The
 * constructor takes the shared named connection and opens it read-only, then each lookup sends a
 * fixed statement with its values bound. Lookups that return rows go through listQuery, which only
 * logs a failure; those for one column go through column() and execQuery, which also shows a box.
 * The instances share one registered connection, so the constructor sets options only while it is
 * closed and the destructor closes it only when releaseConnection allows.
 */
#include "UProdSql.h"

#include "UConfigPaths.h"
#include "UQueryBox.h"
#include "USqlRun.h"

#include <QDebug>
#include <QFile>

namespace {
const QString kDriver = QStringLiteral("QSQLITE");
// The hold, the lookup and the release must all use this same name, otherwise the destructor would
// decide about a different connection than the one opened.
const QString kConnection = QStringLiteral("Product_Connection");
const QString kErrorPrefix = QStringLiteral("QSQL ERROR: ");
const char kClosed[] = "QSQL: Error database close";
}

UProdSql::UProdSql(QWidget *parent)
    : QWidget(parent)
{
    // Taken before any early return, because the destructor calls releaseConnection even when the
    // database was never opened.
    records::holdConnection(kConnection);
    m_db = records::wrapperConnection(kDriver, kConnection, kErrorPrefix);
    // Construction does not fail without a usable driver: m_db stays closed, and each later query
    // checks isOpen() and answers empty.
    if (!m_db.isValid())
        return;
    // Only an existing catalogue is opened, read-only: a missing file is never created.
    const QString path = databasePath();
    if (!QFile::exists(path))
        return;
    // QSqlDatabase uses the name and options at the moment of opening, so they are set before
    // openIfClosed and left alone on a connection that is already open.
    if (!m_db.isOpen()) {
        m_db.setDatabaseName(path);
        // SQLite then refuses INSERT, UPDATE and other changes to the catalogue, so such a
        // statement passed to the public execQuery ends as a failed one.
        m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    }
    records::openIfClosed(m_db, kErrorPrefix);
}

UProdSql::~UProdSql()
{
    // QSqlDatabase handles with the same name share one underlying connection, so closing here
    // while another instance holds it would close it for that instance too.
    if (records::releaseConnection(kConnection))
        m_db.close();
}

QString UProdSql::databasePath()
{
    return UConfigPaths::machineDir() + QStringLiteral("/Products.db");
}

// The caller gets the same empty list for a closed database, a failed statement and no match. Only
// the log separates them: the first two write a warning here, the last does not.
QStringList UProdSql::listQuery(const QString &statement, const QVariantList &values)
{
    if (!m_db.isOpen()) {
        qWarning().noquote() << kClosed << m_db.databaseName();
        return {};
    }
    const records::SqlAnswer answer = records::runStatement(m_db, statement, values);
    if (!answer.ok) {
        qWarning().noquote() << kErrorPrefix + answer.error;
        return {};
    }
    return answer.rows;
}

QStringList UProdSql::productsByZNumber(int zNumber)
{
    return listQuery(QStringLiteral("SELECT ProductName FROM Product WHERE ZNumber = ?"),
                     {zNumber});
}

QStringList UProdSql::productsByBrand(const QString &brand)
{
    return listQuery(
        QStringLiteral("SELECT ProductName FROM Product WHERE Brand = ? ORDER BY ZNumber"),
        {brand});
}

QStringList UProdSql::productsByPcbAndZNumber(const QString &pcb, int zNumber)
{
    return listQuery(QStringLiteral("SELECT ProductName FROM Product WHERE PCB = ? AND "
                                    "ZNumber = ? ORDER BY ZNumber"),
                     {pcb, zNumber});
}

// The parameters come as number, brand but the placeholders as brand, number. Values are bound by
// position, so the list must follow the statement and not the signature.
QStringList UProdSql::productsByBrandAndZNumber(int zNumber, const QString &brand)
{
    return listQuery(
        QStringLiteral("SELECT ProductName FROM Product WHERE Brand = ? AND ZNumber = ?"),
        {brand, zNumber});
}

// The list again follows the placeholders, brand before project, although the project comes first
// in the signature.
QStringList UProdSql::productsByBrandAndProject(const QString &projectName, const QString &brand)
{
    return listQuery(QStringLiteral("SELECT ProductName FROM Product WHERE Brand = ? AND "
                                    "ProjectName = ? ORDER BY ZNumber"),
                     {brand, projectName});
}

QStringList UProdSql::productsByBrandAndPcb(const QString &brand, const QString &pcb)
{
    return listQuery(
        QStringLiteral("SELECT ProductName FROM Product WHERE Brand = ? AND PCB = ?"),
        {brand, pcb});
}

// DISTINCT folds the products of one brand into one row: brands A, B, A give two entries.
QStringList UProdSql::brands()
{
    return listQuery(QStringLiteral("SELECT DISTINCT Brand FROM Product"));
}

QStringList UProdSql::brandsByZNumber(int zNumber)
{
    return listQuery(QStringLiteral("SELECT DISTINCT Brand FROM Product WHERE ZNumber = ?"),
                     {zNumber});
}

QStringList UProdSql::brandsByPcb(const QString &pcb)
{
    return listQuery(QStringLiteral("SELECT DISTINCT Brand FROM Product WHERE PCB = ?"), {pcb});
}

QStringList UProdSql::brandsByProject(const QString &projectName)
{
    return listQuery(QStringLiteral("SELECT DISTINCT Brand FROM Product WHERE ProjectName = ?"),
                     {projectName});
}

// A placeholder can stand for a value but not for a column name, so the name is put into the text
// unescaped and must be a fixed word. With "PCB" the statement becomes SELECT PCB FROM Product
// WHERE ProductName = ?.
QString UProdSql::column(const char *columnName, const QString &productName)
{
    // Column names are the program's own words; the product name is bound.
    return execQuery(QStringLiteral("SELECT %1 FROM Product WHERE ProductName = ?")
                         .arg(QLatin1String(columnName)),
                     {productName});
}

// Needs two statements: a list query without a box finds the product names, then column() reads
// from the first one and shows its box. If a number yields A and B in that order, only A is read.
// With no product it returns before column(), so no box appears.
QString UProdSql::columnOfFirstProduct(const char *columnName, int zNumber)
{
    const QStringList products = productsByZNumber(zNumber);
    if (products.isEmpty())
        return QString();
    return column(columnName, products.first());
}

QString UProdSql::beaconTypeByZNumber(int zNumber)
{
    return columnOfFirstProduct("BeaconType", zNumber);
}

QString UProdSql::pcbByZNumber(int zNumber)
{
    return columnOfFirstProduct("PCB", zNumber);
}

// Sorting upwards and keeping one row gives the smallest number: integers 12, 7 and 9 answer "7".
// The result stays text and is not converted as in getZNumber.
QString UProdSql::firstZNumberByPcb(const QString &pcb)
{
    return execQuery(
        QStringLiteral("SELECT ZNumber FROM Product WHERE PCB = ? ORDER BY ZNumber ASC LIMIT 1"),
        {pcb});
}

QString UProdSql::getUpca(const QString &productName) { return column("UPCA", productName); }
QString UProdSql::getEan(const QString &productName) { return column("EAN", productName); }
QString UProdSql::getFccId(const QString &productName) { return column("FCCID", productName); }

// Returns a list but reads through column(), so unlike the products and brands lookups it shows a
// box.
QStringList UProdSql::getTacList(const QString &productName)
{
    return records::splitAnswer(column("TAC", productName));
}

// column() delivers text even for a number, so it is converted here; the cast expects a value
// within the range of int.
int UProdSql::getZNumber(const QString &productName)
{
    return static_cast<int>(records::decimalOrZero(column("ZNumber", productName)));
}

QString UProdSql::getPartNumber(const QString &productName)
{
    return column("PartNumber", productName);
}

QString UProdSql::getOptions(const QString &productName) { return column("Options", productName); }

int UProdSql::getBatteryYears(const QString &productName)
{
    return static_cast<int>(records::decimalOrZero(column("BatteryYears", productName)));
}

QString UProdSql::getCanadaIc(const QString &productName)
{
    return column("CanadaIC", productName);
}

QString UProdSql::getBodyMark(const QString &productName)
{
    return column("BodyMark", productName);
}

QString UProdSql::getBrand(const QString &productName) { return column("Brand", productName); }

QString UProdSql::getBeaconType(const QString &productName)
{
    return column("BeaconType", productName);
}

QStringList UProdSql::getProtocols(const QString &productName)
{
    return records::splitAnswer(column("Protocols", productName));
}

QString UProdSql::getEuNotifiedBody(const QString &productName)
{
    return column("EUNotifiedBody", productName);
}

// The reverse of getPartNumber. There is no LIMIT, so several products with one part number come
// back together in a single string.
QString UProdSql::productByPartNumber(const QString &partNumber)
{
    return execQuery(QStringLiteral("SELECT ProductName FROM Product WHERE PartNumber = ?"),
                     {partNumber});
}

QString UProdSql::getProjectName(const QString &productName)
{
    return column("ProjectName", productName);
}

// Nothing is bound here, so the statement must be complete and hold no open placeholder.
QString UProdSql::execQuery(const QString &statement)
{
    return execQuery(statement, QVariantList());
}

// Unlike listQuery it has no early return: a closed database or a failed statement still reaches
// the box, with an empty answer. The statement has finished before the box opens, and the caller
// gets the answer only after it is closed.
QString UProdSql::execQuery(const QString &statement, const QVariantList &values)
{
    QString answer;
    if (!m_db.isOpen()) {
        qDebug().noquote() << kClosed << m_db.databaseName();
    } else {
        const records::SqlAnswer result = records::runStatement(m_db, statement, values);
        if (result.ok)
            answer = result.joined();
        else
            qWarning().noquote() << kErrorPrefix + result.error;
    }
    // One box per call, whatever happened.
    records::showQueryBox(QStringLiteral("Info"), statement, values, answer);
    return answer;
}
