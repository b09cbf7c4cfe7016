/*
 * Works out the per-user and machine-wide configuration folders from the environment, as plain
 * path strings.
 */
#include "UConfigPaths.h"

#include "com_port_map.h"

#include <QFile>
#include <QtGlobal>

namespace {
const char kFolderName[] = "Vessora";

QString withoutTrailingSlashes(QString path)
{
    // A lone "/" is kept, or the root directory would become an empty path.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}
}

QString UConfigPaths::userDir()
{
    return QFile::decodeName(QByteArray::fromStdString(portmap::userConfigDir()));
}

QString UConfigPaths::machineDir()
{
    const QByteArray dirs = qgetenv("XDG_CONFIG_DIRS");
    const QString first = QFile::decodeName(dirs.left(dirs.indexOf(':') < 0 ? dirs.size()
                                                                              : dirs.indexOf(':')));
    QString base = first.startsWith(QLatin1Char('/')) ? first : QStringLiteral("/etc/xdg");
    base = withoutTrailingSlashes(base);
    // Avoids "//Vessora" when the first entry is the root. Otherwise "/opt/xdg/:/etc/xdg" leads to
    // "/opt/xdg/Vessora", and an empty variable to "/etc/xdg/Vessora".
    if (base == QLatin1String("/"))
        base.clear();
    return base + QLatin1Char('/') + QLatin1String(kFolderName);
}

QString UConfigPaths::siteSettingsFile()
{
    return machineDir() + QStringLiteral("/Vessora.ini");
}
