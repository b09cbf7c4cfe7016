/*
 * Builds the LiveCode record as hex text and reads the beacon ID back out of one. newLiveCode
 * appends the stamp to the message and only then computes the trailer, because the sum covers
 * both. Reading goes the other way: hexByte turns digit pairs into bytes and liveCodeHexId shifts
 * the ID out of them. fixedDate is the one shared state; each new stamp reads it through
 * liveCodeDate.
 */
#include "liveCode.h"

namespace {

// Starts as a null QDate, which is not valid, so the current date applies until one is set.
QDate fixedDate;

constexpr int idRecordBytes = 11; // bytes 0-10 hold bits 1-88

int hexDigit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

// Byte k of a hex text (two digits); 0 when the pair is not hex or missing.
unsigned hexByte(const QString &text, int k)
{
    if (text.size() < 2 * k + 2)
        return 0;
    const int high = hexDigit(text.at(2 * k));
    const int low = hexDigit(text.at(2 * k + 1));
    return high < 0 || low < 0 ? 0 : static_cast<unsigned>(high * 16 + low);
}

} // namespace

QDate liveCodeDate()
{
    return fixedDate.isValid() ? fixedDate : QDate::currentDate();
}

void setLiveCodeDate(const QDate &date)
{
    fixedDate = date;
}

QString liveCodeStamp(const QString &pcbSerial)
{
    bool ok = false;
    // Empty, negative or non-decimal text fails the conversion and counts as 0. Only the low three
    // bytes are kept: "66051" is 0x010203 and gives "010203".
    qulonglong n = pcbSerial.toULongLong(&ok, 10);
    if (!ok)
        n = 0;
    return QStringLiteral("%1%2%3%4FFFFFF")
        .arg((n >> 16) & 255, 2, 16, QLatin1Char('0'))
        .arg((n >> 8) & 255, 2, 16, QLatin1Char('0'))
        .arg(n & 255, 2, 16, QLatin1Char('0'))
        .arg(liveCodeDate().toString(QStringLiteral("ddMMyy")))
        .toUpper();
}

QString liveCodeTrailer(const QString &hex)
{
    unsigned sum = 0;
    for (int k = 0; k < hex.size() / 2; ++k) {
        const unsigned b = hexByte(hex, k);
        // The top bit comes back in at the bottom: 0x81 becomes 0x02 | 0x01 = 0x03.
        sum += ((b << 1) & 255) | (b >> 7);
    }
    sum &= 0xFFFF;
    return QStringLiteral("%1%2AA")
        .arg(sum >> 8, 2, 16, QLatin1Char('0'))
        .arg(sum & 255, 2, 16, QLatin1Char('0'))
        .toUpper();
}

QString newLiveCode(const QString &message, const QString &pcbSerial)
{
    const QString record = message + liveCodeStamp(pcbSerial);
    return record + liveCodeTrailer(record);
}

QString liveCodeHexId(const QString &record)
{
    if (record.size() < idRecordBytes * 2)
        return QString();
    unsigned bytes[idRecordBytes];
    for (int k = 0; k < idRecordBytes; ++k)
        bytes[k] = hexByte(record, k);
    // Byte 3 holds bits 25-32, so bits 26-29 give the first digit. Each later pair joins the low
    // three bits of one byte to the high five of the next; the last pass reads bytes[10], the end
    // of the array.
    QString id = QString::number((bytes[3] >> 3) & 0x0F, 16);
    for (int k = 3; k <= 9; ++k)
        id += QStringLiteral("%1").arg(((bytes[k] & 7) << 5) | (bytes[k + 1] >> 3), 2, 16,
                                       QLatin1Char('0'));
    return id.toUpper();
}

bool isLiveCodeRecord(const QString &text)
{
    if (text.size() < idRecordBytes * 2 || text.size() % 2 != 0)
        return false;
    for (const QChar c : text) {
        if (hexDigit(c) < 0)
            return false;
    }
    return true;
}
