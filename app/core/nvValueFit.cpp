#include "nvValueFit.h"

#include "nvTransfer.h"

#include <QRegularExpression>

namespace NvValueFit {

namespace {
QString typeText(const FieldSpec &field)
{
    return field.isArray ? QStringLiteral("%1 array").arg(field.dataType) : field.dataType;
}

bool isSignedType(const QString &dataType)
{
    return dataType.startsWith(QLatin1String("int"));
}
} // namespace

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
    if (spec.digits == 0)
        spec.digits = field.beaconValue().size();
    spec.hasLimits = field.hasLimits() && !field.isArray() && NvTransfer::typeWidth(field.dataType()) > 0;
    spec.min = field.minValue();
    spec.max = field.maxValue();
    return spec;
}

Verdict check(const FieldSpec &field, const QString &value)
{
    static const QRegularExpression hex(QStringLiteral("^(0[xX])?([0-9A-Fa-f]+)$"));
    const QRegularExpressionMatch m = hex.match(value.trimmed());
    if (!m.hasMatch())
        return {Fit::NotHex, QStringLiteral("hex digits")};
    QString digits = m.captured(2).toUpper();
    const Verdict tooWide{Fit::TooWide, QStringLiteral("at most %1 hex digits (%2)")
                                            .arg(field.digits)
                                            .arg(typeText(field))};
    const bool scalar = !field.isArray && NvTransfer::typeWidth(field.dataType) > 0;
    if (!scalar)
        return field.digits > 0 && digits.size() > field.digits ? tooWide : Verdict{};

    while (digits.size() > 1 && digits.at(0) == QLatin1Char('0'))
        digits.remove(0, 1);
    if (digits.size() > field.digits) {
        // Only the sign extension of a negative value of the field's width.
        const QString extension = digits.left(digits.size() - field.digits);
        const QString kept = digits.right(field.digits);
        const bool signExtension = extension.count(QLatin1Char('F')) == extension.size()
            && kept.left(1).toUInt(nullptr, 16) >= 8;
        if (!signExtension)
            return tooWide;
        digits = kept;
    }
    if (!field.hasLimits)
        return {};
    const int bits = field.digits * 4;
    qint64 number = qint64(digits.toULongLong(nullptr, 16));
    if (isSignedType(field.dataType) && number >= (qint64(1) << (bits - 1)))
        number -= qint64(1) << bits;
    if (number < field.min)
        return {Fit::BelowMin, QStringLiteral("min %1").arg(field.min)};
    if (number > field.max)
        return {Fit::AboveMax, QStringLiteral("max %1").arg(field.max)};
    return {};
}

Verdict check(const UNvField &field, const QString &value)
{
    return check(specOf(field), value);
}

} // namespace NvValueFit
