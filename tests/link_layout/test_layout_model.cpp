/*
 * Checks the NVRAM layout model against small XML layouts built in the test: parsing, parameter
 * lookup by path, hex text to bytes and back, merging of value lines and printing. SetXML loads a
 * layout and returns the length of its product area, or -1; paths below s_nvram_parameter then
 * lead to XML elements, whose attributes are read into a tParamInfo. That info must be filled
 * before bytes are written through it, since its Size limits how many are stored. Writes go into
 * the XML attributes themselves, so a later GetXML prints them. The tests are mostly tables of
 * rows, each run on a freshly loaded layout or one loaded once for the table.
 */
#include "ConnectionXMLFunctions.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

using tinyxml2::XMLElement;

namespace {

// The built-in layout the main window installs before the real one is known.
const char kMinimalLayout[] =
    "<?xml version=\"1.0\"?>\n"
    "<menuset version=\"0\">\n"
    "<!-- Special version works with any beacon NVRAM layout -->\n"
    "<s_nvram_parameter>\n"
    " <product>\n"
    "  <beacon_model_code offset=\"0\" array=\"no\" datatype=\"uint16_t\" min=\"0\" max=\"0\" "
    "desc=\"Beacon model code\" userScope=\"\"/>\n"
    "  <nvram_layout_version offset=\"2\" array=\"no\" datatype=\"uint8_t\" min=\"0\" max=\"0\" "
    "desc=\"NV layout version\" userScope=\"\"/>\n"
    "  <pcb_ident offset=\"3\" array=\"yes\" datatype=\"char\" min=\"0\" max=\"29\" "
    "desc=\"PCB identifier string placed here by ATE\" userScope=\"\"/>\n"
    "  <esn offset=\"33\" array=\"yes\" datatype=\"char\" min=\"0\" max=\"14\" "
    "desc=\"Electronic Serial Number\" userScope=\"\"/>\n"
    "  <mod_level offset=\"48\" array=\"yes\" datatype=\"char\" min=\"0\" max=\"3\" "
    "desc=\"Modification level\" userScope=\"\"/>\n"
    "  <pcb_build_issue offset=\"52\" array=\"no\" datatype=\"uint8_t\" min=\"0\" max=\"0\" "
    "desc=\"Build issue of the PCB\" userScope=\"\"/>\n"
    "  <GNSS_Fitted offset=\"53\" array=\"no\" datatype=\"uint8_t\" min=\"0\" max=\"0\" "
    "desc=\"Set nonzero if the GNSS receiver is fitted\" userScope=\"\"/>\n"
    "  <crc offset=\"54\" array=\"no\" datatype=\"uint16_t\" min=\"0\" max=\"0\" "
    "desc=\"the CRC of the parameter block\" userScope=\"\"/>\n"
    " </product>\n"
    "</s_nvram_parameter>\n"
    "</menuset>\n";

// Wraps parameter elements of a "t" group into a layout of version 7.
std::string layoutWith(const std::string &params)
{
    // The parameters are reached as "t/name". There is no product group here, so SetXML has no
    // product crc to measure by and returns -1 even though the layout loads; the callers below
    // therefore ignore its result.
    return "<menuset version=\"7\"><s_nvram_parameter><t>" + params +
           "</t></s_nvram_parameter></menuset>";
}

// Lets a row list its expected bytes as plain ints; each is cut to a BYTE, so values belong in 0
// to 255.
std::vector<BYTE> bytes(std::initializer_list<int> list)
{
    std::vector<BYTE> v;
    for (int b : list)
        v.push_back(static_cast<BYTE>(b));
    return v;
}

// Prints the whole layout in one call. The size is asked for first and counts the terminating
// zero, so the string returned ends in '\0' as its last character. A short print fails the calling
// test but does not stop it, because a helper that returns a value cannot use ASSERT.
std::string printed(NvramLayout &layout)
{
    long size = layout.GetXMLSize();
    std::string text(static_cast<size_t>(size), '\0');
    EXPECT_EQ(size, layout.GetXML(reinterpret_cast<BYTE *>(&text[0]), 0, size));
    return text;
}

std::string attr(NvramLayout &layout, const char *path, const char *name)
{
    XMLElement *e = layout.LocateNamedParameter(path);
    const char *v = e ? e->Attribute(name) : nullptr;
    return v ? v : "<none>";
}

// Loads the built-in layout anew for each test, so edits made by one test do not reach the next.
// The result of SetXML is kept because one test checks it.
class MinimalLayout : public ::testing::Test {
protected:
    void SetUp() override { productArea = layout.SetXML(kMinimalLayout); }
    NvramLayout layout;
    int productArea = 0;
};

}  // namespace

