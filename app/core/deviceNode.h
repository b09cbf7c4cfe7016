// Which device node a session's port is: a node made anew under the same path (the next
// pseudo-terminal opened on the machine takes the number of one that went, a USB adapter
// plugged back) is another device, though its path, device number and inode are the same.
#ifndef VESSORA_DEVICENODE_H
#define VESSORA_DEVICENODE_H

#include <QString>

namespace DeviceNode {

struct Identity
{
    bool present = false;
    quint64 device = 0;  // the node's device number
    quint64 inode = 0;
    qint64 madeNs = 0;   // its status change time, set when the node is made
};

// The node at `path` now; not present when there is none.
Identity identityOf(const QString &path);

// Whether the device known as `opened` is gone from `path`: no node there, or another one.
bool gone(const QString &path, const Identity &opened);

}

#endif
