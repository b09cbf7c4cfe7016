// Whether the identity a beacon ID carries fits what a page programs: the ID's protocol against
// the protocols the product lists (as the hex-ID coder takes them), and the TAC, the serial
// number and the country of its identification field, read by protocol (the coder core's
// FgbIdFields), against the TAC that covers the page's serial number in the product's TAC list
// (the coder's rule), a TAC the page programs, the page's serial number and its chosen country;
// and the ID's country against the country table.
//
//   identityFit::Programmed target;
//   target.name = QStringLiteral("\"Tarn2 K7M ELT\"");
//   target.protocols = QStringList{"Standard Location ELT SN"};
//   target.tacList = {"103", "104"};
//   target.serial = 800;
//   const QList<identityFit::Misfit> found = identityFit::writeMisfits(record, shownId, target);
#ifndef VESSORA_IDENTITYFIT_H
#define VESSORA_IDENTITYFIT_H

#include "fgbProtocols.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace identityFit {

// What a page programs; an empty member has nothing to compare, except the protocols: a
// product that lists none (or no product) allows no protocol.
struct Programmed
{
    QString name;                // how the box names the product ("\"Corda Auto\""); empty: none
    // The product's protocol names; none: the protocol is not checked (a test identity that
    // the page writes on purpose).
    std::optional<QStringList> protocols;
    QStringList tacList;         // the product's TACs, one for each block of 16384 serial numbers
    std::optional<int> tac;      // a TAC the page programs: a scanned one, or the beacon's ESN's
    std::optional<int> serial;
    std::optional<int> country;
    // What the operator does about a product that does not fit.
    QString productRemedy = QStringLiteral("Choose the product that fits");
    // How the operator generates an ID on the page when its Generate alone does not do it
    // ("untick \"Default\", then Generate"); named after every advice to generate.
    QString generateSteps;
};

// Why an ID does not fit.
enum class Cause {
    NoHexId,   // the LiveCode carries no ID
    Erased,    // an erased LiveCode: its ID is all F or all 0
    NotShown,  // the ID shown and recorded is not the one written
    Protocol,  // a protocol the product does not list
    ProductTac, // not the TAC of the serial number's block in the product's list
    Tac,       // not the TAC the page programs
    NoSerial,  // the ID carries what only a serial number can check, and the page has none
    Serial,
    Country,        // not the page's country
    UnknownCountry, // a country the country table does not list (0 and 1023 never are one)
    NoCountryTable  // the country table cannot be read, so the country cannot be checked
};

struct Misfit
{
    Cause cause;
    QString line;
};

// A serial number text read as a decimal number; none when it is no number.
std::optional<int> serialOfText(const QString &text);
// A TAC text read as a decimal number; none when it is blank or no number.
std::optional<int> tacOfText(const QString &text);
// The MID of a country line "232 - United Kingdom"; none when it begins with no number.
std::optional<int> countryOfLine(const QString &line);

// The format of the message that begins a LiveCode record (bit 25); unknown when the text is
// too short or not hex there.
fgbProtocols::MessageFormat messageFormatOf(const QString &liveCode);

// What does not fit of a 15-hex-digit ID in a message of that format; empty when all fits
// (also for a text that is no 15-hex-digit ID, which carries nothing to compare).
QList<Misfit> misfits(const QString &hexId, fgbProtocols::MessageFormat format,
                      const Programmed &programmed);

// What does not fit of a 15-hex-digit ID's country against the country table's lines (none:
// the table could not be read, and an ID's country cannot pass unchecked); empty for a text that
// is no 15-hex-digit ID.
QList<Misfit> countryMisfits(const QString &hexId, const std::optional<QStringList> &countryLines);

// What a write of that LiveCode record would put on the beacon and in a record that does not
// fit: misfits() of the ID it carries, and its country against "./datas/CountryCodes.txt" read
// now; besides one when it carries no ID or an erased one (the check cannot run, so it does not
// pass) and one when the ID recorded beside it is another. An ID of a country the table does not
// list is not compared with the page's country.
QList<Misfit> writeMisfits(const QString &liveCode, const QString &recordedHexId,
                           const Programmed &programmed);

QStringList linesOf(const QList<Misfit> &misfits);
// What the operator can do about them, one sentence each, in the order of their causes.
QStringList remediesOf(const QList<Misfit> &misfits, const Programmed &programmed);

} // namespace identityFit

#endif
