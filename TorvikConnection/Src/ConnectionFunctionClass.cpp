/*
 * Turns callers' requests into calls on the link engine, with the settings, the layout and the CPU
 * identifier kept beside it. Connecting, checking the pen, disconnecting, aborting and reopening
 * first claim a RequestScope and give up when another caller owns it; the parameter calls leave
 * that claim to the engine's StartDollar. Named parameters are resolved through the layout to an
 * offset and a size, then take the same engine path as addressed ones. SetXML and SetSerial supply
 * the product area size and the CRC seed used in write frames, so both belong before the first
 * write.
 */
#include "ConnectionFunctionClass.h"

#include "crc_utils.h"
#include "dollar_frames.h"

ConnectionFunction::ConnectionFunction()
{
    // ConnectBeacon and CheckProgrammingPen replace these settings whole, so the connection type
    // set here lasts only until one of them claims the engine.
    m_Settings = TBeaconConnectionSettings();
    m_Settings.ConnType = eFT_TORVIK;
}

ConnectionFunction::~ConnectionFunction() = default;

int ConnectionFunction::ConnectBeacon(const TBeaconConnectionSettings &settings, void *context,
                                      tProgressCallback callback)
{
    // Closing, opening and the connect's hand-over are one step for other callers' requests.
    CConnectionThread::RequestScope scope(m_ConnThread);
    // A refused caller leaves m_Settings as it was, so it cannot disturb the settings of the
    // request that owns the engine.
    if (!scope.Owns()) {
        if (callback)
            callback(context, eBCN_BUSY);
        return -1;
    }
    m_Settings = settings;
    if (m_ConnThread.ThreadStatus() & STATUS_PORT_OPEN)
        m_ConnThread.RequestClosePort();
    // The second rate is decided on the rate the line really runs at (after the programmer's
    // limit), so that a rate above the limit cannot ask for a switch that never happens.
    const int rate = CConnectionThread::ClampBaudRate(m_Settings);
    // With eProgrammer_Multi, a clamped rate of 115200 gives 9600 as the second rate, while 57600
    // gives 57600. Other programmers get the clamped rate itself, so 115200 stays 115200.
    m_ConnThread.SetAltBaudRate(m_Settings.Programmer == eProgrammer_Multi && rate == 115200
                                    ? 9600
                                    : static_cast<unsigned long>(rate));
    m_ConnThread.Debug("ConnectionFunction::ConnectBeacon(): OpenPort\r");
    if (m_ConnThread.OpenPort(m_Settings) != 0) {
        if (callback)
            callback(context, eBCN_NO_PORT);
        return -1;
    }
    return m_ConnThread.ThreadConnectBeacon(context, callback);
}

int ConnectionFunction::CheckProgrammingPen(const TBeaconConnectionSettings &settings,
                                            void *context, tProgressCallback callback)
{
    CConnectionThread::RequestScope scope(m_ConnThread);
    if (!scope.Owns()) {
        if (callback)
            callback(context, eBCN_BUSY);
        return -1;
    }
    m_Settings = settings;
    if (m_ConnThread.ThreadStatus() & STATUS_PORT_OPEN)
        m_ConnThread.RequestClosePort();
    m_ConnThread.Debug("ConnectionFunction::CheckProgrammingPen(): OpenPort\r");
    if (m_ConnThread.OpenPort(m_Settings) != 0) {
        if (callback)
            callback(context, eBCN_NO_PORT);
        return -1;
    }
    // Only eProgrammer_Multi goes on to the engine's check. For the others a port that opens is
    // the whole test: completion is reported at once and the port stays open.
    if (m_Settings.Programmer != eProgrammer_Multi) {
        if (callback)
            callback(context, eBCN_COMPLETE);
        return 0;
    }
    return m_ConnThread.ThreadCheckProgrammingPen(context, callback);
}

int ConnectionFunction::DisconnectBeacon(void *context, tProgressCallback callback)
{
    CConnectionThread::RequestScope scope(m_ConnThread);
    if (!scope.Owns()) {
        if (callback)
            callback(context, eBCN_BUSY);
        return -1;
    }
    // Nothing to disconnect counts as success: the callback hears eBCN_NO_PORT, but the result is
    // 0, unlike the -1 of a busy engine.
    if (!m_ConnThread.IsPortOpen()) {
        if (callback)
            callback(context, eBCN_NO_PORT);
        return 0;
    }
    return m_ConnThread.ThreadDisconnectBeacon(context, callback);
}

int ConnectionFunction::AbortBeacon(void *context, tProgressCallback callback)
{
    CConnectionThread::RequestScope scope(m_ConnThread);
    if (!scope.Owns()) {
        if (callback)
            callback(context, eBCN_BUSY);
        return -1;
    }
    m_ConnThread.Debug("ConnectionFunction::AbortBeacon()\r");
    if (!m_ConnThread.IsPortOpen()) {
        // The port may have been lost while a request ran: that request is given up all the same.
        m_ConnThread.AbandonRequest(false);
        if (callback)
            callback(context, eBCN_NO_PORT);
        return 0;
    }
    return m_ConnThread.ThreadAbortBeacon(context, callback);
}

