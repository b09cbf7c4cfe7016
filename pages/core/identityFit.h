// Whether the identity a beacon ID carries fits what a page programs: the TAC, the serial
// number and the country in the ID's identification field, read by protocol, against the
// programmed product's TACs (or a scanned TAC), the page's serial number and its chosen country.
//
//   identityFit::Programmed target;
//   target.tacs = {"103", "104"};
//   target.serial = 800;
//   const QStringList misfits = identityFit::misfits(liveCodeHexId(record), target);
#ifndef VESSORA_IDENTITYFIT_H
#define VESSORA_IDENTITYFIT_H

#include <QString>
#include <QStringList>

#include <optional>

namespace identityFit {

// What a 15-hex-digit ID carries; a field its protocol lacks is empty.
struct CarriedIdentity
{
    bool valid = false;          // 15 hex digits
    int country = 0;             // bits 27-36, carried by every protocol
    std::optional<int> tac;      // the type-approval number (an RLS TAC with its band's base)
    std::optional<int> serial;   // the maker's serial number field
    int serialModulus = 0;       // the serial field holds serial numbers modulo this
};

// Reads the fields by protocol: the serial location protocols (ELT, EPIRB, PLB and ELT(DT)
// with TAC and serial number), RLS with TAC and serial number, and the serial user protocols
// with a type-approval certificate carry a TAC; those with the maker's serial number (not an
// aircraft's or a national one) carry the serial number. Test identities carry neither.
CarriedIdentity carriedIdentity(const QString &hexId);

// What a page programs; an empty member has nothing to compare.
struct Programmed
{
    QString name;                // how the box names it: a product, the scanned label
    QStringList tacs;            // the TACs one of which the ID must carry
    std::optional<int> serial;
    std::optional<int> country;
};

// A serial number text read as a decimal number; none when it is no number.
std::optional<int> serialOfText(const QString &text);
// The MID of a country line "232 - United Kingdom"; none when it begins with no number.
std::optional<int> countryOfLine(const QString &line);

// One line for each field of the ID that does not fit; empty when all fit (also for a text
// that is no 15-hex-digit ID, which carries nothing to compare).
QStringList misfits(const QString &hexId, const Programmed &programmed);

// What a write would put on the beacon and in a record that does not fit: misfits() of the ID
// written, and besides one line when that text is no ID (the check cannot run, so it does not
// pass) and one when the ID recorded beside it is another.
QStringList writeMisfits(const QString &writtenHexId, const QString &recordedHexId,
                         const Programmed &programmed);

} // namespace identityFit

#endif
