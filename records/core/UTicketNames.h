// Fixed words of the ticket databases that go into statements, and the workstation's names.
#ifndef VESSORA_UTICKETNAMES_H
#define VESSORA_UTICKETNAMES_H

#include <QString>

namespace records {

// "VSR.dbo.<prefix>_ticket_machine"; empty when the prefix is not a plain word (letters,
// digits, '_'), so that nothing but the program's own word reaches the statement.
QString ticketTable(const QString &prefix);

// "public.halvern_z<Z>"
QString csnPoolTable(int zNumber);

// The workstation's host name, and host name '.' domain name.
QString workstationHost();
QString workstationReference();

}

#endif
