#include "platform/store/SettingsFile.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace store {

namespace {

std::mutex stateMutex;
std::string pathOverride;
WriteFaultHook faultHook;

bool injected(WriteStep step) {
    WriteFaultHook hook;
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        hook = faultHook;
    }
    return hook && hook(step);
}

void setError(std::string* error, const std::string& what, int err) {
    if (error) *error = what + ": " + std::strerror(err);
}

std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// mkdir -p for the folders above the settings file; new folders are private.
bool makeFolders(const std::string& folder, std::string* error) {
    struct stat st;
    if (::stat(folder.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        setError(error, "not a folder: " + folder, ENOTDIR);
        return false;
    }
    std::string parent = folderOf(folder);
    if (parent != folder && !makeFolders(parent, error)) return false;
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        setError(error, "cannot create " + folder, errno);
        return false;
    }
    return true;
}

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::string settingsFilePath() {
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        if (!pathOverride.empty()) return pathOverride;
    }
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/') {
            const passwd* pw = ::getpwuid(::getuid());
            home = pw ? pw->pw_dir : nullptr;
        }
        base = std::string(home && home[0] ? home : ".") + "/.config";
    }
    return base + "/skimmerdash/settings.ini";
}

void setSettingsFilePath(std::string path) {
    std::lock_guard<std::mutex> lock(stateMutex);
    pathOverride = std::move(path);
}

void setWriteFaultHook(WriteFaultHook hook) {
    std::lock_guard<std::mutex> lock(stateMutex);
    faultHook = std::move(hook);
}

ReadStatus readSettingsFile(const std::string& path, SettingsStore& out, std::string* error) {
    out = SettingsStore();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        int err = errno;
        if (err == ENOENT || err == ENOTDIR) return ReadStatus::Missing;
        setError(error, "cannot open " + path, err);
        return ReadStatus::Unreadable;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        if (error) *error = path + " is not a regular file";
        return ReadStatus::Unreadable;
    }
    std::string text;
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            setError(error, "cannot read " + path, err);
            return ReadStatus::Unreadable;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<size_t>(n));
        if (text.size() > kMaxSettingsFileBytes) {
            ::close(fd);
            if (error) *error = path + " is too large";
            return ReadStatus::Damaged;
        }
    }
    ::close(fd);
    std::string why;
    if (!out.parse(text, &why)) {
        if (error) *error = path + ": " + why;
        return ReadStatus::Damaged;
    }
    return ReadStatus::Loaded;
}

bool writeSettingsFile(const std::string& path, const SettingsStore& store, std::string* error) {
    std::string folder = folderOf(path);
    if (!makeFolders(folder, error)) return false;

    std::string text = store.serialize();
    std::string temp = path + ".XXXXXX";
    int fd = injected(WriteStep::CreateTemp) ? (errno = EIO, -1) : ::mkstemp(temp.data());
    if (fd < 0) {
        setError(error, "cannot create a temporary file beside " + path, errno);
        return false;
    }
    auto abandon = [&](const std::string& what, int err) {
        ::close(fd);
        ::unlink(temp.c_str());
        setError(error, what, err);
        return false;
    };
    if (::fchmod(fd, 0600) != 0) return abandon("cannot set the mode of " + temp, errno);
    if (injected(WriteStep::Write)) {
        writeAll(fd, text.data(), text.size() / 2);
        return abandon("cannot write " + temp, EIO);
    }
    if (!writeAll(fd, text.data(), text.size())) return abandon("cannot write " + temp, errno);
    if (injected(WriteStep::Sync)) return abandon("cannot flush " + temp, EIO);
    if (::fsync(fd) != 0) return abandon("cannot flush " + temp, errno);
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        setError(error, "cannot close " + temp, err);
        return false;
    }
    bool renameFails = injected(WriteStep::Rename);
    if (renameFails || ::rename(temp.c_str(), path.c_str()) != 0) {
        int err = renameFails ? EIO : errno;
        ::unlink(temp.c_str());
        setError(error, "cannot replace " + path, err);
        return false;
    }
    // Make the rename itself durable; the new file is in place either way.
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

bool keepAside(const std::string& path, std::string* error) {
    std::string bad = path + ".bad";
    if (::rename(path.c_str(), bad.c_str()) != 0) {
        setError(error, "cannot move " + path + " aside", errno);
        return false;
    }
    return true;
}

}  // namespace store
