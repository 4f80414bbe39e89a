#pragma once
// The settings file on disk: where it lives, reading it whole, and writing it
// all or nothing. A save never leaves a half-written file behind: the text
// goes to a temporary file beside it, is flushed to the disk and only then
// renamed over the old file, so a failure at any point keeps the old file.
#include <functional>
#include <string>

#include "platform/store/SettingsStore.h"

namespace store {

// $XDG_CONFIG_HOME/skimmerdash/settings.ini, or ~/.config/skimmerdash/ when
// XDG_CONFIG_HOME is unset or not absolute; the override, when one is set.
std::string settingsFilePath();

// Points every later settings access at `path` (tests use a temporary
// folder); an empty path returns to the per-user location.
void setSettingsFilePath(std::string path);

enum class ReadStatus {
    Loaded,      // parsed; the store holds the file's content
    Missing,     // no file: the store is empty
    Damaged,     // the file exists but is malformed or cut off
    Unreadable,  // the file exists but cannot be read
};

// Files larger than this are taken as damaged.
inline constexpr size_t kMaxSettingsFileBytes = 4 << 20;

ReadStatus readSettingsFile(const std::string& path, SettingsStore& out, std::string* error = nullptr);

// Writes the store atomically, mode 0600, creating the folder (0700) when
// missing. True only when the new file is in place; otherwise the old file
// is untouched and `error` says what failed.
bool writeSettingsFile(const std::string& path, const SettingsStore& store, std::string* error = nullptr);

// Moves a file that cannot be used out of the way, to `path` + ".bad"
// (replacing an older one), so that it is kept for the user instead of being
// overwritten by the next save.
bool keepAside(const std::string& path, std::string* error = nullptr);

// Steps of a save where tests inject a failure. When the hook returns true
// for a step, that step fails as a system call would (a failed Write step
// first writes half of the text, as an interrupted write does).
enum class WriteStep { CreateTemp, Write, Sync, Rename };
using WriteFaultHook = std::function<bool(WriteStep)>;
void setWriteFaultHook(WriteFaultHook hook);

}  // namespace store
