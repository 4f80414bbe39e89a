// The aircraft info reader: whatever the bytes, the texts stay within their
// 59 characters and on one line, and the bar figures within 0..100.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "frontend/select/AircraftInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const AircraftInfo info = parseAircraftInfo(text);
    for (const std::string* line : {&info.name, &info.classText})
        if (line->size() > kInfoLineLength || line->find('\n') != std::string::npos) std::abort();
    for (int i = 0; i < kInfoBarCount; ++i)
        if (info.values[i] < 0 || info.values[i] > 100) std::abort();
    return 0;
}
