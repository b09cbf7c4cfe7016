// NVRAM layout model of one connection: the parsed layout document, parameter lookup by path,
// parameter attributes, default/value encoding, merging of value lines and printing back.
#ifndef TORVIK_CONNECTION_XML_FUNCTIONS_H
#define TORVIK_CONNECTION_XML_FUNCTIONS_H

#include "ConnectionTypes.h"
#include <tinyxml2.h>

// Largest number of bytes one named parameter request may carry in a frame.
enum : int { NVRAM_REQUEST_MAX_SIZE = 255 };

class NvramLayout {
public:
    NvramLayout();   // document processes entities and preserves whitespace; printer not compact
    NvramLayout(const NvramLayout &) = delete;
    NvramLayout &operator=(const NvramLayout &) = delete;

    // Parses and replaces the document. Returns the product-area size (offset of product/crc + 2)
    // when the new layout gives one, else -1 (the caller then keeps its previous size).
    int SetXML(const char *text);

    // Size of the printed document including its NUL (prints afresh).
    long GetXMLSize();
    // Copies up to maxlength bytes of the printed document from offset; offset 0 prints afresh.
    // Returns the bytes copied; 0 past the end and for a negative offset or maxlength <= 0.
    long GetXML(BYTE *buffer, long offset, long maxlength);

    // Element of a path such as "product/esn" below s_nvram_parameter; empty parts are skipped and
    // a path without names gives s_nvram_parameter itself. Null when not found or without layout.
    tinyxml2::XMLElement *LocateNamedParameter(const char *path);

    // OR of the access letters of "userscope"; defaultAccess when it is absent or empty.
    unsigned GetXMLAccessBits(const tinyxml2::XMLElement *elem, unsigned defaultAccess) const;

    // Fills info from the element's attributes; decodes "default" into defaultPtr when given.
    // Returns the bytes decoded.
    int GetParameterInfo(const tinyxml2::XMLElement *elem, tParamInfo &info, BYTE *defaultPtr,
                         int defaultMaxLen) const;
    // 0 with info filled (and the default decoded), -1 when the layout has no such path.
    int GetParameterAttributes(const char *path, tParamInfo &info, BYTE *paramPtr, int paramLen);

    // Decodes "value" (getValue) or "default" into ptr: at most info->Size and maxLen bytes.
    int GetDefaultOrValueParameterInfo(const tinyxml2::XMLElement *elem, const tParamInfo *info,
                                       bool getValue, BYTE *ptr, int maxLen) const;
    // Writes "value" (setValue) or "default" as "0x" and upper-case hex of min(Size, length) bytes.
    void SetDefaultOrValueParameterInfo(tinyxml2::XMLElement *elem, const tParamInfo *info,
                                        bool setValue, const BYTE *ptr, int length);
    // Writes "value".
    void SetParameterInfo(tinyxml2::XMLElement *elem, const tParamInfo &info, const BYTE *ptr,
                          int length);

    void SetParameterAttribute(tinyxml2::XMLElement *elem, const char *name, int value);
    void DeleteParameterAttribute(tinyxml2::XMLElement *elem, const char *name);

    // Sets "value" from data and "edited" to 1; nothing when the path is unknown.
    void SetNamedXML_Value(const char *path, const BYTE *data, int len);

    // Merges the value lines of text (length bytes) into "value" attributes. Returns whether a
    // "noclear" marker line was present. The caller's text is not changed.
    bool MergeCSV(const char *text, int length);

    // For the named frame requests: 0 with info filled when path names a parameter (an element
    // with an offset attribute) whose Size is 1..255; -1 otherwise (unknown path, group, root,
    // bad size).
    int FindRequestParameter(const char *path, tParamInfo &info);

    int GetNVRAMVersion() const { return XMLnvramVersion; }
    tinyxml2::XMLDocument *GetXMLDocument() { return &XMLDoc; }
    tinyxml2::XMLElement *GetXMLnvramElement() { return XMLnvramElement; }

private:
    tinyxml2::XMLDocument XMLDoc;
    tinyxml2::XMLPrinter XML_Printer;
    tinyxml2::XMLElement *XMLnvramElement = nullptr;
    int XMLnvramVersion = 0;
};

#endif
