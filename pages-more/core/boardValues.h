// What one parameter list the main window sends gives a page of the board in front of the pen
// (boardRead's rule): whether it shows another board, which of its values the page takes anew
// and which values the page shows are not read from the board held.
//
// A list the window sent after a read of another PCB identification holds that board; values of
// earlier transfers are not of it. Of the board held, a page takes anew only what was read since
// the list it took before: a read of one item changes that item. A hand-made list (every value
// of transfer 0) counts as one read of all it holds.
#ifndef VESSORA_BOARDVALUES_H
#define VESSORA_BOARDVALUES_H

#include "boardRead.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace boardValues {

struct Taken
{
    boardRead::Board board; // the board held once the list is taken
    bool anotherBoard = false;
    // The list's paths among those the page shows whose values are not of the board held.
    QStringList unread;
    // Some of them are of the board's identity or of what a record carries: the operations that
    // program, print or record wait for their read.
    bool operationsWait = false;
    // The highest transfer of the lists taken so far, this one included.
    quint64 latest = 0;
    bool handMade = false;
    quint64 takenBefore = 0; // the highest transfer of the lists taken before

    // The value is of the board held.
    bool known(const UNvField &field) const;
    // ... and was read since the lists taken before (all of a hand-made list).
    bool fresh(const UNvField &field) const;
    // Whether the list gives the value of `path` anew.
    bool freshIn(const QList<UNvField> &fields, const char *path) const;
};

// The values that tell the board and its identity (model code, PCB identification, ESN,
// LiveCode): a page takes them only from a read of them.
bool isIdentity(const QString &path);

// Those and the values a programming record carries (AIS, GNSS).
bool isRecorded(const QString &path);

// Takes `fields` against the board held and the highest transfer of the lists taken before.
Taken take(const boardRead::Board &held, quint64 takenBefore, const QList<UNvField> &fields,
           const QStringList &shownPaths);

}

#endif
