// '$' parameter frames of the engine: requests on the calling thread, sending, time-outs,
// retries and replies on the worker.
#include "ConnectionThread.h"

#include "dollar_frames.h"
#include "platform_time.h"

#include <algorithm>
#include <cstring>


int CConnectionThread::ThreadSetRawParameter(void *context, tProgressCallback callback, int offset,
                                             const BYTE *data, int length)
{
    char frame[kFrameBufferSize];
    int n = BuildWriteFrame(frame, offset, data, length, m_NVProductAreaSize,
                            static_cast<uint16_t>(m_CRCSeed));
    if (n < 0)
        return -1;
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
    Debug("Get Raw param / Offset:0x%04X  / Length:%d", static_cast<unsigned>(offset), *pLength);
    return StartDollar(context, callback, FRAME_READ, frame, n, offset, buffer, pLength);
}

int CConnectionThread::ThreadCommitParameter(void *context, tProgressCallback callback)
{
    char frame[kFrameBufferSize];
    int n = BuildCommitFrame(frame);
    Debug("Commit param");
    return StartDollar(context, callback, FRAME_COMMIT, frame, n, 0, nullptr, nullptr);
}

int CConnectionThread::ThreadResetParameter(void *context, tProgressCallback callback, int resets)
{
    char frame[kFrameBufferSize];
    uint16_t crc = 0;
    const uint16_t seed = static_cast<uint16_t>(m_CRCSeed);
    int n = BuildResetFrame(frame, resets, seed, &crc);
    Debug("Reset param");
    Debug("Calc CRC = %04X, seed = %04X", crc, seed);
    return StartDollar(context, callback, FRAME_RESET, frame, n, 0, nullptr, nullptr);
}

int CConnectionThread::StartDollar(void *context, tProgressCallback callback, eFrameKind kind,
                                   const char *frame, int length, int offset, BYTE *buffer,
                                   int *pLength)
{
    RequestScope scope(*this);
    if (!scope.Owns()) {
        // From a report on the worker while another caller's request is set up: refused.
        Tell(context, callback, eBCN_BUSY);
        return -1;
    }
    if (Settings().ConnType != eFT_TORVIK) {
        Tell(context, callback, eBCN_CONNECTED);
        return 0;
    }
    if (!IsPortOpen()) {
        Tell(context, callback, eBCN_NO_PORT);
        return 0;
    }
    // Cancel the running request first: from here on the worker no longer touches the buffers
    // or statuses of the old one.
    if (!WaitIdle()) {
        const eBCN_Status why = RefusalStatus();
        Tell(context, callback, why);
        return why == eBCN_NO_PORT ? 0 : -1;
    }
    Tell(context, callback, eBCN_BUSY);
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
    HandOverRequest(COMMAND_DOLLAR, context, callback);
    return 0;
}

