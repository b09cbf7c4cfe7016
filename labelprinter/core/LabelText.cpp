/*
 * Small text helpers for labels: they build or take apart dates, country and serial fields, line
 * breaks and the sticker text, and load the barcode font. The helpers do not call one another, and
 * only the font's family name is kept between calls.
 */
#include "LabelText.h"

#include <QFontDatabase>

namespace LabelText {

QString expiryDate(int month, int year)
{
    QString text = QStringLiteral("%1/%2").arg(month).arg(year);
    // With a four-digit year only a one-digit month is too short: 3 and 2026 give "3/2026", which
    // becomes "03/2026".
    if (text.size() < 7)
        text.prepend(QLatin1Char('0'));
    return text;
}

int fullYear(const QString &text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    const int value = trimmed.toInt(&ok, 10);
    if (!ok)
        return 0;
    // "26" becomes 2026, while other lengths are taken as written. Text that is no number has
    // already returned 0.
    if (trimmed.size() == 2 && value >= 0)
        return 2000 + value;
    return value;
}

QString breakNearMiddle(const QString &text)
{
    const int half = text.size() / 2;
    int best = -1;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char(' '))
            continue;
        // The strict comparison keeps the earlier blank on a tie: in "A B C" the blanks at 1 and 3
        // are equally far from 2, and the first is replaced.
        if (best < 0 || qAbs(i - half) < qAbs(best - half))
            best = i;
    }
    if (best < 0)
        return text;
    QString out = text;
    out[best] = QLatin1Char('\n');
    return out;
}

QString countryPart(const QString &countryField, int index)
{
    // Only the first " - " parts the MID from the name: names may hold " - " themselves.
    const QString separator = QStringLiteral(" - ");
    const int at = countryField.indexOf(separator);
    if (at < 0)
        return index == 0 ? countryField : QString();
    if (index == 0)
        return countryField.left(at);
    return index == 1 ? countryField.mid(at + separator.size()) : QString();
}

int serialNumberOf(const QString &serialField)
{
    bool ok = false;
    // Reads the part after the last hyphen, so "123-0045" gives 45 and a field without a hyphen is
    // read whole.
    const int value = serialField.section(QLatin1Char('-'), -1).trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

QString registrationText(const QString &vessel, const QString &beaconNumber, bool unprogrammed,
                         const QString &hexId15, bool hasAis, const QString &aisId, const QString &countryField,
                         const QString &identification, bool autoRelease, const QString &tac,
                         const QString &serialField)
{
    QStringList lines;
    lines << vessel << QStringLiteral("EPIRB %1").arg(beaconNumber)
          << (unprogrammed ? QStringLiteral("UNPROGRAMMED") : hexId15);
    // This line is optional, so the text has eight or nine lines and the later ones move down.
    if (hasAis)
        lines << QStringLiteral("AIS TX ID: ") + aisId;
    // Skips the three MID digits and the " - " that midCountryText puts before the name.
    lines << countryField.mid(6) << identification
          << QStringLiteral("CATEGORY 1 - %1").arg(autoRelease ? QStringLiteral("AUTO") : QStringLiteral("MANUAL"))
          << QStringLiteral("Class 2 -20/+55C (-4/+131F)")
          << QStringLiteral("TAC: %1 S/N: %2").arg(tac, serialField);
    return lines.join(QLatin1Char('\n'));
}

QString code39Family()
{
    static QString family;
    // An empty name means not loaded yet, so a failed load is tried again at the next call, while
    // a loaded font is registered only once.
    if (family.isEmpty()) {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral("./tools/ConnectCode39.ttf"));
        if (id >= 0)
            family = QFontDatabase::applicationFontFamilies(id).value(0);
    }
    return family;
}

} // namespace LabelText
