// Before a write or a record that gives a board an identity, the page confirms that the board in
// front of the pen is the one it holds the identity for: one read of the board's identifying
// values (boardRead::identityGroup), asked of the window and awaited here, then
// boardRead::verdictOf. The page hands on what the window sends it.
//
// The confirm's answer is never taken as the board the page holds: a board found to be another
// one leaves the page holding none (boardRead::noBoard) until the board is read whole.
//
//   confirm.setPage([this] { ...emit sigReadParam...; return true; },
//                   [this] { ...show that no board is held... });   // in the constructor
//   if (confirm.takeList(fields)) return;      // in slotSetInformations, first: the answer
//   confirm.takeEnable(enable);                // in slotSetEnable
//   confirm.takeClear();                       // in slotClear
//   if (!confirm.confirmed(heldBoard, notDone, whatToDo)) return;
#ifndef VESSORA_BOARDCONFIRM_H
#define VESSORA_BOARDCONFIRM_H

#include "boardRead.h"

#include <QList>
#include <QString>

#include <functional>

class QEventLoop;

class BoardConfirm
{
public:
    // True while a confirming read is under way: the list is its answer, which the page does not
    // take (its transfers count as taken).
    bool takeList(const QList<UNvField> &fields);
    void takeEnable(bool enable);
    void takeClear();

    // Calls `askRead`, which asks the window for one read of the identity group and answers
    // whether anything received the request, and waits until the window has read it, has
    // ended its work without it, or the connection ended, or at most `boundMs`. The page's
    // own slots run meanwhile; the operator's input waits. Without a connection (the page
    // cleared and given no list since) nothing is asked: NoAnswer at once.
    boardRead::Verdict confirm(const boardRead::Board &held, const std::function<bool()> &askRead,
                               int boundMs = 30000);

    // The box of an operation refused by the last confirm: which board is there (or that the
    // board was not read), `notDone` ("Nothing was written.") and `whatToDo`.
    void tell(const QString &notDone, const QString &whatToDo) const;

    // The page's side, set once: `askRead` asks the window for the read (as confirm() takes
    // it); `holdNone` shows that the page holds no board, after another board was found.
    void setPage(std::function<bool()> askRead, std::function<void()> holdNone);

    // confirm() with the page's read, and tell() unless the board is the one held: true when it
    // is. Another board makes `held` none (boardRead::noBoard), then the page shows it
    // (holdNone); no answer keeps it, for the next confirm.
    bool confirmed(boardRead::Board &held, const QString &notDone, const QString &whatToDo);

    // The last list the window sent (the confirm's answer included); empty after a clear.
    const QList<UNvField> &lastList() const { return lastFields; }

    // The window sent a list since the page was made or cleared: it can read the board.
    bool connected() const { return !cleared; }

private:
    void settleSoon();

    std::function<bool()> pageAskRead;
    std::function<void()> pageHoldNone;
    QList<UNvField> lastFields;
    bool cleared = true; // no list since the page was made or cleared
    boardRead::Board heldBoard;
    quint64 askedAfter = 0;
    boardRead::Verdict lastVerdict = boardRead::Verdict::NoAnswer;
    QString lastBoardText;
    QEventLoop *loop = nullptr;
    bool enabled = false;
};

#endif
