/*
 * Defines the reference programVersion and initialises it from versionText.
 */
#include "programVersion.h"

const QString &programVersion = versionText;
