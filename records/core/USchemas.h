// Creation statements of the local SQLite databases, as the files keep them.
#ifndef VESSORA_USCHEMAS_H
#define VESSORA_USCHEMAS_H

#include <vector>

namespace records {

struct TableSchema
{
    const char *name;
    const char *create;
};

// Preferences.db: Preferences, Labels, MID (in the order they are checked).
const std::vector<TableSchema> &preferenceTables();
// LocalLogs.db: Programming.
const TableSchema &programmingTable();

}

#endif