// Lookups in the built-in layout: the paths leave out s_nvram_parameter, and doubled, leading or
// trailing slashes make no difference.
TEST_F(MinimalLayout, ProductAreaVersionAndParameters)
{
    // The crc is at offset 54 and is 2 bytes long, so the product area ends at 54 + 2 = 56.
    EXPECT_EQ(56, productArea);
    EXPECT_EQ(0, layout.GetNVRAMVersion());
    ASSERT_NE(nullptr, layout.GetXMLnvramElement());
    EXPECT_STREQ("s_nvram_parameter", layout.GetXMLnvramElement()->Name());

    // For an array, max is the highest index and not the count: pcb_ident has max 29 and so 30
    // bytes, at offsets 3 to 32, and esn follows at 33.
    struct Row {
        const char *path;
        eParamTypes type;
        bool array;
        int max, size, offset;
    } rows[] = {
        {"product/beacon_model_code", eParam_uint16_t, false, 0, 2, 0},
        {"product//nvram_layout_version", eParam_uint8_t, false, 0, 1, 2},
        {"product/pcb_ident", eParam_String, true, 29, 30, 3},
        {"/product/esn/", eParam_String, true, 14, 15, 33},
        {"product/mod_level", eParam_String, true, 3, 4, 48},
        {"product/crc", eParam_uint16_t, false, 0, 2, 54},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.path);
        tParamInfo info;
        // A null buffer of length 0 asks for the attributes alone, with no default bytes decoded.
        ASSERT_EQ(0, layout.GetParameterAttributes(r.path, info, nullptr, 0));
        EXPECT_EQ(r.type, info.Type);
        EXPECT_EQ(r.array, info.Array);
        EXPECT_EQ(r.max, info.Max);
        EXPECT_EQ(r.size, info.Size);
        EXPECT_EQ(r.offset, info.Offset);
        // "userScope" with a capital S is not the access attribute.
        EXPECT_EQ(UserDefaultAccess, info.userScope);
    }
    tParamInfo info;
    // A missing parameter in a known group and a group this layout lacks both give -1.
    EXPECT_EQ(-1, layout.GetParameterAttributes("product/missing", info, nullptr, 0));
    EXPECT_EQ(-1, layout.GetParameterAttributes("perm", info, nullptr, 0));
    // A path made of nothing but slashes names no child, so the lookup stays at the root element.
    EXPECT_EQ(layout.GetXMLnvramElement(), layout.LocateNamedParameter("//"));
}

// The area is the product crc's offset plus its 2 bytes, as in 100 + 2 = 102; a crc in another
// group, or an offset that is no number or is negative, gives -1. The version is read apart from
// the area: a menuset without s_nvram_parameter still reports version 4, while text that does not
// parse reports 0.
TEST(LayoutSetXML, ProductAreaOnlyFromProductCrcAndFailedParseClearsTheModel)
{
    NvramLayout layout;
    struct Row {
        std::string text;
        int area;
        int version;
        bool hasRoot;
    } rows[] = {
        {layoutWith("<crc offset=\"54\"/>"), -1, 7, true},  // crc outside product
        {"<menuset version=\"3\"><s_nvram_parameter><product><crc offset=\"100\"/></product>"
         "</s_nvram_parameter></menuset>",
         102, 3, true},
        {"<menuset version=\"3\"><s_nvram_parameter><product><crc offset=\"x\"/></product>"
         "</s_nvram_parameter></menuset>",
         -1, 3, true},
        {"<menuset version=\"3\"><s_nvram_parameter><product><crc offset=\"-3\"/></product>"
         "</s_nvram_parameter></menuset>",
         -1, 3, true},
        {"<menuset version=\"4\"><other/></menuset>", -1, 4, false},
        {"<menuset version=\"5\"><s_nvram_parameter>", -1, 0, false},  // does not parse
        {"", -1, 0, false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.text);
        // The built-in layout goes in before each row, so a root, version or parameter left over
        // from it would show up in the checks below.
        ASSERT_EQ(56, layout.SetXML(kMinimalLayout));
        EXPECT_EQ(r.area, layout.SetXML(r.text.c_str()));
        EXPECT_EQ(r.version, layout.GetNVRAMVersion());
        EXPECT_EQ(r.hasRoot, layout.GetXMLnvramElement() != nullptr);
        // No row has an esn, so finding one would mean the previous layout was still there.
        EXPECT_EQ(nullptr, layout.LocateNamedParameter("product/esn"));
    }
    // A null text is refused with -1 and leaves no root behind, like text that does not parse.
    EXPECT_EQ(-1, layout.SetXML(nullptr));
    EXPECT_EQ(nullptr, layout.GetXMLnvramElement());
}

