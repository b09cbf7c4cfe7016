// PCB serial numbers as the local programming log keeps them (integers).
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
