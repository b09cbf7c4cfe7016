// The one box of a write refused because the ID to be written does not fit what the page
// programs (identityFit), shared by the pages that write a LiveCode.
#ifndef VESSORA_IDENTITYFITBOX_H
#define VESSORA_IDENTITYFITBOX_H

#include "identityFit.h"

#include <QString>

// Whether the ID the LiveCode record carries fits, and is the ID recorded beside it; when not,
// one warning box names what the ID carries and what the page programs and says what to do
// about each cause, and false comes back: nothing may be written or recorded.
bool identityFitsWrite(const QString &liveCode, const QString &recordedHexId,
                       const identityFit::Programmed &programmed);

#endif
