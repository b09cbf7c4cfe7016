// Verification of the beacon's values against the reference files of a beacon model
// ("./vqx/verify/<model code>/<group>.vqx"). No widgets here.
//
// A reference line is "operator,path,reference": "equal" (or "1") wants the exact text
// "0x" + beacon value; "plusequal", "plus", "minusequal" and "minus" compare the beacon value
// with the reference as unsigned 32-bit hex numbers (>=, >, <=, <); other operators always pass.
#ifndef VESSORA_VERIFICATION_H
#define VESSORA_VERIFICATION_H

#include "UNvField.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace Verification {

// Reference file names by group index: 0 battery, 1 history, 2 mission, 3 param, 4 perm,
// 5 product, 6 all. Empty for any other index.
QString groupFileName(int group);

// "./vqx/verify/" + beacon value of field 0 (the beacon model code) + "/" + groupFileName.
QString referenceFilePath(const QList<UNvField> &fields, int group);

// Hex text, with optional "0x" and surrounding white space, as an unsigned 32-bit number;
// 0 when it is no such number.
quint32 hexNumber(const QString &text);

// Checks one reference line (trailing white space, such as the CR of a CR LF file, is not part
// of it). Returns false with the report line (ending in CR LF) when the check fails; lines of
// fewer than three fields are skipped and pass.
bool checkLine(const QString &line, const QList<UNvField> &fields, QString *report);

struct Result
{
    enum Outcome {
        Passed,
        Failed,
        Missing // the reference file does not exist or cannot be read
    };
    Outcome outcome = Missing;
    QString path;
    QStringList reportLines; // in file order
};

// Checks every line of a reference file's text (each line up to its first NUL, as Latin-1).
Result checkContent(const QByteArray &content, const QList<UNvField> &fields);

// Verifies the fields against the reference file of `group`.
Result verify(const QList<UNvField> &fields, int group);

// Verifies the fields against the reference file at `path`.
Result verifyFile(const QString &path, const QList<UNvField> &fields);

}

#endif
