/*
 * Keeps the production page's identity consistent as boards are read and labels taken. A board
 * read passes through takeBoardRead, which resets everything when the board differs; settleModel
 * then records a label's model, which later reads of code 0 leave alone.
 */
#include "tarn2Identity.h"

#include "dataMatrixLabel.h"
#include "tarn2Values.h"

namespace {
// The code of a board that takes a label of either model of the family.
constexpr unsigned anyModelCode = 0x0000;
}

void startBoardAnew(Tarn2Identity &identity, const QString &board)
{
    identity = Tarn2Identity();
    identity.board = board;
}

bool labelTaken(const Tarn2Identity &identity)
{
    return !identity.labelText.isEmpty();
}

void takeBoardRead(Tarn2Identity &identity, const QString &board, unsigned modelCode)
{
    // The reset must come before the modelSettled test, or the previous board's settled model
    // would carry over to this one.
    if (board != identity.board)
        startBoardAnew(identity, board);
    if (modelCode == anyModelCode && identity.modelSettled)
        return;
    // Any code but the K7M one ends as T-60, including a code of no model.
    identity.k7m = modelCode == k7mModelCode;
}

void settleModel(Tarn2Identity &identity, bool k7m)
{
    identity.k7m = k7m;
    identity.modelSettled = true;
}

QString esnOf(const Tarn2Identity &identity)
{
    return identity.tac + identity.serial + QLatin1Char('-') + identity.date;
}

QString labelTextOf(const Tarn2Identity &identity)
{
    return dataMatrixTextWith(identity.labelText, identity.serial, identity.partNumber);
}
