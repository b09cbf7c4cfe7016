// Answers a page's print chooser in the page tests (header only; link target
// pages_more_test_support and a target with the pages' widgets).
#ifndef VESSORA_PRINT_CHOICE_HELPERS_H
#define VESSORA_PRINT_CHOICE_HELPERS_H

#include "PrintChoiceDialog.h"
#include "qt_test_env.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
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

// Clicks Print; the chooser, once `inspect` (when given) has seen it, gets only the boxes at
// `positions` ticked and is accepted; any other dialog (the vessel name) is accepted as it is.
inline void printChosen(QAbstractButton *printButton, const QList<int> &positions,
                        const std::function<void(PrintChoiceDialog *)> &inspect = nullptr)
{
    VessoraQtTest::ModalAnswerer answerer([&](QWidget *w) {
        if (auto *chooser = qobject_cast<PrintChoiceDialog *>(w)) {
            if (inspect)
                inspect(chooser);
            const QList<QCheckBox *> boxes = chooser->findChildren<QCheckBox *>();
            for (int i = 0; i < boxes.size(); ++i)
                boxes.at(i)->setChecked(positions.contains(i));
            chooser->accept();
            return true;
        }
        if (auto *dialog = qobject_cast<QDialog *>(w)) {
            dialog->accept();
            return true;
        }
        return false;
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
