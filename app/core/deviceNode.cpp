/*
 * Takes a snapshot of the node behind a path with stat, and later compares a fresh one with it to
 * tell whether that same node is still there.
 */
#include "deviceNode.h"

#include <QFile>

#include <sys/stat.h>

namespace DeviceNode {

Identity identityOf(const QString &path)
{
    Identity id;
    struct stat st;
    // stat follows symbolic links, so a link is identified by the node it leads to.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return id;
    id.present = true;
    id.device = quint64(st.st_rdev);
    id.inode = quint64(st.st_ino);
    id.madeNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return id;
}

bool gone(const QString &path, const Identity &opened)
{
    const Identity now = identityOf(path);
    if (!now.present)
        return true;
    // Not known when the session began: only a missing node tells.
    if (!opened.present)
        return false;
    return now.device != opened.device || now.inode != opened.inode || now.madeNs != opened.madeNs;
}

}
