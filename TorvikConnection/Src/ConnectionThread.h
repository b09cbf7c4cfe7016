// The link engine: one worker thread per connection object that owns the serial port, cuts
// received bytes into lines, runs the pen / console / '$' frame task machine and writes bytes
// paced one every 10 ms. Requesters hand tasks over through a new-task value and flag.
#ifndef TORVIK_CONNECTION_THREAD_H
#define TORVIK_CONNECTION_THREAD_H

#include "ConnectionTypes.h"
#include "dollar_frames.h"
#include "prompt_ledger.h"
#include "reply_watch.h"
#include "serial_port.h"

#include <array>
#include <atomic>
#include <deque>
#include <mutex>
#include <stdint.h>
#include <thread>
#include <vector>

enum eConnectionStatus : uint8_t {
    STATUS_THREAD_OK = 1,
    STATUS_PORT_OPEN = 2,
    STATUS_BEACON_CONNECTED = 4,
    STATUS_COMMAND_TIMEOUT = 8,
    STATUS_COMMAND_COMPLETE = 16
};

enum eConnectionCommand : uint8_t {
    COMMAND_IDLE = 0,
    COMMAND_GO_IDLE = 1,
    COMMAND_CLOSE_PORT = 2,
    COMMAND_SEND_BREAK = 3,
    COMMAND_READ = 4,
    COMMAND_SEND_BREAK_PEN = 5,
    COMMAND_SEND_BREAK_PEN_WAIT = 6,
    COMMAND_START_CONNECT = 7,
    COMMAND_CONNECT = 8,
    COMMAND_CONNECTING = 9,
    COMMAND_CONNECTING_WAIT = 10,
    COMMAND_DISCONNECT = 11,
    COMMAND_DISCONNECTING = 12,
    COMMAND_DISCONNECTING_WAIT = 13,
    COMMAND_DOLLAR = 14,
    COMMAND_WRITINGDOLLAR = 15,
    COMMAND_DOLLAR_WAIT = 16,
    COMMAND_DOLLAR_WAIT_INIT = 17
};

extern const char *const ThreadStateNames[18];

enum { SET_SLOW_TORVIK = 20 };

// Which request a running '$' frame belongs to; a reply completes only its own kind.
enum eFrameKind : uint8_t { FRAME_NONE, FRAME_WRITE, FRAME_READ, FRAME_COMMIT, FRAME_RESET };

class CConnectionThread {
public:
    static const int LineSize = 1000;
    static const int CommandSize = 1000;
    // How long a requester waits for the worker to take a task before it treats the port as
    // unusable.
    static const int HandOffWaitMs = 1000;
    static const uint32_t KeepaliveMs = 60000;
    // Attempts of a '$' frame.
    static const int kFrameRetries = 30;
    // Longest time after a frame that its answer is still believed: a request that follows
    // frames left unanswered takes in and drops their answers until each has come, or until this
    // has passed since the last of them. More than the longest reply takes at 4800 baud after
    // the usual waits; a frame whose answer never comes costs it once.
    static constexpr uint32_t kLateAnswerMs = 3000;
    // Received lines kept at most (the oldest go first): a line that keeps streaming while
    // nobody takes the lines cannot grow the queue without bound.
    static const size_t MaxQueuedLines = 256;
    static const size_t MaxQueuedBytes = 64 * 1024;

    CConnectionThread();
    ~CConnectionThread();
    CConnectionThread(const CConnectionThread &) = delete;
    CConnectionThread &operator=(const CConnectionThread &) = delete;

    // Port (calling thread).
    int OpenPort(const TBeaconConnectionSettings &settings);
    void RequestClosePort();
    void ActionClosePort();
    // Port open and a worker that still runs.
    bool IsPortOpen() const;

    // Raw console exchange. SendCommand: 1 once the worker has written every byte, 0 when the
    // command was not sent (the port closed or failed meanwhile), -1 when the worker did not
    // take it in time, the length is negative or the buffer is null with bytes to send (nothing
    // handed over, nothing written).
    int SendCommand(const BYTE *buffer, int length);
    // The oldest line received that gives bytes (lines that give none are passed over); what the
    // port holds is taken in and judged before the command wait is: -1 only when no answer came
    // within it.
    int GetResponse(BYTE *buffer, int maxLen);
    int SendRaw(const BYTE *buffer, int length);
    int ActionSendRaw(const BYTE *buffer, int length) { return PacedWrite(buffer, length, 0); }

