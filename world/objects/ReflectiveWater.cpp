#include "world/objects/ReflectiveWater.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "engine/render/GraphicsDevice.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderContext.h"
#include "engine/system/Random.h"
#include "platform/math/Maths.h"
#include "platform/system/TokenReader.h"
#include "world/objects/ParticleEmitter.h"
#include "world/objects/SceneEmitters.h"
#include "world/objects/SceneryMesh.h"
#include "world/objects/Water.h"
#include "world/scene/Scene.h"

namespace {

constexpr float kTwoPi = 6.28318530717959f;

}  // namespace

ReflectiveWater::ReflectiveWater() {
    type_ = ObjectType::WATER_REF;
    alphaBlend_ = true;
    castsShadows_ = false;
    progressiveDetail_ = false;
    terFlag_ = false;
}

ReflectiveWater::~ReflectiveWater() {
    if (bumpTexture_) bumpTexture_->release();
}

void ReflectiveWater::gridGeometry(float sizeX, float sizeZ, const Vec3& position, int columns, int rows,
                                   float repeatU, float repeatV, std::vector<MeshVertex>& vertices,
                                   std::vector<uint16_t>& indices) {
    const int n = columns;
    vertices.assign(static_cast<size_t>(columns) * static_cast<size_t>(rows), MeshVertex{});
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            MeshVertex& v = vertices[static_cast<size_t>(j * n + i)];
            float fi = static_cast<float>(i) / static_cast<float>(columns - 1);
            float fj = static_cast<float>(j) / static_cast<float>(rows - 1);
            v.x = position.x - sizeX / 2 + fi * sizeX;
            v.z = position.z - sizeZ / 2 + fj * sizeZ;
            v.u = fi * repeatU;
            v.v = 10 - fj * repeatV;
        }
    indices.clear();
    indices.reserve(static_cast<size_t>(columns - 1) * static_cast<size_t>(rows - 1) * 6);
    for (int j = 0; j + 1 < rows; ++j)
        for (int i = 0; i + 1 < columns; ++i) {
            int a = j * n + i;
            for (int k : {a, a + n, a + n + 1, a, a + n + 1, a + 1}) indices.push_back(static_cast<uint16_t>(k));
        }
}

void ReflectiveWater::patternTexel(int x, int y, int w, int h, int8_t& du, int8_t& dv) {
    float a = static_cast<float>(x) / static_cast<float>(w) - 0.5f;
    float g = static_cast<float>(y) / static_cast<float>(h) - 0.5f;
    float r = std::sqrt(a * a + g * g);
    float e = std::exp(-5 * r);
    float R = 300 * r, T = 150 * (g + a), S = 140 * (0.85f * a - g);
    int u = static_cast<int>(32 * std::cos(T)) - static_cast<int>(-64 * e * std::cos(R)) -
            static_cast<int>(-16 * std::cos(S));
    int v = static_cast<int>(32 * std::sin(T)) - static_cast<int>(-64 * e * std::sin(R)) -
            static_cast<int>(-16 * std::sin(S));
    du = static_cast<int8_t>(u);
    dv = static_cast<int8_t>(v);
}

int8_t ReflectiveWater::rippleTexel(float n) {
    // 255 n overflows a signed byte beyond |n| of one half: clamped instead.
    float t = std::trunc(255 * n);
    if (!(t > -127)) return -127;
    if (t > 127) return 127;
    return static_cast<int8_t>(t);
}

// ---------------------------------------------------------------- scene line

void ReflectiveWater::writeSceneLine(std::ostream& out) const {
    if (!savedToFile_) return;
    out << "TYPE " << objectTypeName(type_) << "  \t";
    out << "DIM " << size_[0] << " " << size_[1] << "  \t";
    out << "POS " << position_.x << " " << position_.y << " " << position_.z << "  \t";
    out << "RES " << resolution_[0] << " " << resolution_[1] << "  \t";
    out << "BUMP " << bumpSize_[0] << " " << bumpSize_[1] << " " << bumpScale_[0] << " " << bumpScale_[1] << "  \t";
    out << "TEX " << textureRepeat_[0] << " " << textureRepeat_[1] << "  \t";
    out << "VEL " << velocity_.x << " " << velocity_.y << " " << velocity_.z << "  \t";
    out << "STY " << style_ << "  \t";
    out << "REFL " << reflectionAlpha_ << " \t";
    out << "REFR " << distortion_ << " \t";
    out << "TRA " << surfaceAlpha_ << " \t";
    out << "SPD " << bumpSpeed_ << " \t";
}

