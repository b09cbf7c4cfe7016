// Address of the web hex-ID decoder page for one hex ID or complete message.
#ifndef VESSORA_HEXDECODERURL_H
#define VESSORA_HEXDECODERURL_H

#include <QString>
#include <QUrl>

// True for a text of hex digits only (the empty text included).
bool isHexDigits(const QString &text);

// baseAddress followed by "/decoded/" and hexText. The base must be an absolute http or https
// address with a host; hexText must be hex digits only (empty gives the address ending in
// "/decoded/"). Anything else gives an invalid QUrl, and *error (when given) says why.
QUrl hexDecoderUrl(const QString &baseAddress, const QString &hexText, QString *error = nullptr);

#endif
