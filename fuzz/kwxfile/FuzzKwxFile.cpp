// Any bytes handed to the .kwx reader either fail cleanly or give a mesh that
// the writer stores again byte for byte (apart from the ignored first word
// and anything after the last material).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "engine/render/KwxFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> bytes(data, size);
    MeshArrays mesh;
    std::string error;
    if (failed(decodeKwx(bytes, mesh, error))) {
        if (error.empty()) std::abort();
        return 0;
    }
    for (uint16_t index : mesh.indices)
        if (index >= mesh.vertices.size()) std::abort();
    for (uint32_t id : mesh.attributes)
        if (id >= mesh.materials.size()) std::abort();
    std::vector<uint8_t> written;
    if (failed(encodeKwx(mesh, written, error))) std::abort();
    MeshArrays again;
    if (failed(decodeKwx(written, again, error))) std::abort();
    std::vector<uint8_t> rewritten;
    if (failed(encodeKwx(again, rewritten, error)) || rewritten != written) std::abort();
    return 0;
}