    void SetTerminator(BYTE c) { m_Terminator = c; }
    BYTE Terminator() const { return m_Terminator; }
    void SetSlowWrite(int value);
    void SetConnected(bool connected);
    uint8_t ThreadStatus() const { return m_Status; }
    void SetNVProductAreaSize(int size) { m_NVProductAreaSize = size; }
    int NVProductAreaSize() const { return m_NVProductAreaSize; }
    void SetCRCSeed(int seed) { m_CRCSeed = seed & 0xFFFF; }
    int CRCSeed() const { return m_CRCSeed; }
    void SetAltBaudRate(unsigned long rate) { AltBaudRate = static_cast<uint32_t>(rate); }
    uint32_t GetAltBaudRate() const { return AltBaudRate; }
    TBeaconConnectionSettings Settings() const;
    uint8_t CurrentTask() const { return m_Task; }
    bool WorkerRunning() const { return m_WorkerAlive; }
    // The highest baud rate of the programmer and link type (the rate a connection really uses).
    static int ClampBaudRate(const TBeaconConnectionSettings &settings, bool *requireDelay = nullptr);
    // Longest time a whole answer may take: its first byte within firstByteWaitMs, then the
    // longest line the engine takes plus echoBytes at the line's rate (10 bits a byte), with
    // one silence allowance for the far end's pauses. A line that never goes quiet (noise, a
    // wrong device) ends an attempt here instead of keeping it alive.
    static uint32_t AnswerLimitMs(const TBeaconConnectionSettings &st, uint32_t firstByteWaitMs,
                                  int echoBytes);
    // Longest wait of a '$' attempt, whatever the line sends: what an attempt takes when it gets
    // the longest reply, that is the command wait, one silence allowance and `bytes` at the
    // line's rate (10 bits a byte), counted from the end of the frame's writing.
    static uint32_t AttemptLimitMs(const TBeaconConnectionSettings &st, int bytes);

    void DeleteReceivedText();
    void AppendReceivedText(const BYTE *text, int length);

    // Tests only: called on the worker right before it reports the final status of a request
    // (and writes a read's bytes), so that a test can hold it there.
    static void (*BeforeFinalReportForTests)();
    // Tests only: called on the worker at the start of each pass on an open port, with its task,
    // before the pass takes its time and reads, so that a test can hold the reader there.
    static void (*BeforePassForTests)(uint8_t task);
    // Tests only: called on the worker with a final report under way (its request still
    // pending), right before the callback is called.
    static void (*DuringFinalReportForTests)();

    // A status told to a caller on its own thread, at the call.
    static void Tell(void *context, tProgressCallback callback, eBCN_Status status)
    {
        if (callback)
            callback(context, status);
    }
    // One request of a caller (or a port operation around one): requests run one at a time, each
    // gives up or refuses the running one, prepares the engine and hands over its task before the
    // next begins. What the requests it ended are told (a given-up disconnect's eBCN_FAIL, the
    // eBCN_NO_PORT of one whose port ClosePort closed) is told as the outermost scope ends, with
    // the requests free again: the later request has taken over, and a request made from such a
    // report is served like any other.
    // A request made from a report on the worker is served once the report returns; it is refused
    // (Owns() false) while another caller's request is being set up, which waits for the worker.
    class RequestScope {
    public:
        explicit RequestScope(CConnectionThread &engine);
        ~RequestScope();
        RequestScope(const RequestScope &) = delete;
        RequestScope &operator=(const RequestScope &) = delete;
        bool Owns() const { return m_Lock.owns_lock(); }

    private:
        CConnectionThread &m_Engine;
        std::unique_lock<std::recursive_mutex> m_Lock;
    };
    // Why a request was not handed over: the port is not open, or (open) the worker could not
    // take it now.
    eBCN_Status RefusalStatus() const { return IsPortOpen() ? eBCN_BUSY : eBCN_NO_PORT; }
    void Debug(const char *format, ...) __attribute__((format(printf, 2, 3)));

