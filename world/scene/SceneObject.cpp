#include "world/scene/SceneObject.h"

#include "world/shadows/ShadowSlots.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

#include "engine/render/FaceSorter.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderContext.h"
#include "platform/math/Maths.h"
#include "platform/system/Paths.h"
#include "platform/system/TokenReader.h"
#include "world/collision/CollisionBody.h"
#include "world/scene/Scene.h"

namespace {

const char* const kTypeNames[kObjectTypeCount] = {
    "TER_SPLAT", "TER_SQUARE", "SKY_DOME", "SKY_BOX", "SUN",   "CLOUDS", "WATER",          "WATER_REF",
    "STANDARD",  "TREE",       "WINDMILL", "DECAL",   "TEST",  "PART",   "PART_EMIT",      "BODY",
    "BULLET",    "THERMAL_OBJECT", "PICKUP", "MISSILE", "CHKPNT"};

constexpr float kMinScale = 0.05f;

// The last "." of the file part of a name (after any folder separator).
size_t extensionDot(std::string_view name) {
    size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return dot;
    size_t separator = name.find_last_of("/\\");
    if (separator != std::string_view::npos && separator > dot) return std::string_view::npos;
    return dot;
}

// The common fields of a scene line, walked once by the reader and once by
// the writer so that the two keep one order.
class LineWriter {
public:
    explicit LineWriter(std::ostream& out) : out_(out) {}
    void keyword(const char* k) { out_ << k; }
    void flag(bool& v) { out_ << ' ' << (v ? 1 : 0); }
    // Written as the others; read, it can only switch the flag off.
    void flagOffOnly(bool& v) { flag(v); }
    void number(float& v) { out_ << ' ' << v; }
    void vector(Vec3& v) {
        number(v.x);
        number(v.y);
        number(v.z);
    }
    void name(std::string& n) { out_ << (n.empty() ? "NULL" : n); }
    void endGroup() { out_ << "  \t"; }
    bool ok() const { return true; }

private:
    std::ostream& out_;
};

class LineReader {
public:
    explicit LineReader(TokenReader& in) : in_(in) {}
    void keyword(const char* k) { in_.skip(k); }
    void flag(bool& v) {
        int i = 0;
        if (in_.readInt(i, "a flag")) v = (i & 1) != 0;
    }
    void flagOffOnly(bool& v) {
        bool read = true;
        flag(read);
        v = v && read;
    }
    void number(float& v) { in_.readFloat(v, "a number"); }
    void vector(Vec3& v) {
        number(v.x);
        number(v.y);
        number(v.z);
    }
    void name(std::string& n) {
        std::string_view token;
        if (!in_.read(token, "a mesh file name")) return;
        bool none = token.size() == 4 && strncasecmp(token.data(), "NULL", 4) == 0;
        n = none ? std::string() : std::string(token);
    }
    void endGroup() {}
    bool ok() const { return !in_.failed(); }

private:
    TokenReader& in_;
};

struct CommonFields {
    bool& alphaBlend;
    bool& alphaTest;
    bool& faceSorted;
    std::string& meshName;
    Vec3& position;
    Vec3& orientation;
    Vec3& scale;
    bool& terFlag;
    float& terValue;
    bool& collidable;
    bool& twoSided;
    bool& specular;
    bool& lit;
};

template <class Walk>
void walkCommonFields(Walk& w, CommonFields f) {
    w.keyword("ALPHA");
    w.flag(f.alphaBlend);
    w.flag(f.alphaTest);
    w.flag(f.faceSorted);
    w.endGroup();
    w.name(f.meshName);
    w.endGroup();
    w.keyword("POS");
    w.vector(f.position);
    w.endGroup();
    w.keyword("OR");
    w.vector(f.orientation);
    w.endGroup();
    w.keyword("SC");
    w.vector(f.scale);
    w.endGroup();
    w.keyword("TER");
    w.flag(f.terFlag);
    w.number(f.terValue);
    w.endGroup();
    w.keyword("MISC");
    w.flagOffOnly(f.collidable);
    w.flag(f.twoSided);
    w.flag(f.specular);
    w.flag(f.lit);
    w.endGroup();
}

// R1 x R2 x R3 of an orientation: yaw about Y, pitch about the turned X axis,
// roll about the twice-turned Z axis.
Matrix rotationOf(const Vec3& orientation) {
    Matrix r1 = matrixRotationY(orientation.x);
    Vec3 x1 = vec3TransformNormal(Vec3{1, 0, 0}, r1);
    Vec3 z1 = vec3TransformNormal(Vec3{0, 0, 1}, r1);
    Matrix r2 = matrixRotationAxis(x1, orientation.y);
    Vec3 z2 = vec3TransformNormal(z1, r2);
    Matrix r3 = matrixRotationAxis(z2, orientation.z);
    return r1 * r2 * r3;
}

}  // namespace

