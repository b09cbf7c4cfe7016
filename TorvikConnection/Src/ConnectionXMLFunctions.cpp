/*
 * Keeps an NVRAM layout as a tinyxml2 document and treats its attributes as the data: type, size,
 * offset and access are read afresh from the element at each request, and values are written back
 * as hex text. SetXML has to find s_nvram_parameter before path lookups return elements.
 * LocateNamedParameter starts at that node; MergeCSV, SetNamedXML_Value and FindRequestParameter
 * pass its result to GetParameterInfo, whose Size then bounds decoding and encoding. GetXMLSize
 * and GetXML print the edited tree into one shared printer buffer, from which the text is copied
 * out in pieces.
 */
#include "ConnectionXMLFunctions.h"
#include "crc_utils.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

using tinyxml2::XMLElement;

namespace {

// One access letter and the eUserScopeBits it adds: a lower-case letter grants read, its capital
// read and write, so 'm' is 0x004 and 'M' is 0x00C.
struct UserScopeEntry {
    char code;
    unsigned bit;
};

// Access letters of "userscope"; ended by a zero entry.
const UserScopeEntry LookupUserScope[] = {
    {'u', 0x001}, {'U', 0x003}, {'m', 0x004}, {'M', 0x00C}, {'s', 0x010}, {'S', 0x030},
    {'d', 0x040}, {'D', 0x0C0}, {'f', 0x100}, {'F', 0x300}, {'n', 0x400}, {'N', 0xC00},
    {'-', 0},     {0, 0}};

const char kValueLinePrefix[] = "s_nvram_parameter//";
// Must equal the length of kValueLinePrefix without its NUL, since it serves both to compare the
// prefix and to find where the path begins.
const int kValueLinePrefixLen = 19;
// Size of the stack buffer in MergeCSV; hex pairs beyond it are dropped even when the parameter is
// larger.
const int kMergeMaxBytes = 100;

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// A decimal integer at the start of text: optional blanks, an optional sign, at least one digit.
// False when there is none or it does not fit an int.
bool ReadDecimal(const char *text, int &value)
{
    if (!text)
        return false;
    const char *p = text;
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
        ++p;
    // strtol answers 0 when it finds no digits, so a digit is required first; otherwise "abc" or a
    // lone "-" would read as 0. Text after the number is ignored: "12abc" gives 12.
    const char *digits = (*p == '+' || *p == '-') ? p + 1 : p;
    if (!std::isdigit(static_cast<unsigned char>(*digits)))
        return false;
    // strtol sets errno on overflow but does not reset it, so an old ERANGE would reject a good
    // number. The INT_MIN and INT_MAX tests matter where long is wider than int.
    errno = 0;
    long v = std::strtol(p, nullptr, 10);
    if (errno == ERANGE || v < INT_MIN || v > INT_MAX)
        return false;
    value = static_cast<int>(v);
    return true;
}

bool ReadIntAttribute(const XMLElement *elem, const char *name, int &value)
{
    return ReadDecimal(elem->Attribute(name), value);
}

bool HasHexPrefix(const char *text)
{
    return text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
}

// A character that is not a hex digit counts as 0, so it keeps its place and the digits after it
// do not shift.
int HexDigit(char c)
{
    int d = hex_digit_value(c);
    return d < 0 ? 0 : d;
}

// width is the bytes of one element; GetParameterInfo multiplies it by the element count.
struct DataTypeEntry {
    const char *text;
    eParamTypes type;
    int width;
};

// Matched by prefix, first hit wins. No entry begins with another one, but a new name that extends
// an existing one has to stand before it.
const DataTypeEntry kDataTypes[] = {
    {"bool", eParam_Boolean, 1},     {"char", eParam_String, 1},
    {"uint8_t", eParam_uint8_t, 1},  {"uint16_t", eParam_uint16_t, 2},
    {"uint32_t", eParam_uint32_t, 4}, {"int8_t", eParam_int8_t, 1},
    {"int16_t", eParam_int16_t, 2},  {"int32_t", eParam_int32_t, 4}};

}  // namespace

NvramLayout::NvramLayout() : XMLDoc(true, tinyxml2::PRESERVE_WHITESPACE), XML_Printer(nullptr, false)
{
}

