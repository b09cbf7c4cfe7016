// The program's version, shown in the window title and the About box.
#ifndef VESSORA_VERSIONTEXT_H
#define VESSORA_VERSIONTEXT_H

#include <QString>

extern const QString versionText; // "2.1.1"

#endif
