/*
 * Turns a beacon's parameters, handed over one at a time, into the texts of a page's status lines.
 * Some lines need two values, so take keeps the first in a member until the second comes: the
 * self-test limit has to come before the count, and the passed tests before the failed ones. The
 * AIS line waits for finish, so its two values may come in either order.
 */
#include "beaconStatusLines.h"
#include "beaconPaths.h"
#include "beaconValues.h"

#include <QLineEdit>

using namespace beaconValues;

void beaconStatusLines::take(const QString &path, const QString &value)
{
    if (path == QLatin1String(beaconPath::aisEnable)) {
        aisEnable = hexNumber(value);
    } else if (path == QLatin1String(beaconPath::mmsi)) {
        mmsi = QString::number(hexNumber(value));
    } else if (path == QLatin1String(beaconPath::gpsEnable)) {
        lines.gnss->setText(gnssText(gnssFitted, hexNumber(value), lines.zNumber->text().toInt()));
    } else if (path == QLatin1String(beaconPath::longSelfTestLimit)) {
        longTestLimit = hexNumber(value);
    } else if (path == QLatin1String(beaconPath::longSelfTestCount)) {
        // A limit of 10 met earlier and a count of 3 show 7.
        lines.gnssTest->setText(QString::number(longTestLimit - hexNumber(value)));
    } else if (path == QLatin1String(beaconPath::confTestsPassed)) {
        testsPassed = hexNumber(value);
    } else if (path == QLatin1String(beaconPath::confTestsFailed)) {
        lines.selfTest->setText(QString::number(testsPassed + hexNumber(value)));
    } else if (path == QLatin1String(beaconPath::productTicks)) {
        lines.prodActive->setText(ticksText(hexNumber(value)));
    } else if (path == QLatin1String(beaconPath::batteryTicks)) {
        lines.battery->setText(ticksText(hexNumber(value)));
    }
}

void beaconStatusLines::finish()
{
    if (aisEnable != aisEnableNotMet)
        lines.ais->setText(aisEnable == 1 ? mmsi : QStringLiteral("Disable"));
}
