// Read-only reader of the product catalogue Products.db (table Product) in the machine-wide
// configuration folder. Made for one piece of work and deleted right after; the connection
// "Product_Connection" stays registered; the last live reader closes it when it goes and the
// next reader reopens it.
//
// List queries answer an empty list when the catalogue is closed, the statement fails or
// nothing matches, and show no box. Single-value getters go through execQuery, which shows
// one "Info" box (UPrompt) per call with the statement and its answer.
#ifndef VESSORA_UPRODSQL_H
#define VESSORA_UPRODSQL_H

#include <QSqlDatabase>
#include <QStringList>
#include <QVariantList>
#include <QWidget>

class UProdSql : public QWidget
{
    Q_OBJECT

public:
    explicit UProdSql(QWidget *parent = nullptr);
    ~UProdSql() override;

    // <machine-wide folder>/Products.db
    static QString databasePath();

    QStringList productsByZNumber(int zNumber);
    QStringList productsByBrand(const QString &brand);
    QStringList productsByPcbAndZNumber(const QString &pcb, int zNumber);
    QStringList productsByBrandAndZNumber(int zNumber, const QString &brand);
    QStringList productsByBrandAndProject(const QString &projectName, const QString &brand);
    QStringList productsByBrandAndPcb(const QString &brand, const QString &pcb);
    QStringList brands();
    QStringList brandsByZNumber(int zNumber);
    QStringList brandsByPcb(const QString &pcb);
    QStringList brandsByProject(const QString &projectName);

    QString beaconTypeByZNumber(int zNumber);
    QString pcbByZNumber(int zNumber);
    QString firstZNumberByPcb(const QString &pcb);
    QString getUpca(const QString &productName);
    QString getEan(const QString &productName);
    QString getFccId(const QString &productName);
    QStringList getTacList(const QString &productName);
    int getZNumber(const QString &productName);
    QString getPartNumber(const QString &productName);
    QString getOptions(const QString &productName);
    int getBatteryYears(const QString &productName);
    QString getCanadaIc(const QString &productName);
    QString getBodyMark(const QString &productName);
    QString getBrand(const QString &productName);
    QString getBeaconType(const QString &productName);
    QStringList getProtocols(const QString &productName);
    QString getEuNotifiedBody(const QString &productName);
    QString productByPartNumber(const QString &partNumber);
    QString getProjectName(const QString &productName);

    // Runs a complete statement and answers its first column, rows joined by ';'. Shows the
    // "Info" box on every call.
    QString execQuery(const QString &statement);

private:
    QString execQuery(const QString &statement, const QVariantList &values);
    QStringList listQuery(const QString &statement, const QVariantList &values = QVariantList());
    QString column(const char *columnName, const QString &productName);
    QString columnOfFirstProduct(const char *columnName, int zNumber);

    QSqlDatabase m_db;
};

#endif
