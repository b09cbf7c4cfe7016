#include "esnIdentity.h"

namespace {

constexpr int tacDigits = 3;
constexpr int serialDigits = 5;

QString beforeDash(const QString &esn)
{
    return esn.section(QLatin1Char('-'), 0, 0);
}

bool asciiDigits(const QString &text)
{
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return !text.isEmpty();
}

} // namespace

ProductionEsn productionEsnFields(const QString &esn)
{
    ProductionEsn fields;
    if (!esn.contains(QLatin1Char('-')))
        return fields;
    const QString tacSerial = beforeDash(esn);
    fields.tac = tacSerial.left(tacDigits);
    fields.serial = tacSerial.right(serialDigits);
    fields.date = esn.section(QLatin1Char('-'), 1, 1);
    return fields;
}

bool isProductionEsn(const QString &esn)
{
    const QString tacSerial = beforeDash(esn);
    return esn.contains(QLatin1Char('-')) && tacSerial.size() == tacDigits + serialDigits
        && asciiDigits(tacSerial);
}

EsnIdentity esnIdentity(const QString &esn)
{
    if (isProductionEsn(esn)) {
        const ProductionEsn fields = productionEsnFields(esn);
        return {fields.tac, fields.serial};
    }
    return {QString(), beforeDash(esn)};
}
