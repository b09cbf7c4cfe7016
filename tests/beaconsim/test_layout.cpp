// The sample layout nv_56.xml and the simulator's reading of layouts.
#include "beaconsim.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

using namespace beaconsim;

namespace {

std::string sampleLayoutPath()
{
    // getenv gives null for an unset variable, and a std::string can't be built from null, hence
    // the fallback to an empty prefix. The path is then "/data/xml/nv_56.xml" from the root
    // directory.
    const char *src = std::getenv("VESSORA_SOURCE_DIR");
    return std::string(src ? src : "") + "/data/xml/nv_56.xml";
}

std::string writeFile(const std::string &name, const std::string &text)
{
    // The temporary stream is flushed and closed at the end of this statement, so the text is
    // complete on disk before the caller hands the name to a Simulator. A relative name lands in
    // the working directory and replaces an earlier file of that name.
    std::ofstream(name) << text;
    return name;
}

} // namespace

TEST(BeaconsimLayout, SampleLayoutHoldsEveryPathTheProgramUses)
{
    Options o;
    o.layoutPath = sampleLayoutPath();
    Simulator sim(o);
    // The constructor has already read the layout, so errors show without start(). Stopping here
    // also keeps the field() pointers below from being dereferenced after a failed load.
    ASSERT_EQ(sim.lastError(), "");
    EXPECT_EQ(sim.layoutVersion(), 56);
    const char *paths[] = {
        "product/beacon_model_code", "product/nvram_layout_version", "product/pcb_ident", "product/esn",
        "product/mod_level", "product/pcb_build_issue", "product/GNSS_Fitted", "product/crc",
        "perm/LiveCode/code", "perm/leoChan", "perm/homerChan", "perm/squelch_upper", "perm/squelch_lower",
        "perm/GNSS_System_Enable", "perm/filler_1", "param/VHF/gps_enable", "param/liveMode/leo_enable",
        "param/liveMode/homer_enable", "param/liveMode/morse_chars", "param/liveMode/liveModeTest",
        "param/liveMode/vdr_start", "param/liveMode/live_usage_fail_limite_mn", "param/AIS/ais_enable",
        "param/AIS/MMSI", "param/GNSStest/longSelfTestCountLimit", "history/ProductLifeLog/TotalSystemTicks",
        "history/ProductLifeLog/longSelfTestCount", "history/ProductLifeLog/nbOfCONFtestPassed",
        "history/ProductLifeLog/nbOfCONFtestFailed", "history/FuelGaugeLog/BatTotalSystem_ticks"};
    for (const char *p : paths)
        EXPECT_NE(sim.field(p), nullptr) << p;

    // The version is read through the built-in minimal layout: field 1 at offset 2, one byte.
    ASSERT_GE(sim.fields().size(), 2u);
    EXPECT_EQ(sim.fields()[1].path, "product/nvram_layout_version");
    // 0x38 is 56, so the byte stored in the image agrees with the version reported by
    // layoutVersion().
    EXPECT_EQ(sim.value("product/nvram_layout_version"), std::vector<uint8_t>{0x38});
    EXPECT_EQ(sim.field("product/nvram_layout_version")->offset, 2);
    // This 56 is a count of bytes, not the layout version.
    EXPECT_EQ(sim.productAreaSize(), 56);
    EXPECT_EQ(sim.field("perm/LiveCode/code")->size, 30);
    EXPECT_EQ(sim.field("product/esn")->size, 15);

    // No two fields share a byte, and the fields follow one another (the main window sizes a
    // field by the distance to the next one).
    auto f = sim.fields();
    // Equality catches gaps as well as overlaps. For i = 1 the first field has to end at 2, where
    // product/nvram_layout_version starts.
    for (size_t i = 1; i < f.size(); ++i)
        EXPECT_EQ(f[i - 1].offset + f[i - 1].size, f[i].offset) << f[i - 1].path << " / " << f[i].path;
}

TEST(BeaconsimLayout, BuiltInLayoutIsTheSampleFile)
{
    Options a, b;
    a.layoutPath = sampleLayoutPath();
    // With layoutPath left unset, the simulator falls back to its built-in layout.
    Simulator fromFile(a), builtIn(b);
    EXPECT_EQ(fromFile.image(), builtIn.image());
    EXPECT_EQ(fromFile.fields().size(), builtIn.fields().size());
}

