#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// What the host said about the product; the library keeps one, which each coder sets from the
// defaults and its host's list when it is made, and makes its own again whenever it is shown.
struct FgbProductInfo
{
    quint32 tac = 0;          // type approval number, always 0-3999
    qint32 serialNb = 0;      // beacon serial number
    bool rlm1 = false;
    bool rlm2 = false;
    quint32 posDataSrc = 2;   // 0 internal, 1 external, 2 not given
    quint32 aux = 4;          // 0 121.5 MHz, 1 SART / 9 GHz, 2 other, 3 unknown word, 4 not given
    bool autoAct = false;

    // Stores the value when it is 3999 or less; larger values are refused.
    void setTac(quint32 value);
    void parseRlm1(const QString &word);
    void parseRlm2(const QString &word);
    void parseAutoAct(const QString &word);
    void parsePosDataSrc(const QString &word);
    void parseAux(const QString &word);

    // serialNb reduced modulo a positive modulus, never negative (a negative serial number
    // counts as its 32-bit two's complement for power-of-two moduli).
    qint32 serialNbModulo(qint32 modulus) const;
};

// The library's one product record, set to its defaults when the library is loaded.
FgbProductInfo &fgbProductInfo();

// Sets the product record back to its defaults, so that a coder shows only what its own host
// says.
void resetFgbProductInfo();

// Applies one "key:value" item of the host's product list to the record. Returns the MID
// for a "HexID:" item whose value is a hex ID or message; nothing for other items.
std::optional<int> applyProductInfoItem(FgbProductInfo &info, const QString &item);
