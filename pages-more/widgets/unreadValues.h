// The value lines of the dealer and marine factory pages by the parameters they show, and how a
// page shows values not read from the board in front of the pen: the line empty, "not read" in
// it, and a box that names the board and what to do.
#ifndef VESSORA_UNREADVALUES_H
#define VESSORA_UNREADVALUES_H

#include "beaconPaths.h"

#include <QList>
#include <QString>
#include <QStringList>

class QLineEdit;

namespace unreadValues {

struct ValueLine
{
    QLineEdit *line;
    QStringList paths; // the parameters whose values the line shows
};

QStringList pathsOf(const QList<ValueLine> &lines);

// The value lines of a page's form (the dealer's and the marine factory's name them alike), with
// `model` the line of its model code.
template <class Form>
QList<ValueLine> valueLines(const Form *ui, QLineEdit *model)
{
    return {{model, {beaconPath::modelCode}},
            {ui->pcbSnText, {beaconPath::pcbIdent}},
            {ui->csnSnText, {beaconPath::esn}},
            {ui->hexIdText, {beaconPath::liveCode}},
            {ui->aisText, {beaconPath::aisEnable, beaconPath::mmsi}},
            {ui->gnssText, {beaconPath::gnssFitted, beaconPath::gpsEnable}},
            {ui->gnssTestText, {beaconPath::longSelfTestLimit, beaconPath::longSelfTestCount}},
            {ui->selfTestText, {beaconPath::confTestsPassed, beaconPath::confTestsFailed}},
            {ui->prodActiveText, {beaconPath::productTicks}},
            {ui->batteryText, {beaconPath::batteryTicks}}};
}

// Lines of a value not read are emptied and say "not read"; the others say nothing when empty.
void mark(const QList<ValueLine> &lines, const QStringList &unread);

// The box of another board whose values were not all read: `notDone` (empty when no operation
// was refused), which operations wait, and that a Read All reads it.
void tell(const QString &pcb, const QString &waiting, const QString &notDone = QString());

}

#endif
