// The program's version text under the name the pages use ("2.1.1").
#ifndef VESSORA_PROGRAMVERSION_H
#define VESSORA_PROGRAMVERSION_H

#include "versionText.h"

extern const QString &programVersion;

#endif
