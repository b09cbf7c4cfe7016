/*
 * Tells the operator in one warning box that a ticket record was not stored or not confirmed. It
 * is meant for failed writes only: each end other than NotConfirmed is worded as not stored.
 */
#include "UTicketRecordBox.h"

#include "UPrompt.h"

namespace records {

void tellRecordNotStored(const TicketRecordName &record, const WriteOutcome &outcome,
                         RecordKept kept)
{
    const bool unconfirmed = outcome.end == WriteEnd::NotConfirmed;
    UPromptRequest box;
    box.icon = QMessageBox::Warning;
    box.title = QStringLiteral("Warning");
    // All four texts go into one arg() call, so a percent sign in a name is not replaced.
    box.text = QStringLiteral("The ticket server did not %1 the %2 record of %3 (Hex ID %4).")
                   .arg(unconfirmed ? QStringLiteral("confirm") : QStringLiteral("store"),
                        record.operation, record.beacon, record.hexId);
    // Two lines for a write not stored, three for an unconfirmed one, which adds the hint about
    // the log.
    QStringList lines{QStringLiteral("Reason: %1").arg(outcome.reason)};
    if (unconfirmed)
        lines << QStringLiteral("The ticket log tells whether it was stored once the server "
                                "answers.");
    lines << (kept == RecordKept::LocalLog
                  ? QStringLiteral("The record is kept in the local log.")
                  : QStringLiteral("The record is not kept anywhere else."));
    box.informativeText = lines.join(QLatin1Char('\n'));
    UPrompt::ask(box);
}

}
