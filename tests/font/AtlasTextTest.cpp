#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/font/AtlasText.h"

namespace {

// Every character 10 x 12 texels of a 256 x 256 atlas.
struct Fixture {
    std::array<AtlasCoords, kAtlasCharCount> coords;
    AtlasMetrics metrics;
    explicit Fixture(float renderScale = 1.0f) {
        coords.fill({0, 0, 10 / 256.0f, 12 / 256.0f});
        coords[0xFF - 32] = {0, 0, 20 / 256.0f, 12 / 256.0f};
        metrics = {&coords, 256, 256, renderScale};
    }
};

}  // namespace

TEST(AtlasText, MeasuresWidestLineAndLines) {
    Fixture f;
    int w = 0, h = 0;
    ASSERT_TRUE(measureAtlasText(f.metrics, "ab\ncde\tf", w, h));
    EXPECT_EQ(w, 40);  // the tab is skipped
    EXPECT_EQ(h, 24);
    ASSERT_TRUE(measureAtlasText(f.metrics, "\xFF", w, h));  // a high byte is entry 223
    EXPECT_EQ(w, 20);
    EXPECT_FALSE(measureAtlasText(f.metrics, nullptr, w, h));
    EXPECT_FALSE(measureAtlasText(AtlasMetrics{}, "a", w, h));
}

TEST(AtlasText, ReducedAtlasMeasuresAndDrawsAtFullSize) {
    Fixture f(0.5f);
    int w = 0, h = 0;
    ASSERT_TRUE(measureAtlasText(f.metrics, "ab\nc", w, h));
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 48);
    std::vector<ScreenVertex> v(12);
    std::vector<uint16_t> idx(18);
    ASSERT_EQ(buildAtlasTextQuads(f.metrics, v, idx, 0, 0, 0xFFFFFFFF, "ab\nc"), 6);
    EXPECT_FLOAT_EQ(v[6].x + 0.5f, 40);  // right edge of 'b'
    EXPECT_FLOAT_EQ(v[9].y + 0.5f, 24);  // top of the second line
}

TEST(AtlasText, QuadsAreHalfPixelShiftedAtDepth09) {
    Fixture f;
    std::vector<ScreenVertex> v(8);
    std::vector<uint16_t> idx(12);
    ASSERT_EQ(buildAtlasTextQuads(f.metrics, v, idx, 10, 20, 0xFF00FF00, "a\x01" "b"), 4);
    // bottom-left, top-left, bottom-right, top-right
    EXPECT_FLOAT_EQ(v[0].x, 9.5f);
    EXPECT_FLOAT_EQ(v[0].y, 31.5f);
    EXPECT_FLOAT_EQ(v[1].y, 19.5f);
    EXPECT_FLOAT_EQ(v[2].x, 19.5f);
    EXPECT_FLOAT_EQ(v[0].v, 12 / 256.0f);
    EXPECT_FLOAT_EQ(v[1].v, 0);
    EXPECT_FLOAT_EQ(v[3].u, 10 / 256.0f);
    EXPECT_FLOAT_EQ(v[0].z, 0.9f);
    EXPECT_EQ(v[0].colour, 0xFF00FF00u);
    EXPECT_FLOAT_EQ(v[4].x, 19.5f);  // no spacing between characters
    EXPECT_EQ(idx[6], 4);
    EXPECT_EQ(idx[11], 5);
}

TEST(AtlasText, LongTextsGoOutInBatchesOf250) {
    Fixture f;
    std::vector<ScreenVertex> v(kAtlasBatchVertices);
    std::vector<uint16_t> idx(kAtlasBatchIndices);
    std::vector<std::pair<int, int>> batches;
    float lastX = 0;
    auto flush = [&](int vertices, int triangles, std::span<ScreenVertex>& vb, std::span<uint16_t>& ib) {
        batches.push_back({vertices, triangles});
        lastX = vb[vertices - 2].x;
        EXPECT_EQ(ib[0], 0);
        return true;
    };
    const std::string text(300, 'x');
    EXPECT_EQ(buildAtlasTextBatches(f.metrics, 0, 0, 0xFFFFFFFF, text.c_str(), v, idx, flush), 2);
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0], std::make_pair(1000, 500));
    EXPECT_EQ(batches[1], std::make_pair(200, 100));
    EXPECT_FLOAT_EQ(lastX, 3000 - 0.5f);  // the pen carries over between batches

    batches.clear();
    const std::string exact(249, 'x');
    EXPECT_EQ(buildAtlasTextBatches(f.metrics, 0, 0, 0xFFFFFFFF, exact.c_str(), v, idx, flush), 1);
    EXPECT_EQ(batches[0], std::make_pair(996, 498));
    EXPECT_EQ(buildAtlasTextBatches(f.metrics, 0, 0, 0xFFFFFFFF, "", v, idx, flush), 0);
}
