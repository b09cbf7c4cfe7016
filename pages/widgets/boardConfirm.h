// Before a write or a record that gives a board an identity, the page confirms that the board in
// front of the pen is the one it holds the identity for: one read of the board's identifying
// values (boardRead::identityGroup), asked of the window and awaited here, then
// boardRead::verdictOf. The page hands on what the window sends it.
//
//   confirm.takeList(fields);                  // in slotSetInformations, first
//   confirm.takeEnable(enable);                // in slotSetEnable
//   confirm.takeClear();                       // in slotClear
//   if (confirm.confirm(board, [this] { ...emit sigReadParam...; return true; })
//           != boardRead::Verdict::Same) { confirm.tell(...); return; }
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
    void takeList(const QList<UNvField> &fields);
    void takeEnable(bool enable);
    void takeClear();

    // Calls `askRead`, which asks the window for one read of the identity group and answers
    // whether anything received the request, and waits until the window has read it, has
    // ended its work without it, or the connection ended, or at most `boundMs`. The page's
    // own slots run meanwhile (they may take the other board's values); the operator's input
    // waits.
    boardRead::Verdict confirm(const boardRead::Board &held, const std::function<bool()> &askRead,
                               int boundMs = 30000);

    // The box of an operation refused by the last confirm: which board is there (or that the
    // board was not read), `notDone` ("Nothing was written.") and `whatToDo`.
    void tell(const QString &notDone, const QString &whatToDo) const;

    // confirm(), and tell() unless the board is the one held: true when it is.
    bool confirmed(const boardRead::Board &held, const std::function<bool()> &askRead,
                   const QString &notDone, const QString &whatToDo);

    // A confirming read is under way (the lists the page receives meanwhile are its answer).
    bool waiting() const { return loop != nullptr; }

private:
    void settleSoon();

    QList<UNvField> lastList;
    boardRead::Board heldBoard;
    quint64 askedAfter = 0;
    boardRead::Verdict lastVerdict = boardRead::Verdict::NoAnswer;
    QString lastBoardText;
    QEventLoop *loop = nullptr;
    bool enabled = false;
};

#endif
