#include "engine/system/Folders.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <cstdio>

#include "platform/system/Paths.h"

namespace {

enum class EntryKind { File, Folder };

// One pass over the current folder; `visit` sees each entry with its kind.
template <typename Visit>
void forEachEntry(Visit visit) {
    DIR* dir = ::opendir(".");
    if (!dir) return;
    while (dirent* entry = ::readdir(dir)) {
        struct stat st;
        if (::stat(entry->d_name, &st) != 0) continue;
        visit(std::string_view(entry->d_name), S_ISDIR(st.st_mode) ? EntryKind::Folder : EntryKind::File);
    }
    ::closedir(dir);
}

bool matches(std::string_view pattern, std::string_view name) {
    std::string p(pattern), n(name);
    return ::fnmatch(p.c_str(), n.c_str(), FNM_CASEFOLD) == 0;
}

bool isDotEntry(std::string_view name) { return name == "." || name == ".."; }

}  // namespace

int countFiles(std::string_view pattern) {
    return static_cast<int>(listFileNames(pattern, true).size());
}

std::vector<std::string> listFileNames(std::string_view pattern, bool keepExtension) {
    std::vector<std::string> names;
    forEachEntry([&](std::string_view name, EntryKind kind) {
        if (kind != EntryKind::File || !matches(pattern, name)) return;
        std::string copy(name);
        if (!keepExtension) {
            size_t dot = copy.rfind('.');
            if (dot != std::string::npos) copy.erase(dot);
        }
        names.push_back(std::move(copy));
    });
    return names;
}

int countSubfolders() { return static_cast<int>(listSubfolders().size()); }

int countAllSubfolders() {
    int count = 0;
    forEachEntry([&](std::string_view, EntryKind kind) {
        if (kind == EntryKind::Folder) ++count;
    });
    return count;
}

std::vector<std::string> listSubfolders() {
    std::vector<std::string> names;
    forEachEntry([&](std::string_view name, EntryKind kind) {
        if (kind == EntryKind::Folder && !isDotEntry(name)) names.emplace_back(name);
    });
    return names;
}

bool fileExists(std::string_view path) {
    std::string resolved = paths::resolve(path);
    // A folder opens for reading here but is no file.
    struct stat st;
    if (::stat(resolved.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    FILE* file = std::fopen(resolved.c_str(), "rb");
    if (!file) return false;
    std::fclose(file);
    return true;
}