    // Console session requests (calling thread).
    int ThreadConnectBeacon(void *context, tProgressCallback callback);
    int ThreadCheckProgrammingPen(void *context, tProgressCallback callback);
    int ThreadDisconnectBeacon(void *context, tProgressCallback callback);
    int ThreadAbortBeacon(void *context, tProgressCallback callback);
    // Gives the running request up once a final report under way has ended: from here on it
    // reports nothing and its buffers are the caller's again (a disconnect's caller hears
    // eBCN_FAIL, as in GiveUpRequest). Also when the port is gone. An abort waits for a report
    // under way only boundedly (waitReport false), as it does not wait for the worker either;
    // false when that report had not ended.
    bool AbandonRequest(bool waitReport = true);
    // ClosePort: the running request ends with eBCN_NO_PORT (told as the close ends), then the
    // port closes.
    void ClosePortUnderRequest();
    void ThreadSendBreak();

    // Parameter frame requests (calling thread): 0 taken (statuses follow), -1 refused
    // (fields out of range; nothing sent, no status).
    int ThreadSetRawParameter(void *context, tProgressCallback callback, int offset,
                              const BYTE *data, int length);
    int ThreadGetRawParameter(void *context, tProgressCallback callback, int offset, BYTE *buffer,
                              int *pLength);
    int ThreadCommitParameter(void *context, tProgressCallback callback);
    int ThreadResetParameter(void *context, tProgressCallback callback, int resets);

private:
    void Thread();
    void Wake();
    void WaitForWork(bool watchPort, int timeoutMs);
    // False when the worker has ended (nothing handed over). Any hand-over cancels the running
    // request; HandOverRequest starts a new one that then gets exactly one final status.
    bool HandOver(uint8_t task);
    // A hand-over of `task` the worker has not taken yet is replaced by going idle.
    void WithdrawTask(uint8_t task);
    // The request's statuses from the worker go to its own callback and context only.
    bool HandOverRequest(uint8_t task, void *context, tProgressCallback callback);
    // A request handed over with `task` waits for its final status.
    bool RequestUnderWay(uint8_t task);
    // A status of the running request other than its final one (the worker's BUSY), unless the
    // request was given up.
    void RequestStatus(eBCN_Status status);
    // The running request was handed over while its port was closed, or its port has closed
    // since: it ends with eBCN_NO_PORT and nothing of it is written (worker).
    void EndRequestWithoutPort();
    // Hands over going idle and waits (bounded) until the worker is idle; from a report on the
    // worker it only hands over (the worker's step ends as the report returns).
    bool WaitIdle();
    // Waits (bounded, also while the worker is in a report) until the worker has taken the
    // handed-over task.
    bool WaitTaken();
    // A bounded wait for the worker, from `start`, is over. With waitReports, time the worker
    // spends in a report (the caller's callback, which may take as long as it likes) is not
    // counted.
    bool HandOffExpired(uint32_t &start, int32_t budgetMs, bool waitReports = true) const;
    // Tells a status of a request that a later one ended, as the request scope ends.
    void TellLater(void *context, tProgressCallback callback, eBCN_Status status);
    // Reports the final status of the running request, unless the request was given up (an
    // abort, a later hand-over). A read that was answered gets its bytes (decoded from the line
    // and reply, none without them) and their count in the caller's buffers in the same step.
    // False when nothing was reported.
    bool FinalStatus(eBCN_Status status, bool readAnswered = false,
                     const char *readLine = nullptr, const DollarReply *readReply = nullptr);
    // Gives the running request up: no status of it is reported any more and its buffers are
    // the caller's again. Its caller is told `told` as the request scope ends, unless its final
    // report came first: a disconnect's caller, who waits for the port to close, eBCN_FAIL; with
    // eBCN_NO_PORT (its port closed under it) any request's caller.
    void GiveUpRequest(eBCN_Status told = eBCN_FAIL);
    // Takes m_FinalLock within budgetMs (polling, as the other bounded waits; with waitReports a
    // report under way is waited for); false when not.
    bool LockFinalReport(std::unique_lock<std::recursive_mutex> &lock, int32_t budgetMs,
                         bool waitReports = true);
    // The disconnect ends with `status` and closes the port, unless a later request gave it up
    // (decided under the report lock, so that a later request finds it either under way or
    // ended).
    void EndDisconnect(eBCN_Status status);
    void ClosePortLocked();
    bool ReadPort(uint32_t now);
    void CutLines();
    int TakeLine(char *out, int max, BYTE *lastByte = nullptr);
    void LogTaskChange();
    void RunStep(uint32_t now, const TBeaconConnectionSettings &st);
    // How PacedWrite writes: WRITE_CANCELLABLE stops when a new task is handed over (before the
    // last byte) and then ends the line it cut short; WRITE_READ_BEFORE_LAST reads the port right
    // before the last byte (what arrived is dropped: it answers something earlier, not this
    // command); WRITE_CONSOLE_LINE (a console command, the shutdown) with it also drops the line
    // in progress then, unless it is the line's echo, as it ends; WRITE_AWAITS_MAYBE (a line of
    // a request: a console command, the shutdown, a frame) holds its line end while a prompt may
    // still come for a line the console may never have got; WRITE_MAYBE_LINE: the pen's
    // carriage return, which the console may never get.
    enum WriteFlags {
        WRITE_CANCELLABLE = 1,
        WRITE_READ_BEFORE_LAST = 2,
        WRITE_AWAITS_MAYBE = 4,
        WRITE_MAYBE_LINE = 8,
        WRITE_CONSOLE_LINE = 16
    };
    // Writes the running command (cancellable); true when every byte went out.
    bool WriteCommand(int flags = 0);
    // Writes one byte every 10 ms (WriteFlags).
    int PacedWrite(const BYTE *buffer, int length, int flags);
    // Before a line end: waits until the prompts that lines the console may never have got may
    // get have come (each is taken out of what was received) or are owed no more, reading
    // meanwhile; the prompts of the sure lines before must be in. False when the port failed.
    bool AwaitMaybePrompt();
    // Writes a line end after a write cut short; false when it could not.
    bool EndCutLine();
    // The open port reports a hang-up or an error (nothing is read).
    bool PortHungUp();
    // How long a requester waits for the worker: a raw write in progress is never cut short.
    int32_t HandOffBudgetMs() const { return HandOffWaitMs + 10 * m_userCommandLen; }
    // What a raw write is: a caller's bytes, a console command (its answer is timed from its
    // writing; it waits until what was received is emptied), the pen's carriage return.
    enum RawKind { RAW_PLAIN, RAW_COMMAND, RAW_PEN_LINE_END };
    // Puts one raw write in the slot (caller holds m_RawLock, slot free); its number.
    uint64_t FillRawSlot(const BYTE *buffer, int length, RawKind kind);
    // Waits until the worker has written slot number `seq`: 1 every byte written, 0 not sent
    // (worker ended, port closed), -1 not taken in time. A write not taken is withdrawn.
    int WaitWritten(uint64_t seq);
    // Drops the oldest lines beyond the queue's bounds (caller holds m_RxCS).
    void TrimLines();
    // Has the worker take in what the port holds now: waits for a pass of the worker that began
    // after this call did (it reads the port when its task does), and its step; at most
    // HandOffWaitMs, the time the worker spends in a report not counted, and not while the worker
    // writes. False when no such pass came (the port closed, the worker gone, late or writing, or
    // a call from the worker itself, whose pass has read already).
    bool TakeInPort();
    // Forgets the caller's buffers of a read (they are the caller's again); caller holds
    // m_ReplyLock.
    void DetachReplyLocked();
    void PortFailure();
    // The worker leaves its loop: a request it was given gets its final status here.
    void WorkerEnds(bool failed);
    static bool IsRequestTask(uint8_t task)
    {
        return task >= COMMAND_SEND_BREAK_PEN && task <= COMMAND_DOLLAR_WAIT_INIT;
    }

