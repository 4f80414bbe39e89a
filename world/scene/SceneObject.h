#pragma once
// The base of everything placed in a scene, and itself the plain scenery
// object (STANDARD). It carries the world matrix and bounding sphere, the
// rendering flags, the mesh and its companions (lightmap mesh, face sorter,
// collision body), the per-frame visibility and level-of-detail state, the
// grid bookkeeping of the scene and the common part of a scene-file line.
//
// Meshes come from the scene's mesh cache and are not owned; the collision
// body and face sorter are. The scene owns the object once added.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/gfx/Gfx.h"
#include "platform/math/MathTypes.h"
#include "world/collision/CollisionBody.h"
#include "world/shadows/ShadowSets.h"

class FaceSorter;
class Mesh;
class RenderContext;
class Scene;
class TokenReader;
class WaterSurface;

// Kinds of scene object; the numbers are those of the scene files.
enum class ObjectType : int32_t {
    TER_SPLAT = 0,
    TER_SQUARE = 1,
    SKY_DOME = 2,
    SKY_BOX = 3,
    SUN = 4,
    CLOUDS = 5,
    WATER = 6,
    WATER_REF = 7,
    STANDARD = 8,
    TREE = 9,
    WINDMILL = 10,
    DECAL = 11,
    TEST = 12,
    PART = 13,
    PART_EMIT = 14,
    BODY = 15,
    BULLET = 16,
    THERMAL_OBJECT = 17,
    PICKUP = 18,
    MISSILE = 19,
    CHKPNT = 20,
};
inline constexpr int kObjectTypeCount = 21;

// "Unknown" for a code outside 0..20.
const char* objectTypeName(int code);
inline const char* objectTypeName(ObjectType type) { return objectTypeName(static_cast<int>(type)); }
// The code of a name in any letter case; -1 for a name not in the list.
int objectTypeFromName(std::string_view name);

// Below this ratio of camera distance squared to radius squared an object
// draws at LOD 0, 1, 2 and 3; beyond the last it is too far (-1).
inline constexpr float kLodBounds[4] = {500, 1500, 4500, 10000};
inline constexpr float kPanoramaLodBounds[4] = {32000, 80000, 240000, 400000};
// Radii below this are taken as this when dividing by the radius squared.
inline constexpr float kMinRadiusSquared = 1e-6f;

// Names derived from a mesh file name. A name without "." has no lightmap;
// its shape file is the name with ".shp" appended.
std::optional<std::string> lightmapNameOf(std::string_view meshName);
std::string shapeNameOf(std::string_view meshName);

class SceneObject {
public:
    SceneObject();
    explicit SceneObject(Mesh* mesh);
    virtual ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    // --- Drawing ---------------------------------------------------------
    // The render states of the ALPHA and MISC groups around one mesh draw.
    virtual void draw(RenderContext& context);
    virtual void drawLightmap(RenderContext& context);
    // False when not visible; else draw, lightmap, baked and received shadows.
    virtual bool render(RenderContext& context);
    // Shadow slots, kept for the shadow code: the base does nothing.
    virtual void bakeShadows();
    virtual void renderShadowTexture(RenderContext& context);
    virtual void drawBakedShadows(RenderContext& context);
    virtual void receiveShadows(RenderContext& context);
    virtual void beginProjectedTexture(RenderContext& context, const Matrix& textureMatrix, GfxBaseTexture* texture);
    virtual void endProjectedTexture(RenderContext& context);
    virtual bool isShadowed() const;
    // Drawn mirrored in `plane` for a water reflection.
    virtual void drawReflected(RenderContext& context, const Plane& plane);
    // Detail from the distance ratio: 1 near, falling to 0.1.
    virtual void updateMeshDetail();

    // --- Stepping ----------------------------------------------------------
    // Every physics step.
    virtual void advance(float dt);
    // Every frame (dt 0 from the render).
    virtual void update(float dt);
    // False when either object never collides.
    virtual bool canCollideWith(SceneObject& other);
    // Contacts found for this object; `other` null means the terrain. The
    // normals point towards this object.
    virtual void onContacts(const Vec3* points, const Vec3* normals, const float* depths, int count,
                            SceneObject* other);

    // --- Per frame ------------------------------------------------------
    // Once per frame: visible unless the sphere is wholly outside the frustum.
    virtual void cullToView(RenderContext& context);
    virtual void cullToReflection(RenderContext& context, const Matrix& mirror, const Plane& plane);
    // Camera distance squared; hidden beyond the scene's cut-off ratio.
    virtual void updateCameraDistance(const Vec3& eye);
    virtual void updateLod();

