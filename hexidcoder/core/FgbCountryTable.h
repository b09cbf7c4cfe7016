// The country table "./datas/CountryCodes.txt": a line of headings, then one country a line
// beginning with its MID in three decimal digits. The decoder's country line, the encoder
// widget's country list and the pages' identity check read it here, anew at each use.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Path of the country table, relative to the working directory.
extern const char *const fgbCountryFilePath;

// MIDs that name no country whatever the table says: the field left at zero and the field of
// an erased ID (all ones).
constexpr int fgbNoCountryMid = 0;
constexpr int fgbErasedCountryMid = 1023;

// The table's lines, the heading line first, or nothing (and a debug line) when the file is
// missing or cannot be read.
std::optional<QStringList> readCountryLines();

// The MID of a table line: its first three characters read as a decimal number, blanks
// around it allowed; 0 when they are no number.
int midOfCountryLine(const QString &line);

// The first line after the heading whose MID is mid; empty when there is none.
QString countryLineOfMid(const QStringList &lines, int mid);

// Whether mid is a country's: a line after the heading holds it, and it is neither 0 nor 1023.
bool isCountryMid(const QStringList &lines, int mid);
