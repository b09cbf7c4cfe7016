// Beacon IDs built bit by bit, apart from the coder, for tests of what an ID carries.
#ifndef VESSORA_FGB_TEST_IDS_H
#define VESSORA_FGB_TEST_IDS_H

#include <QString>

// A standard location ID with TAC and serial number and the default position (protocol code 4
// ELT, 6 EPIRB, 7 PLB), as the coder makes it.
inline QString serialLocationId(int code, int country, int tac, int serial)
{
    quint64 v = 0;
    auto put = [&v](int first, int last, quint64 value) {
        const int width = last - first + 1;
        v |= (value & ((quint64(1) << width) - 1)) << (85 - last);
    };
    put(27, 36, quint64(country));
    put(37, 40, quint64(code));
    put(41, 50, quint64(tac));
    put(51, 64, quint64(serial));
    put(65, 85, 0x0FFBFF); // 0 111111111 0 1111111111
    return QStringLiteral("%1").arg(v, 15, 16, QLatin1Char('0')).toUpper();
}

#endif
