/*
 * Decides by the receiver's fitting first and the enable value second, and opens the catalogue
 * only when a fitted receiver is switched on.
 */
#include "gnssText.h"
#include "UProdSql.h"

QString gnssText(int gnssFitted, int gpsEnable, int zNumber)
{
    const QString warningSign = QStringLiteral("\u26A0Error\u26A0");
    const QString disabled = QStringLiteral("Disable");
    if (gnssFitted == 0)
        return gpsEnable == 1 ? warningSign : disabled;
    // This also catches gnssFittedNotMet (255), so a list without the fitting gives the error text
    // whatever gpsEnable is.
    if (gnssFitted != 1)
        return warningSign;
    if (gpsEnable != 1)
        return disabled;
    UProdSql *catalogue = new UProdSql;
    const QStringList products = catalogue->productsByZNumber(zNumber);
    const bool rlm = !products.isEmpty()
        && catalogue->getOptions(products.first()).contains(QLatin1String("RLM"));
    delete catalogue;
    return rlm ? QStringLiteral("RLS") : QStringLiteral("Enable");
}
