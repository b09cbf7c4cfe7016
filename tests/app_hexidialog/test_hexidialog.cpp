// The hex-ID dialog without lists, with the coder library of the program's folder: the hosted
// encoder widget, ID, message and decoded lines, the D0 switch, OK and Cancel, the web decoder;
// and the dialog without any library.
#include "dialog_helpers.h"
#include "hexDecoderUrl.h"

#include <QElapsedTimer>
#include <QLayout>
#include <QSpinBox>
#include <QTemporaryDir>

using namespace HexDialogTest;

namespace {
// The 60 bits of a 15-hex-digit ID (message bits 26-85).
QString idBits(const QString &id)
{
    QString out;
    // Each digit is padded to four bits, since number() drops leading zeros: '2' gives "10" and
    // must become "0010", or the later bits would shift.
    for (QChar c : id)
        out += QString::number(QString(c).toInt(nullptr, 16), 2).rightJustified(4, '0');
    return out;
}

// Skips the first bit (message bit 26) and reads the next ten, bits 27-36. An ID that starts with
// 202 gives 0010 0000 0010; without its first bit the next ten are 0100000001, which is 257.
int midOf(const QString &id)
{
    return idBits(id).mid(1, 10).toInt(nullptr, 2);
}
}

class TestHexIDialog : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    // A folder with no library in it, for the test of a failed load.
    QTemporaryDir emptyDir;

