// Firmware versions out of "ver\r" answers and the counters' hex values.
#include "serviceTexts.h"

#include "qstring_print.h"

#include <gtest/gtest.h>

TEST(ServiceTexts, FirmwareVersionIsTheAnswersVersionWord)
{
    const struct {
        const char *answer;
        double version;
    } cases[] = {
        {"2.04", 2.04},
        {"2.05", 2.05},
        {"2.041", 2.04},          // the first four characters, as ever
        {"ver 2.05 D401172", 2.05}, // not 0.0: the version word, not the answer's first characters
        {"ver 2.04 ^$", 2.04},
        {"unknown command", 0.0},
        {"", 0.0},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(firmwareVersion(QString::fromLatin1(c.answer)), c.version) << c.answer;
}

TEST(ServiceTexts, HexValuesThatAreNoSigned32BitNumberReadAsZero)
{
    EXPECT_EQ(hexValue("8001"), 0x8001);
    EXPECT_EQ(hexValue("7FFFFFFF"), 0x7FFFFFFF);
    EXPECT_EQ(hexValue("80000000"), 0);
    EXPECT_EQ(hexValue("12G4"), 0);
    EXPECT_EQ(hexValue(""), 0);
}
