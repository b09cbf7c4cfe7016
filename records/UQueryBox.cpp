/*
 * Formats a statement and its answer into one warning request and passes it to UPrompt::ask.
 */
#include "UQueryBox.h"

#include "UPrompt.h"
#include "USqlRun.h"

namespace records {

void showQueryBox(const QString &title, const QString &statement, const QVariantList &values,
                  const QString &answer)
{
    UPromptRequest box;
    box.icon = QMessageBox::Warning;
    box.title = title;
    // Both texts go into one arg() call, so a "%2" inside the statement is not replaced.
    box.text = QStringLiteral("QUERY %1 / RESPONSE %2")
                   .arg(statementForDisplay(statement, values), answer);
    UPrompt::ask(box);
}

}
