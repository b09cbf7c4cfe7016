// The Data Matrix label text of a Tarn2 beacon: 58 characters, four fields each closed by ';'
// (F0 12 characters, F1 25, F2 2, F3 15).
#ifndef VESSORA_DATAMATRIXLABEL_H
#define VESSORA_DATAMATRIXLABEL_H

#include <QString>

constexpr int dataMatrixTextLength = 58;
// The remaining-serials warning starts this close to a TAC list's end.
constexpr int tacLimitWarning = 999;

struct DataMatrixLabel
{
    QString partNumber; // F3 simplified, F2 removed where found, '_' removed
    QString serial;     // characters 7-11, or F0 without blanks padded to five digits
    QString date;       // YYMM01 from characters 21-22 and 16-17
};

// 58 characters matching the label expression (searched, as the alternation reads).
bool isDataMatrixText(const QString &text);

// The values of a text that isDataMatrixText accepts.
DataMatrixLabel parseDataMatrixLabel(const QString &text);

// The label text carrying that serial number and part number: the text as it is where they are
// its own; else the serial number's digits end F0 and F3 holds the part number followed by F2.
// A label of four digits keeps that form up to 9999; a larger serial number takes the long form
// "SN" and ten digits, so that the text made scans as the label's. A text isDataMatrixText
// refuses comes back as it is.
//   dataMatrixTextWith(scanned "AB1234500850;...;A1;1030-8001A1    ;", "16500", "1030-8004")
//       // "AB1234516500;...;A1;1030-8004A1    ;"
//   dataMatrixTextWith(scanned "0850        ;...", "16500", ...)   // "SN0000016500;..."
QString dataMatrixTextWith(const QString &text, const QString &serial, const QString &partNumber);

#endif
