// When a PCB identification identifies a board, and how a board without one is named.
#include "pcbIdentity.h"

#include "qstring_print.h"

#include <gtest/gtest.h>

namespace {

// The field of 10 bytes: the hex given, then zero bytes.
QString field(const QString &hex)
{
    return hex.leftJustified(20, QLatin1Char('0'));
}

QString text(const char *chars)
{
    return QString::fromLatin1(QByteArray(chars).toHex().toUpper());
}

}

TEST(PcbIdentity, IdentifiesOnlyPrintableText)
{
    const struct
    {
        const char *tag;
        QString hex;
        QString identity; // empty: none
        QString name;
    } cases[] = {
        {"text and checksum", field(text("0012345*5F")), "0012345", "0012345"},
        {"text", field(text("ET4321")), "ET4321", "ET4321"},
        {"inner blank", field(text("AB 12")), "AB 12", "AB 12"},
        // The field's last byte is never part of the text.
        {"a last byte erased", text("ABCDEFGHI") + "FF", "ABCDEFGHI", "ABCDEFGHI"},
        {"zero bytes", field(QString()), "", "no PCB identification (blank)"},
        {"blanks", field(text("   ")), "", "no PCB identification (blank)"},
        {"checksum alone", field(text("*5F")), "", "no PCB identification (blank)"},
        {"no value", QString(), "", "no PCB identification (blank)"},
        {"erased", QStringLiteral("FF").repeated(10), "", "no PCB identification (erased)"},
        {"erased before a text", field("FFFF" + text("ET4321*12")), "",
         "no PCB identification (partly erased)"},
        {"text before erased bytes", text("ET43") + QStringLiteral("FF").repeated(6), "",
         "no PCB identification (partly erased)"},
        {"control byte", field("01" + text("2345")), "",
         "no PCB identification (bytes that are no characters)"},
        {"byte above ASCII", field(text("12") + "E9"), "",
         "no PCB identification (bytes that are no characters)"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(pcbIdentity(c.hex), c.identity) << c.tag;
        EXPECT_EQ(pcbIdentName(c.hex), c.name) << c.tag;
    }
}
