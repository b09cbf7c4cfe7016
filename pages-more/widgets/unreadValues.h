// The value lines of the dealer and marine factory pages by the parameters they show, and how a
// page shows values not read from the board in front of the pen: the line empty, "not read" in
// it, and a box that names the board and what to do.
#ifndef VESSORA_UNREADVALUES_H
#define VESSORA_UNREADVALUES_H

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

// Lines of a value not read are emptied and say "not read"; the others say nothing when empty.
void mark(const QList<ValueLine> &lines, const QStringList &unread);

// The box of another board whose values were not all read: `notDone` (empty when no operation
// was refused), which operations wait, and that a Read All reads it.
void tell(const QString &pcb, const QString &waiting, const QString &notDone = QString());

}

#endif
