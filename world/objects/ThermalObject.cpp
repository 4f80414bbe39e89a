#include "world/objects/ThermalObject.h"

#include <cmath>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/RenderContext.h"
#include "platform/gfx/Gfx.h"
#include "world/scene/Scene.h"

namespace {

constexpr float kStepDegrees = 7.3469386f;
constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;

}  // namespace

ThermalObject::ThermalObject(std::unique_ptr<Mesh> ring) : SceneObject(ring.get()), ring_(std::move(ring)) {
    type_ = ObjectType::THERMAL_OBJECT;
    alphaBlend_ = true;
    twoSided_ = true;
    collidable_ = false;
    castsShadows_ = false;
    receivesShadows_ = false;
    progressiveDetail_ = false;
    savedToFile_ = false;
}

ThermalObject::~ThermalObject() = default;

std::unique_ptr<Mesh> ThermalObject::buildRing(RenderContext& context, const Thermal& thermal) {
    std::vector<MeshVertex> vertices(2 * kRingPoints);
    auto circle = [&](int first, const Vec3& centre, float radius) {
        for (int k = 1; k <= kRingPoints; ++k) {
            float a = static_cast<float>(k) * kStepDegrees * kDegreesToRadians;
            MeshVertex& v = vertices[static_cast<size_t>(first + k - 1)];
            v.x = centre.x + radius * std::cos(a);
            v.y = centre.y;
            v.z = centre.z + radius * std::sin(a);
        }
    };
    circle(0, thermal.lowerCentre, thermal.lowerRadius);
    circle(kRingPoints, thermal.upperCentre, thermal.upperRadius);
    std::vector<uint16_t> indices;
    indices.reserve(6 * (kRingPoints - 1));
    for (int j = 0; j < kRingPoints - 1; ++j) {
        uint16_t a = static_cast<uint16_t>(j), b = static_cast<uint16_t>(j + kRingPoints);
        uint16_t c = static_cast<uint16_t>((j + 1) % kRingPoints);
        uint16_t d = static_cast<uint16_t>((j + 1) % kRingPoints + kRingPoints);
        indices.insert(indices.end(), {a, b, c, c, b, d});
    }
    computeVertexNormals(vertices, indices);
    MeshMaterial material;
    material.material.diffuse = ColorF{0.85f, 0, 0.1f, 0.25f};
    material.material.ambient = material.material.diffuse;
    material.material.power = 50;
    Mesh* mesh = nullptr;
    if (failed(Mesh::createFromArrays(context, vertices.data(), indices.data(), static_cast<int32_t>(vertices.size()),
                                      static_cast<int32_t>(indices.size()), &material, 1, &mesh)))
        return nullptr;
    return std::unique_ptr<Mesh>(mesh);
}

bool ThermalObject::shown() const { return scene_ && scene_->showThermals() && !scene_->renderingEnvironment(); }

void ThermalObject::cullToView(RenderContext& context) {
    if (!shown()) {
        visible_ = false;
        return;
    }
    SceneObject::cullToView(context);
}

void ThermalObject::cullToReflection(RenderContext&, const Matrix&, const Plane&) { reflectionVisible_ = false; }

void ThermalObject::draw(RenderContext& context) {
    GfxDevice* device = context.getDevice();
    if (!shown() || !device) return;
    context.disableFog();
    context.disableLight(0);
    uint32_t ambient = 0;
    device->getRenderState(GFXRS_AMBIENT, &ambient);
    context.setAmbientLight(0xffffffff);
    SceneObject::draw(context);
    context.setAmbientLight(ambient);
    context.enableLight(0);
    context.enableFog();
}

void ThermalObject::drawReflected(RenderContext&, const Plane&) {}
