/*
 * Decides from a country list, read afresh for each RLS ID, whether that ID may be used.
 */
#include "rlsCountries.h"

#include <QFile>

QString rlsCountryFile(const QString &folder)
{
    return folder + QStringLiteral("/RLS_%1_Country.txt").arg(QStringLiteral("EPIRB"));
}

bool isRlsAllowed(const QStringList &decodeLines, const QString &folder)
{
    if (!decodeLines.value(1).contains(QLatin1String("RLS")))
        return true;
    // Converting to a number drops leading zeros, so "098" is looked up as "98"; text that is no
    // number becomes 0.
    const uint country = decodeLines.value(0).left(3).toUInt();
    QStringList lines;
    QFile file(rlsCountryFile(folder));
    if (file.open(QIODevice::ReadOnly)) {
        QString text = QString::fromUtf8(file.readAll());
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        lines = text.split(QLatin1Char('\n'));
    }
    return lines.contains(QString::number(country));
}
