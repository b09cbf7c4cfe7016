// Which values of the window's parameter list the production tab takes: only values read from
// the board in front of the pen (boardRead), and of a board it already shows only those read
// since its last list, so that a read of one item changes that item alone.
//
//   tarn2BoardValues::takeNow(field, board, takenUpTo, boardNew)  // take this field now
//   tarn2BoardValues::unread(list, board)   // {"perm/LiveCode/code", ...}: not read from it
#ifndef VESSORA_TARN2BOARDVALUES_H
#define VESSORA_TARN2BOARDVALUES_H

#include "boardRead.h"

#include <QList>
#include <QStringList>

namespace tarn2BoardValues {

// The paths of the values the tab shows, writes from or records.
const QStringList &paths();

// Whether the tab takes the field now: a value read from the board held, and read after the
// tab's last list (whose latest transfer was `takenUpTo`) unless the board is new to the tab. A
// value of transfer 0 (a list made without a window) counts as read by each list.
bool takeNow(const UNvField &field, const boardRead::Board &board, quint64 takenUpTo,
             bool boardNew);

// The tab's values in the list that were not read from the board held, in the order of paths().
QStringList unread(const QList<UNvField> &fields, const boardRead::Board &board);

} // namespace tarn2BoardValues

#endif
