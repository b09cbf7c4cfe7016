// Release numbers, installer names and the build date of the About box.
#ifndef VESSORA_RELEASECHECK_H
#define VESSORA_RELEASECHECK_H

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace ReleaseCheck {

// This program's release, two digits: 21 for release 2.1.
constexpr int releaseNumber = 21;

constexpr char lastVersionPath[] = "/VSR_Releases/LastVersion.txt";

// `release` down to `release` - 5 (not below the lowest int), each with a point after its first
// digit: "2.1" ... "1.6".
QStringList releaseList(int release = releaseNumber);

// Digits, optionally in dot-separated groups ("2.2", "2.1.1"); nothing else may go into a
// server path or a file name.
bool isVersionText(const QString &text);

// The release number of LastVersion.txt: digits only, else 0.
int parseReleaseNumber(const QString &text);

// "VessoraV<version>.exe" for a version text such as "2.2"; empty for an invalid text.
QString installerName(const QString &version);

// Installer name of a LastVersion.txt text: a point goes before its last digit ("22" gives
// "VessoraV2.2.exe", "210" "VessoraV21.0.exe"); empty unless the text is digits only.
QString installerNameForRelease(const QString &releaseText);

// "/VSR_Releases/" + name.
QString serverPath(const QString &fileName);

// English "<Month> dd yyyy" of a date, whatever the locale: "March 05 2024".
QString buildDateText(const QDate &date);

}

#endif
