// The label library's own read-only reader of the product catalogue (Products.db in the
// machine-wide configuration folder).
#ifndef LABELPRINTER_UPRODSQL_H
#define LABELPRINTER_UPRODSQL_H

#include <QSqlDatabase>
#include <QStringList>
#include <QVariantList>
#include <QWidget>

// The namespace keeps the reader's symbols apart from the main program's catalogue class.
inline namespace labelprinter {

class UProdSql : public QWidget
{
    Q_OBJECT

public:
    explicit UProdSql(QWidget *parent = nullptr);
    ~UProdSql() override;

    // The catalogue file this reader opens.
    static QString catalogPath();

    // Column 0 of every result row run together without separator; empty on failure.
    QString execQuery(const QString &statement, const QVariantList &values = {});
    // Column 0 of every result row, one entry each; empty on failure.
    QStringList execQueryList(const QString &statement, const QVariantList &values = {});

    QString beaconTypeByZNumber(int zNumber);
    QString getUpca(const QString &product);
    QString getEan(const QString &product);
    QString getFccId(const QString &product);
    QStringList getTacList(const QString &product);
    int getZNumber(const QString &product);
    QString getPartNumber(const QString &product);
    QString getOptions(const QString &product);
    int getBatteryYears(const QString &product);
    QString getCanadaIc(const QString &product);
    QString getBodyMark(const QString &product);
    QString getBrand(const QString &product);
    QString getBeaconType(const QString &product);
    QStringList getProtocols(const QString &product);
    QString getEuNotifiedBody(const QString &product);

    QStringList brands();
    QStringList brandsByZNumber(int zNumber);
    QStringList productsByZNumber(int zNumber);
    QStringList productsByBrand(const QString &brand);
    QStringList productsByBrandAndZNumber(int zNumber, const QString &brand);
    QStringList productsByBrandAndProject(const QString &project, const QString &brand);
    QStringList productsOfBrand(const QString &brand);
    QStringList productsByTypeAndBrand(const QString &beaconType, const QString &brand);
    QStringList brandsByType(const QString &beaconType);
    QStringList brandsByProject(const QString &project);

private:
    QString column(const char *name, const QString &product);
    int number(const char *name, const QString &product);

    QSqlDatabase database;
    QString m_connectionName;
};

} // namespace labelprinter

#endif
