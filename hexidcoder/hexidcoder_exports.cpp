#include "hexidcoder_exports.h"

#include "FgbHexIdDecoder.h"

QStringList *decodeHexId(const QString &hexId)
{
    return new QStringList(decodeHexIdLines(hexId));
}
