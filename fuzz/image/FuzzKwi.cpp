#include <cstddef>
#include <cstdint>

#include "fuzz/image/FuzzImage.h"
#include "platform/image/KwImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Image image;
    checkDecoded(decodeKwi(data, size, image, kFuzzLimits), image);
    return 0;
}
