// Console session of the engine: pen break and profile, waking the console, shutdown, abort.
#include "ConnectionThread.h"

#include "platform_time.h"

#include <cstring>

// ---- requests (calling thread) -----------------------------------------------------------

int CConnectionThread::ThreadConnectBeacon(void *context, tProgressCallback callback)
{
    RequestScope scope(*this);
    if (!scope.Owns()) {
        Tell(context, callback, eBCN_BUSY);
        return -1;
    }
    const TBeaconConnectionSettings st = Settings();
    Debug("ThreadConnectBeacon connType = %d", static_cast<int>(st.ConnType));
    if (st.ConnType != eFT_TORVIK) {
        SetConnected(true);
        Tell(context, callback, eBCN_CONNECTED);
        return 1;
    }
    m_CommandLen = 0;
    Debug("Command Idle\n");
    if (!WaitIdle()) {
        Tell(context, callback, RefusalStatus());
        return -1;
    }
    SetSlowWrite(SET_SLOW_TORVIK);
    m_bConnectAfterBreak = true;
    uint8_t task;
    if (st.Programmer != eProgrammer_Multi) {
        Debug("Immedate start connect");
        task = COMMAND_START_CONNECT;
    } else {
        m_bBreakEna = 1;
        Debug("Sending break interrogate pen");
        task = COMMAND_SEND_BREAK_PEN;
    }
    return HandOverRequest(task, context, callback) ? 1 : -1;
}

int CConnectionThread::ThreadCheckProgrammingPen(void *context, tProgressCallback callback)
{
    RequestScope scope(*this);
    if (!scope.Owns()) {
        Tell(context, callback, eBCN_BUSY);
        return -1;
    }
    Debug("Thread Check Programming Pen");
    m_CommandLen = 0;
    Debug("Command Idle\n");
    if (!WaitIdle()) {
        Tell(context, callback, RefusalStatus());
        return -1;
    }
    m_bConnectAfterBreak = false;
    m_bBreakEna = 1;
    Debug("Sending break interrogate pen");
    return HandOverRequest(COMMAND_SEND_BREAK_PEN, context, callback) ? 1 : -1;
}

int CConnectionThread::ThreadDisconnectBeacon(void *context, tProgressCallback callback)
{
    RequestScope scope(*this);
    // A disconnect under way closes the port and reports to its own caller: a second one is
    // refused (busy), so that the first is not given up unheard.
    if (!scope.Owns() || RequestUnderWay(COMMAND_DISCONNECT)) {
        if (scope.Owns())
            Debug("ThreadDisconnectBeacon(): a disconnect is under way");
        Tell(context, callback, eBCN_BUSY);
        return -1;
    }
    // The running request is over first (a final report under way ends before): none of its
    // statuses reaches the disconnect's callback.
    AbandonRequest();
    Debug("ThreadDisconnectBeacon(): Disconnecting\n");
    if (Settings().ConnType != eFT_TORVIK) {
        SetConnected(false);
        Tell(context, callback, eBCN_DISCONNECTED);
        return 1;
    }
    if (!WaitIdle()) {
        const eBCN_Status why = RefusalStatus();
        Tell(context, callback, why);
        return why == eBCN_NO_PORT ? 0 : -1;
    }
    // What was received is emptied by the worker as the disconnect starts: a line still
    // arriving is taken whole there.
    SetTerminator('>');
    static const char shutdown[] = "shutdown\r";
    std::memcpy(m_Command, shutdown, sizeof shutdown);
    m_CommandLen = static_cast<int>(sizeof shutdown - 1);
    return HandOverRequest(COMMAND_DISCONNECT, context, callback) ? 1 : 0;
}

bool CConnectionThread::AbandonRequest(bool waitReport)
{
    // Whatever the worker still does in its step (or as it ends on a lost port), the request
    // reports nothing once this has returned.
    std::unique_lock<std::recursive_mutex> report(m_FinalLock, std::defer_lock);
    const bool reportEnded = LockFinalReport(report, HandOffBudgetMs(), waitReport);
    if (!reportEnded)
        Debug("ThreadAbortBeacon(): report under way");
    GiveUpRequest();
    return reportEnded;
}

