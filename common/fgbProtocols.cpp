#include "fgbProtocols.h"

namespace fgbProtocols {

namespace {

struct Names
{
    const char *shortName;
    const char *longName;
};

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

constexpr int lastIdBit = 85;

// Message bits first..last of the ID as a number, the first the most significant.
quint64 bitsOf(quint64 idBits, int first, int last)
{
    const int width = last - first + 1;
    return (idBits >> (lastIdBit - last)) & ((quint64(1) << width) - 1);
}

// The user location protocol (long message) of a user protocol's id (short message).
FgbProtocolId userLocationOf(FgbProtocolId id)
{
    switch (id) {
    case FgbUsrEpirbMar: return FgbUsrLocEpirbMar;
    case FgbUsrEpirbRcs: return FgbUsrLocEpirbRcs;
    case FgbUsrEltAvia: return FgbUsrLocEltAvia;
    case FgbUsrEltSn: return FgbUsrLocEltSn;
    case FgbUsrPlbSn: return FgbUsrLocPlbSn;
    case FgbUsrAodSn: return FgbUsrLocAodSn;
    case FgbUsrMarFf: return FgbUsrLocMarFf;
    case FgbUsrMarNff: return FgbUsrLocMarNff;
    case FgbUsrEltIcao: return FgbUsrLocEltIcao;
    case FgbUsrNational: return FgbUsrLocNational;
    case FgbUsrTest: return FgbUsrLocTest;
    default: return id; // orbitography: either length
    }
}

IdProtocol locationProtocol(quint64 b)
{
    const int bits4142 = int(bitsOf(b, 41, 42));
    switch (bitsOf(b, 37, 40)) {
    case 0x2:
    case 0xC: return {Family::Standard, FgbStdLocMmsi};
    case 0x3: return {Family::Standard, FgbStdLocEltIcao};
    case 0x4: return {Family::Standard, FgbStdLocEltSn};
    case 0x5: return {Family::Standard, FgbStdLocEltAod};
    case 0x6: return {Family::Standard, FgbStdLocEpirbSn};
    case 0x7: return {Family::Standard, FgbStdLocPlbSn};
    case 0x8: return {Family::National, FgbNatLocEltSn};
    case 0x9: {
        static const int ids[4] = {FgbStdLocEltDtIcao, FgbStdLocEltDtAod, FgbStdLocEltDtSn,
                                   FgbStdLocEltDtTest};
        return {Family::EltDt, ids[bits4142]};
    }
    case 0xA: return {Family::National, FgbNatLocEpirbSn};
    case 0xB: return {Family::National, FgbNatLocPlbSn};
    case 0xD: {
        static const int ids[4] = {FgbStdLocRlsElt, FgbStdLocRlsEpirb, FgbStdLocRlsPlb,
                                   FgbStdLocRlsTest};
        static const int mmsiIds[4] = {FgbStdLocRlsMmsiEpirb, FgbStdLocRlsMmsiEpirb,
                                       FgbStdLocRlsMmsiPlb, FgbStdLocRlsMmsiTest};
        const bool mmsi = bitsOf(b, 43, 46) == 0xF;
        return {Family::Rls, mmsi ? mmsiIds[bits4142] : ids[bits4142]};
    }
    case 0xE: return {Family::Standard, FgbStdLocTest};
    case 0xF: return {Family::National, FgbNatLocTest};
    default: return {Family::Standard, -1};
    }
}

IdProtocol userProtocol(quint64 b)
{
    switch (bitsOf(b, 37, 39)) {
    case 0: return {Family::User, FgbOrbitography};
    case 1: return {Family::User, FgbUsrEltAvia};
    case 2: return {Family::User, FgbUsrEpirbMar};
    case 3:
        switch (bitsOf(b, 40, 42)) {
        case 0: return {Family::User, FgbUsrEltSn};
        case 1: return {Family::User, FgbUsrAodSn};
        case 2: return {Family::User, FgbUsrMarFf};
        case 3: return {Family::User, FgbUsrEltIcao};
        case 4: return {Family::User, FgbUsrMarNff};
        case 6: return {Family::User, FgbUsrPlbSn};
        default: return {Family::User, -1};
        }
    case 4: return {Family::User, FgbUsrNational};
    case 6: return {Family::User, FgbUsrEpirbRcs};
    case 7: return {Family::User, FgbUsrTest};
    default: return {Family::User, -1};
    }
}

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

IdProtocol protocolOfId(quint64 idBits)
{
    return bitsOf(idBits, 26, 26) == 0 ? locationProtocol(idBits) : userProtocol(idBits);
}

QList<FgbProtocolId> protocolsOfId(quint64 idBits, MessageFormat format)
{
    const IdProtocol read = protocolOfId(idBits);
    if (read.id < 0)
        return {};
    const auto id = static_cast<FgbProtocolId>(read.id);
    // The coder's ELT(DT) test identity: an identification field of all zeros or all ones, its
    // two type bits left at 00 until the operator chooses one.
    const quint64 eltDtField = bitsOf(idBits, 43, 66);
    if (read.family == Family::EltDt && id != FgbStdLocEltDtTest
        && (eltDtField == 0 || eltDtField == 0xFFFFFF))
        return {id, FgbStdLocEltDtTest};
    if (read.family != Family::User)
        return {id};
    const FgbProtocolId location = userLocationOf(id);
    if (location == id)
        return {id};
    switch (format) {
    case MessageFormat::Short: return {id};
    case MessageFormat::Long: return {location};
    case MessageFormat::Unknown: break;
    }
    return {location, id};
}

} // namespace fgbProtocols
