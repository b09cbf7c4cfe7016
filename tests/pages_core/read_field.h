// A parameter as the window's list holds it after a read: its path, its value (hex digits, two a
// byte, in NVRAM order) and the number of the transfer that read it.
#ifndef VESSORA_READ_FIELD_H
#define VESSORA_READ_FIELD_H

#include "UNvField.h"

#include <QByteArray>
#include <QString>

inline UNvField readField(const char *path, const QString &hex, quint64 read)
{
    UNvField f(QString(), QString::fromLatin1(path), QString(), QStringLiteral("char"), 0, true, 0);
    QList<quint8> bytes;
    for (const char b : QByteArray::fromHex(hex.toLatin1()))
        bytes << quint8(b);
    f.setValueBytes(UNvField::ReadValue, bytes);
    f.setReadNumber(read);
    return f;
}

#endif