int CConnectionThread::ThreadAbortBeacon(void *context, tProgressCallback callback)
{
    RequestScope scope(*this);
    if (!scope.Owns()) {
        Tell(context, callback, eBCN_BUSY);
        return -1;
    }
    const bool reportEnded = AbandonRequest(false);
    SetConnected(false);
    const uint32_t idleSteps = m_IdleSteps;
    HandOver(COMMAND_IDLE);
    // The running request is over once the worker has taken this. A worker that did not take
    // it in time (or the call is made from the worker's own report) may still be in the
    // request's step, which reports nothing and leaves the buffers alone. A worker still in a
    // report after the abort's one hand-off budget cannot take it before the report returns:
    // the abort does not wait a second budget for it.
    const bool taken = reportEnded && WaitTaken();
    if (!taken)
        Debug("ThreadAbortBeacon(): task not taken, buffers detached");
    if (Settings().ConnType == eFT_TORVIK) {
        m_CommandLen = 0;
        // The idle worker empties what was received: an answer still arriving is taken whole
        // and counted, never cut.
        if (taken)
            WaitIdleStep(idleSteps);
        Debug("CConnectionThread::ThreadAbortBeacon()");
    } else {
        Tell(context, callback, eBCN_DISCONNECTED);
    }
    return 1;
}

void CConnectionThread::WaitIdleStep(uint32_t steps)
{
    if (!m_WorkerAlive || std::this_thread::get_id() == m_Thread.get_id())
        return;
    uint32_t start = TickMs();
    const int32_t budget = HandOffBudgetMs();
    while (m_IdleSteps == steps && IsPortOpen() && !HandOffExpired(start, budget, false))
        SleepMs(1);
}

void CConnectionThread::ThreadSendBreak()
{
    RequestScope scope(*this);
    if (!scope.Owns())
        return;
    Debug("SendBreak()");
    if (!IsPortOpen())
        return;
    Debug("SendBreak deb");
    if (!WaitIdle())
        return;
    HandOver(COMMAND_SEND_BREAK);
    Debug("SendBreak end");
}

// ---- worker steps ------------------------------------------------------------------------

bool CConnectionThread::SendPenBreak()
{
    bool ok;
    {
        std::lock_guard<std::mutex> lock(m_PortLock);
        ok = m_Port.setBreak(true);
    }
    SleepMs(10);
    std::lock_guard<std::mutex> lock(m_PortLock);
    return m_Port.setBreak(false) && ok;
}

uint8_t CConnectionThread::HandleBreak(const TBeaconConnectionSettings &st)
{
    char line[LineSize];
    int n;
    const char *cur = nullptr;
    // Every line read is examined: a mode line behind another line read in the same pass (a
    // prompt, the pen's noise) is found in that pass.
    while (!cur) {
        n = TakeLine(line, LineSize - 1);
        if (n < 0)
            return m_Task;
        Debug("Examine '%s'", line);
        for (int i = 0; i + 3 <= n; ++i) {
            if (line[i] == 'C' && line[i + 1] == 'U' && line[i + 2] == 'R') {
                cur = line + i;
                break;
            }
        }
    }
    int before = static_cast<int>(cur - line);
    if (before > 0)
        Debug("delete %d chars", before);
    const char mode = (before + 3 < n) ? cur[3] : 0;
    SleepMs(10);
    if (mode != '1' && st.PenProtocol == ePP_USBIRPEN) {
        Debug("send ENA1\r");
        ActionSendRaw(reinterpret_cast<const BYTE *>("ENA1"), 4);
    } else if (mode != '2' && st.PenProtocol == ePP_USBIRDAPEN) {
        Debug("send ENA2\r");
        ActionSendRaw(reinterpret_cast<const BYTE *>("ENA2"), 4);
    } else if (mode != '3' && st.PenProtocol == ePP_MODEM) {
        Debug("send ENA3\r");
        ActionSendRaw(reinterpret_cast<const BYTE *>("ENA3"), 4);
    } else {
        // Written at the end of this pass, like any raw write. The pen may take it or pass it on
        // to the console, which then owes a prompt for it: owed only maybe, at a connect and at a
        // pen check alike.
        static const BYTE cr = '\r';
        std::lock_guard<std::mutex> lock(m_RawLock);
        if (m_userCommandLen == 0)
            FillRawSlot(&cr, 1, RAW_PEN_LINE_END);
    }
    SleepMs(10);
    m_bBreakEna = 0;
    SetTerminator('>');
    m_Task = COMMAND_START_CONNECT;
    return m_Task;
}

