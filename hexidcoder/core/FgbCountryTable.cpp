/*
 * Reads the country file as a whole and finds lines by the number in their first three characters.
 * The lookups work on the list the caller holds, so they see a changed file only after a new read.
 * A missing or unreadable file gives nullopt, which stays distinct from a table without a match.
 */
#include "FgbCountryTable.h"

#include <QByteArray>
#include <QDebug>
#include <QFile>

const char *const fgbCountryFilePath = "./datas/CountryCodes.txt";

std::optional<QStringList> readCountryLines()
{
    const QString path = QString::fromLatin1(fgbCountryFilePath);
    QFile file(path);
    if (!file.exists()) {
        qDebug().noquote() << QStringLiteral("DLL FGB Widget: ") + path + QStringLiteral(" not found");
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << QStringLiteral("DLL FGB Widget: ") + path + QStringLiteral(" not readable");
        return std::nullopt;
    }
    const QByteArray data = file.readAll();
    QString content = QString::fromUtf8(data.constData()); // stops at the first NUL byte
    content.remove(QLatin1Char('\r'));
    return content.split(QLatin1Char('\n'));
}

int midOfCountryLine(const QString &line)
{
    bool ok = false;
    const int mid = line.left(3).trimmed().toInt(&ok, 10);
    return ok ? mid : 0;
}

QString countryLineOfMid(const QStringList &lines, int mid)
{
    for (int i = 1; i < lines.size(); ++i) {
        if (midOfCountryLine(lines.at(i)) == mid)
            return lines.at(i);
    }
    return QString();
}

bool isCountryMid(const QStringList &lines, int mid)
{
    // Zero has to be refused before the search, because midOfCountryLine also gives 0 for a line
    // without a number.
    if (mid == fgbNoCountryMid || mid == fgbErasedCountryMid)
        return false;
    return !countryLineOfMid(lines, mid).isEmpty();
}
