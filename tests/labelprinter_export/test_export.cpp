// createPrintWdg loaded by path from the program's folder.
#include "LabelPrinterInterface.h"

#include "qt_test_env.h"

#include <QDialog>
#include <QLibrary>
#include <QtTest>

class TestExport : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    QLibrary library;
    CreatePrintWdgFn create = nullptr;

    // Kinds whose widget the library builds.
    const QList<unsigned> builtKinds{PrintCordaBoxLabel,   PrintTarn2LabelPair,   PrintWarrantyForm,
                                     PrintProgCertificate, PrintShoreMaintenance, PrintFactoryProgRecord};

private slots:
    void initTestCase()
    {
        QVERIFY(env.setUp());
        library.setFileName(qEnvironmentVariable("VESSORA_BIN_DIR") + QLatin1Char('/')
                            + QLatin1String(LabelPrinterPlugin::baseName));
        QVERIFY2(library.load(), qPrintable(library.errorString()));
        create = reinterpret_cast<CreatePrintWdgFn>(library.resolve(LabelPrinterPlugin::createPrintWdgName));
        QVERIFY(create);
    }

    void kindAboveSevenBuildsNothing()
    {
        QWidget parent;
        QList<QString> data{QStringLiteral("x")};
        for (unsigned kind : {8u, 9u, 1000u}) {
            QCOMPARE(create(&parent, kind, &data, nullptr), nullptr);
            QCOMPARE(create(&parent, kind, nullptr, nullptr), nullptr);
        }
        QVERIFY(parent.children().isEmpty());
    }

    void kindsNotBuiltAnswerNull()
    {
        QWidget parent;
        for (unsigned kind = 0; kind < kPrintKindCount; ++kind) {
            if (builtKinds.contains(kind))
                continue;
            QCOMPARE(create(&parent, kind, nullptr, nullptr), nullptr);
        }
        QVERIFY(parent.children().isEmpty());
    }

    void nullOrEmptyListGivesTheDialogWithItsTitle()
    {
        const char *titles[] = {"Print Corda Labels",  "Print Lumo Labels", "Print Selka Labels",
                                "Print Warranty Form", "Print Programming Certificate",
                                "Print Shore Based Maintenance", "Print Factory Programming Form", "Dialog"};
        QList<QString> empty;
        for (unsigned kind : builtKinds) {
            for (QList<QString> *data : {static_cast<QList<QString> *>(nullptr), &empty}) {
                QScopedPointer<QWidget> dialog(create(nullptr, kind, data, nullptr));
                QVERIFY(dialog);
                QVERIFY(qobject_cast<QDialog *>(dialog.data()));
                QCOMPARE(dialog->windowTitle(), QString::fromLatin1(titles[kind]));
                QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
            }
        }
    }
};

QTEST_MAIN(TestExport)
#include "test_export.moc"
