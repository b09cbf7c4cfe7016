// Writes a product catalogue (Products.db, table Product) for tests (header only).
//
//   QVERIFY(VessoraQtTest::writeProductCatalog(env.machineDir() + "/Products.db", {
//       {"Corda 406", 1235, "Halvern", "Corda", "EPIRB", "", "4006381333931", "", "0777;0888",
//        "PN-1235", "GNSS", 5, "", "WHEELMARK", "", "0038"},
//   }));
//
// Each row gives the 16 columns in ProductCatalogColumns order.
#ifndef VESSORA_PRODUCT_CATALOG_H
#define VESSORA_PRODUCT_CATALOG_H

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

#include <initializer_list>

namespace VessoraQtTest {

inline QStringList productCatalogColumns()
{
    return {QStringLiteral("ProductName"), QStringLiteral("ZNumber"),  QStringLiteral("Brand"),
            QStringLiteral("ProjectName"), QStringLiteral("BeaconType"), QStringLiteral("UPCA"),
            QStringLiteral("EAN"),         QStringLiteral("FCCID"),    QStringLiteral("TAC"),
            QStringLiteral("PartNumber"),  QStringLiteral("Options"),  QStringLiteral("BatteryYears"),
            QStringLiteral("CanadaIC"),    QStringLiteral("BodyMark"), QStringLiteral("Protocols"),
            QStringLiteral("EUNotifiedBody")};
}

// Creates the file (and its folder) with the rows; false on any failure.
inline bool writeProductCatalog(const QString &path, std::initializer_list<QVariantList> rows)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    const QString connection = QStringLiteral("product_catalog_fixture");
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery q(db);
        const QStringList columns = productCatalogColumns();
        QStringList typed;
        for (const QString &c : columns)
            typed << c + QLatin1String(c == QLatin1String("ZNumber") || c == QLatin1String("BatteryYears")
                                           ? " INTEGER"
                                           : " TEXT");
        ok = ok && q.exec(QStringLiteral("CREATE TABLE Product (%1)").arg(typed.join(QStringLiteral(", "))));
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        for (const QVariantList &row : rows) {
            ok = ok && row.size() == columns.size()
                 && q.prepare(QStringLiteral("INSERT INTO Product VALUES (%1)")
                                  .arg(marks.join(QLatin1Char(','))));
            for (const QVariant &v : row)
                q.addBindValue(v);
            ok = ok && q.exec();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

// Copies the sample catalogue built into the program's folder (VESSORA_BIN_DIR) into the
// machine-wide folder; false when it is missing or cannot be copied.
inline bool installSampleCatalog(const QString &machineDir)
{
    const QString sample = qEnvironmentVariable("VESSORA_BIN_DIR") + QStringLiteral("/Products.db");
    return QFile::exists(sample) && QDir().mkpath(machineDir)
           && QFile::copy(sample, machineDir + QStringLiteral("/Products.db"));
}

} // namespace VessoraQtTest

#endif
