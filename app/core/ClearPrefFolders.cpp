/*
 * Derives a fixed set of sibling folders from the per-user folder by path arithmetic alone, and
 * deletes a folder only after its real location has been checked on disk. The two steps are
 * independent: the removal relies on nothing the first step established.
 */
#include "ClearPrefFolders.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The added slash keeps "/a/bc" from counting as inside "/a/b".
bool isInside(const QString &path, const QString &dir)
{
    return path.startsWith(dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/'))
           && path != dir;
}

}

ClearPrefFolders clearPrefFolders(const QString &userFolder)
{
    ClearPrefFolders f;
    if (userFolder.isEmpty() || !QDir::isAbsolutePath(userFolder))
        return f;
    // Cleaning drops a trailing slash, which would otherwise leave fileName() empty and get the
    // folder refused.
    const QString c = QDir::cleanPath(userFolder);
    const QFileInfo info(c);
    const QString parent = info.path();
    const QString name = info.fileName();
    if (name.isEmpty() || name == QLatin1String("..") || parent.isEmpty()
        || parent == QLatin1String("/"))
        return f;
    auto sibling = [&parent](const char *relative) {
        return parent + QLatin1Char('/') + QLatin1String(relative);
    };
    f.configDir = parent;
    f.c = c;
    f.v = sibling("VirtualStore/Program Files (x86)/Umbrane");
    f.n1 = sibling("Halvern/Norra3");
    f.n2 = sibling("VirtualStore/Program Files (x86)/Halvern");
    f.n3 = sibling("VirtualStore/ProgramData/Halvern");
    return f;
}

bool removePrefFolder(const QString &folder, const QString &configDir)
{
    if (folder.isEmpty() || configDir.isEmpty())
        return false;
    const QFileInfo info(folder);
    if (info.isSymLink() || !info.isDir())
        return false;
    // Both paths are resolved before they are compared, so ".." or a linked parent cannot make an
    // outside folder look inside. A path that does not exist resolves to empty and is refused.
    const QString target = info.canonicalFilePath();
    const QString base = QFileInfo(configDir).canonicalFilePath();
    if (target.isEmpty() || base.isEmpty() || base == QLatin1String("/") || !isInside(target, base))
        return false;
    const QString home = QFileInfo(QDir::homePath()).canonicalFilePath();
    if (!home.isEmpty() && (target == home || isInside(home, target)))
        return false;
    return QDir(target).removeRecursively();
}
