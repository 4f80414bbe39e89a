#include "engine/system/LanguageTable.h"

#include <cstdio>
#include <memory>

#include "engine/system/Globals.h"
#include "platform/system/Paths.h"

LanguageTable languageTable;

namespace {

// Collects quoted texts byte by byte, across as many chunks as the file has.
class TextCollector {
public:
    explicit TextCollector(std::array<std::string, LanguageTable::kEntryCount>& entries) : entries_(entries) {}

    bool full() const { return count_ >= LanguageTable::kEntryCount; }
    int count() const { return count_; }

    void feed(std::string_view bytes) {
        for (char c : bytes) {
            if (full()) return;
            if (c == '"') {
                if (open_) entries_[count_++] = current_;
                current_.clear();
                open_ = !open_;
            } else if (open_ && current_.size() < static_cast<size_t>(LanguageTable::kMaxTextLength)) {
                current_ += c;
            }
        }
    }

private:
    std::array<std::string, LanguageTable::kEntryCount>& entries_;
    std::string current_;
    bool open_ = false;
    int count_ = 0;
};

const std::string kEmpty;

}  // namespace

const std::string& LanguageTable::text(int index) const {
    if (index < 0 || index >= kEntryCount) return kEmpty;
    return entries_[index];
}

void LanguageTable::parse(std::string_view bytes) {
    for (std::string& entry : entries_) entry.clear();
    TextCollector collector(entries_);
    collector.feed(bytes);
    count_ = collector.count();
}

bool LanguageTable::readFile(const std::string& path) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) return false;
    auto entries = std::make_unique<std::array<std::string, kEntryCount>>();
    TextCollector collector(*entries);
    char buffer[8192];
    while (!collector.full()) {
        size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
        if (n == 0) break;
        collector.feed(std::string_view(buffer, n));
    }
    if (std::ferror(file.get())) return false;
    entries_ = std::move(*entries);
    count_ = collector.count();
    return true;
}

bool loadLanguageFile(std::string_view languageName) {
    std::string folder = (programFolder.empty() ? std::string(".") : programFolder) + "/languages";
    auto path = paths::resolveInside(std::string(languageName) + ".lng", folder);
    if (!path) return false;
    return languageTable.readFile(*path);
}
