/*
 * Keeps a field's pending and beacon values as hex text in a record shared by its copies. Both
 * value setters end in store(), which alone changes the values and the modified flag.
 * setValueHex() keeps the width a value already has, while setValueBytes() sets the width from the
 * byte count, so a field needs its bytes before hex text can be stored in it.
 */
#include "UNvField.h"

#include <algorithm>

UNvField::UNvField()
    : d(new UNvFieldData)
{
}

UNvField::UNvField(const QString &shortName, const QString &fullName, const QString &description,
                   const QString &dataType, int offset, bool isArray, int index)
    : d(new UNvFieldData)
{
    d->shortName = shortName;
    d->fullName = fullName;
    d->description = description;
    d->dataType = dataType;
    d->offset = offset;
    d->isArray = isArray;
    d->index = index;
}

UNvField::UNvField(const UNvField &other) = default;
UNvField &UNvField::operator=(const UNvField &other) = default;
UNvField::~UNvField() = default;

QString UNvField::fitWidth(QString text, int width) const
{
    if (width <= 0)
        return QString();
    // Keeps the end of the text: "0012" at width 2 becomes "12".
    if (text.size() > width)
        return text.right(width);
    const QString pad(width - text.size(), QLatin1Char('0'));
    return d->isArray ? text + pad : pad + text;
}

void UNvField::setValueHex(int mode, QString hex)
{
    hex.remove(QStringLiteral("0x"));
    // ReadValue takes the beacon value's width, and the pending value then gets the same text.
    const int width = mode == PendingValue ? d->bufferValue.size() : d->beaconValue.size();
    store(mode, fitWidth(hex, width));
}

QString UNvField::fieldBytesToHex(const QList<quint8> &bytes) const
{
    QList<quint8> ordered = bytes;
    // The bytes 34 12 of a scalar become "1234"; an array keeps them as "3412".
    if (!d->isArray && (bytes.size() == 2 || bytes.size() == 4))
        std::reverse(ordered.begin(), ordered.end());
    QString text;
    text.reserve(bytes.size() * 2);
    for (quint8 b : ordered)
        text += QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    return text;
}

void UNvField::setValueBytes(int mode, const QList<quint8> &bytes)
{
    store(mode, fieldBytesToHex(bytes));
}

UNvField UNvField::detached() const
{
    UNvField copy(*this);
    // An explicitly shared pointer does not detach on writing, so without this call the copy would
    // still share the record.
    copy.d.detach();
    return copy;
}

void UNvField::store(int mode, const QString &text)
{
    switch (mode) {
    case PendingValue:
        d->bufferValue = text;
        if (d->beaconValue != d->bufferValue)
            d->modified = true;
        break;
    case BeaconValue:
        d->beaconValue = text;
        // Reading back the pending value settles the field; any other value leaves the flag as it
        // was.
        if (d->beaconValue == d->bufferValue)
            d->modified = false;
        break;
    default:
        d->beaconValue = text;
        d->bufferValue = text;
        d->modified = false;
        break;
    }
}

void registerNvFieldMetaTypes()
{
    qRegisterMetaType<UNvField>("UNvField");
    qRegisterMetaType<QList<UNvField>>("QList<UNvField>");
}

Q_CONSTRUCTOR_FUNCTION(registerNvFieldMetaTypes)

void UNvField::setLimits(qint64 min, qint64 max)
{
    d->hasLimits = !d->isArray && min < max;
    d->minValue = d->hasLimits ? min : 0;
    d->maxValue = d->hasLimits ? max : 0;
}
