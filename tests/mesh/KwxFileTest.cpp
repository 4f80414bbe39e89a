#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <functional>
#include <cstring>
#include <filesystem>
#include <limits>

#include "engine/render/KwxFile.h"
#include "platform/system/FileBytes.h"
#include "platform/mesh/XFile.h"
#include "tests/mesh/MeshTestUtil.h"

namespace {

// Two squares, three materials (one without a texture), distinct values everywhere.
MeshArrays sampleMesh() {
    MeshArrays m = squareMesh();
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        MeshVertex& v = m.vertices[i];
        v.nx = 0.25f * i;
        v.ny = -0.5f;
        v.nz = 1.0f / (i + 3);
    }
    m.attributes = {2, 0};
    m.materials.resize(3);
    for (size_t k = 0; k < 3; ++k) {
        SurfaceMaterial& s = m.materials[k].material;
        float b = static_cast<float>(k);
        s.ambient = {0.1f + b, 0.2f, 0.3f, 0.4f};
        s.diffuse = {0.5f, 0.6f + b, 0.7f, 0.8f};
        s.specular = {0.9f, 1.0f, 1.1f + b, 1.2f};
        s.emissive = {1.3f, 1.4f, 1.5f, 1.6f + b};
        s.power = 17 + b;
    }
    m.materials[0].textureFileName = "pics\\Wing.kwi";
    m.materials[2].textureFileName = std::string(510, 'n');
    return m;
}

std::vector<uint8_t> encoded(const MeshArrays& m) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_EQ(encodeKwx(m, bytes, error), RC_OK) << error;
    return bytes;
}

uint32_t wordAt(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t{b[at + 3]} << 24;
}

