/*
 * Loads and lays out registration and battery texts and sets up two painter transforms, as free
 * functions that share no state. A registration text passes from file choice through the NUL cut
 * and UTF-8 decoding to the line wrapping.
 */
#include "LumoLabelText.h"

#include <QFile>
#include <QFileInfo>

namespace lumo {

const char kRegistrationFolder[] = "./midRegistration";

QString wrapRegistrationText(const QString &text)
{
    // Slices start at fixed offsets, not after the last break, so a line can exceed 20 units:
    // blanks at 0 and 39 leave 38 units between them.
    constexpr int slice = 20;
    QString out;
    out.reserve(text.size());
    for (int start = 0; start < text.size(); start += slice) {
        QString part = text.mid(start, slice);
        const int blank = part.lastIndexOf(QLatin1Char(' '));
        if (blank >= 0)
            part[blank] = QLatin1Char('\n');
        out += part;
    }
    return out;
}

QString registrationText(int mid)
{
    const QString folder = QLatin1String(kRegistrationFolder);
    QString path = QStringLiteral("%1/%2.txt").arg(folder).arg(mid);
    if (!QFileInfo::exists(path))
        path = folder + QStringLiteral("/default.txt");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QByteArray bytes = file.readAll();
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return wrapRegistrationText(QString::fromUtf8(bytes));
}

QString fullBatteryYear(const QString &year)
{
    return year.size() == 2 ? QStringLiteral("20") + year : year;
}

QString batteryText(const QString &month, const QString &year)
{
    return month + QLatin1Char('/') + fullBatteryYear(year);
}

QString batteryText(int month, int year)
{
    return QStringLiteral("%1/%2").arg(month, 2, 10, QLatin1Char('0')).arg(year, 4, 10, QLatin1Char('0'));
}

QTransform frontSheetTransform(double ratio, bool portrait)
{
    // QTransform applies the last call to a point first: at ratio 1, (100, 47) turns to (-47,
    // 100), then shifts to (1700, 100).
    QTransform t;
    t.scale(ratio, ratio);
    if (portrait) {
        t.translate(kPortraitTurn, 0);
        t.rotate(90);
    }
    return t;
}

QTransform rearLabelTransform(double ratio, int xOffset, int yOffset)
{
    // The move acts first and the turn then negates it: with zero offsets (0, 0) lands at ratio *
    // (300, 900), and larger offsets shift the label left and up.
    QTransform t;
    t.scale(ratio, ratio);
    t.rotate(180);
    t.translate(xOffset - 300, yOffset - 900);
    return t;
}

} // namespace lumo
