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

// A scalar of known type by its type alone (no layout limits); anything else without a width.
FieldSpec specOf(const QString &dataType, bool isArray);
// The field's type, width and layout limits.
FieldSpec specOf(const UNvField &field);

enum class Fit
{
    Fits,
    NotHex,   // no hex digits after an optional "0x"
    TooWide,  // more digits than the field holds
    BelowMin, // below the layout's min
    AboveMax, // above the layout's max
};

struct Verdict
{
    Fit fit = Fit::Fits;
    // What the field takes, for the operator: "at most 2 hex digits (uint8_t)", "max 4095".
    QString limit;

    bool fits() const { return fit == Fit::Fits; }
};

// Hex digits of either case after an optional "0x", blanks around allowed. A scalar's leading
// zeros do not count; a negative number in two's complement wider than the field (as the
// tree's decimal cell writes it, sixteen F for -1) fits when it is the sign extension of a
// value of the field's width. An array's digits all count. The scalar's value (signed for the
// int types) must lie within the layout's min and max.
Verdict check(const FieldSpec &field, const QString &value);
Verdict check(const UNvField &field, const QString &value);

} // namespace NvValueFit

#endif