void CConnectionThread::StepDollarWait(uint32_t now, const TBeaconConnectionSettings &st)
{
    // Bytes of an answer have come since the frame was written: the answer has begun.
    if (m_Task == COMMAND_DOLLAR_WAIT_INIT && m_DataSeen)
        m_Task = COMMAND_DOLLAR_WAIT;
    const uint8_t waiting = m_Task;
    const bool timedOut = WaitTimedOut(
        [&] {
            HandleDollar(now, st);
            return m_Task != waiting;
        },
        [&] { return DollarTimeUp(now, st, waiting); });
    if (!timedOut)
        return;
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

bool CConnectionThread::DollarTimeUp(uint32_t now, const TBeaconConnectionSettings &st, uint8_t waiting)
{
    if (waiting == COMMAND_DOLLAR_WAIT_INIT ? Exceeded(now, m_CmdTime, st.CommandWaitMax)
                                            : Exceeded(now, m_DataTime, st.DataWaitMax)) {
        Debug(waiting == COMMAND_DOLLAR_WAIT_INIT ? "Command timeout %d" : "Data timeout %d", m_Retries);
        return true;
    }
    if (!AttemptOver(now, st))
        return false;
    Debug("Data timeout %d", m_Retries);
    return true;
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

void CConnectionThread::BeginTakingIn(uint32_t now)
{
    m_Draining = true;
    m_LateLine = false;
    m_DrainStart = now;
    m_DrainLogged = m_Unanswered > 0 || AwaitsPrompts();
    if (m_Unanswered > 0)
        Debug("Taking in the answers to %d earlier frames", m_Unanswered);
    if (AwaitsPrompts())
        Debug("Taking in the prompts owed to %d console lines", Prompts().Owed());
}

bool CConnectionThread::LateAnswersTaken(uint32_t now, const TBeaconConnectionSettings &st)
{
    const bool awaitsPrompts = AwaitsPrompts();
    if ((m_Unanswered > 0 && !Exceeded(now, m_LastFrameTime, kLateAnswerMs))
        || (awaitsPrompts && !Exceeded(now, Prompts().LastDue(), kLateAnswerMs))) {
        // Whole lines are dropped as they come (answers among them counted as they were cut);
        // a line still arriving is kept, so that an answer split across reads is counted whole.
        DropQueuedLines();
        return false;
    }
    if (!ReceivedEmptied(now, st))
        return false;
    if (m_DrainLogged) {
        if (m_Unanswered > 0)
            Debug("No answer to %d earlier frames", m_Unanswered);
        if (awaitsPrompts)
            Debug("No prompt for %d console lines", Prompts().Owed());
        Debug("Took in the answers to earlier frames, %d ms", static_cast<int>(Since(now, m_DrainStart)));
    }
    m_Unanswered = 0;
    if (awaitsPrompts)
        Prompts().Forgive();
    m_Draining = false;
    return true;
}

PromptLedger &CConnectionThread::Prompts()
{
    const uint32_t opening = m_PortOpenings;
    if (m_PromptsOpening != opening) {
        m_Prompts.Reset();
        m_PromptsOpening = opening;
    }
    return m_Prompts;
}

int CConnectionThread::TakePrompts(BYTE *data, int length, uint32_t now, bool &trimEarlier)
{
    PromptLedger &prompts = Prompts();
    int kept = 0;
    for (int i = 0; i < length; ++i) {
        if (data[i] == '>' && prompts.Pay(now) == PromptLedger::PAID_MAYBE) {
            while (kept > 0 && (data[kept - 1] == '\r' || data[kept - 1] == '\n'))
                --kept;
            trimEarlier = trimEarlier || kept == 0;
            Debug("Prompt of a line owed only maybe taken out");
            continue;
        }
        data[kept++] = data[i];
    }
    return kept;
}

void CConnectionThread::DropLineInProgress(const BYTE *command, int length)
{
    std::lock_guard<std::mutex> lock(m_RxCS);
    int at = 0;
    while (at < ReadBytes && (m_LineBuffer[at] == '\r' || m_LineBuffer[at] == '\n' || m_LineBuffer[at] == '>'))
        ++at;
    const int rest = ReadBytes - at;
    // The console's echo of the command, as far as it has come, begins its answer.
    const bool echo = rest <= length && std::memcmp(m_LineBuffer + at, command, static_cast<size_t>(rest)) == 0;
    m_DropLineInProgress = rest > 0 && !echo;
}

bool CConnectionThread::ReceivedEmptied(uint32_t now, const TBeaconConnectionSettings &st)
{
    DropQueuedLines();
    uint32_t line = 0;
    if (LineArriving(now, st, line)) {
        // This line, or one right behind the line awaited so far.
        if (!m_LateLine || m_LateLineNumber != line) {
            if (!m_LateLine) {
                m_LateLinesFrom = now;
                Debug("Taking in the line still arriving");
            }
            m_LateLine = true;
            m_LateLineNumber = line;
            m_LateLineFrom = now;
        }
        // Taken whole as it ends (in a later pass), within the allowance of a reply already
        // arriving; a line that keeps sending past it is cut all the same, and so are lines
        // that keep coming one behind the other for longer than the longest line takes.
        if (!Exceeded(now, m_LateLineFrom, LateLineAllowanceMs(st))
            && !Exceeded(now, m_LateLinesFrom, AnswerLimitMs(st, 0, 0)))
            return false;
        Debug("Line still arriving after %d ms dropped", static_cast<int>(Since(now, m_LateLineFrom)));
    }
    m_LateLine = false;
    // What is left: line ends, prompts, a line gone quiet.
    DeleteReceivedText();
    return true;
}

uint32_t CConnectionThread::LateLineAllowanceMs(const TBeaconConnectionSettings &st) const
{
    return AttemptLimitMs(st, m_LateReplyBytes) - st.CommandWaitMax;
}

bool CConnectionThread::LineArriving(uint32_t now, const TBeaconConnectionSettings &st,
                                     uint32_t &line) const
{
    if (Exceeded(now, m_RxTime, st.DataWaitMax))
        return false;
    std::lock_guard<std::mutex> lock(m_RxCS);
    line = m_LineNumber;
    // A line too long for the buffer has begun, though none of its bytes are left in it (it
    // filled the buffer to the byte).
    if (m_LongLine)
        return true;
    // Line ends and prompts alone are no line.
    for (int i = 0; i < ReadBytes; ++i) {
        const BYTE c = m_LineBuffer[i];
        if (c != '\r' && c != '\n' && c != '>')
            return true;
    }
    return false;
}

bool CConnectionThread::IsFrameAnswer(const BYTE *line, int length)
{
    const char *text = reinterpret_cast<const char *>(line);
    const DollarReply reply = ParseDollarReply(text, length);
    if (reply.start < 0 || reply.star < 0 || length - (reply.star + 1) < 4)
        return false;
    // An answer's kind, not the echo of a request (whose letter is W, Q, C or Z).
    const char *kind = text + reply.start + 3;
    const int kindLength = reply.star - (reply.start + 3);
    bool answerKind = false;
    for (const char *k : {"SUCCESS", "PARAMS_ERROR", "R,"}) {
        const int n = static_cast<int>(std::strlen(k));
        answerKind = answerKind || (kindLength >= n && std::strncmp(kind, k, static_cast<size_t>(n)) == 0);
    }
    if (!answerKind)
        return false;
    for (int i = reply.star + 1; i < reply.star + 5; ++i) {
        const BYTE c = line[i];
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

bool CConnectionThread::DropsFrameAnswers() const
{
    switch (m_Task) {
    case COMMAND_IDLE:
    case COMMAND_GO_IDLE:
    case COMMAND_READ:
    // No frame answer (nor its prompt, on the same line) answers the shutdown.
    case COMMAND_DISCONNECT:
    case COMMAND_DISCONNECTING:
    case COMMAND_DISCONNECTING_WAIT:
        return true;
    case COMMAND_WRITINGDOLLAR:
        // Before a request's first frame and while it is written (before its line end nothing
        // answers it); a frame sent again takes any answer to the same frame.
        return m_Draining || m_BeforeLineEnd;
    default:
        return m_Task > COMMAND_DOLLAR_WAIT_INIT;
    }
}

void CConnectionThread::DropQueuedLines()
{
    int answers = 0;
    {
        std::lock_guard<std::mutex> lock(m_RxCS);
        for (const sStrings &line : m_Lines)
            answers += IsFrameAnswer(line.text.data(), static_cast<int>(line.text.size())) ? 1 : 0;
        m_Lines.clear();
        m_QueuedBytes = 0;
    }
    if (answers == 0)
        return;
    m_Unanswered = std::max(0, m_Unanswered - answers);
    Debug("Dropped %d answers to earlier frames, %d unanswered", answers, m_Unanswered);
}

void CConnectionThread::HandleDollar(uint32_t now, const TBeaconConnectionSettings &st)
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
        if (m_Unanswered > 0 && IsFrameAnswer(reinterpret_cast<const BYTE *>(line), n))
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
    // The request is over: what was received goes, a line still arriving taken whole first (it
    // may be the answer to a frame sent again).
    if (m_Task == COMMAND_IDLE)
        ReceivedEmptied(now, st);
}
