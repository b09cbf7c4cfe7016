// Parameter-tree items of an NVRAM layout file.
#ifndef VESSORA_NVLAYOUTPARSER_H
#define VESSORA_NVLAYOUTPARSER_H

#include "nvLayoutModel.h"

#include <QList>

class QIODevice;
class QTreeWidgetItem;

// Columns of the parameter tree's items.
enum NvTreeColumn {
    NvColName = 0,
    NvColBeaconHex = 1,
    NvColBufferHex = 2,
    NvColBufferDec = 3,
    NvColDescription = 4,
    NvColFullName = 5,
    NvColType = 6,   // empty for a group
    NvColOffset = 7,
    NvColArray = 8,
    NvColumnCount = 9
};

// readNvLayoutItems, as tree items: item i for layout item i, each under the item of its
// enclosing group. The items have no tree widget; the caller owns them.
QList<QTreeWidgetItem *> readNvLayout(QIODevice *device, QList<UNvField> &fields);

#endif
