/*
 * Turns release numbers into version texts, installer names and server paths, and formats the
 * build date. Installer names are built only from a text that matches the version pattern,
 * otherwise they are empty; serverPath() does no check of its own.
 */
#include "releaseCheck.h"

#include <QLocale>
#include <QRegularExpression>

#include <limits>

namespace ReleaseCheck {

QStringList releaseList(int release)
{
    QStringList list;
    // The limit test adds i to the lowest int, which cannot overflow, before release - i is
    // computed.
    for (int i = 0; i <= 5; ++i) {
        // Never below the lowest int.
        if (release < std::numeric_limits<int>::min() + i)
            break;
        QString text = QString::number(release - i);
        // The point goes after the first digit, one place later behind a minus sign: 21 gives
        // "2.1", -21 gives "-2.1".
        text.insert(text.startsWith(QLatin1Char('-')) ? 2 : 1, QLatin1Char('.'));
        list << text;
    }
    return list;
}

bool isVersionText(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^[0-9]+(\\.[0-9]+)*$"));
    return re.match(text).hasMatch();
}

namespace {
bool isDigits(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^[0-9]+$"));
    return re.match(text).hasMatch();
}
}

int parseReleaseNumber(const QString &text)
{
    if (!isDigits(text))
        return 0;
    bool ok = false;
    const int n = text.toInt(&ok, 10);
    // Digits beyond the range of int, such as "99999999999", also give 0.
    return ok ? n : 0;
}

QString installerName(const QString &version)
{
    return isVersionText(version) ? QStringLiteral("VessoraV%1.exe").arg(version) : QString();
}

QString installerNameForRelease(const QString &releaseText)
{
    if (!isDigits(releaseText))
        return QString();
    QString version = releaseText;
    // A single digit "5" becomes ".5", which installerName() rejects, so the result is empty.
    version.insert(version.size() - 1, QLatin1Char('.'));
    return installerName(version);
}

QString serverPath(const QString &fileName)
{
    return QStringLiteral("/VSR_Releases/") + fileName;
}

QString buildDateText(const QDate &date)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(date, QStringLiteral("MMMM")) + QLocale::c().toString(date, QStringLiteral(" dd yyyy"));
}

}
