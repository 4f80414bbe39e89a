#pragma once
// The container of one loaded landscape: it owns every scene object, shares
// meshes by file name, keeps the start points, thermals, fog and sun light,
// the camera of the current frame, the terrain height grid and the two
// object grids. It answers ground and water height queries, steps and pairs
// objects for collisions, and draws the whole world in one render per frame.
//
// Loops over the objects (step, updateObjects, render) visit once each
// object present when the loop starts and not removed before its turn, even
// when objects remove themselves or others during it. An object that must
// go away during a loop is handed to deleteObject: it leaves the scene at
// once and is deleted when the loop ends.
//
// The scene draws through the render context it was made with. A context
// without a graphics device is enough for everything but render: meshes then
// hold their geometry and bounds only.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/MathTypes.h"
#include "world/scene/LandscapeLoadOptions.h"
#include "world/scene/ObjectGrid.h"
#include "world/scene/SceneObject.h"
#include "world/scene/SceneRecords.h"
#include "world/scene/TerrainHeightGrid.h"
#include "world/scene/WindModel.h"

class CullingNode;
class EnvironmentMaps;
class HorizonPanorama;
class ShadowReceiverBatch;
class DrawSurface;
class FaceSortSource;
class Mesh;
class ParticleEmitter;
class Precipitation;
class RenderContext;
class SceneSounds;
class TerrainSplatSet;
class Texture;
class WaterReflection;

class Scene {
public:
    static constexpr int kObjectCapacity = 16384;
    static constexpr int kMeshCacheSize = 4096;
    static constexpr int kStartListCount = 4;
    static constexpr int kStartPointsPerList = 8;
    static constexpr int kThermalCapacity = 16;
    static constexpr int kWaterListCapacity = 8;
    static constexpr int kCheckpointCapacity = 256;
    // Eye height kept above the ground and water.
    static constexpr float kEyeClearance = 1.7f;

    // Mesh names resolve inside `landscapeFolder` (never outside it).
    Scene(RenderContext& context, const LandscapeLoadOptions& options, std::string landscapeFolder = ".");
    virtual ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // --- Objects -----------------------------------------------------------
    // Refused (the object deleted, null answered) at kObjectCapacity. A SUN
    // becomes the sun object; WATER_REF and CHKPNT objects also join their
    // lists while those have room; dynamic collidable objects the dynamic list.
    SceneObject* addObject(std::unique_ptr<SceneObject> object);
    // Takes the object out of the scene: the last entry moves into its
    // index, and it leaves the dynamic, water and checkpoint lists (order
    // kept), both grids and the sun. Hands the object back; null for an index
    // outside the array.
    std::unique_ptr<SceneObject> removeObject(int index);
    std::unique_ptr<SceneObject> removeObject(SceneObject& object) { return removeObject(object.objectIndex()); }
    // Removes the object and deletes it, after the running object loop if any.
    void deleteObject(SceneObject& object);
    int objectCount() const { return static_cast<int>(objects_.size()); }
    SceneObject* object(int index) const { return objects_[static_cast<size_t>(index)].get(); }
    int dynamicCount() const { return static_cast<int>(dynamicObjects_.size()); }
    SceneObject* dynamicObject(int index) const { return dynamicObjects_[static_cast<size_t>(index)]; }
    // The grids' pair and processed marks hold while their stamp is this
    // value; a new generation clears every mark of every object at once.
    uint32_t markGeneration() const { return markGeneration_; }
    void newMarkGeneration();
    SceneObject* sunObject() const { return sunObject_; }
    int waterCount() const { return static_cast<int>(waterObjects_.size()); }
    SceneObject* waterObject(int index) const { return waterObjects_[static_cast<size_t>(index)]; }
    int checkpointCount() const { return static_cast<int>(checkpoints_.size()); }
    SceneObject* checkpoint(int index) const { return checkpoints_[static_cast<size_t>(index)]; }

