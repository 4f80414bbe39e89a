#include "flight/physics/PhysicsScene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <typeinfo>

#include "flight/aircraft/Aircraft.h"
#include "flight/parts/EngineSound.h"
#include "flight/parts/Part.h"
#include "platform/math/Maths.h"
#include "world/collision/CollisionBody.h"
#include "world/objects/ParticleEmitter.h"
#include "world/objects/SceneryObjects.h"
#include "world/scene/HorizonPanorama.h"
#include "world/scene/SceneSounds.h"
#include "world/scene/WaterSurface.h"

namespace {

bool isPartObject(const SceneObject& o) {
    return o.type() == ObjectType::BODY || o.type() == ObjectType::BULLET || o.type() == ObjectType::MISSILE;
}

bool isWater(int type) {
    return type == int(ObjectType::WATER) || type == int(ObjectType::WATER_REF);
}

// dynamic_cast<Part*> with the answer for each object type remembered: the
// step asks it of every dynamic object three times, and a scene holds a few
// types only. Types past the table are cast every time.
Part* partOf(SceneObject* o) {
    if (!o) return nullptr;
    struct Known {
        const std::type_info* type;
        bool part;
    };
    thread_local std::array<Known, 16> known{};
    thread_local size_t count = 0;
    const std::type_info* type = &typeid(*o);
    for (size_t i = 0; i < count; ++i)
        if (known[i].type == type) return known[i].part ? static_cast<Part*>(o) : nullptr;
    Part* p = dynamic_cast<Part*>(o);
    if (count < known.size()) known[count++] = {type, p != nullptr};
    return p;
}

// A dynamic object without a body of its own counts as awake.
bool bodyEnabled(SceneObject& o) {
    Part* p = partOf(&o);
    return !p || dBodyIsEnabled(p->body());
}

Vec3 worldZAxis(const Part& p) {
    dVector3 z;
    dBodyVectorToWorld(p.body(), 0, 0, 1, z);
    return toVec3(z);
}

void setVector(dVector3 out, Vec3 v) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
    out[3] = 0;
}

bool spheresTouch(const SceneObject& a, const SceneObject& b) {
    float reach = a.radius() + b.radius();
    return vec3LengthSq(a.centre() - b.centre()) <= reach * reach;
}

}  // namespace

std::unique_ptr<PhysicsScene> PhysicsScene::create(RenderContext& context, const LandscapeLoadOptions& options,
                                                   std::string landscapeFolder, std::string& error) {
    std::unique_ptr<OdeWorld> world = OdeWorld::create(error);
    if (!world) return nullptr;
    return std::unique_ptr<PhysicsScene>(
        new PhysicsScene(std::move(world), context, options, std::move(landscapeFolder)));
}

PhysicsScene::PhysicsScene(std::unique_ptr<OdeWorld> world, RenderContext& context,
                           const LandscapeLoadOptions& options, std::string landscapeFolder)
    : Scene(context, options, std::move(landscapeFolder)), world_(std::move(world)) {
    for (int i = 0; i < kPilotSlots; ++i) startSlot_[size_t(i)] = i;
}

PhysicsScene::~PhysicsScene() {
    // Parts go while their world still holds their bodies.
    aircraft_.clear();
}

// --- Aircraft ------------------------------------------------------------------

Aircraft* PhysicsScene::createAircraft() {
    if (aircraftCount() >= kMaxAircraft) return nullptr;
    aircraft_.push_back(std::make_unique<Aircraft>());
    return aircraft_.back().get();
}

void PhysicsScene::removeAircraft(Aircraft* aircraft) {
    auto it = std::find_if(aircraft_.begin(), aircraft_.end(),
                           [aircraft](const std::unique_ptr<Aircraft>& a) { return a.get() == aircraft; });
    if (it == aircraft_.end()) return;
    if ((*it)->inScene()) --pilotCount_;
    aircraft_.erase(it);
}

// --- The step ------------------------------------------------------------------

