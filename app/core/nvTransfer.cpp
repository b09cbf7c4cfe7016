/*
 * Works out the sizes, read requests and write bytes for NVRAM fields, as functions that keep no
 * state between calls. Sizes come from the distance between neighbouring offsets, so the field
 * list has to be in ascending offset order. A range read advances by calling nextBlock again with
 * the cursor from the previous block's next. encodeValue picks between number order and text order
 * by type and size.
 */
#include "nvTransfer.h"

namespace NvTransfer {

int typeWidth(const QString &dataType)
{
    if (dataType == QLatin1String("uint8_t") || dataType == QLatin1String("int8_t")
        || dataType == QLatin1String("bool") || dataType == QLatin1String("char"))
        return 1;
    if (dataType == QLatin1String("uint16_t") || dataType == QLatin1String("int16_t"))
        return 2;
    if (dataType == QLatin1String("uint32_t") || dataType == QLatin1String("int32_t"))
        return 4;
    return 0;
}

int fieldSize(const QList<UNvField> &fields, int index)
{
    if (index < 0 || index >= fields.size())
        return 0;
    // Bytes between two fields count towards the first: offsets 48 and 52 give 4 even if the type
    // is narrower.
    if (index + 1 < fields.size())
        return fields.at(index + 1).offset() - fields.at(index).offset();
    const UNvField &last = fields.at(index);
    return last.isArray() ? 0 : typeWidth(last.dataType());
}

Block nextBlock(const QList<int> &offsets, int blockNext, int rangeEnd)
{
    Block b;
    const int count = offsets.size();
    // Done comes only at the last field or for indexes outside the list, so for a shorter range
    // the caller has to stop once next reaches rangeEnd.
    if (blockNext == count - 1 || blockNext < 0 || blockNext >= count || rangeEnd >= count) {
        b.kind = Block::Done;
        b.first = b.next = blockNext;
        return b;
    }
    const int start = blockNext;
    const int startOffset = offsets.at(start);
    int beyond = -1;
    for (int i = start + 1; i <= rangeEnd; ++i) {
        // With offsets 0, 20, 45, 60, field 3 is the first beyond 49, so the block ends where
        // field 2 starts: fields 0 and 1, 45 bytes.
        if (offsets.at(i) > startOffset + kMaxBlockBytes) {
            beyond = i;
            break;
        }
    }
    b.first = start;
    b.offset = startOffset;
    if (beyond >= 0 && beyond - 1 > start) {
        b.kind = Block::Addressed;
        b.next = beyond - 1;
        b.length = offsets.at(beyond - 1) - startOffset;
        b.pause = true;
    } else if (beyond >= 0) {
        // Not even the first field fits; length is the buffer's size here, not the field's.
        b.kind = Block::Named;
        b.next = beyond;
        b.length = kBufferSize;
        b.pause = false;
    } else {
        b.kind = Block::Addressed;
        b.next = rangeEnd;
        b.length = offsets.at(rangeEnd) - startOffset;
        b.pause = rangeEnd != count - 1;
    }
    return b;
}

namespace {
quint8 hexPair(const QString &hex, int pair)
{
    bool ok = false;
    const uint v = hex.mid(pair * 2, 2).toUInt(&ok, 16);
    return ok ? static_cast<quint8>(v) : 0;
}

QByteArray littleEndian(quint64 value, int width, int size)
{
    // 0x1234 with width 2 and size 4 becomes 34 12 00 00.
    QByteArray out(size, '\0');
    for (int i = 0; i < width && i < size; ++i)
        out[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

QByteArray textOrder(const QString &hex, int size)
{
    QByteArray out(size, '\0');
    // An odd last digit makes no pair and is left out. "ABCD" in four bytes becomes 00 00 AB CD.
    const int n = hex.size() / 2;
    if (n < size) {
        for (int p = 0; p < n; ++p)
            out[size - n + p] = static_cast<char>(hexPair(hex, p));
    } else {
        for (int p = 0; p < size; ++p)
            out[p] = static_cast<char>(hexPair(hex, p));
    }
    return out;
}
} // namespace

QByteArray encodeValue(const QString &dataType, bool isArray, int size, const QString &hex)
{
    if (size < 1 || size > kBufferSize)
        return QByteArray();
    if (isArray)
        return textOrder(hex, size);
    bool ok = false;
    const int width = typeWidth(dataType);
    if (width == 1 || width == 2) {
        // Surplus high digits are cut here, "1FF" in a uint8_t giving FF, whereas the parse for
        // 4-byte types below fails on more than 32 bits and gives 0.
        const quint64 v = hex.toULongLong(&ok, 16);
        return littleEndian(ok ? v : 0, width, size);
    }
    if (width == 4) {
        const uint v = hex.toUInt(&ok, 16);
        return littleEndian(ok ? v : 0, 4, size);
    }
    if (size == 2 || size == 4) {
        const quint64 v = hex.toULongLong(&ok, 16);
        return littleEndian(ok ? v : 0, size, size);
    }
    return textOrder(hex, size);
}

int resetMask(int resetIndex)
{
    // The last mask is the other six combined; an index out of range gets the same mask as index
    // 0.
    static const int masks[] = {0x20, 0x10, 0x08, 0x04, 0x02, 0x01, 0x3F};
    return resetIndex >= 0 && resetIndex <= 6 ? masks[resetIndex] : 0x20;
}

QString resetGroupPrefix(int resetIndex)
{
    static const char *const groups[] = {"history/FuelGaugeLog", "history", "param/VHF", "param",
                                         "perm", "product"};
    return resetIndex >= 0 && resetIndex <= 5 ? QString::fromLatin1(groups[resetIndex])
                                              : QString();
}

int resetIndexOfComboItem(int item)
{
    // Items 0 "Product" .. 5 "Battery" run opposite to the reset indexes; 6 is "All".
    if (item >= 0 && item <= 5)
        return 5 - item;
    return item == 6 ? 6 : 0;
}

bool skippedByWriteAll(const QString &fullName)
{
    // Matches anywhere in the path, so a group whose name holds one of the words also excludes the
    // fields below it.
    return fullName.contains(QLatin1String("crc"), Qt::CaseInsensitive)
           || fullName.contains(QLatin1String("filler"), Qt::CaseInsensitive);
}

} // namespace NvTransfer