    // --- Meshes ------------------------------------------------------------
    // One mesh per resolved file, paths compared ignoring case, so the same
    // name in two folders gives two meshes. Null for no name, a name leaving
    // the landscape folder, a file that does not load, or a new name while
    // the cache is full (names it holds are still answered).
    Mesh* getMesh(const std::string& fileName);
    // getMesh for a mesh that may be absent (a lightmap): a file that is not
    // there gives null without a message; one that is there but does not
    // load is reported as by getMesh.
    Mesh* getMeshIfPresent(const std::string& fileName);
    // Made on first use; null for a mesh not in the cache.
    FaceSortSource* getFaceSortSource(Mesh* mesh);
    int meshCount() const { return static_cast<int>(meshes_.size()); }
    // Objects holding the mesh through the cache; 0 for one not in it.
    int meshReferences(const Mesh* mesh) const;
    const std::string& landscapeFolder() const { return landscapeFolder_; }
    // Scene lines name their meshes inside this folder of the landscape
    // ("terrain" while terrain lines are read); empty for the landscape
    // folder itself. A folder that leaves the landscape is refused.
    bool setMeshFolder(const std::string& subfolder);

    // --- Start points and thermals -------------------------------------
    // The direction is normalised; list outside 0..3, or a full list, ignores it.
    void addStartPoint(const StartPoint& point, int list);
    void normalizeStartDirections();
    int startPointCount(int list) const;
    const StartPoint& startPoint(int list, int index) const;
    // The first point of list 0, else of the first list holding one, else
    // the origin facing +z.
    StartPoint defaultStartPoint() const;
    // Ignored at kThermalCapacity; else stored and shown by a thermal ring
    // (not saved to file).
    void addThermal(const Thermal& thermal);
    int thermalCount() const { return static_cast<int>(thermals_.size()); }
    const Thermal& thermal(int index) const { return thermals_[static_cast<size_t>(index)]; }
    bool showThermals() const { return showThermals_; }
    void setShowThermals(bool on) { showThermals_ = on; }

    // --- Terrain and heights ---------------------------------------------
    // The height grid over every TER_SPLAT and TER_SQUARE object; logs how
    // many triangles hold no point.
    void buildTerrainGrid();
    // The static grid over every static collidable object, the dynamic grid
    // of the same frame over the dynamic list.
    void buildObjectGrids();
    // Bump heights of the terrain from a bitmap surface (its red bytes).
    bool loadTerrainBumps(DrawSurface& surface, float scale);
    // The level of the first water of the list holding (x, z) strictly;
    // kNothingHere where none does.
    float waterHeight(const Vec3& point) const;
    // The higher of terrain and water.
    float surfaceHeight(float x, float z) const;
    // y at least kEyeClearance above the surface.
    void keepAboveSurface(Vec3& point) const;
    // The top of the collidable STANDARD object standing at the point (the
    // last one found wins), found by probing its shapes upwards to 0.01;
    // kNothingHere where there is none.
    float objectTopAt(const Vec3& point) const;
    // The first checkpoint active, every other inactive.
    void resetCheckpoints();

    // --- Per step and per frame ----------------------------------------
    // The wind first; advance on every object; the water's waves; the marks
    // cleared; dynamic objects refiled; terrain contacts of every dynamic
    // collidable object with a body.
    virtual void step(float dt);
    // The contacts of a pair, handed to both objects (normals negated for b).
    virtual void collidePair(SceneObject& a, SceneObject& b);
    void updateObjects(float dt);
    // Once per frame after the physics steps: the precipitation moves by dt.
    void updateWeather(float dt);
    // One frame of the world with the scene's context: view, fog, light,
    // culling, sorted opaque and transparent lists, terrain, the water's
    // reflection, the sun's occlusion, objects, precipitation.
    void render(const Matrix& view, const Vec3& eye, const Vec3& target, const Vec3& up);

    // Hooks of the environment maps; nothing until those are drawn.
    void renderEnvironmentCube(const Vec3& point);
    void renderEnvironmentView(const Vec3& point, const Vec3& target, const Vec3& up);

    // --- Wind, weather, sounds and effects ----------------------------------
    // The scene's wind: particles drift with it, the physics step advances it
    // and gives aircraft its air density. Ground heights from the terrain grid.
    WindModel& wind() { return wind_; }
    const WindModel& wind() const { return wind_; }
    // Rain or snow the scene file asks for; none otherwise.
    Precipitation* precipitation() const { return precipitation_.get(); }
    void setPrecipitation(std::unique_ptr<Precipitation> precipitation);
    // The landscape's positional and impact sounds; none until a reader sets them.
    SceneSounds* sounds() const { return sounds_.get(); }
    void setSounds(std::unique_ptr<SceneSounds> sounds);
    // Plays entry `index` of the sound table once at the point; nothing without sounds.
    void playSoundAt(int index, const Vec3& position);
    // Once per frame: every ambient sound placed for the listener.
    void updateSounds(const Vec3& listener, int elapsedMs);
    // The smoke of bullet impacts, kept out of the object list.
    ParticleEmitter* bulletSmoke() const { return bulletSmoke_.get(); }
    // The water reflection's targets and pass; never null.
    WaterReflection& reflection() const { return *reflection_; }