    // --- Placement --------------------------------------------------------
    // Centre and radius from the mesh (radius 1 without one).
    virtual void setMesh(Mesh* mesh);
    // scaling(SC) x yaw about Y x pitch about the turned X x roll about the
    // twice-turned Z x translation(POS); SC components at least 0.05.
    virtual void updateWorldMatrix();
    // The world matrix without the scale.
    virtual Matrix unscaledMatrix() const;
    // Once after the whole scene is loaded.
    virtual void onSceneLoaded();

    // --- Scene-file line -------------------------------------------------
    // The common fields after "TYPE name"; nothing when not saved to file.
    virtual void writeSceneLine(std::ostream& out) const;
    // Reads the common fields, then takes the mesh, lightmap, collision
    // shape and face sorter from the scene. False with the reader's error.
    virtual bool readSceneLine(TokenReader& reader, Scene& scene);
    // The shape file beside the mesh, else one box round the mesh; none
    // without a mesh.
    virtual std::unique_ptr<CollisionBody> loadCollisionShape(const std::string& meshFileName, Mesh* mesh);

    // --- Hooks of later object classes ---------------------------------
    // Water objects answer their rectangle and level through this.
    virtual WaterSurface* waterSurface() { return nullptr; }
    // Checkpoints: the active one is the next to fly through.
    virtual void setCheckpointActive(bool active) { (void)active; }

    // A new face sorter over the scene's face-sort source of the mesh.
    void buildFaceSorter(Scene& scene);

    // --- State -------------------------------------------------------------
    ObjectType type() const { return type_; }
    void setType(ObjectType type) { type_ = type; }
    Scene* scene() const { return scene_; }
    void setScene(Scene* scene) { scene_ = scene; }
    Mesh* mesh() const { return mesh_; }
    // The geometry drawn in this view; terrain squares may draw a coarser
    // level of their mesh, and passes laid over them must draw the same.
    virtual Mesh* drawnGeometry() const { return mesh_; }
    Mesh* lightmapMesh() const { return lightmapMesh_; }
    void setLightmapMesh(Mesh* mesh) { lightmapMesh_ = mesh; }
    CollisionBody* collisionBody() const { return collisionBody_.get(); }
    void setCollisionBody(std::unique_ptr<CollisionBody> body);
    FaceSorter* faceSorter() const { return faceSorter_.get(); }

    const Matrix& worldMatrix() const { return world_; }
    void setWorldMatrix(const Matrix& m) { world_ = m; }
    const Vec3& centre() const { return centre_; }
    void setCentre(const Vec3& c) { centre_ = c; }
    float radius() const { return radius_; }
    float radiusSquared() const { return radiusSquared_; }
    void setRadius(float r) {
        radius_ = r;
        radiusSquared_ = r * r;
    }

    const Vec3& position() const { return position_; }
    const Vec3& orientation() const { return orientation_; }
    const Vec3& scale() const { return scale_; }
    void setPosition(const Vec3& p) { position_ = p; }
    void setOrientation(const Vec3& o) { orientation_ = o; }
    void setScale(const Vec3& s) { scale_ = s; }
    bool scaled() const { return scaled_; }

    const std::string& meshName() const { return meshName_; }
    void setMeshName(std::string name) { meshName_ = std::move(name); }

    bool dynamic() const { return dynamic_; }
    void setDynamic(bool on) { dynamic_ = on; }
    bool collidable() const { return collidable_; }
    void setCollidable(bool on) { collidable_ = on; }
    bool neverCollides() const { return neverCollides_; }
    void setNeverCollides(bool on) { neverCollides_ = on; }
    bool alphaBlend() const { return alphaBlend_; }
    bool alphaTest() const { return alphaTest_; }
    bool faceSorted() const { return faceSorted_; }
    void setAlphaBlend(bool on) { alphaBlend_ = on; }
    void setAlphaTest(bool on) { alphaTest_ = on; }
    void setFaceSorted(bool on) { faceSorted_ = on; }
    float opacity() const { return opacity_; }
    void setOpacity(float o) { opacity_ = o; }
    bool lit() const { return lit_; }
    bool twoSided() const { return twoSided_; }
    bool specular() const { return specular_; }
    void setLit(bool on) { lit_ = on; }
    void setTwoSided(bool on) { twoSided_ = on; }
    void setSpecular(bool on) { specular_ = on; }
    bool progressiveDetail() const { return progressiveDetail_; }
    void setProgressiveDetail(bool on) { progressiveDetail_ = on; }
    bool receivesShadows() const { return receivesShadows_; }
    bool castsShadows() const { return castsShadows_; }
    void setReceivesShadows(bool on) { receivesShadows_ = on; }
    void setCastsShadows(bool on) { castsShadows_ = on; }
    ShadowSets& shadowSets() { return shadowSets_; }
    float shadowRadius() const { return shadowRadius_; }
    void setShadowRadius(float r) { shadowRadius_ = r; }
    const Vec3& shadowCentre() const { return shadowCentre_; }
    bool terFlag() const { return terFlag_; }
    float terValue() const { return terValue_; }
    bool savedToFile() const { return savedToFile_; }
    void setSavedToFile(bool on) { savedToFile_ = on; }

