// The marine factory page against the private PostgreSQL ticket server: the server picture
// and its retry, serial numbers from the CSN pool (also after a number whose commit outlasted
// the wait), and the "Reset", "Prog" and "Print" rows.
#include "MainWindow.h"
#include "PageHost.h"
#include "PgTestServer.h"
#include "PrintChoiceDialog.h"
#include "UBoundedStatement.h"
#include "board_read_standin.h"
#include "factoryMessage.h"
#include "factory_fixture.h"
#include "printClass.h"
#include "qt_test_env.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHostInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include <memory>

using namespace PagesMoreFixture;
using namespace FactoryFixture;

class TestFactoryServer : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    VessoraPg::TestServer pg;
    std::unique_ptr<PromptRecorder> prompts;
    std::unique_ptr<PageHost> host;
    MwFactoryTab *page = nullptr;

    QPushButton *button(const char *name) { return child<QPushButton>(page, name); }
    QString text(const char *name) { return lineText(page, name); }
    QLabel *picture() { return child<QLabel>(page, "databaseLabel"); }

    void connectBeacon(const QString &pcb, const QString &esn,
                       const QString &liveCode = sampleLiveCode)
    {
        Beacon b;
        b.pcb = pcb;
        b.esn = esn;
        b.liveCode = liveCode;
        emit host->mainWindow()->sigClearInfos();
        emit host->mainWindow()->sigSetInfos(fields(b));
        emit host->mainWindow()->sigSetEnable(true);
    }

    bool operationsEnabled()
    {
        return button("progButton")->isEnabled() && button("resetButton")->isEnabled()
            && button("printButton")->isEnabled();
    }
    // Program and Print off while the serial number is unsettled; a history reset needs none.
    bool operationsDisabled()
    {
        return !button("progButton")->isEnabled() && button("resetButton")->isEnabled()
            && !button("printButton")->isEnabled();
    }

    int countWithText(const QString &text) const
    {
        int n = 0;
        for (const UPromptRequest &r : prompts->requests())
            n += r.text == text;
        return n;
    }

    // The last "Unusable CSN" box names that pool answer.
    bool unusableCsnNamed(const QString &answer) const
    {
        const QList<UPromptRequest> all = prompts->requests();
        for (int i = all.size() - 1; i >= 0; --i) {
            if (all.at(i).text == QLatin1String("Unusable CSN"))
                return all.at(i).informativeText.contains(QLatin1Char('"') + answer + QLatin1Char('"'));
        }
        return false;
    }

    QString sql(const QString &database, const QString &statement)
    {
        return pg.psqlOrWarn(database, statement);
    }

    QString records(const QString &ref)
    {
        return sql("beacons", "SELECT beaconid, hexid, beacon_type, battery_exp, csn, batchnumber, "
                              "nb_year, part_number, nb_mark, coded_protocol, mid, prog_version, "
                              "changed_by FROM prog_records_new WHERE ref = '" + ref + "'");
    }