const char* objectTypeName(int code) {
    if (code < 0 || code >= kObjectTypeCount) return "Unknown";
    return kTypeNames[code];
}

int objectTypeFromName(std::string_view name) {
    for (int i = 0; i < kObjectTypeCount; ++i) {
        std::string_view known = kTypeNames[i];
        if (known.size() == name.size() && strncasecmp(known.data(), name.data(), name.size()) == 0) return i;
    }
    return -1;
}

std::optional<std::string> lightmapNameOf(std::string_view meshName) {
    size_t dot = extensionDot(meshName);
    if (meshName.empty() || dot == std::string_view::npos) return std::nullopt;
    std::string name(meshName.substr(0, dot));
    name += "_lmap";
    name += meshName.substr(dot);
    return name;
}

std::string shapeNameOf(std::string_view meshName) {
    size_t dot = extensionDot(meshName);
    std::string name(meshName.substr(0, dot));
    return name + ".shp";
}

// ---------------------------------------------------------------- life

SceneObject::SceneObject() { SceneObject::setMesh(nullptr); }

SceneObject::SceneObject(Mesh* mesh) { SceneObject::setMesh(mesh); }

SceneObject::~SceneObject() = default;

void SceneObject::setCollisionBody(std::unique_ptr<CollisionBody> body) { collisionBody_ = std::move(body); }

void SceneObject::setMesh(Mesh* mesh) {
    mesh_ = mesh;
    if (mesh) {
        centre_ = mesh->getCentre();
        setRadius(mesh->getBoundingRadius());
    } else {
        centre_ = Vec3{};
        setRadius(1);
    }
    shadowCentre_ = centre_;
}

float SceneObject::distanceRatio() const {
    return cameraDistanceSquared_ / std::max(radiusSquared_, kMinRadiusSquared);
}

// ---------------------------------------------------------------- placement

void SceneObject::updateWorldMatrix() {
    scale_.x = std::max(kMinScale, scale_.x);
    scale_.y = std::max(kMinScale, scale_.y);
    scale_.z = std::max(kMinScale, scale_.z);
    if (!(scale_ == Vec3{1, 1, 1})) scaled_ = true;
    world_ = matrixScaling(scale_.x, scale_.y, scale_.z) * unscaledMatrix();
    if (mesh_) {
        centre_ = vec3TransformCoord(mesh_->getCentre(), world_);
        shadowCentre_ = centre_;
        setRadius(mesh_->getBoundingRadius() * std::max({scale_.x, scale_.y, scale_.z}));
    }
}

Matrix SceneObject::unscaledMatrix() const {
    return rotationOf(orientation_) * matrixTranslation(position_.x, position_.y, position_.z);
}

void SceneObject::onSceneLoaded() {
    if (faceSorted_ || (mesh_ && mesh_->getFaceCount() < 100)) progressiveDetail_ = false;
}

void SceneObject::buildFaceSorter(Scene& scene) {
    FaceSortSource* source = scene.getFaceSortSource(mesh_);
    if (!source) return;
    faceSorter_ = std::make_unique<FaceSorter>(*source);
    faceSorter_->setWorldMatrix(world_);
    faceSorted_ = true;
}

std::unique_ptr<CollisionBody> SceneObject::loadCollisionShape(const std::string& meshFileName, Mesh* mesh) {
    if (!mesh) return nullptr;
    std::unique_ptr<CollisionBody> body;
    std::string folder = scene_ ? scene_->landscapeFolder() : std::string(".");
    if (std::optional<std::string> path = paths::resolveInside(shapeNameOf(meshFileName), folder)) {
        std::string why;
        body = CollisionBody::loadShapeFile(*path, *mesh, &why);
        if (!why.empty()) std::fprintf(stderr, "scene: %s; one box round the mesh instead\n", why.c_str());
    }
    if (!body) body = std::make_unique<CollisionBody>(*mesh);
    if (scale_ == Vec3{1, 1, 1}) {
        body->setMatrix(world_);
        body->setMatrix(world_);
    } else {
        scaled_ = true;
        body->applyScale(scale_);
        Matrix m = unscaledMatrix();
        body->setMatrix(m);
        body->setMatrix(m);
    }
    return body;
}

// ---------------------------------------------------------------- scene line

