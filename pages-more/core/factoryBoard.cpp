#include "factoryBoard.h"

#include "esnIdentity.h"
#include "factoryChecks.h"
#include "liveCode.h"

namespace factoryBoard {

namespace {

// The stamp (PCB serial number, date, "FFFFFF") and the trailer close every record.
constexpr int stampDigits = 18;
constexpr int trailerDigits = 6;
constexpr int pcbSerialDigits = 6;

QString stampedPcbSerial(const QString &record)
{
    const int at = record.size() - stampDigits - trailerDigits;
    return at < 0 ? QString() : record.mid(at, pcbSerialDigits).toUpper();
}

}

bool liveCodeOfBoard(const QString &record, const Board &board)
{
    if (record.isEmpty())
        return false;
    if (record.compare(board.liveCode, Qt::CaseInsensitive) == 0)
        return true;
    return !board.pcb.isEmpty()
        && stampedPcbSerial(record) == liveCodeStamp(board.pcb).left(pcbSerialDigits);
}

QStringList notOfBoard(const Held &held, const Board &board)
{
    QStringList lines;
    const bool ownCsn = held.csn == esnIdentity(board.esn).lead;
    const bool poolCsn = board.poolPcb == board.pcb && held.csn == esnIdentity(board.poolEsn).lead;
    if (!held.csn.isEmpty() && !ownCsn && !poolCsn)
        lines << QStringLiteral("the CSN %1 is neither the board's nor the one the ticket "
                                "server's pool gave for PCB %2")
                     .arg(held.csn, board.pcb);
    if (!held.liveCode.isEmpty() && !liveCodeOfBoard(held.liveCode, board))
        lines << QStringLiteral("the Hex ID %1 was neither read from this board nor made for it")
                     .arg(liveCodeHexId(held.liveCode));
    if (!held.identFix.isEmpty()
        && held.identFix != factoryChecks::pcbIdentWithChecksum(board.identHex))
        lines << QStringLiteral("the PCB identification fix %1 is not the fix of this board's "
                                "identification")
                     .arg(factoryChecks::pcbIdentDecoded(held.identFix));
    return lines;
}

}
