/*
 * Builds the decoder page address from a configured base and a hex text, checking both before
 * joining them, with each refusal leaving through one lambda that fills the optional error text
 * and returns an invalid QUrl.
 */
#include "hexDecoderUrl.h"

bool isHexDigits(const QString &text)
{
    for (const QChar c : text) {
        // Characters outside Latin-1 turn into 0 here and so fail the test.
        const char l = c.toLatin1();
        if (!((l >= '0' && l <= '9') || (l >= 'A' && l <= 'F') || (l >= 'a' && l <= 'f')))
            return false;
    }
    return true;
}

QUrl hexDecoderUrl(const QString &baseAddress, const QString &hexText, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return QUrl();
    };

    const QUrl base(baseAddress.trimmed(), QUrl::TolerantMode);
    if (baseAddress.trimmed().isEmpty())
        return fail(QStringLiteral("no web decoder address is configured"));
    const bool web = base.scheme() == QLatin1String("http") || base.scheme() == QLatin1String("https");
    if (!base.isValid() || !web || base.host().isEmpty() || base.hasQuery() || base.hasFragment())
        return fail(QStringLiteral("the web decoder address is not an http or https address "
                                   "without query or fragment"));
    if (!isHexDigits(hexText))
        return fail(QStringLiteral("the text to decode is not a hex ID"));

    QString path = base.path(QUrl::FullyEncoded);
    // Trailing slashes go first, so a base path of "/tool//" and the text "1F" give
    // "/tool/decoded/1F".
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    path += QStringLiteral("/decoded/") + QString::fromLatin1(QUrl::toPercentEncoding(hexText));

    QUrl url = base;
    url.setPath(path, QUrl::StrictMode);
    if (!url.isValid())
        return fail(QStringLiteral("the web decoder address is not valid"));
    // Success empties the error text, so a message from an earlier call does not linger.
    if (error)
        error->clear();
    return url;
}
