// End to end: the page host against the beacon simulator. The dealer page shows the beacon
// read by the main window, Generate builds a new LiveCode with the real coder library, and
// Program writes it through the main window into the simulator's NVRAM; the page's texts stay
// whole with the values read back.
#include "HexIDialog.h"
#include "MwDealerTab.h"
#include "dialog_helpers.h"
#include "PageHost.h"
#include "liveCode.h"
#include "pages_more_fixture.h"
#include "session_fixture.h"
#include "text_fit.h"

#include <QComboBox>
#include <algorithm>
#include <QLineEdit>

using namespace PagesMoreFixture;
using namespace SessionTest;

class TestDealerBeacon : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;

private slots:
    void initTestCase()
    {
        VessoraQtTest::useDesktopFont();
        QVERIFY(env.setUp());
        QVERIFY(VessoraQtTest::installCountryTable());
        QVERIFY(QDir().mkpath(env.machineDir()));
        QString error;
        QVERIFY2(writeCatalogue(env.machineDir() + QStringLiteral("/Products.db"),
                                {{"Corda AIS Auto", 128, "Halvern", "EPIRB", "GNSS;AIS;121.5",
                                  "251", 10, "Standard Location EPIRB SN;Standard Location MMSI"},
                                 {"Corda AIS Auto 8000", 0x8000, "Halvern", "EPIRB", "GNSS;AIS;121.5",
                                  "251", 10, "Standard Location EPIRB SN;Standard Location MMSI"}},
                                &error),
                 qPrintable(error));
        HexDialogTest::useProgramCoder();
    }

    void programsTheLiveCode()
    {
        const QByteArray layout = sampleLayout();
        QVERIFY(!layout.isEmpty());
        auto sim = startBeacon(env, QStringLiteral("xml/nv_56.xml"), layout);
        QVERIFY(sim);

        PromptRecorder prompts;
        // The hex-ID dialog is accepted; any other modal window is named and closed, so that an
        // unexpected one fails the test instead of blocking it.
        QStringList ids;
        QStringList unexpected;
        const auto acceptHexId = acceptHexIdDialog(&ids);
        VessoraQtTest::ModalAnswerer answerer([&](QWidget *w) {
            // The shown main window's own form is window-modal.
            if (qobject_cast<MainWindow *>(w))
                return false;
            if (acceptHexId(w))
                return true;
            unexpected << QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ')
                              + w->windowTitle();
            qWarning("unexpected modal window: %s", qPrintable(unexpected.last()));
            if (auto *dialog = qobject_cast<QDialog *>(w))
                dialog->reject();
            else
                w->close();
            return true;
        });
        PageHost host(QStringLiteral("dealer"));
        auto *page = qobject_cast<MwDealerTab *>(host.page());
        QVERIFY(page);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(page));
        MainWindow *window = host.mainWindow();
        QVERIFY2(connectWindow(window), qPrintable(unexpected.join(QLatin1String("; "))));
        QLineEdit *model = page->findChild<QLineEdit *>("modelText");
        // The sample layout's model code as the main window reads it (NVRAM byte order).
        QTRY_COMPARE(model->text(), QStringLiteral("32768"));
        QVERIFY(!page->findChild<QComboBox *>("versionBox")->currentText().isEmpty());
        QCOMPARE(page->findChild<QLineEdit *>("pcbSnText")->text(), QString("0012345"));
        QCOMPARE(page->liveCodeRecord(), QString::fromLatin1(hex(sim->value("perm/LiveCode/code"))));

        page->findChild<QPushButton *>("hexIdButton")->click();
        QCOMPARE(ids.size(), 3);
        QString record = ids.at(2) + liveCodeStamp("0012345");
        record += liveCodeTrailer(record);
        QCOMPARE(page->liveCodeRecord(), record);
        QVERIFY(QString::fromLatin1(hex(sim->committedValue("perm/LiveCode/code"))) != record);

        page->findChild<QPushButton *>("progButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(idle(window)
                                     && QString::fromLatin1(hex(sim->committedValue("perm/LiveCode/code")))
                                            == record,
                                 30000);
        // The main window read the field back: the page shows the new ID, every text whole.
        QTRY_COMPARE(page->findChild<QLineEdit *>("hexIdText")->text(), ids.at(0));
        VESSORA_VERIFY_TEXTS_WHOLE(page);
        // Only the main window's production page asks something: the ticket database it
        // tests and reads is not reachable here.
        QStringList texts = prompts.texts();
        texts.erase(std::remove_if(texts.begin(), texts.end(),
                                   [](const QString &t) {
                                       return t.startsWith(QLatin1String("Server not reachable."))
                                              || t.contains(QLatin1String("_ticket_machine"));
                                   }),
                    texts.end());
        QCOMPARE(texts, QStringList());
        QCOMPARE(unexpected, QStringList());
    }
};

QTEST_MAIN(TestDealerBeacon)
#include "test_dealer_beacon.moc"
