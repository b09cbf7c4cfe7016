// Readable QString values in GoogleTest messages.
#ifndef VESSORA_QSTRING_PRINT_H
#define VESSORA_QSTRING_PRINT_H

#include <QString>

#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

#endif