    // Per-frame culling state.
    bool visible() const { return visible_; }
    void setVisible(bool on) { visible_ = on; }
    bool viewDecided() const { return viewDecided_; }
    void setViewDecided(bool on) { viewDecided_ = on; }
    bool reflectionVisible() const { return reflectionVisible_; }
    void setReflectionVisible(bool on) { reflectionVisible_ = on; }
    bool reflectionDecided() const { return reflectionDecided_; }
    void setReflectionDecided(bool on) { reflectionDecided_ = on; }
    void clearFrameFlags() { visible_ = viewDecided_ = reflectionVisible_ = reflectionDecided_ = false; }
    float cameraDistanceSquared() const { return cameraDistanceSquared_; }
    int lod() const { return lod_; }
    // Camera distance squared over radius squared (radius squared at least
    // kMinRadiusSquared).
    float distanceRatio() const;

    // Scene bookkeeping: positions in the scene's object and dynamic arrays
    // (-1 when not in them), and the marks and cell range of the grids.
    int objectIndex() const { return objectIndex_; }
    int dynamicIndex() const { return dynamicIndex_; }
    void setObjectIndex(int i) { objectIndex_ = i; }
    void setDynamicIndex(int i) { dynamicIndex_ = i; }
    // A mark is set while its stamp is the scene's mark generation
    // (Scene::markGeneration); stamp 0 is never a generation.
    bool processedMark(uint32_t generation) const { return processedMark_ == generation; }
    bool pairMark(uint32_t generation) const { return pairMark_ == generation; }
    void setProcessedMark(uint32_t generation) { processedMark_ = generation; }
    void setPairMark(uint32_t generation) { pairMark_ = generation; }
    void clearPairMark() { pairMark_ = 0; }
    void clearGridMarks() { processedMark_ = pairMark_ = 0; }
    // First and last column, first and last row in the dynamic grid; -1
    // until filed.
    int gridRange[4] = {-1, -1, -1, -1};

protected:
    // The draw of `draw` with the states already set: one mesh, one side or
    // both, translucent below opacity 1.
    void drawMeshWithStates(RenderContext& context);

    Matrix world_;
    Vec3 centre_;
    float radius_ = 1;
    float radiusSquared_ = 1;
    ObjectType type_ = ObjectType::STANDARD;
    Mesh* mesh_ = nullptr;
    Mesh* lightmapMesh_ = nullptr;
    std::unique_ptr<FaceSorter> faceSorter_;
    std::unique_ptr<CollisionBody> collisionBody_;
    int objectIndex_ = -1;
    int dynamicIndex_ = -1;
    bool dynamic_ = false;
    bool collidable_ = true;
    bool alphaBlend_ = false;
    bool alphaTest_ = false;
    bool faceSorted_ = false;
    float opacity_ = 1;
    bool visible_ = false;
    bool viewDecided_ = false;
    bool reflectionVisible_ = false;
    bool reflectionDecided_ = false;
    float cameraDistanceSquared_ = 0;
    bool lit_ = true;
    bool twoSided_ = false;
    bool specular_ = false;
    bool progressiveDetail_ = true;
    int lod_ = -1;
    ShadowSets shadowSets_;
    float shadowRadius_ = 0;
    Vec3 shadowCentre_;
    bool receivesShadows_ = true;
    bool castsShadows_ = true;
    uint32_t processedMark_ = 0;
    uint32_t pairMark_ = 0;
    bool neverCollides_ = false;
    Scene* scene_ = nullptr;
    std::string meshName_;
    Vec3 position_;
    Vec3 orientation_;
    Vec3 scale_{1, 1, 1};
    bool scaled_ = false;
    bool terFlag_ = true;
    float terValue_ = 0;
    bool savedToFile_ = true;

private:
    friend class Scene;
    // Position in the scene's snapshot of a running object loop; -1 outside.
    int loopSlot_ = -1;
};
