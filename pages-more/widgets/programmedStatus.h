// The AIS and GNSS texts of a beacon as the marine factory page's Program leaves it: what its
// local log row and its labels carry.
#ifndef VESSORA_PROGRAMMEDSTATUS_H
#define VESSORA_PROGRAMMEDSTATUS_H

#include "UNvField.h"

#include <QByteArray>
#include <QList>
#include <QString>

struct StatusTexts
{
    QString ais;  // the MMSI in decimal, or "Disable"
    QString gnss; // gnssText's
};

// The beacon's values as read, with the values of the product's data file over them as the
// import takes them, and the product's Z number as its model code. An AIS product's text is the
// MMSI written (`mmsi`, empty for any other product). A text whose values neither the beacon
// nor the file holds is the one shown. The read values are not changed.
StatusTexts programmedStatus(const QList<UNvField> &read, const QByteArray &dataFile,
                             int zNumber, const QString &mmsi, const StatusTexts &shown);

#endif
