/*
 * Builds tree items from the flat layout list, in the same order, so that an index means the same
 * element in both lists.
 */
#include "nvLayoutParser.h"

#include <QTreeWidgetItem>

QList<QTreeWidgetItem *> readNvLayout(QIODevice *device, QList<UNvField> &fields)
{
    const QList<NvLayoutItem> layout = readNvLayoutItems(device, fields);
    QList<QTreeWidgetItem *> items;
    items.reserve(layout.size());
    for (const NvLayoutItem &element : layout) {
        // A parent must come before its children in the layout, because `items` holds only those
        // already made. The constructor hangs the item under its parent, which then deletes it.
        auto *item = element.parent < 0 ? new QTreeWidgetItem : new QTreeWidgetItem(items.at(element.parent));
        item->setText(NvColName, element.name);
        if (element.isParameter) {
            item->setText(NvColDescription, element.description);
            item->setText(NvColFullName, element.fullName);
            item->setText(NvColType, element.dataType);
            item->setText(NvColOffset, element.offset);
            item->setText(NvColArray, element.array);
        }
        items.append(item);
    }
    return items;
}