// The same attribute is read in two ways. Letters add bits: "12u" shows u as 0x001, so S brings
// 0x030 in "uS" = 0x031. A leading number is taken as the userScope itself but gives no access
// bits, hence 12 beside 0x001. An empty or absent attribute falls back to the defaults, 0xD55 for
// userScope and the caller's 0x7 for the bits; an unknown letter such as "x" does not, and gives 0
// in both.
TEST(LayoutAttributes, UserScope)
{
    struct Row {
        const char *attribute;  // nullptr: no userscope attribute
        int userScope;          // tParamInfo::userScope
        unsigned accessBits;    // GetXMLAccessBits with default 0x7
    } rows[] = {
        {"uS", 0x031, 0x031}, {"3", 3, 0},          {"", 0xD55, 0x7},   {"x", 0, 0},
        {nullptr, 0xD55, 0x7}, {"NF-", 0xF00, 0xF00}, {"-1", -1, 0},     {"12u", 12, 0x001},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.attribute ? r.attribute : "(absent)");
        std::string p = "<p offset=\"1\" datatype=\"uint8_t\"";
        if (r.attribute)
            p += std::string(" userscope=\"") + r.attribute + "\"";
        NvramLayout layout;
        layout.SetXML(layoutWith(p + "/>").c_str());
        XMLElement *e = layout.LocateNamedParameter("t/p");
        ASSERT_NE(nullptr, e);
        tParamInfo info;
        layout.GetParameterInfo(e, info, nullptr, 0);
        EXPECT_EQ(r.userScope, static_cast<int>(info.userScope));
        // The 0x7 passed here is the caller's default, which comes back just for the rows with an
        // empty or absent attribute.
        EXPECT_EQ(r.accessBits, layout.GetXMLAccessBits(e, 0x7));
    }
}

// Size is the element size times max + 1 for an array, so uint32_t with max 3 gives 4 * 4 = 16,
// and max -1 gives 0. Without an array max is ignored. Only the exact text "yes" makes an array,
// so "Yes" with max 4 stays one char. An unknown type counts one byte per element, giving 5 for
// float with max 4. A product too large for an int stops at 2147483647.
TEST(LayoutAttributes, DataTypeArrayAndSize)
{
    struct Row {
        const char *attributes;
        eParamTypes type;
        bool array;
        int size;
    } rows[] = {
        {"datatype=\"bool\"", eParam_Boolean, false, 1},
        {"datatype=\"uint32_t\" array=\"yes\" max=\"3\"", eParam_uint32_t, true, 16},
        {"datatype=\"int16_t\" array=\"no\" max=\"9\"", eParam_int16_t, false, 2},
        {"datatype=\"int32_t\"", eParam_int32_t, false, 4},
        {"datatype=\"int8_t\" array=\"yes\" max=\"0\"", eParam_int8_t, true, 1},
        {"datatype=\"uint8_tx\"", eParam_uint8_t, false, 1},  // matched by prefix
        {"datatype=\"float\" array=\"yes\" max=\"4\"", eParam_Unknown, true, 5},
        {"datatype=\"char\" array=\"Yes\" max=\"4\"", eParam_String, false, 1},
        {"array=\"yes\" max=\"-1\"", eParam_Unknown, true, 0},
        {"datatype=\"uint32_t\" array=\"yes\" max=\"2147483647\"", eParam_uint32_t, true,
         2147483647},  // does not wrap
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.attributes);
        NvramLayout layout;
        // The offset, min, base and step are the same in all rows, which shows that they are read
        // whatever the type, an unknown one included.
        layout.SetXML(layoutWith(std::string("<p offset=\"5\" ") + r.attributes +
                                 " min=\"-2\" base=\"10\" step=\"3\"/>")
                          .c_str());
        tParamInfo info;
        ASSERT_EQ(0, layout.GetParameterAttributes("t/p", info, nullptr, 0));
        EXPECT_EQ(r.type, info.Type);
        EXPECT_EQ(r.array, info.Array);
        EXPECT_EQ(r.size, info.Size);
        EXPECT_EQ(5, info.Offset);
        EXPECT_EQ(-2, info.Min);
        EXPECT_EQ(10, info.Base);
        EXPECT_EQ(3, info.Step);
    }
}