    // --- Settings and state ------------------------------------------------
    RenderContext& context() const { return context_; }
    const LandscapeLoadOptions& options() const { return options_; }
    SceneBounds& bounds() { return bounds_; }
    const SceneBounds& bounds() const { return bounds_; }
    SceneView& view() { return view_; }
    const SceneView& view() const { return view_; }
    SceneLight& light() { return light_; }
    const SceneLight& light() const { return light_; }
    SceneShadowSettings& shadows() { return shadows_; }

    TerrainHeightGrid* terrainGrid() const { return terrainGrid_.get(); }
    ObjectGrid* staticGrid() const { return staticGrid_.get(); }
    ObjectGrid* dynamicGrid() const { return dynamicGrid_.get(); }
    Texture* terrainShadowMap() const { return terrainShadowMap_.get(); }
    void setTerrainShadowMap(std::unique_ptr<Texture> texture);
    // Every TER_SPLAT square of the scene, drawn by the splat passes.
    TerrainSplatSet& splatSet() const { return *splatSet_; }
    // The view culling tree over every static object, in the scene box
    // widened to take in their bounds; replaces a tree built before. Static
    // objects added later test their own spheres.
    void buildCullingTree();
    CullingNode* cullingTree() const { return cullingTree_.get(); }
    // Bullets are drawn with this mesh; none when it did not load.
    Mesh* bulletMesh() const { return bulletMesh_.get(); }
    void setBulletMesh(std::unique_ptr<Mesh> mesh);
    // Photo landscapes draw a panorama; none yet.
    bool hasPanorama() const { return panorama_ != nullptr; }
    HorizonPanorama* panorama() const { return panorama_.get(); }
    void setPanorama(std::unique_ptr<HorizonPanorama> panorama);
    ShadowReceiverBatch& shadowBatch() { return *shadowBatch_; }
    EnvironmentMaps& environmentMaps() { return *envMaps_; }
    // Set once the shadow batch is made on a device that takes A8L8 textures.
    bool shadowsPossible() const { return shadowsPossible_; }
    bool renderingEnvironment() const { return renderingEnvironment_; }

    // The camera of the current frame.
    const Matrix& viewMatrix() const { return viewMatrix_; }
    const Vec3& eye() const { return eye_; }
    const Vec3& target() const { return target_; }
    const Vec3& up() const { return up_; }

    // The lists of the last render, in drawing order.
    const std::vector<SceneObject*>& opaqueList() const { return opaque_; }
    const std::vector<SceneObject*>& transparentList() const { return transparent_; }
    // Objects whose render drew in the last frame.
    int drawnCount() const { return drawnCount_; }

protected:
    // Runs fn on each object present now, with the loop rule above.
    template <class Fn>
    void forEachObject(Fn fn);
    // The same over the objects of the dynamic list only, in object order:
    // what forEachObject would reach of them, without visiting the rest.
    template <class Fn>
    void forEachDynamicObject(Fn fn);
    // The same over every object that is dynamic, collidable or not (an
    // object's dynamic flag is set before it is added and kept).
    template <class Fn>
    void forEachMovingObject(Fn fn);

private:
    struct MeshEntry {
        std::unique_ptr<Mesh> mesh;
        std::string key;  // the resolved path
        int references = 0;
        std::unique_ptr<FaceSortSource> faceSortSource;
    };

    // Device objects of the effects made with the scene: the shadow batch,
    // the water reflection and the environment-map targets. Each leaves its
    // effect off until its code is built.
    void createShadowBatch();
    void createReflectionTargets();
    void createEnvCubeTargets();
    void createEnvViewTargets();
    // The culling tree's part of removeObject; there is no tree yet.
    void removeFromCullingTree(SceneObject& object);
    Mesh* cachedMesh(const std::string& fileName, bool optional);
    // Splat terrain drawn by its layer set; false while there is none.
    bool drawSplatTerrain();

