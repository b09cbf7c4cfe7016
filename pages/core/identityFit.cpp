/*
 * Compares the fields decoded from a beacon's Hex ID with what a page is set to program and
 * reports each disagreement as a cause with a sentence for the operator. writeMisfits takes the ID
 * out of the LiveCode, stops early when there is none or it is erased, then joins the results of
 * misfits and countryMisfits. misfits decodes the ID once and passes it to the protocol, TAC and
 * serial number checks, which append to one list. linesOf and remediesOf turn such a list into
 * texts to show.
 */
#include "identityFit.h"
#include "FgbCountryTable.h"
#include "FgbIdFields.h"
#include "liveCode.h"
#include "serialTac.h"

#include <QRegularExpression>

#include <algorithm>

namespace identityFit {

namespace {

// Texts joined as a reader lists them: "a", "a or b", "a, b or c".
QString listed(const QStringList &items, const QString &lastJoin = QStringLiteral(" or "))
{
    QStringList shown = items;
    if (shown.size() <= 1)
        return shown.value(0);
    const QString last = shown.takeLast();
    return shown.join(QStringLiteral(", ")) + lastJoin + last;
}

QStringList protocolNames(const QList<FgbProtocolId> &ids)
{
    QStringList names;
    for (const FgbProtocolId id : ids)
        names << fgbProtocols::longName(id);
    return names;
}

// The protocols a product's names allow, as the coder takes them; each once, in list order.
QList<FgbProtocolId> allowedIds(const QStringList &names)
{
    QList<FgbProtocolId> ids;
    for (const QString &name : names) {
        // A name the coder does not know gives a negative id and is dropped, so a product with
        // only such names counts as one that lists no protocol.
        const int id = fgbProtocols::idOfName(name);
        if (id >= 0 && !ids.contains(static_cast<FgbProtocolId>(id)))
            ids << static_cast<FgbProtocolId>(id);
    }
    return ids;
}

// A list of blank entries counts as no list, which lets checkTac skip the product comparison.
bool hasNamedTac(const QStringList &tacs)
{
    for (const QString &tac : tacs) {
        if (!tac.trimmed().isEmpty())
            return true;
    }
    return false;
}

// An ID no beacon sends: the LiveCode was erased to all ones or all zeros.
bool isErasedId(const QString &hexId)
{
    static const QRegularExpression erased(QStringLiteral("^(F{15}|0{15})$"),
                                           QRegularExpression::CaseInsensitiveOption);
    return erased.match(hexId).hasMatch();
}

void checkProtocol(const FgbIdFields &fields, fgbProtocols::MessageFormat format,
                   const Programmed &programmed, QList<Misfit> &found)
{
    // A missing list skips the check, while an empty one goes on and always ends in a misfit.
    if (!programmed.protocols)
        return;
    const QList<FgbProtocolId> of = fgbProtocolsOfId(fields, format);
    const QList<FgbProtocolId> allowed = allowedIds(*programmed.protocols);
    // An ID can be of more than one protocol; one that the product allows is enough.
    for (const FgbProtocolId id : of) {
        if (allowed.contains(id))
            return;
    }
    const QString which = of.isEmpty()
        ? QStringLiteral("The Hex ID is of no protocol that the Hex ID generator builds")
        : QStringLiteral("The Hex ID is of the %1 protocol").arg(listed(protocolNames(of)));
    QString product;
    if (programmed.name.isEmpty())
        product = QStringLiteral("there is no product to allow it");
    else if (allowed.isEmpty())
        product = QStringLiteral("%1 lists no protocol").arg(programmed.name);
    else
        product = QStringLiteral("%1 lists %2")
                      .arg(programmed.name, listed(protocolNames(allowed), QStringLiteral(" and ")));
    found << Misfit{Cause::Protocol, which + QStringLiteral("; ") + product + QLatin1Char('.')};
}

// Makes up to two comparisons: the ID against the page's TAC, then the TAC the product assigns to
// the page's serial number against the page's TAC or, without one, the ID's. An ID without a TAC
// has nothing to check.
void checkTac(const FgbIdFields &id, const Programmed &programmed, QList<Misfit> &found)
{
    if (!id.tac)
        return;
    const int carried = *id.tac;
    if (programmed.tac && carried != *programmed.tac)
        found << Misfit{Cause::Tac, QStringLiteral("The Hex ID carries TAC %1; the page programs TAC %2.")
                                        .arg(carried)
                                        .arg(*programmed.tac)};
    if (!hasNamedTac(programmed.tacList))
        return;
    if (!programmed.serial) {
        found << Misfit{Cause::NoSerial,
                        QStringLiteral("The Hex ID carries TAC %1; the page has no serial number to "
                                       "tell which of the TACs of %2 it must be.")
                            .arg(carried)
                            .arg(programmed.name)};
        return;
    }
    // The coder's rule: the TAC of the serial number's block.
    const serialTac::SerialTac block = serialTac::tacOfSerial(programmed.tacList, *programmed.serial);
    // A listed TAC that is not a number is treated like a serial number outside the list.
    const std::optional<int> blockTac =
        block.cover == serialTac::Cover::Covered ? tacOfText(block.tac) : std::nullopt;
    if (!blockTac) {
        found << Misfit{Cause::ProductTac,
                        QStringLiteral("The Hex ID carries TAC %1; %2 has no TAC for serial number %3.")
                            .arg(carried)
                            .arg(programmed.name)
                            .arg(*programmed.serial)};
        return;
    }
    // A TAC the page programs is compared with the ID above; the product's must be that one.
    const bool pageTac = programmed.tac.has_value();
    // Taking the page's TAC here avoids reporting one disagreement twice. With ID 103, page 104
    // and product 104 only Cause::Tac is found; with product 103 Cause::ProductTac joins it.
    const int compared = pageTac ? *programmed.tac : carried;
    if (compared != *blockTac)
        found << Misfit{Cause::ProductTac,
                        QStringLiteral("%1 %2; %3 has TAC %4 for serial number %5.")
                            .arg(pageTac ? QStringLiteral("The page programs TAC")
                                         : QStringLiteral("The Hex ID carries TAC"))
                            .arg(compared)
                            .arg(programmed.name)
                            .arg(*blockTac)
                            .arg(*programmed.serial)};
}

// Compares modulo serialModulus, since the ID may hold only the low part of a serial number. With
// a modulus of 16384, the page's 16500 fits an ID that carries 116.
void checkSerial(const FgbIdFields &id, const Programmed &programmed, QList<Misfit> &found)
{
    if (!id.serial)
        return;
    if (!programmed.serial) {
        found << Misfit{Cause::NoSerial,
                        QStringLiteral("The Hex ID carries serial number %1; the page has no serial "
                                       "number to compare it with.")
                            .arg(*id.serial)};
        return;
    }
    if (*id.serial == *programmed.serial % id.serialModulus)
        return;
    QString line = QStringLiteral("The Hex ID carries serial number %1; the page programs "
                                  "serial number %2")
                       .arg(*id.serial)
                       .arg(*programmed.serial);
    if (*programmed.serial >= id.serialModulus)
        line += QStringLiteral(", which the Hex ID would carry as %1")
                    .arg(*programmed.serial % id.serialModulus);
    found << Misfit{Cause::Serial, line + QLatin1Char('.')};
}

} // namespace

std::optional<int> serialOfText(const QString &text)
{
    bool ok = false;
    const int serial = text.trimmed().toInt(&ok, 10);
    if (!ok || serial < 0)
        return std::nullopt;
    return serial;
}

std::optional<int> countryOfLine(const QString &line)
{
    // Zero is refused along with negative results, so this never returns 0 as a country.
    const int country = midOfCountryLine(line);
    if (country <= 0)
        return std::nullopt;
    return country;
}

std::optional<int> tacOfText(const QString &text)
{
    bool ok = false;
    const int tac = text.trimmed().toInt(&ok, 10);
    if (!ok || tac < 0)
        return std::nullopt;
    return tac;
}

fgbProtocols::MessageFormat messageFormatOf(const QString &liveCode)
{
    // Bit 25 is the top bit of byte 3: hex digit 6.
    constexpr int formatDigit = 6;
    bool ok = false;
    // A text of six characters or fewer leaves mid() empty, so toInt fails and the format is
    // Unknown. Digits 8 to F have the bit set and mean Long, 0 to 7 mean Short.
    const int digit = liveCode.mid(formatDigit, 1).toInt(&ok, 16);
    if (!ok)
        return fgbProtocols::MessageFormat::Unknown;
    return digit & 0x8 ? fgbProtocols::MessageFormat::Long : fgbProtocols::MessageFormat::Short;
}

// The order of the checks is the order of the misfits, and remediesOf keeps it for the advice.
QList<Misfit> misfits(const QString &hexId, fgbProtocols::MessageFormat format,
                      const Programmed &programmed)
{
    QList<Misfit> found;
    const FgbIdFields id = fgbIdFields(hexId);
    if (!id.valid)
        return found;
    checkProtocol(id, format, programmed, found);
    checkTac(id, programmed, found);
    checkSerial(id, programmed, found);
    if (programmed.country && id.country != *programmed.country)
        found << Misfit{Cause::Country,
                        QStringLiteral("The Hex ID carries country %1; the page programs country %2.")
                            .arg(id.country)
                            .arg(*programmed.country)};
    return found;
}

// The ID is judged before the table, so a text without a valid ID gives no misfit even when the
// table could not be read. At most one misfit comes back, which writeMisfits relies on when it
// looks at the first alone.
QList<Misfit> countryMisfits(const QString &hexId, const std::optional<QStringList> &countryLines)
{
    const FgbIdFields id = fgbIdFields(hexId);
    if (!id.valid)
        return {};
    if (!countryLines)
        return {{Cause::NoCountryTable,
                 QStringLiteral("The country table \"%1\" cannot be read: the Hex ID's country "
                                "cannot be checked.")
                     .arg(QLatin1String(fgbCountryFilePath))}};
    if (isCountryMid(*countryLines, id.country))
        return {};
    return {{Cause::UnknownCountry,
             QStringLiteral("The Hex ID carries country %1, which the country table does not list.")
                 .arg(id.country)}};
}

QList<Misfit> writeMisfits(const QString &liveCode, const QString &recordedHexId,
                           const Programmed &programmed)
{
    const QString hexId = liveCodeHexId(liveCode);
    // misfits and countryMisfits return empty lists for an invalid ID, which reads as a fit; this
    // check turns that case into a misfit.
    if (!fgbIdFields(hexId).valid)
        return {{Cause::NoHexId, QStringLiteral("The LiveCode to be written carries no Hex ID.")}};
    // Returning here keeps the filler digits of an erased ID from being compared as TAC, serial
    // number and country.
    if (isErasedId(hexId))
        return {{Cause::Erased,
                 QStringLiteral("The LiveCode to be written is erased: its Hex ID %1 is no "
                                "beacon's identity.")
                     .arg(hexId)}};
    QList<Misfit> found;
    // Hex digits may differ in case and still be the same ID. An empty recorded ID counts as
    // different and is shown as "none".
    if (recordedHexId.compare(hexId, Qt::CaseInsensitive) != 0)
        found << Misfit{Cause::NotShown,
                        QStringLiteral("The Hex ID shown, %1, is not the one the LiveCode carries.")
                            .arg(recordedHexId.isEmpty() ? QStringLiteral("none") : recordedHexId)};
    QList<Misfit> ofPage = misfits(hexId, messageFormatOf(liveCode), programmed);
    // The table as it is now: it may have changed since the ID was made.
    const QList<Misfit> ofCountry = countryMisfits(hexId, readCountryLines());
    // A country nobody can choose is not compared with the page's.
    if (!ofCountry.isEmpty() && ofCountry.first().cause == Cause::UnknownCountry) {
        // Otherwise remediesOf would advise choosing the ID's country on the page, although the
        // table does not list it. remove_if only moves the kept entries forward; erase then
        // shortens the list.
        ofPage.erase(std::remove_if(ofPage.begin(), ofPage.end(),
                                    [](const Misfit &m) { return m.cause == Cause::Country; }),
                     ofPage.end());
    }
    return found + ofPage + ofCountry;
}

QStringList linesOf(const QList<Misfit> &misfits)
{
    QStringList lines;
    for (const Misfit &m : misfits)
        lines << m.line;
    return lines;
}

// Maps each cause to a sentence and lists a sentence once, so a Tac and a Serial misfit together
// give a single remedy.
QStringList remediesOf(const QList<Misfit> &misfits, const Programmed &programmed)
{
    QStringList remedies;
    for (const Misfit &m : misfits) {
        QString remedy;
        bool generates = true;
        // There is no default: a new cause without a case here would leave the remedy empty.
        switch (m.cause) {
        case Cause::NoHexId:
        case Cause::Erased:
        case Cause::NotShown:
            remedy = QStringLiteral("Read the beacon again, or generate a Hex ID.");
            break;
        case Cause::Protocol:
        case Cause::ProductTac:
            // The sentence goes on after productRemedy, so that text must not end in a full stop.
            remedy = programmed.productRemedy + QStringLiteral(", or generate the Hex ID again.");
            break;
        case Cause::Tac:
        case Cause::Serial:
            remedy = QStringLiteral("Generate the Hex ID again for this beacon's TAC and serial "
                                    "number.");
            break;
        case Cause::NoSerial:
            remedy = QStringLiteral("The beacon needs its serial number first.");
            generates = false;
            break;
        case Cause::Country:
            remedy = QStringLiteral("Choose the country the Hex ID carries, or generate the Hex ID "
                                    "again.");
            break;
        case Cause::UnknownCountry:
            remedy = QStringLiteral("Choose the country in the Hex ID generator: generate the Hex ID "
                                    "again and choose it under \"3 - Country\".");
            break;
        case Cause::NoCountryTable:
            remedy = QStringLiteral("Put the country table \"%1\" back into the program's folder.")
                         .arg(QLatin1String(fgbCountryFilePath));
            break;
        }
        // The steps go in before the last character, so a remedy must end in its full stop:
        // "generate a Hex ID." becomes "generate a Hex ID (untick "Default", then Generate)."
        if (generates && !programmed.generateSteps.isEmpty())
            remedy.insert(remedy.size() - 1, QStringLiteral(" (%1)").arg(programmed.generateSteps));
        if (!remedies.contains(remedy))
            remedies << remedy;
    }
    return remedies;
}

} // namespace identityFit