// Works without a callback, so a busy engine shows only as -1. The settings go straight to the
// engine and are not stored in m_Settings.
int ConnectionFunction::ReopenPort(const TBeaconConnectionSettings &settings)
{
    CConnectionThread::RequestScope scope(m_ConnThread);
    if (!scope.Owns())
        return -1;
    m_ConnThread.Debug("ConnectionFunction::ReopenPort(): OpenPort\r");
    return m_ConnThread.OpenPort(settings);
}

// Claims no RequestScope here, so it is not turned away as busy when another caller's request is
// under way.
void ConnectionFunction::ClosePort()
{
    // A request whose port this closes ends with eBCN_NO_PORT.
    if (m_ConnThread.ThreadStatus() & STATUS_PORT_OPEN)
        m_ConnThread.ClosePortUnderRequest();
}

void ConnectionFunction::SendBreak()
{
    m_ConnThread.ThreadSendBreak();
}

int ConnectionFunction::SendCommand(const BYTE *data, int length)
{
    if (!m_ConnThread.IsPortOpen())
        return -1;
    return m_ConnThread.SendCommand(data, length);
}

int ConnectionFunction::GetResponse(BYTE *buffer, int maxLength)
{
    return m_ConnThread.GetResponse(buffer, maxLength);
}

void ConnectionFunction::SetSerial(const uint32_t *words)
{
    // A null pointer keeps the earlier identifier and seed.
    if (!words)
        return;
    for (int i = 0; i < 3; ++i)
        m_SerialNumber[i] = words[i];
    // The engine puts its current seed into write and reset frames as it builds them; read and
    // commit frames are built without it. A new identifier therefore affects later requests, not a
    // frame already handed over.
    m_ConnThread.SetCRCSeed(serial_seed(m_SerialNumber));
    m_ConnThread.Debug("SetSerial()");
}

void ConnectionFunction::SetSlowWrite(int value)
{
    // The value is dropped, not remembered, while the port is closed, so it has to be set after
    // opening.
    if (m_ConnThread.ThreadStatus() & STATUS_PORT_OPEN)
        m_ConnThread.SetSlowWrite(value);
}

int ConnectionFunction::SetNamedNVRAMParameter(void *context, tProgressCallback callback,
                                               const char *name, const BYTE *data, int length)
{
    tParamInfo info;
    if (!name || m_Layout.FindRequestParameter(name, info) != 0)
        return -1;
    // The layout's size decides, not the caller's length: for a 4-byte parameter, 6 bytes are
    // accepted and the first 4 sent, while 3 bytes are refused. These refusals return before the
    // engine is involved, so the callback is not called.
    if (!data || length < info.Size || info.Size > kMaxWriteBytes)
        return -1;
    if (m_ConnThread.ThreadSetRawParameter(context, callback, info.Offset, data, info.Size) != 0)
        return -1;
    // Reached once the engine has taken the call, which is before the beacon answers; the layout
    // therefore holds the requested value, and the callback tells how the transfer ended.
    m_Layout.SetParameterInfo(m_Layout.LocateNamedParameter(name), info, data, info.Size);
    return 0;
}

int ConnectionFunction::GetNamedNVRAMParameter(void *context, tProgressCallback callback,
                                               const char *name, BYTE *buffer, int *pLength)
{
    tParamInfo info;
    if (!name || !pLength || m_Layout.FindRequestParameter(name, info) != 0)
        return -1;
    // The zero length tells the caller that no bytes were delivered. An unknown name returns
    // earlier and leaves *pLength alone.
    if (*pLength < info.Size || !buffer) {
        *pLength = 0;
        return -1;
    }
    *pLength = info.Size;
    // The length set above is what the read frame asks for. A result of 0 does not mean that the
    // data is in the buffer yet: the worker delivers it later.
    return m_ConnThread.ThreadGetRawParameter(context, callback, info.Offset, buffer, pLength);
}

int ConnectionFunction::SetAddressedNVRAMParameter(void *context, tProgressCallback callback,
                                                   int offset, const BYTE *data, int length)
{
    // Bypasses the layout, so the stored value of a parameter at this offset is not updated.
    return m_ConnThread.ThreadSetRawParameter(context, callback, offset, data, length) == 0 ? 0
                                                                                            : -1;
}

int ConnectionFunction::GetAddressedNVRAMParameter(void *context, tProgressCallback callback,
                                                   int offset, BYTE *buffer, int *pLength)
{
    if (!pLength)
        return -1;
    // Copied first because the engine keeps pLength for the worker, which may change the value
    // before the test below.
    const int asked = *pLength;
    if (m_ConnThread.ThreadGetRawParameter(context, callback, offset, buffer, pLength) != 0)
        return -1;
    return asked == 0 ? -1 : 0;
}

// Without a return value, the callback is the only way to learn whether the commit succeeded.
void ConnectionFunction::CommitNVRAMParameters(void *context, tProgressCallback callback)
{
    m_ConnThread.ThreadCommitParameter(context, callback);
}

void ConnectionFunction::ResetNVRAMParameters(void *context, tProgressCallback callback,
                                              int resets)
{
    m_ConnThread.ThreadResetParameter(context, callback, resets);
}

void ConnectionFunction::SetXML(const char *text)
{
    // Null is handled as an empty document, so the layout still gets the call.
    const int productArea = m_Layout.SetXML(text ? text : "");
    // A negative result leaves the engine's product area size as it was.
    if (productArea >= 0)
        m_ConnThread.SetNVProductAreaSize(productArea);
}
