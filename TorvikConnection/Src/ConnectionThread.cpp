#include "ConnectionThread.h"

#include "link_log.h"
#include "platform_time.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstring>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

const char *const ThreadStateNames[18] = {
    "COMMAND_IDLE",           "COMMAND_GO_IDLE",          "COMMAND_CLOSE_PORT",
    "COMMAND_SEND_BREAK",     "COMMAND_READ",             "COMMAND_SEND_BREAK_PEN",
    "COMMAND_SEND_BREAK_PEN_WAIT", "COMMAND_START_CONNECT", "COMMAND_CONNECT",
    "COMMAND_CONNECTING",     "COMMAND_CONNECTING_WAIT",  "COMMAND_DISCONNECT",
    "COMMAND_DISCONNECTING",  "COMMAND_DISCONNECTING_WAIT", "COMMAND_DOLLAR",
    "COMMAND_WRITINGDOLLAR",  "COMMAND_DOLLAR_WAIT",      "COMMAND_DOLLAR_WAIT_INIT"};

namespace {
const char *stateName(int task)
{
    if (task >= 0 && task < 18)
        return ThreadStateNames[task];
    return "COMMAND_READ";
}

// Longest wait of a pass for the port, a hand-over or the running task's next timer.
const int kIdleWaitMs = 100;
}

CConnectionThread::CConnectionThread()
{
    LinkLogTruncate();
    std::memset(&m_Settings, 0, sizeof m_Settings);
    m_Settings.ConnType = eFT_TORVIK;
    std::memset(m_Command, 0, sizeof m_Command);
    m_SendTime = TickMs();
    m_CmdTime = TickMs();
    Debug("Creating thread");
    m_WakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_WorkerAlive = true;
    try {
        m_Thread = std::thread([this] { Thread(); });
    } catch (...) {
        m_WorkerAlive = false;
    }
    Debug("CConnectionThread(): Created Thread %x\n",
          static_cast<unsigned>(std::hash<std::thread::id>()(m_Thread.get_id())));
    if (m_Thread.joinable())
        m_Status |= STATUS_THREAD_OK;
}

CConnectionThread::~CConnectionThread()
{
    m_StopThread = true;
    Wake();
    if (m_Thread.joinable())
        m_Thread.join();
    m_WorkerAlive = false;
    {
        std::lock_guard<std::mutex> lock(m_PortLock);
        m_Port.close();
    }
    m_Status = 0;
    if (m_WakeFd >= 0)
        ::close(m_WakeFd);
}

int32_t CConnectionThread::Since(uint32_t now, uint32_t then)
{
    int32_t d = static_cast<int32_t>(now - then);
    return d < 0 ? 0 : d;
}

namespace {
// Time of `bytes` at the line's rate, 10 bits a byte.
uint64_t lineTimeMs(const TBeaconConnectionSettings &st, uint64_t bytes)
{
    const uint64_t baud = st.BaudRate > 0 ? static_cast<uint64_t>(st.BaudRate) : 1;
    return (bytes * 10 * 1000 + baud - 1) / baud;
}
}

uint32_t CConnectionThread::AnswerLimitMs(const TBeaconConnectionSettings &st,
                                          uint32_t firstByteWaitMs, int echoBytes)
{
    const uint64_t bytes = static_cast<uint64_t>(LineSize) + static_cast<uint64_t>(std::max(0, echoBytes));
    const uint64_t limit = uint64_t{firstByteWaitMs} + st.DataWaitMax + lineTimeMs(st, bytes);
    return static_cast<uint32_t>(std::min<uint64_t>(limit, UINT32_MAX));
}

uint32_t CConnectionThread::AttemptLimitMs(const TBeaconConnectionSettings &st, int bytes)
{
    const uint64_t limit = uint64_t{st.CommandWaitMax} + st.DataWaitMax
                           + lineTimeMs(st, static_cast<uint64_t>(std::max(0, bytes)));
    return static_cast<uint32_t>(std::min<uint64_t>(limit, UINT32_MAX));
}

void CConnectionThread::Debug(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    ConnLogDebugV(format, args);
    va_end(args);
}

void CConnectionThread::Wake()
{
    if (m_WakeFd >= 0) {
        uint64_t one = 1;
        ssize_t r = ::write(m_WakeFd, &one, sizeof one);
        (void)r;
    }
}

void CConnectionThread::WaitForWork(bool watchPort, int timeoutMs)
{
    pollfd fds[2];
    int n = 0;
    if (m_WakeFd >= 0)
        fds[n++] = pollfd{m_WakeFd, POLLIN, 0};
    if (watchPort) {
        int fd;
        {
            std::lock_guard<std::mutex> lock(m_PortLock);
            fd = m_Port.fd();
        }
        if (fd >= 0)
            fds[n++] = pollfd{fd, POLLIN, 0};
    }
    if (n == 0) {
        SleepMs(static_cast<uint32_t>(timeoutMs));
        return;
    }
    int r = ::poll(fds, static_cast<nfds_t>(n), timeoutMs);
    if (r > 0 && m_WakeFd >= 0 && (fds[0].revents & POLLIN)) {
        uint64_t v;
        ssize_t rr = ::read(m_WakeFd, &v, sizeof v);
        (void)rr;
    }
    // A port that reports only a hang-up is read (and found failed) in the next pass; do not
    // spin on it meanwhile.
    if (r > 0 && watchPort && n == 2 && !(fds[1].revents & POLLIN) && fds[1].revents)
        SleepMs(1);
}

bool CConnectionThread::HandOver(uint8_t task)
{
    // Any other task cancels the running request.
    if (!IsRequestTask(task))
        GiveUpRequest();
    {
        // The worker marks itself ended under this lock: a task is either handed to a worker
        // that will see it, or refused.
        std::lock_guard<std::mutex> lock(m_HandOffLock);
        if (!m_WorkerAlive)
            return false;
        m_TaskNewVal = task;
        m_TaskNewOpening = (m_Status & STATUS_PORT_OPEN) ? m_PortOpenings.load() : 0;
        m_flagTaskNewVal = 1;
    }
    Wake();
    return true;
}

void CConnectionThread::WithdrawTask(uint8_t task)
{
    std::lock_guard<std::mutex> lock(m_HandOffLock);
    if (m_flagTaskNewVal && m_TaskNewVal == task)
        m_TaskNewVal = COMMAND_IDLE;
}

bool CConnectionThread::HandOverRequest(uint8_t task, void *context, tProgressCallback callback)
{
    {
        std::lock_guard<std::mutex> lock(m_ReplyLock);
        m_RequestCallback = callback;
        m_RequestContext = context;
        m_RequestTask = task;
        m_RequestPending = true;
    }
    if (HandOver(task))
        return true;
    // The worker ended before it could take the request: answered as a closed port, unless the
    // worker's end has answered it already.
    FinalStatus(eBCN_NO_PORT);
    return false;
}

