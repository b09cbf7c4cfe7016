// What a page takes of each list the main window sends: a board read whole, one item read
// again, another board of which only some values were read, and a list made without a window.
#include "boardValues.h"
#include "read_field.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString board1 = QStringLiteral("303031323334352A3546");
const QString board2 = QStringLiteral("303039393939392A3546");
const char *const liveCodePath = "perm/LiveCode/code";
const char *const ticksPath = "history/ProductLifeLog/TotalSystemTicks";
const QStringList shown{boardRead::modelCodePath, boardRead::pcbIdentPath, boardRead::esnPath,
                        liveCodePath, ticksPath};

UNvField field(const char *path, const QString &value, quint64 read)
{
    return readField(path, value, read);
}

// The transfers that last set each value, in the layout's order.
struct Reads
{
    quint64 model, ident, esn, liveCode, ticks;
};

QList<UNvField> listOf(const QString &ident, const Reads &r)
{
    return {field(boardRead::modelCodePath, "8001", r.model),
            field(boardRead::pcbIdentPath, ident, r.ident),
            field(boardRead::esnPath, "3030", r.esn), field(liveCodePath, "FFFE2F", r.liveCode),
            field("history/crc", "0000", 0), field(ticksPath, "00041EAF", r.ticks)};
}

// The shown paths of the list whose values hold `is`.
QStringList pathsWhere(const QList<UNvField> &list, const std::function<bool(const UNvField &)> &is)
{
    QStringList paths;
    for (const UNvField &f : list) {
        if (shown.contains(f.fullName()) && is(f))
            paths << f.fullName();
    }
    return paths;
}

}

// One page's lists in turn: the paths each takes anew, the paths of values known to be the
// board's, and those it shows as not read.
TEST(BoardValues, WhatAPageTakesOfEachList)
{
    const QStringList all{boardRead::modelCodePath, boardRead::pcbIdentPath, boardRead::esnPath,
                          liveCodePath, ticksPath};
    const QStringList product{boardRead::modelCodePath, boardRead::pcbIdentPath,
                              boardRead::esnPath};
    const struct
    {
        const char *name;
        QString ident;
        Reads reads;
        bool another;
        QStringList fresh;
        QStringList unread;
        bool operationsWait;
    } steps[] = {
        {"board 1 read whole (its Read All leaves the CRC unread)", board1, {1, 1, 1, 1, 1}, false,
         all, {}, false},
        {"its LiveCode read again", board1, {1, 1, 1, 2, 1}, false, {liveCodePath}, {}, false},
        {"the list shown again without a read", board1, {1, 1, 1, 2, 1}, false, {}, {}, false},
        {"board 2's PCB identification read alone", board2, {1, 3, 1, 2, 1}, true,
         {boardRead::pcbIdentPath},
         {boardRead::modelCodePath, boardRead::esnPath, liveCodePath, ticksPath}, true},
        {"its identity group read", board2, {4, 4, 4, 2, 1}, false, product,
         {liveCodePath, ticksPath}, true},
        {"all of it read but a counter that no record carries", board2, {5, 5, 5, 5, 1}, false,
         {boardRead::modelCodePath, boardRead::pcbIdentPath, boardRead::esnPath, liveCodePath},
         {ticksPath}, false},
        {"board 2 read whole", board2, {6, 6, 6, 6, 6}, false, all, {}, false},
        {"a hand-made list of board 1: one read of all it holds", board1, {0, 0, 0, 0, 0}, true,
         all, {}, false},
        {"a hand-made list of the same board", board1, {0, 0, 0, 0, 0}, false, all, {}, false},
    };
    boardRead::Board held;
    quint64 taken = 0;
    for (const auto &step : steps) {
        const QList<UNvField> list = listOf(step.ident, step.reads);
        const boardValues::Taken t = boardValues::take(held, taken, list, shown);
        EXPECT_EQ(t.anotherBoard, step.another) << step.name;
        EXPECT_EQ(pathsWhere(list, [&t](const UNvField &f) { return t.fresh(f); }), step.fresh)
            << step.name;
        EXPECT_EQ(t.unread, step.unread) << step.name;
        EXPECT_EQ(t.operationsWait, step.operationsWait) << step.name;
        for (const UNvField &f : list) {
            if (shown.contains(f.fullName())) {
                EXPECT_EQ(t.known(f), !step.unread.contains(f.fullName()))
                    << step.name << " " << f.fullName().toStdString();
            }
        }
        held = t.board;
        taken = t.latest;
    }
}
