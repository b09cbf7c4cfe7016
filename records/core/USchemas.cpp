/*
 * Hands out the local SQLite table definitions by reference to function-local statics, which are
 * built on the first call and then shared by all callers.
 */
#include "USchemas.h"

namespace records {

const std::vector<TableSchema> &preferenceTables()
{
    // Each name repeats the table name inside its create text, so renaming a table means changing
    // both.
    static const std::vector<TableSchema> tables = {
        {"Preferences", "CREATE TABLE Preferences (\"PrefType\" TEXT, \"PrefVal\" TEXT)"},
        {"Labels",
         "CREATE TABLE Labels (\"Model\" TEXT, \"labelType\" TEXT, \"ratio\" TEXT, "
         "\"offsetX\" TEXT, \"offsetY\" TEXT, \"size\" TEXT, \"orientation\" TEXT, "
         "\"border\" TEXT)"},
        {"MID",
         "CREATE TABLE \"MID\" (\"midVal\" TEXT NOT NULL UNIQUE, \"nbUse\" INTEGER NOT NULL)"},
    };
    return tables;
}

const TableSchema &programmingTable()
{
    // AUTOINCREMENT keeps SQLite from giving the Ident of a deleted row to a later one.
    static const TableSchema table = {
        "Programming",
        "CREATE TABLE Programming (\"Ident\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT UNIQUE, "
        "\"SerialNumber\" INTEGER, \"Model\" TEXT, \"Brand\" TEXT, \"HexID\" TEXT, "
        "\"ZNb\" INTEGER, \"PcbSn\" INTEGER, \"AIS\" TEXT, \"GNSS\" TEXT, \"DATE\" TEXT)"};
    return table;
}

}
