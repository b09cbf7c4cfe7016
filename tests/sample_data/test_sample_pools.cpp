// The CSN pools of the ticket server that scripts/run starts (tests/support/pg/sample-pools), as
// pg_test_server.sh seeds them, against the sample catalogue: each pool holds 999 free numbers
// from (Z mod 1000)*1000+1, which the ticket wrapper hands out lowest first, and every one of
// them has its TAC in the products that draw from that pool.
#include "PgTestServer.h"
#include "UProdSql.h"
#include "UPrompt.h"
#include "UTicketSql.h"
#include "factoryMessage.h"
#include "product_catalog.h"
#include "qt_test_env.h"

#include <QtTest>

class TestSamplePools : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    VessoraPg::TestServer pg;
    UPrompt::Handler previous;
    QList<int> pools;

    static QStringList allProducts(UProdSql &catalogue)
    {
        QStringList products;
        for (const QString &brand : catalogue.brands())
            products += catalogue.productsByBrand(brand);
        return products;
    }

    // The pool the marine factory page draws a product's CSN from: the lowest Z number of the
    // products on the PCB of the product's Z number.
    static int poolOf(UProdSql &catalogue, const QString &product)
    {
        return catalogue.firstZNumberByPcb(catalogue.pcbByZNumber(catalogue.getZNumber(product))).toInt();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(env.setUp());
        QVERIFY(VessoraQtTest::installSampleCatalog(env.machineDir()));
        previous = UPrompt::setHandler([](const UPromptRequest &) { return QMessageBox::Ok; });
        pools = VessoraPg::samplePools();
        QVERIFY(!pools.isEmpty());
        QVERIFY2(pg.start(pools), qPrintable(pg.lastError()));
        QVERIFY(pg.writeSiteSettings(env.machineDir()));
    }

    void cleanupTestCase() { UPrompt::setHandler(previous); }

    // Each pool as seeded; the program's role takes its lowest number and finds it again.
    void poolsAsSeeded()
    {
        for (const int z : pools) {
            const int first = z % 1000 * 1000 + 1;
            bool ok = false;
            QCOMPARE(pg.psql("ticket_machine",
                             QStringLiteral("SELECT count(*), min(id), max(id), count(beaconid) FROM halvern_z%1").arg(z),
                             &ok),
                     QStringLiteral("999|%1|%2|0").arg(first).arg(first + 998));
            QVERIFY(ok);
            ok = true;
            UTicketSql tickets;
            QCOMPARE(tickets.allocateCsn(QStringLiteral("PCB-%1").arg(z), z, &ok), QString::number(first));
            QCOMPARE(tickets.allocateCsn(QStringLiteral("PCB-%1-2").arg(z), z, &ok), QString::number(first + 1));
            QCOMPARE(tickets.findCsn(QStringLiteral("PCB-%1").arg(z), z, &ok), QString::number(first));
            QVERIFY(ok);
        }
    }

    // Every number of a pool has its TAC (entry number / 16384 of the TAC list) in each product
    // that draws from the pool, or whose Z number names it; every product of the marine pages
    // (all but the production page's Tarn2 range) draws from a seeded pool.
    void everyPoolNumberHasItsTac()
    {
        UProdSql catalogue;
        const QStringList products = allProducts(catalogue);
        QVERIFY(!products.isEmpty());
        for (const QString &product : products) {
            if (catalogue.getProjectName(product) != QLatin1String("Tarn2"))
                QVERIFY2(pools.contains(poolOf(catalogue, product)), qPrintable(product));
        }
        for (const int z : pools) {
            QStringList family;
            for (const QString &product : products) {
                if (poolOf(catalogue, product) == z || catalogue.getZNumber(product) == z)
                    family << product;
            }
            QVERIFY2(!family.isEmpty(), qPrintable(QStringLiteral("pool %1 serves no product").arg(z)));
            bool ok = false;
            const QStringList numbers = pg.psql("ticket_machine",
                                                QStringLiteral("SELECT id FROM halvern_z%1 ORDER BY id").arg(z), &ok)
                                            .split(QLatin1Char('\n'));
            QVERIFY(ok);
            QCOMPARE(numbers.size(), 999);
            for (const QString &product : family) {
                const QStringList tacs = catalogue.getTacList(product);
                for (const QString &number : numbers) {
                    QVERIFY2(factoryMessage::tacOfSerial(tacs, number.toInt()) >= 0,
                             qPrintable(QStringLiteral("%1: no TAC for %2 in \"%3\"")
                                            .arg(product, number, tacs.join(QLatin1Char(';')))));
                }
            }
        }
    }
};

QTEST_MAIN(TestSamplePools)
#include "test_sample_pools.moc"
