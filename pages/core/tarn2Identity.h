// The identity the production page holds for the beacon at hand, as it stands after every
// question and choice: read from the beacon, then the scanned label's with what the operator
// kept of the server's record, then the ID generated or typed. Write's checks, the ticket, the
// parameters written and the label pair read it; the page's lines only show it.
#ifndef VESSORA_TARN2IDENTITY_H
#define VESSORA_TARN2IDENTITY_H

#include <QString>

struct Tarn2Identity
{
    QString tac;
    QString serial;     // as the ESN holds it (five digits and more)
    QString date;       // YYMMDD
    QString partNumber; // the kept one: the label's or the server's
    QString labelText;  // the scanned Data Matrix text
    bool k7m = false;   // the model: K7M, else T-60
    QString hexId;      // the ID shown and recorded
    QString liveCode;   // the LiveCode record written
};

// "TTTSSSSS-YYMMDD": the ESN Write gives the beacon.
QString esnOf(const Tarn2Identity &identity);

// The Data Matrix text of the label pair: the scanned one carrying the serial number and part
// number held.
QString labelTextOf(const Tarn2Identity &identity);

#endif