bool ReflectiveWater::readSceneLine(TokenReader& reader, Scene& scene) {
    float size[2] = {0, 0}, scale[2] = {0, 0}, repeat[2] = {0, 0};
    Vec3 position, velocity;
    int resolution[2] = {0, 0}, bump[2] = {0, 0}, style = 0;
    float reflection = 0, distortion = 0, alpha = 0, speed = 0;
    reader.skip("DIM");
    reader.readFloat(size[0], "the water's x extent");
    reader.readFloat(size[1], "the water's z extent");
    reader.skip("POS");
    reader.readFloat(position.x, "a position");
    reader.readFloat(position.y, "a position");
    reader.readFloat(position.z, "a position");
    reader.skip("RES");
    reader.readInt(resolution[0], "the vertices along x");
    reader.readInt(resolution[1], "the vertices along z");
    reader.skip("BUMP");
    reader.readInt(bump[0], "the bump map width");
    reader.readInt(bump[1], "the bump map height");
    reader.readFloat(scale[0], "the bump scale");
    reader.readFloat(scale[1], "the bump scale");
    reader.skip("TEX");
    reader.readFloat(repeat[0], "the texture repetitions");
    reader.readFloat(repeat[1], "the texture repetitions");
    reader.skip("VEL");
    reader.readFloat(velocity.x, "a velocity");
    reader.readFloat(velocity.y, "a velocity");
    reader.readFloat(velocity.z, "a velocity");
    reader.skip("STY");
    reader.readInt(style, "the water style");
    reader.skip("REFL");
    reader.readFloat(reflection, "the reflection alpha");
    reader.skip("REFR");
    reader.readFloat(distortion, "the distortion");
    reader.skip("TRA");
    reader.readFloat(alpha, "the surface alpha");
    reader.skip("SPD");
    reader.readFloat(speed, "the bump speed");
    if (reader.failed()) return false;
    if (resolution[0] < 2 || resolution[1] < 2) return reader.fail("water needs at least 2 vertices along x and z");
    if (static_cast<long long>(resolution[0]) * resolution[1] > static_cast<long long>(kMaxMeshVertices))
        return reader.fail("water of more than 65536 vertices cannot be drawn");
    if (bump[0] < 1 || bump[0] > kMaxBumpSide || bump[1] < 1 || bump[1] > kMaxBumpSide)
        return reader.fail("bump map sizes must lie in 1..512");
    size_[0] = size[0];
    size_[1] = size[1];
    position_ = position;
    resolution_[0] = resolution[0];
    resolution_[1] = resolution[1];
    bumpSize_[0] = bump[0];
    bumpSize_[1] = bump[1];
    bumpScale_[0] = scale[0];
    bumpScale_[1] = scale[1];
    textureRepeat_[0] = repeat[0];
    textureRepeat_[1] = repeat[1];
    velocity_ = velocity;
    style_ = style;
    reflectionAlpha_ = reflection;
    distortion_ = distortion;
    surfaceAlpha_ = alpha;
    bumpSpeed_ = speed;
    scene_ = &scene;
    setMesh(nullptr);
    updateWorldMatrix();
    splashEmitter_ = makeSplashEmitter(scene);
    return true;
}

int ReflectiveWater::splash(const Vec3& point, const Vec3& velocity, SceneSounds* sounds) {
    if (!sounds && scene_) sounds = scene_->sounds();
    return splashEmitter_ ? ::splash(*splashEmitter_, level(), point, velocity, sounds) : 0;
}

// ---------------------------------------------------------------- building

