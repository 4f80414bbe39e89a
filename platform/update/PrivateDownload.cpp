#include "platform/update/PrivateDownload.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

extern char** environ;

namespace update {

namespace {

std::string errorText(const char* what, int code) { return std::string(what) + ": " + std::strerror(code); }

void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

PrivateDownload::~PrivateDownload() { remove(); }

bool PrivateDownload::create(std::string_view fileName, std::string_view baseFolder, std::string& error) {
    remove();
    if (fileName.empty() || fileName == "." || fileName == ".." ||
        fileName.find('/') != std::string_view::npos) {
        error = "The file name is not a plain name.";
        return false;
    }
    std::string base(baseFolder);
    if (base.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        base = (tmp && tmp[0] == '/') ? tmp : "/tmp";
    }
    std::string pattern = base + "/skimmerdash-update-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data())) {
        error = errorText("mkdtemp", errno);
        return false;
    }
    folder_ = buffer.data();
    folderFd_ = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folderFd_ < 0) {
        error = errorText("open folder", errno);
        remove();
        return false;
    }
    fileName_ = std::string(fileName);
    writeFd_ = ::openat(folderFd_, fileName_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (writeFd_ < 0) {
        error = errorText("create file", errno);
        fileName_.clear();
        remove();
        return false;
    }
    path_ = folder_ + "/" + fileName_;
    return true;
}

bool PrivateDownload::seal(std::string& error) {
    if (writeFd_ < 0) {
        error = "No download file is open for writing.";
        return false;
    }
    std::string self = "/proc/self/fd/" + std::to_string(writeFd_);
    readFd_ = ::open(self.c_str(), O_RDONLY | O_CLOEXEC);
    if (readFd_ < 0) {
        error = errorText("reopen download", errno);
        return false;
    }
    closeFd(writeFd_);
    return true;
}

int64_t PrivateDownload::size() const {
    int fd = readFd_ >= 0 ? readFd_ : writeFd_;
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) return -1;
    return static_cast<int64_t>(info.st_size);
}

bool PrivateDownload::start(pid_t& child, std::string& error) {
    if (readFd_ < 0 || writeFd_ >= 0) {
        error = "The download is not sealed.";
        return false;
    }
    if (::fchmod(readFd_, 0700) != 0) {
        error = errorText("fchmod", errno);
        return false;
    }
    // The child reports a failed exec through this pipe; a pipe closed by a
    // successful exec reads as end of file.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        error = errorText("pipe", errno);
        return false;
    }
    std::vector<char> name(fileName_.begin(), fileName_.end());
    name.push_back('\0');
    char* argv[] = {name.data(), nullptr};
    int fd = readFd_;
    pid_t pid = ::fork();
    if (pid < 0) {
        error = errorText("fork", errno);
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (pid == 0) {
        // Only async-signal-safe calls here. The descriptor stays open across
        // the exec so that a script's interpreter can read it.
        ::close(report[0]);
        ::fcntl(fd, F_SETFD, 0);
        ::fexecve(fd, argv, environ);
        int code = errno;
        ssize_t ignored = ::write(report[1], &code, sizeof code);
        (void)ignored;
        ::_exit(127);
    }
    ::close(report[1]);
    int code = 0;
    ssize_t n;
    do {
        n = ::read(report[0], &code, sizeof code);
    } while (n < 0 && errno == EINTR);
    ::close(report[0]);
    if (n > 0) {
        ::waitpid(pid, nullptr, 0);
        error = errorText("exec", code);
        return false;
    }
    child = pid;
    return true;
}

void PrivateDownload::closeDescriptors() {
    closeFd(writeFd_);
    closeFd(readFd_);
}

void PrivateDownload::remove() {
    closeDescriptors();
    if (folderFd_ >= 0) {
        if (!fileName_.empty()) ::unlinkat(folderFd_, fileName_.c_str(), 0);
        closeFd(folderFd_);
    }
    if (!folder_.empty()) ::rmdir(folder_.c_str());
    folder_.clear();
    fileName_.clear();
    path_.clear();
}

}  // namespace update
