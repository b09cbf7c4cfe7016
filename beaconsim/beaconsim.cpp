// The simulator's line: a pseudo-terminal master served by one thread.
#include "beaconsim.h"
#include "device.h"
#include "layout.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <poll.h>
#include <sstream>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace beaconsim {

namespace {

// The speed constants need not equal their numbers, so a table maps them; a speed not listed, B0
// among them, gives 0 for unknown.
int baudOf(speed_t s)
{
    static const struct {
        speed_t s;
        int baud;
    } table[] = {{B50, 50},         {B75, 75},         {B110, 110},       {B134, 134},
                 {B150, 150},       {B200, 200},       {B300, 300},       {B600, 600},
                 {B1200, 1200},     {B1800, 1800},     {B2400, 2400},     {B4800, 4800},
                 {B9600, 9600},     {B19200, 19200},   {B38400, 38400},   {B57600, 57600},
                 {B115200, 115200}, {B230400, 230400}, {B460800, 460800}, {B921600, 921600}};
    for (const auto &e : table)
        if (e.s == s)
            return e.baud;
    return 0;
}

bool mkdirs(const std::string &dir)
{
    std::string cur;
    std::stringstream ss(dir);
    std::string part;
    if (!dir.empty() && dir[0] == '/')
        cur = "/";
    while (std::getline(ss, part, '/')) {
        if (part.empty())
            continue;
        cur += part + "/";
        if (mkdir(cur.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

} // namespace

// State shared by the simulator's thread in run() and the accessors called from other threads. mx
// guards what both change; the two atomic flags are set without it to ask the thread to stop or
// vanish. The Device makes answers through queue(), writeDue() puts them on the line, and the
// watch or the hang-up tells of openings and closes.
struct Simulator::Impl {
    Options opt;
    detail::Layout layout;
    std::unique_ptr<detail::Device> dev;

    mutable std::mutex mx;
    int master = -1;
    int inotifyFd = -1;
    int wake[2] = {-1, -1};
    std::thread thread;
    std::atomic<bool> stopFlag{false};
    std::atomic<bool> vanishFlag{false};
    bool isRunning = false;
    bool isVanished = false;
    bool open = false;
    // Openings the watch has reported and not yet seen closed. The step from 0 to 1 counts as the
    // port's opening, that from 1 to 0 as its close.
    int openers = 0;
    int baud = 9600;
    std::string slave;
    std::string error;

    std::vector<LogEntry> logEntries;
    std::string rxAll, txAll;
    std::vector<LogEntry> pendingCallbacks; // handed to opt.onLog outside the lock

    // One answer on its way out. The bytes before `done` are written already; logIndex is the
    // position of its Tx record in logEntries, or -1 until its first byte is written. An index is
    // kept and not a pointer, since the vector may move its entries as it grows.
    struct Chunk {
        std::string bytes;
        size_t done = 0;
        long logIndex = -1;
    };
    std::deque<Chunk> tx;
    Clock::time_point nextByte;

    // Under mx.
    void note(const std::string &text)
    {
        LogEntry e;
        e.time = e.end = Clock::now();
        e.dir = Dir::Event;
        e.bytes = text;
        logEntries.push_back(e);
        if (opt.onLog)
            pendingCallbacks.push_back(e);
    }
    // Takes an answer for the line, or drops it when the port is closed. Bytes join the last chunk
    // while nothing of it is written; once writing has begun they start a new chunk and so a
    // record of their own.
    void queue(const std::string &bytes)
    {
        if (!open || master < 0 || bytes.empty())
            return;
        // Answers made in one go leave as one record.
        if (!tx.empty() && tx.back().done == 0 && tx.back().logIndex < 0) {
            tx.back().bytes += bytes;
            return;
        }
        Chunk c;
        c.bytes = bytes;
        tx.push_back(c);
    }
    // Asks the terminal each time, as the client can change the speed at any moment. A closed
    // master or a failed query leaves the last known speed.
    int readBaud()
    {
        termios t{};
        if (master >= 0 && tcgetattr(master, &t) == 0) {
            int b = baudOf(cfgetospeed(&t));
            if (b != baud) {
                baud = b;
                note("line speed " + std::to_string(b));
            }
        }
        return baud;
    }
    void onOpen()
    {
        open = true;
        ++dev->counters.opens;
        readBaud();
        note("port opened at " + std::to_string(baud) + " baud");
        dev->portOpened(Clock::now());
    }
    // `takeBytes`: what the master holds was written before the close and is read first. A
    // close whose port is already open again leaves it to the new opening.
    void onClose(bool takeBytes = true)
    {
        // Read while `open` is still true, so that queue() takes the answers to these last bytes;
        // they then count as not sent along with the rest of tx.
        if (takeBytes)
            readAvailable();
        open = false;
        ++dev->counters.closes;
        size_t dropped = 0;
        for (const Chunk &c : tx)
            dropped += c.bytes.size() - c.done;
        tx.clear();
        note(dropped ? "port closed, " + std::to_string(dropped) + " bytes not sent" : "port closed");
        dev->portClosed();
    }
    void readAvailable()
    {
        if (master < 0)
            return;
        char buf[4096];
        for (;;) {
            ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0)
                break;
            LogEntry e;
            e.time = e.end = Clock::now();
            e.dir = Dir::Rx;
            e.bytes.assign(buf, static_cast<size_t>(n));
            logEntries.push_back(e);
            if (opt.onLog)
                pendingCallbacks.push_back(e);
            rxAll += e.bytes;
            dev->input(e.bytes, readBaud(), e.time);
        }
    }
    // Ten bits a character, in milliseconds: 10000 / 9600 is about 1.04. An unknown speed gives 0,
    // with which writeDue() counts the whole chunk as due.
    double charTimeMs() const { return baud > 0 ? 10000.0 / baud : 0.0; }

    // Writes what is due; the rest waits for the line or for its time.
    void writeDue(Clock::time_point now)
    {
        while (!tx.empty() && master >= 0 && open) {
            Chunk &c = tx.front();
            size_t want = c.bytes.size() - c.done;
            Clock::duration ct{};
            if (opt.pacing) {
                if (now < nextByte)
                    return;
                // Every byte whose character time has come goes out now: a wake-up that is
                // late does not slow the line down.
                ct = std::chrono::duration_cast<Clock::duration>(
                    std::chrono::duration<double, std::milli>(charTimeMs()));
                // At 9600 baud a character takes about 1.04 ms. Three milliseconds after nextByte,
                // 3 / 1.04 gives 2 whole characters, and the one due at nextByte itself makes 3.
                // The min below keeps this within the chunk.
                size_t due = ct.count() > 0 ? static_cast<size_t>((now - nextByte) / ct) + 1 : want;
                want = std::min(want, due);
            }
            // Stamped before the write: a thread descheduled after writing cannot stamp a byte
            // later than the far end may have read it.
            const Clock::time_point t = Clock::now();
            ssize_t n = ::write(master, c.bytes.data() + c.done, want);
            if (n <= 0)
                return;
            if (c.logIndex < 0) {
                LogEntry e;
                e.time = t;
                e.dir = Dir::Tx;
                c.logIndex = static_cast<long>(logEntries.size());
                logEntries.push_back(e);
            }
            LogEntry &e = logEntries[static_cast<size_t>(c.logIndex)];
            if (!e.bytes.empty())
                e.longestGap = std::max(e.longestGap, t - e.end);
            e.bytes.append(c.bytes, c.done, static_cast<size_t>(n));
            e.end = t;
            txAll.append(c.bytes, c.done, static_cast<size_t>(n));
            c.done += static_cast<size_t>(n);
            // Moves on by the characters written, not to the present time, so late wake-ups do not
            // add up: 3 bytes at 9600 baud advance it by about 3.1 ms.
            if (opt.pacing)
                nextByte += ct * n;
            if (c.done == c.bytes.size()) {
                if (opt.onLog)
                    pendingCallbacks.push_back(e);
                tx.pop_front();
            }
        }
    }

    void closeMaster()
    {
        if (master >= 0)
            ::close(master);
        master = -1;
    }

    // Gives the collected records to opt.onLog with mx released, so that a callback may use the
    // accessors, which lock mx themselves. Records added meanwhile wait for the next call. Other
    // threads may change the state during the gap, so callers must read it afresh afterwards.
    void flushCallbacks(std::unique_lock<std::mutex> &lk)
    {
        if (pendingCallbacks.empty())
            return;
        std::vector<LogEntry> out;
        out.swap(pendingCallbacks);
        lk.unlock();
        for (const LogEntry &e : out)
            opt.onLog(e);
        lk.lock();
    }

    // Whether an opening follows in the events of buf from `off` to `n`.
    static bool openedAgain(const char *buf, ssize_t off, ssize_t n)
    {
        while (off < n) {
            const inotify_event *e = reinterpret_cast<const inotify_event *>(buf + off);
            if (e->mask & IN_OPEN)
                return true;
            off += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
        return false;
    }

    // Turns the watch's events into onOpen() and onClose(). After open, open, close, openers is 1
    // and the port stays open. With open, close, open in one block, the close finds the later
    // opening ahead and leaves the unread bytes to it.
    void drainWatch()
    {
        alignas(inotify_event) char buf[4096];
        ssize_t n;
        while ((n = ::read(inotifyFd, buf, sizeof buf)) > 0) {
            for (ssize_t off = 0; off < n;) {
                const inotify_event *e = reinterpret_cast<const inotify_event *>(buf + off);
                off += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
                if (e->mask & IN_OPEN) {
                    if (openers++ == 0)
                        onOpen();
                }
                if (e->mask & IN_CLOSE) {
                    if (openers > 0 && --openers == 0)
                        onClose(!openedAgain(buf, off, n));
                }
            }
        }
    }

    void run();
};

// The simulator's thread. Each pass runs the device's timers, writes what is due, hands out log
// records, sleeps in poll and then handles opening, closing and incoming bytes. mx is held
// throughout except in poll, in the callbacks and in the short sleep at the end.
void Simulator::Impl::run()
{
    std::unique_lock<std::mutex> lk(mx);
    while (!stopFlag) {
        Clock::time_point now = Clock::now();
        dev->tick(now);
        // After a quiet spell nextByte lies in the past, and the catch-up in writeDue() would send
        // a burst: one idle second at 9600 baud would make some 960 bytes due at once. An answer
        // not yet begun therefore starts from now.
        if (opt.pacing && !tx.empty() && tx.front().done == 0 && nextByte < now)
            nextByte = now;
        writeDue(now);
        if (vanishFlag || dev->vanishRequested()) {
            closeMaster();
            open = false;
            isVanished = true;
            note("device vanished");
            break;
        }
        flushCallbacks(lk);

        // How long to sleep: next banner, next paced byte, else until something happens.
        int timeoutMs = 200;
        // Shortens the sleep so that it ends at t, rounded up to whole milliseconds: 1.2 ms
        // becomes 2. Rounding down would wake too early and spin with a timeout of 0.
        auto until = [&](Clock::time_point t) {
            auto ms = std::chrono::duration_cast<std::chrono::microseconds>(t - Clock::now()).count();
            int v = ms <= 0 ? 0 : static_cast<int>((ms + 999) / 1000);
            timeoutMs = std::min(timeoutMs, v);
        };
        if (dev->timerPending())
            until(dev->nextTimer());
        bool txWaiting = !tx.empty() && open;
        if (txWaiting && opt.pacing)
            until(nextByte);

        pollfd p[3];
        int np = 0;
        p[np++] = {wake[0], POLLIN, 0};
        int inoIdx = -1, masterIdx = -1;
        if (inotifyFd >= 0) {
            inoIdx = np;
            p[np++] = {inotifyFd, POLLIN, 0};
        }
        // Closed and watched: leave the master out, its POLLHUP would wake us at once.
        if (inotifyFd < 0 || open) {
            masterIdx = np;
            short ev = POLLIN;
            // With pacing the clock decides when to write, and POLLOUT on a writable master would
            // end the sleep at once.
            if (txWaiting && !opt.pacing)
                ev |= POLLOUT;
            p[np++] = {master, ev, 0};
        }
        lk.unlock();
        int r = ::poll(p, static_cast<nfds_t>(np), timeoutMs);
        lk.lock();
        if (r < 0 && errno != EINTR)
            break;
        if (p[0].revents & POLLIN) {
            char b[64];
            while (::read(wake[0], b, sizeof b) > 0) {
            }
        }
        if (inoIdx >= 0 && (p[inoIdx].revents & POLLIN))
            drainWatch();
        bool hup = masterIdx >= 0 && (p[masterIdx].revents & (POLLHUP | POLLERR));
        if (masterIdx >= 0 && (p[masterIdx].revents & POLLIN) && open)
            readAvailable();
        if (inotifyFd < 0) {
            // Without a watch the master's hang-up tells: present while nobody has the slave open.
            if (hup && open)
                onClose();
            else if (!hup && !open)
                onOpen();
        } else if (hup && open) {
            // The hang-up may be stale (closed and opened again since the poll): look again. The
            // close event is queued before the hang-up shows, so a hang-up that lasts while the
            // watch still says open means lost events: trust the line.
            pollfd again{master, POLLIN, 0};
            if (::poll(&again, 1, 0) == 1 && (again.revents & POLLHUP)) {
                drainWatch();
                if (open) {
                    // The closes were lost, so the count is too high; left so, the next opening
                    // would not be seen as the first and onOpen() would not run.
                    openers = 0;
                    onClose();
                }
            } else {
                hup = false;
            }
        }
        // A closed slave keeps POLLHUP up, so without a watch poll returns at once each time. The
        // short sleep, with mx free for the accessors, keeps the loop from taking a whole
        // processor.
        if (hup && inotifyFd < 0) {
            lk.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
            lk.lock();
        }
    }
    isRunning = false;
    flushCallbacks(lk);
}

// A bad layout leaves dev null, which the accessors check for and start() refuses. The two
// callbacks reach note() and queue(), which take no lock: once the thread runs, whoever calls into
// the Device must hold mx already.
Simulator::Simulator(const Options &options) : d(new Impl)
{
    d->opt = options;
    d->layout = detail::loadLayout(options.layoutPath);
    if (!d->layout.ok)
        d->error = d->layout.error;
    if (d->layout.ok)
        d->dev.reset(new detail::Device(
            d->opt, d->layout, [this](const std::string &t) { d->note(t); },
            [this](const std::string &b) { d->queue(b); }));
}

// The thread works on Impl, so it is joined before d is released.
Simulator::~Simulator() { stop(); }

bool Simulator::start()
{
    std::lock_guard<std::mutex> lk(d->mx);
    if (d->isRunning)
        return true;
    if (!d->layout.ok || d->isVanished)
        return false; // a vanished device stays gone
    int m = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (m < 0 || grantpt(m) != 0 || unlockpt(m) != 0) {
        d->error = std::string("cannot open a pseudo-terminal: ") + std::strerror(errno);
        if (m >= 0)
            ::close(m);
        return false;
    }
    char name[128];
    if (ptsname_r(m, name, sizeof name) != 0) {
        d->error = "no slave name";
        ::close(m);
        return false;
    }
    // A raw 9600 line, as a serial port is before its user sets it up.
    termios t{};
    if (tcgetattr(m, &t) == 0) {
        cfmakeraw(&t);
        cfsetispeed(&t, B9600);
        cfsetospeed(&t, B9600);
        tcsetattr(m, TCSANOW, &t);
    }
    // Open and close the slave once so that the master reports the hang-up from now on.
    int s = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (s >= 0)
        ::close(s);
    if (pipe2(d->wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        d->error = "no pipe";
        ::close(m);
        return false;
    }
    // The watch is added after the slave's trial opening above, so that one is not counted. When
    // there is no watch, inotifyFd is -1 and run() goes by the hang-up alone.
    d->inotifyFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (d->inotifyFd >= 0 && inotify_add_watch(d->inotifyFd, name, IN_OPEN | IN_CLOSE) < 0) {
        ::close(d->inotifyFd);
        d->inotifyFd = -1;
    }
    d->master = m;
    d->slave = name;
    d->open = false;
    d->openers = 0;
    d->tx.clear();
    d->isRunning = true;
    d->stopFlag = false;
    d->note("simulator on " + d->slave + (d->inotifyFd >= 0 ? "" : " (no open watch)"));
    for (const std::string &o : d->layout.overlaps)
        d->note("layout: " + o);
    // run() first waits for mx, which is held here until start() returns, so its records come
    // after the notes above.
    d->thread = std::thread([this] { d->run(); });
    return true;
}

// Wakes the thread through the pipe and waits for it before the descriptors are closed. mx is not
// held during the join, because run() needs it to finish. Log callbacks run on that thread, which
// cannot join itself, so they must not call stop().
void Simulator::stop()
{
    d->stopFlag = true;
    if (d->wake[1] >= 0) {
        char c = 1;
        (void)!::write(d->wake[1], &c, 1);
    }
    if (d->thread.joinable())
        d->thread.join();
    std::lock_guard<std::mutex> lk(d->mx);
    d->isRunning = false;
    d->closeMaster();
    for (int *fd : {&d->inotifyFd, &d->wake[0], &d->wake[1]}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

bool Simulator::running() const
{
    std::lock_guard<std::mutex> lk(d->mx);
    return d->isRunning;
}

std::string Simulator::lastError() const
{
    std::lock_guard<std::mutex> lk(d->mx);
    return d->error;
}

std::string Simulator::slavePath() const
{
    std::lock_guard<std::mutex> lk(d->mx);
    return d->slave;
}

bool Simulator::slaveOpen() const
{
    std::lock_guard<std::mutex> lk(d->mx);
    return d->open;
}

int Simulator::lineBaud() const
{
    std::lock_guard<std::mutex> lk(d->mx);
    return d->readBaud();
}

double Simulator::charTimeMs() const
{
    std::lock_guard<std::mutex> lk(d->mx);
    d->readBaud();
    return d->charTimeMs();
}

std::string Simulator::comAssignment(int n) const
{
    return "VESSORA_COM" + std::to_string(n) + "=" + slavePath();
}

bool Simulator::exportCom(int n) const
{
    std::string path = slavePath();
    if (path.empty() || n < 1)
        return false;
    return setenv(("VESSORA_COM" + std::to_string(n)).c_str(), path.c_str(), 1) == 0;
}

bool Simulator::writePortsConf(int n, std::string *error) const
{
    auto fail = [&](const std::string &e) {
        if (error)
            *error = e;
        return false;
    };
    std::string path = slavePath();
    if (path.empty() || n < 1)
        return fail("no slave device yet");
    std::string dir;
    const char *xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/')
        dir = xdg;
    else if (const char *home = std::getenv("HOME"))
        dir = std::string(home) + "/.config";
    else
        return fail("no configuration folder (HOME unset)");
    dir += "/Vessora";
    if (!mkdirs(dir))
        return fail("cannot create " + dir);
    std::string file = dir + "/ports.conf";
    std::string key = "COM" + std::to_string(n) + "=";
    std::vector<std::string> lines;
    {
        std::ifstream in(file);
        std::string l;
        while (std::getline(in, l)) {
            std::string trimmed = l;
            if (!trimmed.empty() && trimmed.back() == '\r')
                trimmed.pop_back();
            // The key ends with "=", so replacing COM1 does not also remove the line of COM10.
            if (trimmed.compare(0, key.size(), key) != 0)
                lines.push_back(trimmed);
        }
    }
    lines.push_back(key + path);
    // Written beside the old file and then renamed over it, so a reader finds either the old list
    // or the new one, not half of one. The stream's block ends before the rename, which closes it
    // first.
    std::string tmp = file + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        for (const std::string &l : lines)
            out << l << "\n";
        if (!out)
            return fail("cannot write " + tmp);
    }
    if (std::rename(tmp.c_str(), file.c_str()) != 0)
        return fail("cannot write " + file);
    return true;
}

// A running simulator is only asked to vanish: its thread closes the master, since it may be
// polling it, and the caller waits up to 2 seconds for that. Without a thread the state is changed
// here directly.
void Simulator::vanish()
{
    {
        std::lock_guard<std::mutex> lk(d->mx);
        if (!d->isRunning) {
            d->closeMaster();
            d->open = false;
            d->isVanished = true;
            return;
        }
    }
    d->vanishFlag = true;
    char c = 1;
    (void)!::write(d->wake[1], &c, 1);
    waitFor([this] { return vanished(); }, 2000);
}

bool Simulator::vanished() const
{
    std::lock_guard<std::mutex> lk(d->mx);
    return d->isVanished;
}

// Given out by reference and without the lock, as the constructor fills the layout before the
// thread runs; the reference ends with the simulator.
const std::vector<Field> &Simulator::fields() const { return d->layout.fields; }

const Field *Simulator::field(const std::string &path) const { return d->layout.find(path); }

int Simulator::layoutVersion() const { return d->layout.version; }
int Simulator::productAreaSize() const { return d->layout.productAreaSize; }
int Simulator::nvramSize() const { return d->layout.nvramSize; }
uint16_t Simulator::serialSeed() const { return serialSeedOf(d->opt.cpuId); }

std::vector<uint8_t> Simulator::image() const
{
    std::lock_guard<std::mutex> lk(d->mx);
    return d->dev ? d->dev->image : std::vector<uint8_t>();
}

std::vector<uint8_t> Simulator::committedImage() const
{
    std::lock_guard<std::mutex> lk(d->mx);
    return d->dev ? d->dev->committed : std::vector<uint8_t>();
}

// Copies a field's bytes: offset 10 and size 4 take bytes 10 to 13 and need an image of 14 or
// more. An unknown field or one past the end gives an empty vector. The caller holds mx, as img is
// the live image.
static std::vector<uint8_t> slice(const std::vector<uint8_t> &img, const Field *f)
{
    if (!f || f->offset + f->size > static_cast<int>(img.size()))
        return {};
    return std::vector<uint8_t>(img.begin() + f->offset, img.begin() + f->offset + f->size);
}

std::vector<uint8_t> Simulator::value(const std::string &path) const
{
    std::lock_guard<std::mutex> lk(d->mx);
    return d->dev ? slice(d->dev->image, d->layout.find(path)) : std::vector<uint8_t>();
}

std::vector<uint8_t> Simulator::committedValue(const std::string &path) const
{
    std::lock_guard<std::mutex> lk(d->mx);
    return d->dev ? slice(d->dev->committed, d->layout.find(path)) : std::vector<uint8_t>();
}

bool Simulator::setValue(const std::string &path, const std::vector<uint8_t> &bytes)
{
    std::lock_guard<std::mutex> lk(d->mx);
    const Field *f = d->layout.find(path);
    if (!f || !d->dev)
        return false;
    // Longer input is cut to the field and shorter input is followed by zeros: two bytes in a
    // field of four leave the last two 0.
    size_t n = std::min(bytes.size(), static_cast<size_t>(f->size));
    for (auto *img : {&d->dev->image, &d->dev->committed}) {
        std::fill(img->begin() + f->offset, img->begin() + f->offset + f->size, 0);
        std::copy(bytes.begin(), bytes.begin() + static_cast<long>(n), img->begin() + f->offset);
    }
    return true;
}

std::vector<Marker> Simulator::markers() const
{
    std::lock_guard<std::mutex> lk(d->mx);
    return d->dev ? d->dev->markers : std::vector<Marker>();
}

std::vector<LogEntry> Simulator::log() const
{
    std::lock_guard<std::mutex> lk(d->mx);
    return d->logEntries;
}

std::vector<FrameRecord> Simulator::frames() const
{
    std::lock_guard<std::mutex> lk(d->mx);
    return d->dev ? d->dev->frames : std::vector<FrameRecord>();
}

Counters Simulator::counters() const
{
    std::lock_guard<std::mutex> lk(d->mx);
    return d->dev ? d->dev->counters : Counters();
}

std::string Simulator::received() const
{
    std::lock_guard<std::mutex> lk(d->mx);
    return d->rxAll;
}

std::string Simulator::sent() const
{
    std::lock_guard<std::mutex> lk(d->mx);
    return d->txAll;
}

void Simulator::clearLog()
{
    std::lock_guard<std::mutex> lk(d->mx);
    // A Tx record still being written keeps its place: drop the others.
    std::vector<LogEntry> keep;
    // logIndex is a position in the old log, so the kept record needs a new one: record 57, half
    // written, becomes record 0, and its later bytes still go there.
    for (auto &c : d->tx) {
        if (c.logIndex >= 0) {
            keep.push_back(d->logEntries[static_cast<size_t>(c.logIndex)]);
            c.logIndex = static_cast<long>(keep.size() - 1);
        }
    }
    d->logEntries.swap(keep);
    d->rxAll.clear();
    d->txAll.clear();
    if (d->dev) {
        d->dev->frames.clear();
        d->dev->markers.clear();
    }
}

void Simulator::setFaults(const Faults &faults)
{
    std::lock_guard<std::mutex> lk(d->mx);
    if (d->dev)
        d->dev->setFaults(faults);
    else
        d->opt.faults = faults;
}

Faults Simulator::faults() const
{
    std::lock_guard<std::mutex> lk(d->mx);
    return d->dev ? d->dev->faults : d->opt.faults;
}

char Simulator::penMode() const
{
    std::lock_guard<std::mutex> lk(d->mx);
    return d->dev ? d->dev->penMode : d->opt.penMode;
}

bool Simulator::echoOn() const
{
    std::lock_guard<std::mutex> lk(d->mx);
    return d->dev ? d->dev->echo : d->opt.echoAtStart;
}

// Calls cond without holding mx, so cond may use the accessors. It gets one last try after the
// deadline, as it may have come true during the last sleep. A log callback that waits here holds
// up the simulator's own thread.
bool Simulator::waitFor(const std::function<bool()> &cond, int timeoutMs) const
{
    auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!cond()) {
        if (Clock::now() >= end)
            return cond();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace beaconsim
