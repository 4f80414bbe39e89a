#include "engine/render/KwxFile.h"

#include <cstring>

#include "platform/system/FileBytes.h"

namespace {

constexpr size_t kMaxLine = 511;  // bytes of a line, its line end included
constexpr uint32_t kMaxAttributeId = 127;

uint32_t readU32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void appendU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

float readPlainFloat(const uint8_t* p) {
    uint32_t bits = readU32(p);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

void appendPlainFloat(std::vector<uint8_t>& out, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    appendU32(out, bits);
}

void appendScrambledFloat(std::vector<uint8_t>& out, float value) {
    uint8_t bytes[4];
    writeScrambledFloat(value, bytes);
    out.insert(out.end(), bytes, bytes + 4);
}

void readColour(const uint8_t*& p, ColorF& c) {
    c.r = readPlainFloat(p);
    c.g = readPlainFloat(p + 4);
    c.b = readPlainFloat(p + 8);
    c.a = readPlainFloat(p + 12);
    p += 16;
}

void appendColour(std::vector<uint8_t>& out, const ColorF& c) {
    for (float f : {c.r, c.g, c.b, c.a}) appendPlainFloat(out, f);
}

}  // namespace

void writeScrambledFloat(float value, uint8_t out[4]) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    uint8_t b[4] = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits >> 16),
                    static_cast<uint8_t>(bits >> 24)};
    out[0] = static_cast<uint8_t>(~b[2]);
    out[1] = b[0];
    out[2] = static_cast<uint8_t>(~b[3]);
    out[3] = b[1];
}

float readScrambledFloat(const uint8_t in[4]) {
    uint8_t b[4] = {in[1], in[3], static_cast<uint8_t>(~in[0]), static_cast<uint8_t>(~in[2])};
    return readPlainFloat(b);
}

Result decodeKwx(std::span<const uint8_t> bytes, MeshArrays& out, std::string& error) {
    auto refuse = [&](const char* why) {
        error = why;
        return RC_FAIL;
    };
    if (bytes.size() < 16) return refuse("the file is too short for a mesh header");
    uint64_t vertexCount = readU32(bytes.data() + 4);
    uint64_t faceCount = readU32(bytes.data() + 8);
    uint64_t materialCount = readU32(bytes.data() + 12);
    if (vertexCount == 0 || faceCount == 0) return refuse("the mesh has no vertices or no faces");
    if (vertexCount > kMaxMeshVertices) return refuse("more vertices than 16-bit indices can address");
    if (materialCount == 0) return refuse("the mesh has no materials");
    uint64_t fixedPart = 16 + 32 * vertexCount + 7 * faceCount + 1;
    // Each material needs at least its line end and its 68 bytes of colours.
    if (fixedPart + 69 * materialCount > bytes.size()) return refuse("the file is shorter than its counts say");

    MeshArrays mesh;
    const uint8_t* p = bytes.data() + 16;
    mesh.vertices.resize(vertexCount);
    for (MeshVertex& v : mesh.vertices) {
        float* order[8] = {&v.u, &v.ny, &v.nx, &v.y, &v.nz, &v.v, &v.z, &v.x};
        for (float* f : order) {
            *f = readScrambledFloat(p);
            p += 4;
        }
    }
    mesh.indices.resize(3 * faceCount);
    for (uint16_t& index : mesh.indices) {
        index = static_cast<uint16_t>(p[0] | p[1] << 8);
        p += 2;
        if (index >= vertexCount) return refuse("a face names a vertex beyond the vertex count");
    }
    mesh.attributes.resize(faceCount);
    for (uint32_t& id : mesh.attributes) {
        // A byte widened with its sign: ids above 127 cannot be stored.
        int32_t widened = static_cast<int8_t>(*p++);
        if (widened < 0 || static_cast<uint64_t>(widened) >= materialCount)
            return refuse("a face names a material beyond the material count");
        id = static_cast<uint32_t>(widened);
    }

    const uint8_t* end = bytes.data() + bytes.size();
    auto readLine = [&](std::string* text) {
        size_t limit = std::min<size_t>(kMaxLine, static_cast<size_t>(end - p));
        const void* found = std::memchr(p, '\n', limit);
        if (!found) return false;
        const uint8_t* lineEnd = static_cast<const uint8_t*>(found);
        if (text) {
            // Names end at a zero byte as well as at the line end.
            const void* zero = std::memchr(p, 0, static_cast<size_t>(lineEnd - p));
            const uint8_t* nameEnd = zero ? static_cast<const uint8_t*>(zero) : lineEnd;
            text->assign(reinterpret_cast<const char*>(p), static_cast<size_t>(nameEnd - p));
        }
        p = lineEnd + 1;
        return true;
    };
    if (!readLine(nullptr)) return refuse("no line end follows the face attributes");
    mesh.materials.resize(materialCount);
    for (MeshMaterial& m : mesh.materials) {
        std::string name;
        if (!readLine(&name)) return refuse("a texture name line is missing, too long or not ended");
        if (!name.empty()) m.textureFileName = std::move(name);
    }
    if (static_cast<uint64_t>(end - p) < 68 * materialCount) return refuse("the material colours are cut short");
    for (MeshMaterial& m : mesh.materials) {
        readColour(p, m.material.ambient);
        readColour(p, m.material.diffuse);
        readColour(p, m.material.specular);
        readColour(p, m.material.emissive);
        m.material.power = readPlainFloat(p);
        p += 4;
    }
    out = std::move(mesh);
    return RC_OK;
}