void putWord(std::vector<uint8_t>& b, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

TEST(KwxFile, ScrambledFloatsAreExactInversesAndDifferFromPlainBytes) {
    const float values[] = {0.0f, -0.0f, 1.0f, -2.5f, 3.14159274f, 1e-38f, 1e38f,
                            std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::infinity()};
    for (float f : values) {
        uint8_t bytes[4];
        writeScrambledFloat(f, bytes);
        float back = readScrambledFloat(bytes);
        EXPECT_EQ(std::memcmp(&back, &f, 4), 0) << f;
        EXPECT_NE(std::memcmp(bytes, &f, 4), 0) << f;
    }
    uint32_t nanBits = 0x7FC01234u;
    float nan;
    std::memcpy(&nan, &nanBits, 4);
    uint8_t bytes[4];
    writeScrambledFloat(nan, bytes);
    float back = readScrambledFloat(bytes);
    EXPECT_EQ(std::memcmp(&back, &nan, 4), 0);
}

TEST(KwxFile, LayoutFollowsTheFormat) {
    MeshArrays m = sampleMesh();
    std::vector<uint8_t> b = encoded(m);
    const size_t V = 4, F = 2, M = 3;
    EXPECT_EQ(wordAt(b, 0), 0u);
    EXPECT_EQ(wordAt(b, 4), V);
    EXPECT_EQ(wordAt(b, 8), F);
    EXPECT_EQ(wordAt(b, 12), M);
    // Vertex 2's floats in the order u, ny, nx, y, nz, v, z, x.
    const MeshVertex& v = m.vertices[2];
    const float expected[8] = {v.u, v.ny, v.nx, v.y, v.nz, v.v, v.z, v.x};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(readScrambledFloat(&b[16 + 32 * 2 + 4 * k]), expected[k]) << k;
    size_t at = 16 + 32 * V;
    EXPECT_EQ(b[at + 6 * 1 + 2], 2);  // face 1's second index, low byte
    at += 6 * F;
    EXPECT_EQ(b[at], 2);
    EXPECT_EQ(b[at + 1], 0);
    EXPECT_EQ(b[at + 2], 10);
    std::string lines(b.begin() + at + 3, b.begin() + at + 3 + 14 + 5);
    EXPECT_EQ(lines, "pics\\Wing.kwi\nNULL\n");
    at += 3 + 14 + 5 + 511;
    ASSERT_EQ(b.size(), at + 68 * M);
    float f;
    std::memcpy(&f, &b[at + 68 * 1 + 4 * 5], 4);  // material 1's diffuse green, plain
    EXPECT_EQ(f, m.materials[1].material.diffuse.g);
    std::memcpy(&f, &b[at + 68 * 2 + 64], 4);
    EXPECT_EQ(f, 19.0f);
}

TEST(KwxFile, RoundTripIsExact) {
    MeshArrays m = sampleMesh();
    std::vector<uint8_t> b = encoded(m);
    MeshArrays back;
    std::string error;
    ASSERT_EQ(decodeKwx(b, back, error), RC_OK) << error;
    ASSERT_EQ(back.vertices.size(), m.vertices.size());
    EXPECT_EQ(std::memcmp(back.vertices.data(), m.vertices.data(), 32 * m.vertices.size()), 0);
    EXPECT_EQ(back.indices, m.indices);
    EXPECT_EQ(back.attributes, m.attributes);
    ASSERT_EQ(back.materials.size(), 3u);
    for (size_t k = 0; k < 3; ++k)
        EXPECT_EQ(std::memcmp(&back.materials[k].material, &m.materials[k].material, sizeof(SurfaceMaterial)), 0);
    EXPECT_EQ(back.materials[0].textureFileName, m.materials[0].textureFileName);
    // No texture is written as "NULL", which reads back as that name.
    EXPECT_EQ(back.materials[1].textureFileName.value(), "NULL");
    EXPECT_EQ(back.materials[2].textureFileName, m.materials[2].textureFileName);
    EXPECT_EQ(encoded(back), b);

    // An empty name line means no texture; extra bytes after the end are ignored.
    std::vector<uint8_t> c = encoded(squareMesh());
    c.push_back(0xAB);
    ASSERT_EQ(decodeKwx(c, back, error), RC_OK);
    EXPECT_EQ(back.materials[0].textureFileName.value(), "NULL");
    size_t line = 16 + 32 * 4 + 7 * 2 + 1;
    c.erase(c.begin() + line, c.begin() + line + 4);
    ASSERT_EQ(decodeKwx(c, back, error), RC_OK) << error;
    EXPECT_FALSE(back.materials[0].textureFileName.has_value());
}

TEST(KwxFile, ConvertedCubeMatchesTheTextFile) {
    MeshArrays fromX, fromKwx;
    std::string error;
    ASSERT_EQ(loadXFile(meshDataPath("x/cube.x"), fromX, error), RC_OK) << error;
    ASSERT_EQ(loadKwxFile(meshDataPath("kwx/cube.kwx"), fromKwx, error), RC_OK) << error;
    ASSERT_EQ(fromKwx.vertices.size(), fromX.vertices.size());
    EXPECT_EQ(std::memcmp(fromKwx.vertices.data(), fromX.vertices.data(), 32 * fromX.vertices.size()), 0);
    EXPECT_EQ(fromKwx.indices, fromX.indices);
    EXPECT_EQ(fromKwx.attributes, fromX.attributes);
    EXPECT_EQ(fromKwx.materials[0].textureFileName, fromX.materials[0].textureFileName);
}

TEST(KwxFile, MalformedFilesAreRefused) {
    const std::vector<uint8_t> good = encoded(sampleMesh());
    const size_t V = 4, F = 2;
    const size_t attributesAt = 16 + 32 * V + 6 * F;
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> spoil;
    };
    const Case cases[] = {
        {"no vertices", [](auto& b) { putWord(b, 4, 0); }},
        {"no faces", [](auto& b) { putWord(b, 8, 0); }},
        {"no materials", [](auto& b) { putWord(b, 12, 0); }},
        {"more vertices than indices reach", [](auto& b) { putWord(b, 4, 65537); }},
        {"vertex count past the end", [](auto& b) { putWord(b, 4, 60000); }},
        {"face count past the end", [](auto& b) { putWord(b, 8, 0x40000000); }},
        {"material count past the end", [](auto& b) { putWord(b, 12, 0xFFFFFFFF); }},
        {"index beyond the vertices", [](auto& b) { b[16 + 32 * V + 4] = 4; }},
        {"attribute beyond the materials", [&](auto& b) { b[attributesAt] = 3; }},
        {"attribute above 127", [&](auto& b) { b[attributesAt + 1] = 200; }},
        {"no line end after the attributes", [&](auto& b) {
             b.erase(b.begin() + attributesAt + 2);
             b.insert(b.begin() + attributesAt + 2, 600, 'x');
         }},
        {"name line too long", [&](auto& b) { b.insert(b.begin() + attributesAt + 3 + 14 + 5, 'n'); }},
        {"colours cut short", [](auto& b) { b.resize(b.size() - 1); }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.spoil(bytes);
        MeshArrays out = squareMesh();
        std::string error;
        EXPECT_EQ(decodeKwx(bytes, out, error), RC_FAIL) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_EQ(out.materials.size(), 1u) << c.name;
    }
    // Every shorter prefix of a good file is refused.
    for (size_t n = 0; n < good.size(); ++n) {
        MeshArrays out;
        std::string error;
        ASSERT_EQ(decodeKwx(std::span(good.data(), n), out, error), RC_FAIL) << n;
    }
}

TEST(KwxFile, WriterRefusesWhatCouldNotBeReadBack) {
    std::vector<uint8_t> bytes;
    std::string error;
    MeshArrays m = sampleMesh();
    m.attributes[0] = 128;
    m.materials.resize(130);
    EXPECT_EQ(encodeKwx(m, bytes, error), RC_FAIL);
    m = sampleMesh();
    m.attributes[1] = 3;
    EXPECT_EQ(encodeKwx(m, bytes, error), RC_FAIL);
    m = sampleMesh();
    m.materials[0].textureFileName = std::string(511, 'n');
    EXPECT_EQ(encodeKwx(m, bytes, error), RC_FAIL);
    m.materials[0].textureFileName = "two\nlines";
    EXPECT_EQ(encodeKwx(m, bytes, error), RC_FAIL);
    m = sampleMesh();
    m.materials.clear();
    EXPECT_EQ(encodeKwx(m, bytes, error), RC_FAIL);
    EXPECT_TRUE(bytes.empty());
}

TEST(KwxFile, SavingReplacesTheFileOnlyWhenItSucceeds) {
    auto dir = std::filesystem::temp_directory_path() / ("sd_kwx_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "Model.KWX").string();
    std::string error;
    ASSERT_EQ(saveKwxFile(path, sampleMesh(), error), RC_OK) << error;
    MeshArrays bad = sampleMesh();
    bad.indices[0] = 9;
    EXPECT_EQ(saveKwxFile(path, bad, error), RC_FAIL);
    MeshArrays back;
    ASSERT_EQ(loadKwxFile(path, back, error), RC_OK) << error;
    EXPECT_EQ(back.materials.size(), 3u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
    EXPECT_EQ(loadKwxFile((dir / "missing.kwx").string(), back, error), RC_FAIL);
    EXPECT_EQ(saveKwxFile((dir / "no" / "such" / "folder.kwx").string(), sampleMesh(), error), RC_FAIL);
    std::filesystem::remove_all(dir);
}
