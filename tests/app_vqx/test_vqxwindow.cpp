// The main window against the beacon simulator: Read Item and Write Item of the tree page,
// export, change on the beacon, import and write back, verification after a reset and by the
// Verify button.
#include "MainWindow.h"
#include "MwTreeTab.h"
#include "beaconsim.h"
#include "nvLayoutParser.h"
#include "qt_test_env.h"
#include "quiet_prompts.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

const int kCom = 11;
const int kWaitMs = 60000;

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QPushButton *button(QWidget *w, const char *name)
{
    return VessoraQtTest::windowChild<QPushButton>(w, QLatin1String(name));
}

QString barColour(MainWindow *w)
{
    const QString sheet = w->findChild<QProgressBar *>("progressBar")->styleSheet();
    const int at = sheet.indexOf(QLatin1String("background-color:"));
    return at < 0 ? QString() : sheet.mid(at + 17).section(QLatin1Char('}'), 0, 0);
}

QString shown(MainWindow *w)
{
    return w->findChild<QTextBrowser *>("textBrowser")->toPlainText();
}

bool idle(MainWindow *w)
{
    return w->sessionState() == SessionPhase::Idle && button(w, "readAllButton")->isEnabled();
}

UNvField field(MainWindow *w, const QString &path)
{
    for (const UNvField &f : w->parameters())
        if (f.fullName() == path)
            return f;
    return UNvField();
}

std::vector<uint8_t> bytes(std::initializer_list<uint8_t> list) { return list; }

// Answers the next file dialog with `path` (an empty path cancels it) and every message box
// after it, recording their texts and detailed texts.
class Answers
{
public:
    QString fileForDialog;
    QStringList dialogTitles;
    QStringList dialogFolders;
    QStringList boxTexts;
    QStringList boxDetails;

    Answers()
        : answerer([this](QWidget *w) {
              if (auto *dialog = qobject_cast<QFileDialog *>(w)) {
                  dialogTitles << dialog->windowTitle();
                  dialogFolders << dialog->directory().absolutePath();
                  if (fileForDialog.isEmpty()) {
                      dialog->reject();
                  } else {
                      // Typed into the file name line, as an operator would.
                      dialog->findChild<QLineEdit *>("fileNameEdit")->setText(fileForDialog);
                      // Queued: an overwrite question opened by accept() is answered by a
                      // later look, not from inside this one.
                      QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
                  }
                  return true;
              }
              if (auto *box = qobject_cast<QMessageBox *>(w)) {
                  boxTexts << box->text();
                  boxDetails << box->detailedText();
                  // The overwrite question of the save dialog is answered Yes.
                  if (QAbstractButton *yes = box->button(QMessageBox::Yes))
                      yes->click();
                  else
                      box->accept();
                  return true;
              }
              return false;
          })
    {
    }

private:
    VessoraQtTest::ModalAnswerer answerer;
};

}

class TestVqxWindow : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    VessoraQtTest::QuietPrompts prompts; // the production page's ticket-database boxes
    std::unique_ptr<beaconsim::Simulator> sim;
    std::unique_ptr<MainWindow> window;

    // A beacon on the sample layout and a connected window that has read it.
    // `layoutText`: a layout of version 0x38 of the test's own for the window and the beacon.
    bool connectBeacon(beaconsim::Options options = {}, const QByteArray &layoutText = {})
    {
        window.reset();
        sim.reset();
        const QString layout = qEnvironmentVariable("VESSORA_SOURCE_DIR") + "/data/xml/nv_56.xml";
        if (!writeFile("xml/nv_56.xml", layoutText.isEmpty() ? readFile(layout) : layoutText))
            return false;
        if (!layoutText.isEmpty())
            options.layoutPath = QFileInfo("xml/nv_56.xml").absoluteFilePath().toStdString();
        if (!writeFile(env.userDir() + "/UserPref.txt",
                       "ComPortName,COM" + QByteArray::number(kCom) + "\r\nComPortBaud,115200"))
            return false;
        sim = std::make_unique<beaconsim::Simulator>(options);
        if (!sim->start() || !sim->exportCom(kCom))
            return false;
        window = std::make_unique<MainWindow>();
        window->show();
        button(window.get(), "connectButton")->click();
        return QTest::qWaitFor([this] { return idle(window.get()); }, kWaitMs);
    }

    MwTreeTab *page() const { return window->findChild<MwTreeTab *>(); }
    QTreeWidgetItem *treeItem(const QString &path) const
    {
        QTreeWidget *tree = page()->findChild<QTreeWidget *>("treeData");
        const QList<QTreeWidgetItem *> found =
            tree->findItems(path, Qt::MatchExactly | Qt::MatchRecursive, NvColFullName);
        return found.isEmpty() ? nullptr : found.first();
    }