bool CConnectionThread::HandOffExpired(uint32_t &start, int32_t budgetMs, bool waitReports) const
{
    if (waitReports && m_WorkerReporting > 0) {
        start = TickMs();
        return false;
    }
    return Since(TickMs(), start) > budgetMs;
}

bool CConnectionThread::WaitTaken()
{
    if (!m_WorkerAlive || std::this_thread::get_id() == m_Thread.get_id())
        return false;
    uint32_t start = TickMs();
    const int32_t budget = HandOffBudgetMs();
    while (m_flagTaskNewVal != 0) {
        if (!m_WorkerAlive || HandOffExpired(start, budget, false))
            return false;
        SleepMs(1);
    }
    return true;
}

bool CConnectionThread::WaitIdle()
{
    if (!HandOver(COMMAND_GO_IDLE))
        return false;
    // A request made from a report: the worker's step ends as the report returns, and the
    // worker takes the request's task in its next pass.
    if (std::this_thread::get_id() == m_Thread.get_id())
        return true;
    uint32_t start = TickMs();
    const int32_t budget = HandOffBudgetMs();
    while (m_flagTaskNewVal != 0 || m_Task != COMMAND_IDLE) {
        if (!m_WorkerAlive || HandOffExpired(start, budget))
            return false;
        SleepMs(1);
    }
    // A port failure leaves the task idle as the worker ends.
    return m_WorkerAlive;
}

CConnectionThread::RequestScope::RequestScope(CConnectionThread &engine)
    : m_Engine(engine), m_Lock(engine.m_RequestLock, std::defer_lock)
{
    // On the worker only from a report: a caller whose request is being set up may wait for
    // the worker, which cannot wait for it in turn.
    if (std::this_thread::get_id() == engine.m_Thread.get_id())
        m_Lock.try_lock();
    else
        m_Lock.lock();
    if (m_Lock.owns_lock())
        ++m_Engine.m_RequestDepth;
}

CConnectionThread::RequestScope::~RequestScope()
{
    if (!m_Lock.owns_lock())
        return;
    std::vector<Told> told;
    if (--m_Engine.m_RequestDepth == 0) {
        std::lock_guard<std::mutex> lock(m_Engine.m_ReplyLock);
        told.swap(m_Engine.m_ToldLater);
    }
    m_Lock.unlock();
    for (const Told &t : told)
        Tell(t.context, t.callback, t.status);
}

void CConnectionThread::TellLater(void *context, tProgressCallback callback, eBCN_Status status)
{
    if (!callback)
        return;
    // Called by the holder of the request lock; outside a scope there is nothing to wait for.
    if (m_RequestDepth == 0) {
        Tell(context, callback, status);
        return;
    }
    std::lock_guard<std::mutex> lock(m_ReplyLock);
    m_ToldLater.push_back(Told{context, callback, status});
}

bool CConnectionThread::RequestUnderWay(uint8_t task)
{
    std::lock_guard<std::mutex> lock(m_ReplyLock);
    return m_RequestPending && m_RequestTask == task;
}

namespace {
// The worker is in a report while it lives: callers' bounded waits do not count it.
class Reporting {
public:
    explicit Reporting(std::atomic<int> &count) : m_Count(count) { ++m_Count; }
    ~Reporting() { --m_Count; }
    Reporting(const Reporting &) = delete;
    Reporting &operator=(const Reporting &) = delete;

private:
    std::atomic<int> &m_Count;
};
}

void CConnectionThread::RequestStatus(eBCN_Status status)
{
    // Under the report lock, as a final report: an abort that has returned hears nothing more.
    std::unique_lock<std::recursive_mutex> report(m_FinalLock);
    tProgressCallback callback;
    void *context;
    {
        std::lock_guard<std::mutex> lock(m_ReplyLock);
        if (!m_RequestPending)
            return;
        callback = m_RequestCallback;
        context = m_RequestContext;
    }
    Reporting reporting(m_WorkerReporting);
    Tell(context, callback, status);
}

void CConnectionThread::EndRequestWithoutPort()
{
    Debug("Request without its port ended");
    m_CommandLen = 0;
    m_Task = COMMAND_IDLE;
    FinalStatus(eBCN_NO_PORT);
}

void (*CConnectionThread::BeforeFinalReportForTests)() = nullptr;
void (*CConnectionThread::DuringFinalReportForTests)() = nullptr;
void (*CConnectionThread::BeforePassForTests)(uint8_t) = nullptr;

bool CConnectionThread::FinalStatus(eBCN_Status status, bool readAnswered, const char *readLine,
                                    const DollarReply *readReply)
{
    std::unique_lock<std::recursive_mutex> report(m_FinalLock, std::defer_lock);
    // The worker waits for an abort's short step; a caller (the worker has ended) waits boundedly.
    if (std::this_thread::get_id() == m_Thread.get_id()) {
        if (BeforeFinalReportForTests)
            BeforeFinalReportForTests();
        report.lock();
    } else {
        LockFinalReport(report, HandOffWaitMs);
    }
    int count = 0;
    tProgressCallback callback;
    void *context;
    {
        std::lock_guard<std::mutex> lock(m_ReplyLock);
        if (!m_RequestPending.exchange(false)) {
            DetachReplyLocked();
            return false;
        }
        callback = m_RequestCallback;
        context = m_RequestContext;
        if (readAnswered && m_pResponseLen) {
            // Read data, or a bare success that carries none.
            if (readLine && readReply && m_Response)
                count = DecodeReadReply(readLine, *readReply, m_Response, m_RequestedLen);
            *m_pResponseLen = count;
        }
        DetachReplyLocked();
    }
    if (readLine) {
        Debug("Response complete %d bytes", count);
        Debug("HandleDollar(): ConnCallback(eBCN_COMPLETE)\r");
    }
    const bool onWorker = std::this_thread::get_id() == m_Thread.get_id();
    if (DuringFinalReportForTests && onWorker)
        DuringFinalReportForTests();
    if (onWorker) {
        Reporting reporting(m_WorkerReporting);
        Tell(context, callback, status);
    } else {
        Tell(context, callback, status);
    }
    return true;
}

bool CConnectionThread::LockFinalReport(std::unique_lock<std::recursive_mutex> &lock,
                                        int32_t budgetMs, bool waitReports)
{
    uint32_t start = TickMs();
    while (!lock.try_lock()) {
        if (HandOffExpired(start, budgetMs, waitReports))
            return false;
        SleepMs(1);
    }
    return true;
}

void CConnectionThread::GiveUpRequest(eBCN_Status told)
{
    tProgressCallback callback = nullptr;
    void *context = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_ReplyLock);
        // Exchanged as the final report does: of the two, only the first reports.
        if (m_RequestPending.exchange(false)
            && (told == eBCN_NO_PORT || m_RequestTask == COMMAND_DISCONNECT)) {
            callback = m_RequestCallback;
            context = m_RequestContext;
        }
        DetachReplyLocked();
    }
    TellLater(context, callback, told);
}

