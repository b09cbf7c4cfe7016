// What the marine factory page writes, records or prints must be of the board read: the CSN,
// the LiveCode and a pending PCB identification fix, each against the board's own.
#include "factoryBoard.h"
#include "factoryChecks.h"
#include "liveCode.h"

#include <gtest/gtest.h>

using namespace factoryBoard;

namespace {

const QString message = QStringLiteral("FFFE2F8E864841677FDFFBC7483783E0F66C");

QString identHex(const QByteArray &text)
{
    return QString::fromLatin1(text.toHex().toUpper()).leftJustified(60, QLatin1Char('0'));
}

}

TEST(FactoryBoard, HeldValuesOfTheBoardRead)
{
    const QString read = newLiveCode(message, QStringLiteral("0012345"));
    Board board{QStringLiteral("0099999"), identHex("0099999"), QString(),
                newLiveCode(message, QStringLiteral("0012345")), QStringLiteral("0099999"),
                QStringLiteral("129002-A")};
    const QString madeFor2 = newLiveCode(message, QStringLiteral("0099999"));
    const QString madeFor1 = newLiveCode(QStringLiteral("FFFE2F8E864841677FDFFBC7483783E0F66D"),
                                         QStringLiteral("0012345"));
    const QString fix2 = factoryChecks::pcbIdentWithChecksum(identHex("0099999"));
    const QString fix1 = factoryChecks::pcbIdentWithChecksum(identHex("0012345"));
    const struct
    {
        const char *what;
        Held held;
        int misfits;
    } cases[] = {
        {"the pool's CSN for this PCB, the LiveCode read", {"129002", read, QString()}, 0},
        {"a LiveCode made for this board, its fix", {"129002", madeFor2, fix2}, 0},
        {"nothing held", {QString(), QString(), QString()}, 0},
        {"another CSN", {"129001", read, QString()}, 1},
        {"a LiveCode made for another board", {"129002", madeFor1, QString()}, 1},
        {"another board's fix", {"129002", read, fix1}, 1},
        {"all of another board", {"129001", madeFor1, fix1}, 3},
    };
    for (const auto &c : cases)
        EXPECT_EQ(notOfBoard(c.held, board).size(), c.misfits) << c.what;

    // The pool's CSN counts only for the PCB it was taken for; the ESN read counts.
    board.poolPcb = QStringLiteral("0012345");
    EXPECT_EQ(notOfBoard({"129002", read, QString()}, board).size(), 1);
    board.esn = QStringLiteral("129002-");
    EXPECT_TRUE(notOfBoard({"129002", read, QString()}, board).isEmpty());
}
