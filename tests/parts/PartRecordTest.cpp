#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/render/Mesh.h"
#include "engine/render/RenderContext.h"
#include "flight/aircraft/Aircraft.h"
#include "flight/parts/Part.h"
#include "flight/physics/OdeWorld.h"
#include "platform/math/Maths.h"
#include "platform/system/TokenReader.h"

namespace {

// A record as the physics files hold it, after "myType" and the part type;
// `$KW` stands where keywords go.
std::string recordText(const std::string& name = "fuselage", const std::string& head = "0 1 0 noSound",
                       const std::string& mass = "1.2 1.2 0.07 0.13 0.07 0.07 0.13 0.07",
                       const std::string& inputs = "2 0 1 3 -2", const std::string& material = "2") {
    return name + " " + head +
           " inc 0.1 di 0 sweep 0 density 20 densityDist 0.1 dinc 0 ddi 0 ddensity 20 ddensityDist 0.1"
           " area 0.3 linDamp 0.5 angDamp 0.5 maxForce 4000 maxTorque 4000 darea 0.3 dlinDamp 0.5 dangDamp 0.5"
           " dmaxForce 4000 dmaxTorque 4000 liftCo 2 dragCo 0.198 defLiftCo 2 defDragCo 0.198 maxDragCo 1"
           " defMaxDragCo 1 material " +
           material +
           " engEffect 0.1 defEngEffect 0.1 surfaceVolume 0 floatVal 20 reflectivity 0.35"
           " alpha 0 hide 0 useColl 1 distanceCull 0"
           " offset 0 0 0.5 0 0.01 0 0 0.01 0"
           " mass " +
           mass + " 0 inputs " + inputs + " -1 0";
}

std::unique_ptr<Mesh> boxMesh(RenderContext& context, Vec3 size) {
    MeshVertex v[8];
    for (int i = 0; i < 8; ++i) {
        v[i].x = (i & 1) ? size.x / 2 : -size.x / 2;
        v[i].y = (i & 2) ? size.y / 2 : -size.y / 2;
        v[i].z = (i & 4) ? size.z / 2 : -size.z / 2;
    }
    const uint16_t indices[6] = {0, 1, 2, 5, 6, 7};
    MeshMaterial material;
    Mesh* mesh = nullptr;
    Mesh::createFromArrays(context, v, indices, 8, 6, &material, 1, &mesh);
    return std::unique_ptr<Mesh>(mesh);
}

class PartRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        world = OdeWorld::create(error);
        ASSERT_TRUE(world) << error;
    }
    void TearDown() override {
        aircraft.reset();
        world.reset();
    }

    // Reads a record into a new part; the loader offers a 0.7 x 0.02 x 0.2
    // box for "wing.x" only.
    std::unique_ptr<Part> read(const std::string& text, int& result, std::string* error = nullptr) {
        auto part = std::make_unique<Part>(*world);
        TokenReader reader(text, "test.kwm");
        Part::Files files;
        files.mesh = [this](const std::string& file) -> std::unique_ptr<Mesh> {
            loaded.push_back(file);
            if (file == "wing.x") return boxMesh(context, {0.7f, 0.02f, 0.2f});
            return nullptr;
        };
        result = part->readRecord(reader, aircraft.get(), files);
        if (error) *error = reader.error();
        return part;
    }

    std::unique_ptr<OdeWorld> world;
    std::unique_ptr<Aircraft> aircraft = std::make_unique<Aircraft>();
    RenderContext context{nullptr};
    std::vector<std::string> loaded;
};

