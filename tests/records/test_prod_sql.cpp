// The product catalogue reader on a real Products.db in a temporary machine-wide folder.
#include "ULogSql.h"
#include "UPrefSql.h"
#include "UProdSql.h"
#include "qt_test_env.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {
// The battery value is text so that the rows can also put "" and "x" into the INTEGER column
// BatteryYears, which SQLite accepts.
struct Row
{
    const char *name;
    int z;
    const char *brand, *pcb, *project, *type, *tac, *part, *battery;
};

// Database order differs from Z-number order on purpose.
const Row kRows[] = {
    {"Alpha", 20, "North", "PCB-1", "Proj1", "EPIRB", "111;222", "PN-1", "10"},
    {"Bravo", 10, "North", "PCB-2", "Proj1", "PLB", "", "PN-SHARED", "7"},
    {"Charlie", 20, "South", "PCB-1", "Proj2", "ELT", "333;;444", "PN-SHARED", ""},
    {"Delta", 5, "North", "PCB-1", "Proj2", "PLB", "555", "PN-4", "x"},
    {"Echo", 30, "West", "PCB-3", "Proj1", "EPIRB", "666", "PN-5", "6"},
};
}

// initTestCase() writes the catalogue once and the other slots only read it. Slots that need
// another catalogue point XDG_CONFIG_DIRS elsewhere and set it back at their end, since the
// variable holds for the whole process.
class TestProdSql : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;

    QString catalogue() const { return env.machineDir() + QStringLiteral("/Products.db"); }

