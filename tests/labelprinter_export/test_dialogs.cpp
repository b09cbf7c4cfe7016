// The print dialog and the vessel-name dialog.
#include "printDialog.h"
#include "vesselDialog.h"

#include "qt_test_env.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// Builds the print dialog and the vessel-name dialog and checks them from outside, finding their
// parts by object name or type. Tests that need a result queue a button click first and then run
// exec(), which returns once the click has closed the dialog. The dialogs are locals of their
// test, so no state passes between tests except the environment from initTestCase.
class TestDialogs : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;

private slots:
    void initTestCase() { QVERIFY(env.setUp()); }

    void printDialogHostsTheWidgetUnderTheKindsTitle()
    {
        const char *titles[] = {"Print Corda Labels",  "Print Lumo Labels", "Print Selka Labels",
                                "Print Warranty Form", "Print Programming Certificate",
                                "Print Shore Based Maintenance", "Print Factory Programming Form", "Dialog"};
        for (unsigned kind = 0; kind < 8; ++kind) {
            // Created without a parent; the dialog adopts it, as checked below, and so deletes it
            // at the end of the pass.
            auto *widget = new QWidget;
            printDialog dialog(nullptr, kind, widget);
            QCOMPARE(dialog.objectName(), QStringLiteral("printDialog"));
            QCOMPARE(dialog.windowTitle(), QString::fromLatin1(titles[kind]));
            QCOMPARE(dialog.windowModality(), Qt::ApplicationModal);
            QCOMPARE(widget->parent(), &dialog);
            auto *grid = dialog.findChild<QGridLayout *>(QStringLiteral("gridBeaconPrint"));
            // indexOf gives -1 for a widget outside the layout, so being a child of the dialog is
            // not enough.
            QVERIFY(grid && grid->indexOf(widget) >= 0);
            QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("pushButtonPrint"))->text(), QStringLiteral("Print"));
        }
        QVERIFY(QCoreApplication::testAttribute(Qt::AA_DisableWindowContextHelpButton));
        // Kind 0 with a widget is titled "Print Corda Labels"; without one, the same kind gives
        // "Dialog".
        printDialog empty(nullptr, 0, nullptr);
        QCOMPARE(empty.windowTitle(), QStringLiteral("Dialog"));
    }

    void cancelEndsTheDialog()
    {
        printDialog dialog(nullptr, 2, new QWidget);
        // exec() blocks, so the click has to be queued before it. The zero timer fires once the
        // dialog's event loop runs.
        QTimer::singleShot(0, &dialog, [&dialog] {
            dialog.findChild<QPushButton *>(QStringLiteral("pushButtonCancel"))->click();
        });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    }

    void vesselDialogGivesTheName()
    {
        vesselDialog dialog;
        QCOMPARE(dialog.objectName(), QStringLiteral("vesselDialog"));
        QCOMPARE(dialog.size(), QSize(341, 67));
        dialog.findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(QStringLiteral("SEA WITCH"));
        QTimer::singleShot(0, &dialog, [&dialog] {
            dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(dialog.vesselName(), QStringLiteral("SEA WITCH"));
    }
};

QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