void PhysicsScene::step(float dt) {
    ++stepCounter_;
    markStage(StepStage::Aircraft);
    wind().update(dt);
    stepAircraft(dt);
    markStage(StepStage::Objects);
    advanceObjects(dt);
    advanceWaterWaves(*this, dt);
    refileDynamicObjects();
    // Aircraft parts are tested with their aircraft below.
    for (int i = 0; i < dynamicCount(); ++i) {
        SceneObject* o = dynamicObject(i);
        Part* p = partOf(o);
        if (p && p->aircraft() && !p->detached()) o->setNeverCollides(true);
    }
    markStage(StepStage::Collision);
    collideFreeObjects();
    collideAircraftWithGrids();
    // Only the flags set for the aircraft tests go: other objects keep theirs.
    for (const std::unique_ptr<Aircraft>& a : aircraft_)
        for (int i = 0; i < a->partCount(); ++i) a->part(i)->setNeverCollides(false);
    collideAircraftPairs();
    collideAircraftWithTerrain();
    markStage(StepStage::OdeStep);
    worldStep(dt);
    markStage(StepStage::Matrices);
    updateAircraftMatrices(dt);
    updateFreeMatrices();
    markStage(StepStage::Done);
}

void PhysicsScene::stepAircraft(float dt) {
    for (const std::unique_ptr<Aircraft>& a : aircraft_) {
        Vec3 p = a->position();
        a->step(dt, {0, 0, 0}, wind().airDensityFactor(p.x, p.y, p.z) * kSeaLevelDensity);
    }
}

void PhysicsScene::advanceObjects(float dt) {
    // Objects that finish here are deleted by the scene when the loop ends.
    newMarkGeneration();
    forEachMovingObject([dt](SceneObject& o) {
        if (o.dynamic()) o.advance(dt);
    });
}

void PhysicsScene::refileDynamicObjects() {
    ObjectGrid* grid = dynamicGrid();
    if (!grid) return;
    awake_.clear();
    for (int i = 0; i < dynamicCount(); ++i) {
        SceneObject* o = dynamicObject(i);
        if (bodyEnabled(*o)) awake_.push_back(o);
    }
    // Refiling leaves each cell's list as the awake objects covering it, the
    // last refiled first, then the others as they were. When the grid is
    // untouched since the last refile of the same awake objects in the same
    // order, and none of them changes cells, that is the list it holds.
    bool same = grid->identity() == refiledGrid_ && grid->changes() == refiledChanges_ && awake_ == refiled_;
    for (size_t i = 0; same && i < awake_.size(); ++i) same = grid->filedInRange(*awake_[i]);
    if (!same) {
        for (SceneObject* o : awake_) {
            grid->remove(*o);
            grid->insert(*o);
        }
    }
    refiled_.swap(awake_);
    refiledGrid_ = grid->identity();
    refiledChanges_ = grid->changes();
}

void PhysicsScene::collideFreeObjects() {
    forEachDynamicObject([this](SceneObject& o) {
        if (o.dynamicIndex() < 0 || !o.collisionBody() || o.neverCollides() || !bodyEnabled(o)) return;
        int staticRange[4] = {-1, -1, -1, -1};
        int dynamicRange[4] = {-1, -1, -1, -1};
        if (ObjectGrid* grid = dynamicGrid())
            grid->collideNeighbours(*this, o, dynamicRange[0], dynamicRange[1], dynamicRange[2], dynamicRange[3]);
        if (ObjectGrid* grid = staticGrid())
            grid->collideNeighbours(*this, o, staticRange[0], staticRange[1], staticRange[2], staticRange[3]);
        terrainContacts(o);
        if (ObjectGrid* grid = staticGrid()) grid->clearMarks(staticRange[0], staticRange[1], staticRange[2], staticRange[3]);
        if (ObjectGrid* grid = dynamicGrid())
            grid->clearMarks(dynamicRange[0], dynamicRange[1], dynamicRange[2], dynamicRange[3]);
    });
}

