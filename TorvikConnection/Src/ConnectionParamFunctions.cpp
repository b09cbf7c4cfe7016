// '$' parameter frames of the engine: requests on the calling thread, sending, time-outs,
// retries and replies on the worker.
#include "ConnectionThread.h"

#include "dollar_frames.h"
#include "platform_time.h"

#include <cstring>


int CConnectionThread::ThreadSetRawParameter(void *context, tProgressCallback callback, int offset,
                                             const BYTE *data, int length)
{
    char frame[kFrameBufferSize];
    int n = BuildWriteFrame(frame, offset, data, length, m_NVProductAreaSize,
                            static_cast<uint16_t>(m_CRCSeed));
    if (n < 0)
        return -1;
    DeleteReceivedText();
    Debug("Set Raw param / Offset:%04X / Length:%d", static_cast<unsigned>(offset), length);
    return StartDollar(context, callback, FRAME_WRITE, frame, n, offset, nullptr, nullptr);
}

int CConnectionThread::ThreadGetRawParameter(void *context, tProgressCallback callback, int offset,
                                             BYTE *buffer, int *pLength)
{
    if (!pLength || (*pLength > 0 && !buffer))
        return -1;
    char frame[kFrameBufferSize];
    int n = BuildReadFrame(frame, offset, *pLength);
    if (n < 0)
        return -1;
    DeleteReceivedText();
    Debug("Get Raw param / Offset:0x%04X  / Length:%d", static_cast<unsigned>(offset), *pLength);
    return StartDollar(context, callback, FRAME_READ, frame, n, offset, buffer, pLength);
}

int CConnectionThread::ThreadCommitParameter(void *context, tProgressCallback callback)
{
    char frame[kFrameBufferSize];
    int n = BuildCommitFrame(frame);
    DeleteReceivedText();
    Debug("Commit param");
    return StartDollar(context, callback, FRAME_COMMIT, frame, n, 0, nullptr, nullptr);
}

int CConnectionThread::ThreadResetParameter(void *context, tProgressCallback callback, int resets)
{
    char frame[kFrameBufferSize];
    uint16_t crc = 0;
    const uint16_t seed = static_cast<uint16_t>(m_CRCSeed);
    int n = BuildResetFrame(frame, resets, seed, &crc);
    DeleteReceivedText();
    Debug("Reset param");
    Debug("Calc CRC = %04X, seed = %04X", crc, seed);
    return StartDollar(context, callback, FRAME_RESET, frame, n, 0, nullptr, nullptr);
}

int CConnectionThread::StartDollar(void *context, tProgressCallback callback, eFrameKind kind,
                                   const char *frame, int length, int offset, BYTE *buffer,
                                   int *pLength)
{
    if (Settings().ConnType != eFT_TORVIK) {
        SetCallback(context, callback);
        ConnCallback(eBCN_CONNECTED);
        return 0;
    }
    // Cancel the running request first: from here on the worker no longer touches the buffers
    // or statuses of the old one.
    if (!IsPortOpen() || !WaitIdle()) {
        SetCallback(context, callback);
        ConnCallback(eBCN_NO_PORT);
        return 0;
    }
    SetCallback(context, callback);
    ConnCallback(eBCN_BUSY);
    m_FrameKind = kind;
    m_RequestedOffset = offset;
    {
        std::lock_guard<std::mutex> lock(m_ReplyLock);
        m_Response = buffer;
        m_pResponseLen = pLength;
        m_RequestedLen = pLength ? *pLength : 0;
    }
    SetTerminator('\n');
    std::memcpy(m_Command, frame, static_cast<size_t>(length));
    m_Command[length] = 0;
    m_CommandLen = length;
    HandOverRequest(COMMAND_DOLLAR);
    return 0;
}

void CConnectionThread::StepDollarWait(uint32_t now, const TBeaconConnectionSettings &st)
{
    bool timedOut = false;
    if (m_Task == COMMAND_DOLLAR_WAIT_INIT) {
        if (m_DataSeen) {
            m_Task = COMMAND_DOLLAR_WAIT;
        } else if (Exceeded(now, m_CmdTime, st.CommandWaitMax)) {
            timedOut = true;
            Debug("Command timeout %d", m_Retries);
        }
    } else if (Exceeded(now, m_DataTime, st.DataWaitMax)) {
        timedOut = true;
        Debug("Data timeout %d", m_Retries);
    }
    if (!timedOut) {
        HandleDollar();
        const bool waiting = m_Task == COMMAND_DOLLAR_WAIT || m_Task == COMMAND_DOLLAR_WAIT_INIT;
        if (!waiting || !AttemptOver(now, st))
            return;
        Debug("Data timeout %d", m_Retries);
    }
    Debug("Data retry %d", m_Retries);
    --m_Retries;
    if (m_Retries > 0) {
        m_Task = COMMAND_WRITINGDOLLAR;
        return;
    }
    m_Status |= STATUS_COMMAND_TIMEOUT;
    m_CommandLen = 0;
    FinalStatus(eBCN_TIMEOUT);
    m_Task = COMMAND_READ;
}