void CConnectionThread::DetachReplyLocked()
{
    m_Response = nullptr;
    m_pResponseLen = nullptr;
}

TBeaconConnectionSettings CConnectionThread::Settings() const
{
    std::lock_guard<std::mutex> lock(m_PortLock);
    return m_Settings;
}

void CConnectionThread::SetSlowWrite(int value)
{
    m_SlowWrite = value;
    Debug("SetSlowWrite(): m_SlowWrite=%d", value);
}

void CConnectionThread::SetConnected(bool connected)
{
    if (connected)
        m_Status |= STATUS_BEACON_CONNECTED;
    else
        m_Status &= static_cast<uint8_t>(~STATUS_BEACON_CONNECTED);
}

bool CConnectionThread::IsPortOpen() const
{
    return m_WorkerAlive && (m_Status & STATUS_PORT_OPEN);
}

int CConnectionThread::ClampBaudRate(const TBeaconConnectionSettings &st, bool *requireDelay)
{
    int highest;
    bool delay;
    switch (st.Programmer) {
    case eProgrammer_KD730:
        highest = 9600;
        delay = true;
        break;
    case eProgrammer_61_384B:
        highest = 4800;
        delay = false;
        break;
    case eProgrammer_Multi:
        if (st.ConnType == eFT_DUREL || st.ConnType == eFT_TORVIK) {
            highest = 115200;
            delay = true;
        } else {
            highest = 4800;
            delay = false;
        }
        break;
    default:
        highest = 115200;
        delay = false;
        break;
    }
    if (requireDelay)
        *requireDelay = delay;
    return st.BaudRate > highest ? highest : st.BaudRate;
}

// ---- port ------------------------------------------------------------------------------

int CConnectionThread::OpenPort(const TBeaconConnectionSettings &settings)
{
    // A worker that ended on a port failure cannot serve the port any more.
    if (!m_WorkerAlive)
        return -1;
    TBeaconConnectionSettings st = settings;
    bool delay = false;
    st.BaudRate = ClampBaudRate(st, &delay);
    bool opened;
    {
        std::lock_guard<std::mutex> lock(m_PortLock);
        // Checked under the lock the worker closes a failed port with: a port that failed
        // before this opening ends the worker, and the new device is not taken.
        if (m_PortFailed)
            return -1;
        m_Settings = st;
        m_bRequireDelay = delay ? 1 : 0;
        if (m_Port.isOpen())
            ClosePortLocked();
        opened = st.BaudRate > 0 && m_Port.openCom(st.PortNumber, st.BaudRate);
        if (opened) {
            ++m_PortOpenings;
            m_WriteTimeoutMs = 20000 / st.BaudRate + 1;
            m_Status |= STATUS_PORT_OPEN;
        }
    }
    if (opened) {
        Debug("Opened COM port at %d bauds\n", st.BaudRate);
        Wake();
    }
    return (m_Status & STATUS_PORT_OPEN) && opened ? 0 : -1;
}

void CConnectionThread::ClosePortLocked()
{
    m_Port.close();
    m_Status &= static_cast<uint8_t>(~(STATUS_PORT_OPEN | STATUS_BEACON_CONNECTED));
}

void CConnectionThread::ActionClosePort()
{
    {
        std::lock_guard<std::mutex> lock(m_PortLock);
        ClosePortLocked();
    }
    Debug("Closed Port\n");
}

void CConnectionThread::RequestClosePort()
{
    RequestScope scope(*this);
    Debug("Request Close Port");
    // From a report on the worker while another caller's request is set up: closed here; the
    // running request then ends without its port.
    if (!scope.Owns()) {
        if (m_Status & STATUS_PORT_OPEN)
            ActionClosePort();
        return;
    }
    const bool worker = m_WorkerAlive && std::this_thread::get_id() != m_Thread.get_id();
    if (worker) {
        const int32_t stepMs = 100;
        HandOver(COMMAND_GO_IDLE);
        uint32_t start = TickMs();
        while ((m_flagTaskNewVal != 0 || m_Task != COMMAND_IDLE) && !HandOffExpired(start, stepMs))
            SleepMs(1);
        if (m_Status & STATUS_PORT_OPEN) {
            HandOver(COMMAND_CLOSE_PORT);
            start = TickMs();
            while ((m_Status & STATUS_PORT_OPEN) && !HandOffExpired(start, stepMs))
                SleepMs(1);
        }
    }
    // A worker that did not close it in time (or no worker at all): close it here.
    if (m_Status & STATUS_PORT_OPEN)
        ActionClosePort();
    // A close not taken yet was for this opening: it must not close a later one.
    if (worker)
        WithdrawTask(COMMAND_CLOSE_PORT);
}

void CConnectionThread::ClosePortUnderRequest()
{
    RequestScope scope(*this);
    if (scope.Owns()) {
        std::unique_lock<std::recursive_mutex> report(m_FinalLock, std::defer_lock);
        LockFinalReport(report, HandOffWaitMs);
        GiveUpRequest(eBCN_NO_PORT);
    }
    RequestClosePort();
}

// ---- writing -----------------------------------------------------------------------------

int CConnectionThread::PacedWrite(const BYTE *buffer, int length, int flags)
{
    const bool cancellable = flags & WRITE_CANCELLABLE;
    const bool readBeforeLast = flags & WRITE_READ_BEFORE_LAST;
    const bool consoleLine = flags & WRITE_CONSOLE_LINE;
    bool awaitsMaybe = flags & WRITE_AWAITS_MAYBE;
    Debug("ActionSendRaw(): m_SlowWrite=%d, m_bRequireDelay=%d, ptr buffer=%ld, length=%d\n",
          m_SlowWrite.load(), static_cast<int>(m_bRequireDelay), static_cast<long>(reinterpret_cast<intptr_t>(buffer)),
          length);
    if (!buffer || length <= 0)
        return 0;
    m_Writing = true;
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    int written = 0;
    bool cut = false;
    for (int i = 0; i < length; ++i) {
        // A new request cancels the running one: stop a long frame between two bytes. Its last
        // byte (the line end) is written all the same: it would end the line anyway.
        if (i > 0 && i < length - 1 && (m_StopThread || (cancellable && m_flagTaskNewVal))) {
            cut = !m_StopThread;
            break;
        }
        // Its line end waits while a line the console may never have got may still get its
        // prompt: that prompt comes before this line's answer, never inside it.
        if (awaitsMaybe && buffer[i] == '\r') {
            awaitsMaybe = false;
            if (!AwaitMaybePrompt())
                break;
        }
        if (readBeforeLast && i == length - 1) {
            m_BeforeLineEnd = true;
            const bool read = ReadPort(TickMs());
            m_BeforeLineEnd = false;
            if (!read) {
                m_ReadFailedInWrite = true;
                break;
            }
            DropQueuedLines();
            // A console line is answered only after its line end: a line begun before it, other
            // than its echo, answers something else.
            if (consoleLine)
                DropLineInProgress(buffer, length - 1);
        }
        int r;
        {
            std::lock_guard<std::mutex> lock(m_PortLock);
            r = m_Port.isOpen() ? m_Port.write(buffer + i, 1, m_WriteTimeoutMs) : -1;
        }
        if (r != 1)
            break;
        ++written;
        std::this_thread::sleep_until(start + std::chrono::milliseconds(10 * (i + 1)));
    }
    // The console answers every line it gets with a prompt.
    int lines = static_cast<int>(std::count(buffer, buffer + written, '\r'));
    if (cut && written > 0 && EndCutLine()) {
        ++lines;
        std::vector<BYTE> sent(buffer, buffer + written);
        sent.push_back('\r');
        ConnLog('T', sent.data(), static_cast<int>(sent.size()));
    } else {
        ConnLog('T', buffer, written);
    }
    m_SendTime = TickMs();
    if ((flags & WRITE_MAYBE_LINE) && lines > 0)
        Prompts().OweMaybe(m_SendTime, std::min<uint32_t>(Settings().CommandWaitMax, kLateAnswerMs));
    else
        Prompts().Owe(lines, m_SendTime);
    Debug("ActionSendRaw(): m_SendTime=%d\n", static_cast<int>(m_SendTime.load()));
    m_Writing = false;
    return written;
}

