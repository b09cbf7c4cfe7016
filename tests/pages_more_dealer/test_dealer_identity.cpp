// End to end: the dealer page holds one ID, the one the LiveCode Program writes carries (the
// beacon's own, or one generated), through the page host against the beacon simulator with the
// real coder library, the real label printing library and the private print queue. A product
// switch keeps a generated ID that fits the product chosen; an ID typed into the Hex ID line is
// never printed, recorded or taken for the beacon's: Print and Program say so, and the line
// shows the ID held again.
#include "HexIDialog.h"
#include "MwDealerTab.h"
#include "PageHost.h"
#include "PrintChoiceDialog.h"
#include "PrivateCups.h"
#include "UPrefSql.h"
#include "ULogSql.h"
#include "coder_accept.h"
#include "dialog_helpers.h"
#include "factoryMessage.h"
#include "form_test_tools.h"
#include "liveCode.h"
#include "pages_more_fixture.h"
#include "printClass.h"
#include "session_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

#include <memory>

using namespace PagesMoreFixture;
using namespace SessionTest;
using HexDialogTest::acceptCoder;

namespace {

constexpr int warrantyChoice = 2;
const QString pcb = QStringLiteral("0012345");
const QString elt = QStringLiteral("Tarn2 K7M ELT");
const QString rotorcraft = QStringLiteral("Tarn2 K7M ELT Rotorcraft");

// The beacon's own LiveCode: the UK standard location ELT ID of its ESN's TAC and serial number.
QString ownLiveCode()
{
    return newLiveCode(factoryMessage::defaultMessage(QStringLiteral("Standard Location ELT SN"),
                                                      232, 500, {QStringLiteral("103")}),
                       pcb);
}

std::vector<uint8_t> bytesOf(const QString &hexText)
{
    const QByteArray bytes = QByteArray::fromHex(hexText.toLatin1());
    return std::vector<uint8_t>(bytes.cbegin(), bytes.cend());
}

// The production tab's question about its ticket database and its query boxes left out.
QStringList pageTexts(const PromptRecorder &prompts)
{
    QStringList texts;
    for (const QString &t : prompts.texts()) {
        if (!t.startsWith(QLatin1String("Server not reachable."))
            && !t.contains(QLatin1String("_ticket_machine")))
            texts << t;
    }
    return texts;
}

} // namespace

class TestDealerIdentity : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    VessoraQtTest::PrivateCups cups;

    struct Session
    {
        std::unique_ptr<beaconsim::Simulator> sim;
        std::unique_ptr<PageHost> host;
        MwDealerTab *page = nullptr;
    };
    // The simulator holding a K7M board with a production-line ESN and its own UK ID, the page
    // host connected to it.
    bool open(Session &s)
    {
        s.sim = startBeacon(env, QStringLiteral("xml/nv_56.xml"), sampleLayout());
        const QByteArray esn("10300500-261201");
        if (!s.sim || !s.sim->setValue("product/beacon_model_code", {0x01, 0x80})
            || !s.sim->setValue("product/esn", std::vector<uint8_t>(esn.cbegin(), esn.cend()))
            || !s.sim->setValue("perm/LiveCode/code", bytesOf(ownLiveCode())))
            return false;
        s.host = std::make_unique<PageHost>(QStringLiteral("dealer"));
        s.page = qobject_cast<MwDealerTab *>(s.host->page());
        // The production tab of the host's window tests its ticket database 800 ms after it is
        // built; its question would come amid this page's.
        for (QTimer *timer : s.host->mainWindow()->findChildren<QTimer *>()) {
            if (timer->parent()
                && qstrcmp(timer->parent()->metaObject()->className(), "MwTarn2AsTab") == 0)
                timer->stop();
        }
        s.host->show();
        if (!s.page || !QTest::qWaitForWindowExposed(s.page) || !connectWindow(s.host->mainWindow()))
            return false;
        return QTest::qWaitFor([&s] { return !lineText(s.page, "hexIdText").isEmpty(); }, 10000);
    }
    static QString committedLiveCode(Session &s)
    {
        return QString::fromLatin1(hex(s.sim->committedValue("perm/LiveCode/code")));
    }
    static bool programmed(Session &s, const QString &record)
    {
        return QTest::qWaitFor(
            [&] { return idle(s.host->mainWindow()) && committedLiveCode(s) == record; }, 30000);
    }
    // Print with only the warranty form ticked; the printed form's HexId field, empty when no
    // form came.
    QString printWarranty(MwDealerTab *page, bool *chooserOpened = nullptr)
    {
        bool opened = false;
        VessoraQtTest::ModalAnswerer answerer([&opened](QWidget *w) {
            auto *chooser = qobject_cast<PrintChoiceDialog *>(w);
            if (!chooser) {
                // Any other window (none is expected) is closed rather than waited for.
                if (auto *dialog = qobject_cast<QDialog *>(w)) {
                    qWarning("unexpected dialog: %s", qPrintable(dialog->windowTitle()));
                    dialog->reject();
                    return true;
                }
                return false;
            }
            opened = true;
            const QList<QCheckBox *> ticks = chooser->findChildren<QCheckBox *>();
            for (int i = 0; i < ticks.size(); ++i)
                ticks.at(i)->setChecked(i == warrantyChoice);
            chooser->accept();
            return true;
        });
        const int before = cups.jobs().size();
        child<QPushButton>(page, "printButton")->click();
        if (chooserOpened)
            *chooserOpened = opened;
        if (!opened)
            return QString();
        const QStringList jobs = cups.waitForJobs(before + 1, 60000);
        return jobs.size() > before ? formtest::formFields(jobs.last()).value("HexId") : QString();
    }
    static QStringList generateUk(MwDealerTab *page)
    {
        int startMid = -1;
        QStringList ids;
        VessoraQtTest::ModalAnswerer answerer(
            acceptCoder(&startMid, &ids, QStringLiteral("232 - United Kingdom")));
        child<QPushButton>(page, "hexIdButton")->click();
        return ids;
    }
    static void typeHexId(MwDealerTab *page, const QString &id)
    {
        auto *line = child<QLineEdit>(page, "hexIdText");
        line->selectAll();
        QTest::keyClicks(line, id);
    }

