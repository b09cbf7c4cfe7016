// Hex and number texts that only a lenient reader takes: blanks, signs, "0x", characters of
// other scripts that upper-case into ASCII letters, a final line break, numbers that are not
// finite or out of range. Each reader of such a text, one table.
#include "FgbHexIdDecoder.h"
#include "FgbMessageBuilder.h"
#include "LabelData.h"
#include "Tarn2Settings.h"
#include "UTicketNames.h"
#include "beaconValues.h"
#include "factoryChecks.h"
#include "factoryMessage.h"
#include "serviceTexts.h"
#include "strictText.h"
#include "tarn2Values.h"
#include "testSettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// U+FB00, the ligature "ff": upper-cased it becomes the two letters "FF".
const QString ff = QString(QChar(0xFB00));
// A 15-hex ID and the 36-digit message that carries it.
const QString kHexId = QStringLiteral("ADCC40504000185");
const QString kMessage = QStringLiteral("FFFED0D6E6202820000C29FF51041775302D");

struct Case {
    const char *what;
    std::function<QString()> got;
    QString expected;
};

QString text(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString text(double value)
{
    return QString::number(value, 'g', 17);
}

QString settingsOf(const QString &line)
{
    Tarn2Settings s;
    s.parse(line);
    return QStringLiteral("%1;%2;%3;%4").arg(s.separation).arg(s.xOffset).arg(s.yOffset).arg(text(s.ratio));
}

QString strictHex(const QString &t)
{
    bool ok = true;
    const quint64 v = strictText::hexValue(t, &ok);
    return ok ? QString::number(v, 16) : QStringLiteral("refused");
}

} // namespace

TEST(OddTexts, OnlyAsciiHexDigitsAndFiniteInRangeNumbersAreTaken)
{
    const QString digits16 = kMessage.mid(6, 16);
    const std::vector<Case> cases = {
        // The shared reader.
        {"hex: digits of both cases", [] { return strictHex("fF09"); }, "ff09"},
        {"hex: a blank", [] { return strictHex(" 1"); }, "refused"},
        {"hex: a sign", [] { return strictHex("+1"); }, "refused"},
        {"hex: 0x", [] { return strictHex("0x1"); }, "refused"},
        {"hex: a full-width digit", [] { return strictHex(QString(QChar(0xFF11))); }, "refused"},
        {"hex: an Arabic-Indic digit", [] { return strictHex(QString(QChar(0x0663))); }, "refused"},
        {"hex: empty", [] { return strictHex(""); }, "refused"},
        {"hex: 17 digits", [] { return strictHex("11111111111111111"); }, "refused"},
        {"integer: INT_MAX beyond the range",
         [] { bool ok = true; strictText::integer("2147483647", -5, 5, &ok); return text(ok); },
         "false"},
        {"number: nan", [] { bool ok = true; strictText::number("nan", -1, 1, &ok); return text(ok); },
         "false"},
        {"number: inf", [] { bool ok = true; strictText::number("inf", -1e308, 1e308, &ok); return text(ok); },
         "false"},

        // Marine factory page: the ID of the default message.
        {"factory message: the ID", [&] { return factoryMessage::hexIdFromMessage(kMessage); }, kHexId},
        {"factory message: a blank in the digits",
         [&] { return factoryMessage::hexIdFromMessage(kMessage.left(6) + " " + digits16.mid(1)); }, ""},
        {"factory message: a sign in the digits",
         [&] { return factoryMessage::hexIdFromMessage(kMessage.left(6) + "+" + digits16.mid(1)); }, ""},
        {"factory message: 0x in the digits",
         [&] { return factoryMessage::hexIdFromMessage(kMessage.left(6) + "0x" + digits16.mid(2)); }, ""},

        // PCB identifier bytes: a pair that is no hex pair ends the text.
        {"factory pcb ident: a sign", [] { return factoryChecks::pcbIdentDecoded("41+142"); }, "A"},
        {"factory pcb ident: a blank", [] { return factoryChecks::pcbIdentDecoded("41 142"); }, "A"},
        {"beacon values: bytes with a sign", [] { return beaconValues::bytesText("41+242"); }, "AB"},
        {"beacon values: pcb ident with a blank", [] { return beaconValues::pcbIdentText("41 14200"); }, "A"},
        {"tarn2 ESN: a pair with a sign", [] { return esnFromHex("31+232"); }, "12"},
        {"tarn2 pcb ident: a pair with a blank", [] { return pcbIdentFromHex("41 14200"); }, "A"},

        // Hex IDs: no character of another script upper-cases into hex letters.
        {"message builder: lower case", [] { return text(!FgbMessageBuilder(kHexId.toLower()).message().isEmpty()); }, "true"},
        {"message builder: ff ligature",
         [] { return FgbMessageBuilder(ff + kHexId.mid(2)).message(); }, ""},
        {"label data: message with the ligature",
         [] { return lbl::hexIdFromMessage(kMessage.left(34) + ff + "D"); }, ""},
        {"label data: fields of a message with the ligature",
         [] { return lbl::decodeHexFields(kMessage.left(34) + ff + "D").join("|"); }, "Not an Hex ID"},
        {"hex-ID decoder: the ligature",
         [] { return text(isDecodableHexIdText(ff + kHexId.mid(2))); }, "false"},
        {"hex-ID decoder: lower case", [] { return text(isDecodableHexIdText(kHexId.toLower())); }, "true"},

        // Ticket table names: one word, nothing after it.
        {"ticket table: a word", [] { return records::ticketTable("H"); }, "VSR.dbo.H_ticket_machine"},
        {"ticket table: a final line break", [] { return records::ticketTable("H\n"); }, ""},

        // Homing channel: a finite frequency of the one-byte channel range.
        {"homing: 121.5", [] { return testSettings::homingChannel("121.5"); }, "64"},
        {"homing: the highest channel", [] { return testSettings::homingChannel("125.375"); }, "FF"},
        {"homing: 1e30", [] { return testSettings::homingChannel("1e30"); }, ""},
        {"homing: below 119 MHz", [] { return testSettings::homingChannel("118.9"); }, ""},
        {"homing: nan", [] { return testSettings::homingChannel("nan"); }, ""},

        // Label position file: numbers beyond a position read as 0, as any text that is none.
        {"tarn2 settings: the file as saved", [] { return settingsOf("2325;40;-10;1.1"); }, "2325;40;-10;1.1000000000000001"},
        {"tarn2 settings: INT_MAX and nan",
         [] { return settingsOf("2147483647;2147483647;-2147483648;nan"); }, "0;0;0;0"},
        {"tarn2 settings: blanks and signs", [] { return settingsOf("+5; 6;7 ;inf"); }, "0;0;0;0"},

        // Firmware version: finite.
        {"firmware: 2.05", [] { return text(firmwareVersion("2.05")); }, "2.0499999999999998"},
        {"firmware: nan", [] { return text(firmwareVersion("nan")); }, "0"},
        {"firmware: inf", [] { return text(firmwareVersion("inf")); }, "0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.got().toStdString(), c.expected.toStdString()) << c.what;
}
