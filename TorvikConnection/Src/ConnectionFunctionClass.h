// One connection object: the link engine, the connection settings, the NVRAM layout model and
// the beacon's CPU identifier. The exported functions forward to it.
#ifndef TORVIK_CONNECTION_FUNCTION_CLASS_H
#define TORVIK_CONNECTION_FUNCTION_CLASS_H

#include "ConnectionThread.h"
#include "ConnectionTypes.h"
#include "ConnectionXMLFunctions.h"

#include <stdint.h>

// Owns one engine and one layout, which do not know of each other here: this class carries
// offsets, sizes and the product area size from the layout to the engine. Parameter requests
// return before the beacon answers, so the object has to outlive a request still running on the
// worker.
class ConnectionFunction {
public:
    ConnectionFunction();
    ~ConnectionFunction();
    // Copying is ruled out because each object stands for one link with its own request state.
    ConnectionFunction(const ConnectionFunction &) = delete;
    ConnectionFunction &operator=(const ConnectionFunction &) = delete;

    // Connection and console.
    int ConnectBeacon(const TBeaconConnectionSettings &settings, void *context,
                      tProgressCallback callback);
    int CheckProgrammingPen(const TBeaconConnectionSettings &settings, void *context,
                            tProgressCallback callback);
    int DisconnectBeacon(void *context, tProgressCallback callback);
    int AbortBeacon(void *context, tProgressCallback callback);
    int ReopenPort(const TBeaconConnectionSettings &settings);
    void ClosePort();
    void SendBreak();
    int SendCommand(const BYTE *data, int length);
    int GetResponse(BYTE *buffer, int maxLength);
    void SetSerial(const uint32_t *words);
    // Parameter requests set the terminator to '\n' for their replies, so a console caller that
    // needs another one must set it again afterwards.
    void SetTerminator(BYTE c) { m_ConnThread.SetTerminator(c); }
    void SetSlowWrite(int value);

    // Parameters on the beacon.
    int SetNamedNVRAMParameter(void *context, tProgressCallback callback, const char *name,
                               const BYTE *data, int length);
    int GetNamedNVRAMParameter(void *context, tProgressCallback callback, const char *name,
                               BYTE *buffer, int *pLength);
    int SetAddressedNVRAMParameter(void *context, tProgressCallback callback, int offset,
                                   const BYTE *data, int length);
    int GetAddressedNVRAMParameter(void *context, tProgressCallback callback, int offset,
                                   BYTE *buffer, int *pLength);
    void CommitNVRAMParameters(void *context, tProgressCallback callback);
    void ResetNVRAMParameters(void *context, tProgressCallback callback, int resets);

    // Layout document.
    void SetXML(const char *text);
    // Gives direct access without claiming the engine.
    NvramLayout &Layout() { return m_Layout; }

    CConnectionThread &Engine() { return m_ConnThread; }
    // Points to three words inside this object, so it is valid no longer than the object itself.
    const uint32_t *SerialNumber() const { return m_SerialNumber; }

private:
    CConnectionThread m_ConnThread;
    // Holds what the last accepted connect or pen check asked for, even if its port failed to
    // open.
    TBeaconConnectionSettings m_Settings;
    NvramLayout m_Layout;
    // Stays zero until SetSerial; no seed is derived from these initial zeros.
    uint32_t m_SerialNumber[3] = {0, 0, 0};
};

#endif
