#pragma once
// The program's only threads: a body run on a worker while the owner's screen
// keeps drawing. The owner starts it, polls isRunning once a frame and joins
// it when it is done or no longer wanted.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class Mutex {
public:
    virtual ~Mutex() = default;
    // Waits without a limit; hold it only for one copy or update.
    void lock() { mutex_.lock(); }
    void unlock() { mutex_.unlock(); }

private:
    std::mutex mutex_;
};

class WorkerThread : public Mutex {
public:
    static constexpr int kJoinLimitMs = 5000;

    ~WorkerThread() override;

    // The thread's body; the base does nothing and returns 0.
    virtual int run();

    // True when the thread was made. `running` is set before the thread
    // exists, so the body never sees it unset after clearing it itself; a
    // thread that cannot be made leaves it clear.
    bool start();
    bool isRunning() const { return running.load(); }
    // Clears `running` and waits at most limitMs (negative: no limit) for the
    // body to end; true when it has ended and the thread is gone. On false
    // the thread is still there and a later join finishes it. A derived class
    // whose body uses its own members must have joined in its own destructor.
    bool join(int limitMs = kJoinLimitMs);

protected:
    std::atomic<bool> running{false};

private:
    static void threadEntry(WorkerThread* object);

    std::thread thread_;
    std::mutex doneMutex_;
    std::condition_variable doneSignal_;
    bool done_ = false;
};