int NvramLayout::SetXML(const char *text)
{
    // Reset before parsing because Parse frees the old nodes and would leave this pointer
    // dangling. When parsing fails, lookups then find nothing.
    XMLnvramElement = nullptr;
    XMLnvramVersion = 0;
    if (!text) {
        XMLDoc.Clear();
        return -1;
    }
    if (XMLDoc.Parse(text) != tinyxml2::XML_SUCCESS)
        return -1;
    XMLElement *menuset = XMLDoc.FirstChildElement("menuset");
    if (!menuset)
        return -1;
    int version = 0;
    if (ReadIntAttribute(menuset, "version", version))
        XMLnvramVersion = version;
    XMLnvramElement = menuset->FirstChildElement("s_nvram_parameter");
    if (!XMLnvramElement)
        return -1;
    // From here on a -1 concerns the area size alone: the new layout is already in place and its
    // parameters can be looked up.
    XMLElement *product = XMLnvramElement->FirstChildElement("product");
    XMLElement *crc = product ? product->FirstChildElement("crc") : nullptr;
    int offset = 0;
    // A negative offset gives no area (and would collide with the -1 answer).
    if (!crc || !ReadIntAttribute(crc, "offset", offset) || offset < 0 || offset > INT_MAX - 2)
        return -1;
    // The area ends after the two bytes at the crc offset: offset 126 gives 128.
    return offset + 2;
}

long NvramLayout::GetXMLSize()
{
    // The printer appends, so without this a second print would follow the first in the buffer.
    XML_Printer.ClearBuffer();
    XMLDoc.Print(&XML_Printer);
    return XML_Printer.CStrSize();
}

long NvramLayout::GetXML(BYTE *buffer, long offset, long maxlength)
{
    if (!buffer || offset < 0 || maxlength <= 0)
        return 0;
    // Later pieces come from this same print, so edits made between two calls do not mix into the
    // text, provided GetXMLSize is not called meanwhile. Callers advance offset by the returned
    // count until 0 comes back; the last piece includes the NUL.
    if (offset == 0) {
        XML_Printer.ClearBuffer();
        XMLDoc.Print(&XML_Printer);
    }
    long size = XML_Printer.CStrSize();
    if (offset >= size)
        return 0;
    long count = size - offset;
    if (count > maxlength)
        count = maxlength;
    std::memcpy(buffer, XML_Printer.CStr() + offset, static_cast<size_t>(count));
    return count;
}

XMLElement *NvramLayout::LocateNamedParameter(const char *path)
{
    if (!XMLnvramElement || !path)
        return nullptr;
    XMLElement *elem = XMLnvramElement;
    std::string names(path);
    size_t pos = 0;
    // For "product//esn" the parts start at 0, 8 and 9; the one at 8 is empty and leaves elem
    // where it is. Among siblings of the same name the first is taken.
    while (pos <= names.size()) {
        size_t end = names.find('/', pos);
        if (end == std::string::npos)
            end = names.size();
        if (end > pos) {
            elem = elem->FirstChildElement(names.substr(pos, end - pos).c_str());
            if (!elem)
                return nullptr;
        }
        pos = end + 1;
    }
    return elem;
}

unsigned NvramLayout::GetXMLAccessBits(const XMLElement *elem, unsigned defaultAccess) const
{
    const char *scope = elem ? elem->Attribute("userscope") : nullptr;
    if (!scope || !*scope)
        return defaultAccess;
    // "uM" gives 0x001 | 0x00C = 0x00D. Unknown characters add nothing, and "-" alone gives 0,
    // which is no access, whereas an empty attribute gives the default.
    unsigned bits = 0;
    for (const char *p = scope; *p; ++p) {
        for (const UserScopeEntry *e = LookupUserScope; e->code; ++e) {
            if (e->code == *p) {
                bits |= e->bit;
                break;
            }
        }
    }
    return bits;
}

