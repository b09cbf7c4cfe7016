/*
 * Splits an ESN text at its first '-' and sorts it into one of three forms by what stands before
 * that '-'. esnIdentity does the reading and the other two functions build on it; productionPlaces
 * cuts by position alone, so productionEsnFields can use it on factory texts too.
 */
#include "esnIdentity.h"

namespace {

constexpr QChar dash = QLatin1Char('-');
constexpr int tacDigits = 3;
constexpr int serialDigits = 5;

bool asciiDigits(const QString &text)
{
    // QChar::isDigit would also accept digits of other scripts.
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return !text.isEmpty();
}

// The production form's places in the text before the '-' and in the suffix.
ProductionEsn productionPlaces(const QString &lead, const QString &suffix)
{
    return {lead.left(tacDigits), lead.right(serialDigits),
            suffix.mid(1).section(dash, 0, 0)};
}

} // namespace

EsnIdentity esnIdentity(const QString &esn)
{
    EsnIdentity read;
    const int at = esn.indexOf(dash);
    read.lead = at < 0 ? esn : esn.left(at);
    read.suffix = at < 0 ? QString() : esn.mid(at);
    // Right for texts without '-' and for factory texts; the production form overwrites it below.
    read.serial = read.lead;
    if (at < 0)
        return read;
    if (read.lead.size() != tacDigits + serialDigits || !asciiDigits(read.lead)) {
        read.form = EsnForm::Factory;
        return read;
    }
    const ProductionEsn places = productionPlaces(read.lead, read.suffix);
    read.form = EsnForm::Production;
    read.tac = places.tac;
    read.serial = places.serial;
    read.date = places.date;
    return read;
}

bool isProductionEsn(const QString &esn)
{
    return esnIdentity(esn).form == EsnForm::Production;
}

ProductionEsn productionEsnFields(const QString &esn)
{
    const EsnIdentity read = esnIdentity(esn);
    if (read.form == EsnForm::NoDash)
        return ProductionEsn();
    return productionPlaces(read.lead, read.suffix);
}
