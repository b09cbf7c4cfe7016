/*
 * Turns the window's asynchronous read into a plain return value by running a nested event loop
 * inside confirm(). While it waits, takeList(), takeEnable() and takeClear() are called from
 * within that loop, store what arrived and may end it. The verdict is then computed from the
 * stored list, whatever ended the wait. A non-null loop pointer marks a confirm under way.
 */
#include "boardConfirm.h"

#include "UPrompt.h"

#include <QDebug>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <utility>

bool BoardConfirm::takeList(const QList<UNvField> &fields)
{
    lastFields = fields;
    cleared = false;
    // A list that does not answer the request leaves the loop running, yet true is still returned,
    // so the page does not take it either.
    if (loop && boardRead::verdictOf(heldBoard, fields, askedAfter) != boardRead::Verdict::NoAnswer)
        loop->quit();
    return loop != nullptr;
}

void BoardConfirm::takeEnable(bool enable)
{
    enabled = enable;
    // The window enables its operations when its work ends, and may start a queued one right
    // after: the read asked for has ended without an answer only if the window stays idle.
    if (loop && enable)
        settleSoon();
}

void BoardConfirm::takeClear()
{
    lastFields.clear();
    cleared = true;
    if (loop)
        loop->quit();
}

// The zero timer fires only after control is back in the event loop, and enabled is tested again
// then: an operation that disabled the window meanwhile keeps the wait going. The loop lives on
// confirm()'s stack, so the QPointer guards against a timer that outlasts it.
void BoardConfirm::settleSoon()
{
    QPointer<QEventLoop> waiting(loop);
    QTimer::singleShot(0, waiting, [this, waiting] {
        if (waiting && enabled)
            waiting->quit();
    });
}

boardRead::Verdict BoardConfirm::confirm(const boardRead::Board &held,
                                         const std::function<bool()> &askRead, int boundMs)
{
    lastVerdict = boardRead::Verdict::NoAnswer;
    lastBoardText.clear();
    if (loop || cleared)
        return lastVerdict;
    heldBoard = held;
    // Taken before asking, so that lists already received cannot pass for the answer.
    askedAfter = boardRead::latestTransfer(lastFields);

    QEventLoop waiting;
    loop = &waiting;
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, &waiting, &QEventLoop::quit);
    // The answer may arrive inside askRead() itself. The quit() it causes is lost, because exec()
    // has not started, so the stored list is checked before waiting; otherwise the wait would last
    // until another event or the time limit.
    const bool asked = askRead && askRead();
    const bool answered =
        boardRead::verdictOf(heldBoard, lastFields, askedAfter) != boardRead::Verdict::NoAnswer;
    // A connection that ended inside the request (the port lost at once) ends the wait too.
    if (asked && !answered && !cleared) {
        // A window still idle after the request started nothing.
        if (enabled)
            settleSoon();
        bound.start(boundMs);
        // The operator's input waits until the board is known.
        waiting.exec(QEventLoop::ExcludeUserInputEvents);
    }
    loop = nullptr;

    lastVerdict = boardRead::verdictOf(heldBoard, lastFields, askedAfter);
    lastBoardText = boardRead::boardText(heldBoard, lastFields, askedAfter);
    return lastVerdict;
}

void BoardConfirm::setPage(std::function<bool()> askRead, std::function<void()> holdNone)
{
    pageAskRead = std::move(askRead);
    pageHoldNone = std::move(holdNone);
}

bool BoardConfirm::confirmed(boardRead::Board &held, const QString &notDone,
                             const QString &whatToDo)
{
    if (confirm(held, pageAskRead) == boardRead::Verdict::Same)
        return true;
    const bool another = lastVerdict == boardRead::Verdict::OtherBoard;
    if (another)
        held = boardRead::noBoard(boardRead::latestTransfer(lastFields));
    qWarning().noquote() << "BoardConfirm: not the board held:" << lastBoardText << notDone;
    tell(notDone, whatToDo);
    if (another && pageHoldNone)
        pageHoldNone();
    return false;
}

void BoardConfirm::tell(const QString &notDone, const QString &whatToDo) const
{
    UPromptRequest box;
    box.icon = QMessageBox::Warning;
    box.title = QStringLiteral("Warning");
    box.buttons = QMessageBox::Close;
    if (lastVerdict == boardRead::Verdict::OtherBoard) {
        box.text = QStringLiteral("Another board is in front of the pen: %1.").arg(lastBoardText);
        box.informativeText = notDone + QLatin1Char('\n') + whatToDo;
    } else {
        box.text = QStringLiteral("The board in front of the pen could not be read.");
        box.informativeText =
            notDone + QStringLiteral("\nCheck the pen and the board, then try again.");
    }
    UPrompt::ask(box);
}
