/*
 * Orders the program's end between the application object and the connection threads through one
 * mutex-guarded state. A post routine runs the stoppers, marks the end and then waits a limited
 * time for cleanups already begun. enterLastCleanup checks the mark and counts the thread under
 * the same lock, so a thread is either counted before the end or turned away.
 */
#include "UThreadQuit.h"

#include <QCoreApplication>
#include <QVector>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace records {

namespace {

// How long the end waits for threads that are removing their connections.
constexpr int kCleanupWaitMs = 1000;

// Never freed: threads left to finish alone may still look at it during the exit handlers.
struct EndState
{
    std::mutex mutex;
    std::condition_variable cleanedUp;
    QVector<void (*)()> stoppers;
    bool registered = false;
    bool ended = false;
    int cleaning = 0;
};

EndState &state()
{
    static auto *s = new EndState;
    return *s;
}

void endProgram()
{
    QVector<void (*)()> stoppers;
    {
        // The list is copied so that the stoppers run without the mutex: a stopper may wait for a
        // thread that needs it in enterLastCleanup.
        std::lock_guard<std::mutex> lock(state().mutex);
        stoppers = state().stoppers;
    }
    for (auto stopper : stoppers)
        stopper();
    std::unique_lock<std::mutex> lock(state().mutex);
    state().ended = true;
    // The wait gives up the mutex, which lets leaveLastCleanup count down and wake it.
    state().cleanedUp.wait_for(lock, std::chrono::milliseconds(kCleanupWaitMs),
                               [] { return state().cleaning == 0; });
}

}

void atProgramEnd(void (*stopper)())
{
    std::lock_guard<std::mutex> lock(state().mutex);
    if (stopper && !state().stoppers.contains(stopper))
        state().stoppers.append(stopper);
    if (!state().registered) {
        state().registered = true;
        qAddPostRoutine(&endProgram);
    }
}

bool programEnded()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().ended;
}

void parkIfProgramEnded()
{
    if (programEnded())
        parkForGood();
}

bool enterLastCleanup()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    if (state().ended)
        return false;
    ++state().cleaning;
    return true;
}

void leaveLastCleanup()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    --state().cleaning;
    state().cleanedUp.notify_all();
}

void parkForGood()
{
    for (;;)
        std::this_thread::sleep_for(std::chrono::hours(24));
}

}
