#include "FgbProtocolCatalog.h"

namespace {

struct ProtocolNames
{
    const char *shortName;
    const char *longName;
};

const ProtocolNames kNames[FgbProtocolCount] = {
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

// Protocol families.
const int kStandard[] = {0, 1, 2, 3, 4, 5, 9, 10, 11, 12, 13, 14, 15, 16, 17};
const int kNational[] = {19, 20, 21};
const int kUserLocation[] = {23, 24, 25, 26, 27, 28, 29, 30, 31, 33};
const int kUser[] = {23, 24, 25, 26, 27, 28, 29, 30, 31, 33,
                     34, 35, 36, 37, 38, 39, 40, 41, 42, 43};
const int kTest[] = {6, 7, 8, 18, 22, 32};
const int kTestPage[] = {6, 7, 8, 18, 22, 32, 44, 45};
const int kShort[] = {34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45};

template <std::size_t N>
bool anyOf(const QList<FgbProtocolId> &allowed, const int (&family)[N])
{
    for (FgbProtocolId id : allowed) {
        for (int member : family) {
            if (id == member)
                return true;
        }
    }
    return false;
}

} // namespace

FgbProtocolCatalog::FgbProtocolCatalog()
{
    for (int id = 0; id < FgbProtocolCount; ++id) {
        shortNames.append(QString::fromLatin1(kNames[id].shortName));
        longNames.append(QString::fromLatin1(kNames[id].longName));
        allIds.append(static_cast<FgbProtocolId>(id));
    }
    allowedIds = allIds;
}

FgbProtocolCatalog::~FgbProtocolCatalog() = default;

bool FgbProtocolCatalog::isAllowed(FgbProtocolId id) const
{
    return allowedIds.contains(id);
}

bool FgbProtocolCatalog::hasStandard() const { return anyOf(allowedIds, kStandard); }
bool FgbProtocolCatalog::hasNational() const { return anyOf(allowedIds, kNational); }
bool FgbProtocolCatalog::hasUserLocation() const { return anyOf(allowedIds, kUserLocation); }
bool FgbProtocolCatalog::hasUser() const { return anyOf(allowedIds, kUser); }
bool FgbProtocolCatalog::hasTest() const { return anyOf(allowedIds, kTest); }
bool FgbProtocolCatalog::hasTestOrOrbitography() const { return anyOf(allowedIds, kTestPage); }

bool FgbProtocolCatalog::longAllowed() const
{
    return hasStandard() || hasNational() || hasUserLocation() || hasTest();
}

bool FgbProtocolCatalog::shortAllowed() const { return anyOf(allowedIds, kShort); }

QString FgbProtocolCatalog::nameOf(FgbProtocolId id, bool shortName) const
{
    const QStringList &names = shortName ? shortNames : longNames;
    return names.value(id);
}

void FgbProtocolCatalog::clearAllowed()
{
    allowedIds.clear();
}

void FgbProtocolCatalog::allowAll()
{
    allowedIds = allIds;
}

void FgbProtocolCatalog::setAllowedIds(const QList<FgbProtocolId> &ids)
{
    allowedIds = ids;
}

void FgbProtocolCatalog::allowName(const QString &name)
{
    int index = shortNames.indexOf(name);
    if (index < 0)
        index = longNames.indexOf(name);
    if (index < 0)
        return;
    allowedIds.append(static_cast<FgbProtocolId>(index));
}

FgbProtocolCatalog &fgbProtocolCatalog()
{
    static FgbProtocolCatalog catalog;
    return catalog;
}

namespace {
// Build the catalogue when the library is loaded rather than at first use.
const bool kCatalogBuiltAtLoad = (fgbProtocolCatalog(), true);
} // namespace
