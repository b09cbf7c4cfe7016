// Ticket-server statements that never keep their caller waiting longer than a limit, whatever
// the server does: a server that stops answering (or a lock another session holds) keeps a
// statement waiting without end, and on a live host neither the driver nor TCP notices.
//
// The statement runs on a thread of its own while the caller waits for it at most the limit.
// It runs in a transaction that is committed only when it succeeded and its caller still
// waits: a statement that ran out is rolled back when it ends, so it leaves nothing written.
// Until it ends its connection stays with it and counts as busy; nothing else may use the
// connection meanwhile (a driver handle serves one statement at a time).
#ifndef VESSORA_UBOUNDEDSTATEMENT_H
#define VESSORA_UBOUNDEDSTATEMENT_H

#include "USqlRun.h"

namespace records {

// How long a ticket-server statement may take: 10 s unless a test has set another limit.
int statementLimitMs();
// For tests: another limit in milliseconds; 0 or less restores the default.
void setStatementLimitMs(int ms);

// Runs one statement as runStatement does, bounded as above. After statementLimitMs() the
// answer is a failure naming the limit; on a busy connection it fails at once.
SqlAnswer runBounded(const QSqlDatabase &db, const QString &statement,
                     const QVariantList &values = QVariantList(),
                     RowText rowText = RowText::FirstColumn);

// Whether the named connection still serves a statement that ran out of time.
bool connectionBusy(const QString &connectionName);

}

#endif
