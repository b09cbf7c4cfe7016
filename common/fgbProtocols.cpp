/*
 * Maps protocol ids to their short and long names, and names back to ids, from one constant table.
 * The id is the row number, so the order of the rows has to follow the enum FgbProtocolId. The
 * forward lookups check the range of the id before they touch the table, and the reverse lookup
 * walks the rows upward, so among equal names the lowest id wins.
 */
#include "fgbProtocols.h"

namespace fgbProtocols {

namespace {

struct Names
{
    const char *shortName;
    const char *longName;
};

// Row n belongs to enum value n, for example row 5 to FgbStdLocPlbSn. A new protocol needs its row
// at the position of its enum value and a larger FgbProtocolCount; with too few rows the compiler
// fills the rest with null pointers. Rows 12 and 13 share the short name "Std Loc RLS MMSI", so
// only their long names tell them apart.
const Names names[FgbProtocolCount] = {
    {"Std Loc MMSI", "Standard Location MMSI"},
    {"Std Loc ELT ICAO", "Standard Location ELT ICAO"},
    {"Std Loc ELT AOD", "Standard Location ELT AOD"},
    {"Std Loc EPIRB SN", "Standard Location EPIRB SN"},
    {"Std Loc ELT SN", "Standard Location ELT SN"},
    {"Std Loc PLB SN", "Standard Location PLB SN"},
    {"Std Loc Test", "Standard Location Test"},
    {"Std Loc RLS Test", "Standard Location RLS Test"},
    {"Std Loc RLS MMSI Tst", "Standard Location RLS MMSI Test"},
    {"Std Loc RLS EPIRB", "Standard Location RLS EPIRB"},
    {"Std Loc RLS PLB", "Standard Location RLS PLB"},
    {"Std Loc RLS ELT", "Standard Location RLS ELT"},
    {"Std Loc RLS MMSI", "Standard Location RLS MMSI EPIRB"},
    {"Std Loc RLS MMSI", "Standard Location RLS MMSI PLB"},
    {"Std Loc ELT-DT SN", "Standard Location ELT-DT SN"},
    {"Std Loc ELT-DT ICAO", "Standard Location ELT-DT ICAO"},
    {"Std Loc ELT-DT AOD", "Standard Location ELT-DT AOD"},
    {"Std Loc ELT-DT ARM", "Standard Location ELT-DT ARM"},
    {"Std Loc ELT-DT Test", "Standard Location ELT-DT Test"},
    {"Nat Loc EPIRB SN", "National Location EPIRB SN"},
    {"Nat Loc ELT SN", "National Location ELT SN"},
    {"Nat Loc PLB SN", "National Location PLB SN"},
    {"Nat Loc Test", "National Location Test"},
    {"Usr Loc EPIRB Mar", "User Location EPIRB Maritime"},
    {"Usr Loc EPIRB RCS", "User Location EPIRB Radio Call Sign"},
    {"Usr Loc ELT Avia", "User Location ELT Aviation"},
    {"Usr Loc ELT SN", "User Location ELT SN"},
    {"Usr Loc PLB SN", "User Location PLB SN"},
    {"Usr Loc AOD SN", "User Location AOD SN"},
    {"Usr Loc Mar FF", "User Location Maritime Float Free"},
    {"Usr Loc Mar NFF", "User Location Maritime Non Float Free"},
    {"Usr Loc ELT ICAO", "User Location ELT ICAO"},
    {"Usr Loc Test", "User Location Test"},
    {"Usr Loc National", "User Location National"},
    {"Usr EPIRB Mar", "User EPIRB Maritime"},
    {"Usr EPIRB RCS", "User EPIRB Radio Call Sign"},
    {"Usr ELT Avia", "User ELT Aviation"},
    {"Usr ELT SN", "User ELT SN"},
    {"Usr PLB SN", "User PLB SN"},
    {"Usr AOD SN", "User AOD SN"},
    {"Usr Mar FF", "User Maritime Float Free"},
    {"Usr Mar NFF", "User Maritime Non Float Free"},
    {"Usr ELT ICAO", "User ELT ICAO"},
    {"Usr National", "User National"},
    {"Usr Test", "User Test"},
    {"Orbitography", "Orbitography"},
};

} // namespace

QString shortName(int id)
{
    return id >= 0 && id < FgbProtocolCount ? QString::fromLatin1(names[id].shortName) : QString();
}

QString longName(int id)
{
    return id >= 0 && id < FgbProtocolCount ? QString::fromLatin1(names[id].longName) : QString();
}

int idOfName(const QString &name)
{
    // Short names are searched through the whole table before any long name is tried. "Std Loc RLS
    // MMSI" therefore gives 12, and 13 can be reached only by its long name.
    for (int id = 0; id < FgbProtocolCount; ++id) {
        if (name == QLatin1String(names[id].shortName))
            return id;
    }
    for (int id = 0; id < FgbProtocolCount; ++id) {
        if (name == QLatin1String(names[id].longName))
            return id;
    }
    return -1;
}

} // namespace fgbProtocols
