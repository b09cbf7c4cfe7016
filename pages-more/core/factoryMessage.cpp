/*
 * Builds a beacon message from a fixed byte template and extracts the hex ID from a message given
 * as text. defaultMessage picks the template by name, checks the country and the TAC found through
 * tacOfSerial, writes the fields into their bit positions and has computeBch1 fill in the check
 * bits before the bytes become text. Bits are numbered from 1 at the top of byte 0, and a buffer
 * element is a 32-bit word of which the output uses the low eight bits.
 */
#include "factoryMessage.h"
#include "strictText.h"

#include "fgbBch.h"

namespace factoryMessage {

namespace {

// Selects the bit positions of the TAC and serial number in defaultMessage, and whether the lower
// RLS limit applies to the TAC.
enum class Layout { Rls, SerialLocation, User };

struct Template
{
    const char *protocol;
    std::array<std::uint8_t, messageBytes> bytes;
    // Subtracted from the TAC before it is stored: with base 3000, TAC 3012 is written as 12.
    int tacBase;
    Layout layout;
};

// Bits that defaultMessage fills with |= are zero here and must stay so, or they would mix with
// the new field. The check bits 86-106 are overwritten by computeBch1. The table's order decides
// which protocol firstTemplateProtocol prefers, not the order of its argument.
const Template templates[] = {
    {"Standard Location RLS PLB",
     {0xFF, 0xFE, 0x2F, 0x80, 0x0D, 0x80, 0x00, 0x00, 0x1F, 0xEF, 0xF8, 0x33, 0x38, 0xF8, 0x61, 0xF0, 0xFA, 0xBE},
     3000, Layout::Rls},
    {"Standard Location RLS ELT",
     {0xFF, 0xFE, 0x2F, 0x80, 0x0D, 0x00, 0x00, 0x00, 0x1F, 0xEF, 0xF8, 0x33, 0x38, 0xF8, 0x61, 0xF0, 0xFA, 0xBE},
     2000, Layout::Rls},
    {"Standard Location RLS EPIRB",
     {0xFF, 0xFE, 0x2F, 0x80, 0x0D, 0x40, 0x00, 0x00, 0x1F, 0xEF, 0xF8, 0x33, 0x38, 0xF8, 0x61, 0xF0, 0xFA, 0xBE},
     1000, Layout::Rls},
    {"Standard Location PLB SN",
     {0xFF, 0xFE, 0x2F, 0x80, 0x07, 0x00, 0x00, 0x00, 0x7F, 0xDF, 0xF8, 0x1D, 0x67, 0xB7, 0x83, 0xE0, 0xF6, 0x6C},
     0, Layout::SerialLocation},
    {"Standard Location ELT SN",
     {0xFF, 0xFE, 0x2F, 0x80, 0x04, 0x00, 0x00, 0x00, 0x7F, 0xDF, 0xF8, 0x1D, 0x67, 0xB7, 0x83, 0xE0, 0xF6, 0x6C},
     0, Layout::SerialLocation},
    {"Standard Location EPIRB SN",
     {0xFF, 0xFE, 0x2F, 0x80, 0x06, 0x00, 0x00, 0x00, 0x7F, 0xDF, 0xF8, 0x1D, 0x67, 0xB7, 0x83, 0xE0, 0xF6, 0x6C},
     0, Layout::SerialLocation},
    {"User Maritime Non Float Free",
     {0xFF, 0xFE, 0x2F, 0x40, 0x07, 0x20, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00},
     0, Layout::User},
};

constexpr int countryLimit = 1 << 10;
constexpr int tacLimit = 1 << 10;
// An RLS TAC field of 960 or more starts with 1111, which marks an RLS MMSI message.
constexpr int rlsTacLimit = 960;
constexpr int userSerialLimit = 1 << 20;
constexpr int userMessageDigits = 28;

int bitAt(const MessageBuffer &b, int bit) // bit 1 = most significant bit of byte 0
{
    // Bit 25 gives i = 24, so byte 3 and a shift of 7, its top bit.
    const int i = bit - 1;
    return (b[i / 8] >> (7 - i % 8)) & 1;
}

void setBit(MessageBuffer &b, int bit, int value)
{
    const int i = bit - 1;
    const std::uint32_t mask = 1u << (7 - i % 8);
    b[i / 8] = value ? (b[i / 8] | mask) : (b[i / 8] & ~mask);
}

}

QStringList templateProtocols()
{
    QStringList names;
    for (const Template &t : templates)
        names << QLatin1String(t.protocol);
    return names;
}

QString firstTemplateProtocol(const QStringList &allowed)
{
    for (const QString &name : templateProtocols()) {
        if (allowed.contains(name))
            return name;
    }
    return QString();
}

int tacOfSerial(const QStringList &tacList, int csn)
{
    const serialTac::SerialTac covering = serialTac::tacOfSerial(tacList, csn);
    bool ok = false;
    const int tac = covering.tac.toInt(&ok, 10);
    return covering.cover == serialTac::Cover::Covered && ok ? tac : -1;
}

void computeBch1(MessageBuffer &buffer)
{
    std::uint64_t data = 0;
    for (int bit = 25; bit <= 85; ++bit)
        data = (data << 1) | std::uint64_t(bitAt(buffer, bit));
    const std::uint32_t bch = fgbBch1(data);
    // The code goes in highest bit first, so its top bit lands on bit 86.
    for (int k = 0; k < fgbBch1Bits; ++k)
        setBit(buffer, 86 + k, int((bch >> (fgbBch1Bits - 1 - k)) & 1));
}

QString defaultMessage(const QString &protocol, int country, int csn, const QStringList &tacList,
                       BuildError *error)
{
    BuildError local = BuildError::None;
    BuildError &result = error ? *error : local;
    result = BuildError::None;
    const Template *chosen = nullptr;
    for (const Template &t : templates) {
        if (protocol == QLatin1String(t.protocol))
            chosen = &t;
    }
    if (!chosen) {
        result = BuildError::UnknownProtocol;
        return QString();
    }
    if (country <= 0 || country >= countryLimit) {
        result = BuildError::NoCountry;
        return QString();
    }
    const int tac = tacOfSerial(tacList, csn);
    if (tac < 0) {
        result = BuildError::NoTac;
        return QString();
    }
    // With the RLS base 3000, TAC 3959 gives 959 and passes, 3960 gives 960 and fails, and 2999
    // fails as negative.
    const int t = tac - chosen->tacBase;
    if (t < 0 || t >= (chosen->layout == Layout::Rls ? rlsTacLimit : tacLimit)) {
        result = BuildError::TacOutOfRange;
        return QString();
    }

    MessageBuffer b{};
    for (int i = 0; i < messageBytes; ++i)
        b[i] = chosen->bytes[i];
    // The country takes bits 27-36: its upper six bits end byte 3, its lower four begin byte 4.
    b[3] |= (std::uint32_t(country) >> 4) & 0x3F;
    b[4] |= (std::uint32_t(country) << 4) & 0xF0;
    const std::uint32_t tu = std::uint32_t(t);
    switch (chosen->layout) {
    case Layout::Rls: {
        const std::uint32_t s = std::uint32_t(csn % serialsPerTac);
        // The TAC goes in bits 43-52 and the serial number in bits 53-66. As t is at most 959, t
        // >> 4 is at most 59 and leaves the template's top two bits alone.
        b[5] |= (tu >> 4) & 0xFF;
        b[6] = ((tu << 4) & 0xF0) | (s >> 10);
        b[7] = (s >> 2) & 0xFF;
        b[8] |= (s << 6) & 0xC0;
        break;
    }
    case Layout::SerialLocation: {
        const std::uint32_t s = std::uint32_t(csn % serialsPerTac);
        // The TAC goes in bits 41-50 and the serial number in bits 51-64.
        b[5] |= (tu >> 2) & 0xFF;
        b[6] = ((tu << 6) & 0xC0) | ((s >> 8) & 0x3F);
        b[7] = s & 0xFF;
        break;
    }
    case Layout::User: {
        // The remainder keeps the serial number within the 20 bits 44-63, so 1048577 is stored as
        // 1. The TAC goes in bits 74-83.
        const std::uint32_t s = std::uint32_t(csn % userSerialLimit);
        b[5] |= s >> 15;
        b[6] = (s >> 7) & 0xFF;
        b[7] |= (s << 1) & 0xFE;
        b[9] = (tu >> 3) & 0x7F;
        b[10] |= (tu << 5) & 0xE0;
        break;
    }
    }
    // Must follow the field writes, because the code is computed from bits 25-85.
    computeBch1(b);
    QString hex;
    for (std::uint32_t byte : b)
        hex += QStringLiteral("%1").arg(byte & 0xFF, 2, 16, QLatin1Char('0'));
    // 28 digits are 14 bytes, which still hold the whole code up to bit 106.
    if (chosen->layout == Layout::User)
        hex.truncate(userMessageDigits);
    return hex.toUpper();
}

QString hexIdFromMessage(const QString &message)
{
    // Six digits are the 24 bits ahead of bit 25, and sixteen digits fill a 64-bit number exactly.
    constexpr int firstDigit = 6;
    constexpr int digitCount = 16;
    if (message.size() < firstDigit + digitCount)
        return QString();
    bool ok = false;
    const quint64 bits = strictText::hexValue(message.mid(firstDigit, digitCount), &ok);
    if (!ok)
        return QString();
    // Bits 25-88: drop bit 25, keep bits 26-85.
    const quint64 id = (bits >> 3) & ((quint64(1) << 60) - 1);
    return QStringLiteral("%1").arg(id, 15, 16, QLatin1Char('0')).toUpper();
}

}