bool CConnectionThread::AwaitMaybePrompt()
{
    if (Prompts().MaybeLines() == 0)
        return true;
    bool logged = false;
    uint32_t from = 0;
    // The line end's hold, logged with its length.
    auto held = [&](uint32_t now) {
        if (logged)
            Debug("Line end held %d ms", static_cast<int>(Since(now, from)));
    };
    for (;;) {
        // What came while nothing was read (this line's writing) is read first: a prompt in it
        // pays a maybe line whenever it came, and times the next.
        const uint32_t now = TickMs();
        // The line end has not gone out: nothing read now answers this line.
        m_BeforeLineEnd = true;
        const bool read = ReadPort(now);
        m_BeforeLineEnd = false;
        if (!read) {
            m_ReadFailedInWrite = true;
            held(now);
            return false;
        }
        if (Prompts().Owed() > 0 || !Prompts().MaybeOwed(now) || m_StopThread || m_flagTaskNewVal) {
            held(now);
            return true;
        }
        if (!logged) {
            Debug("Waiting for the prompts %d lines may get", Prompts().MaybeLines());
            logged = true;
            from = now;
        }
        const int32_t left = static_cast<int32_t>(Prompts().MaybeOverAt() - now) + 1;
        WaitForWork(true, std::max<int32_t>(1, std::min<int32_t>(left, kIdleWaitMs)));
    }
}

bool CConnectionThread::EndCutLine()
{
    // The far end drops the half line instead of running it into the next command or frame.
    static const BYTE lineEnd = '\r';
    int r;
    {
        std::lock_guard<std::mutex> lock(m_PortLock);
        r = m_Port.isOpen() ? m_Port.write(&lineEnd, 1, m_WriteTimeoutMs) : -1;
    }
    if (r != 1)
        return false;
    Debug("Write cut short, line ended");
    SleepMs(10);
    return true;
}

int CConnectionThread::SendRaw(const BYTE *buffer, int length)
{
    if (!buffer || length <= 0)
        return 1;
    const uint32_t start = TickMs();
    const int32_t budget = HandOffBudgetMs();
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_RawLock);
            if (m_userCommandLen == 0) {
                FillRawSlot(buffer, length, RAW_PLAIN);
                break;
            }
        }
        if (!m_WorkerAlive || Since(TickMs(), start) > budget)
            return 0;
        SleepMs(1);
    }
    Wake();
    return 1;
}

uint64_t CConnectionThread::FillRawSlot(const BYTE *buffer, int length, RawKind kind)
{
    m_userCommandBuffer.assign(buffer, buffer + length);
    m_userCommandKind = kind;
    if (kind == RAW_COMMAND) {
        // The answer's timer starts when the command has been written.
        m_CommandWriteMs = 10 * length;
        m_CommandInFlight = true;
    }
    m_userCommandLen = length;
    return ++m_RawSeq;
}

int CConnectionThread::WaitWritten(uint64_t seq)
{
    uint32_t start = TickMs();
    const int32_t budget = HandOffWaitMs;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_RawLock);
            // Later writes (a pen's carriage return, another caller's) may have been done too
            // before this looks again.
            if (m_RawDoneSeq >= seq) {
                if (m_RawDoneSeq - seq < m_RawOk.size())
                    return m_RawOk[seq % m_RawOk.size()] ? 1 : 0;
                return 1; // too old to know; written as far as the engine can tell
            }
            const bool gone = !m_WorkerAlive || !(m_Status & STATUS_PORT_OPEN);
            // Held by the worker until the answers to earlier frames are in (bounded there).
            if (m_CommandHeld && !gone)
                start = TickMs();
            if (m_RawTakenSeq != seq) {
                if (gone || HandOffExpired(start, budget)) {
                    // Never taken: withdrawn, so that nothing is written after the answer.
                    m_userCommandLen = 0;
                    m_userCommandBuffer.clear();
                    if (m_userCommandKind == RAW_COMMAND)
                        m_CommandInFlight = false;
                    return gone ? 0 : -1;
                }
            } else if (!m_WorkerAlive) {
                return 0;
            }
        }
        SleepMs(1);
    }
}

int CConnectionThread::SendCommand(const BYTE *buffer, int length)
{
    // No bytes to write from, or a negative count of them: refused before anything is handed
    // over.
    if (length < 0 || (!buffer && length > 0))
        return -1;
    if (!IsPortOpen())
        return 0;
    // From a report on the worker the command is queued, and written once the report has
    // returned and what was received is emptied.
    const bool onWorker = std::this_thread::get_id() == m_Thread.get_id();
    {
        RequestScope scope(*this);
        if (!scope.Owns())
            return -1;
        // The worker empties what was received as it takes the console task, before it writes.
        m_CmdTime = TickMs();
        if (!HandOver(COMMAND_READ))
            return 0;
        uint32_t start = TickMs();
        const int32_t budget = HandOffBudgetMs();
        while (!onWorker && m_flagTaskNewVal != 0) {
            if (!m_WorkerAlive)
                return 0;
            if (HandOffExpired(start, budget))
                return -1;
            SleepMs(1);
        }
    }
    // Taken by a worker that then met a failed port.
    if (!m_WorkerAlive)
        return 0;
    if (!buffer || length <= 0) {
        // Whatever comes once what was received has been emptied is the console's (the worker
        // bounds the emptying).
        while (!onWorker && m_Draining && m_WorkerAlive && IsPortOpen())
            SleepMs(1);
        return 1;
    }
    uint32_t start = TickMs();
    const int32_t budget = HandOffBudgetMs();
    uint64_t seq;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_RawLock);
            if (m_userCommandLen == 0) {
                seq = FillRawSlot(buffer, length, RAW_COMMAND);
                break;
            }
        }
        // The worker writes the slot: it cannot wait for itself.
        if (!m_WorkerAlive || onWorker)
            return onWorker ? -1 : 0;
        if (HandOffExpired(start, budget))
            return -1;
        SleepMs(1);
    }
    Wake();
    if (onWorker)
        return 1;
    // Answered once written: a worker that ends before (a device gone at its next read) has
    // not sent it.
    return WaitWritten(seq);
}

