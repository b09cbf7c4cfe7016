// Encodings of the test parameters.
#include "testSettings.h"

#include <gtest/gtest.h>

using namespace testSettings;

TEST(TestSettings, MorseToHex)
{
    // Four bytes, one per character from the left, zeros filling the rest: S, O, S is 53 4f 53,
    // then 00. Small letters are encoded as capitals, and U+263A, outside Latin-1, leaves zero.
    const struct { QString text; const char *hex; } cases[] = {
        {QStringLiteral("J"), "0x4a000000"},
        {QStringLiteral("SOS"), "0x534f5300"},
        {QStringLiteral("sos"), "0x534f5300"},
        {QString(), "0x00000000"},
        {QStringLiteral("ABCD"), "0x41424344"},
        {QString(QChar(0x263A)), "0x00000000"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(morseToHex(c.text), QLatin1String(c.hex)) << c.text.toStdString();
}

TEST(TestSettings, HomingChannelVdrAndFlags)
{
    EXPECT_EQ(homingChannel(QStringLiteral("121.5")), QStringLiteral("64"));
    // 0.15 above 121.5 raises the hex channel by six, from 0x64 to 0x6A.
    EXPECT_EQ(homingChannel(QStringLiteral("121.65")), QStringLiteral("6A"));
    // Plain hex without prefix or padding: 600 = 2 * 256 + 88, so 258.
    EXPECT_EQ(vdrStartValue(600), QStringLiteral("258"));
    EXPECT_EQ(vdrStartValue(0), QStringLiteral("0"));
    EXPECT_EQ(vdrStartValue(10000), QStringLiteral("2710"));
    EXPECT_EQ(flagValue(true), QStringLiteral("0x01"));
    EXPECT_EQ(flagValue(false), QStringLiteral("0x00"));
}
