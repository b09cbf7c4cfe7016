// Message core: checksum, BCH codes, position fields and message assembly.
#include <gtest/gtest.h>

#include "FgbBch.h"
#include "FgbBits.h"
#include "FgbChecksum.h"
#include "FgbMessage.h"
#include "FgbPosition.h"

#include <string>
#include <vector>

using namespace fgb;

namespace {

// Turns pairs of hex digits into the bytes of a long message, first pair into byte 0. A 28-digit
// short message fills 14 of the 18 bytes and the rest stay zero, so the same bit helpers can read
// both lengths.
LongMessage fromHex(const std::string &hex)
{
    LongMessage m{};
    // The first condition needs both digits of a pair, so a lone last digit is dropped; the second
    // stops at the end of the array however long the text is.
    for (std::size_t i = 0; i + 1 < hex.size() && i / 2 < m.size(); i += 2)
        m[i / 2] = static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16));
    return m;
}

// Reads bits first to last, both included and counted from 1 at the start of the sync, as text of
// 0 and 1. The tests compare whole fields with this, so a failure prints the two bit patterns.
std::string bitsOf(const LongMessage &m, int first, int last)
{
    std::string s;
    for (int k = first; k <= last; ++k)
        s += messageBit(m.data(), m.size(), k) ? '1' : '0';
    return s;
}

struct Complete {
    // 36 upper-case digits, since the text is compared directly with what toHex returns.
    const char *message;
    const char *id; // bits 26-85
};

// Complete long messages with valid BCH codes: the worked EPIRB example and the first 36
// digits of the thirteen LiveCode test records.
const std::vector<Complete> completeMessages = {
    {"FFFE2F8E864841677FDFFBC7483783E0F66C", "1D0C9082CEFFBFF"},
    {"FFFE2FCC9E8000C6000003441D2FE0FF0146", "993D00018C00000"},
    {"FFFE2FCC97A000C6007CE83E1FEFE0FF0146", "992F40018C00F9D"},
    {"FFFE2FCC94186186186689DE52AFE0FF0146", "992830C30C30CD1"},
    {"FFFE2FCC9526F6F06B268F9F322FE0FF0146", "992A4DEDE0D64D1"},
    {"FFFE2FCC970000C600000E9F6CEFE0FF0146", "992E00018C00001"},
    {"FFFE2F8C9EF9C0637FDFF83D15B783E0F66C", "193DF380C6FFBFF"},
    {"FFFE2F8C97F9C0637FDFFF11B23783E0F66C", "192FF380C6FFBFF"},
    {"FFFE2F8C96F9C0637FDFF992EF3783E0F66C", "192DF380C6FFBFF"},
    {"FFFE2F8C92F423F07FDFFB2BF03783E0F66C", "1925E847E0FFBFF"},
    {"FFFE2F8C9DFE7018DFEFF8129DF861F0FABE", "193BFCE031BFDFF"},
    {"FFFE2F8C9F70465FC0FF01F754779F3C0010", "193EE08CBF81FE0"},
    {"FFFE2F8C9B70465FC0FF0120A9379F3C0010", "1936E08CBF81FE0"},
    {"FFFE2F8C9A70465FC0FF07A3F4379F3C0010", "1934E08CBF81FE0"},
};

} // namespace

// Only exactly 15 characters give a checksum: 14, 16 or none give an empty string, which
// assembleMessage passes on when its ID has the wrong length. Lower-case digits count like
// upper-case ones.
TEST(HexIdChecksum, KnownValuesAndLengthRule)
{
    EXPECT_EQ(hexIdChecksum("000000000000000"), "E9EE6");
    EXPECT_EQ(hexIdChecksum("0123456789ABCDE"), "7A07E");
    EXPECT_EQ(hexIdChecksum("0123456789abcde"), "7A07E");
    EXPECT_EQ(hexIdChecksum("FFFFFFFFFFFFFFF"), "19DE9");
    EXPECT_EQ(hexIdChecksum(""), "");
    EXPECT_EQ(hexIdChecksum("00000000000000"), "");
    EXPECT_EQ(hexIdChecksum("0000000000000000"), "");
    // A character that is no hex digit counts as 0, not as its character code.
    EXPECT_EQ(hexIdChecksum("0000000G0000000"), hexIdChecksum("0000000Z0000000"));
    // G and Z must agree with each other but differ from the digit 0 in the same place.
    EXPECT_NE(hexIdChecksum("0000000G0000000"), hexIdChecksum("000000000000000"));
}

