#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// First-generation protocols the coder can build; the value is the index into the
// catalogue's name lists.
enum FgbProtocolId : int {
    FgbStdLocMmsi = 0,
    FgbStdLocEltIcao = 1,
    FgbStdLocEltAod = 2,
    FgbStdLocEpirbSn = 3,
    FgbStdLocEltSn = 4,
    FgbStdLocPlbSn = 5,
    FgbStdLocTest = 6,
    FgbStdLocRlsTest = 7,
    FgbStdLocRlsMmsiTest = 8,
    FgbStdLocRlsEpirb = 9,
    FgbStdLocRlsPlb = 10,
    FgbStdLocRlsElt = 11,
    FgbStdLocRlsMmsiEpirb = 12,
    FgbStdLocRlsMmsiPlb = 13,
    FgbStdLocEltDtSn = 14,
    FgbStdLocEltDtIcao = 15,
    FgbStdLocEltDtAod = 16,
    FgbStdLocEltDtArm = 17,
    FgbStdLocEltDtTest = 18,
    FgbNatLocEpirbSn = 19,
    FgbNatLocEltSn = 20,
    FgbNatLocPlbSn = 21,
    FgbNatLocTest = 22,
    FgbUsrLocEpirbMar = 23,
    FgbUsrLocEpirbRcs = 24,
    FgbUsrLocEltAvia = 25,
    FgbUsrLocEltSn = 26,
    FgbUsrLocPlbSn = 27,
    FgbUsrLocAodSn = 28,
    FgbUsrLocMarFf = 29,
    FgbUsrLocMarNff = 30,
    FgbUsrLocEltIcao = 31,
    FgbUsrLocTest = 32,
    FgbUsrLocNational = 33,
    FgbUsrEpirbMar = 34,
    FgbUsrEpirbRcs = 35,
    FgbUsrEltAvia = 36,
    FgbUsrEltSn = 37,
    FgbUsrPlbSn = 38,
    FgbUsrAodSn = 39,
    FgbUsrMarFf = 40,
    FgbUsrMarNff = 41,
    FgbUsrEltIcao = 42,
    FgbUsrNational = 43,
    FgbUsrTest = 44,
    FgbOrbitography = 45,
};

constexpr int FgbProtocolCount = 46;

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
