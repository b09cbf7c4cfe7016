// The dealer page's prints with the real label printing library, the sample catalogue and the
// private CUPS server: every document carries the serial number the beacon's ESN holds by its
// form. A production-line ESN ("10600123-261201") holds the TAC before the serial number, which
// the serial line shows with it; the labels and forms print serial number 00123 alone. A marine
// factory ESN ("000359-0031") keeps its CSN. One page reads the beacons in turn, so each print
// takes the ESN of the beacon read last.
#include "HexIDialog.h"
#include "MainWindow.h"
#include "MwDealerTab.h"
#include "PageHost.h"
#include "PrintChoiceDialog.h"
#include "PrivateCups.h"
#include "UPrefSql.h"
#include "board_read_standin.h"
#include "factoryMessage.h"
#include "form_test_tools.h"
#include "liveCode.h"
#include "pages_more_fixture.h"
#include "printClass.h"
#include "product_catalog.h"
#include "qt_test_env.h"
#include "text_fit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace PagesMoreFixture;

namespace {

// The chooser's documents, in its order.
enum Document { RearLabel = 0, ServiceLabels = 1, Warranty = 2, Certificate = 3, ShoreForm = 5 };

QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    return p.waitForFinished(30000) ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
}

QString chars(const QString &text)
{
    return QString::fromLatin1(text.toLatin1().toHex().toUpper());
}

// The beacon's own LiveCode: the default message of the protocol for country 232, the serial
// number and the TAC list.
QString ownLiveCode(const char *protocol, int serial, const QStringList &tacs)
{
    return newLiveCode(factoryMessage::defaultMessage(QLatin1String(protocol), 232, serial, tacs),
                       QStringLiteral("123"));
}

// What one printed document must show: a text of the label, or the SerialNumber field of a form.
struct Printed
{
    int document;
    QString expected;
};

}

Q_DECLARE_METATYPE(QList<int>)
Q_DECLARE_METATYPE(QList<Printed>)

class TestDealerPrint : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    VessoraQtTest::PrivateCups cups;
    std::unique_ptr<PageHost> host;
    // Answers the read of the board before Print: the board read last is there.
    std::unique_ptr<BoardReadStandIn<MwDealerTab>> penBoard;
    QWidget *page = nullptr;

    // Runs Print with only `documents` ticked; every other modal window (the box label's vessel
    // name, a label's refusal) is answered, and the texts of the message boxes returned.
    QStringList print(const QList<int> &documents)
    {
        QStringList boxes;
        VessoraQtTest::ModalAnswerer answerer([&](QWidget *w) {
            if (auto *chooser = qobject_cast<PrintChoiceDialog *>(w)) {
                const QList<QCheckBox *> ticks = chooser->findChildren<QCheckBox *>();
                for (int i = 0; i < ticks.size(); ++i)
                    ticks.at(i)->setChecked(documents.contains(i));
                chooser->accept();
                return true;
            }
            if (VessoraQtTest::ModalAnswerer::closeMessageBox(w, &boxes))
                return true;
            if (auto *dialog = qobject_cast<QDialog *>(w)) {
                dialog->accept();
                return true;
            }
            return false;
        });
        PagesMoreFixture::child<QPushButton>(page, "printButton")->click();
        return boxes;
    }

