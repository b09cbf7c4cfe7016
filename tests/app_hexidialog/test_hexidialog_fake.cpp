// The hex-ID dialog with a stand-in coder library: lists that are not an ID, a checksum and a
// message; decoded lines that carry markup; an encoder widget that is not there.
#include "dialog_helpers.h"

#include "HexIdCoderInterface.h"

using namespace HexDialogTest;

class TestHexIDialogFake : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;

    static void answerList(const QString &list, const QString &lines = QString())
    {
        qputenv("FAKE_HEXID_LIST", list.toUtf8());
        qputenv("FAKE_DECODE_LINES", lines.toUtf8());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(env.setUp());
        HexIDialog::setLibraryPath(QStringLiteral(FAKE_CODER_DIR "/HexIdCoder"));
        HexIDialog::setRefreshPauseMs(0);
        setDecoderAddress(env, "https://decoder.example.org");
    }

    void init() { qunsetenv("FAKE_NULL_WIDGET"); }

    // Fewer than three texts never reach the lines or the caller, whatever came before.
    void incompleteListCountsAsCancelled_data()
    {
        QTest::addColumn<QString>("list");
        QTest::newRow("none") << QString();
        QTest::newRow("one") << QString("0123456789ABCDE");
        QTest::newRow("two") << QString("0123456789ABCDE|7A07E");
    }

    void incompleteListCountsAsCancelled()
    {
        QFETCH(QString, list);
        answerList("0123456789ABCDE|7A07E|FFFE2F0123", "line of %1");
        HexIDialog dialog(nullptr, nullptr, nullptr);
        QVERIFY(dialog.findChild<QWidget *>("fakeCoder"));
        QCOMPARE(dialog.hexIdList().size(), 3);
        QCOMPARE(full(&dialog), QString("FFFE2F0123"));
        QCOMPARE(decodeView(&dialog), QString("line of 0123456789ABCDE"));

        answerList(list, "line of %1");
        LogCapture log;
        emit dialog.sigHexIdCallback();
        QCOMPARE(log.lines(), QStringList{"Incomplete hex ID list from the loaded library"});
        QVERIFY(dialog.hexIdList().isEmpty());
        QVERIFY(dialog.decodedLines().isEmpty());
        QVERIFY(hex15(&dialog).isEmpty());
        QVERIFY(full(&dialog).isEmpty());
        QVERIFY(decodeView(&dialog).isEmpty());
        d0(&dialog)->click();
        QVERIFY(full(&dialog).isEmpty());
        QVERIFY(dialog.hexIdList().isEmpty());

        // OK is accepted with the empty list, taken by callers as a cancelled dialog.
        VessoraQtTest::ModalAnswerer answerer([&](QWidget *w) {
            if (w != &dialog)
                return false;
            clickOk(w);
            return true;
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QVERIFY(dialog.hexIdList().isEmpty());
    }

    // The decoder echoes what it is given; the dialog shows it as it is and never opens an
    // address built from something that is not a hex ID.
    void markupStaysText()
    {
        BrowserCapture browser;
        answerList("<b>X</b>|00000|<a href=\"https://evil.example\">FFFE2F</a>",
                   "<b>%1</b> is not an Hex ID|<img src=\"x\">");
        HexIDialog dialog(nullptr, nullptr, nullptr);
        QCOMPARE(decodeView(&dialog), QString("<b><b>X</b></b> is not an Hex ID\n<img src=\"x\">"));
        QCOMPARE(dialog.decodedLines(),
                 QStringList({"<b><b>X</b></b> is not an Hex ID", "<img src=\"x\">"}));
        QCOMPARE(hex15(&dialog), QString("<b>X</b>"));

        LogCapture log;
        child<QPushButton>(&dialog, "decodeButton")->click();
        child<QPushButton>(&dialog, "decodeFullButton")->click();
        QVERIFY(browser.urls.isEmpty());
        QCOMPARE(log.lines().size(), 2);
        QVERIFY(log.lines().at(0).contains("not a hex ID"));
    }

    void nullWidgetOnlyLogs()
    {
        qputenv("FAKE_NULL_WIDGET", "1");
        answerList("0123456789ABCDE|7A07E|FFFE2F0123");
        LogCapture log;
        HexIDialog dialog(nullptr, nullptr, nullptr);
        QCOMPARE(log.lines(), QStringList{"Could not load widget from the loaded library"});
        QVERIFY(child<QWidget>(&dialog, "widget")->findChildren<QWidget *>().isEmpty());
        emit dialog.sigHexIdCallback();
        QCOMPARE(log.count("Could not load widget from the loaded library"), 2);
        QVERIFY(dialog.hexIdList().isEmpty());
        QVERIFY(full(&dialog).isEmpty());
    }

    // The loader takes a base name from the program's folder and an absolute path as it is,
    // and names a missing export in one debug line.
    void loaderResolvesByName()
    {
        QCOMPARE(PluginLoader::pathOf("HexIdCoder"),
                 QCoreApplication::applicationDirPath() + "/HexIdCoder");
        QCOMPARE(PluginLoader::pathOf("/opt/x/HexIdCoder"), QString("/opt/x/HexIdCoder"));

        LogCapture log;
        PluginLoader loader(QStringLiteral(FAKE_CODER_DIR "/HexIdCoder"));
        QVERIFY(loader.isLoaded());
        QVERIFY(loader.resolve<DecodeHexIdFn>(HexIdCoderPlugin::decodeHexIdName));
        QVERIFY(log.lines().isEmpty());
        QVERIFY(!loader.resolve<DecodeHexIdFn>("decodeHexIdNot"));
        QCOMPARE(log.lines().size(), 1);
        QVERIFY2(log.lines().at(0).contains("decodeHexIdNot"), qPrintable(log.lines().at(0)));
    }
};

QTEST_MAIN(TestHexIDialogFake)
#include "test_hexidialog_fake.moc"