    // Console session steps (worker).
    uint8_t HandleBreak(const TBeaconConnectionSettings &st);
    void StepBreakWait(uint32_t now, const TBeaconConnectionSettings &st);
    void StepConnectWait(uint32_t now, const TBeaconConnectionSettings &st);
    void HandleConnect();
    void StepDisconnectWait(uint32_t now, const TBeaconConnectionSettings &st);
    void HandleDisconnect();
    bool SendPenBreak();

    // Frame steps (worker) and the common request path.
    int StartDollar(void *context, tProgressCallback callback, eFrameKind kind, const char *frame,
                    int length, int offset, BYTE *buffer, int *pLength);
    void StepDollarWait(uint32_t now, const TBeaconConnectionSettings &st);
    // The running '$' attempt has had its time, whatever the line sends.
    bool AttemptOver(uint32_t now, const TBeaconConnectionSettings &st);
    // A console command, a request's first frame or the shutdown is about to be written: what
    // was received is emptied first (m_Draining until then), the answers to earlier frames
    // taken in.
    void BeginTakingIn(uint32_t now);
    // Answers to earlier frames may still come: true once each has come (counted as lines
    // arrive) or kLateAnswerMs have passed since the last of them, and what was received has
    // then been emptied (ReceivedEmptied). A console command and the shutdown also take in the
    // prompts owed to the console lines written before them, within kLateAnswerMs of the last.
    // Until then every whole line that arrives is dropped.
    bool LateAnswersTaken(uint32_t now, const TBeaconConnectionSettings &st);
    // The prompts owed on the port as it is open now (worker): every line written owes one,
    // each '>' read pays one.
    PromptLedger &Prompts();
    // Each '>' among the bytes read pays a prompt owed; one that pays a line owed only maybe is
    // taken out, with the line ends before it (also those at the end of the line buffer when
    // trimEarlier is set): it answers no request. The bytes kept, in place.
    int TakePrompts(BYTE *data, int length, uint32_t now, bool &trimEarlier);
    // The running task waits for the owed prompts before it writes (a console command, the
    // shutdown).
    bool AwaitsPrompts()
    {
        return (m_Task == COMMAND_READ || m_Task == COMMAND_DISCONNECT) && Prompts().Owed() > 0;
    }
    // A console line's end (a command's, the shutdown's) is about to go out: a line in progress
    // (other than the echo of `command`, its `length` bytes before the line end) began before
    // and answers something else; it is dropped as it ends.
    void DropLineInProgress(const BYTE *command, int length);
    // Empties what was received without cutting a line: whole lines are dropped at once, a line
    // still arriving is first taken whole (up to its line end, within LateLineAllowanceMs; lines
    // one right behind the other within the longest line's AnswerLimitMs) and dropped then;
    // frame answers among them count against the frames still waiting for theirs. True once
    // emptied; false while that line is awaited (called again in a later pass).
    bool ReceivedEmptied(uint32_t now, const TBeaconConnectionSettings &st);
    // A line has begun with bytes other than line ends and prompts (also a line too long for the
    // buffer, whose bytes so far are gone), and the line has not been quiet for the data wait
    // since the last byte of any kind was read; `line` tells that line from a later one.
    bool LineArriving(uint32_t now, const TBeaconConnectionSettings &st, uint32_t &line) const;
    // How long a line still arriving may take to end from when it is awaited: the allowance of
    // a reply already arriving, one silence allowance and the longest answer of the last frames
    // at the line's rate.
    uint32_t LateLineAllowanceMs(const TBeaconConnectionSettings &st) const;
    // A received line that holds a '$' frame answer ("$1," ... '*' and four hex digits).
    static bool IsFrameAnswer(const BYTE *line, int length);
    // Whether lines holding frame answers are counted and dropped as they are cut: while no
    // request runs, in a console exchange, in a disconnect, and before a request's first frame.
    bool DropsFrameAnswers() const;
    // Drops the whole lines received (worker); frame answers among them are counted.
    void DropQueuedLines();
    // Waits (bounded, also while the worker is in a report) until the idle worker has emptied
    // what was received once since its count of idle steps read `steps`.
    void WaitIdleStep(uint32_t steps);
    // Whether this pass reads the port (and the wait watches it).
    bool ReadsPort() const;
    // How long the worker may wait for the port or a hand-over before the running task's next
    // timer is due (milliseconds, at least 1).
    int PassWaitMs(const TBeaconConnectionSettings &st);
    void HandleDollar(uint32_t now, const TBeaconConnectionSettings &st);

