// The scene object base: placement, names, level of detail and the scene line.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "platform/math/Maths.h"
#include "platform/system/TokenReader.h"
#include "tests/scene/SceneFixtures.h"

namespace {

constexpr float kHalfPi = 1.5707963f;

Vec3 turned(const SceneObject& o, Vec3 axis) { return vec3TransformNormal(axis, o.worldMatrix()); }

void expectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-5);
    EXPECT_NEAR(a.y, b.y, 1e-5);
    EXPECT_NEAR(a.z, b.z, 1e-5);
}

TEST(SceneObject, OrientationIsYawThenPitchAboutTheTurnedAxis) {
    SceneObject o;
    o.setOrientation(Vec3{kHalfPi, 0, 0});
    o.updateWorldMatrix();
    expectNear(turned(o, Vec3{0, 0, 1}), Vec3{1, 0, 0});
    o.setOrientation(Vec3{kHalfPi, kHalfPi, 0});
    o.updateWorldMatrix();
    expectNear(turned(o, Vec3{0, 1, 0}), Vec3{1, 0, 0});
    o.setPosition(Vec3{1, 2, 3});
    o.updateWorldMatrix();
    expectNear(vec3TransformCoord(Vec3{}, o.worldMatrix()), Vec3{1, 2, 3});
}

TEST(SceneObject, ScaleIsRaisedToTheMinimumAndGrowsTheRadius) {
    RenderContext context(nullptr);
    auto mesh = makeBoxMesh(context, Vec3{-1, -1, -1}, Vec3{1, 1, 1});
    SceneObject o(mesh.get());
    float r = mesh->getBoundingRadius();
    EXPECT_FALSE(o.scaled());
    o.setScale(Vec3{0, 2, 1});
    o.setPosition(Vec3{5, 0, 0});
    o.updateWorldMatrix();
    EXPECT_EQ(o.scale().x, 0.05f);
    EXPECT_TRUE(o.scaled());
    EXPECT_FLOAT_EQ(o.radius(), 2 * r);
    expectNear(o.centre(), Vec3{5, 0, 0});
    SceneObject none;
    EXPECT_EQ(none.radius(), 1);
}

TEST(SceneObject, NamesDerivedFromTheMeshName) {
    struct Case {
        const char* mesh;
        const char* lightmap;  // null: none
        const char* shape;
    } cases[] = {
        {"rock.x", "rock_lmap.x", "rock.shp"},
        {"a.b.kwx", "a.b_lmap.kwx", "a.b.shp"},
        {"rock", nullptr, "rock.shp"},
        {"dir.v2\\rock", nullptr, "dir.v2\\rock.shp"},
    };
    for (const Case& c : cases) {
        auto lightmap = lightmapNameOf(c.mesh);
        if (c.lightmap) {
            ASSERT_TRUE(lightmap) << c.mesh;
            EXPECT_EQ(*lightmap, c.lightmap);
        } else {
            EXPECT_FALSE(lightmap) << c.mesh;
        }
        EXPECT_EQ(shapeNameOf(c.mesh), c.shape);
    }
}

class LodProbe : public SceneObject {
public:
    void setDistanceSquared(float d) { cameraDistanceSquared_ = d; }
};

TEST(SceneObject, LevelOfDetailBounds) {
    RenderContext context(nullptr);
    Scene scene(context, LandscapeLoadOptions{});
    LodProbe o;
    o.updateLod();
    EXPECT_EQ(o.lod(), -1) << "no scene, no change";
    o.setScene(&scene);
    struct Case {
        float ratio;
        int lod;
    } cases[] = {{499.9f, 0}, {500, 1}, {1500, 2}, {4500, 3}, {10000, -1}};
    for (const Case& c : cases) {
        o.setDistanceSquared(c.ratio);
        o.updateLod();
        EXPECT_EQ(o.lod(), c.lod) << c.ratio;
    }
    // A zero radius divides by the floor, not by 0.
    o.setRadius(0);
    o.setDistanceSquared(1);
    EXPECT_TRUE(std::isfinite(o.distanceRatio()));
}

