// How a ticket wrapper's write of one record ended, for a caller that tells the operator.
#ifndef VESSORA_UWRITEOUTCOME_H
#define VESSORA_UWRITEOUTCOME_H

#include <QString>

namespace records {

enum class WriteEnd
{
    Stored,
    // Known not stored: the server refused it (its error, its statement time-out, a
    // constraint), it was not sent, or it was rolled back.
    NotStored,
    // Sent, but its end is not known yet: the log tells whether it was stored once it is.
    NotConfirmed,
};

struct WriteOutcome
{
    WriteEnd end = WriteEnd::Stored;
    QString reason; // the server's or the link's text; empty when stored

    bool stored() const { return end == WriteEnd::Stored; }
};

}

#endif
