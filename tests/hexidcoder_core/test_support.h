#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <ostream>

// Message bits 1-144 set field by field, read back as the hex texts the decoder accepts.
class MsgBits
{
public:
    MsgBits();
    // Writes value into bits first-last, most significant bit at first.
    MsgBits &set(int first, int last, unsigned long long value);
    MsgBits &setBits(int first, const QString &bitText);

    QString hexId() const;      // bits 26-85
    QString short22() const;    // bits 25-112
    QString short28() const;    // bits 1-112
    QString long30() const;     // bits 25-144
    QString long36() const;     // bits 1-144

private:
    QString hex(int first, int last) const;
    QString bits; // index 0 is bit 1
};

struct Field
{
    int first;
    int last;
    unsigned long long value;
};

// A 15-digit hex ID with the given fields (bit 26 is the protocol flag).
QString idWith(std::initializer_list<Field> fields);

// Country table handling in the test's working directory.
void installRealCountryFile();
void writeCountryFile(const QByteArray &content);
void removeCountryFile();

// Debug lines written while an instance lives.
class DebugCapture
{
public:
    DebugCapture();
    ~DebugCapture();
    QStringList lines() const;
};

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << "[";
    for (const QString &s : l)
        *os << '"' << s.toStdString() << "\" ";
    *os << "]";
}
QT_END_NAMESPACE
