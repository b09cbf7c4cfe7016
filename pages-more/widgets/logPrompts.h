// What the dealer and marine factory pages tell the operator when the local programming log
// fails them.
#ifndef VESSORA_LOGPROMPTS_H
#define VESSORA_LOGPROMPTS_H

#include <QString>
#include <QStringList>

namespace logPrompts {

// A programming record (in the order the log takes it) that was not stored, and why.
void reportRecordNotStored(const QStringList &values, const QString &reason);

// The log could not be read to check whether the hex ID was written on another PCB: asks
// whether to keep the ID all the same; true for Yes.
bool keepUncheckedHexId(const QString &hexId, const QString &reason);

}

#endif