    // Every wait of the link ends by one rule (a frame's, the connect's, the shutdown's, a
    // console command's answer): what was read is judged first (`judge`, true when it ended the
    // wait), and the wait's time (`timeUp`) only when it did not. A worker pass takes its time and
    // reads before its step, so an answer read in the pass that reaches the deadline is an
    // answer, however late that pass ran. GetResponse, on the caller's thread, takes its time and
    // has the worker take in what the port holds before it judges. True when the wait timed out.
    template <class Judge, class TimeUp>
    static bool WaitTimedOut(Judge judge, TimeUp timeUp)
    {
        return !judge() && timeUp();
    }
    // The running '$' attempt's time is up (the wait `waiting` is in); logged.
    bool DollarTimeUp(uint32_t now, const TBeaconConnectionSettings &st, uint8_t waiting);

    static int32_t Since(uint32_t now, uint32_t then);
    // More than limit ms (unsigned, the settings' type) have passed from then to now.
    static bool Exceeded(uint32_t now, uint32_t then, uint32_t limit)
    {
        return static_cast<uint32_t>(Since(now, then)) > limit;
    }

    // A received line (terminator included).
    struct sStrings {
        std::vector<BYTE> text;
    };
    // Received lines, oldest first, and the assembly buffer; guarded by m_RxCS.
    std::deque<sStrings> m_Lines;
    size_t m_QueuedBytes = 0;
    BYTE m_LineBuffer[LineSize];
    int ReadBytes = 0;
    // Counts the lines the assembly buffer has begun: each line end cut and each emptying.
    uint32_t m_LineNumber = 0;
    // The line in progress is dropped as it ends (DropLineInProgress); lines so dropped by the
    // last cut.
    bool m_DropLineInProgress = false;
    int m_LinesDropped = 0;
    // The line in progress filled the buffer without its terminator: its bytes so far (counted)
    // are gone and its rest is dropped as it ends; the length of the long line whose end the
    // last cut dropped (0: none).
    bool m_LongLine = false;
    long long m_LongLineBytes = 0;
    long long m_LongLineEnded = 0;
    mutable std::mutex m_RxCS;

