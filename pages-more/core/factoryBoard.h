// The board in front of the pen on the marine factory page, known by the text of its PCB
// identification, and the rule that what Program writes and records and what Print prints is of
// that board: the CSN, the LiveCode and a pending PCB identification fix.
#ifndef VESSORA_FACTORYBOARD_H
#define VESSORA_FACTORYBOARD_H

#include <QString>
#include <QStringList>

namespace factoryBoard {

// The board as last read, and the CSN the CSN check took for a board.
struct Board
{
    QString pcb;       // the text of "product/pcb_ident" as read
    QString identHex;  // "product/pcb_ident" as read
    QString esn;       // the ESN read ("product/esn" as characters)
    QString liveCode;  // "perm/LiveCode/code" as read
    QString poolPcb;   // the PCB text the CSN check settled a CSN for
    QString poolEsn;   // and the ESN it settled
};

// What an operation is about to write, record or print.
struct Held
{
    QString csn;      // the serial number (CSN)
    QString liveCode; // the LiveCode record
    QString identFix; // a PCB identification to write; empty for none
};

// Whether the record is the board's: the one read from it, or one made for it (its stamp
// carries the board's PCB serial number, as liveCodeStamp writes it).
bool liveCodeOfBoard(const QString &record, const Board &board);

// What of `held` is not of the board, one line each; empty when everything is. A CSN must be
// the one the board's ESN carries or the one the CSN check settled for its PCB; a LiveCode
// liveCodeOfBoard; a fix the checksum fix of the identification read. An empty value is of no
// other board.
QStringList notOfBoard(const Held &held, const Board &board);

}

#endif
