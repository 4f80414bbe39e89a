#include "world/scene/Scene.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/render/DrawSurface.h"
#include "engine/render/FaceSorter.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Texture.h"
#include "platform/math/Maths.h"
#include "platform/system/Paths.h"
#include "world/collision/CollisionBody.h"
#include "world/collision/ContactArrays.h"
#include "world/objects/ParticleEmitter.h"
#include "world/objects/SceneEmitters.h"
#include "world/objects/SceneryObjects.h"
#include "world/scene/EnvironmentMaps.h"
#include "world/scene/HorizonPanorama.h"
#include "world/shadows/ShadowReceiverBatch.h"
#include "world/shadows/ShadowSlots.h"
#include "world/objects/TerrainSplatSet.h"
#include "world/objects/TerrainSplatSquare.h"
#include "world/objects/ThermalObject.h"
#include "world/scene/CullingNode.h"
#include "world/scene/Precipitation.h"
#include "world/scene/SceneSounds.h"
#include "world/scene/WaterReflection.h"
#include "world/scene/WaterSurface.h"

namespace {

bool isTerrain(const SceneObject& o) {
    return o.type() == ObjectType::TER_SPLAT || o.type() == ObjectType::TER_SQUARE;
}

bool isSky(const SceneObject& o) {
    return o.type() == ObjectType::SKY_BOX || o.type() == ObjectType::SKY_DOME || o.type() == ObjectType::CLOUDS;
}

template <class T>
void eraseKeepingOrder(std::vector<T*>& list, const T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}

}  // namespace

Scene::Scene(RenderContext& context, const LandscapeLoadOptions& options, std::string landscapeFolder)
    : context_(context),
      options_(options),
      landscapeFolder_(landscapeFolder.empty() ? std::string(".") : std::move(landscapeFolder)) {
    objects_.reserve(kObjectCapacity);
    dynamicObjects_.reserve(kObjectCapacity);
    opaque_.reserve(kObjectCapacity);
    transparent_.reserve(kObjectCapacity);
    waterObjects_.reserve(kWaterListCapacity);
    checkpoints_.reserve(kCheckpointCapacity);
    meshes_.reserve(kMeshCacheSize);
    for (auto& list : startLists_) list.reserve(kStartPointsPerList);
    thermals_.reserve(kThermalCapacity);
    splatSet_ = std::make_unique<TerrainSplatSet>();
    wind_.setTerrainHeight([this](float x, float z) { return terrainGrid_ ? terrainGrid_->heightAt(x, z) : 0.0f; });
    reflection_ = std::make_unique<WaterReflection>(*this);
    createShadowBatch();
    createReflectionTargets();
    createEnvCubeTargets();
    createEnvViewTargets();
    bulletSmoke_ = makeBulletSmoke(*this);
}

void Scene::createShadowBatch() {
    shadowBatch_ = std::make_unique<ShadowReceiverBatch>();
    shadowsPossible_ = shadowslots::createSceneShadowBatch(*shadowBatch_, context_);
}
void Scene::createReflectionTargets() { reflection_->createTargets(); }
void Scene::createEnvCubeTargets() {
    envMaps_ = std::make_unique<EnvironmentMaps>(*this, renderingEnvironment_);
    envMaps_->createCubeTargets();
}
void Scene::createEnvViewTargets() { envMaps_->createViewTargets(); }
void Scene::setPanorama(std::unique_ptr<HorizonPanorama> panorama) { panorama_ = std::move(panorama); }
void Scene::removeFromCullingTree(SceneObject& object) {
    if (cullingTree_) cullingTree_->removeObject(object);
    eraseKeepingOrder(untreedStatics_, &object);
    if (object.type() == ObjectType::TER_SPLAT) splatSet_->removeSquare(&object);
}

bool Scene::drawSplatTerrain() {
    if (splatSet_->squareCount() == 0) return false;
    splatSquares_.clear();
    for (SceneObject* o : opaque_)
        if (o && o->type() == ObjectType::TER_SPLAT) splatSquares_.push_back(o);
    context_.setWorldTransform(matrixIdentity());
    splatSet_->setFogRange(light_.fogStart, light_.fogEnd);
    splatSet_->draw(splatSquares_, context_, eye_);
    for (SceneObject* square : splatSquares_) {
        square->drawBakedShadows(context_);
        square->receiveShadows(context_);
    }
    drawnCount_ += static_cast<int>(splatSquares_.size());
    return true;
}

