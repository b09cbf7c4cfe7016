/*
 * Parses "COM<n>" names and turns a port name into a device path, leaving the mapping of COM
 * numbers to portmap.
 */
#include "SerialSettings.h"

#include "com_port_map.h"

#include <QRegularExpression>

int comNumberOfPortName(const QString &portName)
{
    static const QRegularExpression re(QStringLiteral("^COM([0-9]{1,3})$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(portName.trimmed());
    if (!m.hasMatch())
        return 0;
    // The pattern lets up to three digits through, so the range is checked here: " com12 " gives
    // 12, "COM0" and "COM256" give 0.
    const int n = m.captured(1).toInt();
    return n >= 1 && n <= 255 ? n : 0;
}

QString devicePathForPortName(const QString &portName)
{
    const QString name = portName.trimmed();
    if (const int n = comNumberOfPortName(name))
        return QString::fromStdString(portmap::deviceForCom(n));
    if (name.startsWith(QLatin1Char('/')))
        return name;
    return QStringLiteral("/dev/") + name;
}
