// Which values of the window's parameter list are of the board in front of the pen, and whether
// a read made before a write shows the board a page holds.
//
// The window numbers its transfers (UNvField::readNumber). A board is known by its PCB
// identification, model code and ESN as read; a read that shows another one makes every value
// the list holds from an earlier transfer unknown: it may be the board's before. Values read in
// that read or later are the board's. Boards whose PCB identification is blank or erased look
// alike: a read of it with the model code or ESN tells them apart.
//
//   boardRead::Board board;
//   boardRead::takeList(board, list);                       // true: another board is shown
//   boardRead::ofBoard(list.at(i), board);                   // read from that board
//   boardRead::verdictOf(held, listAfterRead, askedAfter);   // Same, OtherBoard or NoAnswer
//   board = boardRead::noBoard(boardRead::latestTransfer(list)); // after another board was found
#ifndef VESSORA_BOARDREAD_H
#define VESSORA_BOARDREAD_H

#include "UNvField.h"

#include <QList>
#include <QString>

namespace boardRead {

// Paths of the values that tell boards apart.
extern const char *const pcbIdentPath;
extern const char *const modelCodePath;
extern const char *const esnPath;
// The group a confirming read asks for: the three values above in one read.
extern const char *const identityGroup;

struct Board
{
    QString identHex;   // "product/pcb_ident" as read; empty before a read shows one
    quint64 since = 0;  // the transfer whose read showed this board first
    // As last read or written for this board; empty when not yet.
    QString modelHex;
    QString esnHex;
    // No board is held: the board in front of the pen is not the one the page held, and nothing
    // read before `since` is of it. The next read of its PCB identification holds it.
    bool none = false;
};

// A board that is none: every value of a transfer up to `latest` is unknown.
Board noBoard(quint64 latest);

// Takes a list the window sent. True when it shows a board other than the one held, which is
// then held from that read on: its PCB identification read differs from a held one, or was read
// with a model code or ESN that differs from a held one, or is read anew while none is held. A
// list without a PCB identification changes nothing of the board but its values.
bool takeList(Board &board, const QList<UNvField> &fields);

// Whether the field's value came from the board held: in the read that showed it, or later.
bool ofBoard(const UNvField &field, const Board &board);

// Whether a page takes the field anew: a value of the board held read after the lists the page
// took before (`takenBefore`, their latest transfer), so that a read of one item changes that
// item alone. A value of transfer 0 (a list made without a window) is taken by every list.
bool takenAnew(const UNvField &field, const Board &board, quint64 takenBefore);

// The highest transfer number of the list; 0 for a list never read.
quint64 latestTransfer(const QList<UNvField> &fields);

enum class Verdict {
    Same,       // the board read is the one held
    OtherBoard, // another PCB identification, or of the same one another model code or ESN
    NoAnswer,   // no read of the board's identification came after `askedAfter`
};

// The board of a read asked for when the list's latest transfer was `askedAfter`, against the
// board held. The model code and ESN count only where both are known.
Verdict verdictOf(const Board &held, const QList<UNvField> &after, quint64 askedAfter);

// What the read showed of the board in front of the pen: its PCB identification as pcbIdentName
// names it, and its ESN in brackets when the identification is that of the board held
// ("0099999", "0012345 (ESN 10300042-251201)", "no PCB identification (erased)"); empty when
// the read gave none.
QString boardText(const Board &held, const QList<UNvField> &after, quint64 askedAfter);

}

#endif