int NvramLayout::GetParameterInfo(const XMLElement *elem, tParamInfo &info, BYTE *defaultPtr,
                                  int defaultMaxLen) const
{
    // Every field gets a value first, so a missing or unreadable attribute leaves a known one, and
    // a null elem yields Size 0.
    info.Type = eParam_Unknown;
    info.Array = false;
    info.Min = info.Max = info.Base = info.Step = 0;
    info.Size = 0;
    info.Offset = 0;
    info.userScope = UserDefaultAccess;
    if (!elem)
        return 0;

    const char *array = elem->Attribute("array");
    info.Array = array && std::strcmp(array, "yes") == 0;

    info.userScope = static_cast<eUserScopeBits>(GetXMLAccessBits(elem, UserDefaultAccess));
    // A decimal userscope replaces the result of the letters, so this has to run after them: "-1"
    // yields no bits as letters but becomes eAllUserRW here.
    int scope = 0;
    if (ReadIntAttribute(elem, "userscope", scope))
        info.userScope = static_cast<eUserScopeBits>(scope);

    int v = 0;
    if (ReadIntAttribute(elem, "min", v))
        info.Min = v;
    if (ReadIntAttribute(elem, "max", v))
        info.Max = v;
    if (ReadIntAttribute(elem, "base", v))
        info.Base = v;
    if (ReadIntAttribute(elem, "step", v))
        info.Step = v;

    int width = 1;
    // Text after the type name is accepted, so "char[8]" reads as char. A missing or unknown type
    // stays eParam_Unknown and counts one byte per element.
    if (const char *dt = elem->Attribute("datatype")) {
        for (const DataTypeEntry &t : kDataTypes) {
            if (std::strncmp(dt, t.text, std::strlen(t.text)) == 0) {
                info.Type = t.type;
                width = t.width;
                break;
            }
        }
    }
    // Wide arithmetic: a huge max must not wrap into a small or negative size.
    long long size = (info.Array ? static_cast<long long>(info.Max) + 1 : 1) * width;
    // max is the highest index, so a uint16_t array with max 9 takes (9 + 1) * 2 = 20 bytes;
    // without array="yes" max has no effect on the size. A negative max can give a negative Size,
    // for which the decoding and encoding loops handle no bytes.
    if (size > INT_MAX)
        size = INT_MAX;
    if (size < INT_MIN)
        size = INT_MIN;
    info.Size = static_cast<int32_t>(size);

    if (ReadIntAttribute(elem, "offset", v))
        info.Offset = v;

    if (!defaultPtr)
        return 0;
    // Size has to be set by now, because the decoder stops at info->Size bytes.
    return GetDefaultOrValueParameterInfo(elem, &info, false, defaultPtr, defaultMaxLen);
}

int NvramLayout::GetParameterAttributes(const char *path, tParamInfo &info, BYTE *paramPtr,
                                        int paramLen)
{
    XMLElement *elem = LocateNamedParameter(path);
    if (!elem)
        return -1;
    // The count of decoded bytes is dropped; the 0 returned below says just that the path exists.
    GetParameterInfo(elem, info, paramPtr, paramLen);
    return 0;
}

int NvramLayout::GetDefaultOrValueParameterInfo(const XMLElement *elem, const tParamInfo *info,
                                                bool getValue, BYTE *ptr, int maxLen) const
{
    if (!elem || !info || !ptr || maxLen <= 0)
        return 0;
    const char *text = elem->Attribute(getValue ? "value" : "default");
    if (!text || !HasHexPrefix(text))
        return 0;
    const char *p = text + 2;
    int stored = 0;
    // Ends at the NUL, at Size or at maxLen, whichever comes first; bytes of ptr beyond the
    // returned count stay untouched. "0xABC" with room for two bytes gives AB C0.
    while (*p && stored < info->Size && stored < maxLen) {
        int high = HexDigit(p[0]);
        int low = 0;
        if (p[1]) {
            low = HexDigit(p[1]);
            p += 2;
        } else {
            p += 1;  // a single last digit is the high nibble of a last byte
        }
        ptr[stored++] = static_cast<BYTE>(high << 4 | low);
    }
    return stored;
}

void NvramLayout::SetDefaultOrValueParameterInfo(XMLElement *elem, const tParamInfo *info,
                                                 bool setValue, const BYTE *ptr, int length)
{
    if (!elem || !info || !ptr)
        return;
    static const char digits[] = "0123456789ABCDEF";
    // With a count of zero or less the loop is skipped and the attribute becomes a bare "0x".
    int count = info->Size < length ? info->Size : length;
    std::string text = "0x";
    for (int i = 0; i < count; ++i) {
        text += digits[ptr[i] >> 4];
        text += digits[ptr[i] & 0x0F];
    }
    elem->SetAttribute(setValue ? "value" : "default", text.c_str());
}

