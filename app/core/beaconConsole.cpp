/*
 * Pure conversions between the texts of a beacon session and the bytes or numbers behind them; no
 * state is kept between calls.
 */
#include "beaconConsole.h"

#include <cstdio>

namespace BeaconConsole {

QByteArray commandBytes(const QString &command)
{
    QByteArray bytes(command.size(), '\0');
    for (int i = 0; i < command.size(); ++i) {
        const ushort c = command.at(i).unicode();
        bytes[i] = c < 256 ? static_cast<char>(c) : '\0';
    }
    return bytes;
}

QString answerText(const QByteArray &bytes)
{
    QString text = QString::fromLatin1(bytes);
    if (text.startsWith(QLatin1Char('>')))
        text.remove(0, 1);
    return text;
}

CpuIdResult parseCpuId(const QString &answer, uint32_t words[3])
{
    const int at = answer.indexOf(QLatin1String("serial: "), 0, Qt::CaseInsensitive);
    if (at < 0)
        return CpuIdResult::NotFound;
    // 8 is the length of "serial: ".
    const QByteArray rest = answer.mid(at + 8).toLatin1();
    unsigned long w[3] = {0, 0, 0};
    if (std::sscanf(rest.constData(), "%8lx,%8lx,%8lx", &w[0], &w[1], &w[2]) != 3)
        return CpuIdResult::Unreadable;
    // The caller's words are written only when all three were read, so they keep their contents on
    // any other result.
    for (int i = 0; i < 3; ++i)
        words[i] = static_cast<uint32_t>(w[i]);
    return CpuIdResult::Found;
}

QString layoutFileName(uint8_t version, int bytesRead)
{
    QString text;
    // Version 57 gives "nv_57.xml" for one byte read, "nv_5757.xml" for two and "nv_.xml" for
    // none.
    for (int i = 0; i < bytesRead; ++i)
        text += QString::number(version);
    return QStringLiteral("./xml/nv_Version.xml").replace(QLatin1String("Version"), text);
}

QByteArray layoutTextForLink(const QByteArray &file)
{
    QByteArray text = file;
    // CR LF becomes LF and a blank, so the length stays the same.
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == '\r')
            text[i] = '\n';
        else if (text[i] == '\n')
            text[i] = ' ';
    }
    // This NUL counts in the array's size, unlike the one QByteArray keeps after its data.
    text.append('\0');
    return text;
}

int portNumberOfName(const QString &portName)
{
    QString rest = portName;
    rest.remove(QLatin1String("COM"), Qt::CaseInsensitive);
    // "COM12" gives 12; "ttyUSB0" is no number and gives 0.
    bool ok = false;
    const int n = rest.toInt(&ok, 10);
    return ok ? n : 0;
}

} // namespace BeaconConsole
