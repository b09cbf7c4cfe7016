#include "UBoundedStatement.h"

#include <QHash>
#include <QSqlError>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace records {

namespace {

constexpr int defaultLimitMs = 10000;
std::atomic<int> limitSetting{defaultLimitMs};

// One statement's run, shared by its thread and its caller.
struct Run
{
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool abandoned = false; // the caller has stopped waiting
    SqlAnswer answer;
};

// The runs that ran out, by connection name, until they end.
std::mutex lateMutex;
QHash<QString, std::shared_ptr<Run>> &lateRuns()
{
    static QHash<QString, std::shared_ptr<Run>> runs;
    return runs;
}

// On the run's own thread. The handle is given up before the run is marked done, so that the
// connection's owner may close or remove it as soon as it sees the run ended.
void execute(std::shared_ptr<Run> run, QSqlDatabase db, QString statement, QVariantList values,
             RowText rowText)
{
    const bool inTransaction = db.transaction();
    SqlAnswer answer = runStatement(db, statement, values, rowText);
    if (inTransaction) {
        bool keep;
        {
            std::lock_guard<std::mutex> lock(run->mutex);
            keep = answer.ok && !run->abandoned;
        }
        if (!keep) {
            db.rollback();
        } else if (!db.commit()) {
            answer.ok = false;
            answer.rows.clear();
            answer.error = db.lastError().text();
        }
    }
    db = QSqlDatabase();
    std::lock_guard<std::mutex> lock(run->mutex);
    run->answer = answer;
    run->done = true;
    run->finished.notify_all();
}

SqlAnswer failure(const QString &statement, const QString &error)
{
    SqlAnswer answer;
    answer.executed = statement;
    answer.error = error;
    return answer;
}

}

int statementLimitMs()
{
    return limitSetting.load();
}

void setStatementLimitMs(int ms)
{
    limitSetting.store(ms > 0 ? ms : defaultLimitMs);
}

bool connectionBusy(const QString &connectionName)
{
    std::lock_guard<std::mutex> lock(lateMutex);
    const auto it = lateRuns().find(connectionName);
    if (it == lateRuns().end())
        return false;
    {
        std::lock_guard<std::mutex> runLock(it.value()->mutex);
        if (!it.value()->done)
            return true;
    }
    lateRuns().erase(it);
    return false;
}

SqlAnswer runBounded(const QSqlDatabase &db, const QString &statement, const QVariantList &values,
                     RowText rowText)
{
    const QString name = db.connectionName();
    if (connectionBusy(name))
        return failure(statement, QStringLiteral("the connection still waits for a statement "
                                                 "that ran out of time"));
    const int limit = statementLimitMs();
    auto run = std::make_shared<Run>();
    std::thread(execute, run, db, statement, values, rowText).detach();

    std::unique_lock<std::mutex> lock(run->mutex);
    if (run->finished.wait_for(lock, std::chrono::milliseconds(limit), [&] { return run->done; }))
        return run->answer;
    run->abandoned = true;
    lock.unlock();
    {
        std::lock_guard<std::mutex> lateLock(lateMutex);
        lateRuns().insert(name, run);
    }
    return failure(statement, QStringLiteral("no answer from the server within %1 ms").arg(limit));
}

}
