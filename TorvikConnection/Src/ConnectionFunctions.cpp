// The exported functions: each forwards to the connection object behind the handle.
#include "ConnectionFunctions.h"

#include "ConnectionFunctionClass.h"

#include <cstring>
#include <new>

using tinyxml2::XMLElement;

namespace {
// Undoes the cast made in ConstructConnectionFunction. There is no null test, so functions that
// use it directly need a live handle.
ConnectionFunction *conn(char *pThis)
{
    return reinterpret_cast<ConnectionFunction *>(pThis);
}

// Element handles are tinyxml2 pointers passed as char *; the type is not checked, so a pointer of
// another kind must not be given.
XMLElement *element(char *elem)
{
    return reinterpret_cast<XMLElement *>(elem);
}

// The element functions do not use the handle; they work with any layout object.
NvramLayout &layoutOf(char *pThis)
{
    // A null handle is accepted here, so callers holding only an element can use the access, node,
    // default, value and attribute functions without a connection.
    if (pThis)
        return conn(pThis)->Layout();
    // Built on first use and then shared by all calls with a null handle.
    static NvramLayout standalone;
    return standalone;
}
}

extern "C" {

// The nothrow form gives null when the object's memory cannot be allocated, so callers must test
// the handle before using it.
char *ConstructConnectionFunction(void)
{
    return reinterpret_cast<char *>(new (std::nothrow) ConnectionFunction());
}

void DestroyConnectionFunction(char *pThis)
{
    // Deleting null does nothing, so the result of a failed construction may be passed here.
    delete conn(pThis);
}

// Returns the hand-over result; the progress of the connect itself arrives through the callback
// with pContext.
int ConnectBeacon(char *pThis, const TBeaconConnectionSettings &settings, void *pContext,
                  tProgressCallback callback)
{
    return conn(pThis)->ConnectBeacon(settings, pContext, callback);
}

int ReopenPort(char *pThis, const TBeaconConnectionSettings &settings)
{
    return conn(pThis)->ReopenPort(settings);
}

void ClosePort(char *pThis)
{
    conn(pThis)->ClosePort();
}

int DisconnectBeacon(char *pThis, void *pContext, tProgressCallback callback)
{
    return conn(pThis)->DisconnectBeacon(pContext, callback);
}

int AbortBeacon(char *pThis, void *pContext, tProgressCallback callback)
{
    return conn(pThis)->AbortBeacon(pContext, callback);
}

void SendBreak(char *pThis)
{
    conn(pThis)->SendBreak();
}

int CheckProgrammingPen(char *pThis, const TBeaconConnectionSettings &settings, void *pContext,
                        tProgressCallback callback)
{
    return conn(pThis)->CheckProgrammingPen(settings, pContext, callback);
}

int SendCommand(char *pThis, const BYTE *Ptr, int length)
{
    return conn(pThis)->SendCommand(Ptr, length);
}

int GetResponse(char *pThis, BYTE *Ptr, int maxLength)
{
    return conn(pThis)->GetResponse(Ptr, maxLength);
}

int SendCommandString(char *pThis, const char *Ptr)
{
    // Null counts as nothing to send and gives 0, even with no port open, whereas a non-null
    // string then gives -1.
    if (!Ptr)
        return 0;
    // The length excludes the closing zero: "ver" is passed on as 3 bytes. A command containing a
    // zero byte must go through SendCommand, as strlen would stop there.
    return conn(pThis)->SendCommand(reinterpret_cast<const BYTE *>(Ptr),
                                    static_cast<int>(std::strlen(Ptr)));
}

void SetSerial(char *pThis, const uint32_t *Ptr)
{
    conn(pThis)->SetSerial(Ptr);
}

void SetTerminator(char *pThis, BYTE c)
{
    conn(pThis)->SetTerminator(c);
}

void SetSlowWrite(char *pThis, int EchoWait)
{
    conn(pThis)->SetSlowWrite(EchoWait);
}

// Name is looked up in the loaded layout, so SetXML has to come first.
int SetNamedNVRAMParameter(char *pThis, void *pContext, tProgressCallback callback,
                           const char *Name, const BYTE *Ptr, int length)
{
    return conn(pThis)->SetNamedNVRAMParameter(pContext, callback, Name, Ptr, length);
}

int GetNamedNVRAMParameter(char *pThis, void *pContext, tProgressCallback callback,
                           const char *Name, BYTE *Ptr, int *plength)
{
    return conn(pThis)->GetNamedNVRAMParameter(pContext, callback, Name, Ptr, plength);
}

// Needs no layout entry for Offset, unlike the named form.
int SetAddressedNVRAMParameter(char *pThis, void *pContext, tProgressCallback callback, int Offset,
                               const BYTE *Ptr, int length)
{
    return conn(pThis)->SetAddressedNVRAMParameter(pContext, callback, Offset, Ptr, length);
}

int GetAddressedNVRAMParameter(char *pThis, void *pContext, tProgressCallback callback, int Offset,
                               BYTE *Ptr, int *plength)
{
    return conn(pThis)->GetAddressedNVRAMParameter(pContext, callback, Offset, Ptr, plength);
}

// The callback carries the outcome, so passing null gives it up.
void CommitNVRAMParameters(char *pThis, void *pContext, tProgressCallback callback)
{
    conn(pThis)->CommitNVRAMParameters(pContext, callback);
}

void ResetNVRAMParameters(char *pThis, void *pContext, tProgressCallback callback, int resets)
{
    conn(pThis)->ResetNVRAMParameters(pContext, callback, resets);
}

void SetXML(char *pThis, const char *Ptr)
{
    conn(pThis)->SetXML(Ptr);
}

// Narrowed to int to match the exported signature, as in GetXMLSize.
int GetXML(char *pThis, BYTE *Ptr, int offset, int maxlength)
{
    return static_cast<int>(conn(pThis)->Layout().GetXML(Ptr, offset, maxlength));
}

int GetXMLSize(char *pThis)
{
    return static_cast<int>(conn(pThis)->Layout().GetXMLSize());
}

int MergeCSV(char *pThis, const BYTE *Ptr, int length)
{
    // Missing or empty input is reported as 0 without touching the layout.
    if (!Ptr || length <= 0)
        return 0;
    return conn(pThis)->Layout().MergeCSV(reinterpret_cast<const char *>(Ptr), length) ? 1 : 0;
}

int GetXMLAccess(char *pThis, char *elem, int DefaultAccess)
{
    // The access bits travel as int across the interface and as unsigned inside the layout;
    // DefaultAccess is handed over in the same way.
    return static_cast<int>(
        layoutOf(pThis).GetXMLAccessBits(element(elem), static_cast<unsigned>(DefaultAccess)));
}

int GetParameterAttributes(char *pThis, const char *name, tParamInfo &paramInfo, BYTE *DefaultPtr,
                           int DefaultLen)
{
    // Searches by name, so it needs a real handle with its own layout, unlike the node form below.
    return conn(pThis)->Layout().GetParameterAttributes(name, paramInfo, DefaultPtr, DefaultLen);
}

int GetParameterNodeAttributes(char *pThis, char *node, tParamInfo &paramInfo)
{
    // Passes no buffer for the default bytes, so only paramInfo is filled; GetDefaultParameter
    // takes a buffer for them. The result is a constant 0 and says nothing about the node.
    layoutOf(pThis).GetParameterInfo(element(node), paramInfo, nullptr, 0);
    return 0;
}

int GetNVRAMVersion(char *pThis)
{
    return conn(pThis)->Layout().GetNVRAMVersion();
}

char *GetXMLDocument(char *pThis)
{
    // Only the pointer type changes here; no text is produced, as it is by GetXML.
    return reinterpret_cast<char *>(conn(pThis)->Layout().GetXMLDocument());
}

char *GetXMLnvramElement(char *pThis)
{
    return reinterpret_cast<char *>(conn(pThis)->Layout().GetXMLnvramElement());
}

int GetDefaultParameter(char *pThis, char *elem, tParamInfo *info, BYTE *ParamPtr, int ParamLen)
{
    // The false flag selects the default; GetValueParameter makes the same call with true.
    // Swapping the flags would exchange the two without any compile error.
    return layoutOf(pThis).GetDefaultOrValueParameterInfo(element(elem), info, false, ParamPtr,
                                                          ParamLen);
}

int GetValueParameter(char *pThis, char *elem, tParamInfo *info, BYTE *ParamPtr, int ParamLen)
{
    return layoutOf(pThis).GetDefaultOrValueParameterInfo(element(elem), info, true, ParamPtr,
                                                          ParamLen);
}

char *GetNamedXMLnvramElement(char *pThis, const char *name)
{
    // The result is an element handle that can be passed on as elem, for example to
    // GetValueParameter.
    return reinterpret_cast<char *>(conn(pThis)->Layout().LocateNamedParameter(name));
}

void SetValueParameter(char *pThis, char *elem, tParamInfo *info, const BYTE *ParamPtr,
                       int ParamLen)
{
    // True selects the value, false in SetDefaultParameter the default. Only the layout is
    // addressed; sending to the beacon takes one of the NVRAM set functions.
    layoutOf(pThis).SetDefaultOrValueParameterInfo(element(elem), info, true, ParamPtr, ParamLen);
}

void SetDefaultParameter(char *pThis, char *elem, tParamInfo *info, const BYTE *ParamPtr,
                         int ParamLen)
{
    layoutOf(pThis).SetDefaultOrValueParameterInfo(element(elem), info, false, ParamPtr, ParamLen);
}

void SetParameterAttribute(char *pThis, char *elem, const char *name, int value)
{
    // Works on the given element directly, so no name of a parameter is looked up; name is that of
    // the attribute.
    layoutOf(pThis).SetParameterAttribute(element(elem), name, value);
}

void DeleteParameterAttribute(char *pThis, char *elem, const char *name)
{
    layoutOf(pThis).DeleteParameterAttribute(element(elem), name);
}

void WriteXML_Value(char *pThis, const char *name, const BYTE *ParamPtr, int ParamLen)
{
    // Finds the parameter by name in this handle's layout, so no element handle is needed, but a
    // null pThis is not allowed.
    conn(pThis)->Layout().SetNamedXML_Value(name, ParamPtr, ParamLen);
}

}
