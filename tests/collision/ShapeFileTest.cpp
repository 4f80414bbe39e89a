// .shp files: the writer's text, reading it back, the reader's refusals and
// the fallbacks of a missing or empty file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "CollisionFixtures.h"
#include "platform/system/FileBytes.h"
#include "world/collision/ShapeFile.h"

namespace {

const ShapeBounds kBounds = ShapeBounds::fromBox({-12, -8, -1}, {12, 8, 1});

const char* const kBoxAndSphere =
    "SHAPES 2\n"
    "GENERIC 4\n"
    "    POINT: 12 8 -1\n"
    "    POINT: 12 -8 -1\n"
    "    POINT: -12 -8 -1\n"
    "    POINT: -12 8 -1\n"
    "    POINT: 12 8 1\n"
    "    POINT: 12 -8 1\n"
    "    POINT: -12 -8 1\n"
    "    POINT: -12 8 1\n"
    "    PLANES_ENABLED: 1 1 1 1 1 1 \n"
    "\n"
    "SPHERE 0\n"
    "    CENTER_POSITION: 0 2 0\n"
    "    RADIUS: 1.5\n"
    "\n";

// Decimal commas and grouped thousands: what a writer must not pick up.
struct CommaNumbers : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

class GlobalLocale {
public:
    explicit GlobalLocale(const std::locale& l) : saved_(std::locale::global(l)) {}
    ~GlobalLocale() { std::locale::global(saved_); }

private:
    std::locale saved_;
};

std::string tempPath(const std::string& name) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir ? dir : "/tmp") + "/" + name;
}

TEST(ShapeFile, WritesTheRecordsInTheCFormatUnderAnyLocale) {
    GenericShape box({-12, -8, -1}, {12, 8, 1});
    SphereShape sphere({0, 2, 0}, 1.5f);
    const CollisionShape* shapes[] = {&box, &sphere};
    std::locale comma(std::locale::classic(), new CommaNumbers);
    GlobalLocale global(comma);
    EXPECT_EQ(shapeFileText(shapes), kBoxAndSphere);

    std::ostringstream stream;
    stream.imbue(comma);
    sphere.write(stream);
    EXPECT_EQ(stream.str(), "SPHERE 0\n    CENTER_POSITION: 0 2 0\n    RADIUS: 1.5\n\n");

    SphereShape odd({1234567, 0.1f, -1e-7f}, 1.0f / 3);
    std::ostringstream numbers;
    odd.write(numbers);
    EXPECT_EQ(numbers.str(), "SPHERE 0\n    CENTER_POSITION: 1.23457e+06 0.1 -1e-07\n    RADIUS: 0.333333\n\n");
}

TEST(ShapeFile, ReadsBackWhatItWrote) {
    std::string path = tempPath("gate.shp");
    GenericShape box({-12, -8, -1}, {12, 8, 1});
    box.setPlaneEnabled(2, false);
    SphereShape sphere({0, 2, 0}, 1.5f);
    const CollisionShape* shapes[] = {&box, &sphere};
    std::string error;
    ASSERT_EQ(writeShapeFile(path, shapes, error), RC_OK) << error;

    std::string why = "unchanged";
    auto body = CollisionBody::loadShapeFile(path, kBounds, &why);
    ASSERT_TRUE(body) << why;
    EXPECT_EQ(why, "");
    ASSERT_EQ(body->count(), 2);
    const auto& readBox = static_cast<const GenericShape&>(body->localShape(0));
    ASSERT_EQ(readBox.type(), ShapeType::Box);
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(readBox.corner(i) == box.corner(i)) << "corner " << i;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(readBox.planeEnabled(i), i != 2) << "plane " << i;
    ASSERT_EQ(body->localShape(1).type(), ShapeType::Sphere);
    EXPECT_TRUE(body->localShape(1).centre() == (Vec3{0, 2, 0}));
    EXPECT_EQ(body->localShape(1).radius(), 1.5f);
    EXPECT_EQ(body->worldShape(1).type(), ShapeType::Sphere);
    // The bounding sphere is the mesh's, not the shapes'.
    EXPECT_FLOAT_EQ(body->radius(), kBounds.boundingRadius);
    EXPECT_EQ(shapeFileText(*body), shapeFileText(shapes));
}

