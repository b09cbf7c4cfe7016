// createPrintWdg loaded by path from the program's folder.
#include "LabelPrinterInterface.h"

#include "qt_test_env.h"

#include <QDialog>
#include <QLibrary>
#include <QMap>
#include <QtTest>

#include <iterator>

// Loads the label library at run time and reaches it through a single resolved function, create.
// initTestCase fills that pointer, and the other tests then call it with different kinds and
// lists: a kind out of range, no list, an empty list, or a list with too few entries. They judge
// the result by the returned widget, its class names and title, the log, and whether a modal
// widget appeared.
class TestExport : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    QLibrary library;
    // Null until initTestCase has resolved it. The tests call it without a check, which holds
    // because QtTest runs no test function after initTestCase has failed.
    CreatePrintWdgFn create = nullptr;

    // Kinds whose widget the library builds.
    const QList<unsigned> builtKinds{PrintCordaBoxLabel,    PrintLumoFrontLabel,  PrintTarn2LabelPair,
                                     PrintWarrantyForm,     PrintProgCertificate, PrintShoreMaintenance,
                                     PrintFactoryProgRecord, PrintLumoRearLabel};

private slots:
    void initTestCase()
    {
        QVERIFY(env.setUp());
        // QLibrary also tries the platform's own library prefix and suffix, so one base name can
        // serve on several systems.
        library.setFileName(qEnvironmentVariable("VESSORA_BIN_DIR") + QLatin1Char('/')
                            + QLatin1String(LabelPrinterPlugin::baseName));
        QVERIFY2(library.load(), qPrintable(library.errorString()));
        // resolve returns null for a missing symbol, hence the check that follows. The compiler
        // cannot compare the cast with the exported function, so CreatePrintWdgFn must match its
        // real signature.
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
        // A null result alone would not show whether a half-built widget had been left under the
        // parent.
        QVERIFY(parent.children().isEmpty());
    }

    // Every kind builds the widget of its class (hosted by the dialog when there is no list).
    void everyKindBuildsItsWidget()
    {
        const char *classes[] = {"MwCordaLbl",     "MwLumoLabel", "mwTarn2Lbl", "mwWarrantyForm",
                                 "mwProgCertForm", "MwShoreForm", "MwFactProg", "MwLumoRear"};
        // A new kind without a class name or a builtKinds entry stops the test here, before
        // classes[kind] could read past the end of the array.
        QCOMPARE(kPrintKindCount, unsigned(std::size(classes)));
        QCOMPARE(unsigned(builtKinds.size()), kPrintKindCount);
        for (unsigned kind = 0; kind < kPrintKindCount; ++kind) {
            // With a null parent the result belongs to the caller, so the scoped pointer deletes
            // the dialog and the widget it hosts.
            QScopedPointer<QWidget> dialog(create(nullptr, kind, nullptr, nullptr));
            QVERIFY(dialog);
            QStringList hosted;
            // Only direct children count. metaObject() gives the run-time class, though the
            // pointer is just a QWidget.
            for (QWidget *w : dialog->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
                hosted << QString::fromLatin1(w->metaObject()->className());
            QVERIFY2(hosted.contains(QLatin1String(classes[kind])),
                     qPrintable(QStringLiteral("kind %1 hosts %2").arg(kind).arg(hosted.join(QLatin1Char(' ')))));
        }
    }

    // A list too short for its kind writes that kind's one debug line, word for word.
    void shortListsWriteTheKindsDebugLine()
    {
        // PrintTarn2LabelPair has no entry, so no line is expected of it here. The prefix need not
        // be the widget's class name: "MwLumoLabelForm" is not among the classes above.
        const QMap<unsigned, QString> lines{{PrintCordaBoxLabel, "MwCordaLbl"},
                                            {PrintLumoFrontLabel, "MwLumoLabelForm"},
                                            {PrintWarrantyForm, "MwWarranty"},
                                            {PrintProgCertificate, "MwProgCert"},
                                            {PrintShoreMaintenance, "MwShoreForm"},
                                            {PrintFactoryProgRecord, "MwFactProgForm"},
                                            {PrintLumoRearLabel, "MwLumoRearForm"}};
        for (auto it = lines.cbegin(); it != lines.cend(); ++it) {
            // Made anew for each kind and before the call, so that the line is counted for this
            // kind alone.
            VessoraQtTest::LogCapture log;
            QList<QString> data{QStringLiteral("1")};
            QScopedPointer<QWidget> dialog(create(nullptr, it.key(), &data, nullptr));
            QVERIFY(dialog);
            const QString line = it.value() + QStringLiteral(": Not enough input informations");
            QVERIFY2(log.count(line) == 1, qPrintable(QStringLiteral("kind %1 wrote: %2").arg(it.key())
                                                          .arg(log.containing(QStringLiteral("informations")).join(QLatin1Char('|')))));
            // Searches for the shared text under any prefix, so a second line from another form
            // would be caught too.
            QCOMPARE(log.containing(QStringLiteral("Not enough input informations")).size(), 1);
        }
    }

    void shortListsGiveTheDialogAndPrintNothing()
    {
        // Entries each kind needs; kind 2 never prints from the call.
        const int needed[kPrintKindCount] = {7, 7, 6, 7, 4, 2, 7, 7};
        // Set up before the first call, since a modal widget would hold that call up. The handler
        // names and closes such a widget so that the run can go on, and the count at the end must
        // still be 0.
        VessoraQtTest::ModalAnswerer answerer([](QWidget *w) {
            qWarning() << "unexpected modal widget" << w->metaObject()->className() << w->windowTitle();
            w->close();
            return true;
        });
        for (unsigned kind : builtKinds) {
            // Stops one entry short of what the kind needs: 7 gives lists of 1 to 6 entries, 2
            // gives only one list. Over the eight kinds that makes 39 calls. The empty list has
            // its own test below.
            for (int n = 1; n < needed[kind]; ++n) {
                QList<QString> data;
                for (int i = 0; i < n; ++i)
                    data << QStringLiteral("1");
                QScopedPointer<QWidget> dialog(create(nullptr, kind, &data, nullptr));
                // The cast gives null both for a null result and for a widget that is no QDialog,
                // so one check covers both.
                QVERIFY2(qobject_cast<QDialog *>(dialog.data()), qPrintable(QStringLiteral("kind %1, %2 entries").arg(kind).arg(n)));
            }
        }
        QCOMPARE(answerer.count(), 0);
    }

    void nullOrEmptyListGivesTheDialogWithItsTitle()
    {
        const char *titles[] = {"Print Corda Labels",  "Print Lumo Labels", "Print Selka Labels",
                                "Print Warranty Form", "Print Programming Certificate",
                                "Print Shore Based Maintenance", "Print Factory Programming Form", "Dialog"};
        QList<QString> empty;
        for (unsigned kind : builtKinds) {
            // The cast gives both elements the same type; a bare nullptr beside &empty would leave
            // the list's type undeducible.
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