private slots:
    void initTestCase() { QVERIFY(env.setUp()); }

    void cleanup()
    {
        window.reset();
        sim.reset();
        // Each test brings the reference files it needs.
        QDir(QStringLiteral("vqx/verify")).removeRecursively();
    }

    void readItemAndWriteItem()
    {
        QVERIFY(connectBeacon());
        QTreeWidget *tree = page()->findChild<QTreeWidget *>("treeData");
        QTreeWidgetItem *leo = treeItem("perm/leoChan");
        QVERIFY(leo);
        QCOMPARE(leo->text(NvColBeaconHex), QStringLiteral("0x0D"));

        // Write Item: Buffer Dec 20 gives Buffer Hex 14, which reaches the beacon alone.
        const std::vector<uint8_t> before = sim->committedImage();
        leo->setText(NvColBufferDec, "20");
        QCOMPARE(leo->text(NvColBufferHex), QStringLiteral("14"));
        tree->setCurrentItem(leo);
        button(page(), "writeButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(idle(window.get()) && sim->counters().framesCommit >= 1, kWaitMs);
        const std::vector<uint8_t> after = sim->committedImage();
        QCOMPARE(after.size(), before.size());
        for (size_t i = 0; i < after.size(); ++i) {
            if (i == 86)
                QCOMPARE(int(after[i]), 0x14);
            else
                QVERIFY2(after[i] == before[i], qPrintable(QString("byte %1 changed").arg(i)));
        }
        QTRY_COMPARE(leo->text(NvColBeaconHex), QStringLiteral("0x14"));
        QCOMPARE(field(window.get(), "perm/leoChan").beaconValue(), QStringLiteral("14"));

        // Read Item: of two values changed on the beacon only the chosen one is read.
        sim->setValue("perm/homerChan", bytes({0x55}));
        sim->setValue("perm/leoChan", bytes({0x33}));
        QTreeWidgetItem *homer = treeItem("perm/homerChan");
        tree->setCurrentItem(homer);
        page()->slotSetEnable(true);
        button(page(), "readButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(idle(window.get()) && homer->text(NvColBeaconHex) == "0x55", kWaitMs);
        QCOMPARE(field(window.get(), "perm/homerChan").beaconValue(), QStringLiteral("55"));
        QCOMPARE(field(window.get(), "perm/leoChan").beaconValue(), QStringLiteral("14"));
        QCOMPARE(leo->text(NvColBeaconHex), QStringLiteral("0x14"));
    }

    void exportChangeImportRestores()
    {
        beaconsim::Options options;
        // The layout's max (999999999): a value the file brings back.
        options.values["param/AIS/MMSI"] = bytes({0xFF, 0xC9, 0x9A, 0x3B}); // 0x3B9AC9FF
        QVERIFY(connectBeacon(options));
        const std::vector<uint8_t> exported = sim->committedImage();

        Answers answers;
        const QString file = env.work() + "/saved/beacon.vqx";
        QDir().mkpath(env.work() + "/saved");
        answers.fileForDialog = file;
        button(window.get(), "exportButton")->click();
        QTRY_COMPARE(shown(window.get()), QStringLiteral("Export Complete"));
        QCOMPARE(answers.dialogTitles, QStringList({"Save in File"}));
        const QByteArray text = readFile(file);
        QVERIFY(text.contains("1,product/nvram_layout_version,0x38\n"));
        QVERIFY(text.contains("1,param/AIS/MMSI,0x3B9AC9FF\n"));
        QVERIFY(text.contains("0,product/crc,0x"));

        // Change the beacon (also a history counter, which the file does not bring back).
        sim->setValue("perm/leoChan", bytes({0x21}));
        sim->setValue("perm/squelch_upper", bytes({0x34, 0x12}));
        sim->setValue("param/AIS/MMSI", bytes({0x00, 0x00, 0x00, 0x00}));
        sim->setValue("product/esn", std::vector<uint8_t>(15, 0x39));
        sim->setValue("history/ProductLifeLog/longSelfTestCount", bytes({0x07, 0x00}));
        button(window.get(), "readAllButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(idle(window.get()) && shown(window.get()) == "Read Done", kWaitMs);
        QCOMPARE(field(window.get(), "perm/leoChan").beaconValue(), QStringLiteral("21"));

        // Import, then write: the beacon holds the exported values again.
        answers.fileForDialog = file;
        button(window.get(), "importButton")->click();
        QTRY_COMPARE(shown(window.get()), QStringLiteral("Import Complete"));
        QCOMPARE(answers.dialogTitles.last(), QStringLiteral("Open File"));
        QCOMPARE(barColour(window.get()), QStringLiteral("green"));
        QVERIFY(field(window.get(), "perm/leoChan").isModified());
        QCOMPARE(treeItem("perm/leoChan")->text(NvColBufferHex), QStringLiteral("0x0D"));
        button(window.get(), "writeAllButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(idle(window.get()) && shown(window.get()) == "Write Done", kWaitMs);
        std::vector<uint8_t> expected = exported;
        expected[132] = 0x07; // history/ProductLifeLog/longSelfTestCount stays as changed
        QCOMPARE(sim->committedImage(), expected);

        // The folders are remembered for the next dialogs.
        const int dialogs = answers.dialogTitles.size();
        answers.fileForDialog.clear();
        button(window.get(), "exportButton")->click();
        QTRY_COMPARE(answers.dialogTitles.size(), dialogs + 1);
        button(window.get(), "importButton")->click();
        QTRY_COMPARE(answers.dialogTitles.size(), dialogs + 2);
        QCOMPARE(answers.dialogFolders.mid(dialogs),
                 QStringList({env.work() + "/saved", env.work() + "/saved"}));
        QCOMPARE(shown(window.get()), QStringLiteral("Write Done")); // cancelled: nothing done
    }

    void exportThatCannotBeWritten()
    {
        const QFileInfo full("/dev/full");
        if (!full.exists() || full.isFile())
            QSKIP("no /dev/full device");
        QVERIFY(connectBeacon());
        Answers answers;
        answers.fileForDialog = "/dev/full";
        button(window.get(), "exportButton")->click();
        QTRY_VERIFY(shown(window.get()).startsWith("Export Failed"));
        QVERIFY(shown(window.get()).contains("/dev/full"));
        QTextCursor cursor(window->findChild<QTextBrowser *>("textBrowser")->document());
        cursor.movePosition(QTextCursor::End);
        QCOMPARE(cursor.charFormat().foreground().color(), QColor(Qt::red));
        QVERIFY(QFileInfo("/dev/full").exists() && !QFileInfo("/dev/full").isFile());
    }

    void importChecks()
    {
        QVERIFY(connectBeacon());
        Answers answers;
        // A file of another layout version, without a version line, or whose version line
        // cannot be read: a box and the status line name the file and the reason; nothing is
        // taken.
        const QList<QPair<QByteArray, QString>> refused = {
            {"1,product/nvram_layout_version,0x39\n1,perm/leoChan,0x01\n",
             "other.vqx is for NVRAM layout 0x39; the beacon has 0x38."},
            {"1,perm/leoChan,0x01\r\n", "other.vqx holds no NVRAM layout version."},
            {"1,product/nvram_layout_version,38\r\n1,perm/leoChan,0x01\r\n",
             "other.vqx: the NVRAM layout version cannot be read from line 1 "
             "\"1,product/nvram_layout_version,38\": 38 is no hex number (0x and hex digits)."},
        };
        for (const auto &c : refused) {
            QVERIFY(writeFile("other.vqx", c.first));
            const int boxes = answers.boxTexts.size();
            QMetaObject::invokeMethod(window.get(), "slotImportButton", Q_ARG(QString, "other.vqx"));
            QCOMPARE(answers.boxTexts.size(), boxes + 1);
            QCOMPARE(answers.boxTexts.last(), c.second);
            QCOMPARE(shown(window.get()), QStringLiteral("Import refused: ") + c.second);
            QCOMPARE(barColour(window.get()), QStringLiteral("orange"));
            QCOMPARE(field(window.get(), "perm/leoChan").bufferValue(), QStringLiteral("0D"));
            QVERIFY(!field(window.get(), "perm/leoChan").isModified());
        }
        QVERIFY(writeFile("noversion.vqx", "1,perm/leoChan,0x01\r\n"));


        // CR LF lines, through the production page's road (the slot with a file name).
        QVERIFY(writeFile("crlf.vqx", "1,product/nvram_layout_version,0x0038\r\n1,perm/leoChan,0x02\r\n"
                                      "0,perm/homerChan,0x01\r\n"));
        QMetaObject::invokeMethod(window.get(), "slotImportButton", Q_ARG(QString, "crlf.vqx"));
        QCOMPARE(shown(window.get()), QStringLiteral("Import Complete"));
        QCOMPARE(field(window.get(), "perm/leoChan").bufferValue(), QStringLiteral("02"));
        QCOMPARE(field(window.get(), "perm/homerChan").bufferValue(), QStringLiteral("64"));
        QCOMPARE(treeItem("perm/leoChan")->text(NvColBufferHex), QStringLiteral("0x02"));
        // Nothing went to the beacon.
        QCOMPARE(sim->committedValue("perm/leoChan"), bytes({0x0D}));

        // After a write that went well, a file without a version: neither "Write Done" nor the
        // green bar stays.
        button(window.get(), "writeAllButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(idle(window.get()) && shown(window.get()) == "Write Done", kWaitMs);
        QCOMPARE(barColour(window.get()), QStringLiteral("green"));
        QMetaObject::invokeMethod(window.get(), "slotImportButton", Q_ARG(QString, "noversion.vqx"));
        QCOMPARE(shown(window.get()),
                 QStringLiteral("Import refused: noversion.vqx holds no NVRAM layout version."));
        QCOMPARE(barColour(window.get()), QStringLiteral("orange"));
        QCOMPARE(field(window.get(), "perm/leoChan").bufferValue(), QStringLiteral("02"));

        // The data files shipped for the products import whole.
        const QString shipped = qEnvironmentVariable("VESSORA_SOURCE_DIR") + "/data/vqx/ZNumber/";
        for (const QString &name : QDir(shipped).entryList({"Z*.vqx"}, QDir::Files)) {
            QMetaObject::invokeMethod(window.get(), "slotImportButton", Q_ARG(QString, shipped + name));
            QVERIFY2(shown(window.get()) == "Import Complete", qPrintable(name + ": " + shown(window.get())));
            QCOMPARE(barColour(window.get()), QStringLiteral("green"));
        }
        QCOMPARE(answers.boxTexts.size(), refused.size() + 1);
    }

    // Values that do not fit their fields (wider than the field, above the layout's max) are
    // not taken: the status line and a box name each line; Write sends the values that fit,
    // which the beacon then holds. A page's write of a value that does not fit sends nothing.
    void importTakesOnlyValuesThatFit()
    {
        QVERIFY(connectBeacon());
        Answers answers;
        QVERIFY(writeFile("site.vqx", "1,product/nvram_layout_version,0x38\n"
                                      "1,perm/leoChan,0xFFF2\n"
                                      "1,perm/homerChan,0xFFFFFFFFFFFFFF65\n"
                                      "1,perm/squelch_upper,0x7FFF\n"
                                      "1,perm/squelch_lower,0x0123\n"
                                      "\n"
                                      "1,perm/GNSS_System_Enable,0X41\n"
                                      "1,perm/leoChan,0x0C # note\n"
                                      "1,perm/unknown,0x01\n"
                                      "1,param/liveMode/vdr_start,-0x0E\n"));
        QMetaObject::invokeMethod(window.get(), "slotImportButton", Q_ARG(QString, "site.vqx"));
        const QStringList notTaken = {
            "line 2 \"1,perm/leoChan,0xFFF2\": perm/leoChan does not fit, at most 2 hex digits (uint8_t)",
            "line 3 \"1,perm/homerChan,0xFFFFFFFFFFFFFF65\": perm/homerChan does not fit, at most 2 "
            "hex digits (uint8_t)",
            "line 4 \"1,perm/squelch_upper,0x7FFF\": perm/squelch_upper does not fit, max 4095",
            "line 8 \"1,perm/leoChan,0x0C # note\": 0x0C # note is no hex number (0x and hex digits)",
            "line 9 \"1,perm/unknown,0x01\": the beacon's layout has no field perm/unknown",
            "line 10 \"1,param/liveMode/vdr_start,-0x0E\": param/liveMode/vdr_start does not fit, no "
            "negative value (uint16_t)"};
        QTRY_COMPARE(answers.boxTexts.size(), 1);
        QCOMPARE(answers.boxTexts.first(),
                 QStringLiteral("Import Incomplete: 6 line(s) of site.vqx not taken"));
        QCOMPARE(shown(window.get()),
                 QStringLiteral("Import Incomplete: 6 line(s) of site.vqx not taken\n")
                     + notTaken.join('\n'));
        QCOMPARE(barColour(window.get()), QStringLiteral("orange"));
        QCOMPARE(field(window.get(), "perm/leoChan").bufferValue(), QStringLiteral("0D"));
        QCOMPARE(field(window.get(), "perm/squelch_upper").bufferValue(), QStringLiteral("0320"));

        button(window.get(), "writeAllButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(idle(window.get()) && shown(window.get()) == "Write Done", kWaitMs);
        QCOMPARE(sim->committedValue("perm/leoChan"), bytes({0x0D}));
        QCOMPARE(sim->committedValue("perm/homerChan"), bytes({0x64}));
        QCOMPARE(sim->committedValue("perm/squelch_upper"), bytes({0x20, 0x03}));
        QCOMPARE(sim->committedValue("perm/squelch_lower"), bytes({0x23, 0x01}));
        QCOMPARE(sim->committedValue("perm/GNSS_System_Enable"), bytes({0x41}));
        // Read back: the window shows what the beacon holds.
        button(window.get(), "readAllButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(idle(window.get()) && shown(window.get()) == "Read Done", kWaitMs);
        QCOMPARE(field(window.get(), "perm/squelch_lower").beaconValue(), QStringLiteral("0123"));

        // A page's write of a value the field does not hold: refused, nothing sent.
        const QList<QStringList> refusedWrites = {{"perm/squelch_upper", "1000", "max 4095"},
                                                  {"perm/leoChan", "FFF2", "at most 2 hex digits"},
                                                  {"perm/leoChan", "-0E", "no negative value"}};
        for (const QStringList &w : refusedWrites) {
            const int writes = sim->counters().framesWrite;
            QMetaObject::invokeMethod(window.get(), "slotWriteExt", Q_ARG(QString, w.at(0)),
                                      Q_ARG(QString, w.at(1)));
            QTRY_VERIFY(idle(window.get()));
            QVERIFY2(shown(window.get()).startsWith("Bad Parameters : ")
                         && shown(window.get()).contains(w.at(2)),
                     qPrintable(shown(window.get())));
            QCOMPARE(sim->counters().framesWrite, writes);
        }
        QCOMPARE(sim->committedValue("perm/squelch_upper"), bytes({0x20, 0x03}));
        QCOMPARE(sim->committedValue("perm/leoChan"), bytes({0x0D}));
        QMetaObject::invokeMethod(window.get(), "slotWriteExt", Q_ARG(QString, "perm/squelch_upper"),
                                  Q_ARG(QString, "0FFF"));
        QTRY_VERIFY_WITH_TIMEOUT(idle(window.get()) && shown(window.get()) == "Read Done", kWaitMs);
        QCOMPARE(sim->committedValue("perm/squelch_upper"), bytes({0xFF, 0x0F}));
    }

    // A signed field (the sample layout's param/liveMode/vdr_start made an int16_t of -300 to
    // 300): a negative value within its range is taken from a data file, whether written with a
    // minus sign or in two's complement, and reaches the beacon; one below the min is told.
    void signedFieldTakesNegativeValues()
    {
        const QString source = qEnvironmentVariable("VESSORA_SOURCE_DIR") + "/data/xml/nv_56.xml";
        QByteArray layout = readFile(source);
        const QByteArray unsignedField = "<vdr_start offset=\"104\" array=\"no\" datatype=\"uint16_t\" "
                                         "min=\"0\" max=\"65535\"";
        QVERIFY(layout.contains(unsignedField));
        layout.replace(unsignedField, "<vdr_start offset=\"104\" array=\"no\" datatype=\"int16_t\" "
                                      "min=\"-300\" max=\"300\"");
        QVERIFY(connectBeacon({}, layout));
        Answers answers;

        struct Case
        {
            QByteArray value;
            std::vector<uint8_t> written; // empty: told, nothing taken
        };
        const QList<Case> cases = {{"-0x12C", {0xD4, 0xFE}},
                                   {"0xFFF2", {0xF2, 0xFF}},
                                   {"0xFFFFFFFFFFFFFFFF", {0xFF, 0xFF}},
                                   {"0x012C", {0x2C, 0x01}},
                                   {"0xFED3", {}},
                                   {"-0x12D", {}}};
        for (const Case &c : cases) {
            QVERIFY(writeFile("signed.vqx", "1,product/nvram_layout_version,0x38\r\n"
                                            "1,param/liveMode/vdr_start," + c.value + "\r\n"));
            const int boxes = answers.boxTexts.size();
            QMetaObject::invokeMethod(window.get(), "slotImportButton", Q_ARG(QString, "signed.vqx"));
            if (c.written.empty()) {
                QCOMPARE(answers.boxTexts.size(), boxes + 1);
                QVERIFY2(shown(window.get()).endsWith("param/liveMode/vdr_start does not fit, min -300"),
                         qPrintable(shown(window.get())));
                QVERIFY(!field(window.get(), "param/liveMode/vdr_start").isModified());
                continue;
            }
            QCOMPARE(shown(window.get()), QStringLiteral("Import Complete"));
            button(window.get(), "writeAllButton")->click();
            QTRY_VERIFY_WITH_TIMEOUT(idle(window.get()) && shown(window.get()) == "Write Done", kWaitMs);
            QCOMPARE(sim->committedValue("param/liveMode/vdr_start"), c.written);
        }
        // A page's write of a negative value within the range, as the tree's decimal cell gives it.
        QMetaObject::invokeMethod(window.get(), "slotWriteExt", Q_ARG(QString, "param/liveMode/vdr_start"),
                                  Q_ARG(QString, "FFFFFFFFFFFFFF9C"));
        QTRY_VERIFY_WITH_TIMEOUT(idle(window.get()) && shown(window.get()) == "Read Done", kWaitMs);
        QCOMPARE(sim->committedValue("param/liveMode/vdr_start"), bytes({0x9C, 0xFF}));
        QCOMPARE(field(window.get(), "param/liveMode/vdr_start").beaconValue(), QStringLiteral("FF9C"));
    }

    // A name without an extension is saved with ".vqx", so that the Import dialog's filter
    // shows it; a name with an extension, or an existing file chosen as it is, keeps its name.
    void exportAddsDataExtension()
    {
        QVERIFY(connectBeacon());
        const QString folder = env.work() + "/named";
        QVERIFY(QDir().mkpath(folder));
        Answers answers;
        auto exportAs = [&](const QString &name) {
            window->findChild<QTextBrowser *>("textBrowser")->clear();
            answers.fileForDialog = folder + "/" + name;
            button(window.get(), "exportButton")->click();
            return QTest::qWaitFor([&] { return shown(window.get()) == "Export Complete"; }, kWaitMs);
        };

        QVERIFY(exportAs("beacon"));
        QVERIFY(!QFile::exists(folder + "/beacon"));
        QVERIFY(readFile(folder + "/beacon.vqx").contains("1,perm/leoChan,0x0D\n"));
        QCOMPARE(QDir(folder).entryList({"*.vqx"}, QDir::Files), QStringList({"beacon.vqx"}));
        QVERIFY(answers.boxTexts.isEmpty());

        // The same name again: asked before the file with the extension is replaced.
        sim->setValue("perm/leoChan", bytes({0x21}));
        button(window.get(), "readAllButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(idle(window.get()) && shown(window.get()) == "Read Done", kWaitMs);
        QVERIFY(exportAs("beacon"));
        QCOMPARE(answers.boxTexts,
                 QStringList({"beacon.vqx already exists.\nDo you want to replace it?"}));
        QVERIFY(readFile(folder + "/beacon.vqx").contains("1,perm/leoChan,0x21\n"));
        QVERIFY(!QFile::exists(folder + "/beacon"));

        // Through Import's own dialog, by the name it lists.
        answers.fileForDialog = folder + "/beacon.vqx";
        button(window.get(), "importButton")->click();
        QTRY_COMPARE(shown(window.get()), QStringLiteral("Import Complete"));

        QVERIFY(exportAs("beacon.txt"));
        QVERIFY(readFile(folder + "/beacon.txt").contains("1,perm/leoChan,0x21\n"));
        QVERIFY(!QFile::exists(folder + "/beacon.txt.vqx"));
        QVERIFY(writeFile(folder + "/kept", "old"));
        QVERIFY(exportAs("kept"));
        QVERIFY(readFile(folder + "/kept").contains("1,perm/leoChan,0x21\n"));
        QVERIFY(!QFile::exists(folder + "/kept.vqx"));
    }

    // Text in a value cell of the tree that is no number of the field's kind, typed as an
    // operator does and ended by a click on Write Item (which takes the focus from the editor)
    // or by Enter: a box says why, the cell shows its value again and nothing is written.
    void treeRefusesTextThatIsNoNumber()
    {
        QVERIFY(connectBeacon());
        QTreeWidget *tree = page()->findChild<QTreeWidget *>("treeData");
        QPushButton *write = button(page(), "writeButton");
        Answers answers;
        QTreeWidgetItem *leo = treeItem("perm/leoChan");    // uint8_t, 0x0D
        QTreeWidgetItem *mmsi = treeItem("param/AIS/MMSI"); // uint32_t
        QTreeWidgetItem *squelch = treeItem("perm/squelch_upper"); // uint16_t, max 4095
        QVERIFY(leo && mmsi && squelch);
        const QString mmsiHex = mmsi->text(NvColBufferHex);
        const QString mmsiDec = mmsi->text(NvColBufferDec);
        enum End { ClickWrite, PressEnter };
        struct Case {
            QTreeWidgetItem *item;
            int column;
            QString typed;
            End end;
            QString hex;
            QString dec;
        };
        const QList<Case> cases = {
            {leo, NvColBufferDec, "abc", ClickWrite, "0x0D", "13"},
            {leo, NvColBufferHex, "xyz", ClickWrite, "0x0D", "13"},
            {leo, NvColBufferDec, "300", ClickWrite, "0x0D", "13"},
            {leo, NvColBufferDec, "abc", PressEnter, "0x0D", "13"},
            {mmsi, NvColBufferDec, "4294967296", ClickWrite, mmsiHex, mmsiDec},
            {mmsi, NvColBufferHex, "0x1FFFFFFFF", PressEnter, mmsiHex, mmsiDec},
            // Within the type, beyond the layout's max (999999999, 4095).
            {mmsi, NvColBufferDec, "1000000000", ClickWrite, mmsiHex, mmsiDec},
            {squelch, NvColBufferHex, "0x1000", PressEnter, "0x0320", "800"},
        };
        // Opens the cell's editor, types `text` and ends the edit; false when no editor opened.
        auto typeInto = [&](QTreeWidgetItem *item, int column, const QString &text, End end) {
            page()->slotSetEnable(true);
            window->activateWindow(); // again after a box
            if (!QTest::qWaitForWindowActive(window.get()))
                return false;
            tree->setFocus();
            tree->scrollToItem(item);
            tree->setCurrentItem(item, column);
            item->setFlags(item->flags() | Qt::ItemIsEditable);
            tree->editItem(item, column);
            QLineEdit *editor = nullptr;
            for (QLineEdit *e : tree->viewport()->findChildren<QLineEdit *>())
                if (e->isVisible())
                    editor = e; // the ones closed before are hidden until they go
            if (!editor || !editor->hasFocus())
                return false;
            editor->selectAll();
            QTest::keyClicks(editor, text);
            if (end == PressEnter)
                QTest::keyClick(editor, Qt::Key_Return);
            else
                QTest::mouseClick(write, Qt::LeftButton);
            return true;
        };
        for (const Case &c : cases) {
            const QString tag = c.item->text(NvColFullName) + " " + c.typed;
            const int writes = sim->counters().framesWrite;
            const int boxes = answers.boxTexts.size();
            QVERIFY2(typeInto(c.item, c.column, c.typed, c.end), qPrintable(tag));
            QTRY_COMPARE(answers.boxTexts.size(), boxes + 1);
            QVERIFY2(answers.boxTexts.last().contains("\"" + c.typed + "\""),
                     qPrintable(answers.boxTexts.last()));
            QCOMPARE(c.item->text(NvColBufferHex), c.hex);
            QCOMPARE(c.item->text(NvColBufferDec), c.dec);
            QVERIFY2(idle(window.get()), qPrintable(tag + ": " + shown(window.get())));
            QCOMPARE(sim->counters().framesWrite, writes);
            QCOMPARE(shown(window.get()), QStringLiteral("Connection Done"));
        }
        QCOMPARE(sim->committedValue("perm/leoChan"), bytes({0x0D}));

        // A number the field holds goes the same road to the beacon.
        QVERIFY(typeInto(leo, NvColBufferDec, "20", ClickWrite));
        QTRY_VERIFY_WITH_TIMEOUT(idle(window.get()) && shown(window.get()) == "Read Done", kWaitMs);
        QCOMPARE(sim->committedValue("perm/leoChan"), bytes({0x14}));
        QCOMPARE(leo->text(NvColBeaconHex), QStringLiteral("0x14"));
        QCOMPARE(answers.boxTexts.size(), cases.size());
    }

    // The reference files shipped for the sample beacon's model, on a board as Program leaves the
    // AIS product: Verify finds the one value that differs, and each reset restores its group so
    // that its own check passes, but for the parameter groups: their defaults are not the
    // product's AIS settings, which the check then reports.
    void shippedReferencesVerifyAndResets()
    {
        const QString shipped = qEnvironmentVariable("VESSORA_SOURCE_DIR") + "/data/vqx/verify/8000";
        const QStringList groupFiles = {"battery.vqx", "history.vqx", "mission.vqx", "param.vqx",
                                        "perm.vqx", "product.vqx", "all.vqx"};
        for (const QString &name : groupFiles) {
            const QByteArray text = readFile(shipped + "/" + name);
            QVERIFY2(!text.isEmpty(), qPrintable(name));
            QVERIFY(writeFile("vqx/verify/8000/" + name, text));
        }
        beaconsim::Options options;
        options.values["perm/leoChan"] = bytes({0x0E});
        // Counters that have grown still pass Verify; a reset brings them back to 0.
        options.values["history/FuelGaugeLog/BatTotalSystem_ticks"] = bytes({0x10, 0x27, 0, 0});
        options.values["history/ProductLifeLog/nbOfCONFtestPassed"] = bytes({0x03, 0});
        options.values["param/AIS/ais_enable"] = bytes({0x01});
        options.values["param/AIS/MMSI"] = bytes({0x69, 0x07, 0x10, 0x3A});
        QVERIFY(connectBeacon(options));
        Answers answers;
        const QString aisUndone = QStringLiteral("param/AIS/ais_enable : 0x01 != 0x00\n"
                                                 "param/AIS/MMSI : 0x00000000 >= 00000000\n");

        button(window.get(), "compareButton")->click();
        QTRY_COMPARE(answers.boxTexts, QStringList({"Error Report"}));
        QCOMPARE(answers.boxDetails.last(), QStringLiteral("perm/leoChan : 0x0D != 0x0E\n"));
        QCOMPARE(barColour(window.get()), QStringLiteral("red"));

        auto *combo = window->findChild<QComboBox *>("resetComboBox");
        int boxes = 1;
        for (int item = 0; item < combo->count(); ++item) {
            combo->setCurrentIndex(item);
            const QString group = combo->currentText();
            const bool undoesAis = group == "Parameter" || group == "All";
            const int resets = sim->counters().resets;
            button(window.get(), "resetButton")->click();
            if (undoesAis) {
                ++boxes;
                QTRY_COMPARE_WITH_TIMEOUT(answers.boxTexts.size(), boxes, kWaitMs);
                QCOMPARE(answers.boxTexts.last(), QStringLiteral("Error Report"));
                QCOMPARE(answers.boxDetails.last(), aisUndone);
            }
            QTRY_VERIFY2_WITH_TIMEOUT(sim->counters().resets == resets + 1 && idle(window.get())
                                          && shown(window.get()) == "Reset Done"
                                          && barColour(window.get()) == (undoesAis ? "red" : "green"),
                                      qPrintable(group), kWaitMs);
            QTRY_VERIFY2_WITH_TIMEOUT(answers.boxTexts.size() == boxes,
                                      qPrintable(group + ": "
                                                 + answers.boxDetails.value(answers.boxDetails.size() - 1)),
                                      kWaitMs);
        }
        QCOMPARE(field(window.get(), "perm/leoChan").beaconValue(), QStringLiteral("0D"));

        button(window.get(), "compareButton")->click();
        QTRY_COMPARE_WITH_TIMEOUT(answers.boxTexts.size(), boxes + 1, kWaitMs);
        QCOMPARE(answers.boxDetails.last(), aisUndone);
        QCOMPARE(barColour(window.get()), QStringLiteral("red"));
    }

    void verificationAfterResetAndByButton()
    {
        beaconsim::Options options;
        options.values["param/AIS/MMSI"] = bytes({0x00, 0x00, 0x00, 0x90}); // 0x90000000
        QVERIFY(connectBeacon(options));
        QCOMPARE(field(window.get(), "product/beacon_model_code").beaconValue(), QStringLiteral("8000"));
        Answers answers;

        // Battery reset (the combo's start item) against a reference file that passes.
        sim->setValue("history/FuelGaugeLog/BatTotalSystem_ticks", bytes({0x10, 0, 0, 0}));
        QVERIFY(writeFile("vqx/verify/8000/battery.vqx",
                          "equal,history/FuelGaugeLog/BatTotalSystem_ticks,0x00000000\r\n"
                          "minusequal,history/FuelGaugeLog/BatTotalSystem_ticks,0x0\r\n"));
        QCOMPARE(window->findChild<QComboBox *>("resetComboBox")->currentText(), QStringLiteral("Battery"));
        button(window.get(), "resetButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(idle(window.get()) && shown(window.get()) == "Reset Done"
                                     && barColour(window.get()) == "green", kWaitMs);
        QCOMPARE(field(window.get(), "history/FuelGaugeLog/BatTotalSystem_ticks").beaconValue(),
                 QStringLiteral("00000000"));
        QTest::qWait(100);
        QVERIFY(answers.boxTexts.isEmpty());

        // A failing reference: the report lists every failed line in file order.
        QVERIFY(writeFile("vqx/verify/8000/battery.vqx",
                          "equal,history/FuelGaugeLog/BatTotalSystem_ticks,0x00000001\r\n"
                          "plus,history/FuelGaugeLog/BatTotalSystem_ticks,0x0\r\n"
                          "equal,history/FuelGaugeLog/gone,0x00\r\n"));
        button(window.get(), "resetButton")->click();
        QTRY_COMPARE_WITH_TIMEOUT(answers.boxTexts, QStringList({"Error Report"}), kWaitMs);
        // (The box's detail view shows each CR LF as one line break.)
        QCOMPARE(answers.boxDetails.last(),
                 QStringLiteral("history/FuelGaugeLog/BatTotalSystem_ticks : 0x00000001 != 0x00000000\n"
                                "history/FuelGaugeLog/BatTotalSystem_ticks : 0x0 >= 00000000\n"
                                "history/FuelGaugeLog/gone not found\n"));
        QTRY_VERIFY_WITH_TIMEOUT(idle(window.get()), kWaitMs);
        QCOMPARE(barColour(window.get()), QStringLiteral("red"));

        // History reset without a reference file.
        window->findChild<QComboBox *>("resetComboBox")->setCurrentIndex(4);
        button(window.get(), "resetButton")->click();
        QTRY_COMPARE_WITH_TIMEOUT(answers.boxTexts.size(), 2, kWaitMs);
        QCOMPARE(answers.boxTexts.last(), QStringLiteral("Error: File not found"));
        QCOMPARE(answers.boxDetails.last(),
                 QStringLiteral("Reference file not found: ./vqx/verify/8000/history.vqx"));
        QTRY_VERIFY_WITH_TIMEOUT(idle(window.get()), kWaitMs);

        // Verify: all.vqx with CR LF lines and values from 0x80000000 up.
        QVERIFY(writeFile("vqx/verify/8000/all.vqx",
                          "equal,product/beacon_model_code,0x8000\r\n"
                          "plusequal,param/AIS/MMSI,0x80000000\r\n"
                          "minus,param/AIS/MMSI,0x90000001\r\n"
                          "equal,param/AIS/MMSI,0x90000000\r\n"));
        button(window.get(), "compareButton")->click();
        QCOMPARE(barColour(window.get()), QStringLiteral("green"));
        QTest::qWait(100);
        QCOMPARE(answers.boxTexts.size(), 2);

        QVERIFY(writeFile("vqx/verify/8000/all.vqx", "minus,param/AIS/MMSI,0x80000000\n"));
        button(window.get(), "compareButton")->click();
        QTRY_COMPARE(answers.boxTexts.size(), 3);
        QCOMPARE(answers.boxDetails.last(), QStringLiteral("param/AIS/MMSI : 0x80000000 <= 90000000\n"));
        QCOMPARE(barColour(window.get()), QStringLiteral("red"));

        // A reference that is there but cannot be read is not a pass.
        QVERIFY(QFile::remove("vqx/verify/8000/all.vqx"));
        QVERIFY(QDir().mkpath("vqx/verify/8000/all.vqx"));
        button(window.get(), "compareButton")->click();
        QTRY_COMPARE(answers.boxTexts.size(), 4);
        QCOMPARE(answers.boxTexts.last(), QStringLiteral("Error: File not found"));
        QCOMPARE(barColour(window.get()), QStringLiteral("red"));

        // Asked for while a read runs: nothing at once, the check follows the read.
        button(window.get(), "readAllButton")->click();
        QVERIFY(window->sessionState() != SessionPhase::Idle);
        QMetaObject::invokeMethod(window.get(), "slotCompareButton");
        QCOMPARE(answers.boxTexts.size(), 4);
        QCOMPARE(barColour(window.get()), QStringLiteral("orange"));
        QTRY_COMPARE_WITH_TIMEOUT(answers.boxTexts.size(), 5, kWaitMs);
        QCOMPARE(answers.boxTexts.last(), QStringLiteral("Error: File not found"));
        QTRY_VERIFY_WITH_TIMEOUT(idle(window.get()), kWaitMs);
    }
};

QTEST_MAIN(TestVqxWindow)
#include "test_vqxwindow.moc"
