// The one box that tells the operator of a ticket record the ticket server did not take.
#ifndef VESSORA_UTICKETRECORDBOX_H
#define VESSORA_UTICKETRECORDBOX_H

#include "UWriteOutcome.h"

#include <QString>

namespace records {

// Where a record is kept besides the ticket server.
enum class RecordKept
{
    Nowhere,
    LocalLog,
};

// The record that the page wrote: its operation ("Program", "Print", "Reset Factory",
// "Write"), its beacon as the page names it ("beacon 128-000359") and its hex ID.
struct TicketRecordName
{
    QString operation;
    QString beacon;
    QString hexId;
};

// A warning box without parent: the record, the reason the outcome gives, whether the ticket
// log will tell its end (not confirmed) and where else it is kept.
void tellRecordNotStored(const TicketRecordName &record, const WriteOutcome &outcome,
                         RecordKept kept);

}

#endif