// Decoding needs a 0x or 0X prefix; without it, or with no digits after it, no bytes come out.
// Digits that are not hex count as zero, so "0xZZ" still yields one byte. The count returned is
// the smallest of the bytes in the text, the parameter's Size and the caller's buffer length.
TEST(LayoutValues, DecodeDefaultAndValue)
{
    struct Row {
        const char *text;
        int size;    // array max + 1 of a uint8_t array
        int maxLen;  // caller's buffer length
        std::vector<BYTE> expected;
    } rows[] = {
        {"0x0A0b", 4, 8, bytes({0x0A, 0x0B})},
        {"A0", 4, 8, {}},
        {"0X41", 4, 8, bytes({0x41})},
        {"0x123", 4, 8, bytes({0x12, 0x30})},  // a lone last digit is a high nibble
        {"0xZZ", 4, 8, bytes({0x00})},
        {"0x010203", 2, 8, bytes({0x01, 0x02})},  // limited by Size
        {"0x010203", 4, 1, bytes({0x01})},        // limited by the buffer
        {"0x01", 4, 0, {}},
        {"0x", 4, 8, {}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.text);
        NvramLayout layout;
        // The same text goes into default and value, so one row checks both readers. Max is one
        // less than the wanted size because it is the last index.
        std::string p = "<p offset=\"1\" array=\"yes\" datatype=\"uint8_t\" max=\"" +
                        std::to_string(r.size - 1) + "\" default=\"" + r.text + "\" value=\"" +
                        r.text + "\"/>";
        layout.SetXML(layoutWith(p).c_str());
        XMLElement *e = layout.LocateNamedParameter("t/p");
        ASSERT_NE(nullptr, e);
        tParamInfo info;
        // The 0xEE fill marks bytes not written, so a decoder that reports fewer bytes than it
        // stored can be caught.
        std::vector<BYTE> buf(8, 0xEE);
        // GetParameterInfo decodes the default attribute, while the call with true further down
        // decodes value; false would pick the default there too.
        int n = layout.GetParameterInfo(e, info, buf.data(), r.maxLen);
        EXPECT_EQ(r.expected, std::vector<BYTE>(buf.begin(), buf.begin() + n));
        std::vector<BYTE> val(8, 0xEE);
        n = layout.GetDefaultOrValueParameterInfo(e, &info, true, val.data(), r.maxLen);
        EXPECT_EQ(r.expected, std::vector<BYTE>(val.begin(), val.begin() + n));
        // The byte just behind the reported count must still hold the fill. At most 4 bytes are
        // expected in a buffer of 8, so the index stays inside it.
        EXPECT_EQ(0xEE, val[n]);
    }
    NvramLayout layout;
    layout.SetXML(kMinimalLayout);
    XMLElement *esn = layout.LocateNamedParameter("product/esn");
    tParamInfo info;
    BYTE buf[4];
    EXPECT_EQ(0, layout.GetParameterInfo(esn, info, buf, sizeof buf));  // no default
    // This parameter has no value either, and a null buffer is accepted even with a length of 4.
    EXPECT_EQ(0, layout.GetDefaultOrValueParameterInfo(esn, &info, true, nullptr, 4));
}

