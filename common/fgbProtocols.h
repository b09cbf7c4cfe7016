// The first-generation protocols that the hex-ID coder builds, by id with their short and long
// names, and the words in which an ID's protocol is told. The coder's catalogue, its reader of
// an ID's fields (FgbIdFields) and the pages' identity check share them.
//
//   const int id = fgbProtocols::idOfName(QStringLiteral("Std Loc PLB SN")); // FgbStdLocPlbSn
#ifndef VESSORA_FGB_PROTOCOLS_H
#define VESSORA_FGB_PROTOCOLS_H

#include <QList>
#include <QString>
#include <QtGlobal>

// First-generation protocols the coder can build; the value is the index into the name lists.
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

namespace fgbProtocols {

// The names of an id from 0 to 45 (empty for any other).
QString shortName(int id);
QString longName(int id);

// The id a protocol name gives, as the coder takes a name it may offer: the first exact
// (case-sensitive) short name, else the first exact long name; -1 for any other text.
int idOfName(const QString &name);

// Bit 25 of a message: a user protocol's ID is the same in a user location message (long)
// and in a user message (short).
enum class MessageFormat { Unknown, Short, Long };

// How a decoder names the ID's protocol family.
enum class Family { Standard, National, EltDt, Rls, User };

// The protocol an ID's bits are of, as the decoder names it.
struct IdProtocol
{
    Family family = Family::Standard;
    int id = -1; // the short message's id for a user protocol; -1: no protocol of the coder
};

} // namespace fgbProtocols

#endif
