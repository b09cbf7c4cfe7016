#include "factoryChecks.h"
#include "strictText.h"
#include "esnIdentity.h"
#include "esnText.h"
#include "pcbIdentity.h"

namespace factoryChecks {

namespace {

constexpr int maxCsn = 999999;
constexpr int mmsiSerials = 10000;
const QString starHex = QStringLiteral("2A");

int byteAt(const QString &hex, int pos)
{
    bool ok = false;
    const int value = static_cast<int>(strictText::hexValue(hex.mid(pos, 2), &ok));
    return ok && pos + 2 <= hex.size() ? value : -1;
}

QString sumDigits(const QString &text)
{
    return QStringLiteral("%1").arg(byteSum(text), 2, 16, QLatin1Char('0')).toUpper();
}

// Position of the first "2A" at a byte boundary; -1 when none.
int starPosition(const QString &identHex)
{
    for (int pos = 0; pos + 1 < identHex.size(); pos += 2) {
        if (identHex.mid(pos, 2).compare(starHex, Qt::CaseInsensitive) == 0)
            return pos;
    }
    return -1;
}

QString hexOf(const QString &text)
{
    return toHexAscii(text).toUpper();
}

}

QString pcbIdentDecoded(const QString &identHex)
{
    QString text;
    for (int pos = 0; pos + 1 < identHex.size(); pos += 2) {
        const int byte = byteAt(identHex, pos);
        if (byte <= 0)
            break;
        text += QChar(byte);
    }
    return text;
}

bool pcbIdentHasValidChecksum(const QString &identHex)
{
    const QString text = pcbIdentDecoded(identHex);
    const int star = text.indexOf(QLatin1Char('*'));
    if (star < 0)
        return false;
    const int expected = static_cast<int>(strictText::hexValue(text.right(2)));
    return expected == byteSum(text.left(star));
}

QString pcbIdentWithChecksum(const QString &identHex)
{
    // A checksum makes no identification of one that identifies no board.
    if (pcbIdentity(identHex).isEmpty())
        return QString();
    const int fieldDigits = identHex.size() - identHex.size() % 2;
    const QString text = pcbIdentDecoded(identHex);
    const int star = starPosition(identHex.left(fieldDigits));
    if (star >= 0 && text.contains(QLatin1Char('*'))) {
        const QString base = text.left(text.indexOf(QLatin1Char('*')));
        const QString codes = hexOf(sumDigits(base));
        if (star + 2 + codes.size() > fieldDigits)
            return QString();
        QString fixed = identHex.left(fieldDigits);
        fixed.replace(star + 2, codes.size(), codes);
        // The text ends after the sum (the check reads the text's last two characters).
        const int end = star + 2 + codes.size();
        if (end + 2 <= fieldDigits)
            fixed.replace(end, 2, QStringLiteral("00"));
        return fixed;
    }
    // No mark: the text, '*', two digits and a closing zero byte must fit the field.
    QString base = text;
    if ((base.size() + 3) * 2 + 2 > fieldDigits)
        base.chop(3);
    const QString marked = base + QLatin1Char('*') + sumDigits(base);
    if (base.isEmpty() || marked.size() * 2 > fieldDigits)
        return QString();
    QString fixed = hexOf(marked);
    while (fixed.size() < fieldDigits)
        fixed += QLatin1Char('0');
    return fixed;
}

PoolAnswer readPoolAnswer(const QString &answer, int *csn)
{
    *csn = 0;
    if (answer.isEmpty())
        return PoolAnswer::None;
    bool ok = false;
    const int value = answer.toInt(&ok, 10);
    if (!ok || value < 1 || value > maxCsn)
        return PoolAnswer::Invalid;
    *csn = value;
    return PoolAnswer::Valid;
}

QString csnText(int csn)
{
    return QStringLiteral("%1").arg(csn, 6, 10, QLatin1Char('0'));
}

QString esnForProgramming(const QString &esn, bool unprogrammed, bool cordaProject)
{
    const QString acceptance = QStringLiteral("-A");
    QString result = esn;
    const EsnIdentity read = esnIdentity(esn);
    if (unprogrammed && !esn.endsWith(acceptance)) {
        // The '-' and up to four characters after it.
        if (read.form != EsnForm::NoDash)
            result = read.lead + acceptance + read.suffix.mid(5);
    } else if (!unprogrammed && esn.endsWith(acceptance)) {
        if (cordaProject) {
            result.replace(acceptance, QStringLiteral("-"));
        } else {
            result.replace(acceptance, QStringLiteral("-%1").arg(byteSum(read.lead), 4, 16,
                                                                  QLatin1Char('0')));
        }
    }
    return result;
}

QString aisIdentity(const QString &beaconType, int csn)
{
    QString prefix = QStringLiteral("970");
    if (beaconType == QLatin1String("EPIRB"))
        prefix = QStringLiteral("974");
    else if (beaconType == QLatin1String("PLB"))
        prefix = QStringLiteral("972");
    return prefix + QStringLiteral("12")
        + QStringLiteral("%1").arg(csn % mmsiSerials, 4, 10, QLatin1Char('0'));
}

}
