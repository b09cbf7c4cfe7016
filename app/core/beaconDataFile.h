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

// One line of a data file as the file holds it: flag, path and value separated by commas.
struct Line
{
    int number = 0; // line number in the file, from 1
    QString text;   // the line without its line end
    QChar flag;     // '1': the value is imported; '0': the line is left out (crc, filler, history)
    QString path;
    QString value;  // as written, blanks around it removed
};

// Why a line is not taken.
enum class LineFault
{
    NotALine,  // not three fields "flag,path,value" with a flag of 0 or 1 and a path
    NoNumber,  // the value is no hex number written "0x" and hex digits
    NoField,   // the beacon's layout has no field of that path
    NoFit,     // the value does not fit its field (NvValueFit)
    TwoValues, // another line gives the same field another value
};

struct LineRefusal
{
    Line line;
    LineFault fault = LineFault::NotALine;
    QString why; // for the operator: "at most 2 hex digits (uint8_t)"
};

// Reads one line of a data file. A blank line (nothing but blanks and carriage returns) is
// no line: false with `blank` set. A line that is not "flag,path,value" (blanks around each
// field and carriage returns at its end allowed, the flag 0 or 1, a path) is refused: false
// with the reason in `refusal`. The value is not looked at.
bool readLine(const QString &text, int number, Line *line, bool *blank, LineRefusal *refusal);

struct ImportResult
{
    enum Outcome {
        MissingVersion,    // no line names "nvram_layout_version"
        UnreadableVersion, // the version line gives no version: `versionLine` says why
        NoBeaconLayout,    // the beacon's layout version is not known (fewer than two fields)
        WrongVersion,      // another layout version than the beacon's
        Imported
    };

    Outcome outcome = MissingVersion;
    quint64 fileVersion = 0;   // the version line's value (WrongVersion, Imported)
    quint64 beaconVersion = 0; // the beacon value of field 1 (WrongVersion, Imported)
    LineRefusal versionLine;   // the version line (UnreadableVersion: with why)
    int applied = 0;           // lines whose value became (or would become) a pending value
    int leftOut = 0;           // lines flagged 0
    QList<LineRefusal> refused; // every other line, in file order

    // Imported, every line taken.
    bool complete() const { return outcome == Imported && refused.isEmpty(); }
};

// "line 3 \"1,perm/leoChan,0x10E\": perm/leoChan does not fit, at most 2 hex digits (uint8_t)"
QString refusalText(const LineRefusal &refusal);

// Why a file whose outcome is not Imported is not taken, naming it:
// "Z129.vqx is for NVRAM layout 0x39; the beacon has 0x38."
QString fileRefusalText(const QString &fileName, const ImportResult &result);

// The lines not taken for a box: at most `most` of them, and how many more there are.
QString refusalList(const ImportResult &result, int most = 30);

// What applying the text of a data file to `fields` would do, changing nothing: its layout
// version against the beacon value of field 1, and every line. Lines may end in LF or CR LF.
// A line flagged 1 is taken when its path names a field, its value fits that field and no other
// line gives the field another value.
ImportResult check(const QByteArray &content, const QList<UNvField> &fields);

// Applies the text as pending values (UNvField mode 0) when check() finds the beacon's layout
// version: the value of every line taken; the others are refused.
ImportResult apply(const QByteArray &content, const QList<UNvField> &fields);

// The file's content; an unreadable file reads as empty.
QByteArray read(const QString &path);

// Reads the file and applies it.
ImportResult import(const QString &path, const QList<UNvField> &fields);

}

#endif
