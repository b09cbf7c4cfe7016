#include "FgbMessageBuilder.h"
#include "strictText.h"

#include "fgbBch.h"

namespace {

// Message bit k (1-based, bit 1 the top bit of byte 0).
bool bitAt(const std::uint8_t *bytes, int k)
{
    return (bytes[(k - 1) / 8] >> (7 - (k - 1) % 8)) & 1;
}

void setBit(std::uint8_t *bytes, int k, bool on)
{
    const std::uint8_t mask = static_cast<std::uint8_t>(0x80 >> ((k - 1) % 8));
    if (on)
        bytes[(k - 1) / 8] |= mask;
    else
        bytes[(k - 1) / 8] &= static_cast<std::uint8_t>(~mask);
}

// Bit-serial division: each round XORs the generator (moved to the register's top) into the
// register when its top bit is set, then shifts the register left by one bit.
template <std::size_t N>
void divide(std::array<std::uint8_t, N> &reg, const std::uint8_t *generator, int genBytes,
            int rounds)
{
    for (int round = 0; round < rounds; ++round) {
        if (reg[0] & 0x80) {
            for (int i = 0; i < genBytes; ++i)
                reg[static_cast<std::size_t>(i)] ^= generator[i];
        }
        for (std::size_t i = 0; i < N; ++i) {
            const std::uint8_t next = i + 1 < N ? reg[i + 1] : 0;
            reg[i] = static_cast<std::uint8_t>((reg[i] << 1) | (next >> 7));
        }
    }
}

constexpr int firstIdBit = 26;
constexpr int idBits = 60;
constexpr int firstBch1Bit = 86;
constexpr int firstSecondFieldBit = 107;
constexpr int secondFieldBits = 26;
constexpr int firstBch2Bit = 133;
constexpr int bch2Bits = 12;

} // namespace

FgbMessageBuilder::FgbMessageBuilder(const QString &id)
    : hexId(strictText::asciiUpper(id))
{
    if (!hexToBytes())
        return;
    buildFrame();
    setDefaultPosition();
    computeBch1();
    setSecondField();
    computeBch2();
    messageText = bytesToHex(frame.data() + 3, frameSize - 3);
}

QString FgbMessageBuilder::message() const
{
    return messageText;
}

// The ID right-aligned in 8 bytes; digits beyond the last 16 are dropped.
bool FgbMessageBuilder::hexToBytes()
{
    idBytes.fill(0);
    std::uint64_t value = 0;
    for (const QChar c : hexId) {
        int digit;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digit = c.unicode() - '0';
        else if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
            digit = c.unicode() - 'A' + 10;
        else
            return false;
        value = (value << 4) | static_cast<std::uint64_t>(digit);
    }
    for (int i = idSize - 1; i >= 0; --i) {
        idBytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value & 0xFF);
        value >>= 8;
    }
    return !hexId.isEmpty();
}

void FgbMessageBuilder::buildFrame()
{
    frame.fill(0);
    // The 60 ID bits are the low 60 bits of idBytes: they start at bit 5 of that 64-bit value.
    for (int i = 0; i < idBits; ++i)
        setBit(frame.data(), firstIdBit + i, bitAt(idBytes.data(), 5 + i));
    frame[0] = 0xFF;
    frame[1] = 0xFE;
    frame[2] = 0x2F;
    setBit(frame.data(), 25, true);
}

// Location protocols 0-7 and 14 carry the default position 0 111111111 0 1111111111 in bits
// 65-85 before BCH-1 is computed.
void FgbMessageBuilder::setDefaultPosition()
{
    if (bitAt(frame.data(), 26))
        return;
    const int code = frame[4] & 0x0F; // bits 37-40
    if (code >= 8 && code != 14)
        return;
    static const char position[] = "011111111101111111111";
    for (int i = 0; i < 21; ++i)
        setBit(frame.data(), 65 + i, position[i] == '1');
}

// BCH(82,61) over bits 25-85, generator 1001101101100111100011.
void FgbMessageBuilder::computeBch1()
{
    std::uint64_t data = 0;
    for (int k = 0; k < fgbBch1DataBits; ++k)
        data = (data << 1) | std::uint64_t(bitAt(frame.data(), firstBch1Bit - fgbBch1DataBits + k));
    const std::uint32_t bch = fgbBch1(data);
    for (int i = 0; i < fgbBch1Bits; ++i)
        setBit(frame.data(), firstBch1Bit + i, (bch >> (fgbBch1Bits - 1 - i)) & 1);
}

// Defaults of the second protected data field (bits 107-132) for the ID's protocol.
void FgbMessageBuilder::setSecondField()
{
    const char *field;
    const int code = frame[4] & 0x0F;
    if (bitAt(frame.data(), 26))
        field = "00111111100000111111110000"; // user protocols
    else if (code >= 8 && code != 14)
        field = "11010010011111001111000000"; // national location
    else
        field = "11010010000011111000001111"; // standard location
    for (int i = 0; i < secondFieldBits; ++i)
        setBit(frame.data(), firstSecondFieldBit + i, field[i] == '1');
}

// BCH(38,26) over bits 107-132, generator 1010100111001.
void FgbMessageBuilder::computeBch2()
{
    std::array<std::uint8_t, 4> reg{};
    for (int i = 0; i < secondFieldBits; ++i)
        setBit(reg.data(), 1 + i, bitAt(frame.data(), firstSecondFieldBit + i));
    static const std::uint8_t generator[] = {0xA9, 0xC8};
    divide(reg, generator, 2, secondFieldBits);
    for (int i = 0; i < bch2Bits; ++i)
        setBit(frame.data(), firstBch2Bit + i, bitAt(reg.data(), 1 + i));
}

QString FgbMessageBuilder::bytesToHex(const std::uint8_t *bytes, int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("%1").arg(bytes[i], 2, 16, QLatin1Char('0'));
    return text.toUpper();
}
