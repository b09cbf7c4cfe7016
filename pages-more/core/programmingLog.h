// How the dealer and marine factory pages read the local programming log: PCB serial numbers
// compared as the log keeps them, and the record named to the operator.
#ifndef VESSORA_PROGRAMMINGLOG_H
#define VESSORA_PROGRAMMINGLOG_H

#include <QString>
#include <QStringList>

namespace programmingLog {

// Two PCB serial numbers name the same board when their decimal values agree (the log keeps
// them as integers: "0012345" is 12345), else when the texts do.
bool samePcb(const QString &a, const QString &b);

// The first non-empty logged PCB serial number that names another board than pcb; empty when
// every one is this board.
QString otherPcb(const QStringList &loggedPcbs, const QString &pcb);

// A programming record in the order the log takes it (serial number, model, brand, hex ID,
// Z number, PCB serial number, AIS, GNSS) as one line for the operator.
QString recordText(const QStringList &values);

}

#endif
