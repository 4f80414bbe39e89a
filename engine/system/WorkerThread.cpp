#include "engine/system/WorkerThread.h"

#include <chrono>
#include <system_error>

WorkerThread::~WorkerThread() { join(-1); }

int WorkerThread::run() { return 0; }

void WorkerThread::threadEntry(WorkerThread* object) {
    object->run();
    std::lock_guard<std::mutex> hold(object->doneMutex_);
    object->done_ = true;
    object->doneSignal_.notify_all();
}

bool WorkerThread::start() {
    if (thread_.joinable()) return false;
    {
        std::lock_guard<std::mutex> hold(doneMutex_);
        done_ = false;
    }
    running = true;
    try {
        thread_ = std::thread(threadEntry, this);
    } catch (const std::system_error&) {
        running = false;
        return false;
    }
    return true;
}

bool WorkerThread::join(int limitMs) {
    running = false;
    if (!thread_.joinable()) return true;
    {
        std::unique_lock<std::mutex> hold(doneMutex_);
        if (limitMs < 0)
            doneSignal_.wait(hold, [this] { return done_; });
        else if (!doneSignal_.wait_for(hold, std::chrono::milliseconds(limitMs), [this] { return done_; }))
            return false;
    }
    thread_.join();
    return true;
}