Result encodeKwx(const MeshArrays& mesh, std::vector<uint8_t>& bytes, std::string& error) {
    auto refuse = [&](const char* why) {
        error = why;
        return RC_FAIL;
    };
    uint32_t faces = mesh.faceCount();
    if (mesh.vertices.empty() || faces == 0 || mesh.indices.size() % 3 != 0) return refuse("the mesh is empty");
    if (mesh.vertices.size() > kMaxMeshVertices) return refuse("more vertices than 16-bit indices can address");
    if (mesh.attributes.size() != faces) return refuse("the mesh lacks an attribute per face");
    if (mesh.materials.empty()) return refuse("the mesh has no materials");
    for (uint16_t index : mesh.indices)
        if (index >= mesh.vertices.size()) return refuse("a face names a vertex beyond the vertex count");
    for (uint32_t id : mesh.attributes)
        if (id > kMaxAttributeId || id >= mesh.materials.size())
            return refuse("a face's material id cannot be stored (above 127 or beyond the materials)");
    for (const MeshMaterial& m : mesh.materials) {
        if (!m.textureFileName) continue;
        const std::string& name = *m.textureFileName;
        if (name.size() >= kMaxLine || name.find('\n') != std::string::npos || name.find('\0') != std::string::npos)
            return refuse("a texture name is too long or holds a line end");
    }

    std::vector<uint8_t> out;
    out.reserve(16 + 32 * mesh.vertices.size() + 7 * size_t{faces} + 1 + 80 * mesh.materials.size());
    appendU32(out, 0);
    appendU32(out, static_cast<uint32_t>(mesh.vertices.size()));
    appendU32(out, faces);
    appendU32(out, static_cast<uint32_t>(mesh.materials.size()));
    for (const MeshVertex& v : mesh.vertices)
        for (float f : {v.u, v.ny, v.nx, v.y, v.nz, v.v, v.z, v.x}) appendScrambledFloat(out, f);
    for (uint16_t index : mesh.indices) {
        out.push_back(static_cast<uint8_t>(index));
        out.push_back(static_cast<uint8_t>(index >> 8));
    }
    for (uint32_t id : mesh.attributes) out.push_back(static_cast<uint8_t>(id));
    out.push_back(10);
    for (const MeshMaterial& m : mesh.materials) {
        const std::string name = m.textureFileName ? *m.textureFileName : "NULL";
        out.insert(out.end(), name.begin(), name.end());
        out.push_back(10);
    }
    for (const MeshMaterial& m : mesh.materials) {
        appendColour(out, m.material.ambient);
        appendColour(out, m.material.diffuse);
        appendColour(out, m.material.specular);
        appendColour(out, m.material.emissive);
        appendPlainFloat(out, m.material.power);
    }
    bytes = std::move(out);
    return RC_OK;
}

Result loadKwxFile(const std::string& path, MeshArrays& out, std::string& error) {
    std::vector<uint8_t> bytes;
    Result r = readWholeFile(path, bytes, error);
    if (failed(r)) return r;
    r = decodeKwx(bytes, out, error);
    if (failed(r)) error = path + ": " + error;
    return r;
}

Result saveKwxFile(const std::string& path, const MeshArrays& mesh, std::string& error) {
    std::vector<uint8_t> bytes;
    Result r = encodeKwx(mesh, bytes, error);
    if (failed(r)) return r;
    return writeFileReplacing(path, bytes, error);
}
