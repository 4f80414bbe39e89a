// meshconv IN OUT: converts a mesh between the text .x format and .kwx.
// Each file's format follows its extension: "kwx" in any letter case is the
// game's own file, anything else is read and written as text .x.
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/render/KwxFile.h"
#include "platform/mesh/XFile.h"

namespace {

bool isKwx(std::string_view name) {
    size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    std::string_view ext = name.substr(dot + 1);
    if (ext.size() != 3) return false;
    const char* want = "kwx";
    for (size_t i = 0; i < 3; ++i) {
        char c = ext[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != want[i]) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: meshconv IN OUT   (.x <-> .kwx, by extension)\n");
        return 2;
    }
    std::string in = argv[1], out = argv[2];
    MeshArrays mesh;
    std::string error;
    Result r = isKwx(in) ? loadKwxFile(in, mesh, error) : loadXFile(in, mesh, error);
    if (failed(r)) {
        std::fprintf(stderr, "meshconv: %s\n", error.c_str());
        return 1;
    }
    r = isKwx(out) ? saveKwxFile(out, mesh, error) : saveXFile(out, mesh, error);
    if (failed(r)) {
        std::fprintf(stderr, "meshconv: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s: %zu vertices, %u faces, %zu materials\n", out.c_str(), mesh.vertices.size(), mesh.faceCount(),
                mesh.materials.size());
    return 0;
}
