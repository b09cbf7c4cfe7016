/*
 * Turns the 60 bits of a hex ID into protocol, country, TAC and serial number, and maps that
 * reading back to the protocols it may have been coded with. A text is checked digit by digit and
 * packed into one number. Bit 26 then sends it down the location or the user branch, and each
 * branch names the protocol first and reads the identity fields second. Bit positions throughout
 * are message bit numbers, which bitsOf turns into shifts. A protocol id of -1 marks a code with
 * no protocol, for which fgbProtocolsOfId gives an empty list.
 */
#include "FgbIdFields.h"

#include "FgbHexBits.h"

using fgbProtocols::Family;
using fgbProtocols::IdProtocol;

namespace {

constexpr int hexIdDigits = 15;
constexpr int firstIdBit = 26;
constexpr int lastIdBit = 85;

// Location protocol codes (bits 37-40) whose identification carries a TAC and serial number.
enum LocationCode : int {
    eltSerial = 0x4,
    epirbSerial = 0x6,
    plbSerial = 0x7,
    eltDt = 0x9,
    rls = 0xD,
};
// The user protocol code (bits 37-39) of the serial user protocols.
enum UserCode : int { serialUser = 3 };

// ELT(DT) identification by bits 41-42.
constexpr int eltDtTacSerial = 2;
// RLS: bits 43-46 all set make the field an MMSI.
constexpr int rlsMmsiMark = 0xF;
constexpr int serialBits = 14;
constexpr int serialUserBits = 20;

// Message bits first..last of the ID as a number, the first the most significant.
int bitsOf(quint64 idBits, int first, int last)
{
    // Bit 85 is the lowest bit of idBits, so the shift is 85 - last. For the country, bits 27-36,
    // that is a shift of 49 and a ten-bit mask. The result is an int, so a field must stay below
    // 32 bits; the widest read here has 24.
    const int width = last - first + 1;
    return int((idBits >> (lastIdBit - last)) & ((quint64(1) << width) - 1));
}

// RLS beacon type (bits 41-42) and the base of its TAC band; -1 for the RLS test type.
int rlsTacBase(int beaconType)
{
    // The base is added to bits 43-52. With the MMSI mark in bits 43-46 ruled out, that field is
    // at most 959, so an EPIRB TAC runs from 1000 to 1959 and the bands do not overlap.
    switch (beaconType) {
    case 0: return 2000; // ELT
    case 1: return 1000; // EPIRB
    case 2: return 3000; // PLB
    default: return -1;
    }
}

// Serial user protocol: beacon types (bits 40-42) that carry the maker's serial number, and
// the two whose certificate TAC stands beside another identification.
bool isSerialUserType(int type)
{
    // Types 5 and 7 are neither here nor in the two constants below, so they yield no serial
    // number and no TAC.
    return type == 0 || type == 2 || type == 4 || type == 6;
}
constexpr int serialUserAircraftAddress = 3;
constexpr int serialUserOperator = 1;

// Codes 0x0 and 0x1 have no protocol and come back as Standard with id -1.
IdProtocol locationProtocol(quint64 b)
{
    const int bits4142 = bitsOf(b, 41, 42);
    switch (bitsOf(b, 37, 40)) {
    case 0x2:
    case 0xC: return {Family::Standard, FgbStdLocMmsi};
    case 0x3: return {Family::Standard, FgbStdLocEltIcao};
    case eltSerial: return {Family::Standard, FgbStdLocEltSn};
    case 0x5: return {Family::Standard, FgbStdLocEltAod};
    case epirbSerial: return {Family::Standard, FgbStdLocEpirbSn};
    case plbSerial: return {Family::Standard, FgbStdLocPlbSn};
    case 0x8: return {Family::National, FgbNatLocEltSn};
    case eltDt: {
        // Indexed by bits 41-42, so the order of the entries is the code itself: entry 2 is the
        // serial number form that readLocationIdentity tests as eltDtTacSerial.
        static const int ids[4] = {FgbStdLocEltDtIcao, FgbStdLocEltDtAod, FgbStdLocEltDtSn,
                                   FgbStdLocEltDtTest};
        return {Family::EltDt, ids[bits4142]};
    }
    case 0xA: return {Family::National, FgbNatLocEpirbSn};
    case 0xB: return {Family::National, FgbNatLocPlbSn};
    case rls: {
        static const int ids[4] = {FgbStdLocRlsElt, FgbStdLocRlsEpirb, FgbStdLocRlsPlb,
                                   FgbStdLocRlsTest};
        static const int mmsiIds[4] = {FgbStdLocRlsMmsiEpirb, FgbStdLocRlsMmsiEpirb,
                                       FgbStdLocRlsMmsiPlb, FgbStdLocRlsMmsiTest};
        // Without the mark the same four bits begin the TAC field. readLocationIdentity makes the
        // same test, and the two must agree.
        const bool mmsi = bitsOf(b, 43, 46) == rlsMmsiMark;
        return {Family::Rls, mmsi ? mmsiIds[bits4142] : ids[bits4142]};
    }
    case 0xE: return {Family::Standard, FgbStdLocTest};
    case 0xF: return {Family::National, FgbNatLocTest};
    default: return {Family::Standard, -1};
    }
}

// Code 5, and types 5 and 7 of the serial user code, give id -1.
IdProtocol userProtocol(quint64 b)
{
    switch (bitsOf(b, 37, 39)) {
    case 0: return {Family::User, FgbOrbitography};
    case 1: return {Family::User, FgbUsrEltAvia};
    case 2: return {Family::User, FgbUsrEpirbMar};
    case serialUser:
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

void setSerial(FgbIdFields &id, int value, int width)
{
    // The modulus tells where the field wraps: 14 bits give 16384, so a serial number of 16884 is
    // held as 500.
    id.serial = value;
    id.serialModulus = 1 << width;
}

void readLocationIdentity(quint64 b, FgbIdFields &id)
{
    // Codes not listed leave tac and serial empty, so an empty optional means that the number was
    // not read, while 0 is a real reading.
    switch (bitsOf(b, 37, 40)) {
    case eltSerial:
    case epirbSerial:
    case plbSerial:
        id.tac = bitsOf(b, 41, 50);
        setSerial(id, bitsOf(b, 51, 64), serialBits);
        break;
    case eltDt: {
        const int field = bitsOf(b, 43, 66);
        // All zeros or all ones mark a test identity; without this check they would be read as TAC
        // 0 or TAC 1023 with a serial number.
        const bool test = field == 0 || field == 0xFFFFFF;
        if (bitsOf(b, 41, 42) == eltDtTacSerial && !test) {
            id.tac = bitsOf(b, 43, 52);
            setSerial(id, bitsOf(b, 53, 66), serialBits);
        }
        break;
    }
    case rls: {
        const int base = rlsTacBase(bitsOf(b, 41, 42));
        if (bitsOf(b, 43, 46) != rlsMmsiMark && base >= 0) {
            id.tac = base + bitsOf(b, 43, 52);
            setSerial(id, bitsOf(b, 53, 66), serialBits);
        }
        break;
    }
    default:
        break;
    }
}

void readUserIdentity(quint64 b, FgbIdFields &id)
{
    if (bitsOf(b, 37, 39) != serialUser)
        return;
    const int type = bitsOf(b, 40, 42);
    const bool certified = bitsOf(b, 43, 43) == 1;
    if (isSerialUserType(type))
        setSerial(id, bitsOf(b, 44, 63), serialUserBits);
    else if (type != serialUserAircraftAddress && type != serialUserOperator)
        return;
    // The aircraft address and operator types arrive here without a serial number. A serial type
    // with bit 43 clear keeps its serial number but gets no TAC.
    if (certified)
        id.tac = bitsOf(b, 74, 83);
}

// The user location protocol (long message) of a user protocol's id (short message).
FgbProtocolId userLocationOf(FgbProtocolId id)
{
    // An id returned unchanged tells fgbProtocolsOfId that there is no separate location form.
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

} // namespace

FgbIdFields fgbIdFieldsOfBits(quint64 idBits)
{
    FgbIdFields id;
    id.valid = true;
    // Drops anything above the 60 ID bits, so the stored value holds the ID alone.
    id.bits = idBits & ((quint64(1) << (lastIdBit - firstIdBit + 1)) - 1);
    id.country = bitsOf(id.bits, 27, 36);
    if (bitsOf(id.bits, firstIdBit, firstIdBit) == 0) {
        id.protocol = locationProtocol(id.bits);
        readLocationIdentity(id.bits, id);
    } else {
        id.protocol = userProtocol(id.bits);
        readUserIdentity(id.bits, id);
    }
    return id;
}

FgbIdFields fgbIdFields(const QString &hexId)
{
    if (hexId.size() != hexIdDigits)
        return FgbIdFields();
    for (const QChar c : hexId) {
        if (asciiHexDigit(c) < 0)
            return FgbIdFields();
    }
    // The second constructor argument numbers the first bit of the text as 26, which lets value
    // take message bit numbers.
    return fgbIdFieldsOfBits(FgbHexBits(hexId, firstIdBit).value(firstIdBit, lastIdBit));
}

QList<FgbProtocolId> fgbProtocolsOfId(const FgbIdFields &id, fgbProtocols::MessageFormat format)
{
    // Must come before the cast below, since -1 names no protocol.
    if (!id.valid || id.protocol.id < 0)
        return {};
    const auto read = static_cast<FgbProtocolId>(id.protocol.id);
    // The coder's ELT(DT) test identity: an identification field of all zeros or all ones, its
    // two type bits left at 00 until the operator chooses one.
    const int eltDtField = bitsOf(id.bits, 43, 66);
    // The test type itself is left out here so that it is not listed twice.
    if (id.protocol.family == Family::EltDt && read != FgbStdLocEltDtTest
        && (eltDtField == 0 || eltDtField == 0xFFFFFF))
        return {read, FgbStdLocEltDtTest};
    if (id.protocol.family != Family::User)
        return {read};
    const FgbProtocolId location = userLocationOf(read);
    if (location == read)
        return {read};
    switch (format) {
    case fgbProtocols::MessageFormat::Short: return {read};
    case fgbProtocols::MessageFormat::Long: return {location};
    case fgbProtocols::MessageFormat::Unknown: break;
    }
    return {location, read};
}
