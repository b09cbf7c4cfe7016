// The painter-drawn kinds (box label, factory record, Lumo front and rear labels) filled from
// lists of the sample catalogue's products, printed on the private CUPS server and read back:
// the listed product on the label, texts whole inside their boxes, list texts as given. The
// brand's PDF forms of each brand of the catalogue.
#include "LabelPrinterInterface.h"

#include "PrivateCups.h"
#include "print_readback.h"
#include "product_catalog.h"
#include "qt_test_env.h"
#include "text_fit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QLibrary>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>

#include <functional>

namespace {

// The standard location message of the label tests with the MID of Bonaire, Curaçao and Sint
// Maarten, a country name holding " - ".
const QString kMessage = QStringLiteral("FFFE2F93241ED1D700000000000000000000");
const QString kHexId = QStringLiteral("26483DA3AE00000");
const QString kCountry = QString::fromUtf8("Netherlands - Bonaire/Cura\xc3\xa7" "ao/Sint Maarten");
const QString kVessel = QStringLiteral("SEA WITCH");
const int kDpi = 300;

struct Product
{
    QString name, brand, partNumber, ean, upca, options;
    QStringList tacs;
    int zNumber = 0;
};

// A list of the painter-drawn kinds: ratio 1, no offsets, A4 with a border, on the PDF queue.
QList<QString> labelList(const QString &product, const QString &batch, const QString &serial, const QString &ais,
                         const QString &orientation)
{
    return {product, kMessage, batch, serial, ais, QStringLiteral("5"), QStringLiteral("2030"), QStringLiteral("6"),
            QStringLiteral("2031"), QStringLiteral("false"), VessoraQtTest::PrivateCups::pdfQueue(),
            QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("A4"), orientation,
            QStringLiteral("true")};
}

template <class T> T *child(QObject *parent, const char *name)
{
    return parent->findChild<T *>(QLatin1String(name));
}

} // namespace

Q_DECLARE_METATYPE(Product)

