// CRC-16, serial seed and frame text against published and hand-checked values.
#include "beaconsim.h"

#include <gtest/gtest.h>

using namespace beaconsim;

TEST(BeaconsimProtocol, Crc16MatchesPublishedCheckAndFrameExamples)
{
    EXPECT_EQ(crc16(std::string("123456789"), 0xFFFF), 0x29B1);
    // The CRC covers only the text after "$1," and before the star, here "C,".
    EXPECT_EQ(makeFrame('1', "C,", 0xFFFF), "$1,C,*A07E\r");
    EXPECT_EQ(makeFrame('1', "Q,0002,01,", 0xFFFF), "$1,Q,0002,01,*6C3F\r");
    EXPECT_EQ(makeFrame('1', "W,0100,02,12,AB,", 0xFFFF), "$1,W,0100,02,12,AB,*2E12\r");
    // With no bytes to process, the start value comes back unchanged.
    EXPECT_EQ(crc16(std::string(), 0x1234), 0x1234);
}

TEST(BeaconsimProtocol, SerialSeedIsCrcOfTheWordsLowByteFirstFromGuard)
{
    const uint32_t a[3] = {0x0012A3F4u, 0x3C5D7E9Bu, 0x00004D5Eu};
    const uint32_t b[3] = {0x12, 0x3C, 0x4D5E};
    const uint32_t z[3] = {0, 0, 0};
    // Each word enters as four bytes, leading zeros included: 0x4D5E goes in as 5E 4D 00 00.
    EXPECT_EQ(serialSeedOf(a), 0x5E3B);
    EXPECT_EQ(serialSeedOf(b), 0x1378);
    EXPECT_EQ(serialSeedOf(z), 0xFD34);
}

TEST(BeaconsimProtocol, RepliesCarryTheirCrcFromTheFourthCharacter)
{
    EXPECT_EQ(makeReply("SUCCESS,"), "$1,SUCCESS,*9110");
    EXPECT_EQ(makeReply("PARAMS_ERROR,"), "$1,PARAMS_ERROR,*2880");
    EXPECT_EQ(makeReply("R,0002,38,"), "$1,R,0002,38,*3E38");
    // Line ends after the four digits are ignored, and below, lower-case digits are accepted. A
    // missing mark or an empty text before the star fails.
    EXPECT_TRUE(replyCrcOk("$1,SUCCESS,*9110\r\n"));
    EXPECT_TRUE(replyCrcOk("$1,Q,0002,01,*6C3F$1,R,0002,38,*3E38")); // judged by the last "$1,"
    EXPECT_TRUE(replyCrcOk("$1,R,0002,38,*3e38"));
    EXPECT_FALSE(replyCrcOk("$1,SUCCESS,*9111"));
    EXPECT_FALSE(replyCrcOk("$1,SUCCESS,"));
    EXPECT_FALSE(replyCrcOk("$1,*0000"));
}
