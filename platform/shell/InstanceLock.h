#pragma once
// One running game per settings folder: an exclusive advisory lock (flock) on
// a lock file. The lock goes with the process, so a crashed game never leaves
// a stale lock behind.
#include <memory>
#include <string>

class InstanceLock {
public:
    enum class Outcome { Acquired, HeldElsewhere, Failed };

    // Creates the file (and its folder, mode 0700) when missing and takes the
    // lock without waiting.
    static Outcome acquire(const std::string& path, std::unique_ptr<InstanceLock>* out, std::string* error = nullptr);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

private:
    explicit InstanceLock(int fd) : fd_(fd) {}
    int fd_;
};