// ---- reading -----------------------------------------------------------------------------

void CConnectionThread::DeleteReceivedText()
{
    long long longLine = 0;
    {
        std::lock_guard<std::mutex> lock(m_RxCS);
        m_Lines.clear();
        m_QueuedBytes = 0;
        // A line too long for the buffer goes with what was received: what comes next is no
        // part of it.
        if (m_LongLine)
            longLine = m_LongLineBytes + ReadBytes;
        ReadBytes = 0;
        ++m_LineNumber;
        m_DropLineInProgress = false;
        m_LongLine = false;
        m_LongLineBytes = 0;
    }
    if (longLine)
        Debug("Dropped a line of %lld bytes without its line end, longer than %d", longLine, LineSize);
}

void CConnectionThread::TrimLines()
{
    while (!m_Lines.empty()
           && (m_Lines.size() > MaxQueuedLines || m_QueuedBytes > MaxQueuedBytes)) {
        m_QueuedBytes -= m_Lines.front().text.size();
        m_Lines.pop_front();
    }
}

void CConnectionThread::AppendReceivedText(const BYTE *text, int length)
{
    if (!text || length <= 0)
        return;
    std::lock_guard<std::mutex> lock(m_RxCS);
    m_Lines.push_back(sStrings{std::vector<BYTE>(text, text + length)});
    m_QueuedBytes += static_cast<size_t>(length);
    TrimLines();
}

bool CConnectionThread::TakeInPort()
{
    if (!m_WorkerAlive || std::this_thread::get_id() == m_Thread.get_id())
        return false;
    const uint64_t asked = ++m_TakeInAsked;
    Wake();
    uint32_t start = TickMs();
    while (m_TakeInDone < asked) {
        // A worker that writes reads the port only once the write has ended: no pass is waited
        // for then.
        if (!IsPortOpen() || m_Writing || HandOffExpired(start, HandOffWaitMs))
            return false;
        SleepMs(1);
    }
    return true;
}

int CConnectionThread::GetResponse(BYTE *buffer, int maxLen)
{
    // A buffer that holds no byte of a line besides the NUL is refused: no line is taken.
    if (!buffer || maxLen < 2)
        return -1;
    if (!IsPortOpen())
        return -1;
    // The wait is judged as of the call, after what had reached the port by then.
    const uint32_t now = TickMs();
    int count = 0;
    bool torvik = Settings().ConnType == eFT_TORVIK;
    // Takes the oldest line that gives bytes; leading control bytes and bytes 0x80-0xFF are
    // skipped, and lines that give none (a blank line, a line of those bytes only) are passed
    // over.
    auto takeLine = [&] {
        std::lock_guard<std::mutex> lock(m_RxCS);
        while (!m_Lines.empty()) {
            const std::vector<BYTE> line = std::move(m_Lines.front().text);
            m_QueuedBytes -= line.size();
            m_Lines.pop_front();
            size_t startAt = 0;
            if (torvik)
                while (startAt < line.size() && static_cast<int8_t>(line[startAt]) < 32)
                    ++startAt;
            if (startAt == line.size())
                continue;
            const size_t n = std::min(line.size() - startAt, static_cast<size_t>(maxLen - 1));
            if (n)
                std::memcpy(buffer, line.data() + startAt, n);
            buffer[n] = 0;
            count = static_cast<int>(n);
            return true;
        }
        return false;
    };
    const bool timedOut = WaitTimedOut(
        [&] {
            // The worker reads the port: with no line left it takes in what the port holds (an
            // answer there is one, however late the worker or this call runs).
            if (!takeLine()) {
                TakeInPort();
                takeLine();
            }
            return count > 0;
        },
        [&] {
            const int64_t waited = Since(now, m_CmdTime);
            const int64_t allowed = Settings().CommandWaitMax;
            // Until the worker has written the command its answer cannot be late (bounded all
            // the same; the command may wait for the answers to earlier frames first, which the
            // worker bounds).
            if (m_CommandInFlight
                && (m_CommandHeld
                    || waited <= allowed + m_CommandWriteMs + HandOffWaitMs + static_cast<int64_t>(kLateAnswerMs)))
                return false;
            return waited > allowed;
        });
    if (count > 0) {
        Debug("Response '%s' len=%d", reinterpret_cast<const char *>(buffer), count);
        return count;
    }
    return timedOut ? -1 : 0;
}

int CConnectionThread::TakeLine(char *out, int max, BYTE *lastByte)
{
    std::lock_guard<std::mutex> lock(m_RxCS);
    if (m_Lines.empty())
        return -1;
    const std::vector<BYTE> &line = m_Lines.front().text;
    if (lastByte)
        *lastByte = line.empty() ? 0 : line.back();
    int n = static_cast<int>(std::min(line.size(), static_cast<size_t>(max)));
    std::memcpy(out, line.data(), static_cast<size_t>(n));
    out[n] = 0;
    m_QueuedBytes -= line.size();
    m_Lines.pop_front();
    return n;
}

void CConnectionThread::CutLines()
{
    // Caller holds m_RxCS.
    const BYTE term = m_Terminator;
    const bool dropAnswers = DropsFrameAnswers();
    int begin = 0;
    for (int i = 0; i < ReadBytes; ++i) {
        if (m_LineBuffer[i] == term) {
            const int length = i + 1 - begin;
            const bool begunBefore = m_DropLineInProgress;
            const bool tail = m_LongLine;
            m_DropLineInProgress = false;
            m_LongLine = false;
            if (tail) {
                m_LongLineEnded = m_LongLineBytes + length;
                m_LongLineBytes = 0;
            }
            // An answer to an earlier frame: counted, never a console line.
            if (dropAnswers && IsFrameAnswer(m_LineBuffer + begin, length)) {
                if (m_Unanswered > 0)
                    --m_Unanswered;
                ++m_AnswersDropped;
            } else if (begunBefore) {
                ++m_LinesDropped;
            } else if (tail) {
                // The end of a line too long for the buffer: no line of its own.
            } else {
                m_Lines.push_back(sStrings{std::vector<BYTE>(m_LineBuffer + begin, m_LineBuffer + i + 1)});
                m_QueuedBytes += static_cast<size_t>(length);
            }
            begin = i + 1;
        }
    }
    TrimLines();
    if (begin > 0) {
        std::memmove(m_LineBuffer, m_LineBuffer + begin, static_cast<size_t>(ReadBytes - begin));
        ReadBytes -= begin;
        ++m_LineNumber;
    }
    if (ReadBytes >= LineSize) {
        // A full buffer without a terminator: the line is dropped whole, its rest as it ends.
        m_LongLineBytes = (m_LongLine ? m_LongLineBytes : 0) + ReadBytes;
        ReadBytes = 0;
        ++m_LineNumber;
        m_DropLineInProgress = false;
        m_LongLine = true;
    }
}