TEST(ShapeFile, MissingOrEmptyFilesFallBackQuietly) {
    std::string why = "unchanged";
    EXPECT_FALSE(CollisionBody::loadShapeFile(tempPath("none.shp"), kBounds, &why));
    EXPECT_EQ(why, "");
    EXPECT_FALSE(CollisionBody::readShapeText("SHAPES 0\n", "a.shp", kBounds, &why));
    EXPECT_EQ(why, "");
    EXPECT_FALSE(CollisionBody::readShapeText("SHAPES -3\nSPHERE 0\n", "a.shp", kBounds, &why));
    EXPECT_EQ(why, "");
    EXPECT_FALSE(std::filesystem::exists(tempPath("none.shp")));
}

std::string boxRecord(const std::string& corners) {
    return "GENERIC 4\n" + corners + "    PLANES_ENABLED: 1 1 1 1 1 1\n";
}

std::string corners(const std::vector<std::string>& points) {
    std::string text;
    for (const std::string& p : points) text += "    POINT: " + p + "\n";
    return text;
}

const std::string kGoodCorners =
    corners({"1 1 -1", "1 -1 -1", "-1 -1 -1", "-1 1 -1", "1 1 1", "1 -1 1", "-1 -1 1", "-1 1 1"});

struct Refusal {
    const char* name;
    std::string text;
    // Parts of the message: file and line, shape, reason.
    std::vector<std::string> says;
};

TEST(ShapeFile, RefusesBrokenFilesWhole) {
    const std::string sphere = "SPHERE 0\n    CENTER_POSITION: 0 0 0\n    RADIUS: 1\n";
    const Refusal refusals[] = {
        {"too many shapes", "SHAPES 129\n" + sphere, {"bad.shp, line 1:", "129"}},
        {"type that does not exist", "SHAPES 2\n" + sphere + "CONE 2\n", {"bad.shp, line 5:", "shape 1", "type 2"}},
        {"keyword too long", "SHAPES 1\n" + std::string(200, 'K') + " 0\n", {"bad.shp, line 2:", "shape 0", "199"}},
        {"not a number", "SHAPES 1\nSPHERE 0\n    CENTER_POSITION: 0 nan 0\n    RADIUS: 1\n",
         {"bad.shp, line 3:", "shape 0", "nan"}},
        {"cut off", "SHAPES 2\n" + sphere + boxRecord(kGoodCorners).substr(0, 60), {"bad.shp, line", "shape 1", "ends"}},
        {"radius of zero", "SHAPES 1\nSPHERE 0\n    CENTER_POSITION: 0 0 0\n    RADIUS: 0\n", {"shape 0", "radius"}},
        {"inverted corners",
         "SHAPES 1\n" +
             boxRecord(corners({"-1 1 -1", "-1 -1 -1", "1 -1 -1", "1 1 -1", "-1 1 1", "-1 -1 1", "1 -1 1", "1 1 1"})),
         {"bad.shp, line 11:", "shape 0", "centre"}},
        {"flat box",
         "SHAPES 1\n" +
             boxRecord(corners({"1 0 -1", "1 0 -1", "-1 0 -1", "-1 0 -1", "1 0 1", "1 0 1", "-1 0 1", "-1 0 1"})),
         {"shape 0", "face"}},
    };
    for (const Refusal& r : refusals) {
        std::string why;
        EXPECT_FALSE(CollisionBody::readShapeText(r.text, "bad.shp", kBounds, &why)) << r.name;
        for (const std::string& part : r.says) EXPECT_NE(why.find(part), std::string::npos) << r.name << ": " << why;
    }
    // The same good box is accepted, so each refusal is its own rule.
    EXPECT_TRUE(CollisionBody::readShapeText("SHAPES 2\n" + sphere + boxRecord(kGoodCorners), "good.shp", kBounds));
}

TEST(ShapeFile, OnlyTheLowestBitEnablesAPlane) {
    std::string text = "SHAPES 1\nGENERIC 4\n" + kGoodCorners + "    PLANES_ENABLED: 1 2 3 0 -1 4\n";
    auto body = CollisionBody::readShapeText(text, "flags.shp", kBounds);
    ASSERT_TRUE(body);
    const auto& box = static_cast<const GenericShape&>(body->localShape(0));
    const bool expected[6] = {true, false, true, false, true, false};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(box.planeEnabled(i), expected[i]) << "plane " << i;
}

}  // namespace
