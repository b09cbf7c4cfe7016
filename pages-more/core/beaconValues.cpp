#include "beaconValues.h"
#include "strictText.h"
#include "serviceTexts.h"
#include "pcbIdentity.h"

#include <QByteArray>

namespace beaconValues {

namespace {

// Byte of the hex pair at `pos`; -1 when it is not a hex pair.
int byteAt(const QString &hex, int pos)
{
    bool ok = false;
    const int value = static_cast<int>(strictText::hexValue(hex.mid(pos, 2), &ok));
    return ok && pos + 2 <= hex.size() ? value : -1;
}

}

int hexNumber(const QString &hex)
{
    return hexValue(hex);
}

QString ticksText(qint64 ticks)
{
    return tickDurationText(ticks);
}

QString messageBody(const QString &liveCode)
{
    return liveCode.left(36).mid(6);
}

QString pcbIdentText(const QString &hex)
{
    return pcbIdentity(hex);
}

QString bytesText(const QString &hex)
{
    QString text;
    for (int pos = 0; pos + 1 < hex.size(); pos += 2) {
        const int byte = byteAt(hex, pos);
        if (byte > 0)
            text += QChar(byte);
    }
    return text;
}

}
