// The operator's preference lines and their file UserPref.txt in the per-user folder.
//
// Each line is a key, a comma and a value (the value ends at a second comma). Keys are
// case-sensitive when looked up. The file is 8-bit text in the local encoding, lines
// separated by CR LF, no line break after the last line.
#ifndef VESSORA_USERPREFS_H
#define VESSORA_USERPREFS_H

#include <QString>
#include <QStringList>

namespace UserPrefs {

// <per-user folder>/UserPref.txt
QString filePath();

// The file's lines (CR LF or LF separated; a final line break gives an empty last line).
// A missing or unreadable file gives no lines.
QStringList load(const QString &path = filePath());

// Value of the first line of `key`, or an empty text. Lines without a comma are skipped.
QString read(const QStringList &lines, const QString &key);

// Removes the first line of `key` (a line without a comma is its own key).
void remove(QStringList &lines, const QString &key);

// Removes the first line of `key`, then appends "key,value".
void set(QStringList &lines, const QString &key, const QString &value);

// remove() when `value` is empty, else set().
void write(QStringList &lines, const QString &key, const QString &value);

// Sorts the lines by their lower-case text, keeping the last of lines that differ only in
// case, removes CR and LF from within lines (a line cannot become several), stores the result
// in `lines` and writes the non-empty ones. Returns false when the file cannot be written.
bool save(QStringList &lines, const QString &path = filePath());

}

#endif