void PhysicsScene::terrainContacts(SceneObject& object) {
    TerrainHeightGrid* terrain = terrainGrid();
    CollisionBody* body = object.collisionBody();
    if (!terrain || !body) return;
    ContactArrays arrays = buffer_.arrays();
    if (!terrain->bodyContacts(arrays, *body) || arrays.count == 0) return;
    if (Part* part = dynamic_cast<Part*>(&object))
        addContacts(part, nullptr, arrays.points, arrays.normals, arrays.depths, arrays.count, 0);
    object.onContacts(arrays.points, arrays.normals, arrays.depths, arrays.count, nullptr);
}

void PhysicsScene::collideAircraftWithGrids() {
    for (const std::unique_ptr<Aircraft>& a : aircraft_) {
        if (ObjectGrid* grid = dynamicGrid()) collideAircraft(*grid, *a);
        if (ObjectGrid* grid = staticGrid()) collideAircraft(*grid, *a);
    }
}

void PhysicsScene::collideAircraft(ObjectGrid& grid, Aircraft& aircraft) {
    Part* main = aircraft.part(0);
    if (!main) return;
    int c0, c1, r0, r1;
    grid.cellRange(c0, c1, r0, r1, main->centre().x, main->centre().z, main->radius());
    // The range is not clamped; only the cells of the grid hold objects.
    int firstColumn = std::max(c0, 0), lastColumn = std::min(c1, grid.columns() - 1);
    int firstRow = std::max(r0, 0), lastRow = std::min(r1, grid.rows() - 1);
    // Candidates are gathered first: a pair test may take objects out of
    // these cells.
    candidates_.clear();
    const uint32_t generation = markGeneration();
    for (int row = firstRow; row <= lastRow; ++row)
        for (int column = firstColumn; column <= lastColumn; ++column)
            for (ObjectListNode* n = grid.cellObjects(column, row); n; n = n->next) {
                SceneObject* o = n->object;
                if (!o || o->neverCollides() || o->pairMark(generation)) continue;
                o->setPairMark(generation);
                candidates_.push_back(o);
            }
    for (SceneObject* o : candidates_) {
        if (o->objectIndex() < 0 || !spheresTouch(*main, *o)) continue;
        for (int i = 0; i < aircraft.partCount(); ++i) {
            Part* p = aircraft.part(i);
            p->setNeverCollides(false);
            collidePair(*p, *o);
            p->setNeverCollides(true);
        }
    }
    if (firstColumn <= lastColumn && firstRow <= lastRow) grid.clearMarks(firstColumn, firstRow, lastColumn, lastRow);
}

void PhysicsScene::collideAircraftPairs() {
    for (size_t i = 0; i < aircraft_.size(); ++i) {
        Aircraft& a = *aircraft_[i];
        if (a.wrecked() || !a.part(0)) continue;
        for (size_t j = i + 1; j < aircraft_.size(); ++j) {
            Aircraft& b = *aircraft_[j];
            if (b.wrecked() || !b.part(0) || !spheresTouch(*a.part(0), *b.part(0))) continue;
            for (int pa = 0; pa < a.partCount(); ++pa)
                for (int pb = 0; pb < b.partCount(); ++pb)
                    if (a.part(pa)->canCollideWith(*b.part(pb))) collidePair(*a.part(pa), *b.part(pb));
        }
    }
}

void PhysicsScene::collideAircraftWithTerrain() {
    TerrainHeightGrid* terrain = terrainGrid();
    if (!terrain) return;
    for (const std::unique_ptr<Aircraft>& a : aircraft_) {
        Part* main = a->part(0);
        if (!main) continue;
        if (!a->wrecked()) {
            Vec3 c = main->centre();
            float x = terrain->wrapX(c.x), z = terrain->wrapZ(c.z);
            Plane plane = terrain->planeAt(x, z);
            plane.d += terrain->bumpOffset(x, z);
            // Far enough above the terrain plane: no part can touch it.
            if (plane.a * x + plane.b * c.y + plane.c * z + plane.d >= main->radius()) continue;
        }
        for (int i = 0; i < a->partCount(); ++i) {
            Part* p = a->part(i);
            if (p->collisionBody() && dBodyIsEnabled(p->body())) terrainContacts(*p);
        }
    }
}

