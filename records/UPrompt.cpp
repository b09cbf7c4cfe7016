/*
 * Shows message boxes and returns the chosen button, with a replaceable function in front of them.
 * The convenience functions fill a request and pass it to ask(), which gives it to the installed
 * handler or, when there is none, to showBox(). The handler is one process-wide value, so
 * setHandler changes every later call.
 */
#include "UPrompt.h"

#include <QAbstractButton>

namespace {
// A local static is built on first use, so it is ready even during the start-up of other static
// objects. It starts empty, which means real boxes.
UPrompt::Handler &currentHandler()
{
    static UPrompt::Handler handler;
    return handler;
}

UPrompt::Button showBox(const UPromptRequest &r)
{
    QMessageBox box(r.icon, r.title, r.text, r.buttons, r.parent);
    if (!r.informativeText.isEmpty())
        box.setInformativeText(r.informativeText);
    if (r.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(r.defaultButton);
    box.exec();
    QAbstractButton *clicked = box.clickedButton();
    // No button may have ended the box, for instance when code closed it. The escape button then
    // stands in, and without one the answer is NoButton, so callers must be ready for a button
    // they did not offer.
    if (!clicked)
        clicked = box.escapeButton();
    return clicked ? box.standardButton(clicked) : QMessageBox::NoButton;
}

UPromptRequest request(QMessageBox::Icon icon, QWidget *parent, const QString &title,
                       const QString &text, UPrompt::Buttons buttons,
                       UPrompt::Button defaultButton)
{
    UPromptRequest r;
    r.icon = icon;
    r.title = title;
    r.text = text;
    r.buttons = buttons;
    r.defaultButton = defaultButton;
    r.parent = parent;
    return r;
}
}

UPrompt::Button UPrompt::ask(const UPromptRequest &request)
{
    // A copy, so that a handler which calls setHandler does not destroy the function it is running
    // in.
    const Handler handler = currentHandler();
    return handler ? handler(request) : showBox(request);
}

UPrompt::Button UPrompt::information(QWidget *parent, const QString &title, const QString &text,
                                     Buttons buttons, Button defaultButton)
{
    return ask(request(QMessageBox::Information, parent, title, text, buttons, defaultButton));
}

UPrompt::Button UPrompt::warning(QWidget *parent, const QString &title, const QString &text,
                                 Buttons buttons, Button defaultButton)
{
    return ask(request(QMessageBox::Warning, parent, title, text, buttons, defaultButton));
}

UPrompt::Button UPrompt::critical(QWidget *parent, const QString &title, const QString &text,
                                  Buttons buttons, Button defaultButton)
{
    return ask(request(QMessageBox::Critical, parent, title, text, buttons, defaultButton));
}

UPrompt::Button UPrompt::question(QWidget *parent, const QString &title, const QString &text,
                                  const QString &informativeText, Buttons buttons,
                                  Button defaultButton)
{
    UPromptRequest r = request(QMessageBox::Question, parent, title, text, buttons, defaultButton);
    r.informativeText = informativeText;
    return ask(r);
}

UPrompt::Handler UPrompt::setHandler(Handler handler)
{
    // Copied out before the new handler replaces it, so the caller can put it back later.
    Handler previous = currentHandler();
    currentHandler() = std::move(handler);
    return previous;
}
