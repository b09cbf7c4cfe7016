#include "identityFit.h"

#include <QRegularExpression>

#include <cstdint>

namespace identityFit {

namespace {

constexpr int hexIdDigits = 15;
constexpr int firstIdBit = 26; // message bit of the ID's most significant bit
constexpr int lastIdBit = 85;

enum LocationCode : int {
    eltSerial = 0x4,
    epirbSerial = 0x6,
    plbSerial = 0x7,
    eltDt = 0x9,
    rls = 0xD,
};

enum UserCode : int { serialUser = 3 };

// ELT(DT) identification by bits 41-42.
constexpr int eltDtTacSerial = 2;
// RLS: bits 43-46 all set make the field an MMSI.
constexpr int rlsMmsiMark = 0xF;
// RLS beacon type (bits 41-42) and the base of its TAC band.
int rlsTacBase(int beaconType)
{
    switch (beaconType) {
    case 0:
        return 2000; // ELT
    case 1:
        return 1000; // EPIRB
    case 2:
        return 3000; // PLB
    default:
        return -1;   // the RLS test type
    }
}

// Serial user protocol: beacon types (bits 40-42) that carry the maker's serial number.
bool isSerialUserType(int type)
{
    return type == 0 || type == 2 || type == 4 || type == 6;
}
constexpr int serialUserAircraftAddress = 3;
constexpr int serialUserOperator = 1;

class IdBits
{
public:
    explicit IdBits(std::uint64_t bits) : bits(bits) {}
    // Message bits first..last as a number, first the most significant.
    int value(int first, int last) const
    {
        const int width = last - first + 1;
        const int shift = lastIdBit - last;
        return int((bits >> shift) & ((std::uint64_t(1) << width) - 1));
    }

private:
    std::uint64_t bits;
};

void setSerial(CarriedIdentity &id, int value, int width)
{
    id.serial = value;
    id.serialModulus = 1 << width;
}

void readLocation(const IdBits &b, CarriedIdentity &id)
{
    switch (b.value(37, 40)) {
    case eltSerial:
    case epirbSerial:
    case plbSerial:
        id.tac = b.value(41, 50);
        setSerial(id, b.value(51, 64), 14);
        break;
    case eltDt: {
        const int field = b.value(43, 66);
        const bool test = field == 0 || field == 0xFFFFFF;
        if (b.value(41, 42) == eltDtTacSerial && !test) {
            id.tac = b.value(43, 52);
            setSerial(id, b.value(53, 66), 14);
        }
        break;
    }
    case rls: {
        const int base = rlsTacBase(b.value(41, 42));
        if (b.value(43, 46) != rlsMmsiMark && base >= 0) {
            id.tac = base + b.value(43, 52);
            setSerial(id, b.value(53, 66), 14);
        }
        break;
    }
    default:
        break;
    }
}

void readUser(const IdBits &b, CarriedIdentity &id)
{
    if (b.value(37, 39) != serialUser)
        return;
    const int type = b.value(40, 42);
    const bool certified = b.value(43, 43) == 1;
    if (isSerialUserType(type))
        setSerial(id, b.value(44, 63), 20);
    else if (type != serialUserAircraftAddress && type != serialUserOperator)
        return;
    if (certified)
        id.tac = b.value(74, 83);
}

QString listed(const QStringList &tacs)
{
    QStringList shown;
    for (const QString &tac : tacs)
        shown << tac.trimmed();
    if (shown.size() <= 1)
        return shown.value(0);
    const QString last = shown.takeLast();
    return shown.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

bool tacListed(const QStringList &tacs, int tac)
{
    for (const QString &listedTac : tacs) {
        bool ok = false;
        if (listedTac.trimmed().toInt(&ok, 10) == tac && ok)
            return true;
    }
    return false;
}

// The TACs that name one; blank entries (an empty TAC column) are none.
QStringList namedTacs(const QStringList &tacs)
{
    QStringList named;
    for (const QString &tac : tacs) {
        if (!tac.trimmed().isEmpty())
            named << tac;
    }
    return named;
}

} // namespace

CarriedIdentity carriedIdentity(const QString &hexId)
{
    CarriedIdentity id;
    static const QRegularExpression hexDigits(QStringLiteral("^[0-9A-Fa-f]{15}$"));
    if (hexId.size() != hexIdDigits || !hexDigits.match(hexId).hasMatch())
        return id;
    const IdBits b(hexId.toULongLong(nullptr, 16));
    id.valid = true;
    id.country = b.value(27, 36);
    if (b.value(firstIdBit, firstIdBit) == 0)
        readLocation(b, id);
    else
        readUser(b, id);
    return id;
}

std::optional<int> serialOfText(const QString &text)
{
    bool ok = false;
    const int serial = text.trimmed().toInt(&ok, 10);
    if (!ok || serial < 0)
        return std::nullopt;
    return serial;
}

std::optional<int> countryOfLine(const QString &line)
{
    bool ok = false;
    const int country = line.left(3).toInt(&ok, 10);
    if (!ok || country <= 0)
        return std::nullopt;
    return country;
}

QStringList misfits(const QString &hexId, const Programmed &programmed)
{
    QStringList lines;
    const CarriedIdentity id = carriedIdentity(hexId);
    if (!id.valid)
        return lines;
    const QStringList tacs = namedTacs(programmed.tacs);
    if (id.tac && !tacs.isEmpty() && !tacListed(tacs, *id.tac))
        lines << QStringLiteral("The Hex ID carries TAC %1; %2 has TAC %3.")
                     .arg(*id.tac)
                     .arg(programmed.name, listed(tacs));
    if (id.serial && programmed.serial && *id.serial != *programmed.serial % id.serialModulus) {
        QString line = QStringLiteral("The Hex ID carries serial number %1; the page programs "
                                      "serial number %2")
                           .arg(*id.serial)
                           .arg(*programmed.serial);
        if (*programmed.serial >= id.serialModulus)
            line += QStringLiteral(", which the Hex ID would carry as %1")
                        .arg(*programmed.serial % id.serialModulus);
        lines << line + QLatin1Char('.');
    }
    if (programmed.country && id.country != *programmed.country)
        lines << QStringLiteral("The Hex ID carries country %1; the page programs country %2.")
                     .arg(id.country)
                     .arg(*programmed.country);
    return lines;
}

QStringList writeMisfits(const QString &writtenHexId, const QString &recordedHexId,
                         const Programmed &programmed)
{
    if (!carriedIdentity(writtenHexId).valid)
        return QStringList(QStringLiteral("The LiveCode to be written carries no Hex ID."));
    QStringList lines;
    if (recordedHexId.compare(writtenHexId, Qt::CaseInsensitive) != 0)
        lines << QStringLiteral("The Hex ID shown, %1, is not the one the LiveCode carries.")
                     .arg(recordedHexId.isEmpty() ? QStringLiteral("none") : recordedHexId);
    return lines + misfits(writtenHexId, programmed);
}

} // namespace identityFit