void PhysicsScene::worldStep(float dt) {
    dWorldQuickStep(world_->world(), dt);
    for (const std::unique_ptr<Aircraft>& a : aircraft_) a->checkParts();
    dJointGroupEmpty(world_->contactGroup());
}

void PhysicsScene::updateAircraftMatrices(float dt) {
    for (const std::unique_ptr<Aircraft>& a : aircraft_) {
        a->updateJoints(dt, true);
        a->updatePartMatrices();
        a->updateCollisionShapes();
    }
}

void PhysicsScene::updateFreeMatrices() {
    for (int i = 0; i < dynamicCount(); ++i) {
        Part* p = partOf(dynamicObject(i));
        if (!p || p->aircraft() || !dBodyIsEnabled(p->body())) continue;
        p->updateRenderMatrix();
        p->updateCollisionShape();
    }
}

// --- Pairs and contacts ------------------------------------------------------

void PhysicsScene::collidePair(SceneObject& a, SceneObject& b) {
    lastContactCount_ = 0;
    if (&a == &b || a.type() == ObjectType::CHKPNT || b.type() == ObjectType::CHKPNT) return;
    Part* pa = dynamic_cast<Part*>(&a);
    Part* pb = dynamic_cast<Part*>(&b);
    if (a.type() == ObjectType::BODY && b.type() == ObjectType::BODY && pa && pb && pa->aircraft() &&
        pa->aircraft() == pb->aircraft())
        return;
    if (!a.canCollideWith(b)) return;
    ContactArrays arrays = buffer_.arrays();
    if (isWater(int(b.type()))) {
        WaterSurface* water = b.waterSurface();
        if (!a.collisionBody() || !water) return;
        water->bodyContacts(*a.collisionBody(), arrays);
    } else {
        if (!a.collisionBody() || !b.collisionBody()) return;
        a.collisionBody()->sweepContacts(arrays, *b.collisionBody());
    }
    if (arrays.count < 1) return;
    addContacts(isPartObject(a) ? pa : nullptr, isPartObject(b) ? pb : nullptr, arrays.points, arrays.normals,
                arrays.depths, arrays.count, int(b.type()));
    a.onContacts(arrays.points, arrays.normals, arrays.depths, arrays.count, &b);
    arrays.negateNormals();
    b.onContacts(arrays.points, arrays.normals, arrays.depths, arrays.count, &a);
}

namespace {

// The missile's hit test and the pickup's touch test may cancel a call.
bool vetoed(Part* a, Part* b) {
    for (Part* side : {a, b}) {
        if (!side) continue;
        PartType t = side->partType();
        if ((t == PartType::Missile || t == PartType::Pickup) && !side->acceptsContact(side == a ? b : a)) return true;
    }
    return false;
}

// A bullet hitting an aircraft breaks it apart for the bullet's owner; one
// driven from the network takes no contact at all (false).
bool bulletHits(Part* a, Part* b) {
    for (Part* side : {a, b}) {
        if (!side || side->partType() != PartType::Bullet) continue;
        Part* hit = side == a ? b : a;
        Aircraft* target = hit ? hit->aircraft() : nullptr;
        if (!target) continue;
        if (target->networkDriven()) return false;
        target->raiseStatus(kStatusCrash);
        target->breakOffPart(0, side->bulletOwner());
        return true;
    }
    return true;
}

// The surface of one contact by water or by the materials; false when the
// materials match no rule.
bool chooseSurface(dContact& c, Part& a, Part* b, int mA, int mB, int otherType, float depth) {
    dSurfaceParameters& s = c.surface;
    if (isWater(otherType)) {
        a.setLastWaterDepth(depth);
        float speedSquared = vec3LengthSq(a.airflow());
        float floatVal = a.record().floatVal;
        if (floatVal > 2) {
            s.mode = dContactApprox1 | dContactSoftCFM | dContactBounce;
            s.mu = speedSquared * (depth + 1) * 0.1f + 0.01f;
            s.bounce = 0.1f;
            s.bounce_vel = 1.0f;
            s.soft_cfm = floatVal * 0.5f;
        } else {
            s.mode = dContactApprox1 | dContactSoftCFM | dContactBounce | dContactMu2 | dContactFDir1;
            s.mu = speedSquared * depth * 0.01f;
            s.mu2 = speedSquared * depth * 0.02f;
            s.bounce = 0.1f;
            s.bounce_vel = 1.0f;
            s.soft_cfm = floatVal;
            setVector(c.fdir1, worldZAxis(a));
        }
    } else if (mA == kMaterialHard || mB == kMaterialHard) {
        s.mode = dContactApprox1 | dContactBounce;
        s.mu = dInfinity;
        s.bounce = 0.5f;
        s.bounce_vel = 5.0f;
    } else if (mA == kMaterialWheel) {
        s.mode = dContactApprox1 | dContactBounce | dContactMu2 | dContactFDir1;
        s.mu = 0.2f;
        s.mu2 = 1.5f;
        s.bounce = 0.7f;
        s.bounce_vel = 0.5f;
        setVector(c.fdir1, worldZAxis(a));
    } else if (mB == kMaterialWheel) {
        s.mode = dContactApprox1 | dContactSoftCFM | dContactBounce | dContactMu2 | dContactFDir1;
        s.mu = 0.5f;
        s.mu2 = 1.2f;
        s.bounce = 0.6f;
        s.bounce_vel = 2.0f;
        s.soft_cfm = 0.005f;
        setVector(c.fdir1, worldZAxis(*b));
    } else if (mA == kMaterialOrdinary || mB == kMaterialOrdinary) {
        s.mode = dContactApprox1 | dContactBounce;
        s.mu = 2.0f;
        s.bounce = 0.2f;
        s.bounce_vel = 2.0f;
    } else {
        return false;
    }
    return true;
}

}  // namespace

