// How NVRAM parameters travel: field sizes, the blocks of a range read, the bytes of a write
// and the reset groups. No widgets.
#ifndef VESSORA_NVTRANSFER_H
#define VESSORA_NVTRANSFER_H

#include "UNvField.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace NvTransfer {

// Bytes of the read and write buffers: no request asks for more.
constexpr int kBufferSize = 100;
// Longest run of whole fields read by address in one request.
constexpr int kMaxBlockBytes = 49;

// Width in bytes of a scalar data type ("uint8_t" ... "int32_t", "bool", "char"); 0 for any
// other name.
int typeWidth(const QString &dataType);

// Size of field `index`: the distance to the next field's offset; the last field is sized from
// its data type (0 when it is an array or of another type). 0 for an index outside the list.
int fieldSize(const QList<UNvField> &fields, int index);

// One request of a range read.
struct Block {
    enum Kind {
        Done,      // the cursor reached the last field: the read is complete
        Addressed, // fields first .. next-1 by address: `offset`, `length` bytes
        Named      // field `first` alone, by its full name (50 bytes or more)
    };
    Kind kind = Done;
    int first = 0;
    int next = 0;       // the cursor after this block
    int offset = 0;
    int length = 0;
    bool pause = false; // wait before asking (every addressed block but the last of a full read)
};

// The block that starts at field `blockNext` of a read of fields up to (not including)
// `rangeEnd`, over the field offsets in layout order (`count` = offsets.size()). A block holds
// the whole fields that fit in 49 bytes; a field of 50 bytes or more is read alone by name.
Block nextBlock(const QList<int> &offsets, int blockNext, int rangeEnd);

// The bytes of a write of `hex` into a field of `size` bytes (1 to kBufferSize): exactly `size`
// bytes, the bytes the value does not cover zero. Arrays: the hex pairs in text order, ending at
// the field's last byte (the first `size` pairs when the text is longer). "uint8_t", "int8_t",
// "bool", "char": the low byte of the number; 16- and 32-bit types: least significant byte
// first. Other types: like a number when the field is 2 or 4 bytes (the way the value is shown),
// else in text order. A text that is not a hex number gives 0. Empty for a size out of range.
QByteArray encodeValue(const QString &dataType, bool isArray, int size, const QString &hex);

// Reset groups by reset index 0..6 (Battery, History, Mission, Parameter, Permanent, Product,
// All). The mask of the reset frame (0x20 for an index out of range).
int resetMask(int resetIndex);
// Path prefix of the group re-read after a reset; empty for "All" (6) and out of range.
QString resetGroupPrefix(int resetIndex);
// Reset index of an item of the reset combo box (items 0 "Product" .. 6 "All"); 0 otherwise.
int resetIndexOfComboItem(int item);

// True when write-all leaves the field alone: its full name holds "crc" or "filler" (any case).
bool skippedByWriteAll(const QString &fullName);

} // namespace NvTransfer

#endif