void ReflectiveWater::buildGrids(Scene& scene) {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
    gridGeometry(size_[0], size_[1], position_, resolution_[0], resolution_[1], textureRepeat_[0], textureRepeat_[1],
                 vertices, indices);
    ColorF colour{1, 1, 1, surfaceAlpha_};
    grid_ = buildOwnedMesh(scene.context(), vertices, indices, colour, kTextureName, scene.landscapeFolder(), true);
    spare_.reset();
    ripplePhase_.clear();
    rippleSpeed_.clear();
    rippleAmplitude_.clear();
    if (style_ == kStyleRipples && grid_) {
        spare_ = buildOwnedMesh(scene.context(), vertices, indices, colour, kTextureName, scene.landscapeFolder(), true);
        size_t count = vertices.size();
        ripplePhase_.assign(count, 0.0f);
        rippleAmplitude_.assign(count, 0.1f);
        rippleSpeed_.resize(count);
        for (float& s : rippleSpeed_)
            s = kTwoPi * (static_cast<float>(randomDraw()) / static_cast<float>(kRandomMax) + 0.5f);
    }
}

void ReflectiveWater::setMesh(Mesh*) {
    if (scene_) buildGrids(*scene_);
    SceneObject::setMesh(grid_.get());
    if (mesh_) meshTextureRange(*mesh_, textureRange_);
    Vec3 lo{position_.x - size_[0] / 2, 0, position_.z - size_[1] / 2};
    Vec3 hi{position_.x + size_[0] / 2, 0, position_.z + size_[1] / 2};
    if (mesh_) {
        lo = vec3TransformCoord(Vec3{mesh_->getBoxMin().x, 0, mesh_->getBoxMin().z}, world_);
        hi = vec3TransformCoord(Vec3{mesh_->getBoxMax().x, 0, mesh_->getBoxMax().z}, world_);
    }
    rectangle_[0] = std::min(lo.x, hi.x);
    rectangle_[1] = std::max(lo.x, hi.x);
    rectangle_[2] = std::min(lo.z, hi.z);
    rectangle_[3] = std::max(lo.z, hi.z);
    if (bumpTexture_) {
        bumpTexture_->release();
        bumpTexture_ = nullptr;
    }
    if (scene_ && scene_->options().wavyReflections) makeBumpMap(scene_->context());
}

void ReflectiveWater::updateWorldMatrix() {
    SceneObject::updateWorldMatrix();
    world_.m[3][0] = 0;
    world_.m[3][2] = 0;
    centre_ = Vec3{(rectangle_[0] + rectangle_[1]) / 2, position_.y, (rectangle_[2] + rectangle_[3]) / 2};
    shadowCentre_ = centre_;
    // Half the diagonal: the whole rectangle lies inside the sphere, however narrow.
    float dx = rectangle_[1] - rectangle_[0], dz = rectangle_[3] - rectangle_[2];
    setRadius(0.5f * std::sqrt(dx * dx + dz * dz));
    plane_ = Plane{0, 1, 0, -world_.m[3][1]};
}

void ReflectiveWater::makeBumpMap(RenderContext& context) {
    GfxDevice* device = context.getDevice();
    GraphicsDevice* graphics = context.getGraphicsDevice();
    if (!device || !graphics || !graphics->getDirect3D()) return;
    const GfxCaps& caps = graphics->getCaps();
    if (caps.maxTextureBlendStages < 2 || caps.maxSimultaneousTextures < 2) return;
    if (failed(graphics->getDirect3D()->checkDeviceFormat(graphics->getAdapter(), GFXDEVTYPE_HAL,
                                                          graphics->getBackBufferFormat(), 0, GFXRTYPE_TEXTURE,
                                                          GFXFMT_V8U8)))
        return;
    int w = style_ == kStyleRipples ? resolution_[0] : bumpSize_[0];
    int h = style_ == kStyleRipples ? resolution_[1] : bumpSize_[1];
    GfxTexture* texture = nullptr;
    if (failed(device->createTexture(static_cast<uint32_t>(w), static_cast<uint32_t>(h), 1, 0, GFXFMT_V8U8,
                                     GFXPOOL_MANAGED, &texture)) ||
        !texture)
        return;
    bumpTexture_ = texture;
    if (style_ == kStyleRipples)
        writeRippleTexels(*grid_);
    else
        fillPatternTexels();
}