// Takes each known message, ruins its check fields, computes them again and expects the same 36
// digits. This shows that the result depends on the data fields alone and not on what the check
// fields held before.
TEST(Bch, RecomputesEveryCompleteMessage)
{
    for (const Complete &c : completeMessages) {
        SCOPED_TRACE(c.message);
        const LongMessage original = fromHex(c.message);
        EXPECT_TRUE(bch1Valid(original.data()));
        EXPECT_TRUE(bch2Valid(original));

        LongMessage m = original;
        // Odd bits become 1 and even bits 0 across the 21 check bits, so a computation that merely
        // ORs its result into the field would fail.
        for (int k = 86; k <= 106; ++k)
            setMessageBit(m.data(), m.size(), k, k % 2); // garbage in the BCH-1 field
        // Byte 17 holds bits 137 to 144, the last eight bits of the message.
        m[17] = 0xA5;                                       // and in BCH-2
        computeBch1(m);
        computeBch2(m);
        EXPECT_EQ(toHex(m.data(), m.size()), c.message);
        // Bits 26 to 85 are 60 bits, hence 15 hex digits: the ID is cut straight out of the
        // message, without the format flag in bit 25.
        EXPECT_EQ(bitsToHexDigits(bitsOf(original, 26, 85)), c.id);
    }
}

// Each code must notice one wrong bit in its own part and ignore the other part. The two loops
// split the message at bit 107, and a bit assigned to the wrong code would fail both expectations.
TEST(Bch, EverySingleFlippedBitIsDetected)
{
    for (const Complete &c : completeMessages) {
        SCOPED_TRACE(c.message);
        const LongMessage original = fromHex(c.message);
        // Covers the 61 bits from 25 to 85 and the 21 check bits themselves, as a damaged check
        // field has to be noticed too. The sync in bits 1 to 24 is not part of this loop.
        for (int k = 25; k <= 106; ++k) {
            // A new copy for every bit keeps exactly one bit wrong; reusing the copy would pile up
            // errors.
            LongMessage m = original;
            setMessageBit(m.data(), m.size(), k, !messageBit(m.data(), m.size(), k));
            EXPECT_FALSE(bch1Valid(m.data())) << "bit " << k;
            EXPECT_TRUE(bch2Valid(m));
        }
        // The second part runs from the 26 bits of PDF-2 through the 12 check bits behind them.
        for (int k = 107; k <= 144; ++k) {
            LongMessage m = original;
            setMessageBit(m.data(), m.size(), k, !messageBit(m.data(), m.size(), k));
            EXPECT_FALSE(bch2Valid(m)) << "bit " << k;
            EXPECT_TRUE(bch1Valid(m.data()));
        }
    }
}

TEST(Bits, PackingFollowsTheRuleAndStaysInsideTheBuffer)
{
    // The array has six bytes but packBits is told five, so the last byte is a guard that shows
    // any write past the given size.
    std::uint8_t buf[6] = {0, 0, 0, 0, 0, 0xEE};
    // The third argument is the byte to start at. 11110000 gives F0 in byte 1, and the remaining
    // 10101 is filled up with zeros on the right to 10101000, A8.
    packBits(buf, 5, 1, "1111000010101"); // 13 characters: one byte, then 5 left-aligned
    EXPECT_EQ(buf[1], 0xF0);
    EXPECT_EQ(buf[2], 0xA8);
    packBits(buf, 5, 3, std::string(80, '1')); // far longer than the two bytes left
    EXPECT_EQ(buf[3], 0xFF);
    EXPECT_EQ(buf[4], 0xFF);
    EXPECT_EQ(buf[5], 0xEE); // untouched
    EXPECT_EQ(toBits(5, 8), "00000101");
    // The width is a minimum: 300 needs nine digits and gets them, so a caller must check the
    // range itself if a field has a fixed width.
    EXPECT_EQ(toBits(300, 8), "100101100"); // never cut
}

