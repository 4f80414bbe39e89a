#include "platform/shell/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Every missing folder on the way, mode 0700.
bool makeFolders(const std::string& folder) {
    if (folder.empty()) return true;
    struct stat st;
    if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    size_t slash = folder.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !makeFolders(folder.substr(0, slash))) return false;
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

}  // namespace

InstanceLock::Outcome InstanceLock::acquire(const std::string& path, std::unique_ptr<InstanceLock>* out,
                                            std::string* error) {
    size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !makeFolders(path.substr(0, slash))) {
        if (error) *error = "cannot create the folder of " + path + ": " + std::strerror(errno);
        return Outcome::Failed;
    }
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        if (error) *error = "cannot open " + path + ": " + std::strerror(errno);
        return Outcome::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int e = errno;
        ::close(fd);
        if (e == EWOULDBLOCK) return Outcome::HeldElsewhere;
        if (error) *error = "cannot lock " + path + ": " + std::strerror(e);
        return Outcome::Failed;
    }
    out->reset(new InstanceLock(fd));
    return Outcome::Acquired;
}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) ::close(fd_);
}
