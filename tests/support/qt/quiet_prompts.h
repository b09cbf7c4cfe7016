// While it lives, answers every box asked through UPrompt (the boxes of the pages and of the
// records layer) with its default button, or else its first, without a window, and keeps
// their texts. For main-window tests, where the production page tests the ticket database
// and reads ticket records while no ticket database is reachable.
#ifndef VESSORA_QUIET_PROMPTS_H
#define VESSORA_QUIET_PROMPTS_H

#include "UPrompt.h"

#include <QStringList>

namespace VessoraQtTest {

// The box's default button, else the first of its buttons.
inline QMessageBox::StandardButton defaultAnswer(const UPromptRequest &r)
{
    if (r.defaultButton != QMessageBox::NoButton)
        return r.defaultButton;
    for (int b = QMessageBox::FirstButton; b <= QMessageBox::LastButton; b <<= 1) {
        if (r.buttons & b)
            return QMessageBox::StandardButton(b);
    }
    return QMessageBox::NoButton;
}

class QuietPrompts
{
public:
    QuietPrompts()
    {
        m_previous = UPrompt::setHandler([this](const UPromptRequest &r) {
            m_texts << r.text;
            return defaultAnswer(r);
        });
    }
    ~QuietPrompts() { UPrompt::setHandler(m_previous); }
    QuietPrompts(const QuietPrompts &) = delete;
    QuietPrompts &operator=(const QuietPrompts &) = delete;

    QStringList texts() const { return m_texts; }

private:
    UPrompt::Handler m_previous;
    QStringList m_texts;
};

}

#endif
