// Data-file names must never resolve outside the folder they are read for.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/system/Paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string name(reinterpret_cast<const char*>(data), size);
    auto resolved = paths::resolveInside(name, "/nonexistent-sd-root");
    if (resolved && resolved->rfind("/nonexistent-sd-root/", 0) != 0) std::abort();
    return 0;
}
