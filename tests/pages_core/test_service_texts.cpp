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
    const struct {
        const char *text;
        int value;
    } cases[] = {
        {"8001", 0x8001},
        {"7fff", 0x7FFF},
        {"7FFFFFFF", 0x7FFFFFFF},
        {"000000007FFFFFFF", 0x7FFFFFFF},
        {"80000000", 0},
        {"12G4", 0},
        {"", 0},
        // Hex digits and nothing else: no blank, sign or "0x".
        {" 8001", 0},
        {"8001 ", 0},
        {"+8001", 0},
        {"-1", 0},
        {"0x8001", 0},
        {"0X10", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(hexValue(QString::fromLatin1(c.text)), c.value) << '"' << c.text << '"';
}