TEST(BeaconsimLayout, DefaultsAndStartValuesFillTheImage)
{
    Options o;
    // Defaults are stored high byte first, so 0x3412 becomes 34 12. For an array, min and max are
    // the first and last index: 0 to 3 gives four bytes, and the default fills just the first,
    // giving 41 00 00 00. The crc has no default and stays zero.
    o.layoutPath = writeFile("small.xml",
                             "<menuset version=\"7\"><s_nvram_parameter><product>"
                             "<a offset=\"0\" array=\"no\" datatype=\"uint16_t\" min=\"0\" max=\"0\" default=\"0x3412\"/>"
                             "<s offset=\"2\" array=\"yes\" datatype=\"char\" min=\"0\" max=\"3\" default=\"0x41\"/>"
                             "<crc offset=\"6\" array=\"no\" datatype=\"uint16_t\" min=\"0\" max=\"0\"/>"
                             "</product><history><n offset=\"8\" array=\"no\" datatype=\"uint32_t\" min=\"0\" max=\"0\" "
                             "desc=\"x\" default=\"0x01020304\"/></history></s_nvram_parameter></menuset>");
    // A start value shorter than its field replaces the leading bytes only: 01 02 03 04 becomes 09
    // 09 03 04.
    o.values["history/n"] = {9, 9};
    Simulator sim(o);
    ASSERT_EQ(sim.lastError(), "");
    EXPECT_EQ(sim.layoutVersion(), 7);
    // The product area ends after crc, 6 + 2 = 8; the four bytes of history/n bring the whole
    // memory to 12.
    EXPECT_EQ(sim.productAreaSize(), 8);
    EXPECT_EQ(sim.nvramSize(), 12);
    EXPECT_EQ(sim.image(), (std::vector<uint8_t>{0x34, 0x12, 0x41, 0, 0, 0, 0, 0, 9, 9, 3, 4}));
    // Defaults and start values count as committed from construction on, with no write needed.
    EXPECT_EQ(sim.committedImage(), sim.image());
}

TEST(BeaconsimLayout, UnusableLayoutsRefuseToStart)
{
    // In turn: XML that breaks off, a well-formed file with another root, and a parameter block
    // without fields. Construction succeeds for each; the refusal comes from start(), with the
    // reason in lastError().
    struct Case {
        const char *name;
        const char *text;
    } cases[] = {
        {"broken.xml", "<menuset version=\"1\"><s_nvram_parameter>"},
        {"noroot.xml", "<other/>"},
        {"empty.xml", "<menuset version=\"1\"><s_nvram_parameter/></menuset>"},
    };
    for (const Case &c : cases) {
        Options o;
        o.layoutPath = writeFile(c.name, c.text);
        Simulator sim(o);
        EXPECT_FALSE(sim.start()) << c.name;
        EXPECT_NE(sim.lastError(), "") << c.name;
    }
    Options o;
    o.layoutPath = "no-such-file.xml";
    Simulator sim(o);
    EXPECT_FALSE(sim.start());
    EXPECT_NE(sim.lastError().find("no-such-file.xml"), std::string::npos);
}

// The sample beacon's PCB identification is "text*XX", XX the sum of the text's character codes
// modulo 256 in hex; the option leaves the text without its mark, everything else as it was.
TEST(BeaconsimLayout, SamplePcbIdentCarriesItsChecksumUnlessAskedNotTo)
{
    // Text shorter than its field is padded with zeros, so reading stops at the first one.
    auto text = [](const std::vector<uint8_t> &bytes) {
        std::string t;
        for (uint8_t b : bytes) {
            if (!b)
                break;
            t += static_cast<char>(b);
        }
        return t;
    };
    Options o;
    Simulator sample(o);
    const std::string ident = text(sample.value("product/pcb_ident"));
    const size_t star = ident.find('*');
    ASSERT_NE(star, std::string::npos) << ident;
    unsigned sum = 0;
    // The cast keeps character codes above 127 from being added as negative numbers where char is
    // signed.
    for (size_t i = 0; i < star; ++i)
        sum += static_cast<unsigned char>(ident[i]);
    // Two hex digits and the terminating zero; the modulo keeps the sum within two digits.
    char expected[3];
    std::snprintf(expected, sizeof expected, "%02X", sum % 256);
    EXPECT_EQ(ident.substr(star + 1), expected);
    // Seven digits give 7 * 48 + 15 = 351, and 351 - 256 = 95, which is 0x5F.
    EXPECT_EQ(ident, "0012345*5F");

    o.pcbIdentWithoutChecksum = true;
    Simulator unmarked(o);
    // The expected field is zero from the star onwards, so leftovers of the mark would fail the
    // comparison.
    std::vector<uint8_t> field(sample.field("product/pcb_ident")->size, 0);
    std::copy(ident.begin(), ident.begin() + static_cast<long>(star), field.begin());
    EXPECT_EQ(unmarked.value("product/pcb_ident"), field);
    EXPECT_EQ(unmarked.committedValue("product/pcb_ident"), field);
    // Patching this one field into the marked image shows that the option changes no other byte.
    std::vector<uint8_t> image = sample.image();
    std::copy(field.begin(), field.end(), image.begin() + sample.field("product/pcb_ident")->offset);
    EXPECT_EQ(unmarked.image(), image);

    // Start values still come last.
    o.values["product/pcb_ident"] = {'9', '*', '3', '9', 0};
    // The option is still set in o, yet the mark survives because it came with the start value.
    // '9' is 0x39, so "9*39" carries its right sum.
    Simulator given(o);
    EXPECT_EQ(text(given.value("product/pcb_ident")), "9*39");
}
