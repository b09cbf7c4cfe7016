/*
 * Decides whether text typed into a value cell is a number its field can take, and words the
 * refusal if not. Decimal text is parsed here and held against a range derived from the type's
 * width and sign; hex text is only checked for form here and then handed to NvValueFit. The
 * decimal refusal takes its bounds from the same range function as the check, so a change to the
 * range reaches both.
 */
#include "nvCellInput.h"

#include "nvTransfer.h"
#include "nvValueFit.h"

#include <QRegularExpression>

#include <limits>

namespace NvCellInput {

namespace {
// Width 0 is the shared mark for arrays and unknown types, and the callers turn it into their
// widest case: a 32-bit range or no digit limit.
int scalarWidth(const QString &dataType, bool isArray)
{
    return isArray ? 0 : NvTransfer::typeWidth(dataType);
}

QString typeText(const QString &dataType, bool isArray)
{
    return isArray ? QStringLiteral("%1 array").arg(dataType) : dataType;
}
} // namespace

DecimalRange decimalRange(const QString &dataType, bool isArray)
{
    const int width = scalarWidth(dataType, isArray);
    const int bits = (width == 1 || width == 2) ? width * 8 : 32;
    DecimalRange range;
    // With the sign unknown the range joins both readings of 32 bits, from -2147483648 to
    // 4294967295. The shifts are done in qint64 because 1 << 32 does not fit an int.
    if (width == 0) {
        range.min = -(qint64(1) << (bits - 1));
        range.max = (qint64(1) << bits) - 1;
    } else if (NvValueFit::isSignedType(dataType)) {
        range.min = -(qint64(1) << (bits - 1));
        range.max = (qint64(1) << (bits - 1)) - 1;
    } else {
        // min keeps its default 0, which decimalRefusal takes as the mark of an unsigned type;
        // uint8_t gives 0 to 255.
        range.max = (qint64(1) << bits) - 1;
    }
    return range;
}

int hexDigits(const QString &dataType, bool isArray)
{
    return scalarWidth(dataType, isArray) * 2;
}

bool isDecimalFor(const QString &text, const QString &dataType, bool isArray)
{
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]{1,19}$"));
    const QString t = text.trimmed();
    if (!decimal.match(t).hasMatch())
        return false;
    bool ok = false;
    // The 19 digits the pattern allows can still overflow 64 bits: 9999999999999999999 matches but
    // leaves ok false. Leading zeros count towards the 19.
    const qint64 n = t.toLongLong(&ok, 10);
    const DecimalRange range = decimalRange(dataType, isArray);
    return ok && n >= range.min && n <= range.max;
}

bool isHexFor(const QString &text, const QString &dataType, bool isArray)
{
    static const QRegularExpression hex(QStringLiteral("^(0[xX])?([0-9A-Fa-f]+)$"));
    const QRegularExpressionMatch m = hex.match(text.trimmed());
    if (!m.hasMatch())
        return false;
    // The pattern above has no minus, which this check would accept for a signed type. The spec
    // comes from the type alone, so the field's own minimum and maximum play no part here.
    return NvValueFit::check(NvValueFit::specOf(dataType, isArray), text).fits();
}

QString decimalRefusal(const QString &text, const QString &path, const QString &dataType,
                       bool isArray)
{
    const DecimalRange range = decimalRange(dataType, isArray);
    static const QRegularExpression negative(QStringLiteral("^-[0-9]+$"));
    if (range.min == 0 && negative.match(text.trimmed()).hasMatch())
        return QStringLiteral("Buffer Dec of %1: \"%2\" is negative; a %3 field takes no negative "
                              "number, only whole numbers from 0 to %4. The value is unchanged; "
                              "nothing is written.")
            .arg(path, text, typeText(dataType, isArray))
            .arg(range.max);
    return QStringLiteral("Buffer Dec of %1: \"%2\" is not a whole number from %3 to %4 (%5). "
                          "The value is unchanged; nothing is written.")
        .arg(path, text)
        .arg(range.min)
        .arg(range.max)
        .arg(typeText(dataType, isArray));
}

QString hexRefusal(const QString &text, const QString &path, const QString &dataType,
                   bool isArray)
{
    const int limit = hexDigits(dataType, isArray);
    const QString kind = limit
        ? QStringLiteral("a hexadecimal number of at most %1 digits").arg(limit)
        : QStringLiteral("a hexadecimal number");
    // One arg call with all four texts fills the markers in a single pass, so a "%1" typed by the
    // operator is shown as typed.
    return QStringLiteral("Buffer Hex of %1: \"%2\" is not %3 (%4). "
                          "The value is unchanged; nothing is written.")
        .arg(path, text, kind, typeText(dataType, isArray));
}

QString fitRefusal(const QString &cell, const QString &text, const QString &path,
                   const QString &limit)
{
    return QStringLiteral("%1 of %2: \"%3\" does not fit the field (%4). "
                          "The value is unchanged; nothing is written.")
        .arg(cell, path, text, limit);
}

} // namespace NvCellInput
