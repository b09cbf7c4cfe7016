/*
 * Builds beacon messages bit by bit for the tests, manages the country table in the working
 * directory and collects Qt log messages. A message is a text of 144 '0' and '1' characters that
 * is cut into hex only when read.
 */
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QtGlobal>

#include <cstdlib>
#include <gtest/gtest.h>

MsgBits::MsgBits() : bits(144, QLatin1Char('0'))
{
    setBits(1, QStringLiteral("111111111111111000101111"));
}

MsgBits &MsgBits::set(int first, int last, unsigned long long value)
{
    // Fills from the last bit backwards, so 0xE in bits 37-40 gives 1110. Higher bits of a value
    // too wide for the field are lost.
    for (int b = last; b >= first; --b) {
        bits[b - 1] = (value & 1) ? QLatin1Char('1') : QLatin1Char('0');
        value >>= 1;
    }
    return *this;
}

MsgBits &MsgBits::setBits(int first, const QString &bitText)
{
    for (int i = 0; i < bitText.size(); ++i)
        bits[first - 1 + i] = bitText.at(i);
    return *this;
}

QString MsgBits::hex(int first, int last) const
{
    QString out;
    // The range must hold a multiple of four bits, or the last digit would take in bits beyond it.
    for (int b = first; b <= last; b += 4)
        out += QString::number(bits.mid(b - 1, 4).toInt(nullptr, 2), 16).toUpper();
    return out;
}

QString MsgBits::hexId() const { return hex(26, 85); }
QString MsgBits::short22() const { return hex(25, 112); }
QString MsgBits::short28() const { return hex(1, 112); }
QString MsgBits::long30() const { return hex(25, 144); }
QString MsgBits::long36() const { return hex(1, 144); }

QString idWith(std::initializer_list<Field> fields)
{
    MsgBits m;
    for (const Field &f : fields)
        m.set(f.first, f.last, f.value);
    return m.hexId();
}

void writeCountryFile(const QByteArray &content)
{
    QDir().mkpath(QStringLiteral("datas"));
    QFile f(QStringLiteral("datas/CountryCodes.txt"));
    // A failed ASSERT returns from this function only, which must therefore stay void; the calling
    // test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

void installRealCountryFile()
{
    const char *src = std::getenv("VESSORA_SOURCE_DIR");
    ASSERT_NE(src, nullptr);
    QFile f(QString::fromLocal8Bit(src) + QStringLiteral("/data/datas/CountryCodes.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    writeCountryFile(f.readAll());
}

void removeCountryFile()
{
    QFile::remove(QStringLiteral("datas/CountryCodes.txt"));
}

namespace {
// Shared by the whole file, so only one DebugCapture may live at a time.
QStringList *captured = nullptr;
QtMessageHandler previous = nullptr;
void handler(QtMsgType, const QMessageLogContext &, const QString &msg)
{
    if (captured)
        captured->append(msg);
}
} // namespace

DebugCapture::DebugCapture()
{
    captured = new QStringList;
    previous = qInstallMessageHandler(handler);
}

DebugCapture::~DebugCapture()
{
    // The old handler comes back before the list is deleted, so no message can reach a dead list.
    qInstallMessageHandler(previous);
    delete captured;
    captured = nullptr;
}

QStringList DebugCapture::lines() const { return *captured; }
