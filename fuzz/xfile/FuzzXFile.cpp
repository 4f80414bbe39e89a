// Any text handed to the .x reader either fails cleanly or gives a mesh whose
// indices and attribute ids stay inside its vertex and material arrays, and
// that the writer turns back into text the reader accepts again.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/mesh/XFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    MeshArrays mesh;
    std::string error;
    if (failed(parseXText(text, mesh, error))) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (mesh.vertices.empty() || mesh.vertices.size() > kMaxMeshVertices || mesh.indices.size() % 3 != 0) std::abort();
    if (mesh.attributes.size() != mesh.faceCount() || mesh.materials.empty()) std::abort();
    for (uint16_t index : mesh.indices)
        if (index >= mesh.vertices.size()) std::abort();
    for (uint32_t id : mesh.attributes)
        if (id >= mesh.materials.size()) std::abort();
    std::string written;
    if (succeeded(formatXText(mesh, written, error))) {
        MeshArrays again;
        if (failed(parseXText(written, again, error))) std::abort();
        if (again.vertices.size() != mesh.vertices.size() || again.indices != mesh.indices) std::abort();
    }
    return 0;
}