void SceneObject::writeSceneLine(std::ostream& out) const {
    if (!savedToFile_) return;
    out << "TYPE " << objectTypeName(type_) << "  \t";
    // The walk takes references; writing changes nothing.
    auto& self = const_cast<SceneObject&>(*this);
    LineWriter writer(out);
    walkCommonFields(writer, CommonFields{self.alphaBlend_, self.alphaTest_, self.faceSorted_, self.meshName_,
                                          self.position_, self.orientation_, self.scale_, self.terFlag_,
                                          self.terValue_, self.collidable_, self.twoSided_, self.specular_,
                                          self.lit_});
}

bool SceneObject::readSceneLine(TokenReader& reader, Scene& scene) {
    LineReader walk(reader);
    walkCommonFields(walk, CommonFields{alphaBlend_, alphaTest_, faceSorted_, meshName_, position_, orientation_,
                                        scale_, terFlag_, terValue_, collidable_, twoSided_, specular_, lit_});
    if (!walk.ok()) return false;
    scene_ = &scene;
    setMesh(meshName_.empty() ? nullptr : scene.getMesh(meshName_));
    lightmapMesh_ = nullptr;
    if (mesh_)
        if (std::optional<std::string> lightmap = lightmapNameOf(meshName_)) lightmapMesh_ = scene.getMeshIfPresent(*lightmap);
    updateWorldMatrix();
    if (collidable_) collisionBody_ = loadCollisionShape(meshName_, mesh_);
    if (faceSorted_) buildFaceSorter(scene);
    return true;
}

// ---------------------------------------------------------------- stepping

void SceneObject::advance(float) {}
void SceneObject::update(float) {}

bool SceneObject::canCollideWith(SceneObject& other) { return !neverCollides_ && !other.neverCollides_; }

void SceneObject::onContacts(const Vec3*, const Vec3*, const float*, int, SceneObject*) {}

// ---------------------------------------------------------------- per frame

void SceneObject::cullToView(RenderContext& context) {
    if (!mesh_) {
        visible_ = false;
        return;
    }
    if (viewDecided_) return;
    visible_ = !context.isSphereOutsideFrustum(centre_.x, centre_.y, centre_.z, radius_);
    viewDecided_ = true;
}

void SceneObject::cullToReflection(RenderContext& context, const Matrix& mirror, const Plane& plane) {
    if (!mesh_) {
        reflectionVisible_ = false;
        return;
    }
    if (reflectionDecided_) return;
    Vec3 mirrored = vec3TransformCoord(centre_, mirror);
    if (scene_ && distanceRatio() > scene_->options().cutOffRatio) {
        reflectionVisible_ = false;
        return;
    }
    reflectionVisible_ = !(planeDotCoord(plane, mirrored) > radius_) &&
                         !context.isSphereOutsideFrustum(mirrored.x, mirrored.y, mirrored.z, radius_);
    reflectionDecided_ = true;
}

void SceneObject::updateCameraDistance(const Vec3& eye) {
    Vec3 d = eye - centre_;
    cameraDistanceSquared_ = vec3LengthSq(d);
    if (scene_ && distanceRatio() > scene_->options().cutOffRatio) visible_ = false;
}

void SceneObject::updateLod() {
    if (!scene_) return;
    const float* bounds = scene_->hasPanorama() ? kPanoramaLodBounds : kLodBounds;
    float d = distanceRatio();
    lod_ = -1;
    for (int i = 0; i < 4; ++i)
        if (d < bounds[i]) {
            lod_ = i;
            break;
        }
}

void SceneObject::updateMeshDetail() {
    float d = distanceRatio();
    float detail = d <= 200 ? 1.0f : std::max(0.1f, 1.0f - (d - 200) * 0.00018f);
    if (mesh_) mesh_->chooseLod(detail);
    if (lightmapMesh_) lightmapMesh_->chooseLod(detail);
}

bool SceneObject::isShadowed() const { return shadowslots::isShadowed(*this); }

// ---------------------------------------------------------------- drawing

void SceneObject::drawMeshWithStates(RenderContext& context) {
    if (!mesh_) return;
    if (opacity_ != 1.0f) {
        context.setZWriteEnable(0);
        context.setZEnable(0);
        if (twoSided_) {
            context.setCullMode(GFXCULL_CW);
            context.drawMeshTranslucent(*mesh_, opacity_);
            context.setCullMode(GFXCULL_CCW);
        }
        context.drawMeshTranslucent(*mesh_, opacity_);
        context.setZWriteEnable(1);
        context.setZEnable(1);
    } else if (faceSorted_) {
        if (twoSided_) {
            context.setCullMode(GFXCULL_NONE);
            context.drawMesh(*mesh_);
            context.setCullMode(GFXCULL_CCW);
        } else {
            context.drawMesh(*mesh_);
        }
    } else {
        if (progressiveDetail_) updateMeshDetail();
        if (twoSided_) {
            context.setCullMode(GFXCULL_CW);
            context.drawMesh(*mesh_);
            context.setCullMode(GFXCULL_CCW);
        }
        context.drawMesh(*mesh_);
    }
}

