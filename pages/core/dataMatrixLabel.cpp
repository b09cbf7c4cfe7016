#include "dataMatrixLabel.h"

#include <QRegularExpression>

bool isDataMatrixText(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^([A-Z]{2}\\d{10})|(\\d{4}\\s{8});.{25};..;.{15};$"));
    return text.size() == dataMatrixTextLength && pattern.match(text).hasMatch();
}

DataMatrixLabel parseDataMatrixLabel(const QString &text)
{
    DataMatrixLabel label;

    const QString f2 = text.mid(39, 2).simplified();
    QString part = text.mid(42, 15).simplified();
    const int at = f2.isEmpty() ? -1 : part.lastIndexOf(f2);
    if (at >= 0)
        part.remove(at, 2);
    part.remove(QLatin1Char('_'));
    label.partNumber = part;

    label.serial = text.mid(7, 5);
    static const QRegularExpression digit(QStringLiteral("\\d"));
    if (!label.serial.contains(digit)) {
        QString f0 = text.left(12);
        f0.remove(QLatin1Char(' '));
        label.serial = f0.rightJustified(5, QLatin1Char('0'));
    }

    label.date = text.mid(21, 2) + text.mid(16, 2) + QStringLiteral("01");
    return label;
}
