// Answers a page's print chooser in the page tests (header only; link target
// pages_more_test_support and a target with the pages' widgets).
#ifndef VESSORA_PRINT_CHOICE_HELPERS_H
#define VESSORA_PRINT_CHOICE_HELPERS_H

#include "PrintChoiceDialog.h"
#include "qt_test_env.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QList>

#include <functional>

namespace PagesMoreFixture {

// Clicks the page's Print button; the handler gets the chooser and answers it.
inline void answerPrintChoice(QAbstractButton *printButton,
                              const std::function<void(PrintChoiceDialog *)> &answer)
{
    VessoraQtTest::ModalAnswerer answerer([&answer](QWidget *w) {
        auto *dialog = qobject_cast<PrintChoiceDialog *>(w);
        if (!dialog)
            return false;
        answer(dialog);
        return true;
    });
    printButton->click();
}

// Whether each box of the chooser is enabled.
inline QList<bool> enabledChoices(PrintChoiceDialog *dialog)
{
    QList<bool> enabled;
    for (QCheckBox *box : dialog->findChildren<QCheckBox *>())
        enabled << box->isEnabled();
    return enabled;
}

// Ticks every box of the chooser and accepts it; whether each box was enabled.
inline QList<bool> tickAllAndAccept(PrintChoiceDialog *dialog)
{
    const QList<bool> enabled = enabledChoices(dialog);
    for (QCheckBox *box : dialog->findChildren<QCheckBox *>())
        box->setChecked(true);
    dialog->accept();
    return enabled;
}

}

#endif
