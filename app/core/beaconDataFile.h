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
};
bool parseLine(const QString &text, Line *line);

struct ImportResult
{
    enum Outcome {
        MissingVersion, // the text holds no "nvram_layout_version"
        WrongVersion,   // no valid version line, or another layout version than the beacon's
        Imported
    };
    Outcome outcome = MissingVersion;
    int applied = 0;         // lines whose value became a pending value
    QStringList notFound;    // paths of flagged lines that are not in the list
};

// Applies the text of a data file to `fields` as pending values (UNvField mode 0) when its
// layout version equals the beacon value of field 1. Lines may end in LF or CR LF.
ImportResult apply(const QByteArray &content, const QList<UNvField> &fields);

// Reads the file (an unreadable file reads as empty) and applies it.
ImportResult import(const QString &path, const QList<UNvField> &fields);

}

#endif
