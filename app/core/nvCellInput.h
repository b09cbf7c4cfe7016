// Texts typed into the value cells of the parameter tree: which of them are numbers a field
// can hold. No widgets.
#ifndef VESSORA_NVCELLINPUT_H
#define VESSORA_NVCELLINPUT_H

#include <QString>

namespace NvCellInput {

// Whole numbers a field takes in decimal: the range of its type, from 0 for an unsigned type.
// Arrays and types of unknown width take the 32-bit range of either sign.
struct DecimalRange {
    qint64 min = 0;
    qint64 max = 0;
};
DecimalRange decimalRange(const QString &dataType, bool isArray);

// Significant hex digits a field holds at most: two per byte of its type; 0 (no limit) for
// arrays and types of unknown width.
int hexDigits(const QString &dataType, bool isArray);

// Decimal digits with an optional sign, surrounding blanks allowed, within decimalRange.
bool isDecimalFor(const QString &text, const QString &dataType, bool isArray);

// Hex digits of either case after an optional "0x", surrounding blanks allowed, at least one,
// with no more significant digits than hexDigits (leading zeros do not count).
bool isHexFor(const QString &text, const QString &dataType, bool isArray);

// Why `text` was refused, for the operator: names what the cell takes.
QString decimalRefusal(const QString &text, const QString &path, const QString &dataType,
                       bool isArray);
QString hexRefusal(const QString &text, const QString &path, const QString &dataType,
                   bool isArray);
// Why a number typed into `cell` was refused: it does not fit its field (NvValueFit's limit).
QString fitRefusal(const QString &cell, const QString &text, const QString &path,
                   const QString &limit);

} // namespace NvCellInput

#endif