void CConnectionThread::StepBreakWait(uint32_t now, const TBeaconConnectionSettings &st)
{
    // No mode line: silence after the break, or a line that keeps sending something else.
    const bool silent = WaitTimedOut(
        [&] { return HandleBreak(st) != COMMAND_SEND_BREAK_PEN_WAIT; },
        [&] {
            return Exceeded(now, m_DataTime, st.DataWaitMax)
                   || Exceeded(now, m_BreakTime, AnswerLimitMs(st, st.DataWaitMax, 0));
        });
    const bool movedOn = m_Task != COMMAND_SEND_BREAK_PEN_WAIT;
    if (!m_bConnectAfterBreak) {
        if (movedOn) {
            Debug("Completed Pen setup");
            m_Status |= STATUS_COMMAND_COMPLETE;
            FinalStatus(eBCN_COMPLETE);
            m_Task = COMMAND_IDLE;
        } else if (silent) {
            Debug("Timed out Pen setup");
            m_Status |= STATUS_COMMAND_TIMEOUT;
            FinalStatus(eBCN_TIMEOUT);
            m_Task = COMMAND_IDLE;
        }
    } else if (!movedOn && silent) {
        Debug("Timed out Pen Setup continue to Connect");
        m_Task = COMMAND_START_CONNECT;
    }
}

void CConnectionThread::StepConnectWait(uint32_t now, const TBeaconConnectionSettings &st)
{
    const uint32_t wait = st.ConnectWaitMax ? st.ConnectWaitMax : 1;
    const int32_t diff = Since(now, m_CmdTime);
    const bool timedOut = WaitTimedOut(
        [&] {
            HandleConnect();
            return m_Task != COMMAND_CONNECTING_WAIT;
        },
        [&] { return Exceeded(now, m_CmdTime, wait); });
    if (!timedOut) {
        if (m_Task != COMMAND_CONNECTING_WAIT)
            Debug("Connected at: ticks=%d, m_CmdTime=%d, diff=%d, m_Settings.ConnectWaitMax=%d, "
                  "m_Retries=%d",
                  static_cast<int>(now), static_cast<int>(m_CmdTime.load()), static_cast<int>(diff),
                  static_cast<int>(st.ConnectWaitMax), m_Retries);
        return;
    }
    if (m_Retries > 0) {
        --m_Retries;
        m_Task = COMMAND_CONNECTING;
        return;
    }
    if (static_cast<uint32_t>(st.BaudRate) == AltBaudRate) {
        m_Status |= STATUS_COMMAND_TIMEOUT;
        m_CommandLen = 0;
        // The console did not answer its wake-ups: none of their prompts is waited for.
        Prompts().Forgive();
        FinalStatus(eBCN_TIMEOUT);
        m_Task = COMMAND_READ;
        Debug("Timeout : Connection fail, ticks=%d, m_CmdTime=%d, diff=%d, "
              "m_Settings.ConnectWaitMax=%d",
              static_cast<int>(now), static_cast<int>(m_CmdTime.load()), static_cast<int>(diff),
              static_cast<int>(st.ConnectWaitMax));
        return;
    }
    TBeaconConnectionSettings alt = st;
    alt.BaudRate = static_cast<int32_t>(AltBaudRate.load());
    SleepMs(100);
    Debug("CConnectionThread::Thread(): COMMAND_CONNECTING_WAIT, OpenPort\r");
    if (OpenPort(alt) != 0) {
        // No later step runs on a closed port: the request ends here.
        m_CommandLen = 0;
        FinalStatus(eBCN_NO_PORT);
        m_Task = COMMAND_IDLE;
        return;
    }
    // The rate really used (after the programmer's limit) is the last one tried.
    AltBaudRate = static_cast<uint32_t>(Settings().BaudRate);
    m_Task = COMMAND_CONNECT;
    Debug("Timeout : Connection : try at alternate baudrate %d", static_cast<int>(alt.BaudRate));
}

