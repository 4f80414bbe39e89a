#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/image/FuzzImage.h"
#include "platform/image/KwImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KwjImage kwj;
    Result result = decodeKwj(data, size, kwj, kFuzzLimits);
    if (result != RC_OK) return 0;
    if (kwj.hasColour) checkDecoded(RC_OK, kwj.colour);
    if (kwj.hasAlpha) checkDecoded(RC_OK, kwj.alpha);
    if (!kwj.hasColour && !kwj.hasAlpha) std::abort();
    return 0;
}