TEST_F(PartRecordTest, MainPartKeepsItsMassAndEndsWithoutUseColl) {
    int result = -1;
    std::unique_ptr<Part> part = read(recordText(), result);
    ASSERT_EQ(result, 0);
    const PartRecord& r = part->record();
    EXPECT_EQ(r.name, "fuselage");
    EXPECT_FLOAT_EQ(r.mass, 1.2f);
    EXPECT_FLOAT_EQ(r.moi.x, 0.07f);
    EXPECT_FLOAT_EQ(r.moi.y, 0.13f);
    EXPECT_FLOAT_EQ(r.moi.z, 0.07f);
    EXPECT_FALSE(r.useColl);
    EXPECT_EQ(r.inputCount, 2);
    EXPECT_EQ(r.inputs[1].channel, 3);
    EXPECT_EQ(r.inputs[1].gain, -2);
    EXPECT_FLOAT_EQ(r.centreOffset.y, 0.01f);
    // The mesh is looked for as .x, then .kwx.
    EXPECT_EQ(loaded, (std::vector<std::string>{"fuselage.x", "fuselage.kwx"}));
    EXPECT_EQ(part->mesh(), nullptr);
}

TEST_F(PartRecordTest, LaterPartGetsASphereMassFromItsMeshBox) {
    int result = -1;
    aircraft->addPart(read(recordText(), result));
    ASSERT_EQ(result, 0);
    std::unique_ptr<Part> wing = read(recordText("wing"), result);
    ASSERT_EQ(result, 0);
    ASSERT_NE(wing->mesh(), nullptr);
    // A density-1 sphere of radius (0.7 + 0.02 + 0.2) / 3.
    EXPECT_NEAR(wing->record().mass, 0.1208f, 0.0001f);
    ASSERT_NE(wing->collisionBody(), nullptr);
}

TEST_F(PartRecordTest, MeshesComeFromTheAircraftsFolder) {
    std::string folder = std::getenv("TEST_TMPDIR") ? std::getenv("TEST_TMPDIR") : "/tmp/";
    ASSERT_EQ(boxMesh(context, {0.7f, 0.02f, 0.2f})->saveX(folder + "Wing.x"), 0);
    int result = -1;
    aircraft->addPart(read(recordText(), result));
    auto wing = std::make_unique<Part>(*world);
    std::string text = recordText("wing");
    TokenReader reader(text, "test.kwm");
    // Letter case is resolved as for every data name.
    ASSERT_EQ(wing->readRecord(reader, aircraft.get(), Part::Files::inFolder(context, folder)), 0) << reader.error();
    ASSERT_NE(wing->mesh(), nullptr);
    EXPECT_NEAR(wing->mesh()->getBoxMax().x, 0.35f, 1e-6f);
    EXPECT_NE(wing->collisionBody(), nullptr);
    EXPECT_NEAR(wing->record().mass, 0.1208f, 0.0001f);
}

TEST_F(PartRecordTest, EveryKeywordReadsTheSame) {
    std::string text = recordText();
    std::string renamed;
    std::istringstream words(text);
    std::string word;
    // Every token that is not a number or the name becomes "X".
    int index = 0;
    while (words >> word) {
        bool keyword = index > 4 && (std::isalpha(static_cast<unsigned char>(word[0])) != 0);
        renamed += (keyword ? std::string("X") : word) + " ";
        ++index;
    }
    int a = -1, b = -1;
    std::unique_ptr<Part> first = read(text, a);
    std::unique_ptr<Part> second = read(renamed, b);
    ASSERT_EQ(a, 0);
    ASSERT_EQ(b, 0);
    std::ostringstream one, two;
    first->writeRecord(one);
    second->writeRecord(two);
    EXPECT_EQ(one.str(), two.str());
}

TEST_F(PartRecordTest, WrittenRecordReadsBackTheSame) {
    int result = -1;
    std::unique_ptr<Part> part = read(recordText("fuselage", "0 3 5 engine.wav"), result);
    ASSERT_EQ(result, 0);
    std::ostringstream written;
    part->writeRecord(written);
    std::string text = written.str();
    TokenReader reader(text, "written");
    ASSERT_TRUE(reader.skip() && reader.skip());
    auto again = std::make_unique<Part>(*world);
    ASSERT_EQ(again->readRecord(reader, nullptr, {}), 0) << reader.error();
    EXPECT_TRUE(reader.atEnd());
    std::ostringstream rewritten;
    again->writeRecord(rewritten);
    EXPECT_EQ(rewritten.str(), text);
    EXPECT_EQ(again->record().soundName, "engine.wav");
    EXPECT_EQ(again->record().role, 5);
}

