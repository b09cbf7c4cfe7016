// Reading of an NVRAM layout file into parameter records and parameter-tree items.
#ifndef VESSORA_NVLAYOUTPARSER_H
#define VESSORA_NVLAYOUTPARSER_H

#include "UNvField.h"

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

// Built-in layout of the product area, valid for any beacon; installed in the link library
// before the beacon's layout version is known.
extern const char minimalLayoutXml[];

// Reads the opened device to its end. Appends one UNvField per parameter element to `fields`
// (without emptying it first) and returns one item per element, in document order: item 0
// the root, item 1 the parameter-tree root as its child, then every group and parameter under
// the item of its enclosing group. A field's index is the position of its item. The items have
// no tree widget; the caller owns them. A malformed file ends the reading at the error and
// keeps what was read.
QList<QTreeWidgetItem *> readNvLayout(QIODevice *device, QList<UNvField> &fields);

#endif