TEST(SceneObject, CutOffRatioHidesFarObjects) {
    RenderContext context(nullptr);
    LandscapeLoadOptions options;
    options.cutOffRatio = 100;
    Scene scene(context, options);
    SceneObject o;
    o.setScene(&scene);
    o.setVisible(true);
    o.updateCameraDistance(Vec3{9, 0, 0});
    EXPECT_TRUE(o.visible());
    o.updateCameraDistance(Vec3{11, 0, 0});
    EXPECT_FALSE(o.visible());
}

TEST(SceneObject, TypeNames) {
    EXPECT_EQ(objectTypeFromName("ter_splat"), 0);
    EXPECT_EQ(objectTypeFromName("ChkPnt"), 20);
    EXPECT_EQ(objectTypeFromName("FOO"), -1);
    EXPECT_EQ(objectTypeFromName("STANDARDX"), -1);
    EXPECT_STREQ(objectTypeName(ObjectType::THERMAL_OBJECT), "THERMAL_OBJECT");
    EXPECT_STREQ(objectTypeName(21), "Unknown");
    EXPECT_STREQ(objectTypeName(-1), "Unknown");
}

const char* const kLine =
    "TYPE STANDARD  \tALPHA 0 0 0  \trock.x  \tPOS 1 2 3  \tOR 0 0 0  \tSC 1 1 1  \tTER 1 0  \tMISC 1 0 0 1  \t";

TEST(SceneObject, SceneLineWritesAndReadsBack) {
    RenderContext context(nullptr);
    Scene scene(context, LandscapeLoadOptions{}, SD_TEST_DATA_DIR "/scene/none");
    SceneObject o;
    o.setMeshName("rock.x");
    o.setPosition(Vec3{1, 2, 3});
    std::ostringstream out;
    o.writeSceneLine(out);
    EXPECT_EQ(out.str(), kLine);

    std::string text = std::string(kLine) + " TYPE";
    TokenReader reader(text, "test.scn");
    ASSERT_TRUE(reader.skip());
    ASSERT_TRUE(reader.skip());
    SceneObject back;
    ASSERT_TRUE(back.readSceneLine(reader, scene)) << reader.error();
    EXPECT_EQ(back.mesh(), nullptr) << "a mesh that does not load leaves none";
    EXPECT_EQ(back.collisionBody(), nullptr);
    std::ostringstream again;
    back.writeSceneLine(again);
    EXPECT_EQ(again.str(), kLine);

    back.setSavedToFile(false);
    std::ostringstream nothing;
    back.writeSceneLine(nothing);
    EXPECT_EQ(nothing.str(), "");
}

TEST(SceneObject, SceneLineFlagsAndMistakes) {
    RenderContext context(nullptr);
    Scene scene(context, LandscapeLoadOptions{});
    std::string text = "ALPHA 3 2 0 NULL POS 0 0 0 OR 0 0 0 SC 2 1 1 TER 0 7.5 MISC 1 1 1 0";
    TokenReader reader(text, "flags.scn");
    SceneObject o;
    o.setCollidable(false);
    ASSERT_TRUE(o.readSceneLine(reader, scene));
    EXPECT_TRUE(o.alphaBlend());
    EXPECT_FALSE(o.alphaTest()) << "the lowest bit counts";
    EXPECT_FALSE(o.collidable()) << "MISC cannot switch collision on";
    EXPECT_TRUE(o.twoSided());
    EXPECT_FALSE(o.lit());
    EXPECT_FALSE(o.terFlag());
    EXPECT_EQ(o.terValue(), 7.5f);
    EXPECT_TRUE(o.meshName().empty());
    EXPECT_TRUE(o.scaled());

    std::string cut = "ALPHA 0 0 0 rock.x POS 1 x 3";
    TokenReader bad(cut, "cut.scn");
    SceneObject b;
    EXPECT_FALSE(b.readSceneLine(bad, scene));
    EXPECT_NE(bad.error().find("cut.scn, line 1"), std::string::npos) << bad.error();
}

TEST(SceneObject, NeverCollidesVetoesEitherWay) {
    SceneObject a, b;
    EXPECT_TRUE(a.canCollideWith(b));
    b.setNeverCollides(true);
    EXPECT_FALSE(a.canCollideWith(b));
    EXPECT_FALSE(b.canCollideWith(a));
}

}  // namespace