// Bytes become "0x" and upper-case hex digits, two for each byte. The element pointer belongs to
// the layout's document, so it must not be used after another SetXML.
TEST_F(MinimalLayout, EncodeValueAndDefault)
{
    XMLElement *code = layout.LocateNamedParameter("product/beacon_model_code");
    tParamInfo info;
    // Fills info.Size with 2, the limit that cuts the three bytes below down to 0xAB0C.
    layout.GetParameterInfo(code, info, nullptr, 0);
    const BYTE data[] = {0xab, 0x0c, 0xff};
    layout.SetParameterInfo(code, info, data, 3);  // Size 2 limits
    EXPECT_EQ("0xAB0C", attr(layout, "product/beacon_model_code", "value"));
    // With false the default is written instead of the value, and a length below Size stores just
    // that many bytes.
    layout.SetDefaultOrValueParameterInfo(code, &info, false, data, 1);
    EXPECT_EQ("0xAB", attr(layout, "product/beacon_model_code", "default"));
    // Null data leaves the default as it was, although the length given is 2.
    layout.SetDefaultOrValueParameterInfo(code, &info, false, nullptr, 2);
    EXPECT_EQ("0xAB", attr(layout, "product/beacon_model_code", "default"));

    // Setting by name also marks the parameter with edited="1". The three characters are stored as
    // their codes, 53 4E 31, without a terminating zero.
    layout.SetNamedXML_Value("product/esn", reinterpret_cast<const BYTE *>("SN1"), 3);
    EXPECT_EQ("0x534E31", attr(layout, "product/esn", "value"));
    EXPECT_EQ("1", attr(layout, "product/esn", "edited"));
    layout.SetNamedXML_Value("product/nothing", data, 3);  // no effect, no crash

    layout.SetParameterAttribute(code, "base", 16);
    layout.GetParameterInfo(code, info, nullptr, 0);
    EXPECT_EQ(16, info.Base);
    layout.DeleteParameterAttribute(code, "base");
    // Deleting removes the attribute altogether, so it reads as absent and not as empty.
    layout.DeleteParameterAttribute(code, "value");
    EXPECT_EQ("<none>", attr(layout, "product/beacon_model_code", "base"));
    EXPECT_EQ("<none>", attr(layout, "product/beacon_model_code", "value"));
}

// A line is a path starting with s_nvram_parameter, a comma and a hex value, and it counts only
// once its carriage return is there. A path without that root, or to an unknown parameter, changes
// nothing.
TEST_F(MinimalLayout, MergeValueLines)
{
    // The value is cut to Size: 18 bytes for the esn become 15. It also ends at a control
    // character, so 0x41, \x01 and 2 leaves 0x41; the literal is split there because \x012 would
    // be read as one escape. A value without 0x is still merged, as a bare "0x". The noclear line
    // must match whole, a trailing space spoils it, and lines after it are still merged.
    struct Row {
        std::string text;
        const char *esnValue;      // "value" of product/esn afterwards
        const char *modLevelValue; // "value" of product/mod_level afterwards
        bool noclear;
    } rows[] = {
        {"s_nvram_parameter//product/esn,0x414243\r", "0x414243", "<none>", false},
        // Each field stays inside its line: the second line is merged as well.
        {"s_nvram_parameter//product/esn,0x41,note\r\ns_nvram_parameter//product/mod_level,"
         "0x31323334,x\r\n",
         "0x41", "0x31323334", false},
        {"s_nvram_parameter//product/esn,0x4142", "<none>", "<none>", false},  // no CR
        {"s_nvram_parameter//product/esn,0x4142\n", "<none>", "<none>", false},
        {"s_nvram_parameter//product/esn,0x414243444546474849505152535455565758\r",
         "0x414243444546474849505152535455", "<none>", false},  // Size 15
        {"s_nvram_parameter//product/esn,0x41\x01" "2\r", "0x41", "<none>", false},
        {"s_nvram_parameter//product/esn,4142\r", "0x", "<none>", false},
        {"s_nvram_parameter//product/nothing,0x41\r"
         "product/esn,0x41\r",
         "<none>", "<none>", false},
        {"\n\nnoclear\r\ns_nvram_parameter//product/esn,0x5A\r", "0x5A", "<none>", true},
        {"noclear \r", "<none>", "<none>", false},
        {"noclear", "<none>", "<none>", false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.text);
        ASSERT_EQ(56, layout.SetXML(kMinimalLayout));
        // The copy proves that the merge leaves the caller's text as it was, with no separators
        // overwritten while it splits the lines.
        const std::string before = r.text;
        EXPECT_EQ(r.noclear, layout.MergeCSV(r.text.data(), static_cast<int>(r.text.size())));
        EXPECT_EQ(before, r.text);
        EXPECT_EQ(r.esnValue, attr(layout, "product/esn", "value"));
        EXPECT_EQ(r.modLevelValue, attr(layout, "product/mod_level", "value"));
        // The edited mark appears exactly when a value was stored, the bare "0x" included.
        EXPECT_EQ(std::string(r.esnValue) == "<none>" ? "<none>" : "1",
                  attr(layout, "product/esn", "edited"));
    }

    // Only length bytes count: the carriage return behind them is not seen.
    const std::string text = "s_nvram_parameter//product/esn,0x4142\r";
    // Reloads the layout, since the last table row ran on the same object.
    ASSERT_EQ(56, layout.SetXML(kMinimalLayout));
    layout.MergeCSV(text.data(), static_cast<int>(text.size()) - 1);
    EXPECT_EQ("<none>", attr(layout, "product/esn", "value"));
    EXPECT_FALSE(layout.MergeCSV(nullptr, 10));
    EXPECT_FALSE(layout.MergeCSV(text.data(), -1));
}