bool CConnectionThread::ReadPort(uint32_t now)
{
    int space;
    {
        std::lock_guard<std::mutex> lock(m_RxCS);
        space = LineSize - ReadBytes;
    }
    if (space <= 0)
        return true;
    BYTE tmp[LineSize];
    int n;
    {
        std::lock_guard<std::mutex> lock(m_PortLock);
        if (!m_Port.isOpen())
            return true;
        n = m_Port.readSome(tmp, static_cast<size_t>(space));
        if (n < 0) {
            // Closed under the same lock as the failed read: an opening cannot come between
            // and be closed, or be answered with success, by a worker that then ends.
            m_FailedTask = m_Task;
            m_PortFailed = true;
            ClosePortLocked();
        }
    }
    if (n < 0)
        return false;
    if (n == 0)
        return true;
    ConnLog('R', tmp, n);
    m_RxTime = now;
    bool trimEarlier = false;
    const int kept = TakePrompts(tmp, n, now, trimEarlier);
    // A '$' attempt counts only the bytes of an answer: prompts and line ends alone (or a bare
    // '$') do not keep it waiting.
    const bool answering = m_Task == COMMAND_DOLLAR_WAIT || m_Task == COMMAND_DOLLAR_WAIT_INIT;
    if (!answering || m_ReplyWatch.Feed(tmp, kept)) {
        m_DataTime = now;
        m_DataSeen = true;
    }
    Debug("Read %d at %ld\n", n, static_cast<long>(now));
    int dropped;
    int linesDropped;
    long long longLine;
    {
        std::lock_guard<std::mutex> lock(m_RxCS);
        if (trimEarlier)
            while (ReadBytes > 0 && (m_LineBuffer[ReadBytes - 1] == '\r' || m_LineBuffer[ReadBytes - 1] == '\n'))
                --ReadBytes;
        n = std::min(kept, LineSize - ReadBytes);
        std::memcpy(m_LineBuffer + ReadBytes, tmp, static_cast<size_t>(n));
        ReadBytes += n;
        m_AnswersDropped = 0;
        m_LinesDropped = 0;
        m_LongLineEnded = 0;
        CutLines();
        dropped = m_AnswersDropped;
        linesDropped = m_LinesDropped;
        longLine = m_LongLineEnded;
    }
    if (dropped)
        Debug("Dropped %d answers to earlier frames, %d unanswered", dropped, m_Unanswered);
    if (linesDropped)
        Debug("Dropped a line begun before the shutdown's line end");
    if (longLine)
        Debug("Dropped a line of %lld bytes, longer than %d", longLine, LineSize);
    return true;
}

void CConnectionThread::PortFailure()
{
    // ReadPort has closed the port already.
    Debug("catch Error in port access\n");
    Debug("Closed Port\n");
}

void CConnectionThread::WorkerEnds(bool failed)
{
    bool handed;
    uint8_t handedTask;
    {
        std::lock_guard<std::mutex> lock(m_HandOffLock);
        m_WorkerAlive = false;
        handed = m_flagTaskNewVal != 0;
        handedTask = m_TaskNewVal;
    }
    m_Task = COMMAND_IDLE;
    m_Status = 0;
    if (!failed)
        return;
    // The device is gone: the request ends here instead of waiting for ever. A request handed
    // over but not taken is answered as a closed port, a running one as timed out; one that a
    // later call has cancelled reports nothing more.
    eBCN_Status status;
    if (handed && IsRequestTask(handedTask))
        status = eBCN_NO_PORT;
    else if (!handed && IsRequestTask(m_FailedTask))
        status = eBCN_TIMEOUT;
    else
        return;
    FinalStatus(status);
}

// ---- the worker --------------------------------------------------------------------------

