/*
 * Puts values into an FDF template held in memory, without touching files. fillFdfTemplate walks
 * the template once, copies what lies between placeholders and sends each value it inserts through
 * fdfLiteral, so that parentheses or line ends in a value cannot break the surrounding PDF string.
 */
#include "PdfFormFdf.h"

namespace pdfform {

namespace {

bool isAscii(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0x7F)
            return false;
    }
    return true;
}

// Writes three digits even for small bytes, so a digit that follows is not taken into the escape;
// 0xFE gives \376.
void appendOctal(QByteArray &out, unsigned char byte)
{
    out += '\\';
    out += char('0' + ((byte >> 6) & 7));
    out += char('0' + ((byte >> 3) & 7));
    out += char('0' + (byte & 7));
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

QByteArray fdfLiteral(const QString &value)
{
    QByteArray out;
    if (isAscii(value)) {
        const QByteArray bytes = value.toLatin1();
        for (const char c : bytes) {
            switch (c) {
            case '\\': out += "\\\\"; break;
            case '(':  out += "\\("; break;
            case ')':  out += "\\)"; break;
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                    appendOctal(out, static_cast<unsigned char>(c));
                else
                    out += c;
            }
        }
        return out;
    }
    // U+00E9 alone gives \376\377\000\351. A character beyond 16 bits is two QChars and so comes
    // out as its surrogate pair.
    appendOctal(out, 0xFE);
    appendOctal(out, 0xFF);
    for (const QChar c : value) {
        appendOctal(out, static_cast<unsigned char>(c.unicode() >> 8));
        appendOctal(out, static_cast<unsigned char>(c.unicode() & 0xFF));
    }
    return out;
}

QString placeholder(int index)
{
    return QStringLiteral("TAG%1").arg(index, 2, 10, QLatin1Char('0'));
}

QByteArray fillFdfTemplate(const QByteArray &fdfTemplate, const QStringList &values)
{
    static const QByteArray tag("TAG");
    QByteArray out;
    out.reserve(fdfTemplate.size());
    int pos = 0;
    while (pos < fdfTemplate.size()) {
        const int found = fdfTemplate.indexOf(tag, pos);
        if (found < 0)
            break;
        int end = found + tag.size();
        while (end < fdfTemplate.size() && isDigit(fdfTemplate.at(end)))
            ++end;
        out += fdfTemplate.mid(pos, found - pos);
        const QByteArray digits = fdfTemplate.mid(found + tag.size(), end - found - tag.size());
        bool ok = false;
        // No digits, or more than six, leave ok false and the text is copied unchanged. Rebuilding
        // the placeholder rejects other spellings: TAG1 and TAG001 also read as 1, but only TAG01
        // matches.
        const int index = digits.size() <= 6 ? digits.toInt(&ok) : -1;
        if (ok && index < values.size() && placeholder(index).toLatin1() == tag + digits
            && !values.at(index).isNull())
            out += fdfLiteral(values.at(index));
        else
            out += fdfTemplate.mid(found, end - found);
        pos = end;
    }
    out += fdfTemplate.mid(pos);
    return out;
}

} // namespace pdfform
