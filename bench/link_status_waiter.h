// The statuses a link request reports through its callback, and a wait for its final one.
//
//   Waiter w;
//   ConnectBeacon(h, &settings, &w, &Waiter::Callback);
//   const eBCN_Status end = w.final(5000);    // eBCN_NO_STATUS when none came in time
#ifndef VESSORA_LINK_STATUS_WAITER_H
#define VESSORA_LINK_STATUS_WAITER_H

#include "ConnectionTypes.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

struct Waiter {
    std::mutex m;
    std::condition_variable cv;
    std::vector<eBCN_Status> got;

    static void Callback(void *ctx, eBCN_Status s)
    {
        Waiter *w = static_cast<Waiter *>(ctx);
        std::lock_guard<std::mutex> lock(w->m);
        w->got.push_back(s);
        w->cv.notify_all();
    }
    // The final status of the running request.
    eBCN_Status final(int timeoutMs)
    {
        std::unique_lock<std::mutex> lock(m);
        eBCN_Status result = eBCN_NO_STATUS;
        cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
            for (eBCN_Status s : got)
                if (s != eBCN_BUSY) {
                    result = s;
                    return true;
                }
            return false;
        });
        got.clear();
        return result;
    }
};

#endif