void ReflectiveWater::fillPatternTexels() {
    GfxLockedRect rect;
    if (failed(bumpTexture_->lockRect(0, &rect, nullptr, 0))) return;
    for (int y = 0; y < bumpSize_[1]; ++y) {
        auto* row = static_cast<int8_t*>(rect.bits) + static_cast<ptrdiff_t>(y) * rect.pitch;
        for (int x = 0; x < bumpSize_[0]; ++x) patternTexel(x, y, bumpSize_[0], bumpSize_[1], row[2 * x], row[2 * x + 1]);
    }
    bumpTexture_->unlockRect(0);
}

void ReflectiveWater::writeRippleTexels(const Mesh& grid) {
    if (!bumpTexture_) return;
    GfxLockedRect rect;
    if (failed(bumpTexture_->lockRect(0, &rect, nullptr, 0))) return;
    std::span<const MeshVertex> v = grid.getGeometry().vertexData();
    const int n = resolution_[0];
    for (int r = 0; r < resolution_[1]; ++r) {
        auto* row = static_cast<int8_t*>(rect.bits) + static_cast<ptrdiff_t>(r) * rect.pitch;
        for (int c = 0; c < n; ++c) {
            const MeshVertex& x = v[static_cast<size_t>(r * n + c)];
            row[2 * c] = rippleTexel(x.nx);
            row[2 * c + 1] = rippleTexel(x.nz);
        }
    }
    bumpTexture_->unlockRect(0);
}

// ---------------------------------------------------------------- contacts and stepping

void ReflectiveWater::rectangle(float& minX, float& minZ, float& maxX, float& maxZ) const {
    minX = rectangle_[0];
    maxX = rectangle_[1];
    minZ = rectangle_[2];
    maxZ = rectangle_[3];
}

bool ReflectiveWater::bodyContacts(CollisionBody& body, ContactArrays& out) {
    return waterBodyContacts(body, out, level(), rectangle_[0], rectangle_[2], rectangle_[1], rectangle_[3]);
}

bool ReflectiveWater::canCollideWith(SceneObject&) { return false; }

void ReflectiveWater::updateCameraDistance(const Vec3& eye) {
    SceneObject::updateCameraDistance(eye);
    cameraDistanceSquared_ = 2.5e7f;
}

void ReflectiveWater::update(float dt) {
    if (mesh_) {
        Vec3 extent = mesh_->getBoxMax() - mesh_->getBoxMin();
        if (extent.x > 0)
            scrollOffset_[0] = wrapScrollOffset(scrollOffset_[0] +
                                                dt * velocity_.x * (textureRange_[1] - textureRange_[0]) / extent.x);
        if (extent.z > 0)
            scrollOffset_[1] = wrapScrollOffset(scrollOffset_[1] +
                                                dt * velocity_.z * (textureRange_[3] - textureRange_[2]) / extent.z);
    }
    if (style_ == kStyleBumpMatrix) {
        bumpAngle_ += dt;
        float a = bumpAngle_ * bumpSpeed_;
        bumpMatrix_[0] = distortion_ * std::cos(a);
        bumpMatrix_[1] = -distortion_ * std::sin(a);
        bumpMatrix_[2] = distortion_ * std::sin(a);
        bumpMatrix_[3] = distortion_ * std::cos(a);
    } else if (style_ == kStyleRipples) {
        stepRipples(dt);
    }
}