TEST_F(PartRecordTest, MaterialOutsideTheThreeReadsAsOrdinary) {
    for (const char* m : {"0", "4", "-1"}) {
        int result = -1;
        std::unique_ptr<Part> part = read(recordText("p", "0 1 0 noSound", "1.2 1.2 0.07 0.13 0.07 0.07 0.13 0.07",
                                                     "0", m),
                                          result);
        ASSERT_EQ(result, 0) << m;
        EXPECT_EQ(part->material(), kMaterialOrdinary) << m;
    }
}

TEST_F(PartRecordTest, BadRecordsAreRefusedWithTheirLine) {
    struct Case {
        std::string text;
        const char* why;
    } cases[] = {
        {recordText("a/b"), "may not hold"},
        {recordText(".."), "may not hold"},
        {recordText(std::string(64, 'n')), "longer than 63"},
        {recordText("p", "0 1 0 ..\\x.wav"), "may not hold"},
        {recordText("p", "0 1 0 noSound", "1.2 1.2 0.07 0.13 0.07 0.07 0.13 0.07", "5 0 1 0 1 0 1 0 1 0 1"),
         "an input count 0..4"},
        {recordText("p", "0 1 0 noSound", "1.2 1.2 0.07 0.13 0.07 0.07 0.13 0.07", "1 8 1"), "a channel 0..7"},
        {recordText("p", "0 1 0 noSound", "1.2 1.2 0 0.13 0.07 0.07 0.13 0.07"), "mass and inertia of at least"},
        {recordText("p", "0 1 0 noSound", "-1 1.2 0.07 0.13 0.07 0.07 0.13 0.07"), "mass and inertia of at least"},
        {recordText("p", "0 1 0 noSound", "inf 1.2 0.07 0.13 0.07 0.07 0.13 0.07"), "a mass was expected"},
        {recordText("p", "0 1 0 noSound", "nan 1.2 0.07 0.13 0.07 0.07 0.13 0.07"), "a mass was expected"},
        {recordText("p", "0 1 0 noSound", "1.2 1.2 0.07 0.13 1e-9 0.07 0.13 0.07"), "mass and inertia of at least"},
        {recordText("p", "0 1 0 noSound", "2e6 1.2 0.07 0.13 0.07 0.07 0.13 0.07"), "beyond 1000000"},
        {recordText().substr(0, 200), "the file ends"},
        {"", "the file ends"},
    };
    for (const Case& c : cases) {
        int result = 0;
        std::string error;
        std::unique_ptr<Part> part = read(c.text, result, &error);
        EXPECT_NE(result, 0) << c.text;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        EXPECT_EQ(error.rfind("test.kwm, line 1: ", 0), 0u) << error;
        // A refused record leaves the part as it was made.
        EXPECT_EQ(part->record().name, "body");
    }
}

TEST_F(PartRecordTest, ParentMustComeBeforeThePart) {
    int result = -1;
    aircraft->addPart(read(recordText(), result));
    for (const char* head : {"1 1 0 noSound", "-1 1 0 noSound", "7 1 0 noSound"}) {
        std::string error;
        read(recordText("wing", head), result, &error);
        EXPECT_NE(result, 0) << head;
        EXPECT_NE(error.find("is not an earlier part"), std::string::npos) << error;
    }
    // A later part's bad mass is kept in the record but never reaches ODE.
    std::unique_ptr<Part> wing =
        read(recordText("wing", "0 1 0 noSound", "0 0 0 0 0 0 0 0"), result);
    EXPECT_EQ(result, 0);
    EXPECT_NEAR(wing->record().mass, 0.1208f, 0.0001f);
}

}  // namespace
