#include "engine/sound/SoundFolders.h"

#include <unistd.h>

#include <climits>

#include "engine/system/Globals.h"
#include "platform/system/Paths.h"

std::string soundsFolder() {
    std::string base = programFolder.empty() ? std::string(".") : programFolder;
    return paths::resolve(base + "/sounds");
}

FolderReturn::FolderReturn() {
    if (!programFolder.empty()) {
        target_ = programFolder;
        return;
    }
    char buffer[PATH_MAX];
    if (::getcwd(buffer, sizeof buffer)) target_ = buffer;
}

FolderReturn::~FolderReturn() {
    if (!target_.empty() && ::chdir(target_.c_str()) != 0) target_.clear();
}