void ReflectiveWater::stepRipples(float dt) {
    if (!grid_ || !spare_) return;
    std::swap(grid_, spare_);
    mesh_ = grid_.get();
    MeshVertex* a = nullptr;
    MeshVertex* b = nullptr;
    MeshGeometry& drawn = grid_->getGeometry();
    MeshGeometry& other = spare_->getGeometry();
    if (failed(drawn.lockVertexBuffer(0, &a))) return;
    if (failed(other.lockVertexBuffer(0, &b))) {
        drawn.unlockVertexBuffer();
        return;
    }
    const int n = resolution_[0], rows = resolution_[1];
    for (int row = 1; row + 1 < rows; ++row)
        for (int column = 1; column + 1 < n; ++column) {
            size_t l = static_cast<size_t>(row * n + column);
            if (row % kSourceSpacing == 0 && column % kSourceSpacing == 0 && ripplePhase_[l] < kTwoPi) {
                float jitter = 0.9f + static_cast<float>(randomDraw()) * 0.2f / static_cast<float>(kRandomMax);
                ripplePhase_[l] += jitter * rippleSpeed_[l] * dt;
                if (ripplePhase_[l] > kTwoPi) {
                    ripplePhase_[l] -= kTwoPi;
                    rippleAmplitude_[l] = 0.15f;
                }
                b[l].y = (std::sin(ripplePhase_[l]) + 1) / 2 * rippleAmplitude_[l];
            } else {
                size_t un = static_cast<size_t>(n);
                a[l].y = (b[l + un].y + b[l - un].y + b[l + 1].y + b[l - 1].y) / 2 - a[l].y;
                a[l].y -= a[l].y / 64;
            }
        }
    other.unlockVertexBuffer();
    drawn.unlockVertexBuffer();
    drawn.computeNormals();
    if (bumpTexture_) {
        std::fill(bumpMatrix_, bumpMatrix_ + 4, distortion_);
        writeRippleTexels(*grid_);
    }
}

// ---------------------------------------------------------------- drawing

void ReflectiveWater::setBumpStage(GfxDevice& device) {
    device.setTexture(0, bumpTexture_);
    setStageAddress(device, 0, GFXTADDRESS_WRAP);
    setStageTextureTransform(device, 0, matrixScaling(bumpScale_[0], bumpScale_[1], 1));
    device.setTextureStageState(0, GFXTSS_TEXCOORDINDEX, 0);
    device.setTextureStageState(0, GFXTSS_COLOROP, GFXTOP_BUMPENVMAP);
    device.setTextureStageState(0, GFXTSS_COLORARG1, GFXTA_TEXTURE);
    device.setTextureStageState(0, GFXTSS_COLORARG2, GFXTA_CURRENT);
    device.setTextureStageState(0, GFXTSS_BUMPENVMAT00, gfxFloatBits(bumpMatrix_[0]));
    device.setTextureStageState(0, GFXTSS_BUMPENVMAT01, gfxFloatBits(bumpMatrix_[1]));
    device.setTextureStageState(0, GFXTSS_BUMPENVMAT10, gfxFloatBits(bumpMatrix_[2]));
    device.setTextureStageState(0, GFXTSS_BUMPENVMAT11, gfxFloatBits(bumpMatrix_[3]));
}

void ReflectiveWater::resetStages(GfxDevice& device) {
    for (uint32_t stage = 0; stage < 2; ++stage) {
        setStageAddress(device, stage, GFXTADDRESS_WRAP);
        device.setTextureStageState(stage, GFXTSS_TEXCOORDINDEX, 0);
        clearStageTextureTransform(device, stage);
        device.setTexture(stage, nullptr);
    }
    device.setTextureStageState(0, GFXTSS_COLOROP, GFXTOP_MODULATE);
    device.setTextureStageState(0, GFXTSS_COLORARG1, GFXTA_TEXTURE);
    device.setTextureStageState(0, GFXTSS_COLORARG2, GFXTA_DIFFUSE);
    for (GfxTextureStageStateType s : {GFXTSS_BUMPENVMAT00, GFXTSS_BUMPENVMAT01, GFXTSS_BUMPENVMAT10,
                                       GFXTSS_BUMPENVMAT11})
        device.setTextureStageState(0, s, gfxFloatBits(0));
    // The render context's defaults: later stages modulate what they get.
    device.setTextureStageState(1, GFXTSS_COLORARG1, GFXTA_TEXTURE);
    device.setTextureStageState(1, GFXTSS_COLORARG2, GFXTA_CURRENT);
    device.setTextureStageState(1, GFXTSS_COLOROP, GFXTOP_MODULATE);
}

