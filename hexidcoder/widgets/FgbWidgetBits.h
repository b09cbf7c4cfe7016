// Bit-text helpers shared by the encoder's pages and editors.
#pragma once

#include "FgbBits.h"
#include "FgbCodeTables.h"

#include <QChar>
#include <QString>

// v in binary, padded on the left with '0' to width (a negative value counts as 0).
inline QString fgbBitText(qint64 v, int width)
{
    return QString::fromStdString(fgb::toBits(v < 0 ? 0u : static_cast<quint64>(v), width));
}

// Highest RLS TAC within its thousand: from 960 the TAC field's first four bits (43-46) are
// 1111, which marks an RLS MMSI message.
constexpr int fgbRlsTacLastMax = 959;

// Five-bit ITA2 code of a letter A-Z (upper case) or of the space; the space's code for
// any other character.
inline QString fgbIta2Code(QChar c)
{
    for (const FgbCodeRow &row : ita2LetterTable) {
        if (QLatin1Char(row.character) == c)
            return QLatin1String(row.code);
    }
    return QStringLiteral("00100");
}

// Six-bit modified-Baudot code of a character, or an empty text when it has none.
inline QString fgbBaudot6Code(QChar c)
{
    for (const FgbCodeRow &row : baudot6Table) {
        if (QLatin1Char(row.character) == c)
            return QLatin1String(row.code);
    }
    return QString();
}
