// Which values of a parameter list are of the board read, and the verdict of a confirming read.
#include "boardRead.h"
#include "qstring_print.h"
#include "read_field.h"

#include <gtest/gtest.h>

namespace {

const QString board1 = QStringLiteral("303031323334352A3546");
const QString board2 = QStringLiteral("303039393939392A3546");

// A list of the three identifying values and the LiveCode, each with the transfer that set it.
struct Values
{
    QString ident;
    quint64 identRead;
    QString model;
    quint64 modelRead;
    QString esn;
    quint64 esnRead;
    quint64 liveCodeRead = 1;
};

QList<UNvField> listOf(const Values &v)
{
    return {readField(boardRead::modelCodePath, v.model, v.modelRead),
            readField(boardRead::pcbIdentPath, v.ident, v.identRead),
            readField(boardRead::esnPath, v.esn, v.esnRead),
            readField("perm/LiveCode/code", QStringLiteral("FFFE2F"), v.liveCodeRead)};
}

} // namespace

// A read of another PCB identification holds that board from that read on: values of earlier
// transfers are unknown, and the model code and ESN held are only those read from it.
TEST(BoardRead, ValuesOfTheBoardRead)
{
    boardRead::Board board;
    EXPECT_FALSE(boardRead::takeList(board, listOf({board1, 1, "8001", 1, "3030", 1})));
    EXPECT_EQ(board.since, 1u);
    EXPECT_EQ(board.esnHex, QStringLiteral("3030"));

    // The same board read item by item: nothing changes but the item.
    EXPECT_FALSE(boardRead::takeList(board, listOf({board1, 5, "8001", 1, "3131", 4})));
    EXPECT_EQ(board.since, 1u);
    EXPECT_EQ(board.esnHex, QStringLiteral("3131"));

    // Only the PCB identification read from another board: the rest is not of it.
    const QList<UNvField> single = listOf({board2, 6, "8001", 1, "3131", 4});
    EXPECT_TRUE(boardRead::takeList(board, single));
    EXPECT_EQ(board.identHex, board2);
    EXPECT_EQ(board.since, 6u);
    EXPECT_TRUE(board.modelHex.isEmpty());
    EXPECT_TRUE(board.esnHex.isEmpty());
    for (const UNvField &field : single)
        EXPECT_EQ(boardRead::ofBoard(field, board), field.fullName() == boardRead::pcbIdentPath)
            << field.fullName().toStdString();

    // Its model code read next is its own.
    EXPECT_FALSE(boardRead::takeList(board, listOf({board2, 6, "8002", 7, "3131", 4})));
    EXPECT_EQ(board.modelHex, QStringLiteral("8002"));
    EXPECT_TRUE(board.esnHex.isEmpty());

    // A list built without a window (every value of transfer 0) is one read.
    boardRead::Board unnumbered;
    const QList<UNvField> handMade = listOf({board1, 0, "8001", 0, "3030", 0, 0});
    EXPECT_FALSE(boardRead::takeList(unnumbered, handMade));
    for (const UNvField &field : handMade)
        EXPECT_TRUE(boardRead::ofBoard(field, unnumbered));
}