void CConnectionThread::Thread()
{
    pthread_setname_np(pthread_self(), "torvik-link");
    Debug("CConnectionThread::Thread(): Launch actual Thread %x\n",
          static_cast<unsigned>(std::hash<std::thread::id>()(std::this_thread::get_id())));
    m_Status |= STATUS_THREAD_OK;
    {
        std::lock_guard<std::mutex> lock(m_RxCS);
        ReadBytes = 0;
    }
    m_LastTaskSeen = -1;
    bool failed = false;
    while (!m_StopThread) {
        if (m_flagTaskNewVal) {
            uint8_t prev, next;
            {
                std::lock_guard<std::mutex> lock(m_HandOffLock);
                prev = m_Task;
                next = m_TaskNewVal;
                m_Task = next;
                // A console command's or a disconnect's start: what was received is emptied
                // before the command is written.
                m_Draining = next == COMMAND_READ || next == COMMAND_DISCONNECT;
                m_TaskOpening = m_TaskNewOpening;
                m_flagTaskNewVal = 0;
            }
            Debug("External Change task from %s to %s at %ld tick\n", stateName(prev),
                  stateName(next), static_cast<long>(TickMs()));
            m_LateLine = false;
            if (m_Draining)
                BeginTakingIn(TickMs());
        }
        LogTaskChange();
        bool open;
        {
            std::lock_guard<std::mutex> lock(m_PortLock);
            open = m_Port.isOpen() && (m_Status & STATUS_PORT_OPEN);
        }
        // A request handed over while its port was closed, or left when it closed, ends here:
        // nothing of it goes to a later opening.
        if (IsRequestTask(m_Task) && (!open || m_TaskOpening == 0))
            EndRequestWithoutPort();
        if (!open) {
            // Nothing runs on a closed port; going idle needs no port. Frames sent before it
            // closed are not waited for on the next line.
            if (m_Task == COMMAND_GO_IDLE)
                m_Task = COMMAND_IDLE;
            m_Unanswered = 0;
            m_Draining = false;
            m_LateLine = false;
            WaitForWork(false, kIdleWaitMs);
            continue;
        }
        if (BeforePassForTests)
            BeforePassForTests(m_Task);
        // The take-ins asked before this pass reads are done once its step has run.
        const uint64_t takeIn = m_TakeInAsked;
        const uint32_t now = TickMs();
        const TBeaconConnectionSettings st = Settings();
        // A device gone while no request ran is found as the next request starts, as before.
        const bool reads = ReadsPort() || (m_Task == COMMAND_GO_IDLE && PortHungUp());
        if (reads && !ReadPort(now)) {
            PortFailure();
            failed = true;
            break;
        }
        RunStep(now, st);
        if (m_ReadFailedInWrite) {
            PortFailure();
            failed = true;
            break;
        }
        m_TakeInDone = takeIn;

        bool taken = false;
        std::vector<BYTE> data;
        RawKind kind = RAW_PLAIN;
        uint64_t seq = 0;
        // A console command waits until what was received is emptied (its step does that): no
        // earlier answer, and no part of a line that was arriving, is taken for one of its lines.
        // One queued from a report waits for its task to be taken first.
        bool held = false;
        if (m_userCommandLen != 0 && (m_Draining || m_flagTaskNewVal)) {
            std::lock_guard<std::mutex> lock(m_RawLock);
            held = m_userCommandLen != 0 && m_userCommandKind == RAW_COMMAND;
        }
        m_CommandHeld = held;
        if (m_userCommandLen != 0 && !held) {
            std::lock_guard<std::mutex> lock(m_RawLock);
            // A caller may have withdrawn it meanwhile.
            if (m_userCommandLen != 0) {
                data = m_userCommandBuffer;
                kind = m_userCommandKind;
                seq = m_RawSeq;
                m_RawTakenSeq = seq;
                taken = true;
            }
        }
        if (taken) {
            Debug("Data send raw");
            // A console command's line end waits while a line owed only maybe may still get its
            // prompt, and what came before it (after the emptying at the command's start) is no
            // part of its answer; the pen's carriage return may never reach the console.
            const int flags = kind == RAW_COMMAND
                                  ? WRITE_AWAITS_MAYBE | WRITE_READ_BEFORE_LAST | WRITE_CONSOLE_LINE
                              : kind == RAW_PEN_LINE_END ? WRITE_MAYBE_LINE
                                                         : 0;
            const int written = PacedWrite(data.data(), static_cast<int>(data.size()), flags);
            if (m_ReadFailedInWrite) {
                PortFailure();
                failed = true;
                break;
            }
            if (kind == RAW_COMMAND) {
                m_CmdTime = TickMs();
                m_CommandInFlight = false;
            }
            std::lock_guard<std::mutex> lock(m_RawLock);
            m_RawDoneSeq = seq;
            m_RawOk[seq % m_RawOk.size()] = written == static_cast<int>(data.size());
            m_userCommandLen = 0;
        } else if (!m_bBreakEna) {
            uint32_t t = TickMs();
            int32_t diff = Since(t, m_SendTime);
            if (static_cast<uint32_t>(diff) > KeepaliveMs) {
                Debug("Keepalive ticks=%d, m_SendTime=%d, diff=%d\r", static_cast<int>(t),
                      static_cast<int>(m_SendTime.load()), static_cast<int>(diff));
                static const BYTE cr = '\r';
                ActionSendRaw(&cr, 1);
            }
        }

        if (m_flagTaskNewVal || (m_userCommandLen && !held))
            continue;
        const int wait = PassWaitMs(st);
        if (wait > 0)
            WaitForWork(reads, wait);
    }
    WorkerEnds(failed);
}

bool CConnectionThread::PortHungUp()
{
    std::lock_guard<std::mutex> lock(m_PortLock);
    const int fd = m_Port.fd();
    if (fd < 0)
        return false;
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL));
}

bool CConnectionThread::ReadsPort() const
{
    switch (m_Task) {
    case COMMAND_IDLE:
    case COMMAND_GO_IDLE:
        // After frames on this opening, what arrives while no request runs is read and dropped
        // (answers to earlier frames counted). Before them it stays on the port: a pen's or a
        // beacon's first words after the opening are the pen check's.
        return m_SpokenOpening == m_PortOpenings && m_SpokenOpening != 0;
    case COMMAND_SEND_BREAK_PEN:
        // Its step empties what was read before; the pen's words are read in the wait.
        return false;
    default:
        return true;
    }
}

int CConnectionThread::PassWaitMs(const TBeaconConnectionSettings &st)
{
    const uint32_t now = TickMs();
    int32_t wait = kIdleWaitMs;
    // Exceeded(now, then, limit) first holds one ms after then + limit.
    auto due = [&](uint32_t then, uint32_t limit) {
        const int32_t left = static_cast<int32_t>(then + limit + 1 - now);
        wait = std::min(wait, std::max<int32_t>(1, left));
    };
    if (!m_bBreakEna)
        due(m_SendTime, KeepaliveMs);
    if (m_Draining && m_Unanswered > 0)
        due(m_LastFrameTime, kLateAnswerMs);
    if (m_Draining && AwaitsPrompts())
        due(Prompts().LastDue(), kLateAnswerMs);
    if (m_LateLine) {
        due(m_RxTime, st.DataWaitMax);
        due(m_LateLineFrom, LateLineAllowanceMs(st));
        due(m_LateLinesFrom, AnswerLimitMs(st, 0, 0));
    }
    switch (m_Task) {
    case COMMAND_IDLE:
    case COMMAND_READ:
        break;
    case COMMAND_SEND_BREAK_PEN_WAIT:
        due(m_DataTime, st.DataWaitMax);
        due(m_BreakTime, AnswerLimitMs(st, st.DataWaitMax, 0));
        break;
    case COMMAND_CONNECTING_WAIT:
        due(m_CmdTime, st.ConnectWaitMax ? st.ConnectWaitMax : 1);
        break;
    case COMMAND_DISCONNECTING_WAIT:
        due(m_CmdTime, st.CommandWaitMax);
        break;
    case COMMAND_WRITINGDOLLAR:
    case COMMAND_DISCONNECT:
        // Writes at once unless it takes in earlier answers first.
        if (!m_Draining)
            return 0;
        break;
    case COMMAND_DOLLAR_WAIT_INIT:
    case COMMAND_DOLLAR_WAIT: {
        if (m_Task == COMMAND_DOLLAR_WAIT_INIT)
            due(m_CmdTime, st.CommandWaitMax);
        else
            due(m_DataTime, st.DataWaitMax);
        const uint32_t limit = AttemptLimitMs(st, m_ReplyWatch.AttemptBytes());
        due(m_CmdTime, limit);
        if (m_LateReply >= 0)
            due(m_CmdTime + limit, AttemptLimitMs(st, m_ReplyWatch.ReplyBytes()) - st.CommandWaitMax);
        break;
    }
    default:
        // Steps that go on at once.
        if (m_Task < COMMAND_DOLLAR_WAIT_INIT)
            return 0;
        break;
    }
    return static_cast<int>(wait);
}

void CConnectionThread::LogTaskChange()
{
    if (m_Task != m_LastTaskSeen) {
        Debug("Change task from %s to %s at %ld tick\n",
              m_LastTaskSeen < 0 ? "0xff" : stateName(m_LastTaskSeen), stateName(m_Task),
              static_cast<long>(TickMs()));
        m_LastTaskSeen = m_Task;
    }
}