void Scene::buildCullingTree() {
    std::vector<SceneObject*> statics;
    Vec3 lo = bounds_.boxMin, hi = bounds_.boxMin + bounds_.boxSize;
    for (const auto& o : objects_) {
        if (o->dynamic()) continue;
        statics.push_back(o.get());
        Vec3 a, b;
        CullingNode::boundsOf(*o, a, b);
        if (!std::isfinite(a.x + a.y + a.z + b.x + b.y + b.z)) continue;
        lo = Vec3{std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z)};
        hi = Vec3{std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z)};
    }
    cullingTree_.reset();
    untreedStatics_.clear();
    cullingTree_ = CullingNode::build(nullptr, lo, hi - lo, statics);
}

void Scene::setBulletMesh(std::unique_ptr<Mesh> mesh) { bulletMesh_ = std::move(mesh); }

bool Scene::setMeshFolder(const std::string& subfolder) {
    if (!subfolder.empty() && !paths::staysInside(subfolder)) return false;
    meshFolder_ = subfolder;
    return true;
}

Scene::~Scene() {
    // Objects first: they may hold meshes and face-sort sources of the cache.
    deleteAfterLoop_.clear();
    sunObject_ = nullptr;
    waterObjects_.clear();
    checkpoints_.clear();
    dynamicObjects_.clear();
    movingObjects_.clear();
    staticGrid_.reset();
    dynamicGrid_.reset();
    while (!objects_.empty()) objects_.pop_back();
    bulletSmoke_.reset();
    meshes_.clear();
}

// ---------------------------------------------------------------- objects

SceneObject* Scene::addObject(std::unique_ptr<SceneObject> object) {
    if (!object || objectCount() >= kObjectCapacity) return nullptr;
    SceneObject* o = object.get();
    if (!o->scene()) o->setScene(this);
    if (o->type() == ObjectType::SUN) sunObject_ = o;
    if (o->type() == ObjectType::WATER_REF && waterCount() < kWaterListCapacity) waterObjects_.push_back(o);
    if (o->type() == ObjectType::CHKPNT && checkpointCount() < kCheckpointCapacity) checkpoints_.push_back(o);
    o->setObjectIndex(objectCount());
    objects_.push_back(std::move(object));
    if (o->dynamic() && o->collidable()) {
        o->setDynamicIndex(dynamicCount());
        dynamicObjects_.push_back(o);
    }
    if (o->dynamic()) movingObjects_.push_back(o);
    if (cullingTree_ && !o->dynamic()) untreedStatics_.push_back(o);
    return o;
}

std::unique_ptr<SceneObject> Scene::removeObject(int index) {
    if (index < 0 || index >= objectCount()) return nullptr;
    std::unique_ptr<SceneObject> object = std::move(objects_[static_cast<size_t>(index)]);
    SceneObject* o = object.get();
    forgetInLoops(*o);

    int d = o->dynamicIndex();
    if (d >= 0 && d < dynamicCount() && dynamicObjects_[static_cast<size_t>(d)] == o) {
        SceneObject* last = dynamicObjects_.back();
        dynamicObjects_[static_cast<size_t>(d)] = last;
        last->setDynamicIndex(d);
        dynamicObjects_.pop_back();
    }
    o->setDynamicIndex(-1);
    auto moving = std::find(movingObjects_.begin(), movingObjects_.end(), o);
    if (moving != movingObjects_.end()) {
        *moving = movingObjects_.back();
        movingObjects_.pop_back();
    }

    std::unique_ptr<SceneObject> last = std::move(objects_.back());
    objects_.pop_back();
    if (index < objectCount()) {
        last->setObjectIndex(index);
        objects_[static_cast<size_t>(index)] = std::move(last);
    }
    o->setObjectIndex(-1);

    eraseKeepingOrder(waterObjects_, o);
    eraseKeepingOrder(checkpoints_, o);
    // The stored cell range is the same in both grids (they share a frame).
    int range[4] = {o->gridRange[0], o->gridRange[1], o->gridRange[2], o->gridRange[3]};
    if (staticGrid_) staticGrid_->remove(*o);
    std::copy(range, range + 4, o->gridRange);
    if (dynamicGrid_) dynamicGrid_->remove(*o);
    std::fill(o->gridRange, o->gridRange + 4, -1);
    removeFromCullingTree(*o);
    if (sunObject_ == o) sunObject_ = nullptr;
    return object;
}

