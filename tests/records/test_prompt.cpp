// The prompt helper: real boxes answered by the test helper, and a replaced handler.
#include "UPrompt.h"
#include "qt_test_env.h"

#include <QPushButton>
#include <QtTest>

class TestPrompt : public QObject
{
    Q_OBJECT

private slots:
    void realBoxes()
    {
        QStringList seen;
        bool defaultIsYes = false;
        VessoraQtTest::ModalAnswerer answerer([&seen, &defaultIsYes](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (!box)
                return false;
            // One line for each box: title, text, informative text and icon number. In QMessageBox
            // the numbers are 1 for Information, 2 for Warning and 4 for Question.
            seen << QStringList{box->windowTitle(), box->text(), box->informativeText(),
                                QString::number(box->icon())}
                        .join('|');
            // Press "No" when there is one, else the escape button.
            if (QAbstractButton *no = box->button(QMessageBox::No)) {
                // The default button is read before the click, since the click closes the box.
                defaultIsYes = static_cast<QAbstractButton *>(box->defaultButton())
                               == box->button(QMessageBox::Yes);
                no->click();
                return true;
            }
            return VessoraQtTest::ModalAnswerer::closeMessageBox(w);
        });
        QCOMPARE(UPrompt::information(nullptr, "Vessora", "Part Number not found",
                                      QMessageBox::Close),
                 QMessageBox::Close);
        QCOMPARE(UPrompt::question(nullptr, QString(), "The serial number is already used.",
                                   "Continue?"),
                 QMessageBox::No);
        QCOMPARE(UPrompt::warning(nullptr, "Warning", "Low"), QMessageBox::Ok);
        QCOMPARE(seen, QStringList({"Vessora|Part Number not found||1",
                                    "|The serial number is already used.|Continue?|4",
                                    "Warning|Low||2"}));
        // Yes is the default button although the callback pressed No, so the answer came from the
        // click and not from the default.
        QVERIFY(defaultIsYes);
    }

    void handler()
    {
        QList<UPromptRequest> requests;
        // While a handler is set, the button it returns is the caller's answer. It refers to the
        // local list, so it has to be removed before the slot ends.
        UPrompt::setHandler([&requests](const UPromptRequest &r) {
            requests << r;
            return QMessageBox::Yes;
        });
        QCOMPARE(UPrompt::critical(nullptr, "Error", "Broken"), QMessageBox::Yes);
        QCOMPARE(UPrompt::question(nullptr, "Q", "Sure?"), QMessageBox::Yes);
        // An empty handler brings the real boxes back, and the call hands over the handler it
        // replaces.
        const UPrompt::Handler previous = UPrompt::setHandler({});
        QVERIFY(previous);
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[0].icon, QMessageBox::Critical);
        QCOMPARE(requests[0].text, QStringLiteral("Broken"));
        // The question was asked without naming buttons, so these are its defaults: Yes and No,
        // with Yes preselected.
        QCOMPARE(requests[1].buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(requests[1].defaultButton, QMessageBox::Yes);

        // Back to real boxes.
        VessoraQtTest::ModalAnswerer answerer;
        QCOMPARE(UPrompt::information(nullptr, "T", "Real"), QMessageBox::Ok);
        QCOMPARE(answerer.texts(), QStringList({"Real"}));
    }
};

QTEST_MAIN(TestPrompt)
#include "test_prompt.moc"
