/*
 * Converts test parameters from operator terms to the text forms in which they are written.
 */
#include "testSettings.h"
#include "strictText.h"

namespace testSettings {

QString morseToHex(const QString &text)
{
    QString value = QStringLiteral("0x");
    for (const QChar c : text.toUpper()) {
        const int code = c.unicode() > 0xFF ? 0 : c.unicode();
        value += QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0'));
    }
    // Four characters fill the minimum length, so "SOS" gives 0x534f53 and one added "00".
    while (value.size() < 10)
        value += QStringLiteral("00");
    return value;
}

QString homingChannel(const QString &frequencyMhz)
{
    // A finite frequency from 119 MHz up to the highest channel of the one-byte field.
    bool ok = false;
    const float f = static_cast<float>(strictText::number(frequencyMhz, 119.0, 125.375, &ok));
    if (!ok)
        return QString();
    // The upper limit of 125.375 MHz gives 6375 / 25 = 255, or "FF".
    const int channel = int((f * 1000.0f - 119000.0f) / 25.0f);
    return QString::number(channel, 16).toUpper();
}

QString vdrStartValue(int minutes)
{
    // Unlike flagValue, this adds no "0x" prefix: 30 minutes gives "1e".
    return QString::number(minutes, 16);
}

QString flagValue(bool on)
{
    return on ? QStringLiteral("0x01") : QStringLiteral("0x00");
}

}
