// Whether a value a file or an operator gives fits its NVRAM field: its width and, where the
// layout gives them, its min and max. Values read from the beacon are not checked. No widgets.
#ifndef VESSORA_NVVALUEFIT_H
#define VESSORA_NVVALUEFIT_H

#include "UNvField.h"

#include <QString>

namespace NvValueFit {

// What a value is checked against.
struct FieldSpec
{
    QString dataType;
    bool isArray = false;
    // Hex digits the field holds: two per byte of a scalar's type; for an array (or a type of
    // unknown width) the width of its value as read. 0: not known, no width limit.
    int digits = 0;
    bool hasLimits = false;
    qint64 min = 0;
    qint64 max = 0;
};

// "int8_t", "int16_t", "int32_t": the types whose values are signed.
bool isSignedType(const QString &dataType);

// A scalar of known type by its type alone (no layout limits); anything else without a width.
FieldSpec specOf(const QString &dataType, bool isArray);
// The field's type, width and layout limits.
FieldSpec specOf(const UNvField &field);

enum class Fit
{
    Fits,
    NotHex,    // no hex digits after an optional sign and "0x"
    Negative,  // a minus sign for a field that holds no negative value
    TooWide,   // more than the field holds
    OddDigits, // an array value that is not whole bytes
    BelowMin,  // below the layout's min
    AboveMax,  // above the layout's max
};

struct Verdict
{
    Fit fit = Fit::Fits;
    // What the field takes, for the operator: "at most 2 hex digits (uint8_t)", "max 4095".
    QString limit;
    // A value that fits as the field holds it, upper case, without "0x": a scalar of known type
    // in its width's digits (two's complement for a negative value), an array's digits as given.
    QString hex;

    bool fits() const { return fit == Fit::Fits; }
};

// Hex digits of either case after an optional "0x" or "0X", blanks around allowed.
// A scalar of known type takes the numbers its width holds: an unsigned type no negative
// number and no digit beyond its width but leading zeros; a signed type also a negative number,
// given with a minus sign ("-0x0E"), in two's complement of its width ("F2" for an int8_t) or
// sign-extended beyond it (sixteen F for -1, as the tree's decimal cell writes it). The value
// must lie within the layout's min and max. An array takes whole bytes, at most its width.
Verdict check(const FieldSpec &field, const QString &value);
Verdict check(const UNvField &field, const QString &value);

} // namespace NvValueFit

#endif