    // The port and the settings it was opened with; one lock for open, close and I/O.
    SerialPort m_Port;
    TBeaconConnectionSettings m_Settings;
    int m_WriteTimeoutMs = 1;
    // Set with the close of a failed port, under m_PortLock: the worker ends and no later
    // opening may answer success.
    bool m_PortFailed = false;
    mutable std::mutex m_PortLock;

    std::atomic<uint8_t> m_Status{0};
    std::atomic<uint8_t> m_Task{COMMAND_IDLE};
    int m_LastTaskSeen = -1;
    std::atomic<uint8_t> m_TaskNewVal{COMMAND_IDLE};
    std::atomic<int> m_flagTaskNewVal{0};
    // The port's opening when the new task was handed over (under m_HandOffLock), and when the
    // running one was (worker); 0 when the port was closed then.
    uint32_t m_TaskNewOpening = 0;
    uint32_t m_TaskOpening = 0;
    // Makes the value and its flag one step: the worker takes both and sets m_Task before the
    // flag reads 0 again.
    std::mutex m_HandOffLock;
    std::atomic<bool> m_StopThread{false};
    std::atomic<bool> m_WorkerAlive{false};
    std::thread m_Thread;
    int m_WakeFd = -1;

    std::atomic<BYTE> m_Terminator{'\r'};
    std::atomic<int> m_SlowWrite{10};
    std::atomic<uint8_t> m_bBreakEna{0};
    std::atomic<uint8_t> m_bRequireDelay{1};

    std::recursive_mutex m_RequestLock;
    // Request scopes entered by the holder of m_RequestLock.
    int m_RequestDepth = 0;
    // Statuses told as the outermost request scope ends; guarded by m_ReplyLock.
    struct Told {
        void *context;
        tProgressCallback callback;
        eBCN_Status status;
    };
    std::vector<Told> m_ToldLater;
    // Reports the worker is in (the caller's callback runs).
    std::atomic<int> m_WorkerReporting{0};
    // A request waits for its final status from the worker; cleared under m_ReplyLock when it
    // is given up or reported. Its callback, context and task, guarded by m_ReplyLock.
    std::atomic<bool> m_RequestPending{false};
    tProgressCallback m_RequestCallback = nullptr;
    void *m_RequestContext = nullptr;
    uint8_t m_RequestTask = COMMAND_IDLE;
    // Held through a final report: an abort waits (bounded) for a report under way, and a
    // report that comes after the abort finds its request given up. Recursive, so that a
    // report may call the library again on the worker.
    std::recursive_mutex m_FinalLock;
    // Task of the worker when the port failed.
    uint8_t m_FailedTask = COMMAND_IDLE;

    int m_Retries = 0;
    char m_Command[CommandSize + 1];
    std::atomic<int> m_CommandLen{0};
    std::atomic<uint32_t> m_CmdTime{0};
    uint32_t m_DataTime = 0;
    // Time the last byte of any kind was read (worker): a line begun with a lone '$' is still
    // arriving within the data wait of it.
    uint32_t m_RxTime = 0;
    uint32_t m_BreakTime = 0;
    bool m_DataSeen = false;
    std::atomic<uint32_t> m_SendTime{0};