void SceneObject::draw(RenderContext& context) {
    GfxDevice* device = context.getDevice();
    if (!device || !mesh_) return;
    if (!lit_) context.disableLighting();
    if (alphaTest_) {
        device->setRenderState(GFXRS_ALPHATESTENABLE, 1);
        device->setRenderState(GFXRS_ALPHAREF, 1);
        device->setRenderState(GFXRS_ALPHAFUNC, GFXCMP_GREATEREQUAL);
    }
    if (alphaBlend_) context.enableAlphaBlend();
    if (specular_) device->setRenderState(GFXRS_SPECULARENABLE, 1);
    if (faceSorted_ && (alphaBlend_ || alphaTest_) && faceSorter_ && scene_) faceSorter_->sort(scene_->eye());
    context.setWorldTransform(world_);
    drawMeshWithStates(context);
    device->setRenderState(GFXRS_ALPHATESTENABLE, 0);
    context.disableAlphaBlend();
    device->setRenderState(GFXRS_SPECULARENABLE, 0);
    if (!lit_) context.enableLighting();
}

void SceneObject::drawLightmap(RenderContext& context) {
    GfxDevice* device = context.getDevice();
    if (!device || !lightmapMesh_) return;
    context.disableLight(0);
    uint32_t ambient = 0;
    device->getRenderState(GFXRS_AMBIENT, &ambient);
    context.setAmbientLight(0xffffffff);
    context.enableAlphaBlend();
    context.setZWriteEnable(0);
    context.setZBias(1);
    context.setMaterialDiffuse(1, 1, 1, 1);
    context.setMaterialAmbient(1, 1, 1, 1);
    if (twoSided_) {
        context.setCullMode(GFXCULL_CW);
        context.drawMeshTexturesOnly(*lightmapMesh_);
        context.setCullMode(GFXCULL_CCW);
    }
    context.drawMeshTexturesOnly(*lightmapMesh_);
    context.setZWriteEnable(1);
    context.setZBias(0);
    context.disableAlphaBlend();
    context.setAmbientLight(ambient);
    context.enableLight(0);
}

bool SceneObject::render(RenderContext& context) {
    if (!visible_) return false;
    if (GfxDevice* device = context.getDevice()) device->setRenderState(GFXRS_NORMALIZENORMALS, scaled_ ? 1 : 0);
    draw(context);
    if (lightmapMesh_) drawLightmap(context);
    drawBakedShadows(context);
    receiveShadows(context);
    return true;
}

void SceneObject::drawReflected(RenderContext& context, const Plane& plane) {
    GfxDevice* device = context.getDevice();
    if (!device || !mesh_) return;
    if (alphaTest_) {
        device->setRenderState(GFXRS_ALPHATESTENABLE, 1);
        device->setRenderState(GFXRS_ALPHAREF, 1);
        device->setRenderState(GFXRS_ALPHAFUNC, GFXCMP_GREATEREQUAL);
    }
    if (alphaBlend_) context.enableAlphaBlend();
    context.setWorldTransform(world_ * matrixReflect(plane));
    if (twoSided_) {
        context.setCullMode(GFXCULL_CCW);
        context.drawMesh(*mesh_);
        context.setCullMode(GFXCULL_CW);
    }
    context.drawMesh(*mesh_);
    device->setRenderState(GFXRS_ALPHATESTENABLE, 0);
    context.disableAlphaBlend();
}

void SceneObject::bakeShadows() {}
void SceneObject::renderShadowTexture(RenderContext& c) { shadowslots::renderShadowTexture(*this, shadowSets_, c); }
void SceneObject::drawBakedShadows(RenderContext&) {}
void SceneObject::receiveShadows(RenderContext& c) {
    shadowslots::receiveShadows(*this, c, scene_ ? &scene_->shadowBatch() : nullptr,
                                [](SceneObject& o) { return &o.shadowSets(); });
}
void SceneObject::beginProjectedTexture(RenderContext& c, const Matrix& m, GfxBaseTexture* t) {
    shadowslots::beginProjectedTexture(c, m, t);
}
void SceneObject::endProjectedTexture(RenderContext& c) { shadowslots::endProjectedTexture(c); }
