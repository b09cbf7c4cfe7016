#include "esnText.h"

QString toHexAscii(const QString &text, int minLength)
{
    QString hex;
    for (const QChar c : text) {
        const int code = c.unicode() > 0xFF ? 0 : c.unicode();
        hex += QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0'));
    }
    while (hex.size() < minLength)
        hex += QLatin1Char('0');
    return hex;
}

quint8 byteSum(const QString &text)
{
    const QString hex = toHexAscii(text);
    uint sum = 0;
    for (int pos = 0; pos + 1 < hex.size(); pos += 2)
        sum += hex.mid(pos, 2).toUInt(nullptr, 16);
    return quint8(sum & 0xFF);
}