TEST(Message, WorkedEpirbSerialExample)
{
    // EPIRB, TAC 289, serial 359, MID 232, default position, standard PDF-2 head.
    MessageInput in;
    // Width 0 gives the shortest form, the eight digits 11101000. The country field has ten bits,
    // so assembleMessage has to put this at its right end and still report the lengths as good.
    in.midBits = toBits(232, 0);
    // 4 protocol bits, 10 for the TAC, 14 for the serial number and 21 of default position make
    // the 49 bits that fill 37 to 85.
    in.pdf1 = "0110" + toBits(289, 10) + toBits(359, 14) + "011111111101111111111";
    in.pdf2 = std::string("110111") + "10000011111000001111";
    const MessageResult r = assembleMessage(in);
    EXPECT_TRUE(r.lengthsOk);
    EXPECT_EQ(r.messageHex, "FFFE2F8E864841677FDFFBC7483783E0F66C");
    EXPECT_EQ(r.hexId15, "1D0C9082CEFFBFF");
    EXPECT_EQ(r.checksum, hexIdChecksum("1D0C9082CEFFBFF"));

    // The same beacon as a short message: the format flag becomes 0 and PDF-2 shrinks from 26 bits
    // to 6. Bits 26 to 85 do not change, so the ID must stay the same.
    in.longMessage = false;
    in.formatFlag = "0";
    in.pdf2 = "110111";
    const MessageResult s = assembleMessage(in);
    EXPECT_TRUE(s.lengthsOk);
    // 28 digits are 112 bits. The assertion stops the test here, because the bit checks below mean
    // nothing for another length.
    ASSERT_EQ(s.messageHex.size(), 28u);
    const LongMessage m = fromHex(s.messageHex);
    EXPECT_FALSE(messageBit(m.data(), m.size(), 25));
    EXPECT_TRUE(bch1Valid(m.data()));
    EXPECT_EQ(bitsOf(m, 107, 112), "110111"); // the last six bits of the short message
    EXPECT_EQ(s.hexId15, r.hexId15);
}

// Bad lengths are reported through lengthsOk and an ID that is not 15 digits long, while the
// message keeps its fixed size, its sync and check codes that match the bits really stored.
TEST(Message, WrongFieldLengthsNeitherOverflowNorPassSilently)
{
    MessageInput in;
    in.pdf1 = std::string(200, '1');
    in.pdf2 = std::string(100, '1');
    MessageResult r = assembleMessage(in);
    EXPECT_FALSE(r.lengthsOk);
    EXPECT_EQ(r.messageHex.size(), 36u);
    EXPECT_EQ(r.messageHex.substr(0, 6), "FFFE2F");
    EXPECT_NE(r.hexId15.size(), 15u);
    EXPECT_EQ(r.checksum, "");
    const LongMessage m = fromHex(r.messageHex);
    EXPECT_TRUE(bch1Valid(m.data()));
    EXPECT_TRUE(bch2Valid(m));
    // Of the 200 ones, 49 fit into bits 37 to 85 and the rest must not spill into the check bits
    // behind them.
    EXPECT_EQ(bitsOf(m, 37, 85), std::string(49, '1'));

    // A PDF-2 shorter than six characters lands right-aligned in bits 107-112.
    in.pdf1 = std::string(49, '0');
    in.pdf2 = "11";
    r = assembleMessage(in);
    EXPECT_FALSE(r.lengthsOk);
    EXPECT_EQ(bitsOf(fromHex(r.messageHex), 107, 132), "000011" + std::string(20, '0'));
    // The ID does not use PDF-2. With 49 characters in PDF-1 it is complete again, although
    // lengthsOk is still false.
    EXPECT_EQ(r.hexId15.size(), 15u);
}

// One position in decimal degrees, south and west negative, with the two bit strings expected from
// encodePosition: element 0 the coarse position, element 1 the offset, or the whole position for
// the user location variant.
struct PositionCase {
    double lat, lon;
    int mode, variant;
    const char *element0;
    const char *element1;
};

TEST(Position, EncodesEveryMode)
{
    // The literals are split where fields meet. A coordinate's sign is 1 for south or west, but an
    // offset's sign is 1 for plus, and its seconds count in fours: 36 seconds are 1001, nine
    // steps.
    const std::vector<PositionCase> cases = {
        // 43.26,-5.4: 173 and 22 quarter degrees; offsets +0'36" and -6'0".
        {43.26, -5.4, 0, 0, "0" "010101101" "1" "0000010110", "1" "00000" "1001" "0" "00110" "0000"},
        // National: 43 deg 8 steps, 5 deg 12 steps; offsets -0'24" and a zero offset with '+'.
        {43.26, -5.4, 2, 0, "0" "0101011" "01000" "1" "00000101" "01100", "0" "00" "0110" "1" "00" "0000"},
        // 45.99 rounds up to 46 degrees 0 steps.
        {45.99, 0.0, 2, 0, "0" "0101110" "00000" "0" "00000000" "00000", "0" "00" "1001" "1" "00" "0000"},
        // ELT(DT)/RLS half degrees: 87 and 11 half degrees; offsets -14'24" and -6'0".
        {43.26, -5.4, 1, 0, "0" "01010111" "1" "000001011", "0" "1110" "0110" "0" "0110" "0000"},
        // User location: one 25-bit field in element 1, 4-minute steps.
        {43.26, -5.4, 2, 1, "", "0" "0101011" "0100" "1" "00000101" "0110"},
        {-90.0, 180.0, 0, 0, "1" "101101000" "0" "1011010000", "1" "00000" "0000" "1" "00000" "0000"},
    };
    for (const PositionCase &c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.variant) + " " +
                     std::to_string(c.lat) + "," + std::to_string(c.lon));
        // The user location variant writes element 1 only, so its empty element 0 comes from this
        // initial value.
        std::array<std::string, 2> r{"", ""};
        encodePosition(c.lat, c.lon, c.mode, c.variant, false, r);
        EXPECT_EQ(r[0], c.element0);
        EXPECT_EQ(r[1], c.element1);
    }
}

