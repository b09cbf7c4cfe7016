// The one way the records layer and the pages ask the operator something or tell them
// something: every message box goes through here.
//
// By default each call runs a real modal QMessageBox (tests answer it with
// VessoraQtTest::ModalAnswerer). A test may instead install a handler that answers every
// request without a window; setHandler({}) goes back to real boxes.
//
//   UPrompt::information(this, "Vessora", "Part Number not found", QMessageBox::Close);
//   if (UPrompt::question(nullptr, "", "The serial number is already used.", "Continue?")
//           == QMessageBox::No) ...
#ifndef VESSORA_UPROMPT_H
#define VESSORA_UPROMPT_H

#include <QMessageBox>
#include <QString>

#include <functional>

struct UPromptRequest
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    QString informativeText;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QWidget *parent = nullptr;
};

class UPrompt
{
public:
    using Button = QMessageBox::StandardButton;
    using Buttons = QMessageBox::StandardButtons;
    using Handler = std::function<Button(const UPromptRequest &)>;

    // Shows the box and waits until it is closed. Answers the button pressed; the escape
    // button (NoButton when there is none) when the box was closed otherwise.
    static Button ask(const UPromptRequest &request);

    static Button information(QWidget *parent, const QString &title, const QString &text,
                              Buttons buttons = QMessageBox::Ok,
                              Button defaultButton = QMessageBox::NoButton);
    static Button warning(QWidget *parent, const QString &title, const QString &text,
                          Buttons buttons = QMessageBox::Ok,
                          Button defaultButton = QMessageBox::NoButton);
    static Button critical(QWidget *parent, const QString &title, const QString &text,
                           Buttons buttons = QMessageBox::Ok,
                           Button defaultButton = QMessageBox::NoButton);
    // A question with the question icon, the question as text and the details as informative
    // text; Yes and No with Yes the default unless told otherwise.
    static Button question(QWidget *parent, const QString &title, const QString &text,
                           const QString &informativeText = QString(),
                           Buttons buttons = QMessageBox::Yes | QMessageBox::No,
                           Button defaultButton = QMessageBox::Yes);

    // Replaces the real boxes (an empty handler restores them). Returns the previous one.
    static Handler setHandler(Handler handler);
};

#endif
