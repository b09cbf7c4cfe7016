// The main window's Generate button: one hex-ID dialog, without lists, hosting the coder
// library's widget and keeping the operator's message between openings.
#include "MainWindow.h"
#include "dialog_helpers.h"
#include "quiet_prompts.h"

#include <QPointer>
#include <QSpinBox>

using namespace HexDialogTest;

namespace {

// What the operator can choose and what the fields hold: every button (enabled, checked) and
// spin box (enabled, value) of the coder, by object name.
QStringList coderState(QWidget *dialog)
{
    QStringList state;
    QWidget *coder = child<QWidget>(dialog, "hexidcoder");
    for (QAbstractButton *b : coder->findChildren<QAbstractButton *>())
        state << QStringLiteral("%1 %2 %3").arg(b->objectName()).arg(b->isEnabled()).arg(b->isChecked());
    for (QSpinBox *b : coder->findChildren<QSpinBox *>())
        state << QStringLiteral("%1 %2 %3").arg(b->objectName()).arg(b->isEnabled()).arg(b->value());
    state.sort();
    return state;
}

// The operator goes through the beacon types of the standard page, the sizes and the user
// page; each step enables the protocols by the allowed ones.
void walkTypesAndSizes(QWidget *dialog)
{
    for (const char *type : {"radioButtonStdPLB", "radioButtonStdELT", "radioButtonStdEPIRB"})
        child<QAbstractButton>(dialog, type)->click();
    child<QAbstractButton>(dialog, "radioButtonSHORT")->click();
    child<QAbstractButton>(dialog, "radioButtonLONG")->click();
    child<QAbstractButton>(dialog, "radioButtonUSER")->click();
    child<QAbstractButton>(dialog, "radioButtonUserEPIRB")->click();
    child<QAbstractButton>(dialog, "radioButtonSTD")->click();
}

} // namespace

class TestHexIDialogMainWindow : public QObject
{
    Q_OBJECT
    VessoraQtTest::QuietPrompts prompts; // the production page's ticket-database boxes
    VessoraQtTest::TempEnv env;

private slots:
    void initTestCase()
    {
        QVERIFY(env.setUp());
        QVERIFY(VessoraQtTest::installCountryTable());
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

    // The window's dialog kept across openings: a page's coder opened in between, with a narrow
    // allowed list and a TAC, leaves nothing in it; the dialog still shows its own message.
    void keptDialogShowsOnlyItsOwnLists()
    {
        MainWindow window;
        window.show();
        auto *generate = VessoraQtTest::windowChild<QPushButton>(&window, "hexIdButton");

        QList<QStringList> states;
        QStringList shownAtOpening, leftAtClose;
        HexIDialog *kept = nullptr; // the window's, opened first
        VessoraQtTest::ModalAnswerer answerer([&](QWidget *w) {
            auto *dialog = qobject_cast<HexIDialog *>(w);
            if (!dialog)
                return false;
            if (!kept)
                kept = dialog;
            if (dialog == kept) {
                shownAtOpening << full(dialog);
                walkTypesAndSizes(dialog);
                states << coderState(dialog);
                leftAtClose << full(dialog);
            }
            dialog->reject();
            return true;
        });

        generate->click();
        QCOMPARE(states.size(), 1);
        // Without lists every type of EPIRB protocol is offered.
        for (const char *name : {"radioButtonSN", "radioButtonRLS", "radioButtonRlsMMSI",
                                 "radioButtonMMSI", "radioButtonUserELT", "radioButtonUserPLB"}) {
            const QString offered = QString::fromLatin1(name) + QStringLiteral(" 1 ");
            QVERIFY2(states[0].contains(offered + '0') || states[0].contains(offered + '1'), name);
        }

        // A page's coder: PLB serial protocol only, TAC 106 and a serial number.
        QStringList infos{"SerialNb:500", "TAC:106", "PosDataSrc:external"};
        QStringList allowed{"Standard Location PLB SN"};
        HexIDialog narrow(&window, &infos, &allowed);
        QCOMPARE(narrow.exec(), int(QDialog::Rejected));
        QVERIFY(!child<QWidget>(&narrow, "radioButtonStdEPIRB")->isEnabled());

        generate->click();
        QCOMPARE(states.size(), 2);
        QCOMPARE(shownAtOpening.value(1), leftAtClose.value(0));
        QCOMPARE(states[1], states[0]);
        QCOMPARE(leftAtClose.value(1), leftAtClose.value(0));
    }
};

QTEST_MAIN(TestHexIDialogMainWindow)
#include "test_hexidialog_mainwindow.moc"