// A parameter can be requested if its Size is 1 to 255 bytes. The limit is in bytes, not elements:
// 64 uint32_t values make 4 * 64 = 256 and are refused, as is a char array of 256. Groups and the
// root are refused too, while a leaf inside a nested group is found.
TEST(LayoutRequests, OnlyParametersWithAFrameSizedField)
{
    NvramLayout layout;
    layout.SetXML(layoutWith("<c255 offset=\"10\" array=\"yes\" datatype=\"char\" max=\"254\"/>"
                             "<c256 offset=\"10\" array=\"yes\" datatype=\"char\" max=\"255\"/>"
                             "<w256 offset=\"10\" array=\"yes\" datatype=\"uint32_t\" max=\"63\"/>"
                             "<empty offset=\"10\" array=\"yes\" datatype=\"char\" max=\"-1\"/>"
                             "<huge offset=\"10\" array=\"yes\" datatype=\"int16_t\" "
                             "max=\"2147483647\"/>"
                             "<one offset=\"12\" datatype=\"int8_t\"/>"
                             "<sub><leaf offset=\"20\" datatype=\"uint16_t\"/></sub>")
                      .c_str());
    struct Row {
        const char *path;
        int result;
        int size, offset;
    } rows[] = {
        {"t/c255", 0, 255, 10}, {"t/one", 0, 1, 12},   {"t/sub/leaf", 0, 2, 20},
        {"t/c256", -1, 0, 0},   {"t/w256", -1, 0, 0},  {"t/empty", -1, 0, 0},
        {"t/huge", -1, 0, 0},   {"t", -1, 0, 0},       {"t/sub", -1, 0, 0},
        {"", -1, 0, 0},         {"/", -1, 0, 0},       {"t/nothing", -1, 0, 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.path);
        tParamInfo info{};
        // No row expects a size of -7, so it shows whether a refused lookup wrote to the caller's
        // info.
        info.Size = -7;
        EXPECT_EQ(r.result, layout.FindRequestParameter(r.path, info));
        if (r.result == 0) {
            EXPECT_EQ(r.size, info.Size);
            EXPECT_EQ(r.offset, info.Offset);
        } else {
            EXPECT_EQ(-7, info.Size);  // left untouched
        }
    }
    // A layout that has never been given any XML must answer -1 as well.
    NvramLayout empty;
    tParamInfo info;
    EXPECT_EQ(-1, empty.FindRequestParameter("t/one", info));
}

// GetXML copies from a given offset and returns the number of bytes copied, so a caller with a
// small buffer adds up the results until it gets 0.
TEST_F(MinimalLayout, PrintInPiecesAndBounds)
{
    const std::string whole = printed(layout);
    const long size = static_cast<long>(whole.size());
    ASSERT_GT(size, 100);
    EXPECT_EQ('\0', whole.back());

    std::string pieces;
    BYTE buf[64];
    long offset = 0;
    // The offset moves on by what was returned and not by the buffer size, because the last piece
    // may be shorter than 64 bytes.
    for (long n; (n = layout.GetXML(buf, offset, sizeof buf)) > 0; offset += n)
        pieces.append(reinterpret_cast<char *>(buf), static_cast<size_t>(n));
    EXPECT_EQ(whole, pieces);

    // An offset at or behind the end, a negative offset, a length of zero or less and a null
    // buffer all copy nothing.
    EXPECT_EQ(0, layout.GetXML(buf, size, sizeof buf));
    EXPECT_EQ(0, layout.GetXML(buf, size + 5, sizeof buf));
    EXPECT_EQ(0, layout.GetXML(buf, -1, sizeof buf));
    EXPECT_EQ(0, layout.GetXML(buf, 0, 0));
    EXPECT_EQ(0, layout.GetXML(buf, 0, -4));
    EXPECT_EQ(0, layout.GetXML(nullptr, 0, 10));

    // Offset 0 prints afresh: a change made after the last print shows up.
    layout.SetNamedXML_Value("product/GNSS_Fitted", reinterpret_cast<const BYTE *>("\x01"), 1);
    // The 64 spare bytes make room for the added value="0x01" and edited="1", 24 characters with
    // their leading spaces; the string is then cut to what was printed.
    std::string again(static_cast<size_t>(size + 64), '\0');
    long n = layout.GetXML(reinterpret_cast<BYTE *>(&again[0]), 0, static_cast<long>(again.size()));
    again.resize(static_cast<size_t>(n));
    // The size is asked for after the print, so it must already include the new attributes.
    EXPECT_EQ(layout.GetXMLSize(), n);
    EXPECT_NE(std::string::npos, again.find("value=\"0x01\""));
}

