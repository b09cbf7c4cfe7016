// PCB serial numbers as the local programming log keeps them (integers), and the record named
// to the operator.
#include "programmingLog.h"

#include <gtest/gtest.h>

using namespace programmingLog;

TEST(ProgrammingLog, SamePcb)
{
    const struct { const char *a; const char *b; bool same; } cases[] = {
        {"12345", "0012345", true},  // the log stores 0012345 as 12345
        {"12345", "12345", true},
        {"12345", "12346", false},
        {"0", "000", true},
        {"AB12", "AB12", true},      // no numbers: the texts
        {"AB12", "ab12", false},
        {"12345", "", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(samePcb(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.same) << c.a << " / " << c.b;
}

TEST(ProgrammingLog, OtherPcb)
{
    EXPECT_EQ(otherPcb({"", "123", "456"}, "00123"), QString("456"));
    EXPECT_EQ(otherPcb({"123"}, "0123"), QString());
    EXPECT_EQ(otherPcb({""}, "123"), QString());  // nothing logged
    EXPECT_EQ(otherPcb({"456", "789"}, "123"), QString("456"));
}

TEST(ProgrammingLog, RecordText)
{
    EXPECT_EQ(recordText({"160001", "Lumo PLB", "Halvern", "1D0E9B6202FFBFF", "160", "0012345", "Disable",
                          "Enable"}),
              QString("serial number 160001, Hex ID 1D0E9B6202FFBFF, PCB 0012345, Halvern Lumo PLB (Z160), "
                      "AIS Disable, GNSS Enable"));
}