void PhysicsScene::addContacts(Part* a, Part* b, const Vec3* points, const Vec3* normals, const float* depths,
                               int count, int otherType) {
    lastContactCount_ = 0;
    // Normals point towards a; when only b is a part the sides swap, and so
    // must the normals.
    float normalSign = 1;
    if (!a && b) {
        std::swap(a, b);
        normalSign = -1;
    }
    if (count <= 0 || !a) return;
    dBodyID bodyA = a->rootBody();
    dBodyID bodyB = b ? b->rootBody() : nullptr;
    if (bodyA == bodyB) return;
    int mA = a->material();
    int mB = b ? b->material() : kMaterialOrdinary;
    count = std::min(count, kMaxContacts);
    if (vetoed(a, b) || !bulletHits(a, b)) return;

    for (int i = 0; i < count; ++i) {
        // A contact that does not touch is no contact.
        if (!(depths[i] > 0)) continue;
        dContact c{};
        if (!chooseSurface(c, *a, b, mA, mB, otherType, depths[i])) return;
        if (isWater(otherType) && a->record().floatVal <= 2 && a->aircraft())
            a->applyWaterForces(depths[i], points[i], count);
        Vec3 normal = normals[i] * normalSign;
        Vec3 at = points[i];
        // A wheel touches at the bottom of its sphere, under its centre.
        if (mA == kMaterialWheel) {
            float r = a->collisionBody() ? a->collisionBody()->radius() : 0.0f;
            at = a->bodyPosition() - normal * r;
        }
        setVector(c.geom.pos, at);
        setVector(c.geom.normal, normal);
        c.geom.depth = depths[i];

        dJointID joint = dJointCreateContact(world_->world(), world_->contactGroup(), &c);
        dJointAttach(joint, bodyA, bodyB);
        contacts_[size_t(lastContactCount_)] = c;
        contactJoints_[size_t(lastContactCount_)] = joint;
        ++lastContactCount_;
        a->addContactFeedback(joint, 1);
        tieToAircraft(*a);
        if (b) {
            b->addContactFeedback(joint, 2);
            tieToAircraft(*b);
        }
    }
}

