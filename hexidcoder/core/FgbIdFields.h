// The fields of a 15-hex-digit beacon ID (message bits 26-85), read by its protocol: the one
// reading of an ID's bits that the decoder's protocol lines, the protocols an ID may be of and
// the pages' identity check share.
//
//   const FgbIdFields id = fgbIdFields(QStringLiteral("1D0E3503E8FFBFF"));
//   // id.country 232, id.protocol.id FgbStdLocPlbSn, id.tac 106, id.serial 500 (modulo 16384)
//   fgbProtocolsOfId(id, fgbProtocols::MessageFormat::Long); // {FgbStdLocPlbSn}
#pragma once

#include "fgbProtocols.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

struct FgbIdFields
{
    bool valid = false;                // read from 15 ASCII hex digits
    quint64 bits = 0;                  // bits 26-85, bit 26 the most significant of the 60
    int country = 0;                   // MID, bits 27-36, carried by every protocol
    fgbProtocols::IdProtocol protocol; // as the decoder names it
    // The type-approval number (an RLS TAC with its band's base) and the maker's serial
    // number field, where the protocol carries them; the serial field holds serial numbers
    // modulo serialModulus.
    std::optional<int> tac;
    std::optional<int> serial;
    int serialModulus = 0;
};

// The fields of the 60 ID bits. The serial location protocols (ELT, EPIRB, PLB and ELT(DT)
// with TAC and serial number), RLS with TAC and serial number, and the serial user protocols
// with a type-approval certificate carry a TAC; those with the maker's serial number (not an
// aircraft's or a national one) carry the serial number. Test identities carry neither.
FgbIdFields fgbIdFieldsOfBits(quint64 idBits);

// The fields of a text of exactly 15 ASCII hex digits (either case); any other text is not
// valid and carries nothing.
FgbIdFields fgbIdFields(const QString &hexId);

// The protocols the coder builds that give these ID fields in a message of that format: none,
// one, or for a user protocol of unknown format its user location and its user protocol; an
// ELT(DT) identification field of all zeros or all ones is also the ELT(DT) test protocol's.
QList<FgbProtocolId> fgbProtocolsOfId(const FgbIdFields &id, fgbProtocols::MessageFormat format);