void Scene::deleteObject(SceneObject& object) {
    std::unique_ptr<SceneObject> removed = removeObject(object);
    if (removed && busy_ > 0) deleteAfterLoop_.push_back(std::move(removed));
}

void Scene::beginObjectLoop() {
    ++busy_;
    if (loopStack_.size() <= loopDepth_) loopStack_.emplace_back().reserve(kObjectCapacity);
    std::vector<SceneObject*>& snapshot = loopStack_[loopDepth_];
    snapshot.clear();
    bool outermost = loopDepth_ == 0;
    for (size_t i = 0; i < objects_.size(); ++i) {
        snapshot.push_back(objects_[i].get());
        if (outermost) objects_[i]->loopSlot_ = static_cast<int>(i);
    }
    ++loopDepth_;
}

void Scene::beginDynamicObjectLoop(const std::vector<SceneObject*>& objects) {
    ++busy_;
    if (loopStack_.size() <= loopDepth_) loopStack_.emplace_back().reserve(kObjectCapacity);
    std::vector<SceneObject*>& snapshot = loopStack_[loopDepth_];
    snapshot.assign(objects.begin(), objects.end());
    std::sort(snapshot.begin(), snapshot.end(),
              [](const SceneObject* a, const SceneObject* b) { return a->objectIndex() < b->objectIndex(); });
    if (loopDepth_ == 0)
        for (size_t i = 0; i < snapshot.size(); ++i) snapshot[i]->loopSlot_ = static_cast<int>(i);
    ++loopDepth_;
}

void Scene::newMarkGeneration() {
    if (++markGeneration_ != 0) return;
    // Stamps of 0 mean unmarked: after the counter wraps every stamp is reset.
    for (const auto& o : objects_) o->clearGridMarks();
    markGeneration_ = 1;
}

void Scene::endObjectLoop() {
    --loopDepth_;
    std::vector<SceneObject*>& snapshot = loopStack_[loopDepth_];
    if (loopDepth_ == 0)
        for (SceneObject* o : snapshot)
            if (o) o->loopSlot_ = -1;
    snapshot.clear();
    leaveBusy();
}

void Scene::leaveBusy() {
    if (--busy_ == 0) deleteAfterLoop_.clear();
}

void Scene::forgetInLoops(SceneObject& object) {
    if (busy_ == 0) return;
    for (size_t level = 0; level < loopDepth_; ++level) {
        std::vector<SceneObject*>& snapshot = loopStack_[level];
        if (level == 0) {
            int slot = object.loopSlot_;
            if (slot >= 0 && static_cast<size_t>(slot) < snapshot.size() && snapshot[static_cast<size_t>(slot)] == &object)
                snapshot[static_cast<size_t>(slot)] = nullptr;
        } else {
            std::replace(snapshot.begin(), snapshot.end(), &object, static_cast<SceneObject*>(nullptr));
        }
    }
    object.loopSlot_ = -1;
    if (rendering_) {
        std::replace(opaque_.begin(), opaque_.end(), &object, static_cast<SceneObject*>(nullptr));
        std::replace(transparent_.begin(), transparent_.end(), &object, static_cast<SceneObject*>(nullptr));
    }
}

// ---------------------------------------------------------------- meshes

Mesh* Scene::getMesh(const std::string& fileName) { return cachedMesh(fileName, false); }

Mesh* Scene::getMeshIfPresent(const std::string& fileName) { return cachedMesh(fileName, true); }

