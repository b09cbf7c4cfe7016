// Cancelling a running ODBC statement from another thread (the driver manager's SQLCancel),
// for a statement whose caller stopped waiting: the server ends it and the connection is free.
#ifndef VESSORA_UODBCCANCEL_H
#define VESSORA_UODBCCANCEL_H

#include <QVariant>

namespace records {

// Cancels the statement of a QODBC result handle (a statement handle); anything else is ignored.
// May wait for the server.
void cancelOdbcStatement(const QVariant &statementHandle);

}

#endif