class TestSampleCatalogue : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    VessoraQtTest::PrivateCups cups;
    QLibrary library;
    CreatePrintWdgFn create = nullptr;
    QList<Product> products;

    bool readSampleCatalogue()
    {
        const QString connection = QStringLiteral("sample_catalogue");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(env.machineDir() + QStringLiteral("/Products.db"));
            QSqlQuery q(db);
            if (!db.open() || !q.exec(QStringLiteral("SELECT ProductName, Brand, PartNumber, EAN, UPCA, Options, TAC, "
                                                     "ZNumber FROM Product ORDER BY rowid")))
                return false;
            while (q.next())
                products << Product{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                    q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                                    q.value(6).toString().split(QLatin1Char(';')), q.value(7).toInt()};
        }
        QSqlDatabase::removeDatabase(connection);
        return !products.isEmpty();
    }

    const Product *product(const QString &name) const
    {
        for (const Product &p : products) {
            if (p.name == name)
                return &p;
        }
        return nullptr;
    }

    // Texts the vessel dialog showed cut off, each time it was shown.
    QStringList vesselDialogClipped;

    // Prints one list at once through the export, answering the vessel dialog; the job's PDF or
    // an empty text. The filled widget stays a child of parent.
    QString print(QWidget *parent, unsigned kind, QList<QString> data, QList<QString> *printed = nullptr)
    {
        VessoraQtTest::ModalAnswerer answerer([this](QWidget *w) {
            if (w->objectName() != QLatin1String("vesselDialog"))
                return false;
            vesselDialogClipped += VessoraQtTest::clippedTexts(w);
            child<QLineEdit>(w, "lineEdit")->setText(kVessel);
            static_cast<QDialog *>(w)->accept();
            return true;
        });
        const QStringList before = cups.jobs();
        if (create(parent, kind, &data, printed) != nullptr)
            return QString();
        return newJob(before);
    }

    // The first job the queue holds that is not among `before`, or an empty text when none came
    // in time or `giveUp` says so first. Job names are compared, not counted in order: "job-10"
    // sorts before "job-9" here.
    QString newJob(const QStringList &before, const std::function<bool()> &giveUp = nullptr)
    {
        QDeadlineTimer deadline(120000);
        while (!deadline.hasExpired() && !(giveUp && giveUp())) {
            for (const QString &job : cups.jobs()) {
                if (!before.contains(job))
                    return job;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(20);
        }
        return QString();
    }

    static void verifyWhole(const QList<Readback::Word> &words, const QString &phrase, const QRect &area)
    {
        const QString problem = Readback::wholeIn(words, phrase, area, kDpi);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

private slots:
    void initTestCase()
    {
        VessoraQtTest::useDesktopFont();
        QVERIFY(env.setUp());
        for (const char *folder : {"tools", "images", "datas", "midRegistration"})
            QVERIFY(Readback::linkProgramFolder(QLatin1String(folder)));
        QVERIFY(VessoraQtTest::installSampleCatalog(env.machineDir()));
        QVERIFY(readSampleCatalogue());
        QVERIFY2(cups.start(), qPrintable(cups.error()));
        library.setFileName(qEnvironmentVariable("VESSORA_BIN_DIR") + QStringLiteral("/LabelPrinter"));
        QVERIFY2(library.load(), qPrintable(library.errorString()));
        create = reinterpret_cast<CreatePrintWdgFn>(library.resolve(LabelPrinterPlugin::createPrintWdgName));
        QVERIFY(create);
    }

    // The box label of every sample product, brands with two manual models among them, and one
    // with a serial number of seven digits (a leading zero: the TAC list must cover it).
    void boxLabelOfEachProduct_data()
    {
        QTest::addColumn<Product>("product");
        QTest::addColumn<QString>("serial");
        for (const Product &p : products)
            QTest::newRow(qPrintable(p.name)) << p << QStringLiteral("00042");
        QVERIFY(product(QStringLiteral("Corda AIS Auto")));
        QTest::newRow("seven-digit serial") << *product(QStringLiteral("Corda AIS Auto")) << QStringLiteral("0100042");
    }

    void boxLabelOfEachProduct()
    {
        QFETCH(Product, product);
        QFETCH(QString, serial);
        QWidget parent;
        QList<QString> printed;
        const QString pdf = print(&parent, PrintCordaBoxLabel,
                                  labelList(product.name, QStringLiteral("B42"), serial, QStringLiteral("970123456"),
                                            QStringLiteral("Portrait")),
                                  &printed);
        QVERIFY(!pdf.isEmpty());
        QCOMPARE(printed, (QList<QString>{product.brand, product.name, VessoraQtTest::PrivateCups::pdfQueue()}));

        // The listed product: its title, part number and barcodes.
        QCOMPARE(Readback::textIn(pdf, QRect(670, 560, 770, 140), kDpi), product.brand + QLatin1Char(' ') + product.name);
        QCOMPARE(Readback::textIn(pdf, QRect(1252, 743, 556, 139), kDpi),
                 QStringLiteral("Part Number ") + product.partNumber);
        QTemporaryDir dir;
        const QStringList codes = Readback::barcodes(Readback::rasterise(pdf, dir.path(), 600, QRect(1260, 2260, 1640, 1140)));
        QCOMPARE(codes.size(), 2);
        QCOMPARE(codes.at(0), QStringLiteral("EAN-13:") + product.ean);
        QVERIFY2(codes.at(1).startsWith(QStringLiteral("UPC-A:") + product.upca.left(11)), qPrintable(codes.at(1)));

        // Every line of the three registration stickers whole in its sticker, the TAC of the
        // serial number's block and the AIS line of an AIS product among them.
        const QString serialField = QStringLiteral("%1-%2").arg(product.zNumber).arg(serial);
        const bool ais = product.options.contains(QLatin1String("AIS"));
        QStringList lines{kVessel, QStringLiteral("EPIRB 1"), kHexId};
        if (ais)
            lines << QStringLiteral("AIS TX ID: 970123456");
        const bool autoRelease = product.options.contains(QLatin1String("AUTORELEASE"));
        lines << kCountry << QStringLiteral("TAC:0123-Sn:04567")
              << (autoRelease ? QStringLiteral("CATEGORY 1 - AUTO") : QStringLiteral("CATEGORY 1 - MANUAL"))
              << QStringLiteral("Class 2 -20/+55C (-4/+131F)")
              << QStringLiteral("TAC: %1 S/N: %2").arg(product.tacs.value(serial.toInt() / 16384), serialField);
        const QList<Readback::Word> words = Readback::words(pdf);
        for (const QRect &sticker : {QRect(82, 323, 472, 307), QRect(121, 663, 433, 310), QRect(121, 993, 433, 310)}) {
            for (const QString &line : lines)
                verifyWhole(words, line, sticker);
        }
        QCOMPARE(Readback::text(pdf).count(QLatin1String("AIS TX ID")), ais ? 3 : 0);

        verifyWhole(words, QStringLiteral("Serial Number: ") + serialField, QRect(650, 743, 556, 40));
        verifyWhole(words, QStringLiteral("Hex ID: ") + kHexId, QRect(656, 902, 556, 40));
        verifyWhole(words, QStringLiteral("Country: ") + kCountry, QRect(1252, 898, 556, 146));
        if (autoRelease) {
            verifyWhole(words, QStringLiteral("COUNTRY: %1 (306)").arg(kCountry), QRect(648, 151, 620, 47));
            verifyWhole(words, QStringLiteral("S/N: ") + serialField, QRect(648, 305, 620, 47));
            verifyWhole(words, QStringLiteral("MANUFACTURER: UMBRANE LTD."), QRect(648, 459, 620, 47));
        }
    }

    // The library's print dialog of every kind, unfilled (the first brand's first product) and,
    // for the label pair, filled, and the vessel dialog of the box labels printed above show
    // every text whole.
    void dialogsShowTextsWhole_data()
    {
        QTest::addColumn<unsigned>("kind");
        QTest::addColumn<QStringList>("data");
        for (unsigned kind = 0; kind < kPrintKindCount; ++kind)
            QTest::newRow(qPrintable(QStringLiteral("kind %1").arg(kind))) << kind << QStringList();
        QTest::newRow("label pair filled")
            << unsigned(PrintTarn2LabelPair)
            << QStringList{QStringLiteral("12345"), kHexId, QStringLiteral("true"),
                           QStringLiteral("1030-8001 12345 ") + kHexId, QString()};
    }

    void dialogsShowTextsWhole()
    {
        QFETCH(unsigned, kind);
        QFETCH(QStringList, data);
        QWidget parent;
        QList<QString> list = data;
        QScopedPointer<QWidget> dialog(create(&parent, kind, &list, nullptr));
        QVERIFY(dialog);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.data()));
        VESSORA_VERIFY_TEXTS_WHOLE(dialog.data());
        QCOMPARE(vesselDialogClipped, QStringList());
    }

    // Every brand of the catalogue has its programming certificate and shore-based maintenance
    // form: both print, under the brand's title, with the listed values.
    void formsOfEachBrand_data()
    {
        QTest::addColumn<Product>("product");
        QStringList brands;
        for (const Product &p : products) {
            if (brands.contains(p.brand))
                continue;
            brands << p.brand;
            QTest::newRow(qPrintable(p.brand)) << p;
        }
        QVERIFY(!brands.isEmpty());
    }

    void formsOfEachBrand()
    {
        QFETCH(Product, product);
        // A form that cannot print says so in a box: the job's PDF, or an empty text at once.
        VessoraQtTest::ModalAnswerer boxes;
        QWidget parent;
        auto printForm = [&](unsigned kind, QList<QString> data) {
            const QStringList before = cups.jobs();
            if (create(&parent, kind, &data, nullptr) != nullptr)
                return QString();
            return newJob(before, [&boxes] { return boxes.count() != 0; });
        };

        const QString certificate = printForm(PrintProgCertificate,
                                              {product.name, kMessage, QStringLiteral("00042"),
                                               QStringLiteral("VSR 2.1.1"), VessoraQtTest::PrivateCups::pdfQueue()});
        QVERIFY2(!certificate.isEmpty(), qPrintable(boxes.texts().join(QStringLiteral("; "))));
        const QString certificateText = Readback::text(certificate);
        for (const QString &expected : {product.brand + QStringLiteral(" - Beacon Programming Certificate"),
                                        QStringLiteral("%1-00042").arg(product.zNumber), product.partNumber})
            QVERIFY2(certificateText.contains(expected), qPrintable(certificateText));

        const QString shore = printForm(PrintShoreMaintenance,
                                        {QStringLiteral("%1 - 00042").arg(product.zNumber), product.brand,
                                         VessoraQtTest::PrivateCups::pdfQueue()});
        QVERIFY2(!shore.isEmpty(), qPrintable(boxes.texts().join(QStringLiteral("; "))));
        const QString shoreText = Readback::text(shore);
        for (const QString &expected : {product.brand + QStringLiteral(" - Shore-Based Maintenance"),
                                        QStringLiteral("%1 - 00042").arg(product.zNumber)})
            QVERIFY2(shoreText.contains(expected), qPrintable(shoreText));
    }

    // After a fill the product boxes drive nothing: a brand chosen later (or, on the box label,
    // the release box toggled) leaves the listed product and its model number.
    void filledProductBoxesStayPut_data()
    {
        QTest::addColumn<unsigned>("kind");
        QTest::newRow("box label") << unsigned(PrintCordaBoxLabel);
        QTest::newRow("factory record") << unsigned(PrintFactoryProgRecord);
    }

    void filledProductBoxesStayPut()
    {
        QFETCH(unsigned, kind);
        QWidget parent;
        const QString name = QStringLiteral("Corda AIS Manual");
        QVERIFY(!print(&parent, kind, labelList(name, QStringLiteral("B1"), QStringLiteral("7"), QStringLiteral("1"),
                                                QStringLiteral("Portrait")))
                     .isEmpty());
        QWidget *widget = parent.findChild<QWidget *>(kind == PrintCordaBoxLabel ? QStringLiteral("MwCordaLbl")
                                                                                 : QStringLiteral("MwFactProg"));
        QVERIFY(widget);
        auto *brand = child<QComboBox>(widget, "comboBoxBrand");
        auto *model = child<QComboBox>(widget, "comboBoxModel");
        auto *modelNumber = child<QLineEdit>(widget, "lineEditModelNbr");
        auto stays = [&] {
            return brand->currentText() == QLatin1String("Halvern") && model->count() == 1 && model->currentText() == name
                   && modelNumber->text() == QLatin1String("32768");
        };
        QVERIFY(stays());
        brand->addItem(QStringLiteral("Brisko"));
        brand->setCurrentIndex(1);
        QCOMPARE(model->count(), 1);
        QCOMPARE(model->currentText(), name);
        QCOMPARE(modelNumber->text(), QStringLiteral("32768"));
        brand->setCurrentIndex(0);
        if (auto *release = child<QCheckBox>(widget, "checkBoxHRU"))
            release->toggle();
        QVERIFY(stays());
    }

    // Serial, batch and AIS numbers holding "%1" and "%2" printed as given on every painter-drawn
    // kind; on the factory record and the Lumo front label the whole country name in its box.
    void listTextsAsGiven()
    {
        const QString serial = QStringLiteral("47%1");
        const QString batch = QStringLiteral("B%2%1");
        QWidget parent;

        const QString box = print(&parent, PrintCordaBoxLabel,
                                  labelList(QStringLiteral("Corda AIS Auto"), batch, serial, QStringLiteral("97%2"),
                                            QStringLiteral("Portrait")));
        QVERIFY(!box.isEmpty());
        QList<Readback::Word> words = Readback::words(box);
        verifyWhole(words, QStringLiteral("Serial Number: 32768-") + serial, QRect(650, 743, 556, 40));
        verifyWhole(words, QStringLiteral("Batch Number: ") + batch, QRect(1252, 898, 556, 146));
        verifyWhole(words, QStringLiteral("AIS TX ID: 97%2"), QRect(82, 323, 472, 307));
        verifyWhole(words, QStringLiteral("S/N: 32768-") + serial, QRect(648, 305, 620, 47));

        const QString record = print(&parent, PrintFactoryProgRecord,
                                     labelList(QStringLiteral("Corda AIS Auto"), batch, serial, QString(),
                                               QStringLiteral("Portrait")));
        QVERIFY(!record.isEmpty());
        words = Readback::words(record);
        const QRect values(1150, 220, 1300, 1100);
        verifyWhole(words, QStringLiteral("306 - ") + kCountry, values);
        verifyWhole(words, QStringLiteral("32768-") + serial, values);
        verifyWhole(words, batch, values);
        verifyWhole(words, QStringLiteral("Standard Location Serialized ELT"), values);

        // Landscape with ratio 1: sheet units are page pixels.
        const QString front = print(&parent, PrintLumoFrontLabel,
                                    labelList(QStringLiteral("Lumo PLB GNSS"), batch, serial, QString(),
                                              QStringLiteral("Landscape")));
        QVERIFY(!front.isEmpty());
        words = Readback::words(front);
        for (int panel : {0, 1168}) {
            verifyWhole(words, QStringLiteral("306 - ") + kCountry, QRect(panel + 779, 440, 389, 110));
            verifyWhole(words, QStringLiteral("Serial: 160-") + serial, QRect(panel + 390, 240, 389, 80));
            verifyWhole(words, QStringLiteral("Batch Number: ") + batch, QRect(panel + 410, 510, 369, 110));
        }
        QCOMPARE(Readback::text(front).count(QStringLiteral("SN: 160-") + serial), 8);

        const QString rear = print(&parent, PrintLumoRearLabel,
                                   labelList(QStringLiteral("Lumo PLB GNSS"), batch, serial, QString(),
                                             QStringLiteral("Portrait")));
        QVERIFY(!rear.isEmpty());
        QVERIFY2(Readback::text(rear).contains(QStringLiteral("SN: 160-") + serial), qPrintable(Readback::text(rear)));
    }
};

QTEST_MAIN(TestSampleCatalogue)
#include "test_sample_catalogue.moc"
