/*
 * Tries a database opening on a detached thread while the caller waits on a condition variable for
 * a limited time. Settings go to the thread by value, and the result comes back through one shared
 * state, written and read under its mutex. A limit set for tests replaces the caller's before the
 * wait begins.
 */
#include "UBriefOpen.h"

#include "USqlRun.h"
#include "UThreadQuit.h"

#include <QSqlDatabase>
#include <QSqlError>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace records {

namespace {
struct Opening
{
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool opened = false;
    QString error;
};

// On the opening's own thread, which owns the connection from making to closing it.
void runOpening(std::shared_ptr<Opening> state, ConnectionSettings s)
{
    bool opened = false;
    QString error;
    {
        QSqlDatabase db = unregisteredConnection(s.driver);
        db.setDatabaseName(s.databaseName);
        db.setHostName(s.host);
        db.setUserName(s.user);
        db.setPassword(s.password);
        db.setConnectOptions(s.connectOptions);
        if (s.port >= 0)
            db.setPort(s.port);
        opened = db.open();
        // A thread its caller gave up on may end after the program: it leaves Qt SQL alone then.
        if (!enterLastCleanup())
            parkForGood();
        if (opened)
            db.close();
        else
            error = withoutSecret(db.lastError().text(), s.password);
    }
    // The block above has already destroyed db, so its teardown also falls between
    // enterLastCleanup and this call.
    leaveLastCleanup();
    std::lock_guard<std::mutex> lock(state->mutex);
    state->done = true;
    state->opened = opened;
    state->error = error;
    state->finished.notify_all();
}
}

namespace {
std::atomic<int> limitOverrideMs{0};
}

void setBriefOpenLimitMs(int ms)
{
    limitOverrideMs = ms;
}

int connectionTestLimitMs(int callersLimitMs)
{
    // With 5000 set, a caller's 1200 becomes 5000; with 0 or -1 it stays 1200.
    return limitOverrideMs > 0 ? limitOverrideMs.load() : callersLimitMs;
}

bool openBriefly(const ConnectionSettings &settings, int limitMs, QString *error)
{
    limitMs = connectionTestLimitMs(limitMs);
    atProgramEnd(nullptr);
    // Shared ownership keeps the mutex and result alive for a thread that outlasts this call.
    auto state = std::make_shared<Opening>();
    std::thread(runOpening, state, settings).detach();

    std::unique_lock<std::mutex> lock(state->mutex);
    // The predicate covers a thread that finished before the wait began, and spurious wakeups.
    if (!state->finished.wait_for(lock, std::chrono::milliseconds(limitMs),
                                  [&] { return state->done; })) {
        if (error)
            *error = QStringLiteral("no answer from the server within %1 ms").arg(limitMs);
        return false;
    }
    if (error)
        *error = state->error;
    return state->opened;
}

}