void PhysicsScene::tieToAircraft(Part& part) {
    Aircraft* owner = part.aircraft();
    if (!part.record().useColl || part.detached() || !owner) return;
    // A part with a body of its own stays tied to its aircraft while its
    // contacts act this step.
    Part* anchor = part.parent();
    if (!anchor || !anchor->record().useColl) anchor = owner->part(0);
    if (!anchor || anchor->body() == part.body()) return;
    dJointID ball = dJointCreateBall(world_->world(), world_->contactGroup());
    dJointAttach(ball, anchor->body(), part.body());
    Vec3 p = part.bodyPosition();
    dJointSetBallAnchor(ball, p.x, p.y, p.z);
}

// --- Start grid -------------------------------------------------------------

StartPoint PhysicsScene::startPoint(int pilot) {
    if (pilot < 0 || pilot >= kPilotSlots) return defaultStartPoint();
    int& slot = startSlot_[size_t(pilot)];
    if (slot < 0) return defaultStartPoint();
    int list = 0;
    Aircraft* a = pilot < aircraftCount() ? aircraft(pilot) : nullptr;
    if (a) {
        if (a->startListFlag()) list = 3;
        else if (a->startCategory() == 3) list = 1;
        else if (a->startCategory() == 2) list = 2;
    }
    if (startPointCount(list) == 0) list = 0;
    if (startPointCount(list) == 0) return defaultStartPoint();
    if (slot >= startPointCount(list)) slot = 0;
    return Scene::startPoint(list, slot);
}

void PhysicsScene::placeAllAtStart() {
    dRandSetSeed(1);
    for (int i = 0; i < pilotCount_ && i < aircraftCount(); ++i) placeAtStart(i);
}

void PhysicsScene::placeAtStart(int pilot) {
    if (pilot < 0 || pilot >= aircraftCount() || pilot >= kPilotSlots) return;
    Aircraft& a = *aircraft(pilot);
    a.reset();
    a.setPosition({0, 0, 0});
    a.updatePartMatrices();

    StartPoint sp = startPoint(pilot);
    Vec3 dir{sp.direction.x, 0, sp.direction.z};
    // A start facing straight up or down has no heading: it faces +z.
    dir = vec3LengthSq(dir) > 0 ? vec3Normalize(dir) : Vec3{0, 0, 1};

    Vec3 normal{0, 1, 0};
    float ground = 0;
    if (TerrainHeightGrid* terrain = terrainGrid()) ground = terrain->heightAndPlaneAt(normal, sp.position.x, sp.position.z);
    float water = waterHeight(sp.position);
    float low = a.lowestPoint();

    Matrix facing;
    matrixInverse(facing, nullptr, matrixLookAtLH({0, 0, 0}, dir, {0, 1, 0}));
    Matrix orientation = facing;
    Vec3 position;
    if (water > ground || !sp.enabled) {
        float y = sp.enabled ? water - low + 0.01f : sp.position.y - (low + 0.01f);
        position = {sp.position.x, y, sp.position.z};
    } else {
        Vec3 axis{normal.z, 0, -normal.x};
        float angle = std::acos(std::clamp(normal.y, -1.0f, 1.0f));
        if (vec3LengthSq(axis) > 0) orientation = facing * matrixRotationAxis(vec3Normalize(axis), angle);
        position = Vec3{sp.position.x, ground, sp.position.z} + normal * (-low * 1.001f);
    }
    a.setRotation(orientation);
    a.setPosition(position);
    a.setVelocity({0, 0, 0});
    a.setAngularVelocity({0, 0, 0});
    cameras_[size_t(pilot)].chaseEye = position - dir * 50.0f;
}

// --- Cameras -----------------------------------------------------------------

namespace {

constexpr float kRadToDeg = 57.29577951f;

// The offset target - eye turned about (d x h) toward the horizontal by
// `angle` radians (negative: away from it).
Vec3 turnTowardHorizon(Vec3 offset, Vec3 d, Vec3 h, float angle) {
    Vec3 axis = vec3Cross(d, h);
    if (vec3LengthSq(axis) <= 0) return offset;
    return vec3TransformNormal(offset, matrixRotationAxis(vec3Normalize(axis), angle));
}

// Elevation of the unit direction in radians (negative looking down), and
// its horizontal unit part; false when it has none.
bool elevationOf(Vec3 d, float& elevation, Vec3& h) {
    h = Vec3{d.x, 0, d.z};
    if (vec3LengthSq(h) <= 0) return false;
    h = vec3Normalize(h);
    elevation = std::acos(std::clamp(vec3Dot(d, h), -1.0f, 1.0f));
    if (d.y < 0) elevation = -elevation;
    return true;
}

}  // namespace

