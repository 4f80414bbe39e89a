#include "platform/system/Paths.h"

#include <filesystem>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <vector>

namespace paths {

namespace {

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::vector<std::string_view> splitComponents(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// The entry of `folder` that equals `name` ignoring case, or `name` itself.
std::string matchInFolder(const std::string& folder, std::string_view name) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    std::string found(name);
    if (!dir) return found;
    while (dirent* entry = ::readdir(dir)) {
        if (equalsIgnoringCase(entry->d_name, name)) {
            found = entry->d_name;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

}  // namespace

std::string toSlashes(std::string_view name) {
    std::string out(name);
    for (char& c : out) {
        if (c == '\\') c = '/';
    }
    return out;
}

bool staysInside(std::string_view name) {
    std::string path = toSlashes(name);
    if (!path.empty() && path[0] == '/') return false;
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) return false;
    for (std::string_view part : splitComponents(path)) {
        if (part == "..") return false;
    }
    return true;
}

std::string resolve(std::string_view rawPath) {
    std::string path = toSlashes(rawPath);
    if (path.empty() || exists(path)) return path;

    bool absolute = path[0] == '/';
    std::string result = absolute ? "/" : "";
    std::string folder = absolute ? "/" : ".";
    bool searching = true;
    for (std::string_view part : splitComponents(path)) {
        std::string name(part);
        if (searching && part != "." && part != "..") {
            std::string candidate = (folder == "/" ? "/" : folder + "/") + name;
            if (!exists(candidate)) name = matchInFolder(folder, part);
        }
        if (!result.empty() && result.back() != '/') result += '/';
        result += name;
        folder = absolute ? result : (result.empty() ? "." : result);
        if (searching && !exists(folder)) searching = false;
    }
    if (!path.empty() && path.back() == '/' && result.back() != '/') result += '/';
    return result;
}

std::optional<std::string> resolveInside(std::string_view name, std::string_view folder) {
    if (!staysInside(name)) return std::nullopt;
    std::string base = toSlashes(folder);
    std::string rel = toSlashes(name);
    while (rel.size() >= 2 && rel[0] == '.' && rel[1] == '/') rel.erase(0, 2);
    if (base.empty() || base == ".") return resolve(rel);
    if (base.back() != '/') base += '/';
    return resolve(base + rel);
}

std::optional<std::string> resolveLoadName(std::string_view name) {
    if (name.empty()) return std::nullopt;
    if (name.front() != '/') return resolveInside(name);
    std::string plain = std::filesystem::path(name).lexically_normal().string();
    return resolve(plain);
}

std::string executableFolder() {
    char buffer[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    std::string path(buffer, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace paths
