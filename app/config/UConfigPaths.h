// Configuration folders and the site settings file of the program.
#ifndef VESSORA_UCONFIGPATHS_H
#define VESSORA_UCONFIGPATHS_H

#include <QString>

// The folders do not depend on the executable's name, so that tests and plug-in libraries
// agree with the program. Every path comes without a trailing '/'.
class UConfigPaths
{
public:
    // Per-user folder: $XDG_CONFIG_HOME/Vessora, or ~/.config/Vessora when that variable is
    // unset, empty or relative (the same rule as portmap::userConfigDir()). Never the
    // configuration directory itself: the clear-preferences dialog deletes this folder.
    static QString userDir();

    // Machine-wide folder: the first entry of $XDG_CONFIG_DIRS + "/Vessora", or
    // /etc/xdg/Vessora when that variable is unset, empty or its first entry is relative.
    // Holds Products.db and Vessora.ini.
    static QString machineDir();

    // <machine-wide folder>/Vessora.ini
    static QString siteSettingsFile();
};

#endif
