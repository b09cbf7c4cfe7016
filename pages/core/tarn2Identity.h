// The identity the production page holds for the board at hand, as it stands after every
// question and choice: read from the beacon, then the scanned label's with what the operator
// kept of the server's record, then the ID generated or typed. Write's checks, the ticket, the
// parameters written and the label pair read it; the page's lines only show it. All of it is of
// one board: a read of the same board keeps what the operator settled, another board starts
// anew.
#ifndef VESSORA_TARN2IDENTITY_H
#define VESSORA_TARN2IDENTITY_H

#include <QString>

struct Tarn2Identity
{
    QString tac;
    QString serial;     // as the ESN holds it (five digits and more)
    QString date;       // YYMMDD
    QString partNumber; // the kept one: the label's or the server's
    QString labelText;  // the scanned Data Matrix text; empty until a label is taken for the board
    bool k7m = false;   // the model: K7M, else T-60
    QString board;      // the PCB identification of the board the identity is of
    bool modelSettled = false; // a label taken for that board gave the model
    QString hexId;      // the ID shown and recorded
    QString liveCode;   // the LiveCode record written
    bool idSettled = false; // the ID was generated or typed for the board, not read from it
};

// Nothing the operator settled stays: the identity is that of the board, as yet unread (an
// empty board: none, after a disconnect).
void startBoardAnew(Tarn2Identity &identity, const QString &board);

// Whether a label was taken for the board held: its TAC, serial number and date are the label's
// (with what the operator kept of the server's record), not the ESN read.
bool labelTaken(const Tarn2Identity &identity);

// The board read: its model code gives the model, except that a board of model code 0 keeps
// the model a label taken for it settled. A board of another PCB identification starts anew
// (startBoardAnew).
//   takeBoardRead(identity, "0012345", 0x0000)   // the settled model, if any; else T-60
//   takeBoardRead(identity, "0012345", 0x8001)   // K7M
void takeBoardRead(Tarn2Identity &identity, const QString &board, unsigned modelCode);

// A label taken for the board at hand settles the model.
void settleModel(Tarn2Identity &identity, bool k7m);

// "TTTSSSSS-YYMMDD": the ESN Write gives the beacon.
QString esnOf(const Tarn2Identity &identity);

// The Data Matrix text of the label pair: the scanned one carrying the serial number and part
// number held.
QString labelTextOf(const Tarn2Identity &identity);

#endif
