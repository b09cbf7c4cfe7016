// The type-approval number (TAC) that covers a beacon serial number: a product's TAC list holds
// one TAC for each block of 16384 serial numbers, the first block first.
#ifndef VESSORA_SERIAL_TAC_H
#define VESSORA_SERIAL_TAC_H

#include <QString>
#include <QStringList>

namespace serialTac {

constexpr int serialsPerTac = 16384;
// The largest serial number that the serial field of a TAC block holds.
constexpr int lastSerialOfBlock = serialsPerTac - 1;

enum class Cover {
    Covered, // the serial's block has a TAC
    Beyond,  // the list has TACs, but none for the serial's block (or the serial is negative)
    NoList   // the list holds no TAC at all (no product, or an empty TAC column)
};

struct SerialTac
{
    Cover cover = Cover::NoList;
    QString tac; // the block's TAC as listed, blanks trimmed; empty unless Covered
};

// The TAC of the serial number in the list: entry serial / 16384, when it holds a TAC.
SerialTac tacOfSerial(const QStringList &tacList, int serial);

} // namespace serialTac

#endif
