/*
 * Defines the program's version text; the header's extern declaration gives the const external
 * linkage.
 */
#include "versionText.h"

const QString versionText = QStringLiteral("2.1.1");
