// Whether the identity the production page holds is whole, so that Write may give it to the
// board read: a label taken for that board, an ESN of a TAC, a serial number and a six-digit
// date, the TAC of the serial number's block in the part's product, and a part of the model
// written.
//
//   wholeIdentityGap(identity, "0012345", {"103", "104"}, 32769)   // None for 10300042-251201, K7M
//   wholeIdentityGap(identity, "0099999", ...)                     // OtherBoard
#ifndef VESSORA_TARN2WHOLEIDENTITY_H
#define VESSORA_TARN2WHOLEIDENTITY_H

#include "tarn2Identity.h"

#include <QString>
#include <QStringList>

enum class IdentityGap {
    None,
    NoLabel,     // no label was taken for the board held
    OtherBoard,  // the identity is of another board than the one read
    Date,        // the date is not six digits
    Serial,      // the serial number is not five digits or more
    Tac,         // the TAC is not that of the serial number's block in the part's product
    Model,       // the part's product is not of the model written
};

// The part's product as the catalogue gives it: its TAC list and Z number.
IdentityGap wholeIdentityGap(const Tarn2Identity &identity, const QString &boardRead,
                             const QStringList &partTacList, int partZNumber);

// The line of the refusal box that says what is missing and what to do.
QString identityGapLine(IdentityGap gap, const Tarn2Identity &identity, const QString &boardRead);

#endif
