// Reading of an NVRAM layout file into parameter records and the layout's element tree.
#ifndef VESSORA_NVLAYOUTMODEL_H
#define VESSORA_NVLAYOUTMODEL_H

#include "UNvField.h"

#include <QList>
#include <QString>

class QIODevice;

// Built-in layout of the product area, valid for any beacon; installed in the link library
// before the beacon's layout version is known.
extern const char minimalLayoutXml[];

// One element of the layout: the root, the parameter-tree root, a group or a parameter.
struct NvLayoutItem {
    QString name;
    int parent = -1;        // position of the enclosing group's item; -1 for the root
    bool isParameter = false;
    // Parameters only: the texts the parameter tree shows.
    QString description;
    QString fullName;       // the parameter path
    QString dataType;
    QString offset;         // decimal
    QString array;          // the second attribute as written
};

// Reads the opened device to its end. Appends one UNvField per parameter element to `fields`
// (without emptying it first) and returns one item per element, in document order: item 0
// the root, item 1 the parameter-tree root as its child, then every group and parameter under
// the item of its enclosing group. A field's index is the position of its item. A malformed
// file ends the reading at the error and keeps what was read.
QList<NvLayoutItem> readNvLayoutItems(QIODevice *device, QList<UNvField> &fields);

#endif
