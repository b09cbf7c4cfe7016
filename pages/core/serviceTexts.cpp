/*
 * Turns parameter values and console answers into numbers and short texts for display, with zero
 * standing in for unusable input.
 */
#include "serviceTexts.h"
#include "strictText.h"

#include "cleanVersionText.h"

int hexValue(const QString &hex)
{
    bool ok = false;
    const quint64 v = strictText::hexValue(hex, &ok);
    // 80000000 gives 0 rather than a negative number, so a caller cannot tell 0 from a failure.
    return ok && v <= 0x7FFFFFFF ? static_cast<int>(v) : 0;
}

QString tickDurationText(qint64 ticks)
{
    const qint64 minutes = ticks / kTicksPerMinute;
    if (ticks < kTicksPerHour)
        return QString::number(minutes) + QStringLiteral("mn");
    // 274500 ticks are 61 minutes, shown as "1h1mn".
    return QStringLiteral("%1h%2mn").arg(ticks / kTicksPerHour).arg(minutes % 60);
}

double firmwareVersion(const QString &answer)
{
    bool ok = false;
    const double v = strictText::number(cleanVersionText(answer).left(4), 0.0, 9999.0, &ok);
    return ok ? v : 0.0;
}