void CConnectionThread::HandleConnect()
{
    char line[200];
    BYTE last = 0;
    while (TakeLine(line, 199, &last) >= 0) {
        if (last != '>')
            continue;
        // Only a prompt that paid one of this connect's wake-ups counts.
        if (Prompts().LinesPaid() <= m_ConnectPaidCounted) {
            Debug("Prompt without a wake-up ignored");
            continue;
        }
        ++m_ConnectPaidCounted;
        if (m_ConnectionCount > 0) {
            --m_ConnectionCount;
            Debug("Remain %d prompt '>' before validated connection\n", m_ConnectionCount);
            // Every prompt read is counted in this pass: one read by the deadline counts.
            continue;
        }
        // The wake-ups the console has not answered yet may never have reached it (a console
        // asleep loses the byte that wakes it): their prompts, if they come, come late and are
        // taken out; none is waited for.
        if (Prompts().Owed() > 0)
            Debug("%d wake-ups not answered yet, owed only maybe", Prompts().Owed());
        Prompts().OwedOnlyMaybe(Settings().DataWaitMax);
        SetConnected(true);
        m_Status |= STATUS_COMMAND_COMPLETE;
        FinalStatus(eBCN_CONNECTED);
        m_Task = COMMAND_IDLE;
        return;
    }
}

void CConnectionThread::StepDisconnectWait(uint32_t now, const TBeaconConnectionSettings &st)
{
    const bool timedOut = WaitTimedOut(
        [&] {
            HandleDisconnect();
            return m_Task != COMMAND_DISCONNECTING_WAIT;
        },
        [&] { return Exceeded(now, m_CmdTime, st.CommandWaitMax); });
    if (!timedOut)
        return;
    Debug("Disconnect Timeout %d\n", m_Retries);
    if (m_Retries > 0) {
        --m_Retries;
        m_Task = COMMAND_DISCONNECTING;
        return;
    }
    EndDisconnect(eBCN_TIMEOUT);
}

void CConnectionThread::HandleDisconnect()
{
    char line[200];
    BYTE last = 0;
    while (TakeLine(line, 199, &last) >= 0) {
        // What was owed before the first shutdown was taken in: a prompt that pays for any of
        // the shutdowns written answers the disconnect.
        if (last == '>' && Prompts().Owed() < m_ShutdownsWritten) {
            EndDisconnect(eBCN_DISCONNECTED);
            return;
        }
    }
}

void CConnectionThread::EndDisconnect(eBCN_Status status)
{
    std::unique_lock<std::recursive_mutex> report(m_FinalLock);
    if (!RequestUnderWay(COMMAND_DISCONNECT)) {
        // Given up by a later request, which has the line now.
        Debug("Disconnect given up, port left to the later request");
        m_Task = COMMAND_IDLE;
        return;
    }
    if (status == eBCN_TIMEOUT) {
        m_Status |= STATUS_COMMAND_TIMEOUT;
        m_CommandLen = 0;
    } else {
        SetConnected(false);
        m_Status |= STATUS_COMMAND_COMPLETE;
    }
    // The port is closed whatever the beacon answered; closed before the report, so that a
    // request made from the report cannot keep it open.
    ActionClosePort();
    FinalStatus(status);
    m_Task = COMMAND_IDLE;
}
