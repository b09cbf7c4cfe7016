// The folders the clear-preferences dialog may remove, and their guarded removal (no widgets).
#ifndef VESSORA_CLEARPREFFOLDERS_H
#define VESSORA_CLEARPREFFOLDERS_H

#include <QString>

struct ClearPrefFolders {
    QString configDir;  // the user's configuration directory, parent of every folder below
    QString c;          // the program's per-user folder
    QString v;          // the virtual store of the maker's installation folder
    QString n1;         // the other tool's user data
    QString n2;         // the virtual store of the other tool's installation folder
    QString n3;         // the virtual store of the other tool's machine-wide data
    bool valid() const { return !c.isEmpty(); }
};

// Builds the folders from the per-user folder by putting the fixed relative paths in place of
// its last component. Invalid (all empty) when the per-user folder is not an absolute path
// with a parent other than "/".
ClearPrefFolders clearPrefFolders(const QString &userFolder);

// Removes a folder recursively when it exists, is no symbolic link, lies strictly inside
// configDir (after resolving links) and is neither the home directory nor one of its ancestors.
// Returns true when the folder was removed completely.
bool removePrefFolder(const QString &folder, const QString &configDir);

#endif
