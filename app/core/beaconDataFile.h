// Beacon data files (*.vqx): the parameter values read from a beacon, one line per parameter
// ("flag,path,0xVALUE"), and their import as pending values. No widgets here.
#ifndef VESSORA_BEACONDATAFILE_H
#define VESSORA_BEACONDATAFILE_H

#include "UNvField.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace BeaconDataFile {

// "0" for a path that holds "history", "crc" or "filler" (case-sensitive), else "1".
// Only lines flagged 1 are imported.
QString flagOf(const QString &path);

// One line per field in list order, each ended by a line feed:
// flag, path and "0x" + beacon value, separated by commas. Local 8-bit encoding.
QByteArray build(const QList<UNvField> &fields);

// Writes build(fields) to `path`, replacing the file's content. False, with a reason in `error`,
// when the file could not be opened or not be written completely.
bool write(const QString &path, const QList<UNvField> &fields, QString *error = nullptr);

// A line of a data file: digit, comma, path, comma, "0x" and hex digits, then only carriage
// returns. False for any other line.
struct Line
{
    QChar flag;
    QString path;
    QString value; // "0x" and the digits, carriage returns removed
    int number = 0; // line number in the file, from 1 (set by the import)
};
bool parseLine(const QString &text, Line *line);

struct ImportResult
{
    enum Outcome {
        MissingVersion, // the text holds no "nvram_layout_version"
        WrongVersion,   // no valid version line, or another layout version than the beacon's
        Imported
    };
    // A flagged line whose value does not fit its field (NvValueFit): not taken.
    struct Refusal
    {
        Line line;
        QString dataType; // the field's
        QString limit;    // what the field takes
    };

    Outcome outcome = MissingVersion;
    quint64 fileVersion = 0;   // the version line's value (WrongVersion, Imported)
    quint64 beaconVersion = 0; // the beacon value of field 1 (WrongVersion, Imported)
    int applied = 0;           // lines whose value became (or would become) a pending value
    QStringList notFound;      // paths of flagged lines that are not in the list
    QList<Refusal> refused;    // flagged lines whose values do not fit, in file order

    // Imported, every flagged line of the list taken.
    bool complete() const { return outcome == Imported && refused.isEmpty(); }
};

// "line 3: perm/leoChan 0x10E, at most 2 hex digits (uint8_t)"
QString refusalText(const ImportResult::Refusal &refusal);

// What applying the text of a data file to `fields` would do, changing nothing: its layout
// version against the beacon value of field 1, and each flagged line's value against its
// field. Lines may end in LF or CR LF.
ImportResult check(const QByteArray &content, const QList<UNvField> &fields);

// Applies the text as pending values (UNvField mode 0) when check() finds the beacon's layout
// version: every flagged line whose value fits its field; the others are refused.
ImportResult apply(const QByteArray &content, const QList<UNvField> &fields);

// The file's content; an unreadable file reads as empty.
QByteArray read(const QString &path);

// Reads the file and applies it.
ImportResult import(const QString &path, const QList<UNvField> &fields);

}

#endif