void CConnectionThread::RunStep(uint32_t now, const TBeaconConnectionSettings &st)
{
    for (;; LogTaskChange()) {
        switch (m_Task) {
        case COMMAND_IDLE:
            ReceivedEmptied(now, st);
            ++m_IdleSteps;
            return;
        case COMMAND_GO_IDLE:
            m_Task = COMMAND_IDLE;
            return;
        case COMMAND_CLOSE_PORT:
            // Handed over for the opening it was meant for: a close left from an earlier one
            // (the port closed and opened again meanwhile) closes nothing.
            if (m_TaskOpening == m_PortOpenings)
                ActionClosePort();
            else
                Debug("Close of an earlier opening dropped");
            m_Task = COMMAND_IDLE;
            return;
        case COMMAND_SEND_BREAK:
            {
                std::lock_guard<std::mutex> lock(m_PortLock);
                m_Port.setBreak(true);
            }
            SleepMs(10);
            {
                std::lock_guard<std::mutex> lock(m_PortLock);
                m_Port.setBreak(false);
            }
            m_Task = COMMAND_IDLE;
            return;
        case COMMAND_SEND_BREAK_PEN:
            SetTerminator('\r');
            DeleteReceivedText();
            m_Status &= static_cast<uint8_t>(~(STATUS_COMMAND_TIMEOUT | STATUS_COMMAND_COMPLETE));
            SendPenBreak();
            m_DataTime = TickMs();
            m_BreakTime = m_DataTime;
            m_Task = COMMAND_SEND_BREAK_PEN_WAIT;
            return;
        case COMMAND_SEND_BREAK_PEN_WAIT:
            StepBreakWait(now, st);
            return;
        case COMMAND_START_CONNECT:
            SetTerminator('>');
            DeleteReceivedText();
            m_Status &= static_cast<uint8_t>(~(STATUS_COMMAND_TIMEOUT | STATUS_COMMAND_COMPLETE));
            m_Command[0] = '\r';
            m_Command[1] = 0;
            m_CommandLen = 1;
            m_ConnectionCount = 4;
            m_Task = COMMAND_CONNECT;
            return;
        case COMMAND_CONNECT: {
            uint32_t wait = st.ConnectWaitMax ? st.ConnectWaitMax : 1;
            m_Retries = static_cast<int>(10000 / wait);
            Debug("Wait Max: ConnectWaitMax=%d, m_Retries=%d, CommandWaitMax=%d",
                  static_cast<int>(st.ConnectWaitMax), m_Retries,
                  static_cast<int>(st.CommandWaitMax));
            DeleteReceivedText();
            // Prompts counted from here on answer this connect's wake-ups (those written at
            // another rate are owed on an earlier opening).
            m_ConnectPaidCounted = Prompts().LinesPaid();
            m_Task = COMMAND_CONNECTING;
            continue;
        }
        case COMMAND_CONNECTING:
            Debug("Sending %d bytes\n", m_CommandLen.load());
            if (m_CommandLen == 0) {
                Debug("No command, going to IDLE");
                m_Task = COMMAND_IDLE;
                return;
            }
            m_SpokenOpening = m_PortOpenings;
            WriteCommand();
            m_Task = COMMAND_CONNECTING_WAIT;
            continue;
        case COMMAND_CONNECTING_WAIT:
            StepConnectWait(now, st);
            return;
        case COMMAND_DISCONNECT:
            // What was received goes first, without cutting a line: an answer to an earlier
            // frame still arriving (or still due) is taken in and counted, never taken for the
            // answer to the shutdown.
            if (m_Draining && !LateAnswersTaken(now, st))
                return;
            m_Retries = 1;
            m_Status &= static_cast<uint8_t>(~(STATUS_COMMAND_TIMEOUT | STATUS_COMMAND_COMPLETE));
            m_ShutdownsWritten = 0;
            m_Task = COMMAND_DISCONNECTING;
            continue;
        case COMMAND_DISCONNECTING:
            // Only what comes after the first shutdown's line end answers it (the prompt of an
            // answer that ended while it was written does not); what comes while it is written
            // again may answer the first.
            if (WriteCommand(m_ShutdownsWritten == 0
                                 ? WRITE_READ_BEFORE_LAST | WRITE_AWAITS_MAYBE | WRITE_CONSOLE_LINE
                                 : 0))
                ++m_ShutdownsWritten;
            m_Task = COMMAND_DISCONNECTING_WAIT;
            continue;
        case COMMAND_DISCONNECTING_WAIT:
            StepDisconnectWait(now, st);
            return;
        case COMMAND_DOLLAR:
            Debug("Command %d bytes:%s\n", m_CommandLen.load(), m_Command);
            m_Retries = kFrameRetries;
            // What was received is emptied first; answers to an earlier request's frames may
            // still come: they are taken in.
            BeginTakingIn(now);
            m_FirstFrame = true;
            m_ReplyWatch.Expect(m_Command, m_CommandLen,
                                m_FrameKind == FRAME_READ ? m_RequestedLen : -1);
            m_Task = COMMAND_WRITINGDOLLAR;
            RequestStatus(eBCN_BUSY);
            m_Status &= static_cast<uint8_t>(~(STATUS_COMMAND_TIMEOUT | STATUS_COMMAND_COMPLETE));
            // A request made from that report takes over.
            if (m_flagTaskNewVal)
                return;
            continue;
        case COMMAND_WRITINGDOLLAR:
            if (m_Draining && !LateAnswersTaken(now, st))
                return;
            Debug("Command %d bytes:%s\n", m_CommandLen.load(), m_Command);
            m_SpokenOpening = m_PortOpenings;
            if (WriteCommand(WRITE_AWAITS_MAYBE | (m_FirstFrame ? WRITE_READ_BEFORE_LAST : 0))) {
                m_LateReplyBytes = std::max(m_Unanswered > 0 ? m_LateReplyBytes : 0,
                                            m_ReplyWatch.ReplyBytes());
                ++m_Unanswered;
                m_LastFrameTime = m_CmdTime;
            }
            m_FirstFrame = false;
            m_DataTime = 0;
            m_DataSeen = false;
            m_ReplyWatch.NewAttempt();
            m_LateReply = -1;
            m_Task = COMMAND_DOLLAR_WAIT_INIT;
            StepDollarWait(now, st);
            return;
        case COMMAND_DOLLAR_WAIT:
        case COMMAND_DOLLAR_WAIT_INIT:
            StepDollarWait(now, st);
            return;
        case COMMAND_READ:
            if (m_Draining)
                LateAnswersTaken(now, st);
            return;
        default:
            return;
        }
    }
}

// Writes the running command; its reply timer starts when the paced write has ended, so the
// writing time of a long frame does not count against the beacon.
bool CConnectionThread::WriteCommand(int flags)
{
    const int length = m_CommandLen;
    const bool whole = PacedWrite(reinterpret_cast<const BYTE *>(m_Command), length,
                                  flags | WRITE_CANCELLABLE) == length;
    m_CmdTime = TickMs();
    return whole;
}
