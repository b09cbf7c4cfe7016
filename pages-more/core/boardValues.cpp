#include "boardValues.h"

#include "beaconPaths.h"

namespace boardValues {

namespace {

bool isOneOf(const QString &path, std::initializer_list<const char *> paths)
{
    for (const char *one : paths) {
        if (path == QLatin1String(one))
            return true;
    }
    return false;
}

}

bool isIdentity(const QString &path)
{
    return isOneOf(path, {beaconPath::modelCode, beaconPath::pcbIdent, beaconPath::esn,
                          beaconPath::liveCode});
}

bool isRecorded(const QString &path)
{
    return isIdentity(path)
        || isOneOf(path, {beaconPath::aisEnable, beaconPath::mmsi, beaconPath::gnssFitted,
                          beaconPath::gpsEnable});
}

bool Taken::known(const UNvField &field) const
{
    return handMade || boardRead::ofBoard(field, board);
}

bool Taken::fresh(const UNvField &field) const
{
    return handMade || boardRead::takenAnew(field, board, takenBefore);
}

bool Taken::freshIn(const QList<UNvField> &fields, const char *path) const
{
    for (const UNvField &field : fields) {
        if (field.fullName() == QLatin1String(path))
            return fresh(field);
    }
    return false;
}

Taken take(const boardRead::Board &held, quint64 takenBefore, const QList<UNvField> &fields,
           const QStringList &shownPaths)
{
    Taken taken;
    taken.board = held;
    taken.anotherBoard = boardRead::takeList(taken.board, fields);
    const quint64 latest = boardRead::latestTransfer(fields);
    taken.handMade = latest == 0;
    taken.takenBefore = takenBefore;
    taken.latest = qMax(latest, takenBefore);
    for (const UNvField &field : fields) {
        if (shownPaths.contains(field.fullName()) && !taken.known(field)) {
            taken.unread << field.fullName();
            taken.operationsWait = taken.operationsWait || isRecorded(field.fullName());
        }
    }
    return taken;
}

}
