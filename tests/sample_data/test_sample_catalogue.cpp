// The sample catalogue shipped with the program: every protocol name of every product is one
// the coder library knows and fits the product's beacon type, every product has a serial
// protocol for a default hex ID, every part number the production page accepts is a product
// with a TAC, and product names are unique and hold no brand.
#include "FgbProtocolCatalog.h"
#include "UProdSql.h"
#include "UPrompt.h"
#include "factoryMessage.h"
#include "product_catalog.h"
#include "qt_test_env.h"
#include "tarn2Products.h"

#include <QtTest>

class TestSampleCatalogue : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    UPrompt::Handler previous;

    // Every product of the catalogue, brand by brand.
    static QStringList allProducts(UProdSql &catalogue)
    {
        QStringList products;
        for (const QString &brand : catalogue.brands())
            products += catalogue.productsByBrand(brand);
        return products;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(env.setUp());
        QVERIFY(VessoraQtTest::installSampleCatalog(env.machineDir()));
        // The catalogue's "Info" boxes are answered without a window.
        previous = UPrompt::setHandler([](const UPromptRequest &) { return QMessageBox::Ok; });
    }

    void cleanupTestCase() { UPrompt::setHandler(previous); }

    void protocolsAreTheCodersNames()
    {
        UProdSql catalogue;
        const QStringList products = allProducts(catalogue);
        QVERIFY(products.size() >= 10);
        const QStringList types{QStringLiteral("EPIRB"), QStringLiteral("PLB"), QStringLiteral("ELT")};
        for (const QString &product : products) {
            const QStringList protocols = catalogue.getProtocols(product);
            const QString type = catalogue.getBeaconType(product);
            QVERIFY2(types.contains(type), qPrintable(product + ": " + type));
            QVERIFY2(!protocols.isEmpty(), qPrintable(product));
            for (const QString &name : protocols) {
                FgbProtocolCatalog coder;
                coder.clearAllowed();
                coder.allowName(name);
                QVERIFY2(coder.allowedIdList().size() == 1,
                         qPrintable(product + ": \"" + name + "\" is not a protocol of the coder"));
                for (const QString &other : types) {
                    // "EPIRB", "PLB" or "ELT" in a name: the product's own type.
                    QVERIFY2(other == type || !name.split(QLatin1Char(' ')).contains(other),
                             qPrintable(product + " (" + type + "): " + name));
                }
            }
            // The marine factory page's default hex ID and the dealer's serial ID.
            const QString serial = factoryMessage::firstTemplateProtocol(protocols);
            QVERIFY2(serial.contains(type), qPrintable(product + ": " + serial));
        }
    }

    // Labels and forms print the brand before the product name, so a name holding a brand word
    // prints it twice; the name is the catalogue's key.
    void namesAreUniqueWithoutBrand()
    {
        UProdSql catalogue;
        const QStringList brands = catalogue.brands();
        const QStringList products = allProducts(catalogue);
        QCOMPARE(QSet<QString>(products.cbegin(), products.cend()).size(), products.size());
        QCOMPARE(catalogue.execQuery(QStringLiteral("SELECT count(*) FROM Product")),
                 QString::number(products.size()));
        for (const QString &product : products) {
            for (const QString &brand : brands)
                QVERIFY2(!product.contains(brand, Qt::CaseInsensitive), qPrintable(product + ": " + brand));
        }
    }

    void productionPartNumbersAreProducts()
    {
        UProdSql catalogue;
        const QStringList partNumbers = tarn2PartNumbers();
        const QStringList references = tarn2References();
        QCOMPARE(partNumbers.size(), references.size());
        for (int i = 0; i < partNumbers.size(); ++i) {
            const QString product = catalogue.productByPartNumber(partNumbers.at(i));
            QVERIFY2(!product.isEmpty(), qPrintable(partNumbers.at(i) + ": no product"));
            const QStringList tacs = catalogue.getTacList(product);
            QVERIFY2(!tacs.isEmpty() && !tacs.first().isEmpty(), qPrintable(product + ": no TAC"));
            // The page ticks ELT from the reference text; the catalogue agrees.
            const bool elt = references.at(i).contains(QLatin1String("ELT"));
            QCOMPARE(catalogue.getBeaconType(product), elt ? QStringLiteral("ELT") : QStringLiteral("PLB"));
        }
    }
};

QTEST_MAIN(TestSampleCatalogue)
#include "test_sample_catalogue.moc"