void PhysicsScene::limitElevation(const Vec3& eye, Vec3& target, float fieldOfView) {
    if (target.y <= eye.y) return;
    Vec3 offset = target - eye;
    if (vec3LengthSq(offset) <= 0) return;
    Vec3 d = vec3Normalize(offset), h;
    float e = 0;
    if (!elevationOf(d, e, h)) return;
    target = eye + turnTowardHorizon(offset, d, h, std::min(e, 0.4f * fieldOfView));
}

void PhysicsScene::clampViewToPanorama(const Vec3& eye, Vec3& target) {
    const HorizonPanorama* pano = panorama();
    if (!pano) return;
    Vec3 offset = target - eye;
    if (vec3LengthSq(offset) <= 0) return;
    Vec3 d = vec3Normalize(offset), h;
    float e = 0;
    if (!elevationOf(d, e, h)) return;
    float elevation = e * kRadToDeg;
    float halfView = view().fieldOfView * kRadToDeg * 0.5f;
    float low = pano->minPitch() + halfView, high = pano->maxPitch() - halfView;
    float held = std::clamp(elevation, low, std::max(low, high));
    if (held == elevation) return;
    // Turning toward the horizon by (elevation - held) lands on held.
    float sign = elevation >= 0 ? 1.0f : -1.0f;
    target = eye + turnTowardHorizon(offset, d, h, sign * (elevation - held) / kRadToDeg);
}

void PhysicsScene::updateCameras() {
    for (int i = 0; i < pilotCount_ && i < aircraftCount() && i < kPilotSlots; ++i) {
        Aircraft& a = *aircraft(i);
        Part* main = a.part(0);
        if (!main) continue;
        PilotCamera& cam = cameras_[size_t(i)];
        StartPoint sp = startPoint(i);
        Vec3 o = sp.position - sp.direction * 10.0f;
        const float ground = surfaceHeight(o.x, o.z);
        o.y = std::max(ground, objectTopAt(o)) + kEyeClearance;
        Vec3 p = a.position();
        const Matrix& world = main->worldMatrix();
        Vec3 fwd = vec3TransformNormal({0, 0, 1}, world);
        Vec3 up = vec3TransformNormal({0, 1, 0}, world);
        for (int v = 0; v < 4; ++v) {
            Vec3 eye = o, target = p, viewUp{0, 1, 0};
            switch (v) {
            case kViewObserver:
                limitElevation(eye, target, view().fieldOfView);
                clampViewToPanorama(eye, target);
                break;
            case kViewFollow: {
                float h = ground + kEyeClearance;
                Vec3 d{p.x - o.x, p.y - h, p.z - o.z};
                eye = Vec3{o.x, h, o.z} + d * 0.5f;
                float length = vec3Length(d);
                if (length > followDistance_) eye = p - d * (followDistance_ * 0.5f / length);
                break;
            }
            case kViewChase: {
                Vec3 goal = p - fwd * (0.5f * std::sqrt(chaseDistanceSquared_) * main->radius());
                goal.y += 1.5f;
                cam.chaseDelta = goal - cam.chaseEye;
                float u = chaseDistanceSquared_ > 0 ? vec3Length(cam.chaseDelta) / chaseDistanceSquared_ : 1.0f;
                cam.chaseEye += cam.chaseDelta * std::min(u, 1.0f);
                eye = cam.chaseEye;
                break;
            }
            case kViewCockpit:
                eye = vec3TransformCoord(a.eyePoint(), world);
                target = vec3TransformCoord({0, 0, 10}, world);
                viewUp = up;
                break;
            }
            keepAboveSurface(eye);
            PilotCameraView& out = cam.views[size_t(v)];
            out.eye = eye;
            out.target = target;
            out.up = viewUp;
            Vec3 dir = target - eye;
            out.direction = vec3LengthSq(dir) > 0 ? vec3Normalize(dir) : Vec3{0, 0, 1};
            out.view = matrixLookAtLH(eye, target, viewUp);
        }
    }
}

