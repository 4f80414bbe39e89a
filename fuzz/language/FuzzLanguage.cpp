// The language file reader: at most 400 entries of at most 1023 characters,
// none holding a double quote, whatever the bytes.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/system/LanguageTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static LanguageTable table;
    table.parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (table.count() < 0 || table.count() > LanguageTable::kEntryCount) std::abort();
    for (int i = 0; i < LanguageTable::kEntryCount; ++i) {
        const std::string& text = table.text(i);
        if (text.size() > static_cast<size_t>(LanguageTable::kMaxTextLength)) std::abort();
        if (text.find('"') != std::string::npos) std::abort();
        if (i >= table.count() && !text.empty()) std::abort();
    }
    return 0;
}
