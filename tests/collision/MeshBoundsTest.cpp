// A body made straight from an engine mesh, with no graphics device: the
// mesh's box, centre and radius become the body's shapes and sphere.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render/Mesh.h"
#include "platform/math/Maths.h"
#include "engine/render/RenderContext.h"
#include "world/collision/CollisionBody.h"
#include "world/collision/GenericShape.h"
#include "world/collision/MeshBounds.h"

namespace {

std::unique_ptr<Mesh> flatTriangle(RenderContext& context) {
    const MeshVertex vertices[3] = {{-1, 3, -2, 0, 1, 0, 0, 0}, {1, 3, -2, 0, 1, 0, 1, 0}, {1, 3, 2, 0, 1, 0, 1, 1}};
    const uint16_t indices[3] = {0, 1, 2};
    MeshMaterial material;
    Mesh* mesh = nullptr;
    EXPECT_EQ(Mesh::createFromArrays(context, vertices, indices, 3, 3, &material, 1, &mesh), RC_OK);
    return std::unique_ptr<Mesh>(mesh);
}

TEST(MeshBodies, TakeTheMeshBoundsAndItsShapeFile) {
    RenderContext context(nullptr);
    auto mesh = flatTriangle(context);
    ASSERT_TRUE(mesh);
    ShapeBounds b = meshBounds(*mesh);
    EXPECT_TRUE(b.centre == mesh->getCentre());
    EXPECT_EQ(b.boundingRadius, mesh->getBoundingRadius());

    CollisionBody body(*mesh);
    ASSERT_EQ(body.count(), 1);
    const auto& box = static_cast<const GenericShape&>(body.localShape(0));
    EXPECT_FLOAT_EQ(box.corner(2).y, 2.99f);
    EXPECT_FLOAT_EQ(box.corner(0).y, 3.01f);
    EXPECT_EQ(body.radius(), mesh->getBoundingRadius());

    const char* dir = std::getenv("TMPDIR");
    std::string path = std::string(dir ? dir : "/tmp") + "/flat.shp";
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_TRUE(f);
    std::fputs("SHAPES 1\nSPHERE 0\n C: 0 3 0\n R: 0.5\n", f);
    std::fclose(f);
    auto fromFile = CollisionBody::loadShapeFile(path, *mesh);
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->localShape(0).type(), ShapeType::Sphere);
    EXPECT_EQ(fromFile->radius(), mesh->getBoundingRadius());
}

}  // namespace