Mesh* Scene::cachedMesh(const std::string& fileName, bool optional) {
    if (fileName.empty()) return nullptr;
    const std::string folder = meshFolder_.empty() ? landscapeFolder_ : landscapeFolder_ + "/" + meshFolder_;
    std::optional<std::string> key = paths::resolveInside(fileName, folder);
    if (!key) {
        std::fprintf(stderr, "scene: refused mesh %s: the name leaves the landscape folder\n", fileName.c_str());
        return nullptr;
    }
    for (MeshEntry& entry : meshes_)
        if (strcasecmp(entry.key.c_str(), key->c_str()) == 0) {
            ++entry.references;
            return entry.mesh.get();
        }
    if (meshCount() >= kMeshCacheSize) return nullptr;
    std::error_code missing;
    if (optional && !std::filesystem::exists(*key, missing)) return nullptr;
    Mesh* loaded = nullptr;
    if (failed(Mesh::load(context_, fileName, &loaded, folder)) || !loaded) return nullptr;
    MeshEntry entry;
    entry.mesh.reset(loaded);
    entry.key = *key;
    entry.references = 1;
    meshes_.push_back(std::move(entry));
    return loaded;
}

FaceSortSource* Scene::getFaceSortSource(Mesh* mesh) {
    if (!mesh) return nullptr;
    for (MeshEntry& entry : meshes_)
        if (entry.mesh.get() == mesh) {
            if (!entry.faceSortSource) entry.faceSortSource = std::make_unique<FaceSortSource>(*mesh);
            return entry.faceSortSource.get();
        }
    return nullptr;
}

int Scene::meshReferences(const Mesh* mesh) const {
    for (const MeshEntry& entry : meshes_)
        if (entry.mesh.get() == mesh) return entry.references;
    return 0;
}

// ---------------------------------------------------------------- start points and thermals

void Scene::addStartPoint(const StartPoint& point, int list) {
    if (list < 0 || list >= kStartListCount) return;
    auto& points = startLists_[static_cast<size_t>(list)];
    if (static_cast<int>(points.size()) >= kStartPointsPerList) return;
    StartPoint p = point;
    p.direction = vec3Normalize(p.direction);
    points.push_back(p);
}

void Scene::normalizeStartDirections() {
    for (auto& list : startLists_)
        for (StartPoint& p : list) p.direction = vec3Normalize(p.direction);
}

int Scene::startPointCount(int list) const {
    if (list < 0 || list >= kStartListCount) return 0;
    return static_cast<int>(startLists_[static_cast<size_t>(list)].size());
}

const StartPoint& Scene::startPoint(int list, int index) const {
    return startLists_[static_cast<size_t>(list)][static_cast<size_t>(index)];
}

StartPoint Scene::defaultStartPoint() const {
    for (const auto& list : startLists_)
        if (!list.empty()) return list.front();
    return StartPoint{};
}

void Scene::addThermal(const Thermal& thermal) {
    if (thermalCount() >= kThermalCapacity) return;
    thermals_.push_back(thermal);
    std::unique_ptr<Mesh> ring = ThermalObject::buildRing(context_, thermal);
    if (!ring) return;
    auto object = std::make_unique<ThermalObject>(std::move(ring));
    object->setScene(this);
    object->updateWorldMatrix();
    addObject(std::move(object));
}

// ---------------------------------------------------------------- terrain and heights