void NvramLayout::SetParameterInfo(XMLElement *elem, const tParamInfo &info, const BYTE *ptr,
                                   int length)
{
    SetDefaultOrValueParameterInfo(elem, &info, true, ptr, length);
}

void NvramLayout::SetParameterAttribute(XMLElement *elem, const char *name, int value)
{
    if (elem && name)
        elem->SetAttribute(name, value);
}

void NvramLayout::DeleteParameterAttribute(XMLElement *elem, const char *name)
{
    if (elem && name)
        elem->DeleteAttribute(name);
}

void NvramLayout::SetNamedXML_Value(const char *path, const BYTE *data, int len)
{
    XMLElement *elem = LocateNamedParameter(path);
    if (!elem)
        return;
    tParamInfo info;
    GetParameterInfo(elem, info, nullptr, 0);
    SetParameterInfo(elem, info, data, len);
    elem->SetAttribute("edited", 1);
}

// Lines end at a carriage return; control characters before a line are skipped and a last line
// without a carriage return is not handled. The marker line is the seven letters "noclear" alone
// on their line. Value lines are "s_nvram_parameter//<path>,0x<hex pairs>[,...]"; every field
// stays inside its own line.
bool NvramLayout::MergeCSV(const char *text, int length)
{
    if (!text || length <= 0)
        return false;
    // The copy is bounded by length, so text needs no terminating NUL.
    const std::string copy(text, static_cast<size_t>(length));
    bool noclear = false;
    size_t pos = 0;
    while (pos < copy.size()) {
        // This also swallows empty lines and the line feed of a CR LF pair.
        while (pos < copy.size() && IsControl(static_cast<unsigned char>(copy[pos])))
            ++pos;
        size_t cr = copy.find('\r', pos);
        if (pos >= copy.size() || cr == std::string::npos)
            break;
        const std::string line = copy.substr(pos, cr - pos);
        pos = cr + 1;

        if (line == "noclear") {
            noclear = true;
            continue;
        }
        if (line.compare(0, kValueLinePrefixLen, kValueLinePrefix) != 0)
            continue;
        size_t comma = line.find(',', kValueLinePrefixLen);
        if (comma == std::string::npos)
            continue;
        // In "s_nvram_parameter//product/esn,0x0102,x" the path is "product/esn" and the field
        // "0x0102"; what follows the second comma is ignored.
        const std::string path = line.substr(kValueLinePrefixLen, comma - kValueLinePrefixLen);
        size_t fieldEnd = line.find(',', comma + 1);
        const std::string field =
            line.substr(comma + 1, fieldEnd == std::string::npos ? std::string::npos
                                                                 : fieldEnd - comma - 1);

        XMLElement *elem = LocateNamedParameter(path.c_str());
        if (!elem)
            continue;
        tParamInfo info;
        GetParameterInfo(elem, info, nullptr, 0);

        BYTE bytes[kMergeMaxBytes];
        int count = 0;
        if (field.size() >= 2 && HasHexPrefix(field.c_str())) {
            // Takes whole pairs, unlike the attribute decoder: "0xABC" gives AB and the C is
            // dropped.
            for (size_t i = 2; i + 1 < field.size() && count < info.Size && count < kMergeMaxBytes;
                 i += 2) {
                unsigned char a = static_cast<unsigned char>(field[i]);
                unsigned char b = static_cast<unsigned char>(field[i + 1]);
                if (IsControl(a) || IsControl(b))
                    break;
                bytes[count++] = static_cast<BYTE>(HexDigit(field[i]) << 4 | HexDigit(field[i + 1]));
            }
        }
        // Without a "0x" prefix count is still 0, and the value is written as a bare "0x".
        SetParameterInfo(elem, info, bytes, count);
        elem->SetAttribute("edited", 1);
    }
    return noclear;
}

int NvramLayout::FindRequestParameter(const char *path, tParamInfo &info)
{
    XMLElement *elem = LocateNamedParameter(path);
    if (!elem || !elem->FindAttribute("offset"))
        return -1;
    // Filled in a local first, so the caller's info keeps its contents when the answer is -1.
    tParamInfo found;
    GetParameterInfo(elem, found, nullptr, 0);
    if (found.Size < 1 || found.Size > NVRAM_REQUEST_MAX_SIZE)
        return -1;
    info = found;
    return 0;
}
