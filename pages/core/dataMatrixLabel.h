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

#endif