int PhysicsScene::nextCameraView(int pilot) {
    if (pilot < 0 || pilot >= kPilotSlots) return kViewCockpit;
    int& type = cameras_[size_t(pilot)].viewType;
    ++type;
    if (type > kViewCockpit) type = kViewChase;
    return type;
}

void PhysicsScene::renderEnvironmentMap(RenderContext& context, int pilot) {
    (void)context;
    if (pilot < 0 || pilot >= aircraftCount() || pilot >= kPilotSlots) return;
    Aircraft& a = *aircraft(pilot);
    Part* main = a.part(0);
    int mode = options().envMapMode;
    if (!main || (mode != 1 && mode != 2)) return;
    for (int i = 0; i < a.partCount(); ++i) a.part(i)->setNotDrawn(true);
    const PilotCamera& cam = cameras_[size_t(pilot)];
    if (mode == 1) {
        const PilotCameraView& v = cam.views[size_t(std::clamp(cam.viewType, 0, 3))];
        Matrix inverse;
        Vec3 up{0, 1, 0};
        if (matrixInverse(inverse, nullptr, v.view)) up = vec3TransformNormal(up, inverse);
        renderEnvironmentView(main->centre(), v.eye, up);
    } else {
        renderEnvironmentCube(main->centre());
    }
    for (int i = 0; i < a.partCount(); ++i) a.part(i)->setNotDrawn(false);
}

// --- Re-simulation ---------------------------------------------------------------

void PhysicsScene::freezeBodies() {
    for (int i = 0; i < dynamicCount(); ++i) {
        Part* p = dynamic_cast<Part*>(dynamicObject(i));
        if (!p) continue;
        p->setWasAwake(dBodyIsEnabled(p->body()) != 0);
        dBodyDisable(p->body());
    }
    for (const std::unique_ptr<Aircraft>& a : aircraft_) a->setPhysicsActive(false);
}

void PhysicsScene::unfreezeBodies() {
    for (int i = 0; i < dynamicCount(); ++i) {
        Part* p = dynamic_cast<Part*>(dynamicObject(i));
        if (p && p->wasAwake()) dBodyEnable(p->body());
    }
    for (const std::unique_ptr<Aircraft>& a : aircraft_) a->setPhysicsActive(true);
}

// --- Sounds and effects ----------------------------------------------------------

void PhysicsScene::updatePartSounds() {
    forEachObject([](SceneObject& o) {
        if (o.type() != ObjectType::BODY) return;
        if (Part* p = dynamic_cast<Part*>(&o)) p->updateSound3D();
    });
}

void PhysicsScene::stopAllSounds() {
    forEachObject([](SceneObject& o) {
        if (o.type() != ObjectType::BODY) return;
        if (Part* p = dynamic_cast<Part*>(&o)) p->stopSound();
    });
    if (sounds())
        for (int i = 0; i < sounds()->count(); ++i)
            if (Sound3D* s = sounds()->entry(i).sound.get()) s->stop();
}

void PhysicsScene::setSoundVolumes() {
    int engine = options().engineVolume, effects = options().soundVolume;
    for (const std::unique_ptr<Aircraft>& a : aircraft_) {
        for (int i = 0; i < a->partCount(); ++i) a->part(i)->setSoundVolume(engine);
        if (a->gunSound()) a->gunSound()->setVolume(effects);
    }
    if (sounds())
        for (int i = 0; i < sounds()->count(); ++i)
            if (Sound3D* s = sounds()->entry(i).sound.get()) s->setVolume(effects);
    forEachObject([effects](SceneObject& o) {
        Part* p = o.type() == ObjectType::BODY ? dynamic_cast<Part*>(&o) : nullptr;
        if (p && !p->aircraft()) p->setEffectsVolume(effects);
    });
}