void Scene::buildTerrainGrid() {
    float lowX = 1000000, highX = -1000000, lowZ = 1000000, highZ = -1000000;
    int faces = 0;
    bool any = false;
    for (const auto& o : objects_) {
        if (!isTerrain(*o) || !o->mesh()) continue;
        any = true;
        faces += o->mesh()->getFaceCount();
        // The extent of the placed mesh: its box's corners through the world matrix.
        const Vec3& lo = o->mesh()->getBoxMin();
        const Vec3& hi = o->mesh()->getBoxMax();
        for (int k = 0; k < 8; ++k) {
            Vec3 corner{(k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z};
            Vec3 p = vec3TransformCoord(corner, o->worldMatrix());
            lowX = std::min(lowX, p.x);
            highX = std::max(highX, p.x);
            lowZ = std::min(lowZ, p.z);
            highZ = std::max(highZ, p.z);
        }
    }
    if (!any || faces == 0) lowX = highX = lowZ = highZ = 0;
    terrainGrid_ = std::make_unique<TerrainHeightGrid>(faces, lowX, highX, lowZ, highZ);
    for (const auto& o : objects_)
        if (isTerrain(*o) && o->mesh()) terrainGrid_->addMesh(o->mesh()->getGeometry(), o->worldMatrix());
    if (terrainGrid_->unusableCount() > 0)
        std::fprintf(stderr,
                     "scene: %d of %d terrain triangles hold no point (wound anticlockwise seen from above, or "
                     "without area)\n",
                     terrainGrid_->unusableCount(), terrainGrid_->filedCount());
    if (!hasPanorama()) {
        float hx = (highX - lowX) / 2, hz = (highZ - lowZ) / 2;
        view_.sceneRadius = std::sqrt(hx * hx + hz * hz);
        view_.sceneRadiusLimit = view_.sceneRadius * view_.sceneRadius * 1.25f;
    }
    if (options_.terrainExtent && highX > lowX && highZ > lowZ) terrainGrid_->setTiling(true);
}

void Scene::buildObjectGrids() {
    staticGrid_ = std::make_unique<ObjectGrid>(bounds_.gridColumns, bounds_.gridRows, bounds_.gridMinX,
                                               bounds_.gridMinZ, bounds_.gridSizeX, bounds_.gridSizeZ);
    for (const auto& o : objects_)
        if (!o->dynamic() && o->collidable()) staticGrid_->insert(*o);
    dynamicGrid_ = std::make_unique<ObjectGrid>(bounds_.gridColumns, bounds_.gridRows, bounds_.gridMinX,
                                                bounds_.gridMinZ, bounds_.gridSizeX, bounds_.gridSizeZ);
    for (SceneObject* o : dynamicObjects_) {
        dynamicGrid_->remove(*o);
        dynamicGrid_->insert(*o);
    }
}

bool Scene::loadTerrainBumps(DrawSurface& surface, float scale) {
    if (!terrainGrid_) return false;
    int w = surface.getWidth(), h = surface.getHeight();
    if (w <= 0 || h <= 0 || w > TerrainHeightGrid::kMaxBumpSide || h > TerrainHeightGrid::kMaxBumpSide) {
        std::fprintf(stderr, "scene: bump image of %d x %d pixels refused\n", w, h);
        return false;
    }
    std::vector<uint8_t> reds(static_cast<size_t>(w) * static_cast<size_t>(h));
    if (failed(surface.lock())) return false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            reds[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                static_cast<uint8_t>((surface.readPixel(x, y) >> 16) & 0xff);
    surface.unlock();
    std::string error;
    if (!terrainGrid_->loadBumpHeights(w, h, reds, scale, error)) {
        std::fprintf(stderr, "scene: %s\n", error.c_str());
        return false;
    }
    return true;
}

float Scene::waterHeight(const Vec3& point) const {
    for (SceneObject* water : waterObjects_)
        if (const WaterSurface* surface = water->waterSurface())
            if (surface->holds(point.x, point.z)) return surface->level();
    return kNothingHere;
}

float Scene::surfaceHeight(float x, float z) const {
    float ground = terrainGrid_ ? terrainGrid_->heightAt(x, z) : 0.0f;
    float water = waterHeight(Vec3{x, 0, z});
    return water > ground ? water : ground;
}

void Scene::keepAboveSurface(Vec3& point) const {
    point.y = std::max(point.y, surfaceHeight(point.x, point.z) + kEyeClearance);
}

float Scene::objectTopAt(const Vec3& point) const {
    if (!staticGrid_) return kNothingHere;
    int cell = staticGrid_->cellIndexAt(point.x, point.z);
    if (cell < 0) return kNothingHere;
    int column = cell % staticGrid_->columns(), row = cell / staticGrid_->columns();
    float top = kNothingHere;
    Vec3 probe = point;
    for (ObjectListNode* n = staticGrid_->cellObjects(column, row); n; n = n->next) {
        SceneObject& o = *n->object;
        CollisionBody* body = o.collisionBody();
        if (o.type() != ObjectType::STANDARD || !o.collidable() || !body || !body->containsPoint(probe)) continue;
        float step = body->radius();
        probe.y += step;
        while (step > 0.01f) {
            step *= 0.5f;
            probe.y += body->containsPoint(probe) ? step : -step;
        }
        top = probe.y;
    }
    return top;
}

void Scene::resetCheckpoints() {
    for (int i = 0; i < checkpointCount(); ++i) checkpoints_[static_cast<size_t>(i)]->setCheckpointActive(i == 0);
}

void Scene::setTerrainShadowMap(std::unique_ptr<Texture> texture) { terrainShadowMap_ = std::move(texture); }

// ---------------------------------------------------------------- per step

void Scene::step(float dt) {
    wind_.update(dt);
    forEachObject([dt](SceneObject& o) { o.advance(dt); });
    advanceWaterWaves(*this, dt);
    newMarkGeneration();
    forEachObject([this](SceneObject& o) {
        if (!o.dynamic() || !o.collidable() || !dynamicGrid_) return;
        dynamicGrid_->remove(o);
        dynamicGrid_->insert(o);
    });
    forEachObject([this](SceneObject& o) {
        if (!o.dynamic() || !o.collidable() || !o.collisionBody() || !terrainGrid_) return;
        ContactBuffer buffer;
        ContactArrays contacts = buffer.arrays();
        if (terrainGrid_->bodyContacts(contacts, *o.collisionBody()))
            o.onContacts(contacts.points, contacts.normals, contacts.depths, contacts.count, nullptr);
    });
}

void Scene::collidePair(SceneObject& a, SceneObject& b) {
    if (&a == &b || !a.canCollideWith(b)) return;
    ContactBuffer buffer;
    ContactArrays contacts = buffer.arrays();
    if (b.type() == ObjectType::WATER || b.type() == ObjectType::WATER_REF) {
        WaterSurface* water = b.waterSurface();
        if (!a.collisionBody() || !water) return;
        water->bodyContacts(*a.collisionBody(), contacts);
    } else {
        if (!a.collisionBody() || !b.collisionBody()) return;
        a.collisionBody()->sweepContacts(contacts, *b.collisionBody());
    }
    if (contacts.count <= 0) return;
    ++busy_;
    a.onContacts(contacts.points, contacts.normals, contacts.depths, contacts.count, &b);
    contacts.negateNormals();
    b.onContacts(contacts.points, contacts.normals, contacts.depths, contacts.count, &a);
    leaveBusy();
}

void Scene::updateObjects(float dt) {
    forEachObject([dt](SceneObject& o) { o.update(dt); });
}

void Scene::updateWeather(float dt) {
    if (precipitation_) precipitation_->update(dt);
}

void Scene::setPrecipitation(std::unique_ptr<Precipitation> precipitation) {
    precipitation_ = std::move(precipitation);
}

void Scene::setSounds(std::unique_ptr<SceneSounds> sounds) { sounds_ = std::move(sounds); }

void Scene::playSoundAt(int index, const Vec3& position) {
    if (sounds_) sounds_->playSoundAt(index, position);
}

void Scene::updateSounds(const Vec3& listener, int elapsedMs) {
    if (sounds_) sounds_->updateSounds(listener, elapsedMs);
}

void Scene::renderEnvironmentCube(const Vec3& point) { envMaps_->renderCube(point); }
void Scene::renderEnvironmentView(const Vec3& point, const Vec3& target, const Vec3& up) {
    envMaps_->renderView(point, target, up);
}

// ---------------------------------------------------------------- per frame

void Scene::render(const Matrix& view, const Vec3& eye, const Vec3& target, const Vec3& up) {
    viewMatrix_ = view;
    eye_ = eye;
    target_ = target;
    up_ = up;
    if (!context_.getDevice()) return;
    ++busy_;
    rendering_ = true;
    context_.setViewTransform(view);
    context_.updateFrustumToDistance(view_.drawDistance);
    updateObjects(0);
    if (panorama_) drawPanoramaStep(*panorama_, context_, view_, eye, target, renderingEnvironment_);
    setFogAndLight();
    cullObjects();
    markStaticVisible();
    buildDrawLists();
    sortDrawLists();
    drawnCount_ = 0;
    drawTerrain();
    renderReflection();
    ::testSunOcclusion(*this);
    drawObjects();
    context_.disableFog();
    if (precipitation_) precipitation_->draw(context_, eye_);
    rendering_ = false;
    leaveBusy();
}

void Scene::setFogAndLight() {
    GfxDevice* device = context_.getDevice();
    context_.setLinearFog(light_.fogStart, light_.fogEnd);
    context_.setFogColour(light_.fogColour);
    context_.enableFog();
    device->setRenderState(GFXRS_DIFFUSEMATERIALSOURCE, GFXMCS_MATERIAL);
    device->setRenderState(GFXRS_SPECULARMATERIALSOURCE, GFXMCS_MATERIAL);
    device->setRenderState(GFXRS_AMBIENTMATERIALSOURCE, GFXMCS_MATERIAL);
    device->setRenderState(GFXRS_EMISSIVEMATERIALSOURCE, GFXMCS_MATERIAL);
    device->setTextureStageState(0, GFXTSS_MIPFILTER, GFXTEXF_POINT);
    device->setTextureStageState(1, GFXTSS_MIPFILTER, GFXTEXF_POINT);

    Vec3 d = vec3Normalize(-light_.sunPosition);
    context_.setDirectionalLight(0, d.x, d.y, d.z, light_.sunDiffuse.x, light_.sunDiffuse.y, light_.sunDiffuse.z, 1);
    context_.setLightSpecular(0, light_.sunSpecular.x, light_.sunSpecular.y, light_.sunSpecular.z, 1);
    context_.enableLight(0);
    context_.disableLight(1);
    context_.setAmbientLight(light_.ambientColour);
}

void Scene::cullObjects() {
    forEachObject([this](SceneObject& o) {
        if (!isSky(o)) o.clearFrameFlags();
        if (o.dynamic()) o.cullToView(context_);
        if (o.castsShadows() || o.receivesShadows()) {
            o.updateCameraDistance(eye_);
            o.updateLod();
        }
    });
}

void Scene::markStaticVisible() {
    if (cullingTree_) {
        cullingTree_->markVisible(context_);
        for (SceneObject* o : untreedStatics_) o->cullToView(context_);
        return;
    }
    // Until the culling tree is built, static objects test their own spheres.
    forEachObject([this](SceneObject& o) {
        if (!o.dynamic()) o.cullToView(context_);
    });
}

void Scene::buildDrawLists() {
    opaque_.clear();
    transparent_.clear();
    for (const auto& o : objects_) {
        if (!o->visible()) continue;
        o->updateCameraDistance(eye_);
        if (!o->visible()) continue;
        if (o->alphaBlend() || o->alphaTest())
            transparent_.push_back(o.get());
        else
            opaque_.push_back(o.get());
    }
}

void Scene::sortDrawLists() {
    auto nearFirst = [](const SceneObject* a, const SceneObject* b) {
        return a->cameraDistanceSquared() < b->cameraDistanceSquared();
    };
    auto farFirst = [](const SceneObject* a, const SceneObject* b) {
        return a->cameraDistanceSquared() > b->cameraDistanceSquared();
    };
    GfxFormat format = context_.getGraphicsDevice() ? context_.getGraphicsDevice()->getBackBufferFormat()
                                                    : GFXFMT_UNKNOWN;
    // With a 32-bit depth of colour near objects first save fill; 16-bit
    // targets draw far first.
    if (format == GFXFMT_A8R8G8B8 || format == GFXFMT_X8R8G8B8)
        std::stable_sort(opaque_.begin(), opaque_.end(), nearFirst);
    else
        std::stable_sort(opaque_.begin(), opaque_.end(), farFirst);
    std::stable_sort(transparent_.begin(), transparent_.end(), farFirst);
}

void Scene::drawTerrain() {
    if (drawSplatTerrain()) return;
    GfxDevice* device = context_.getDevice();
    Texture* shadowMap = terrainShadowMap_.get();
    bool projected = shadowMap && terrainGrid_ && terrainGrid_->width() > 0 && terrainGrid_->depth() > 0;
    if (projected) {
        // The shadow map seen from above, projected onto stage 1 from the
        // camera-space position.
        Matrix inverseView;
        if (!matrixInverse(inverseView, nullptr, viewMatrix_)) inverseView = matrixIdentity();
        Matrix mapView = matrixLookAtLH(Vec3{0, 1000, 0}, Vec3{0, 0, 0}, Vec3{0, 0, 1});
        Matrix mapProjection = matrixOrthoLH(terrainGrid_->width(), terrainGrid_->depth(), 0.1f, 5000);
        float offset = 0.5f + 0.5f / static_cast<float>(std::max(shadowMap->getWidth(), 1));
        Matrix scaleBias = matrixIdentity();
        scaleBias.m[0][0] = 0.5f;
        scaleBias.m[1][1] = -0.5f;
        scaleBias.m[3][0] = offset;
        scaleBias.m[3][1] = offset;
        Matrix textureMatrix = inverseView * mapView * mapProjection * scaleBias;
        device->setTransform(GFXTS_TEXTURE1, &textureMatrix);
        device->setTexture(1, shadowMap->getD3DTexture());
        device->setTextureStageState(1, GFXTSS_TEXCOORDINDEX, GFXTSS_TCI_CAMERASPACEPOSITION);
        device->setTextureStageState(1, GFXTSS_TEXTURETRANSFORMFLAGS, GFXTTFF_COUNT4 | GFXTTFF_PROJECTED);
        // The map is black with the shade in alpha: darken by that alpha.
        device->setTextureStageState(1, GFXTSS_COLORARG1, GFXTA_TEXTURE);
        device->setTextureStageState(1, GFXTSS_COLORARG2, GFXTA_CURRENT);
        device->setTextureStageState(1, GFXTSS_COLOROP, GFXTOP_BLENDTEXTUREALPHA);
        device->setTextureStageState(1, GFXTSS_ALPHAOP, GFXTOP_DISABLE);
        device->setTextureStageState(0, GFXTSS_COLORARG1, GFXTA_TEXTURE);
        device->setTextureStageState(0, GFXTSS_COLORARG2, GFXTA_DIFFUSE);
        device->setTextureStageState(0, GFXTSS_COLOROP, GFXTOP_MODULATE);
        Matrix detail = matrixScaling(32, 32, 32);
        device->setTransform(GFXTS_TEXTURE0, &detail);
        device->setTextureStageState(0, GFXTSS_TEXTURETRANSFORMFLAGS, GFXTTFF_COUNT2);
    }
    for (SceneObject* o : opaque_)
        if (o && isTerrain(*o) && o->render(context_)) ++drawnCount_;
    if (projected) {
        device->setTextureStageState(0, GFXTSS_TEXTURETRANSFORMFLAGS, GFXTTFF_DISABLE);
        device->setTexture(1, nullptr);
        device->setTextureStageState(1, GFXTSS_TEXTURETRANSFORMFLAGS, GFXTTFF_DISABLE);
        device->setTextureStageState(1, GFXTSS_TEXCOORDINDEX, 0);
        device->setTextureStageState(1, GFXTSS_COLOROP, GFXTOP_DISABLE);
    }
}

void Scene::renderReflection() { reflection_->render(); }

void Scene::drawObjects() {
    for (size_t i = 0; i < opaque_.size(); ++i) {
        SceneObject* o = opaque_[i];
        if (o && !isTerrain(*o) && o->objectIndex() >= 0 && o->render(context_)) ++drawnCount_;
    }
    for (size_t i = 0; i < transparent_.size(); ++i) {
        SceneObject* o = transparent_[i];
        if (o && o->objectIndex() >= 0 && o->render(context_)) ++drawnCount_;
    }
}

// ---------------------------------------------------------------- loading

namespace {

void addTilingCopies(Scene& scene) {
    const TerrainHeightGrid* grid = scene.terrainGrid();
    if (!grid) return;
    const float width = grid->width(), depth = grid->depth();
    std::vector<TerrainSplatSquare*> sources;
    for (int i = 0; i < scene.splatSet().squareCount(); ++i)
        if (!scene.splatSet().square(i)->isTilingCopy()) sources.push_back(scene.splatSet().square(i));
    for (TerrainSplatSquare* source : sources)
        for (int a = -1; a <= 1; ++a)
            for (int k = -1; k <= 1; ++k) {
                if (a == 0 && k == 0) continue;
                std::unique_ptr<TerrainSplatSquare> copy =
                    source->makeTilingCopy(Vec3{static_cast<float>(a) * width, 0, static_cast<float>(k) * depth});
                TerrainSplatSquare* placed = copy.get();
                if (scene.addObject(std::move(copy))) scene.splatSet().addSquare(placed);
            }
}

}  // namespace

void finishSceneLoad(Scene& scene) {
    scene.buildTerrainGrid();
    TerrainSplatSet& splats = scene.splatSet();
    if (splats.squareCount() > 0) {
        splats.setShadowMap(scene.terrainShadowMap());
        splats.prepare(scene.context());
        if (scene.options().terrainExtent) addTilingCopies(scene);
    }
    scene.buildCullingTree();
    scene.buildObjectGrids();
    for (int i = 0; i < scene.objectCount(); ++i) scene.object(i)->onSceneLoaded();
}