// Prints one layout, loads the result into a second and compares the two, with nested groups, an
// escaped character, letter and number scopes, a default and a negative minimum.
TEST(LayoutPrint, PrintedLayoutParsesToTheSameParameters)
{
    const std::string text =
        "<?xml version=\"1.0\"?>\n<menuset version=\"12\">\n<!-- note -->\n<s_nvram_parameter>\n"
        " <product>\n"
        "  <esn offset=\"33\" array=\"yes\" datatype=\"char\" min=\"0\" max=\"14\" "
        "desc=\"Serial &amp; more\" userscope=\"uSF\" value=\"0x41\" edited=\"1\"/>\n"
        "  <crc offset=\"54\" array=\"no\" datatype=\"uint16_t\" min=\"0\" max=\"0\"/>\n"
        " </product>\n"
        " <perm>\n  <LiveCode>\n"
        "   <code offset=\"100\" array=\"yes\" datatype=\"uint8_t\" min=\"0\" max=\"29\" "
        "desc=\"Live code\" userscope=\"3\" default=\"0x0102\" base=\"16\" step=\"2\"/>\n"
        "  </LiveCode>\n"
        "  <squelch_upper offset=\"140\" array=\"no\" datatype=\"int32_t\" min=\"-5\" max=\"90\"/>\n"
        " </perm>\n"
        "</s_nvram_parameter>\n</menuset>\n";
    NvramLayout first;
    ASSERT_EQ(56, first.SetXML(text.c_str()));
    NvramLayout second;
    ASSERT_EQ(56, second.SetXML(printed(first).c_str()));
    EXPECT_EQ(12, second.GetNVRAMVersion());

    const char *paths[] = {"product/esn", "product/crc", "perm/LiveCode/code", "perm/squelch_upper"};
    for (const char *path : paths) {
        SCOPED_TRACE(path);
        tParamInfo a, b;
        // Both buffers start zeroed, so all 32 bytes can be compared even where a parameter has no
        // default, or one shorter than the buffer.
        BYTE da[32] = {}, db[32] = {};
        ASSERT_EQ(0, first.GetParameterAttributes(path, a, da, sizeof da));
        ASSERT_EQ(0, second.GetParameterAttributes(path, b, db, sizeof db));
        EXPECT_EQ(a.Type, b.Type);
        EXPECT_EQ(a.Array, b.Array);
        EXPECT_EQ(a.Min, b.Min);
        EXPECT_EQ(a.Max, b.Max);
        EXPECT_EQ(a.Size, b.Size);
        EXPECT_EQ(a.Offset, b.Offset);
        EXPECT_EQ(a.Base, b.Base);
        EXPECT_EQ(a.Step, b.Step);
        EXPECT_EQ(a.userScope, b.userScope);
        EXPECT_EQ(0, memcmp(da, db, sizeof da));
        for (const char *name : {"value", "edited", "desc"})
            EXPECT_EQ(attr(first, path, name), attr(second, path, name));
    }
    // The entity must be escaped again when printed, or the second parse would not give back the
    // plain ampersand.
    EXPECT_EQ("Serial & more", attr(second, "product/esn", "desc"));
    tParamInfo esn;
    ASSERT_EQ(0, second.GetParameterAttributes("product/esn", esn, nullptr, 0));
    // The scope "uSF" is the 0x031 of "uS" with 0x300 added by F.
    EXPECT_EQ(0x331, static_cast<int>(esn.userScope));
}