TEST(Position, DefaultPatternsAndUnknownModes)
{
    // Text that no encoding could produce shows which elements a call leaves alone. With the
    // default flag set, the coordinates 1,1 must not show in the result.
    std::array<std::string, 2> r{"keep", "keep"};
    encodePosition(1, 1, 2, 1, true, r);
    EXPECT_EQ(r[0], "keep");
    EXPECT_EQ(r[1], "0111111100000111111110000");
    encodePosition(1, 1, 0, 0, true, r);
    EXPECT_EQ(r[0], "011111111101111111111");
    EXPECT_EQ(r[1], "10000011111000001111");
    encodePosition(1, 1, 1, 0, true, r);
    EXPECT_EQ(r[0], "0111111110111111111");
    EXPECT_EQ(r[1], "100001111100001111");
    encodePosition(1, 1, 2, 0, true, r);
    EXPECT_EQ(r[0], "011111110000001111111100000");
    EXPECT_EQ(r[1], "10011111001111");
    // Mode 3 is not known, and neither call may touch the strings, whether the default is asked
    // for or not.
    std::array<std::string, 2> u{"a", "b"};
    encodePosition(1, 1, 3, 0, true, u);
    encodePosition(1, 1, 3, 0, false, u);
    EXPECT_EQ(u[0], "a");
    EXPECT_EQ(u[1], "b");
}

TEST(Position, EntryCheck)
{
    struct Entry {
        const char *text;
        PositionEntry result;
        double lat, lon;
    };
    // Two bytes C2 B0 are the degree sign in UTF-8. The form is checked before the range: 123 has
    // too many digits for a latitude and is a bad format, while 90.5 is well formed but out of
    // range.
    const std::vector<Entry> entries = {
        {"43.26,-5.4", PositionEntry::Ok, 43.26, -5.4},
        {"45.5\xC2\xB0,3.2\xC2\xB0", PositionEntry::Ok, 45.5, 3.2},
        {"45.5 , 3.2", PositionEntry::Ok, 45.5, 3.2},
        {"1,2,3", PositionEntry::Ok, 1, 2},
        {"-90,-180", PositionEntry::Ok, -90, -180},
        {"+00.0000,+00.0000", PositionEntry::BadFormat, 0, 0},
        {"45,3X", PositionEntry::BadFormat, 0, 0},
        {"45,1234", PositionEntry::BadFormat, 0, 0},
        {"123,4", PositionEntry::BadFormat, 0, 0},
        {"45.,3", PositionEntry::BadFormat, 0, 0},
        {"45  ,3", PositionEntry::BadFormat, 0, 0},
        {"", PositionEntry::BadFormat, 0, 0},
        {"90.5,0", PositionEntry::OutOfRange, 0, 0},
        {"0,180.01", PositionEntry::OutOfRange, 0, 0},
        {"-99,-999", PositionEntry::OutOfRange, 0, 0},
    };
    for (const Entry &e : entries) {
        SCOPED_TRACE(e.text);
        // 7 and 8 occur in no entry, so finding them afterwards proves that a refused text leaves
        // the caller's variables unchanged.
        double lat = 7, lon = 8;
        EXPECT_EQ(parsePositionEntry(e.text, &lat, &lon), e.result);
        EXPECT_DOUBLE_EQ(lat, e.result == PositionEntry::Ok ? e.lat : 7);
        EXPECT_DOUBLE_EQ(lon, e.result == PositionEntry::Ok ? e.lon : 8);
    }
}