void ReflectiveWater::draw(RenderContext& context) {
    GfxDevice* device = context.getDevice();
    if (!device || !grid_) return;
    context.disableLight(0);
    uint32_t ambient = 0;
    device->getRenderState(GFXRS_AMBIENT, &ambient);
    context.setAmbientLight(0xffffffff);
    Matrix scroll = textureShift(-scrollOffset_[0], scrollOffset_[1]);
    if (bumpTexture_) {
        device->setTextureStageState(1, GFXTSS_COLOROP, GFXTOP_MODULATE);
        device->setTextureStageState(1, GFXTSS_COLORARG1, GFXTA_TEXTURE);
        device->setTextureStageState(1, GFXTSS_COLORARG2, GFXTA_CURRENT);
        setBumpStage(*device);
        GfxTexture* stream = grid_->getTextures()[0];
        device->setTexture(1, stream);
        device->setTextureStageState(1, GFXTSS_TEXCOORDINDEX, 0);
        setStageTextureTransform(*device, 1, scroll);
        context.enableAlphaBlend();
        context.setWorldTransform(world_);
        context.drawMeshMaterialsOnly(*grid_);
        context.disableAlphaBlend();
        resetStages(*device);
    } else {
        setStageTextureTransform(*device, 0, scroll);
        bool depthWritesOff = reflectionTexture_ != nullptr;
        if (depthWritesOff) context.setZWriteEnable(0);
        SceneObject::draw(context);
        clearStageTextureTransform(*device, 0);
        if (depthWritesOff) context.setZWriteEnable(1);
    }
    if (reflectionTexture_) drawReflection(context, *device);
    context.setAmbientLight(ambient);
    context.enableLight(0);
}

void ReflectiveWater::drawReflection(RenderContext& context, GfxDevice& device) {
    device.setTextureStageState(1, GFXTSS_COLOROP, GFXTOP_MODULATE);
    device.setTextureStageState(1, GFXTSS_COLORARG1, GFXTA_TEXTURE);
    device.setTextureStageState(1, GFXTSS_COLORARG2, GFXTA_CURRENT);
    setStageAddress(device, 0, GFXTADDRESS_CLAMP);
    setStageAddress(device, 1, GFXTADDRESS_CLAMP);
    context.enableAlphaBlend();
    Matrix projection;
    device.getTransform(GFXTS_PROJECTION, &projection);
    int reflectionSize = scene_ ? std::max(1, scene_->options().reflectionSize) : 1;
    if (bumpTexture_) {
        float s = 0.5f - 0.25f / static_cast<float>(reflectionSize);
        Matrix scaleBias = matrixIdentity();
        scaleBias.m[0][0] = s;
        scaleBias.m[1][1] = -s;
        scaleBias.m[3][0] = 0.5f;
        scaleBias.m[3][1] = 0.5f;
        Matrix t = projection * scaleBias;
        setBumpStage(device);
        device.setTexture(1, reflectionTexture_);
        device.setTextureStageState(1, GFXTSS_TEXCOORDINDEX, GFXTSS_TCI_CAMERASPACEPOSITION);
        device.setTextureStageState(1, GFXTSS_TEXTURETRANSFORMFLAGS, GFXTTFF_COUNT4 | GFXTTFF_PROJECTED);
        device.setTransform(GFXTS_TEXTURE1, &t);
    } else {
        Matrix t;
        t.m[0][0] = 0.5f * projection.m[0][0];
        t.m[1][1] = -0.5f * projection.m[1][1];
        t.m[2][0] = 0.5f * projection.m[2][2];
        t.m[2][1] = 0.5f * projection.m[2][2];
        t.m[2][2] = projection.m[2][2];
        t.m[3][3] = 0;
        device.setTexture(0, reflectionTexture_);
        device.setTextureStageState(0, GFXTSS_TEXCOORDINDEX, GFXTSS_TCI_CAMERASPACEPOSITION);
        device.setTextureStageState(0, GFXTSS_TEXTURETRANSFORMFLAGS, GFXTTFF_COUNT3 | GFXTTFF_PROJECTED);
        device.setTransform(GFXTS_TEXTURE0, &t);
    }
    context.setMaterialAmbient(1, 1, 1, reflectionAlpha_);
    context.setMaterialDiffuse(1, 1, 1, reflectionAlpha_);
    context.setWorldTransform(world_);
    context.drawMeshGeometry(*grid_);
    device.setRenderState(GFXRS_STENCILENABLE, 0);
    context.disableAlphaBlend();
    resetStages(device);
}

void ReflectiveWater::drawReflected(RenderContext&, const Plane&) {}
