// The main window's Generate button: one hex-ID dialog, without lists, hosting the coder
// library's widget and keeping the operator's message between openings.
#include "MainWindow.h"
#include "dialog_helpers.h"
#include "quiet_prompts.h"

#include <QPointer>
#include <QSpinBox>

using namespace HexDialogTest;

class TestHexIDialogMainWindow : public QObject
{
    Q_OBJECT
    VessoraQtTest::QuietPrompts prompts; // the production page's ticket-database boxes
    VessoraQtTest::TempEnv env;

private slots:
    void initTestCase()
    {
        QVERIFY(env.setUp());
        QVERIFY(installCountryFile());
        HexIDialog::setLibraryPath(programLibrary());
        HexIDialog::setRefreshPauseMs(0);
    }

    void generateOpensTheOneDialog()
    {
        MainWindow window;
        window.show();
        auto *generate = VessoraQtTest::windowChild<QPushButton>(&window, "hexIdButton");
        QVERIFY(window.findChildren<HexIDialog *>().isEmpty());

        struct Opening {
            HexIDialog *dialog = nullptr;
            bool hostsCoder = false;
            QString id, message, lines, decoded;
        };
        QList<Opening> openings;
        VessoraQtTest::ModalAnswerer answerer([&](QWidget *w) {
            auto *dialog = qobject_cast<HexIDialog *>(w);
            if (!dialog)
                return false;
            Opening o;
            o.dialog = dialog;
            o.hostsCoder = child<QWidget>(dialog, "widget")->findChild<QWidget *>("hexidcoder") != nullptr;
            o.id = hex15(dialog);
            o.message = full(dialog);
            o.lines = decodeView(dialog);
            o.decoded = dialog->decodedLines().join('\n');
            openings << o;
            if (openings.size() == 1) {
                // The operator picks a country and ticks D0, then presses OK.
                dialog->findChild<QSpinBox *>("spinBoxMID")->setValue(257);
                d0(dialog)->click();
                clickOk(dialog);
            } else {
                child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Cancel)->click();
            }
            return true;
        });

        generate->click();
        QCOMPARE(openings.size(), 1);
        QVERIFY(openings[0].dialog);
        QCOMPARE(openings[0].dialog->parentWidget(), &window);
        QVERIFY(openings[0].hostsCoder);
        QCOMPARE(openings[0].id.size(), 15);
        QVERIFY(openings[0].message.startsWith("FFFE2F"));
        QVERIFY(!openings[0].lines.isEmpty());
        QCOMPARE(openings[0].lines, openings[0].decoded);
        QCOMPARE(openings[0].dialog->result(), int(QDialog::Accepted));
        const QString idAtOk = openings[0].dialog->hexIdList().value(0);
        const QString messageAtOk = openings[0].dialog->hexIdList().value(2);
        QVERIFY(messageAtOk.startsWith("FFFED0"));
        QVERIFY(idAtOk != openings[0].id);

        // The second press opens the same dialog, still showing the message of the first.
        generate->click();
        QCOMPARE(openings.size(), 2);
        QCOMPARE(openings[1].dialog, openings[0].dialog);
        QCOMPARE(window.findChildren<HexIDialog *>().size(), 1);
        QCOMPARE(openings[1].id, idAtOk);
        QCOMPARE(openings[1].message, messageAtOk);
        QVERIFY(openings[1].lines.startsWith("257"));
        QCOMPARE(openings[1].dialog->result(), int(QDialog::Rejected));
    }
};

QTEST_MAIN(TestHexIDialogMainWindow)
#include "test_hexidialog_mainwindow.moc"
