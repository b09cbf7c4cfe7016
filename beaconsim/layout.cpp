/*
 * Turns an XML description of NVRAM parameters into a Layout: fields with path, offset, size and
 * default bytes. loadLayout() picks the text from a file or the built-in copy, parseLayout()
 * checks it and derives the sizes, and walk() descends through the groups. Failures are reported
 * in the error text, and ok is set to true only after the last step.
 */
#include "layout.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <tinyxml2.h>

namespace beaconsim {
namespace detail {

extern const char builtinLayout[];
extern const size_t builtinLayoutSize;

// Matches by prefix, so a type such as "uint8_t[4]" gives the width of one element. An unknown
// type counts as one byte.
int datatypeWidth(const std::string &t)
{
    static const struct {
        const char *name;
        int width;
    } types[] = {{"uint8_t", 1}, {"uint16_t", 2}, {"uint32_t", 4}, {"int8_t", 1},
                 {"int16_t", 2}, {"int32_t", 4},  {"char", 1},     {"bool", 1}};
    for (const auto &ty : types)
        if (t.compare(0, std::strlen(ty.name), ty.name) == 0)
            return ty.width;
    return 1;
}

static int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

static std::vector<uint8_t> decodeDefault(const char *text, int size)
{
    // The result has exactly size bytes whatever the text holds, and the code that copies defaults
    // into an image relies on that. For size 4, "0x1A2" gives 1A 20 00 00; longer text is cut.
    std::vector<uint8_t> out(static_cast<size_t>(size), 0);
    if (!text || std::strlen(text) < 2 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
        return out;
    const char *p = text + 2;
    for (int i = 0; i < size && *p; ++i) {
        int hi = hexValue(*p++);
        int lo = *p ? hexValue(*p++) : 0;
        out[static_cast<size_t>(i)] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return out;
}

static void walk(const tinyxml2::XMLElement *group, const std::string &prefix, Layout &l)
{
    for (const tinyxml2::XMLElement *e = group->FirstChildElement(); e; e = e->NextSiblingElement()) {
        std::string path = prefix.empty() ? e->Name() : prefix + "/" + e->Name();
        const tinyxml2::XMLAttribute *first = e->FirstAttribute();
        // An element is a parameter only if offset is its first attribute; otherwise it is a group
        // to descend into.
        if (!first || std::strcmp(first->Name(), "offset") != 0) {
            walk(e, path, l);
            continue;
        }
        Field f;
        f.path = path;
        f.offset = e->IntAttribute("offset", -1);
        const char *array = e->Attribute("array");
        f.array = array && std::strcmp(array, "yes") == 0;
        const char *type = e->Attribute("datatype");
        f.datatype = type ? type : "";
        // max is the highest index, so max="15" means 16 elements, or 32 bytes of uint16_t.
        int count = f.array ? e->IntAttribute("max", 0) + 1 : 1;
        f.size = datatypeWidth(f.datatype) * std::max(count, 1);
        // A missing offset reads as -1 and is refused here. The upper limit keeps fields below the
        // marker addresses in Device::act().
        if (f.offset < 0 || f.offset + f.size > 0x8000) {
            l.error = "parameter " + path + " has no usable offset";
            return;
        }
        f.defaultValue = decodeDefault(e->Attribute("default"), f.size);
        l.fields.push_back(f);
    }
}

Layout parseLayout(const std::string &text)
{
    Layout l;
    tinyxml2::XMLDocument doc;
    if (doc.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS) {
        l.error = std::string("layout does not parse: ") + doc.ErrorStr();
        return l;
    }
    const tinyxml2::XMLElement *root = doc.FirstChildElement("menuset");
    const tinyxml2::XMLElement *nv = root ? root->FirstChildElement("s_nvram_parameter") : nullptr;
    if (!nv) {
        l.error = "layout has no menuset/s_nvram_parameter";
        return l;
    }
    l.version = root->IntAttribute("version", 0);
    walk(nv, "", l);
    if (!l.error.empty())
        return l;
    if (l.fields.empty()) {
        l.error = "layout holds no parameter";
        return l;
    }
    // The end of the furthest field, so gaps between fields count as NVRAM.
    for (const Field &f : l.fields)
        l.nvramSize = std::max(l.nvramSize, f.offset + f.size);
    // The product area runs from address 0 to two bytes past the start of product/crc.
    if (const Field *crc = l.find("product/crc"))
        l.productAreaSize = crc->offset + 2;
    std::vector<const Field *> sorted;
    for (const Field &f : l.fields)
        sorted.push_back(&f);
    std::sort(sorted.begin(), sorted.end(),
              [](const Field *a, const Field *b) { return a->offset < b->offset; });
    // Compares neighbours in offset order: 4 bytes at 10 end at 14 and overlap a field at 12. This
    // is noted in overlaps but does not make the layout fail.
    for (size_t i = 1; i < sorted.size(); ++i)
        if (sorted[i - 1]->offset + sorted[i - 1]->size > sorted[i]->offset)
            l.overlaps.push_back(sorted[i - 1]->path + " overlaps " + sorted[i]->path);
    l.ok = true;
    return l;
}

Layout loadLayout(const std::string &path)
{
    // The size is passed along, so the built-in text needs no terminating zero.
    if (path.empty())
        return parseLayout(std::string(builtinLayout, builtinLayoutSize));
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Layout l;
        l.error = "cannot read layout file " + path;
        return l;
    }
    std::ostringstream s;
    s << in.rdbuf();
    return parseLayout(s.str());
}

// The pointer refers into fields, so it is valid only while the Layout lives and the list is
// unchanged.
const Field *Layout::find(const std::string &path) const
{
    for (const Field &f : fields)
        if (f.path == path)
            return &f;
    return nullptr;
}

std::vector<uint8_t> Layout::defaultImage() const
{
    // Gaps stay zero, and where fields overlap the later one in the list wins. nvramSize must
    // cover the end of each field, as parseLayout() sets it.
    std::vector<uint8_t> img(static_cast<size_t>(nvramSize), 0);
    for (const Field &f : fields)
        std::copy(f.defaultValue.begin(), f.defaultValue.end(), img.begin() + f.offset);
    return img;
}

} // namespace detail
} // namespace beaconsim