    void beginObjectLoop();
    // A loop over a list of the scene's objects, sorted into object order.
    void beginDynamicObjectLoop(const std::vector<SceneObject*>& objects);
    void endObjectLoop();
    // Visits the innermost loop's snapshot, then ends that loop.
    template <class Fn>
    void runObjectLoop(Fn& fn);
    // Leaves a loop, a pair's contacts or a render; the last to leave deletes
    // what was handed to deleteObject meanwhile.
    void leaveBusy();
    void forgetInLoops(SceneObject& object);

    // Render stages.
    void setFogAndLight();
    void cullObjects();
    // Static objects decide their visibility (a culling tree when present).
    void markStaticVisible();
    void buildDrawLists();
    void sortDrawLists();
    void drawTerrain();
    void renderReflection();
    void drawObjects();

    RenderContext& context_;
    LandscapeLoadOptions options_;
    std::string landscapeFolder_;
    SceneBounds bounds_;
    SceneView view_;
    SceneLight light_;
    SceneShadowSettings shadows_;

    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<SceneObject*> dynamicObjects_;
    // Every dynamic object, in no order.
    std::vector<SceneObject*> movingObjects_;
    uint32_t markGeneration_ = 1;
    std::vector<SceneObject*> waterObjects_;
    std::vector<SceneObject*> checkpoints_;
    SceneObject* sunObject_ = nullptr;
    std::vector<SceneObject*> opaque_, transparent_;
    std::vector<SceneObject*> reflectedOpaque_, reflectedTransparent_;
    int drawnCount_ = 0;

    // One snapshot per running object loop, outermost first; entries of
    // removed objects become null. Levels are kept for reuse.
    std::vector<std::vector<SceneObject*>> loopStack_;
    size_t loopDepth_ = 0;
    int busy_ = 0;
    bool rendering_ = false;
    std::vector<std::unique_ptr<SceneObject>> deleteAfterLoop_;

    std::vector<MeshEntry> meshes_;

    std::array<std::vector<StartPoint>, kStartListCount> startLists_;
    std::vector<Thermal> thermals_;
    bool showThermals_ = false;

    std::unique_ptr<TerrainHeightGrid> terrainGrid_;
    std::unique_ptr<ObjectGrid> staticGrid_;
    std::unique_ptr<ObjectGrid> dynamicGrid_;
    std::unique_ptr<Texture> terrainShadowMap_;
    std::unique_ptr<TerrainSplatSet> splatSet_;
    std::unique_ptr<CullingNode> cullingTree_;
    // Static objects added after the tree was built: they cull themselves.
    std::vector<SceneObject*> untreedStatics_;
    std::unique_ptr<Mesh> bulletMesh_;
    std::vector<SceneObject*> splatSquares_;
    std::string meshFolder_;
    bool renderingEnvironment_ = false;
    std::unique_ptr<ShadowReceiverBatch> shadowBatch_;
    std::unique_ptr<EnvironmentMaps> envMaps_;
    std::unique_ptr<HorizonPanorama> panorama_;
    bool shadowsPossible_ = false;

    WindModel wind_;
    std::unique_ptr<Precipitation> precipitation_;
    std::unique_ptr<SceneSounds> sounds_;
    std::unique_ptr<ParticleEmitter> bulletSmoke_;
    std::unique_ptr<WaterReflection> reflection_;

    Matrix viewMatrix_;
    Vec3 eye_, target_, up_{0, 1, 0};
};

// The build steps after a scene is read: terrain grid; the splat set's
// layer usage, detail fade and layer meshes, and with terrainExtent eight
// copies round every splat square (not saved, never reflected); the culling
// tree; object grids; onSceneLoaded on every object.
void finishSceneLoad(Scene& scene);

template <class Fn>
void Scene::runObjectLoop(Fn& fn) {
    size_t level = loopDepth_ - 1;
    for (size_t i = 0; i < loopStack_[level].size(); ++i)
        if (SceneObject* o = loopStack_[level][i]) fn(*o);
    endObjectLoop();
}

template <class Fn>
void Scene::forEachObject(Fn fn) {
    beginObjectLoop();
    runObjectLoop(fn);
}

template <class Fn>
void Scene::forEachDynamicObject(Fn fn) {
    beginDynamicObjectLoop(dynamicObjects_);
    runObjectLoop(fn);
}

template <class Fn>
void Scene::forEachMovingObject(Fn fn) {
    beginDynamicObjectLoop(movingObjects_);
    runObjectLoop(fn);
}