private slots:
    void initTestCase()
    {
        const QString failed = setUpCatalogue(
            env,
            {{"Corda AIS Auto", 128, "Halvern", "EPIRB", "GNSS;AIS;121.5;AUTORELEASE", "289", 10,
              "Standard Location EPIRB SN", "CRD-2", "2510-0128-A", "CRD2", "Corda"},
             {"Corda Auto", 129, "Halvern", "EPIRB", "GNSS;121.5;AUTORELEASE", "290", 10,
              "Standard Location EPIRB SN", "CRD-2", "2510-0129-A", "CRD1", "Corda"}});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QVERIFY(writeWorkingFiles({"MID - Country", "232 - United Kingdom"}));
        QVERIFY2(pg.start({128}), qPrintable(pg.lastError()));
        QVERIFY(pg.writeSiteSettings(env.machineDir()));
        sql("ticket_machine", "DELETE FROM halvern_z128; INSERT INTO halvern_z128 (id) VALUES (359), (360)");
        MwFactoryTab::setProgramFolder(env.root() + QStringLiteral("/program"));
        QVERIFY(writeVqx("128", "1,product/nvram_layout_version,0x38\r\n"));
        printClass::setLibraryPath(QStringLiteral(STANDIN_PRINTER_DIR "/LabelPrinter"));
    }

    void init()
    {
        prompts.reset(new PromptRecorder);
        host.reset(new PageHost(QStringLiteral("factory")));
        page = qobject_cast<MwFactoryTab *>(host->page());
        QVERIFY(page);
        new BoardReadStandIn<MwFactoryTab>(host->mainWindow(), page, page);
    }

    void cleanup()
    {
        host.reset();
        page = nullptr;
        prompts.reset();
    }

    // Green 800 ms after construction; red when the server stops, with the retry question;
    // green again after the retry once the server is back.
    void serverPicture()
    {
        QVERIFY(showsPicture(picture(), "images/serverRed.png"));
        QTRY_VERIFY_WITH_TIMEOUT(page->isServerReachable(), 30000);
        QVERIFY(showsPicture(picture(), "images/serverGreen.png"));

        QVERIFY(pg.pause());
        page->slotTimeOut();
        QVERIFY(!page->isServerReachable());
        QVERIFY(showsPicture(picture(), "images/serverRed.png"));
        QCOMPARE(countWithText("Server not reachable."), 1);
        QVERIFY(pg.resume());
        QTRY_VERIFY_WITH_TIMEOUT(page->isServerReachable(), 30000);
        QVERIFY(showsPicture(picture(), "images/serverGreen.png"));
        QCOMPARE(countWithText("Server not reachable."), 1);
    }

    void csnFromPool()
    {
        page->slotTimeOut();
        QVERIFY(page->isServerReachable());
        // No CSN on the beacon: the pool's lowest free number, "-A".
        connectBeacon("0012345", "");
        QCOMPARE(text("csnSnText"), QString("000359"));
        QCOMPARE(page->esnText(), QString("000359-A"));
        QVERIFY(operationsEnabled());
        QCOMPARE(sql("ticket_machine", "SELECT beaconid FROM halvern_z128 WHERE id = 359"),
                 QString("0012345"));
        // Its own pool number again: taken from the pool, not allocated twice.
        connectBeacon("0012345", "");
        QCOMPARE(page->esnText(), QString("000359-A"));
        QCOMPARE(sql("ticket_machine", "SELECT count(*) FROM halvern_z128 WHERE beaconid = '0012345'"),
                 QString("1"));
        // The same number on the beacon: nothing asked.
        connectBeacon("0012345", "000359-0031");
        QVERIFY(operationsEnabled());
        QCOMPARE(countWithText("CSN ERROR"), 0);

        // Another number on the beacon: No leaves it and disables the operations; Yes takes
        // the pool's.
        prompts->setYesNo(QMessageBox::No);
        connectBeacon("0012345", "000123-0031");
        QCOMPARE(countWithText("CSN ERROR"), 1);
        QCOMPARE(prompts->requests().last().informativeText,
                 QString("Mismatch between beacon CSN (000123)\nand database (359).\nOverwrite beacon CSN?"));
        QVERIFY(operationsDisabled());
        QCOMPARE(text("csnSnText"), QString("000123"));
        prompts->setYesNo(QMessageBox::Yes);
        connectBeacon("0012345", "000123-0031");
        QCOMPARE(text("csnSnText"), QString("000359"));
        QCOMPARE(page->esnText(), QString("000359-A"));
        QVERIFY(operationsEnabled());
        // A later view of the connection (a history reset) that reads the beacon's old ESN
        // keeps the pool's number; one that reads another ESN (Program wrote it) shows that.
        Beacon again;
        again.pcb = QStringLiteral("0012345");
        again.esn = QStringLiteral("000123-0031");
        emit host->mainWindow()->sigSetInfos(fields(again));
        QCOMPARE(text("csnSnText"), QString("000359"));
        QCOMPARE(page->esnText(), QString("000359-A"));
        again.esn = QStringLiteral("000359-0033");
        emit host->mainWindow()->sigSetInfos(fields(again));
        QCOMPARE(page->esnText(), QString("000359-0033"));
        QCOMPARE(countWithText("CSN ERROR"), 2);

        // A beacon CSN the pool does not know: Yes allocates a new one, keeping the suffix.
        connectBeacon("0012346", "000777-0031");
        QCOMPARE(page->esnText(), QString("000360-0031"));
        QVERIFY(operationsEnabled());

        // The pool is empty: the operator is told which pool has no number left; the fields keep
        // their values, Program and Print stay off, the server stays reachable.
        const QString emptyPool = QStringLiteral("Pool Z128 has no free CSN left.");
        connectBeacon("0012347", "");
        QCOMPARE(countWithText(emptyPool), 1);
        QCOMPARE(text("csnSnText"), QString());
        QCOMPARE(page->esnText(), QString());
        QVERIFY(operationsDisabled());
        QVERIFY(page->isServerReachable());
        QVERIFY(showsPicture(picture(), "images/serverGreen.png"));

        // A pool answer above 999999 is named to the operator, counts as a mismatch and is
        // never taken.
        sql("ticket_machine", "INSERT INTO halvern_z128 (id, beaconid) VALUES (1280001, '0012348')");
        prompts->setYesNo(QMessageBox::No);
        connectBeacon("0012348", "");
        QCOMPARE(countWithText("Unusable CSN"), 1);
        QVERIFY(unusableCsnNamed("1280001"));
        QCOMPARE(countWithText("CSN ERROR"), 4);
        QCOMPARE(text("csnSnText"), QString());
        QVERIFY(operationsDisabled());
        // Likewise a new number above 999999 handed out for a board without one.
        sql("ticket_machine", "INSERT INTO halvern_z128 (id) VALUES (1280002)");
        connectBeacon("0012350", "");
        QCOMPARE(countWithText("Unusable CSN"), 2);
        QVERIFY(unusableCsnNamed("1280002"));
        QCOMPARE(text("csnSnText"), QString());
        QVERIFY(operationsDisabled());
        // Two numbers for one board: a mismatch too.
        sql("ticket_machine", "INSERT INTO halvern_z128 (id, beaconid) VALUES (361, '0012346')");
        connectBeacon("0012346", "000360-0031");
        QCOMPARE(countWithText("CSN ERROR"), 5);
        QVERIFY(operationsDisabled());
        // A beacon CSN the pool does not know, overwritten while the pool is empty: told too.
        prompts->setYesNo(QMessageBox::Yes);
        connectBeacon("0012351", "000777-0031");
        QCOMPARE(countWithText("CSN ERROR"), 6);
        QCOMPARE(countWithText(emptyPool), 2);
        QCOMPARE(text("csnSnText"), QString("000777"));
        QVERIFY(operationsDisabled());

        // The server lost during the check: Program and Print off, the server tested again.
        prompts->setYesNo(QMessageBox::No);
        QVERIFY(pg.pause());
        connectBeacon("0012349", "");
        QVERIFY(!page->isServerReachable());
        QVERIFY(operationsDisabled());
        QVERIFY(showsPicture(picture(), "images/serverRed.png"));
        QVERIFY(countWithText("Server not reachable.") >= 1);
        QVERIFY(pg.resume());
    }

    // The pool is keyed by the PCB identification: a board without one takes no number, so
    // two such boards never share one; a CSN of its own is kept.
    void csnNeedsPcbIdent()
    {
        sql("ticket_machine", "INSERT INTO halvern_z128 (id) VALUES (500)");
        page->slotTimeOut();
        QVERIFY(page->isServerReachable());
        prompts->setYesNo(QMessageBox::No);
        for (int board = 0; board < 2; ++board) {
            connectBeacon(QString(), QString());
            QCOMPARE(text("csnSnText"), QString());
            QVERIFY(operationsDisabled());
        }
        QCOMPARE(sql("ticket_machine", "SELECT count(*) FROM halvern_z128 WHERE beaconid = ''"),
                 QString("0"));
        QCOMPARE(sql("ticket_machine", "SELECT count(*) FROM halvern_z128 WHERE id = 500 AND "
                                       "beaconid IS NULL"),
                 QString("1"));
        connectBeacon(QString(), QStringLiteral("000359-0031"));
        QCOMPARE(text("csnSnText"), QString("000359"));
        QVERIFY(operationsEnabled());
        QCOMPARE(countWithText("CSN ERROR"), 0);
    }

    // A pool number whose commit outlasts the wait: the page hears "not confirmed", takes
    // nothing and tests the server again, which answers while the link still settles the
    // write (no outage); once the log tells that the number was written, the next check finds
    // it held by the board and takes no second one.
    void csnNotConfirmed()
    {
        const int limitMs = 1500;
        records::setStatementLimitMs(limitMs);
        page->slotTimeOut();
        QVERIFY(page->isServerReachable());
        const QString number =
            sql("ticket_machine", "SELECT min(id) FROM halvern_z128 WHERE beaconid IS NULL");
        QVERIFY(!number.isEmpty());
        // Held at COMMIT for 4 s, whatever the server's statement time-out says.
        sql("ticket_machine",
            "CREATE FUNCTION public.hold_commit() RETURNS trigger LANGUAGE plpgsql AS $$ "
            "DECLARE until timestamptz := clock_timestamp() + interval '4 seconds'; BEGIN "
            "WHILE clock_timestamp() < until LOOP BEGIN PERFORM pg_sleep(0.05); EXCEPTION "
            "WHEN query_canceled THEN NULL; END; END LOOP; RETURN NULL; END $$;"
            "CREATE CONSTRAINT TRIGGER hold_commit AFTER UPDATE ON halvern_z128 DEFERRABLE "
            "INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION public.hold_commit()");

        VessoraQtTest::LogCapture log;
        prompts->setYesNo(QMessageBox::No);
        connectBeacon("0012360", "");
        QVERIFY(log.lines().contains("QPSQL ERROR: not confirmed"));
        QVERIFY(page->isServerReachable());
        QCOMPARE(countWithText("Server not reachable."), 0);
        QCOMPARE(text("csnSnText"), QString());
        QVERIFY(operationsDisabled());
        QTRY_VERIFY_WITH_TIMEOUT(!log.containing("not confirmed statement written: ").isEmpty(),
                                 30000);
        QVERIFY(log.containing("not confirmed statement rolled back").isEmpty());
        sql("ticket_machine", "DROP TRIGGER hold_commit ON halvern_z128");
        records::setStatementLimitMs(0);
        QTRY_VERIFY_WITH_TIMEOUT(!records::connectionBusy("Ticket_Connection"), 60000);

        page->slotTimeOut();
        QVERIFY(page->isServerReachable());
        connectBeacon("0012360", "");
        QCOMPARE(page->esnText(), QStringLiteral("%1-A").arg(number.toInt(), 6, 10, QLatin1Char('0')));
        QVERIFY(operationsEnabled());
        QCOMPARE(sql("ticket_machine", "SELECT string_agg(id::text, ';') FROM halvern_z128 WHERE "
                                       "beaconid = '0012360'"),
                 number);
    }

    void historyReset()
    {
        page->slotTimeOut();
        QVERIFY(page->isServerReachable());
        QSignalSpy reset(page, &MwFactoryTab::sigResetFactory);
        connectBeacon("0012345", "000359-0031");
        child<QSpinBox>(page, "battMonthSpin")->setValue(6);
        child<QSpinBox>(page, "battYearSpin")->setValue(2029);
        child<QLineEdit>(page, "batchEdit")->setText("77");
        prompts->setYesNo(QMessageBox::No);
        button("resetButton")->click();
        QCOMPARE(reset.count(), 0);
        QCOMPARE(prompts->requests().last().defaultButton, QMessageBox::No);
        prompts->setYesNo(QMessageBox::Yes);
        button("resetButton")->click();
        QCOMPARE(reset.count(), 1);
        QCOMPARE(records("Reset"),
                 QStringList({"128-000359", "1D0C9082CEFFBFF", "Halvern Corda AIS Auto", "06/2029",
                              "0012345", "77", "", "2510-0128-A", "", "", "", "VSR 2.1.1",
                              QHostInfo::localHostName()})
                     .join('|'));
    }

    void programmingAndPrintRecords()
    {
        page->slotTimeOut();
        connectBeacon("0012345", "000359-A");
        button("progButton")->click();
        QVERIFY(page->isProgrammed());
        QCOMPARE(records("Unprog"),
                 QStringList({"128-000359", "1D0C9082CEFFBFF", "Halvern Corda AIS Auto", "",
                              "0012345", "", "", "2510-0128-A", "CRD2", "", "", "VSR 2.1.1",
                              QHostInfo::localHostName()})
                     .join('|'));
        child<QCheckBox>(page, "atpBox")->click();
        button("progButton")->click();
        QVERIFY(records("Prog").startsWith("128-000359|"));

        PrintLog log(env.tmp() + QStringLiteral("/print.log"));
        child<QSpinBox>(page, "battMonthSpin")->setValue(6);
        child<QSpinBox>(page, "battYearSpin")->setValue(2029);
        QCOMPARE(printFirstDocument(page), 1);
        QCOMPARE(log.calls().size(), 1);
        QCOMPARE(records("Print"),
                 QStringList({"128-000359", "1D0C9082CEFFBFF", "Halvern Corda AIS Auto", "06/2029",
                              "0012345", "", "", "2510-0128-A", "CRD2", "", "", "VSR 2.1.1",
                              QHostInfo::localHostName()})
                     .join('|'));
        // A cancelled job makes no record.
        {
            VessoraQtTest::ModalAnswerer answerer([](QWidget *w) {
                auto *dialog = qobject_cast<PrintChoiceDialog *>(w);
                if (!dialog)
                    return false;
                dialog->reject();
                return true;
            });
            button("printButton")->click();
        }
        QCOMPARE(sql("beacons", "SELECT count(*) FROM prog_records_new WHERE ref = 'Print'"), QString("1"));
    }

    // Program "Corda Auto", then "Corda AIS Auto" chosen (Default shows its ID): Print asks
    // "Beacon has not been programmed.", and the "Print" and "Reset" rows name what the beacon
    // holds, the programmed product and its ID, not the one shown.
    void printAndResetRecordWhatTheBeaconHolds()
    {
        QVERIFY(writeVqx("129", "1,product/nvram_layout_version,0x38\r\n"));
        sql("beacons", "DELETE FROM prog_records_new");
        const QString written = factoryMessage::hexIdFromMessage(
            factoryMessage::defaultMessage("Standard Location EPIRB SN", 232, 359, {"290"}));
        const QString shown = factoryMessage::hexIdFromMessage(
            factoryMessage::defaultMessage("Standard Location EPIRB SN", 232, 359, {"289"}));
        page->slotTimeOut();
        connectBeacon("0012345", "000359-A");
        child<QCheckBox>(page, "atpBox")->click(); // the programmed form
        QVERIFY(child<QCheckBox>(page, "defaultHexIdBox")->isChecked());
        child<QComboBox>(page, "versionBox")->setCurrentText("Corda Auto");
        QCOMPARE(text("hexIdText"), written);
        button("progButton")->click();
        QVERIFY(page->isProgrammed());
        auto rows = [this](const char *ref) {
            return sql("beacons", QStringLiteral("SELECT beaconid || '|' || hexid || '|' || beacon_type "
                                                 "|| '|' || part_number FROM prog_records_new WHERE "
                                                 "ref = '%1'")
                                      .arg(QLatin1String(ref)))
                .trimmed();
        };
        const QString held = "129-000359|" + written + "|Halvern Corda Auto|2510-0129-A";
        QCOMPARE(rows("Prog"), held);

        child<QComboBox>(page, "versionBox")->setCurrentText("Corda AIS Auto");
        QCOMPARE(text("hexIdText"), shown);
        QVERIFY(!page->isProgrammed());
        PrintLog log(env.tmp() + QStringLiteral("/print.log"));
        prompts->clear();
        QCOMPARE(printFirstDocument(page), 1);
        QCOMPARE(countWithText("Beacon has not been programmed."), 1);
        QCOMPARE(log.calls().at(0).data.at(0), QString("Corda Auto"));
        QCOMPARE(rows("Print"), held);
        button("resetButton")->click();
        QCOMPARE(rows("Reset"), held);
    }

    // The server stopped, the retry declined, the server back: the next record tests the
    // server first and is written, without a second question.
    void recordAfterDeclinedOutage_data()
    {
        QTest::addColumn<QString>("ref");
        QTest::newRow("Program") << QStringLiteral("Prog");
        QTest::newRow("Print") << QStringLiteral("Print");
        QTest::newRow("Reset Factory") << QStringLiteral("Reset");
    }

    void recordAfterDeclinedOutage()
    {
        QFETCH(QString, ref);
        sql("ticket_machine", "DELETE FROM halvern_z128 WHERE id = 700; "
                              "INSERT INTO halvern_z128 (id, beaconid) VALUES (700, '0012370')");
        const QString rows = "SELECT count(*) FROM prog_records_new WHERE beaconid = '128-000700' "
                             "AND ref = '" + ref + "'";
        page->slotTimeOut();
        QVERIFY(page->isServerReachable());
        // The beacon's own ID carries its serial number.
        connectBeacon("0012370", "000700-0031",
                      factoryMessage::defaultMessage("Standard Location EPIRB SN", 232, 700, {"289"})
                          + "00007B141226FFFFFF1234AA");
        QVERIFY(operationsEnabled());

        prompts->setYesNo(QMessageBox::No);
        QVERIFY(pg.pause());
        page->slotTimeOut();
        QVERIFY(!page->isServerReachable());
        QVERIFY(pg.resume());
        prompts->setYesNo(QMessageBox::Yes);

        if (ref == QLatin1String("Prog")) {
            button("progButton")->click();
            QVERIFY(page->isProgrammed());
        } else if (ref == QLatin1String("Reset")) {
            button("resetButton")->click();
        } else {
            QCOMPARE(printFirstDocument(page), 1);
        }
        QCOMPARE(sql("beacons", rows), QString("1"));
        QVERIFY(page->isServerReachable());
        QVERIFY(showsPicture(picture(), "images/serverGreen.png"));
        QCOMPARE(countWithText("Server not reachable."), 1);
    }
};

QTEST_MAIN(TestFactoryServer)
#include "test_factory_server.moc"