private slots:
    void initTestCase()
    {
        VessoraQtTest::useDesktopFont();
        QVERIFY(env.setUp());
        QVERIFY(QDir().mkpath(env.userDir()));
        QVERIFY(VessoraQtTest::installSampleCatalog(env.machineDir()));
        const QString bin = qEnvironmentVariable("VESSORA_BIN_DIR");
        // The library starts its tools and reads its data relative to the working folder.
        for (const char *folder : {"tools", "datas", "images", "midRegistration"})
            QVERIFY(QFile::link(bin + QLatin1Char('/') + QLatin1String(folder), QLatin1String(folder)));
        HexIDialog::setLibraryPath(bin + QStringLiteral("/HexIdCoder"));
        printClass::setLibraryPath(bin + QStringLiteral("/LabelPrinter"));
        QVERIFY2(cups.start(), qPrintable(cups.error()));
        UPrefSql preferences;
        preferences.setPrinter(VessoraQtTest::PrivateCups::pdfQueue());
        preferences.setPrinterLabel(VessoraQtTest::PrivateCups::pdfQueue());
        preferences.setPrinterRear(VessoraQtTest::PrivateCups::pdfQueue());

        // One page for every row: each beacon is read after the one before.
        host.reset(new PageHost(QStringLiteral("dealer")));
        page = host->page();
        QVERIFY(qobject_cast<MwDealerTab *>(page));
        penBoard.reset(new BoardReadStandIn<MwDealerTab>(host->mainWindow(),
                                                         qobject_cast<MwDealerTab *>(page)));
        // The production tab of the host's window tests its ticket database 800 ms after it is
        // built; its question would come amid this page's.
        for (QTimer *timer : host->mainWindow()->findChildren<QTimer *>()) {
            if (timer->parent()
                && qstrcmp(timer->parent()->metaObject()->className(), "MwTarn2AsTab") == 0)
                timer->stop();
        }
    }

    void cleanupTestCase()
    {
        penBoard.reset();
        host.reset();
    }

    void serialNumberOfTheEsn_data()
    {
        QTest::addColumn<QString>("modelCode");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("esn");
        QTest::addColumn<QString>("liveCode");
        QTest::addColumn<QString>("serialLine");
        QTest::addColumn<QList<Printed>>("printed");

        const QString plb = QStringLiteral("32769-00123");
        QTest::newRow("production-line PLB")
            << "8001" << "Tarn2 K7M PLB" << "10600123-261201"
            << ownLiveCode("Standard Location PLB SN", 123, {"106"}) << "10600123"
            << QList<Printed>{{ServiceLabels, "Serial: " + plb},
                              {ServiceLabels, "SN: " + plb},
                              {ServiceLabels, "TAC:106/Z32769/Cat2"},
                              {Warranty, plb},
                              {Certificate, plb}};
        // A serial number of the second TAC block.
        QTest::newRow("production-line ELT")
            << "8001" << "Tarn2 K7M ELT" << "10416500-261201"
            << ownLiveCode("Standard Location ELT SN", 16500, {"103", "104"}) << "10416500"
            << QList<Printed>{{Warranty, "32769-16500"}, {Certificate, "32769-16500"}};
        // The marine factory's form keeps its CSN, leading zeros and all.
        QTest::newRow("marine factory EPIRB")
            << "8000" << "Corda AIS Auto" << "000359-0031"
            << ownLiveCode("Standard Location EPIRB SN", 359, {"251"}) << "000359"
            << QList<Printed>{{RearLabel, "TAC: 251 S/N: 32768-000359"},
                              {Warranty, "32768-000359"},
                              {Certificate, "32768-000359"},
                              {ShoreForm, "32768 - 000359"}};
    }

    void serialNumberOfTheEsn()
    {
        QFETCH(QString, modelCode);
        QFETCH(QString, product);
        QFETCH(QString, esn);
        QFETCH(QString, liveCode);
        QFETCH(QString, serialLine);
        QFETCH(QList<Printed>, printed);

        PromptRecorder prompts; // also the production tab's, which looks a Tarn2 board up
        emit host->mainWindow()->sigSetInfos({field("product/beacon_model_code", modelCode),
                                              field("product/pcb_ident", chars("123") + "00"),
                                              field("product/esn", chars(esn)),
                                              field("perm/LiveCode/code", liveCode)});
        emit host->mainWindow()->sigSetEnable(true);
        child<QComboBox>(page, "versionBox")->setCurrentText(product);
        QCOMPARE(child<QComboBox>(page, "versionBox")->currentText(), product);
        // The serial line keeps the text before the '-'.
        QCOMPARE(lineText(page, "csnSnText"), serialLine);

        QList<int> documents;
        for (const Printed &p : printed) {
            if (!documents.contains(p.document))
                documents << p.document;
        }
        std::sort(documents.begin(), documents.end());
        prompts.clear();
        const int before = cups.jobs().size();
        const QStringList boxes = print(documents);
        // The documents print in the chooser's order; a refused one does not come.
        const QStringList jobs = cups.waitForJobs(before + documents.size(),
                                                  boxes.isEmpty() ? 120000 : 20000).mid(before);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('|')));
        QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join('|')));
        QCOMPARE(jobs.size(), documents.size());
        for (const Printed &p : printed) {
            const QString pdf = jobs.at(documents.indexOf(p.document));
            const bool label = p.document == RearLabel || p.document == ServiceLabels;
            const QString seen = label ? pdfText(pdf) : formtest::formFields(pdf).value("SerialNumber");
            QVERIFY2(label ? seen.contains(p.expected) : seen == p.expected,
                     qPrintable(QStringLiteral("document %1: expected \"%2\" in:\n%3")
                                    .arg(p.document)
                                    .arg(p.expected, seen)));
        }
    }
};

QTEST_MAIN(TestDealerPrint)
#include "test_dealer_print.moc"
