// Complete long first-generation message (144 bits) built from a 15-hex-digit beacon ID:
// synchronisation, the ID bits, the default second protected field of the ID's protocol and
// both BCH codes.
#ifndef VESSORA_FGBMESSAGEBUILDER_H
#define VESSORA_FGBMESSAGEBUILDER_H

#include <QString>

#include <array>
#include <cstdint>

class FgbMessageBuilder
{
public:
    // Builds everything at once. The text is read as a hexadecimal number; only its low 64
    // bits are kept and only the low 60 become the ID. A text holding anything but hex digits
    // gives an empty message.
    explicit FgbMessageBuilder(const QString &id);

    // The 30 hex digits after the synchronisation "FFFE2F" (message bits 25-144).
    QString message() const;

private:
    static constexpr int idSize = 8;
    static constexpr int frameSize = 18;

    bool hexToBytes();
    void buildFrame();
    void setDefaultPosition();
    void computeBch1();
    void setSecondField();
    void computeBch2();
    static QString bytesToHex(const std::uint8_t *bytes, int count);

    QString hexId;
    QString messageText;
    std::array<std::uint8_t, idSize> idBytes{};
    std::array<std::uint8_t, frameSize> frame{};
};

#endif