bool CConnectionThread::AttemptOver(uint32_t now, const TBeaconConnectionSettings &st)
{
    // Whatever the line sends (noise, a wrong device, a rejected or endless reply), an attempt
    // lasts no longer than one that gets the longest reply...
    const uint32_t limit = AttemptLimitMs(st, m_ReplyWatch.AttemptBytes());
    if (!Exceeded(now, m_CmdTime, limit))
        return false;
    // ...but a reply line already arriving then (a far end slowed down) may finish, within one
    // silence allowance and the longest reply's time more; no later reply line is waited for.
    if (!m_ReplyWatch.ReplyArriving())
        return true;
    if (m_LateReply < 0)
        m_LateReply = m_ReplyWatch.RepliesBegun();
    const uint32_t more = AttemptLimitMs(st, m_ReplyWatch.ReplyBytes()) - st.CommandWaitMax;
    return m_LateReply != m_ReplyWatch.RepliesBegun() || Exceeded(now, m_CmdTime + limit, more);
}

bool CConnectionThread::DrainEnded(uint32_t now, const TBeaconConnectionSettings &st)
{
    // An earlier frame's reply is late once its command wait has passed; the line is quiet when
    // nothing came for the data wait after that.
    uint32_t quietFrom = m_LastFrameTime + st.CommandWaitMax;
    if (static_cast<int32_t>(m_LastReadTime - quietFrom) > 0)
        quietFrom = m_LastReadTime;
    DeleteReceivedText();
    if (!Exceeded(now, quietFrom, st.DataWaitMax) && !Exceeded(now, m_DrainStart, m_DrainLimitMs))
        return false;
    Debug("Dropped what came for earlier frames, %d ms", static_cast<int>(Since(now, m_DrainStart)));
    m_Draining = false;
    m_Unanswered = 0;
    return true;
}

void CConnectionThread::HandleDollar()
{
    char line[LineSize];
    int n;
    while (m_Task != COMMAND_IDLE && (n = TakeLine(line, LineSize - 1)) >= 0) {
        Debug("Examine1 '%s'", line);
        DollarReply reply = ParseDollarReply(line, n);
        if (reply.start < 0)
            continue;
        if (reply.start > 0)
            Debug("delete %d chars", reply.start);
        if (reply.star < 0)
            continue;
        Debug("Examine2 '%s'", line + reply.start);
        // Read data for another offset answers an earlier request: it is no reply of this one.
        if (reply.kind == REPLY_READ && ReadReplyOffset(line, reply) != m_RequestedOffset) {
            Debug("Reply for another offset ignored");
            continue;
        }
        if (reply.kind != REPLY_OTHER && m_Unanswered > 0)
            --m_Unanswered;
        if (reply.kind == REPLY_BAD_CRC)
            continue;
        if (reply.kind == REPLY_SUCCESS) {
            m_Status |= STATUS_COMMAND_COMPLETE;
            Debug("Cmd complete");
            // A read answered with a bare success carries no data.
            FinalStatus(eBCN_COMPLETE, m_FrameKind == FRAME_READ);
            m_Task = COMMAND_IDLE;
        } else if (reply.kind == REPLY_PARAMS_ERROR) {
            Debug("Cmd Bad Params");
            if (m_Retries > 0) {
                Debug("Data retry %d", m_Retries);
                --m_Retries;
                m_Task = COMMAND_WRITINGDOLLAR;
            } else {
                m_Status |= STATUS_COMMAND_COMPLETE;
                FinalStatus(eBCN_BADPARAMS);
                m_Task = COMMAND_IDLE;
            }
        } else if (reply.kind == REPLY_READ) {
            // Read data answers only a read.
            if (m_FrameKind != FRAME_READ)
                continue;
            m_Status |= STATUS_COMMAND_COMPLETE;
            FinalStatus(eBCN_COMPLETE, true, line, &reply);
            m_Task = COMMAND_IDLE;
        }
    }
    if (m_Task == COMMAND_IDLE)
        DeleteReceivedText();
}