TEST(BoardRead, VerdictOfAConfirmingRead)
{
    boardRead::Board held;
    boardRead::takeList(held, listOf({board1, 3, "8001", 3, "3030", 3}));
    const quint64 asked = 3;
    struct Case
    {
        const char *name;
        Values after;
        boardRead::Verdict verdict;
        QString shown;
    };
    const Case cases[] = {
        {"the same board", {board1, 4, "8001", 4, "3030", 4}, boardRead::Verdict::Same,
         "0012345 (ESN 00)"},
        {"another PCB identification", {board2, 4, "8001", 4, "3030", 4},
         boardRead::Verdict::OtherBoard, "0099999"},
        {"the same identification, another ESN", {board1, 4, "8001", 4, "3131", 4},
         boardRead::Verdict::OtherBoard, "0012345 (ESN 11)"},
        {"the same identification, another model", {board1, 4, "8002", 4, "3030", 4},
         boardRead::Verdict::OtherBoard, "0012345 (ESN 00)"},
        {"nothing read since the request", {board1, 3, "8001", 3, "3030", 3},
         boardRead::Verdict::NoAnswer, ""},
        {"another board read before the request", {board2, 2, "8001", 4, "3030", 4},
         boardRead::Verdict::NoAnswer, ""},
    };
    for (const Case &c : cases) {
        const QList<UNvField> after = listOf(c.after);
        EXPECT_EQ(boardRead::verdictOf(held, after, asked), c.verdict) << c.name;
        EXPECT_EQ(boardRead::boardText(held, after, asked), c.shown) << c.name;
    }
    // No board held (none read yet): whatever is read is another one.
    EXPECT_EQ(boardRead::verdictOf(boardRead::Board(), listOf({board1, 4, "8001", 4, "3030", 4}),
                                   asked),
              boardRead::Verdict::OtherBoard);
    EXPECT_EQ(boardRead::latestTransfer(listOf({board1, 4, "8001", 9, "3030", 2})), 9u);
}

// Boards whose PCB identification is blank or erased look alike: read with the identification,
// another model code or ESN is another board; read alone (a write's read-back) it is the board
// held.
TEST(BoardRead, ModelAndEsnTellBoardsApart)
{
    const QString blank = QStringLiteral("00000000000000000000");
    struct Case
    {
        const char *name;
        Values next;
        bool another;
        QString esnHeld;
    };
    const Case cases[] = {
        {"read again alike", {blank, 2, "8001", 2, "3030", 2}, false, "3030"},
        {"another ESN read with it", {blank, 2, "8001", 2, "3131", 2}, true, "3131"},
        {"another model read with it", {blank, 2, "8002", 2, "3030", 2}, true, "3030"},
        {"another ESN written back alone", {blank, 1, "8001", 1, "3131", 2}, false, "3131"},
        {"a hand-made list of another ESN", {blank, 0, "8001", 0, "3131", 0, 0}, true, "3131"},
    };
    for (const Case &c : cases) {
        boardRead::Board board;
        const quint64 first = c.next.identRead == 0 ? 0 : 1;
        boardRead::takeList(board, listOf({blank, first, "8001", first, "3030", first, first}));
        EXPECT_EQ(boardRead::takeList(board, listOf(c.next)), c.another) << c.name;
        EXPECT_EQ(board.esnHex, c.esnHeld) << c.name;
    }
}

// After a confirm found another board the page holds none: nothing it shows is of the board in
// front of the pen, a read of one item or of the identity alone leaves the rest unknown, and
// only a read of the PCB identification holds a board again, as another one.
TEST(BoardRead, NoBoardHeldUntilRead)
{
    boardRead::Board board = boardRead::noBoard(4);
    const QList<UNvField> before = listOf({board1, 3, "8001", 3, "3030", 4});
    EXPECT_FALSE(boardRead::takeList(board, before));
    EXPECT_TRUE(board.none);
    for (const UNvField &field : before)
        EXPECT_FALSE(boardRead::ofBoard(field, board)) << field.fullName().toStdString();
    EXPECT_EQ(boardRead::verdictOf(board, listOf({board1, 5, "8001", 5, "3030", 5}), 4),
              boardRead::Verdict::OtherBoard);

    // Its identity read alone: held from that read, the LiveCode of before still unknown.
    const QList<UNvField> identity = listOf({board1, 5, "8001", 5, "3030", 5, 3});
    EXPECT_TRUE(boardRead::takeList(board, identity));
    EXPECT_FALSE(board.none);
    EXPECT_EQ(board.since, 5u);
    EXPECT_EQ(board.esnHex, QStringLiteral("3030"));
    EXPECT_FALSE(boardRead::ofBoard(identity.last(), board));

    // A hand-made list is one read.
    boardRead::Board handMade = boardRead::noBoard(0);
    EXPECT_TRUE(boardRead::takeList(handMade, listOf({board1, 0, "8001", 0, "3030", 0, 0})));
    EXPECT_FALSE(handMade.none);
}
