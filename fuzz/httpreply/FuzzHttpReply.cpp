// HTTP replies from a server: the reader must take any bytes in any cuts, and
// the body it reports must lie inside the chunk it was given.
#include <cstdint>
#include <cstdlib>

#include "engine/system/HttpRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    size_t step = data[0] % 61 + 1;
    HttpReplyReader reader;
    for (size_t at = 1; at < size; at += step) {
        size_t n = size - at < step ? size - at : step;
        size_t start = 0;
        size_t body = reader.feed(data + at, n, start);
        if (start > n || body > n - start) std::abort();
        if (reader.failed() && body != 0) std::abort();
    }
    if (reader.headerDone() && !reader.failed() && (reader.status() < 200 || reader.status() > 299)) std::abort();
    return 0;
}
