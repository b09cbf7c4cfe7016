/*
 * Words the two boxes for a failing local log: one only reports, the other returns the operator's
 * decision.
 */
#include "logPrompts.h"

#include "UPrompt.h"
#include "programmingLog.h"

namespace logPrompts {

void reportRecordNotStored(const QStringList &values, const QString &reason)
{
    UPromptRequest box;
    box.icon = QMessageBox::Warning;
    box.text = QStringLiteral("The programming record was not stored in the local log.");
    // The two-argument arg fills both markers in one pass, so a "%2" inside the record's text is
    // not replaced by the reason.
    box.informativeText = QStringLiteral("Record: %1\nReason: %2")
                              .arg(programmingLog::recordText(values), reason);
    box.buttons = QMessageBox::Close;
    UPrompt::ask(box);
}

// Only Yes keeps the ID; another result of the box counts as a refusal.
bool keepUncheckedHexId(const QString &hexId, const QString &reason)
{
    return UPrompt::question(nullptr, QString(),
                             QStringLiteral("The local log could not be read to check whether "
                                            "Hex ID %1 was written on another PCB.")
                                 .arg(hexId),
                             QStringLiteral("Reason: %1\nDo you want to keep it?").arg(reason))
        == QMessageBox::Yes;
}

}
