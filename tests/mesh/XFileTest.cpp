#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/mesh/XFile.h"
#include "tests/mesh/MeshTestUtil.h"

namespace {

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

const MeshVertex* findVertex(const MeshArrays& m, float x, float y, float z, float nx, float ny, float nz) {
    for (const MeshVertex& v : m.vertices)
        if (v.x == x && v.y == y && v.z == z && v.nx == nx && v.ny == ny && v.nz == nz) return &v;
    return nullptr;
}

// A one-triangle mesh with its body text in place of `BODY`.
std::string triangleFile(const std::string& body) {
    return "xof 0302txt 0032\nMesh {\n 3;\n 0;0;0;,\n 0;1;0;,\n 1;0;0;;\n 1;\n 3;0,1,2;;\n" + body + "}\n";
}

}  // namespace

TEST(XFile, CubeSplitsCornersByNormalAndKeepsItsMaterials) {
    MeshArrays m;
    std::string error;
    ASSERT_EQ(loadXFile(meshDataPath("x/cube.x"), m, error), RC_OK) << error;
    // Eight corners, each used with three normals: one keeps its place, two copies follow.
    EXPECT_EQ(m.vertices.size(), 24u);
    EXPECT_EQ(m.faceCount(), 12u);
    EXPECT_EQ(m.vertices[0].x, -1.0f);
    EXPECT_EQ(m.vertices[0].nz, -1.0f);  // first used by the -z side
    EXPECT_EQ(m.vertices[7].u, 1.0f);
    for (float s : {-1.0f, 1.0f}) {
        EXPECT_NE(findVertex(m, s, s, s, s, 0, 0), nullptr);
        EXPECT_NE(findVertex(m, s, s, s, 0, s, 0), nullptr);
        EXPECT_NE(findVertex(m, s, s, s, 0, 0, s), nullptr);
    }
    // Quads become fans: (0,1,2) (0,2,3) for the first side.
    EXPECT_EQ((std::vector<uint16_t>(m.indices.begin(), m.indices.begin() + 6)), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(m.attributes, (std::vector<uint32_t>{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1}));
    ASSERT_EQ(m.materials.size(), 2u);
    EXPECT_EQ(m.materials[0].textureFileName.value(), "checker.bmp");
    EXPECT_FLOAT_EQ(m.materials[0].material.power, 20);
    EXPECT_FLOAT_EQ(m.materials[0].material.specular.g, 0.5f);
    EXPECT_FLOAT_EQ(m.materials[0].material.emissive.b, 0.3f);
    EXPECT_FALSE(m.materials[1].textureFileName.has_value());
    EXPECT_FLOAT_EQ(m.materials[1].material.diffuse.r, 0.8f);
    // Every face's corners carry that face's normal.
    for (size_t f = 0; f < 12; ++f) {
        const MeshVertex& a = m.vertices[m.indices[3 * f]];
        for (int k = 1; k < 3; ++k) {
            const MeshVertex& b = m.vertices[m.indices[3 * f + k]];
            EXPECT_EQ(a.nx, b.nx);
            EXPECT_EQ(a.ny, b.ny);
            EXPECT_EQ(a.nz, b.nz);
        }
    }
}

TEST(XFile, FramesAreFlattenedWithTheirTransforms) {
    MeshArrays m;
    std::string error;
    ASSERT_EQ(loadXFile(meshDataPath("x/frames.x"), m, error), RC_OK) << error;
    ASSERT_EQ(m.vertices.size(), 6u);
    // Child (turned, scaled by 2, moved 5 along z) inside Root (moved 10 along x).
    EXPECT_FLOAT_EQ(m.vertices[0].x, 10);
    EXPECT_FLOAT_EQ(m.vertices[0].z, 5);
    EXPECT_FLOAT_EQ(m.vertices[1].x, 8);
    EXPECT_FLOAT_EQ(m.vertices[2].y, 2);
    // No normals in the file: computed from the face after the transform.
    EXPECT_FLOAT_EQ(m.vertices[0].nz, -1);
    EXPECT_FLOAT_EQ(m.vertices[3].x, 10);
    EXPECT_FLOAT_EQ(m.vertices[5].x, 11);
    EXPECT_FLOAT_EQ(m.vertices[4].nz, -1);
    // The plain mesh gets a white material; the shared one follows it.
    EXPECT_EQ(m.indices, (std::vector<uint16_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(m.attributes, (std::vector<uint32_t>{0, 1}));
    ASSERT_EQ(m.materials.size(), 2u);
    EXPECT_FLOAT_EQ(m.materials[0].material.diffuse.g, 1);
    EXPECT_FALSE(m.materials[0].textureFileName.has_value());
    EXPECT_FLOAT_EQ(m.materials[1].material.diffuse.a, 0.5f);
    EXPECT_EQ(m.materials[1].textureFileName.value(), "textures\\Water.BMP");
}

TEST(XFile, ShortMaterialIndexListRepeatsItsLastEntry) {
    std::string text =
        "xof 0302txt 0032\nMesh {\n 4;\n 0;0;0;,\n 0;1;0;,\n 1;1;0;,\n 1;0;0;;\n 3;\n 3;0,1,2;,\n 3;0,2,3;,\n 3;0,1,3;;\n"
        " MeshMaterialList { 2; 2; 0, 1;;\n  Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; }\n"
        "  Material { 1;0;0;1;; 0; 0;0;0;; 0;0;0;; }\n }\n}\n";
    MeshArrays m;
    std::string error;
    ASSERT_EQ(parseXText(text, m, error), RC_OK) << error;
    EXPECT_EQ(m.attributes, (std::vector<uint32_t>{0, 1, 1}));
}

TEST(XFile, BinaryAndCompressedFilesAreRefusedWithAClearError) {
    MeshArrays m;
    std::string error;
    EXPECT_EQ(parseXText("xof 0302bin 0032\x01\x02\x03", m, error), GFXXERR_INVALIDDATA);
    EXPECT_NE(error.find("binary"), std::string::npos);
    EXPECT_EQ(parseXText("xof 0303tzip0032garbage", m, error), GFXXERR_INVALIDDATA);
    EXPECT_NE(error.find("compressed"), std::string::npos);
    EXPECT_EQ(parseXText("xof 0303bzip0032garbage", m, error), GFXXERR_INVALIDDATA);
    EXPECT_NE(error.find("compressed"), std::string::npos);
    EXPECT_EQ(parseXText("PK\x03\x04 not a mesh at all", m, error), GFXXERR_INVALIDDATA);
    EXPECT_EQ(parseXText("xof 0302txt 0032\nHeader { 1; 0; 1; }\n", m, error), GFXXERR_LOADEDMESHHASNODATA);
}

TEST(XFile, MalformedMeshesAreRefusedAndNothingIsHandedOut) {
    const char* const cases[][2] = {
        {"vertex beyond the count", "xof 0302txt 0032\nMesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,3;; }"},
        {"two-corner face", "xof 0302txt 0032\nMesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 2;0,1;; }"},
        {"count past the end", "xof 0302txt 0032\nMesh { 4000000000; 0;0;0;, }"},
        {"file cut short", "xof 0302txt 0032\nMesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1"},
        {"unclosed mesh", "xof 0302txt 0032\nMesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;;"},
        {"normal beyond the count", "MeshNormals { 1; 0;0;-1;; 1; 3;0,0,1;; }"},
        {"normals for other faces", "MeshNormals { 1; 0;0;-1;; 2; 3;0,0,0;, 3;0,0,0;; }"},
        {"texture coordinates short", "MeshTextureCoords { 2; 0;0;, 1;1;; }"},
        {"material beyond the count", "MeshMaterialList { 1; 1; 1;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } }"},
        {"fewer materials than said", "MeshMaterialList { 2; 1; 0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } }"},
        {"unknown material reference", "MeshMaterialList { 1; 1; 0;; { Nowhere } }"},
        {"unquoted texture name", "MeshMaterialList { 1; 1; 0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; "
                                  "TextureFilename { tex.png; } } }"},
        {"number expected", "MeshNormals { one; }"},
        {"unterminated string", "MeshMaterialList { 1; 1; 0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; "
                                "TextureFilename { \"tex.png; } } }"},
    };
    for (const auto& c : cases) {
        std::string text = c[1];
        if (text.rfind("xof", 0) != 0) text = triangleFile(text);
        MeshArrays m = squareMesh();
        std::string error;
        EXPECT_EQ(parseXText(text, m, error), GFXXERR_INVALIDDATA) << c[0];
        EXPECT_FALSE(error.empty()) << c[0];
        EXPECT_EQ(m.vertices.size(), 4u) << c[0];
    }
}

TEST(XFile, DeepFramesAndTooManyVerticesAreRefused) {
    std::string deep = "xof 0302txt 0032\n";
    for (int i = 0; i < 200; ++i) deep += "Frame {";
    MeshArrays m;
    std::string error;
    EXPECT_EQ(parseXText(deep, m, error), GFXXERR_INVALIDDATA);
    EXPECT_NE(error.find("deeply"), std::string::npos);

    // 40000 vertices, each used with two normals: 80000 after the split.
    const int n = 40000;
    std::string big = "xof 0302txt 0032\nMesh { 40000;\n";
    for (int i = 0; i < n; ++i) big += "0;0;0;,";
    big += "; 40000;";
    for (int i = 0; i < n; ++i)
        big += "3;" + std::to_string(i) + "," + std::to_string((i + 1) % n) + "," + std::to_string((i + 2) % n) + ";,";
    big += "; MeshNormals { 2; 0;0;1;, 0;1;0;; 40000;";
    for (int i = 0; i < n; ++i) big += std::string("3;") + (i % 2 ? "1,1,1" : "0,0,0") + ";,";
    big += "; } }";
    EXPECT_EQ(parseXText(big, m, error), GFXXERR_INVALIDDATA);
    EXPECT_NE(error.find("16-bit"), std::string::npos);
}

TEST(XFile, WrittenTextReadsBackExactly) {
    MeshArrays m;
    std::string error;
    ASSERT_EQ(loadXFile(meshDataPath("x/cube.x"), m, error), RC_OK) << error;
    m.vertices[3].u = 0.1f;  // a value with no short decimal form
    m.vertices[5].nx = -1.0e-7f;
    auto dir = std::filesystem::temp_directory_path() / ("sd_xfile_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "out.x").string();
    ASSERT_EQ(saveXFile(path, m, error), RC_OK) << error;
    MeshArrays back;
    ASSERT_EQ(loadXFile(path, back, error), RC_OK) << error;
    ASSERT_EQ(back.vertices.size(), m.vertices.size());
    for (size_t i = 0; i < m.vertices.size(); ++i)
        EXPECT_EQ(std::memcmp(&back.vertices[i], &m.vertices[i], sizeof(MeshVertex)), 0) << i;
    EXPECT_EQ(back.indices, m.indices);
    EXPECT_EQ(back.attributes, m.attributes);
    ASSERT_EQ(back.materials.size(), 2u);
    EXPECT_EQ(back.materials[0].textureFileName, m.materials[0].textureFileName);
    EXPECT_EQ(std::memcmp(&back.materials[1].material, &m.materials[1].material, sizeof(SurfaceMaterial)), 0);
    EXPECT_NE(readText(path).find("TextureFilename"), std::string::npos);

    // A name the text form cannot hold is refused and the earlier file stays.
    m.materials[0].textureFileName = "bad\"name.png";
    EXPECT_EQ(saveXFile(path, m, error), GFXXERR_INVALIDDATA);
    EXPECT_EQ(loadXFile(path, back, error), RC_OK);
    std::filesystem::remove_all(dir);
}