private slots:
    void initTestCase()
    {
        QVERIFY(env.setUp());
        QVERIFY(VessoraQtTest::installCountryTable());
        QVERIFY(emptyDir.isValid());
        // The pause is a static setting shared by all dialogs, so a test that changes it has to
        // put 0 back.
        HexIDialog::setRefreshPauseMs(0);
    }

    // Runs before each test function and data row, which undoes the path that libraryMissing sets.
    void init() { HexIDialog::setLibraryPath(programLibrary()); }

    void hostsWidgetAndShowsIdMessageAndDecodedLines()
    {
        LogCapture log;
        HexIDialog dialog(nullptr, nullptr, nullptr);
        QCOMPARE(dialog.windowTitle(), QString("Hex ID Generator"));
        auto *area = child<QWidget>(&dialog, "widget");
        // The search starts at the placeholder, not at the dialog, so a coder widget parented
        // elsewhere in the dialog would not be found.
        auto *coder = area->findChild<QWidget *>("hexidcoder");
        QVERIFY(coder);
        QVERIFY(area->layout()->indexOf(coder) >= 0);
        QVERIFY(!log.lines().contains("Could not show widget from the loaded library"));

        // Starting message: long, standard location, MID 0.
        const QStringList ids = dialog.hexIdList();
        // The list has a fixed order: the ID, a five-digit checksum, then the whole message. The
        // constructor has already filled it, with no signal from the test.
        QCOMPARE(ids.size(), 3);
        QVERIFY(QRegularExpression("^[0-9A-F]{15}$").match(ids[0]).hasMatch());
        QVERIFY(QRegularExpression("^[0-9A-F]{5}$").match(ids[1]).hasMatch());
        // 36 digits are 144 bits: six digits of synchronisation (24 bits) and 30 digits for the
        // 120 bits of a long message.
        QCOMPARE(ids[2].size(), 36);
        QVERIFY(ids[2].startsWith("FFFE2F"));
        QCOMPARE(hex15(&dialog), ids[0]);
        QCOMPARE(full(&dialog), ids[2]);
        QVERIFY(!dialog.decodedLines().isEmpty());
        QCOMPARE(decodeView(&dialog), dialog.decodedLines().join('\n'));

        // A change in the encoder widget reaches the lines and the decoded lines at once.
        child<QSpinBox>(coder, "spinBoxMID")->setValue(257);
        QCOMPARE(midOf(hex15(&dialog)), 257);
        QCOMPARE(dialog.hexIdList().value(0), hex15(&dialog));
        QCOMPARE(dialog.hexIdList().value(2), full(&dialog));
        QVERIFY2(dialog.decodedLines().value(0).startsWith("257"), qPrintable(dialog.decodedLines().value(0)));
        QCOMPARE(decodeView(&dialog), dialog.decodedLines().join('\n'));
        // The whole message must change too, not just the ID, since the country is part of its
        // protected data.
        QVERIFY(full(&dialog) != ids[2]);
    }

    void d0SwitchesSynchronisation()
    {
        HexIDialog dialog(nullptr, nullptr, nullptr);
        auto *coder = dialog.findChild<QWidget *>("hexidcoder");
        const QString normal = full(&dialog);
        QVERIFY(normal.startsWith("FFFE2F"));
        // What follows the six synchronisation digits. D0 may replace just those six, so this part
        // is compared unchanged after the click.
        const QString rest = normal.mid(6);

        d0(&dialog)->click();
        QCOMPARE(full(&dialog), "FFFED0" + rest);
        QCOMPARE(dialog.hexIdList().value(2), "FFFED0" + rest);
        QCOMPARE(dialog.hexIdList().size(), 3);

        // A change while ticked already gives the self-test synchronisation.
        child<QSpinBox>(coder, "spinBoxMID")->setValue(5);
        QVERIFY(full(&dialog).startsWith("FFFED0"));
        // The new country changes the message body, so the body is taken again for the last
        // comparison.
        const QString changedRest = full(&dialog).mid(6);
        QVERIFY(changedRest != rest);
        QCOMPARE(dialog.hexIdList().value(2), full(&dialog));

        d0(&dialog)->click();
        // Unticking must keep the body of the latest change; going back to the text from before
        // the first click would give rest instead of changedRest.
        QCOMPARE(full(&dialog), "FFFE2F" + changedRest);
        QCOMPARE(dialog.hexIdList().value(2), "FFFE2F" + changedRest);
    }

    void okAcceptsWithScreenMessageCancelRejects()
    {
        HexIDialog dialog(nullptr, nullptr, nullptr);
        QString shownAtOk;
        {
            // exec() blocks, so the answerer is set up first and works on the dialog while it is
            // open. Returning false leaves a window that is not this dialog unanswered. The
            // enclosing block ends this answerer before the second one is made, so the Cancel run
            // meets a single handler.
            VessoraQtTest::ModalAnswerer answerer([&](QWidget *w) {
                if (w != &dialog)
                    return false;
                child<QSpinBox>(w, "spinBoxMID")->setValue(227);
                d0(w)->click();
                // Read after D0 and before OK: accepting takes the coder's list once more, and
                // that refresh must not bring back the normal synchronisation.
                shownAtOk = full(w);
                clickOk(w);
                return true;
            });
            QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        }
        QVERIFY(shownAtOk.startsWith("FFFED0"));
        QCOMPARE(dialog.hexIdList().value(2), shownAtOk);
        QCOMPARE(midOf(dialog.hexIdList().value(0)), 227);

        VessoraQtTest::ModalAnswerer answerer([&](QWidget *w) {
            if (w != &dialog)
                return false;
            child<QDialogButtonBox>(w, "buttonBox")->button(QDialogButtonBox::Cancel)->click();
            return true;
        });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    }

    void refreshPausesByDefault()
    {
        HexIDialog dialog(nullptr, nullptr, nullptr);
        // Set after the dialog is built, so that the constructor runs with no pause and the timer
        // covers one direct refresh.
        HexIDialog::setRefreshPauseMs(100);
        QElapsedTimer timer;
        timer.start();
        dialog.slotRefreshHEXID();
        const qint64 elapsed = timer.elapsed();
        // Put back before the check, because a failing QVERIFY2 returns at once and would leave
        // the pause on for the later tests.
        HexIDialog::setRefreshPauseMs(0);
        // Allows 5 ms below the 100 set above for timer rounding.
        QVERIFY2(elapsed >= 95, qPrintable(QString::number(elapsed)));
    }

    void webDecoderOpensEncodedAddress()
    {
        BrowserCapture browser;
        HexIDialog dialog(nullptr, nullptr, nullptr);
        // Written after the dialog exists, so the click has to use the settings as they stand at
        // that moment.
        setDecoderAddress(env, "https://decoder.example.org/fgb/");
        child<QPushButton>(&dialog, "decodeButton")->click();
        d0(&dialog)->click();
        child<QPushButton>(&dialog, "decodeFullButton")->click();
        // The first button sends the 15-digit ID and the second the whole message as shown, here
        // with the D0 synchronisation.
        QCOMPARE(browser.texts(),
                 QStringList({"https://decoder.example.org/fgb/decoded/" + hex15(&dialog),
                              "https://decoder.example.org/fgb/decoded/" + full(&dialog)}));
        QVERIFY(full(&dialog).startsWith("FFFED0"));

        // No usable address: nothing is opened, one debug line says why.
        for (const QString &address : {QString(), QString("file:///etc"), QString("javascript:alert(1)")}) {
            setDecoderAddress(env, address);
            // Made anew in each pass and after the settings are written, so the single line
            // counted below belongs to this click.
            LogCapture log;
            child<QPushButton>(&dialog, "decodeButton")->click();
            // Still the two addresses from the valid clicks above.
            QCOMPARE(browser.urls.size(), 2);
            QCOMPARE(log.lines().size(), 1);
            QVERIFY(log.lines().first().startsWith("Web decoder not opened:"));
        }
        setDecoderAddress(env, QString());
    }

    void decoderAddressRules_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QString>("expected"); // empty: refused

        QTest::newRow("host only") << "https://dec.example.org" << "0123ABCDEF01234"
                                   << "https://dec.example.org/decoded/0123ABCDEF01234";
        QTest::newRow("trailing slash") << "https://dec.example.org/" << "ABC"
                                        << "https://dec.example.org/decoded/ABC";
        // The blank in the path is percent-encoded, the port is kept, and the hex digits keep
        // their upper and lower case.
        QTest::newRow("port and path") << "http://dec.example.org:8080/a b/" << "ffFE2f"
                                       << "http://dec.example.org:8080/a%20b/decoded/ffFE2f";
        QTest::newRow("blanks around base") << "  https://dec.example.org  " << "1"
                                            << "https://dec.example.org/decoded/1";
        // An empty ID is accepted, unlike an empty base; libraryMissing relies on this when it
        // clicks the decoder button.
        QTest::newRow("empty id") << "https://dec.example.org" << "" << "https://dec.example.org/decoded/";
        QTest::newRow("no address") << "" << "1" << "";
        QTest::newRow("no scheme") << "dec.example.org" << "1" << "";
        QTest::newRow("ftp") << "ftp://dec.example.org" << "1" << "";
        QTest::newRow("query") << "https://dec.example.org/?x=1" << "1" << "";
        QTest::newRow("fragment") << "https://dec.example.org/#x" << "1" << "";
        // From here on the base is good and the ID is refused: its characters could otherwise
        // change the path or start a query.
        QTest::newRow("id with path") << "https://dec.example.org" << "12/../../x" << "";
        QTest::newRow("id with query") << "https://dec.example.org" << "12?a=b" << "";
        QTest::newRow("id with blank") << "https://dec.example.org" << "12 34" << "";
        QTest::newRow("id with markup") << "https://dec.example.org" << "<b>1</b>" << "";
        QTest::newRow("id percent") << "https://dec.example.org" << "%2F" << "";
    }

    void decoderAddressRules()
    {
        QFETCH(QString, base);
        QFETCH(QString, hex);
        QFETCH(QString, expected);
        QString error;
        const QUrl url = hexDecoderUrl(base, hex, &error);
        // A refusal must show in both results, an invalid address and an error text; a success
        // must leave the error empty.
        if (expected.isEmpty()) {
            QVERIFY(!url.isValid());
            QVERIFY(!error.isEmpty());
        } else {
            QCOMPARE(url.toString(QUrl::FullyEncoded), expected);
            QVERIFY(error.isEmpty());
        }
    }

    void libraryMissing()
    {
        HexIDialog::setLibraryPath(emptyDir.path() + "/HexIdCoder");
        BrowserCapture browser;
        setDecoderAddress(env, "https://decoder.example.org");
        // Has to exist before the dialog, since the load messages come from the constructor.
        LogCapture log;
        HexIDialog dialog(nullptr, nullptr, nullptr);

        // A copy of the lines so far, so that later messages do not affect these checks.
        const QStringList start = log.lines();
        // One failed load gives three lines in this order: the loader's own, which names the
        // library, then one for the widget and one for the refresh.
        QCOMPARE(start.size(), 3);
        QVERIFY2(start[0].contains("HexIdCoder"), qPrintable(start[0]));
        QCOMPARE(start[1], QString("Could not show widget from the loaded library"));
        QCOMPARE(start[2], QString("Could not load widget from the loaded library"));
        QVERIFY(child<QWidget>(&dialog, "widget")->findChildren<QWidget *>().isEmpty());
        QVERIFY(hex15(&dialog).isEmpty());
        QVERIFY(full(&dialog).isEmpty());
        QVERIFY(decodeView(&dialog).isEmpty());

        // D0 on an empty line changes nothing.
        d0(&dialog)->click();
        QVERIFY(full(&dialog).isEmpty());
        QVERIFY(dialog.hexIdList().isEmpty());

        // The decoder buttons open the address with nothing after "/decoded/".
        child<QPushButton>(&dialog, "decodeButton")->click();
        QCOMPARE(browser.texts(), QStringList{"https://decoder.example.org/decoded/"});

        // OK is accepted, refreshes once more, and leaves both lists empty.
        VessoraQtTest::ModalAnswerer answerer([&](QWidget *w) {
            if (w != &dialog)
                return false;
            clickOk(w);
            return true;
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        // One from the constructor and one from the refresh on OK; the D0 and decoder clicks add
        // none.
        QCOMPARE(log.count("Could not load widget from the loaded library"), 2);
        QVERIFY(dialog.hexIdList().isEmpty());
        QVERIFY(dialog.decodedLines().isEmpty());
        setDecoderAddress(env, QString());
    }
};

QTEST_MAIN(TestHexIDialog)
#include "test_hexidialog.moc"
