// The sample catalogue shipped with the program: every protocol name of every product is one
// the coder library knows and fits the product's beacon type, every product has a serial
// protocol for a default hex ID, every part number the production page accepts is a product
// with a TAC, and product names are unique and hold no brand. The Corda products carry the
// project name the marine factory page's ESN rule compares with, the simulator's sample beacon
// has a serial number that its products' TAC lists cover, and every model has its verification
// references.
#include "FgbProtocolCatalog.h"
#include "UProdSql.h"
#include "UPrompt.h"
#include "factoryMessage.h"
#include "product_catalog.h"
#include "qt_test_env.h"
#include "tarn2Products.h"

#include <QRegularExpression>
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

    // The marine factory page writes a Corda board's ESN without checksum suffix only for the
    // project name "CORDA", compared as it is.
    void cordaProjectAsTheFactoryRuleSpellsIt()
    {
        UProdSql catalogue;
        int corda = 0;
        for (const QString &product : allProducts(catalogue)) {
            if (!product.startsWith(QLatin1String("Corda")))
                continue;
            ++corda;
            QCOMPARE(catalogue.getProjectName(product), QStringLiteral("CORDA"));
        }
        QVERIFY(corda >= 5);
    }

    // The sample layout's ESN (the simulator's default beacon) carries a serial number that
    // the TAC list of every product of its model code covers, so its labels have a TAC.
    void sampleBeaconSerialHasItsTac()
    {
        QFile layout(qEnvironmentVariable("VESSORA_SOURCE_DIR") + QStringLiteral("/data/xml/nv_56.xml"));
        QVERIFY(layout.open(QIODevice::ReadOnly));
        const QString xml = QString::fromUtf8(layout.readAll());
        auto defaultOf = [&xml](const char *name) {
            const QRegularExpression re(QStringLiteral("<%1 [^>]*default=\"0x([0-9A-Fa-f]+)\"").arg(QLatin1String(name)));
            return QByteArray::fromHex(re.match(xml).captured(1).toLatin1());
        };
        const QByteArray model = defaultOf("beacon_model_code"); // NVRAM byte order
        QCOMPARE(model.size(), 2);
        const int zNumber = quint8(model.at(0)) | quint8(model.at(1)) << 8;
        const QByteArray esn = defaultOf("esn");
        bool isNumber = false;
        const int serial = QString::fromLatin1(esn.left(esn.indexOf('-'))).toInt(&isNumber, 10);
        QVERIFY2(esn.contains('-') && isNumber, esn.constData());
        UProdSql catalogue;
        const QStringList products = catalogue.productsByZNumber(zNumber);
        QVERIFY2(!products.isEmpty(), qPrintable(QString::number(zNumber)));
        for (const QString &product : products) {
            const QStringList tacs = catalogue.getTacList(product);
            QVERIFY2(factoryMessage::tacOfSerial(tacs, serial) > 0,
                     qPrintable(QStringLiteral("%1: no TAC for %2 in %3").arg(product).arg(serial).arg(tacs.join(';'))));
        }
    }

    // Every Z number of the catalogue is a model code whose seven reference files are shipped,
    // each naming that model where it names one.
    void everyModelHasItsReferences()
    {
        UProdSql catalogue;
        const QStringList zNumbers =
            catalogue.execQuery(QStringLiteral("SELECT DISTINCT ZNumber FROM Product ORDER BY ZNumber")).split(';');
        QVERIFY(zNumbers.size() >= 6);
        const QString verify = qEnvironmentVariable("VESSORA_SOURCE_DIR") + QStringLiteral("/data/vqx/verify/");
        for (const QString &z : zNumbers) {
            const QString model = QStringLiteral("%1").arg(z.toInt(), 4, 16, QLatin1Char('0')).toUpper();
            for (const char *group : {"battery", "history", "mission", "param", "perm", "product", "all"}) {
                QFile file(verify + model + QLatin1Char('/') + QLatin1String(group) + QStringLiteral(".vqx"));
                QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
                const QString text = QString::fromLatin1(file.readAll());
                QVERIFY2(!text.isEmpty(), qPrintable(file.fileName()));
                const QRegularExpression modelLine(QStringLiteral("product/beacon_model_code,0x([0-9A-F]+)"));
                const QRegularExpressionMatch m = modelLine.match(text);
                QVERIFY2(!m.hasMatch() || m.captured(1) == model, qPrintable(file.fileName()));
            }
        }
    }
};

QTEST_MAIN(TestSampleCatalogue)
#include "test_sample_catalogue.moc"
