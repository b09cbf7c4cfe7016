/*
 * Judges whether a hex text fits a field and, if it does, returns it in a normal form. specOf
 * reduces a field to type, digit count and limits, and check works on that spec in stages (form,
 * sign, width, then limits), stopping at the first refusal. Arrays and types of unknown width are
 * treated as digit strings; scalars are turned into a signed 64-bit number for comparison and back
 * into digits of full width.
 */
#include "nvValueFit.h"

#include "nvTransfer.h"

#include <QRegularExpression>

namespace NvValueFit {

namespace {
QString typeText(const FieldSpec &field)
{
    return field.isArray ? QStringLiteral("%1 array").arg(field.dataType) : field.dataType;
}
} // namespace

bool isSignedType(const QString &dataType)
{
    return dataType == QLatin1String("int8_t") || dataType == QLatin1String("int16_t")
           || dataType == QLatin1String("int32_t");
}

FieldSpec specOf(const QString &dataType, bool isArray)
{
    FieldSpec spec;
    spec.dataType = dataType;
    spec.isArray = isArray;
    spec.digits = isArray ? 0 : NvTransfer::typeWidth(dataType) * 2;
    return spec;
}

FieldSpec specOf(const UNvField &field)
{
    FieldSpec spec = specOf(field.dataType(), field.isArray());
    // Without a type width, the length of the value held for the field sets the digit limit; an
    // empty one leaves 0, which check takes as no limit.
    if (spec.digits == 0)
        spec.digits = field.beaconValue().size();
    // Limits are numeric, so they are dropped where check handles the text as digits only.
    spec.hasLimits = field.hasLimits() && !field.isArray() && NvTransfer::typeWidth(field.dataType()) > 0;
    spec.min = field.minValue();
    spec.max = field.maxValue();
    return spec;
}

Verdict check(const FieldSpec &field, const QString &value)
{
    static const QRegularExpression form(QStringLiteral("^(-)?(0[xX])?([0-9A-Fa-f]+)$"));
    const QRegularExpressionMatch m = form.match(value.trimmed());
    if (!m.hasMatch())
        return {Fit::NotHex, QStringLiteral("hex digits"), QString()};
    const bool minus = !m.captured(1).isEmpty();
    QString digits = m.captured(3).toUpper();
    const bool scalar = !field.isArray && NvTransfer::typeWidth(field.dataType) > 0;
    const bool isSigned = scalar && isSignedType(field.dataType);
    // Decided on the sign alone, so even "-0" is refused for an unsigned type.
    if (minus && !isSigned)
        return {Fit::Negative, QStringLiteral("no negative value (%1)").arg(typeText(field)),
                QString()};

    if (!scalar) {
        if (field.digits > 0 && digits.size() > field.digits)
            return {Fit::TooWide,
                    QStringLiteral("at most %1 hex digits (%2)").arg(field.digits).arg(typeText(field)),
                    QString()};
        if (field.isArray && digits.size() % 2 != 0)
            return {Fit::OddDigits, QStringLiteral("two hex digits a byte (%1)").arg(typeText(field)),
                    QString()};
        return {Fit::Fits, QString(), digits};
    }

    // Scalars rely on the digit count from specOf, 2, 4 or 8; a spec with 0 would make the shifts
    // below negative.
    const int width = field.digits;
    const int bits = width * 4;
    const qint64 lowest = isSigned ? -(qint64(1) << (bits - 1)) : 0;
    const qint64 highest = isSigned ? (qint64(1) << (bits - 1)) - 1 : (qint64(1) << bits) - 1;
    const Verdict tooWide{Fit::TooWide,
                          isSigned ? QStringLiteral("from %1 to %2 (%3)")
                                         .arg(lowest)
                                         .arg(highest)
                                         .arg(typeText(field))
                                   : QStringLiteral("at most %1 hex digits (%2)")
                                         .arg(width)
                                         .arg(typeText(field)),
                          QString()};
    qint64 number = 0;
    if (minus) {
        // Leading zeros go before the length test, so "-0005" passes for an int8_t; what passes
        // that test has at most 8 digits and cannot overflow the parse.
        while (digits.size() > 1 && digits.at(0) == QLatin1Char('0'))
            digits.remove(0, 1);
        if (digits.size() > width)
            return tooWide;
        number = -qint64(digits.toULongLong(nullptr, 16));
    } else {
        if (digits.size() > width) {
            // Digits beyond the width only as the extension of the value the width holds: zeros,
            // or for a signed type the F of a negative one.
            const QString extension = digits.left(digits.size() - width);
            // For an int8_t "FF80" is kept as "80", while "0080", which is 128, is refused because
            // the high bit of "80" asks for F.
            const QString kept = digits.right(width);
            const bool highBit = kept.left(1).toUInt(nullptr, 16) >= 8;
            const QChar fill = isSigned && highBit ? QLatin1Char('F') : QLatin1Char('0');
            if (extension.count(fill) != extension.size())
                return tooWide;
            digits = kept;
        }
        number = qint64(digits.toULongLong(nullptr, 16));
        // Full-width digits above the highest value are two's complement: "80" in an int8_t is 128
        // - 256 = -128, while "F" stays 15.
        if (isSigned && digits.size() == width && number > highest)
            number -= qint64(1) << bits;
    }
    // Only a text with a minus can still fail here, such as "-81" (-129) for an int8_t.
    if (number < lowest || number > highest)
        return tooWide;
    // Limits meet the signed number, so "FF" in an int8_t is compared as -1.
    if (field.hasLimits && number < field.min)
        return {Fit::BelowMin, QStringLiteral("min %1").arg(field.min), QString()};
    if (field.hasLimits && number > field.max)
        return {Fit::AboveMax, QStringLiteral("max %1").arg(field.max), QString()};
    // The mask brings a negative number back to its field width: -1 in an int16_t gives FFFF, and
    // 5 is padded to 0005.
    const quint64 mask = (quint64(1) << bits) - 1;
    return {Fit::Fits, QString(),
            QString::number(quint64(number) & mask, 16).toUpper().rightJustified(width, QLatin1Char('0'))};
}

Verdict check(const UNvField &field, const QString &value)
{
    return check(specOf(field), value);
}

} // namespace NvValueFit
