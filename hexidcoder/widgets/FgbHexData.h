// Twelve-hex-digit data fields of the user and test pages.
#pragma once

#include "FgbUserCoding.h"

#include <QLineEdit>
#include <QString>

// The low 46 bits of the edit's hex digits; the edit is rewritten as twelve upper-case
// digits only when that changes its text (the rewrite reruns the caller's slot).
inline QString fgbHexDataBits(QLineEdit *edit)
{
    const QString text = edit->text();
    const QString bits = fgbHexData46(text);
    const QString shown = text.rightJustified(12, QLatin1Char('0')).toUpper();
    if (shown != text)
        edit->setText(shown);
    return bits;
}
