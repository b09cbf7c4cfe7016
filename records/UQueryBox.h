// The box that a statement runner shows with its statement and answer.
#ifndef VESSORA_UQUERYBOX_H
#define VESSORA_UQUERYBOX_H

#include <QString>
#include <QVariantList>

namespace records {

// A modal box without parent, warning icon, one OK button, "QUERY %1 / RESPONSE %2" with the
// statement (bound values shown in place) and the answer; returns when it is closed.
void showQueryBox(const QString &title, const QString &statement, const QVariantList &values,
                  const QString &answer);

}

#endif