private slots:
    void initTestCase()
    {
        // Two products of the same protocols and TACs, and a PLB of other protocols.
        const QString failed = setUpCatalogue(
            env,
            {{elt, 32769, "Selka", "ELT", "GNSS", "103;104", 7,
              "Standard Location ELT SN"},
             {rotorcraft, 32769, "Selka", "ELT", "GNSS", "103;104", 7,
              "Standard Location ELT SN"},
             {"Tarn2 K7M PLB", 32769, "Selka", "PLB", "GNSS", "103;104", 7,
              "Standard Location PLB SN"}});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QVERIFY(VessoraQtTest::installCountryTable());
        const QString bin = qEnvironmentVariable("VESSORA_BIN_DIR");
        // The library starts its tools and reads its pictures relative to the working folder.
        for (const char *folder : {"tools", "images", "midRegistration"})
            QVERIFY(QFile::link(bin + QLatin1Char('/') + QLatin1String(folder), QLatin1String(folder)));
        HexDialogTest::useProgramCoder();
        printClass::setLibraryPath(bin + QStringLiteral("/LabelPrinter"));
        QVERIFY2(cups.start(), qPrintable(cups.error()));
        UPrefSql preferences;
        preferences.setPrinter(VessoraQtTest::PrivateCups::pdfQueue());
    }
    void init() { QFile::remove(ULogSql::databasePath()); }

    // Generated for one product, the ID stays when the product chosen then has the same
    // protocols and TACs (and when it comes back): Program writes it, and the warranty form
    // carries it.
    void generatedIdKeptWithAFittingProduct_data()
    {
        QTest::addColumn<QStringList>("switches");
        QTest::newRow("no switch") << QStringList();
        QTest::newRow("switched") << QStringList{rotorcraft};
        QTest::newRow("there and back") << QStringList{rotorcraft, elt};
    }
    void generatedIdKeptWithAFittingProduct()
    {
        QFETCH(QStringList, switches);
        PromptRecorder prompts;
        Session s;
        QVERIFY(open(s));
        auto *products = child<QComboBox>(s.page, "versionBox");
        products->setCurrentText(elt);
        QCOMPARE(products->currentText(), elt);
        const QStringList ids = generateUk(s.page);
        QCOMPARE(ids.size(), 3);
        const QString record = newLiveCode(ids.at(2), pcb);
        for (const QString &product : switches)
            products->setCurrentText(product);
        QCOMPARE(lineText(s.page, "hexIdText"), ids.at(0));

        child<QPushButton>(s.page, "progButton")->click();
        QVERIFY2(programmed(s, record), qPrintable(pageTexts(prompts).join(" / ")));
        QCOMPARE(ULogSql().execQuery("SELECT HexID FROM Programming"), ids.at(0));
        QCOMPARE(printWarranty(s.page), ids.at(0));
        QCOMPARE(pageTexts(prompts), QStringList());
    }

    // An ID typed into the Hex ID line is decoded, never printed nor programmed: Print and
    // Program say so and show the beacon's ID again; read and printed as it is, the beacon
    // prints and writes back its own ID.
    void typedIdNeverTakenForTheBeacons()
    {
        PromptRecorder prompts;
        Session s;
        QVERIFY(open(s));
        child<QComboBox>(s.page, "versionBox")->setCurrentText(elt);
        const QString own = liveCodeHexId(ownLiveCode());
        QCOMPARE(lineText(s.page, "hexIdText"), own);
        QCOMPARE(printWarranty(s.page), own);

        // Another ID of the same country, typed.
        QString typed = own;
        typed[14] = typed.at(14) == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
        const QString refusal =
            QStringLiteral("The Hex ID line showed %1, not the Hex ID %2 of this beacon.").arg(typed, own);
        typeHexId(s.page, typed);
        prompts.clear();
        bool chooserOpened = true;
        QCOMPARE(printWarranty(s.page, &chooserOpened), QString());
        QVERIFY(!chooserOpened);
        QCOMPARE(pageTexts(prompts), QStringList(refusal));
        QVERIFY(prompts.requests().last().informativeText.startsWith("Nothing was printed.\n"));
        QCOMPARE(lineText(s.page, "hexIdText"), own);

        typeHexId(s.page, typed);
        prompts.clear();
        child<QPushButton>(s.page, "progButton")->click();
        QCOMPARE(pageTexts(prompts), QStringList(refusal));
        QVERIFY(prompts.requests().last().informativeText.startsWith("Nothing was written.\n"));
        QCOMPARE(lineText(s.page, "hexIdText"), own);
        QTest::qWait(300);
        QVERIFY(idle(s.host->mainWindow()));
        QCOMPARE(ULogSql().execQuery("SELECT count(*) FROM Programming"), QStringLiteral("0"));

        // As the beacon holds it: written back and recorded.
        prompts.clear();
        child<QPushButton>(s.page, "progButton")->click();
        QVERIFY(programmed(s, ownLiveCode()));
        QCOMPARE(ULogSql().execQuery("SELECT HexID FROM Programming"), own);
        QCOMPARE(pageTexts(prompts), QStringList());
    }
};

QTEST_MAIN(TestDealerIdentity)
#include "test_dealer_identity.moc"
