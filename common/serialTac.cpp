/*
 * Finds the TAC of a serial number by integer division: serials 0 to 16383 take entry 0, serial
 * 16384 takes entry 1.
 */
#include "serialTac.h"

namespace serialTac {

SerialTac tacOfSerial(const QStringList &tacList, int serial)
{
    SerialTac result;
    bool listed = false;
    for (const QString &entry : tacList)
        listed = listed || !entry.trimmed().isEmpty();
    if (!listed)
        return result;
    // A negative serial is caught before the division, since -1 / 16384 is 0 and would pick the
    // first block.
    const QString tac = serial < 0 ? QString() : tacList.value(serial / serialsPerTac).trimmed();
    result.cover = tac.isEmpty() ? Cover::Beyond : Cover::Covered;
    result.tac = tac;
    return result;
}

} // namespace serialTac
