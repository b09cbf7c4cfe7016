/*
 * Holds the protocol names and the list of protocols currently allowed, and tells which families
 * that list still touches. Ids double as indexes into both name lists, so the position of a name
 * found in either list is its id. Everything starts out allowed, and callers narrow the list
 * through the setters before reading the family queries. All callers of fgbProtocolCatalog() share
 * one instance.
 */
#include "FgbProtocolCatalog.h"

namespace {

// Protocol families.
const int kStandard[] = {0, 1, 2, 3, 4, 5, 9, 10, 11, 12, 13, 14, 15, 16, 17};
const int kNational[] = {19, 20, 21};
const int kUserLocation[] = {23, 24, 25, 26, 27, 28, 29, 30, 31, 33};
// Includes the user-location ids, so hasUser() is true whenever hasUserLocation() is.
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
        shortNames.append(fgbProtocols::shortName(id));
        longNames.append(fgbProtocols::longName(id));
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

// Tests hasUserLocation() rather than hasUser() because user ids 34 to 43 belong to kShort: with
// 36 alone allowed, this is false and shortAllowed() is true.
bool FgbProtocolCatalog::longAllowed() const
{
    return hasStandard() || hasNational() || hasUserLocation() || hasTest();
}

bool FgbProtocolCatalog::shortAllowed() const { return anyOf(allowedIds, kShort); }

QString FgbProtocolCatalog::nameOf(FgbProtocolId id, bool shortName) const
{
    const QStringList &names = shortName ? shortNames : longNames;
    // value() gives an empty string when id lies outside the list.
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
    // Adds without removing anything or checking for duplicates, so clearAllowed() must come first
    // if the named protocols are to be the only ones allowed.
    allowedIds.append(static_cast<FgbProtocolId>(index));
}

FgbProtocolCatalog &fgbProtocolCatalog()
{
    // A local static is constructed on the first call, even if another static initialiser gets
    // here before kCatalogBuiltAtLoad.
    static FgbProtocolCatalog catalog;
    return catalog;
}

namespace {
// Build the catalogue when the library is loaded rather than at first use.
const bool kCatalogBuiltAtLoad = (fgbProtocolCatalog(), true);
} // namespace
