// The label library's catalogue reader and derived facts on a fixture Products.db.
#include "UProdInfo.h"
#include "UProdSql.h"

#include "product_catalog.h"
#include "qt_test_env.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QtTest>

// Reads a small product catalogue through UProdSql, which answers single columns and lists, and
// through UProdInfo, which derives facts from them such as the TAC of a serial number. The cases
// depend on their order: Qt Test runs slots as declared, and the first one needs the catalogue to
// be absent and writes it at its end for the ones after it. Only the serial field table works
// without the database.
class TestCatalog : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;

    void writeCatalog()
    {
        // The rows are chosen for their edge cases: two products share Z number 1234, one TAC list
        // has an empty middle entry, one name holds both kinds of quotes, "wheelmark" differs from
        // "WHEELMARK" only in case, and "MAISON" contains "AIS". Changing a row changes the
        // results expected below. A failing QVERIFY here leaves only this helper, not the slot
        // that called it.
        QVERIFY(VessoraQtTest::writeProductCatalog(
            env.machineDir() + QStringLiteral("/Products.db"),
            {{"Corda 406 AR", 1234, "Corda", "Tarn", "EPIRB", "036000291452", "4006381333931", "FCC1", "A;;B", "PN-1",
              "GNSS AIS AUTORELEASE", 5, "IC1", "WHEELMARK", "P1;P2", "0038"},
             {"Corda 406", 1234, "Corda", "Tarn", "EPIRB", "", "", "", "T1;T2", "PN-2", "GNSS", 6, "", "wheelmark", "",
              "0038"},
             {"Lumo's \"PLB\"", 77, "Lumo", "Fell", "PLB", "", "", "", "99", "PN-3", "MAISON", 7, "", "", "", ""},
             {"Lumo X", 12, "Lumo", "Fell", "PLB", "", "", "", "", "", "", 0, "", "", "", ""}}));
    }

