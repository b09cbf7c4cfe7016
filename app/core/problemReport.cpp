/*
 * Assembles a problem report as raw bytes: one line per parameter, then the link log appended
 * without conversion. build() still returns the parameter lines when no log is found or it cannot
 * be opened.
 */
#include "problemReport.h"

#include <QFile>
#include <QFileInfo>

namespace ProblemReport {

QString serverPath(const QDateTime &localTime)
{
    // 5 March 2024, 14:07:09 gives "/Reports/Request/report240305140709.report".
    return QStringLiteral("/Reports/Request/report%1.report")
        .arg(localTime.toString(QStringLiteral("yyMMdd")) + localTime.toString(QStringLiteral("hhmmss")));
}

QByteArray parameterLines(const QList<UNvField> *fields)
{
    QByteArray lines;
    // No list gives no lines, so the report can consist of the log alone.
    if (!fields)
        return lines;
    for (const UNvField &f : *fields) {
        lines += QStringLiteral("0,%1,0x%2\n").arg(f.fullName(), f.beaconValue()).toLocal8Bit();
    }
    return lines;
}

QString findLinkLog(const QString &programDir, const QString &userDir)
{
    const QString local = programDir + QStringLiteral("/Connection.txl");
    if (QFileInfo(local).isFile())
        return local;
    QString store = userDir;
    // Without a match the path stays the user folder itself, which isFile() rejects, so the result
    // is empty.
    store.replace(QStringLiteral("Vessora"),
                  QStringLiteral("VirtualStore/Program Files (x86)/Umbrane/Vessora/Connection.txl"),
                  Qt::CaseInsensitive);
    return QFileInfo(store).isFile() ? store : QString();
}

QByteArray build(const QList<UNvField> *fields, const QString &programDir, const QString &userDir)
{
    QByteArray report = parameterLines(fields);
    const QString log = findLinkLog(programDir, userDir);
    if (!log.isEmpty()) {
        QFile file(log);
        if (file.open(QIODevice::ReadOnly))
            report += file.readAll();
    }
    return report;
}

}
