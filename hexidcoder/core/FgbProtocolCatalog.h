#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "fgbProtocols.h"

// Names of the protocols and the set of protocols the operator may choose.
class FgbProtocolCatalog
{
public:
    FgbProtocolCatalog();
    ~FgbProtocolCatalog();

    bool isAllowed(FgbProtocolId id) const;

    // True when at least one protocol of the family is allowed.
    bool hasStandard() const;
    bool hasNational() const;
    bool hasUserLocation() const;
    bool hasUser() const;
    bool hasTest() const;
    bool hasTestOrOrbitography() const;
    bool longAllowed() const;
    bool shortAllowed() const;

    // Short name when shortName is true, else the long name. id must be 0 to 45.
    QString nameOf(FgbProtocolId id, bool shortName) const;

    void clearAllowed();
    // Allows every protocol again, as at construction.
    void allowAll();
    // Allows exactly the protocols given, as a coder's own list held them.
    void setAllowedIds(const QList<FgbProtocolId> &ids);
    // Allows the protocol named by an exact short name, else an exact long name;
    // unknown names are ignored.
    void allowName(const QString &name);

    const QStringList &shortNameList() const { return shortNames; }
    const QStringList &longNameList() const { return longNames; }
    const QList<FgbProtocolId> &allowedIdList() const { return allowedIds; }

private:
    QStringList shortNames;
    QStringList longNames;
    QList<FgbProtocolId> allIds;
    QList<FgbProtocolId> allowedIds;
};

// The library's one catalogue, built when the library is loaded.
FgbProtocolCatalog &fgbProtocolCatalog();