private slots:
    void initTestCase() { QVERIFY(env.setUp()); }

    void missingCatalogueIsNotCreated()
    {
        const QString path = env.machineDir() + QStringLiteral("/Products.db");
        // The directory must exist, because SQLite would then create a missing file on opening it.
        // Only so does the check after the block prove that the reader did not.
        QVERIFY(QDir().mkpath(env.machineDir()));
        {
            UProdSql sql;
            QCOMPARE(UProdSql::catalogPath(), path);
            QCOMPARE(sql.brands(), QStringList());
            QCOMPARE(sql.getZNumber(QStringLiteral("Corda 406")), 0);
            // Without a catalogue the TAC list is one empty string, not an empty list.
            // tacListCoversSerialField() treats that same shape as a product without any TAC.
            QCOMPARE(sql.getTacList(QStringLiteral("Corda 406")), QStringList{QString()});
        }
        QVERIFY(!QFileInfo::exists(path));
        writeCatalog();
    }

    void getters()
    {
        UProdSql sql;
        // Taking the part after the last "::" lets the check hold whether or not the class sits in
        // a namespace.
        QCOMPARE(QString::fromLatin1(sql.metaObject()->className()).section(QLatin1String("::"), -1),
                 QStringLiteral("UProdSql"));
        QCOMPARE(sql.getZNumber(QStringLiteral("Corda 406 AR")), 1234);
        QCOMPARE(sql.getZNumber(QStringLiteral("nothing")), 0);
        QCOMPARE(sql.getBrand(QStringLiteral("nothing")), QString());
        QCOMPARE(sql.getTacList(QStringLiteral("nothing")), QStringList{QString()});
        // Both products with Z number 1234 are EPIRBs, and their types are joined without a
        // separator.
        QCOMPARE(sql.beaconTypeByZNumber(1234), QStringLiteral("EPIRBEPIRB"));
        // The empty entry of "A;;B" must be kept, since the position in the list decides which
        // serial numbers a TAC serves.
        QCOMPARE(sql.getTacList(QStringLiteral("Corda 406 AR")),
                 (QStringList{QStringLiteral("A"), QString(), QStringLiteral("B")}));
        QCOMPARE(sql.getProtocols(QStringLiteral("Corda 406 AR")), (QStringList{QStringLiteral("P1"), QStringLiteral("P2")}));
        QCOMPARE(sql.getUpca(QStringLiteral("Corda 406 AR")), QStringLiteral("036000291452"));
        QCOMPARE(sql.getEan(QStringLiteral("Corda 406 AR")), QStringLiteral("4006381333931"));
        QCOMPARE(sql.getBatteryYears(QStringLiteral("Corda 406")), 6);
        QCOMPARE(sql.getPartNumber(QStringLiteral("Lumo's \"PLB\"")), QStringLiteral("PN-3"));
        // The whole text is compared as a product name, and no product has it, so the answer is
        // empty.
        QCOMPARE(sql.getPartNumber(QStringLiteral("x' OR '1'='1")), QString());
        QCOMPARE(sql.brands(), (QStringList{QStringLiteral("Corda"), QStringLiteral("Lumo")}));
        // The names come back sorted, not in the order written: the space in "Lumo X" sorts before
        // the apostrophe in "Lumo's".
        QCOMPARE(sql.productsByBrand(QStringLiteral("Lumo")), (QStringList{QStringLiteral("Lumo X"), QStringLiteral("Lumo's \"PLB\"")}));
        QCOMPARE(sql.productsByBrandAndZNumber(1234, QStringLiteral("Corda")).size(), 2);
        QCOMPARE(sql.productsByTypeAndBrand(QStringLiteral("PLB"), QStringLiteral("Lumo")).size(), 2);
        QCOMPARE(sql.brandsByProject(QStringLiteral("Fell")), QStringList{QStringLiteral("Lumo")});
        // A failing statement answers empty.
        QCOMPARE(sql.execQueryList(QStringLiteral("SELECT Nope FROM Product")), QStringList());
    }

    void derivedFacts()
    {
        UProdInfo info;
        QCOMPARE(info.notifiedBody(QStringLiteral("Corda 406 AR")), QStringLiteral("0038"));
        // Both products carry "0038", but the number is given only for the upper-case "WHEELMARK".
        QCOMPARE(info.notifiedBody(QStringLiteral("Corda 406")), QString()); // "wheelmark"
        QVERIFY(info.hasAis(QStringLiteral("Corda 406 AR")));
        QVERIFY(info.hasAis(QStringLiteral("Lumo's \"PLB\""))); // inside "MAISON"
        QVERIFY(!info.hasAis(QStringLiteral("Corda 406")));
        QVERIFY(info.hasAutoRelease(QStringLiteral("Corda 406 AR")));
        // A TAC serves a block of 16384 serial numbers, and the block number is the index in the
        // list. 100 / 16384 is 0, giving T1; 16385 / 16384 is 1, giving T2; 32768 / 16384 is 2,
        // past the two entries, so the answer is empty, as it is for a negative number.
        QCOMPARE(info.tacForSerial(QStringLiteral("Corda 406"), 100), QStringLiteral("T1"));
        QCOMPARE(info.tacForSerial(QStringLiteral("Corda 406"), 16385), QStringLiteral("T2"));
        QCOMPARE(info.tacForSerial(QStringLiteral("Corda 406"), 32768), QString());
        QCOMPARE(info.tacForSerial(QStringLiteral("Corda 406"), -1), QString());
        QCOMPARE(info.zNumberText(QStringLiteral("Lumo X")), QStringLiteral("12"));
        QCOMPARE(info.productsOfZNumberAndBrand(QStringLiteral("1234"), QStringLiteral("Corda")).size(), 2);
        // With both flags true only the product with AIS and automatic release is listed, with
        // both false only the one with neither. An empty Z number still finds products of the
        // brand.
        QCOMPARE(info.productsByRelease(QStringLiteral("1234"), QStringLiteral("Corda"), true, true),
                 QStringList{QStringLiteral("Corda 406 AR")});
        QCOMPARE(info.productsByRelease(QString(), QStringLiteral("Corda"), false, false),
                 QStringList{QStringLiteral("Corda 406")});
    }

    // A label prints for a serial number whose block has its TAC, or for a product without
    // any TAC; not for a block past the list or an empty entry of it.
    void tacListCoversSerialField_data()
    {
        // The column names and types must match the QFETCH calls in tacListCoversSerialField().
        QTest::addColumn<QStringList>("tacs");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("covered");
        QTest::newRow("first block") << QStringList{"T1", "T2"} << "1234-100" << true;
        QTest::newRow("last block") << QStringList{"T1", "T2"} << "1234-32767" << true;
        QTest::newRow("past the list") << QStringList{"T1", "T2"} << "1234-32768" << false;
        // 16384 is the first number of block 1, whose entry is empty, though the entries around it
        // are filled.
        QTest::newRow("empty entry") << QStringList{"A", "", "B"} << "1234-16384" << false;
        // 99999 falls in block 6, far past the single entry, yet it is covered because the list
        // holds no TAC at all.
        QTest::newRow("no TAC") << QStringList{""} << "1234-99999" << true;
        QTest::newRow("no number") << QStringList{"T1"} << "1234-" << true;
    }

    void tacListCoversSerialField()
    {
        QFETCH(QStringList, tacs);
        QFETCH(QString, field);
        QFETCH(bool, covered);
        // The leading "::" is needed: this slot has the same name and would hide the free
        // function.
        QCOMPARE(::tacListCoversSerialField(tacs, field), covered);
    }

    void readersDoNotTakeEachOthersConnection()
    {
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE")); // the host's default connection
        UProdSql first;
        UProdSql second;
        // The first reader is queried after the second was made. With a shared connection name the
        // second would have replaced the first one's connection.
        QCOMPARE(first.getZNumber(QStringLiteral("Lumo X")), 12);
        QCOMPARE(second.getZNumber(QStringLiteral("Lumo X")), 12);
        // The readers must also leave the host's default connection registered.
        QVERIFY(QSqlDatabase::contains(QLatin1String(QSqlDatabase::defaultConnection)));
    }
};

QTEST_MAIN(TestCatalog)
#include "test_catalog.moc"
