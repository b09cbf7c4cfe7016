// The 39 exported functions of the TorvikConnection library.
#ifndef TORVIK_CONNECTION_FUNCTIONS_H
#define TORVIK_CONNECTION_FUNCTIONS_H

#include "ConnectionTypes.h"

// Keeps these symbols visible to users of the shared library even when it is built with hidden
// visibility as the default. The attribute is GCC and Clang syntax.
#define TORVIK_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

// Handle life
TORVIK_EXPORT char *ConstructConnectionFunction(void);
// Ends the life of the handle; it must not be used again, nor may other calls on it still be
// running.
TORVIK_EXPORT void DestroyConnectionFunction(char *pThis);

// Connection and console
TORVIK_EXPORT int ConnectBeacon(char *pThis, const TBeaconConnectionSettings &settings,
                                void *pContext, tProgressCallback callback);
// Returns -1 when another request owns the engine, otherwise the result of opening the port, where
// 0 is success.
TORVIK_EXPORT int ReopenPort(char *pThis, const TBeaconConnectionSettings &settings);
TORVIK_EXPORT void ClosePort(char *pThis);
TORVIK_EXPORT int DisconnectBeacon(char *pThis, void *pContext, tProgressCallback callback);
// With no open port it still abandons the current request, reports eBCN_NO_PORT and returns 0.
TORVIK_EXPORT int AbortBeacon(char *pThis, void *pContext, tProgressCallback callback);
TORVIK_EXPORT void SendBreak(char *pThis);
TORVIK_EXPORT int CheckProgrammingPen(char *pThis, const TBeaconConnectionSettings &settings,
                                      void *pContext, tProgressCallback callback);
TORVIK_EXPORT int SendCommand(char *pThis, const BYTE *Ptr, int length);
TORVIK_EXPORT int GetResponse(char *pThis, BYTE *Ptr, int maxLength);
TORVIK_EXPORT int SendCommandString(char *pThis, const char *Ptr);
// Ptr must address three readable 32-bit words, 12 bytes in all; they are copied during the call.
TORVIK_EXPORT void SetSerial(char *pThis, const uint32_t *Ptr);
TORVIK_EXPORT void SetTerminator(char *pThis, BYTE c);
// Takes effect only on an open port, so call it after ConnectBeacon or ReopenPort.
TORVIK_EXPORT void SetSlowWrite(char *pThis, int EchoWait);

// Parameters on the beacon
TORVIK_EXPORT int SetNamedNVRAMParameter(char *pThis, void *pContext, tProgressCallback callback,
                                         const char *Name, const BYTE *Ptr, int length);
// On entry *plength is the room in Ptr, then it becomes the parameter's size: with room for 16 and
// a size of 4, it is set to 4 and 4 bytes are requested. Too little room sets it to 0 and returns
// -1.
TORVIK_EXPORT int GetNamedNVRAMParameter(char *pThis, void *pContext, tProgressCallback callback,
                                         const char *Name, BYTE *Ptr, int *plength);
TORVIK_EXPORT int SetAddressedNVRAMParameter(char *pThis, void *pContext, tProgressCallback callback,
                                             int Offset, const BYTE *Ptr, int length);
// Ptr and plength must stay valid after the return, until the request has finished or been
// cancelled, because the engine keeps both pointers for the reply.
TORVIK_EXPORT int GetAddressedNVRAMParameter(char *pThis, void *pContext, tProgressCallback callback,
                                             int Offset, BYTE *Ptr, int *plength);
TORVIK_EXPORT void CommitNVRAMParameters(char *pThis, void *pContext, tProgressCallback callback);
TORVIK_EXPORT void ResetNVRAMParameters(char *pThis, void *pContext, tProgressCallback callback,
                                        int resets);

// Layout document
TORVIK_EXPORT void SetXML(char *pThis, const char *Ptr);
TORVIK_EXPORT int GetXML(char *pThis, BYTE *Ptr, int offset, int maxlength);
TORVIK_EXPORT int GetXMLSize(char *pThis);
// Here 1 means merged and 0 not merged, the reverse of the calls that return 0 for success.
TORVIK_EXPORT int MergeCSV(char *pThis, const BYTE *Ptr, int length);
TORVIK_EXPORT int GetXMLAccess(char *pThis, char *elem, int DefaultAccess);
TORVIK_EXPORT int GetParameterAttributes(char *pThis, const char *name, tParamInfo &paramInfo,
                                         BYTE *DefaultPtr, int DefaultLen);
// Accepts a null pThis, since node already identifies the parameter.
TORVIK_EXPORT int GetParameterNodeAttributes(char *pThis, char *node, tParamInfo &paramInfo);
TORVIK_EXPORT int GetNVRAMVersion(char *pThis);
TORVIK_EXPORT char *GetXMLDocument(char *pThis);
TORVIK_EXPORT char *GetXMLnvramElement(char *pThis);
TORVIK_EXPORT int GetDefaultParameter(char *pThis, char *elem, tParamInfo *info, BYTE *ParamPtr,
                                      int ParamLen);
TORVIK_EXPORT int GetValueParameter(char *pThis, char *elem, tParamInfo *info, BYTE *ParamPtr,
                                    int ParamLen);
// Needs the handle whose layout is to be searched, even though the element functions can then work
// without one.
TORVIK_EXPORT char *GetNamedXMLnvramElement(char *pThis, const char *name);
TORVIK_EXPORT void SetValueParameter(char *pThis, char *elem, tParamInfo *info, const BYTE *ParamPtr,
                                     int ParamLen);
TORVIK_EXPORT void SetDefaultParameter(char *pThis, char *elem, tParamInfo *info,
                                       const BYTE *ParamPtr, int ParamLen);
TORVIK_EXPORT void SetParameterAttribute(char *pThis, char *elem, const char *name, int value);
TORVIK_EXPORT void DeleteParameterAttribute(char *pThis, char *elem, const char *name);
// Changes the layout only; the beacon keeps its value until a set request is sent.
TORVIK_EXPORT void WriteXML_Value(char *pThis, const char *name, const BYTE *ParamPtr, int ParamLen);

#ifdef __cplusplus
}
#endif

#endif
