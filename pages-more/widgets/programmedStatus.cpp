#include "programmedStatus.h"

#include "beaconDataFile.h"
#include "beaconPaths.h"
#include "beaconValues.h"
#include "gnssText.h"

#include <algorithm>
#include <optional>

namespace {

// A field of its own record (copies of a UNvField share theirs) holding the beacon value.
UNvField detached(const UNvField &field)
{
    UNvField copy(field.shortName(), field.fullName(), field.description(), field.dataType(),
                  field.offset(), field.isArray(), field.index());
    if (field.hasLimits())
        copy.setLimits(field.minValue(), field.maxValue());
    // setValueBytes takes the bytes in NVRAM order.
    const QByteArray raw = QByteArray::fromHex(field.beaconValue().toLatin1());
    QList<quint8> bytes;
    for (const char b : raw)
        bytes << quint8(b);
    if (!field.isArray() && (bytes.size() == 2 || bytes.size() == 4))
        std::reverse(bytes.begin(), bytes.end());
    copy.setValueBytes(UNvField::ReadValue, bytes);
    return copy;
}

std::optional<int> valueOf(const QList<UNvField> &fields, const char *path)
{
    for (const UNvField &field : fields) {
        if (field.fullName() == QLatin1String(path))
            return beaconValues::hexNumber(field.bufferValue());
    }
    return std::nullopt;
}

} // namespace

StatusTexts programmedStatus(const QList<UNvField> &read, const QByteArray &dataFile,
                             int zNumber, const QString &mmsi, const StatusTexts &shown)
{
    QList<UNvField> beacon;
    for (const UNvField &field : read)
        beacon << detached(field);
    // The values the import would take become pending values, as on the beacon's own list.
    BeaconDataFile::apply(dataFile, beacon);

    StatusTexts texts = shown;
    if (!mmsi.isEmpty()) {
        texts.ais = QString::number(mmsi.toUInt());
    } else if (const std::optional<int> aisEnable = valueOf(beacon, beaconPath::aisEnable)) {
        const std::optional<int> number = valueOf(beacon, beaconPath::mmsi);
        texts.ais = *aisEnable != 1 ? QStringLiteral("Disable")
                                    : number ? QString::number(*number) : QString();
    }
    if (const std::optional<int> gps = valueOf(beacon, beaconPath::gpsEnable)) {
        texts.gnss = gnssText(valueOf(beacon, beaconPath::gnssFitted).value_or(gnssFittedNotMet),
                              *gps, zNumber);
    }
    return texts;
}
