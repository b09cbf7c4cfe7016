/*
 * Works out the AIS and GNSS texts that follow a programming: it copies the fields as read, lays
 * the data file over the copies, and derives the texts from the result. Starting from the shown
 * texts keeps a text whose deciding value is found nowhere.
 */
#include "programmedStatus.h"

#include "beaconDataFile.h"
#include "beaconPaths.h"
#include "beaconValues.h"
#include "gnssText.h"

#include <optional>

namespace {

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
    for (const UNvField &field : read) {
        UNvField copy = field.detached();
        copy.setValueHex(UNvField::ReadValue, field.beaconValue());
        beacon << copy;
    }
    // The values the import would take become pending values, as on the beacon's own list.
    BeaconDataFile::apply(dataFile, beacon);

    StatusTexts texts = shown;
    // The MMSI written wins over the beacon's own values. The number conversion drops leading
    // zeros: "012345678" becomes "12345678".
    if (!mmsi.isEmpty()) {
        texts.ais = QString::number(mmsi.toUInt());
    } else if (const std::optional<int> aisEnable = valueOf(beacon, beaconPath::aisEnable)) {
        const std::optional<int> number = valueOf(beacon, beaconPath::mmsi);
        // AIS switched on without an MMSI value gives an empty text, not the one shown.
        texts.ais = *aisEnable != 1 ? QStringLiteral("Disable")
                                    : number ? QString::number(*number) : QString();
    }
    if (const std::optional<int> gps = valueOf(beacon, beaconPath::gpsEnable)) {
        // With no fitting value the 255 makes gnssText return the error text.
        texts.gnss = gnssText(valueOf(beacon, beaconPath::gnssFitted).value_or(gnssFittedNotMet),
                              *gps, zNumber);
    }
    return texts;
}