    // The caller's buffers of a running read; guarded by m_ReplyLock (an abort detaches them).
    std::mutex m_ReplyLock;
    BYTE *m_Response = nullptr;
    int *m_pResponseLen = nullptr;
    int m_RequestedLen = 0;
    int m_RequestedOffset = 0;
    eFrameKind m_FrameKind = FRAME_NONE;
    // Frames written whose answer has not come (worker). Counted down by each answer; what is
    // left when a request ends (a retry, an abort, a time-out) may still be answered, so the
    // next request (a frame or a console command) takes those answers in before it writes.
    int m_Unanswered = 0;
    // End of the last frame's writing.
    uint32_t m_LastFrameTime = 0;
    // What was received is being emptied before a console command or a request's first frame
    // (a console task is taken with it set, so that SendCommand sees it).
    std::atomic<bool> m_Draining{false};
    bool m_DrainLogged = false;
    uint32_t m_DrainStart = 0;
    // Longest reply line of the last frames (those of the last request and the ones they
    // followed unanswered), in bytes.
    int m_LateReplyBytes = 0;
    // An emptying awaits a line still arriving: since when it awaits lines, which line and
    // since when that one.
    bool m_LateLine = false;
    uint32_t m_LateLinesFrom = 0;
    uint32_t m_LateLineNumber = 0;
    uint32_t m_LateLineFrom = 0;
    // Idle steps of the worker, each of which empties what was received.
    std::atomic<uint32_t> m_IdleSteps{0};
    // The worker holds a console command until what was received is emptied (the answers to
    // earlier frames in).
    std::atomic<bool> m_CommandHeld{false};
    // Answers to earlier frames dropped by the last cut of lines (worker, under m_RxCS).
    int m_AnswersDropped = 0;
    // Openings of the port, and the opening on which the link last spoke to the console (a frame,
    // a wake-up): the idle worker reads (and drops) what comes only then, not a pen's or a
    // console's words before the link's first.
    std::atomic<uint32_t> m_PortOpenings{0};
    uint32_t m_SpokenOpening = 0;
    // A request's first frame has not been written yet (worker).
    bool m_FirstFrame = false;
    // That frame is being written and its line end has not gone out: nothing read now answers
    // the request.
    bool m_BeforeLineEnd = false;
    // The port failed on a read made during a write (worker).
    bool m_ReadFailedInWrite = false;
    // What the running '$' attempt has received, against the reply it waits for (worker).
    ReplyWatch m_ReplyWatch;
    // The reply line (its number in the attempt) that was arriving when the attempt's time was
    // up, -1 before.
    int m_LateReply = -1;

    std::atomic<int> m_NVProductAreaSize{0};
    std::atomic<int> m_CRCSeed{0};
    int m_ConnectionCount = 0;
    // Lines paid that the running connect has counted: a prompt counts only as the answer to one
    // of its wake-ups.
    int m_ConnectPaidCounted = 0;
    // The prompts the console owes for the lines written to it, and the opening they were written
    // on (worker).
    PromptLedger m_Prompts;
    uint32_t m_PromptsOpening = 0;
    // Shutdowns the disconnect has written: what was owed before the first was taken in, so it
    // ends on a prompt that pays for one of them.
    int m_ShutdownsWritten = 0;
    bool m_bConnectAfterBreak = true;
    std::atomic<uint32_t> AltBaudRate{0};

    // One raw write waiting for the worker (a copy of the caller's bytes); empty = slot free.
    std::mutex m_RawLock;
    std::vector<BYTE> m_userCommandBuffer;
    std::atomic<int> m_userCommandLen{0};
    RawKind m_userCommandKind = RAW_PLAIN;
    // Numbers of the last write put in the slot, taken by the worker and written (and whether
    // every byte went out); guarded by m_RawLock.
    uint64_t m_RawSeq = 0;
    uint64_t m_RawTakenSeq = 0;
    uint64_t m_RawDoneSeq = 0;
    // Whether every byte of a write went out, by its number modulo the size (the last writes).
    std::array<bool, 16> m_RawOk{};
    // Take-ins of the port asked by callers (GetResponse) and the last one done by the worker,
    // by number: a pass that took the number asked before its read has done it once its step ran.
    std::atomic<uint64_t> m_TakeInAsked{0};
    std::atomic<uint64_t> m_TakeInDone{0};
    // The worker writes (PacedWrite): it reads the port again only once the write has ended.
    std::atomic<bool> m_Writing{false};
    // A console command waits to be written: its answer's time has not started yet.
    std::atomic<bool> m_CommandInFlight{false};
    std::atomic<int32_t> m_CommandWriteMs{0};
};

#endif
