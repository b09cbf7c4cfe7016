/*
 * Splits a scanned label text into part number, serial number and date by fixed character offsets,
 * and makes a new label text with other values. The offsets hold only for a text that
 * isDataMatrixText accepts, so dataMatrixTextWith asks it first and then parses the text to see
 * which values really change.
 */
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

    // F0 starts at 0, F1 at 13, F2 at 39 and F3 at 42, as a ';' follows each field.
    const QString f2 = text.mid(39, 2).simplified();
    QString part = text.mid(42, 15).simplified();
    const int at = f2.isEmpty() ? -1 : part.lastIndexOf(f2);
    if (at >= 0)
        part.remove(at, 2);
    part.remove(QLatin1Char('_'));
    label.partNumber = part;

    label.serial = text.mid(7, 5);
    static const QRegularExpression digit(QStringLiteral("\\d"));
    // No digit in characters 7-11 means the short form: "0850" and eight blanks give "00850".
    if (!label.serial.contains(digit)) {
        QString f0 = text.left(12);
        f0.remove(QLatin1Char(' '));
        label.serial = f0.rightJustified(5, QLatin1Char('0'));
    }

    label.date = text.mid(21, 2) + text.mid(16, 2) + QStringLiteral("01");
    return label;
}

QString dataMatrixTextWith(const QString &text, const QString &serial, const QString &partNumber)
{
    if (!isDataMatrixText(text))
        return text;
    constexpr int f0Length = 12;
    constexpr int serialAt = 7;
    constexpr int serialLength = 5;
    constexpr int shortFormDigits = 4;
    constexpr int f2At = 39;
    constexpr int f3At = 42;
    constexpr int f3Length = 15;
    static const QString longFormLead = QStringLiteral("SN");

    const DataMatrixLabel scanned = parseDataMatrixLabel(text);
    QString made = text;
    if (scanned.serial != serial) {
        static const QRegularExpression digit(QStringLiteral("\\d"));
        // The number conversion drops leading zeros, so that "00850" counts as three digits and
        // keeps the short form "0850".
        const QString digits = QString::number(serial.toInt());
        QString f0;
        if (text.mid(serialAt, serialLength).contains(digit)) {
            const QString field = digits.rightJustified(serialLength, QLatin1Char('0'));
            f0 = text.left(f0Length - qMin(field.size(), f0Length)) + field.right(f0Length);
        } else if (digits.size() <= shortFormDigits) {
            f0 = digits.rightJustified(shortFormDigits, QLatin1Char('0'))
                     .leftJustified(f0Length, QLatin1Char(' '));
        } else {
            // Past four digits only the long form scans.
            f0 = longFormLead
                + digits.rightJustified(f0Length - longFormLead.size(), QLatin1Char('0'))
                      .right(f0Length - longFormLead.size());
        }
        // Each branch makes exactly 12 characters, so the offsets of the later fields still hold.
        made.replace(0, f0Length, f0);
    }
    if (scanned.partNumber != partNumber) {
        // Truncation keeps F3 at 15 characters when the part number and F2 are longer together.
        const QString f3 = (partNumber + text.mid(f2At, 2).simplified())
                               .leftJustified(f3Length, QLatin1Char(' '), true);
        made.replace(f3At, f3Length, f3);
    }
    return made;
}