private slots:
    void initTestCase()
    {
        QVERIFY(env.setUp());
        QVERIFY(QDir().mkpath(env.machineDir()));
        {
            // The fixture has its own connection name, apart from the wrapper's
            // "Product_Connection". The block around it destroys the query and the database handle
            // before removeDatabase(), which otherwise warns that the connection is still in use.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "fixture");
            db.setDatabaseName(catalogue());
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY2(q.exec("CREATE TABLE Product (ProductName TEXT, ZNumber INTEGER, Brand TEXT, "
                            "PCB TEXT, ProjectName TEXT, BeaconType TEXT, UPCA TEXT, EAN TEXT, "
                            "FCCID TEXT, TAC TEXT, PartNumber TEXT, Options TEXT, BatteryYears "
                            "INTEGER, CanadaIC TEXT, BodyMark TEXT, Protocols TEXT, "
                            "EUNotifiedBody TEXT)"),
                     qPrintable(q.lastError().text()));
            for (const Row &r : kRows) {
                // Options and Protocols are the same in every row. Columns not named here, such as
                // UPCA and EAN, stay NULL.
                q.prepare("INSERT INTO Product (ProductName, ZNumber, Brand, PCB, ProjectName, "
                          "BeaconType, TAC, PartNumber, BatteryYears, Options, Protocols) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'GNSS;AIS', 'P1;P2')");
                // The placeholders are filled by position, so this list must keep the order of the
                // nine bound columns above.
                for (const QVariant &v : QVariantList{r.name, r.z, r.brand, r.pcb, r.project,
                                                      r.type, r.tac, r.part, r.battery})
                    q.addBindValue(v);
                QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
            }
            db.close();
        }
        QSqlDatabase::removeDatabase("fixture");
    }

    // The ten list queries: order, distinct brands, no box.
    void lists()
    {
        // The answerer closes a box that should not have appeared, so the test fails on the count
        // at the end and does not hang in a modal loop.
        VessoraQtTest::ModalAnswerer answerer;
        UProdSql sql;
        QCOMPARE(sql.productsByZNumber(20), QStringList({"Alpha", "Charlie"}));
        // The order is by Z number: Delta 5, Bravo 10, Alpha 20, the reverse of the order in which
        // they were inserted.
        QCOMPARE(sql.productsByBrand("North"), QStringList({"Delta", "Bravo", "Alpha"}));
        QCOMPARE(sql.productsByPcbAndZNumber("PCB-1", 20), QStringList({"Alpha", "Charlie"}));
        QCOMPARE(sql.productsByBrandAndZNumber(20, "North"), QStringList({"Alpha"}));
        QCOMPARE(sql.productsByBrandAndProject("Proj2", "North"), QStringList({"Delta"}));
        // This list is not ordered by Z number: Alpha with 20 comes before Delta with 5.
        QCOMPARE(sql.productsByBrandAndPcb("North", "PCB-1"), QStringList({"Alpha", "Delta"}));
        QCOMPARE(sql.brands(), QStringList({"North", "South", "West"}));
        QCOMPARE(sql.brandsByZNumber(20), QStringList({"North", "South"}));
        // PCB-1 is used by Alpha, Charlie and Delta, that is North, South and North again; each
        // brand is given once.
        QCOMPARE(sql.brandsByPcb("PCB-1"), QStringList({"North", "South"}));
        QCOMPARE(sql.brandsByProject("Proj1"), QStringList({"North", "West"}));
        // The list queries answer an empty list when nothing matches, whereas getTacList() answers
        // a list with one empty string.
        QCOMPARE(sql.productsByBrand("Nobody"), QStringList());
        // Caller values are bound: SQL text in a value matches nothing.
        QCOMPARE(sql.productsByBrand("North' OR '1'='1"), QStringList());
        QCOMPARE(answerer.count(), 0);
    }

    // Single-value getters: the ';'-joined answers and one "Info" box per query.
    void getters()
    {
        // The callback below holds a reference to this list, so the list is declared first and
        // outlives the answerer.
        QStringList titles;
        VessoraQtTest::ModalAnswerer answerer([&titles](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (!box)
                return false;
            titles << box->windowTitle() + QLatin1Char('|') + box->text()
                          + (box->icon() == QMessageBox::Warning ? "|warning" : "|other");
            return VessoraQtTest::ModalAnswerer::closeMessageBox(w);
        });
        UProdSql sql;
        QCOMPARE(sql.getTacList("Alpha"), QStringList({"111", "222"}));
        QCOMPARE(sql.getTacList("Bravo"), QStringList({""}));
        // An empty part between two separators is kept, so "333;;444" gives three entries and the
        // later ones keep their positions.
        QCOMPARE(sql.getTacList("Charlie"), QStringList({"333", "", "444"}));
        // Two products share this part number, and their names come back in one string joined with
        // ';'.
        QCOMPARE(sql.productByPartNumber("PN-SHARED"), QStringLiteral("Bravo;Charlie"));
        QCOMPARE(sql.getZNumber("Delta"), 5);
        QCOMPARE(sql.getBatteryYears("Alpha"), 10);
        QCOMPARE(sql.getBatteryYears("Delta"), 0); // "x" is no number
        QCOMPARE(sql.getProtocols("Echo"), QStringList({"P1", "P2"}));
        QCOMPARE(sql.getOptions("Echo"), QStringLiteral("GNSS;AIS"));
        // PCB-1 has the Z numbers 20, 20 and 5. The smallest is given, compared as numbers: as
        // text, "20" would come before "5".
        QCOMPARE(sql.firstZNumberByPcb("PCB-1"), QStringLiteral("5"));
        // Ten getter calls were made above, each with one box.
        QCOMPARE(titles.size(), 10);

        titles.clear();
        QCOMPARE(sql.getZNumber("Nobody"), 0);
        // With no matching row nothing follows "RESPONSE ", and the number getter answers 0.
        QCOMPARE(titles, QStringList({"Info|QUERY SELECT ZNumber FROM Product WHERE ProductName = "
                                      "'Nobody' / RESPONSE |warning"}));

        // A Z number without products: "" at once, no box; else the first product's value.
        titles.clear();
        QCOMPARE(sql.beaconTypeByZNumber(99), QString());
        QCOMPARE(sql.pcbByZNumber(99), QString());
        QCOMPARE(titles.size(), 0);
        // Alpha (EPIRB) and Charlie (ELT) both have Z number 20; the value of Alpha, the first in
        // the list for that number, is given.
        QCOMPARE(sql.beaconTypeByZNumber(20), QStringLiteral("EPIRB"));
        QCOMPARE(sql.pcbByZNumber(10), QStringLiteral("PCB-2"));
        QCOMPARE(titles.size(), 2);

        // A name holding quotes and SQL text is a value, not part of the statement.
        QCOMPARE(sql.getZNumber("x' OR '1'='1"), 0);
        QCOMPARE(sql.getPartNumber("Alpha'; DROP TABLE Product; --"), QString());
        // The three brands are still there, so the DROP TABLE inside the name was not run.
        QCOMPARE(sql.brands().size(), 3);
    }

    // Making and deleting wrappers reuses each class's one connection without Qt's warnings.
    void connectionReused()
    {
        // The preference and log wrappers keep their files in the per-user folder and do not make
        // that folder themselves.
        QVERIFY(QDir().mkpath(env.userDir()));
        VessoraQtTest::LogCapture log;
        for (int i = 0; i < 3; ++i) {
            auto *a = new UProdSql;
            auto *b = new UProdSql; // two live readers share the connection
            // The answer is kept and compared only after both deletes, because a failing QCOMPARE
            // returns at once and would leave the wrappers alive.
            const QStringList brands = a->brands();
            delete a;
            delete b;
            QCOMPARE(brands.size(), 3);
            delete new UPrefSql;
            delete new ULogSql;
        }
        for (const char *name : {"Product_Connection", "Preferences", "Local_Logs_Connection"}) {
            QCOMPARE(QSqlDatabase::connectionNames().count(name), 1);
            // The name stays registered after the last wrapper is gone, but the connection is
            // closed. The false argument matters: without it database() would open the connection
            // itself.
            QVERIFY(!QSqlDatabase::database(name, false).isOpen());
        }
        // Qt warns with these words when a connection name is added a second time, and when a
        // connection is removed while a handle or query still uses it.
        QCOMPARE(log.containing("duplicate"), QStringList());
        QCOMPARE(log.containing("still in use"), QStringList());
    }

    // A wrapper made and deleted while another of its class lives (a page's helper inside a
    // loop over a reader) leaves the shared connection open for the one that stays.
    void connectionOutlivesOtherWrappers()
    {
        QVERIFY(QDir().mkpath(env.userDir()));
        {
            UProdSql reader;
            delete new UProdSql;
            // The reader was made first, so this query works only if deleting the second wrapper
            // did not close the connection they share.
            QCOMPARE(reader.brands().size(), 3);
        }
        {
            UPrefSql prefs;
            delete new UPrefSql;
            prefs.setPrinter(QStringLiteral("Queue A"));
            QCOMPARE(prefs.getPrinter(), QStringLiteral("Queue A"));
        }
        {
            ULogSql log;
            delete new ULogSql;
            log.addProgramming({"7", "Model", "Brand", "HEX7", "1", "99"});
            QVERIFY(log.serialExistsForHexId(QStringLiteral("HEX7")));
        }
        // Once the last wrapper of a class has gone out of scope, its connection must be closed.
        for (const char *name : {"Product_Connection", "Preferences", "Local_Logs_Connection"})
            QVERIFY2(!QSqlDatabase::database(name, false).isOpen(), name);
    }

    // Without Products.db nothing is created and every query answers empty.
    void missingCatalogue()
    {
        const QString other = env.root() + QStringLiteral("/other-etc");
        // The folder exists but holds no Products.db. SQLite would by default create the missing
        // file on opening, and the check after the block would find it.
        QVERIFY(QDir().mkpath(other + QStringLiteral("/Vessora")));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(other));
        {
            VessoraQtTest::ModalAnswerer answerer;
            UProdSql sql;
            QCOMPARE(sql.brands(), QStringList());
            QCOMPARE(sql.productsByZNumber(20), QStringList());
            QCOMPARE(sql.getZNumber("Alpha"), 0);
            QCOMPARE(sql.getTacList("Alpha"), QStringList({""}));
            // Of the four queries only getZNumber() and getTacList() show a box; the two list
            // queries stay silent.
            QCOMPARE(answerer.count(), 2);
        }
        QVERIFY(!QFile::exists(other + QStringLiteral("/Vessora/Products.db")));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(env.xdgConfigDirs()));
        UProdSql back;
        // A reader made after the variable is set back finds the first catalogue again, although
        // the connection name is the same.
        QCOMPARE(back.brands().size(), 3);
    }

    // The catalogue shipped with the program holds the families the pages know.
    void sampleCatalogue()
    {
        const QString sample = qEnvironmentVariable("VESSORA_BIN_DIR") + "/Products.db";
        if (!QFile::exists(sample))
            QSKIP("the sample catalogue is not built (no sqlite3)");
        const QString dir = env.root() + QStringLiteral("/sample-etc");
        QVERIFY(QDir().mkpath(dir + QStringLiteral("/Vessora")));
        // The sample is copied to the place where the reader looks for a catalogue, so the tests
        // work on a copy.
        QVERIFY(QFile::copy(sample, dir + QStringLiteral("/Vessora/Products.db")));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(dir));
        {
            VessoraQtTest::ModalAnswerer answerer;
            UProdSql sql;
            const QStringList brands = sql.brands();
            for (const char *b : {"Halvern", "Brisko", "Umbrane", "Selka"})
                QVERIFY2(brands.contains(b), b);
            // value(0) gives an empty string when the list is empty, so a missing product shows up
            // as a failed comparison.
            QCOMPARE(sql.productsByZNumber(0x8001).value(0), QStringLiteral("Tarn2 K7M ELT"));
            QVERIFY(!sql.productsByZNumber(0x8002).isEmpty());
            // The part number must belong to exactly one product, since several names would come
            // back joined with ';' and match no product. On the list, contains() asks for a whole
            // entry equal to "103"; on the options string below, it accepts a part of the text.
            QVERIFY(sql.getTacList(sql.productByPartNumber("1030-8001")).contains("103"));
            QVERIFY(sql.getOptions(sql.productsByZNumber(0x8000).first()).contains("AIS"));
            QVERIFY(sql.getOptions("Lumo PLB GNSS").contains("GNSS"));
        }
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(env.xdgConfigDirs()));
    }
};

// The slots show and answer message boxes, which need the application object that this macro
// creates.
QTEST_MAIN(TestProdSql)
#include "test_prod_sql.moc"
