#include "tools/flightrun/FlightRun.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "engine/render/Mesh.h"
#include "engine/render/RenderContext.h"
#include "engine/system/Random.h"
#include "flight/aircraft/Aircraft.h"
#include "flight/aircraft/AircraftLoader.h"
#include "flight/parts/FuelTank.h"
#include "flight/parts/Part.h"
#include "flight/parts/PartJoint.h"
#include "flight/physics/PhysicsScene.h"
#include "platform/math/Maths.h"
#include "platform/system/TokenReader.h"

namespace {

std::string fixed(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", double(v));
    return text;
}

std::unique_ptr<Mesh> makeBox(RenderContext& context, Vec3 size) {
    Vec3 h = size * 0.5f;
    MeshVertex v[8];
    for (int i = 0; i < 8; ++i) {
        v[i].x = (i & 1) ? h.x : -h.x;
        v[i].y = (i & 2) ? h.y : -h.y;
        v[i].z = (i & 4) ? h.z : -h.z;
    }
    // Two triangles per face, clockwise seen from outside.
    const uint16_t indices[36] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                  2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    MeshMaterial material;
    Mesh* mesh = nullptr;
    if (failed(Mesh::createFromArrays(context, v, indices, 8, 36, &material, 1, &mesh))) return nullptr;
    return std::unique_ptr<Mesh>(mesh);
}

std::unique_ptr<Mesh> makeBox(RenderContext& context, float edge) { return makeBox(context, Vec3{edge, edge, edge}); }

// The diagonal inertia of a solid box.
Vec3 boxInertia(float mass, Vec3 size) {
    float k = mass / 12;
    return {k * (size.y * size.y + size.z * size.z), k * (size.x * size.x + size.z * size.z),
            k * (size.x * size.x + size.y * size.y)};
}

// One part of the rig: a box at `offset` in the model.
template <class PartClass = Part>
std::unique_ptr<PartClass> rigPart(OdeWorld& world, RenderContext& context, const char* name, Vec3 size, Vec3 offset,
                                   float mass) {
    auto part = std::make_unique<PartClass>(world);
    part->record().name = name;
    part->record().offset = offset;
    part->setOwnedMesh(makeBox(context, size));
    part->setMass(mass, boxInertia(mass, size));
    part->orientationFromAngles(0, 0, 0);
    return part;
}

std::unique_ptr<PartJoint> fixedJoint(Aircraft& aircraft, int child, Vec3 anchor) {
    auto joint = std::make_unique<PartJoint>();
    joint->setType(JointType::Fixed);
    joint->attach(aircraft, aircraft.part(0), aircraft.part(child));
    joint->setAnchor(anchor);
    joint->setAxis1({1, 0, 0});
    return joint;
}

std::unique_ptr<Mesh> makeGround(RenderContext& context, float height, float size) {
    float h = size * 0.5f;
    // Corners A (x0, z0), B (x0, z1), C (x1, z0), D (x1, z1); faces (A, B, C)
    // and (C, B, D), clockwise from above.
    MeshVertex v[4];
    v[0].x = -h, v[0].z = -h;
    v[1].x = -h, v[1].z = h;
    v[2].x = h, v[2].z = -h;
    v[3].x = h, v[3].z = h;
    for (MeshVertex& p : v) {
        p.y = height;
        p.ny = 1;
    }
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    MeshMaterial material;
    Mesh* mesh = nullptr;
    if (failed(Mesh::createFromArrays(context, v, indices, 4, 6, &material, 1, &mesh))) return nullptr;
    return std::unique_ptr<Mesh>(mesh);
}

void appendVec(std::ostringstream& out, const dReal* v, int n) {
    char text[40];
    for (int i = 0; i < n; ++i) {
        std::snprintf(text, sizeof text, " %.17g", double(v[i]));
        out << text;
    }
}

}  // namespace

std::unique_ptr<FlightRun> FlightRun::create(const FlightScript& script, std::string& error) {
    std::unique_ptr<FlightRun> run(new FlightRun());
    run->script_ = script;
    if (!run->build(error)) return nullptr;
    return run;
}

FlightRun::~FlightRun() {
    scene_.reset();
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

bool FlightRun::build(std::string& error) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/flightrun-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        error = "no folder for the generated meshes";
        return false;
    }
    folder_ = pattern;
    context_ = std::make_unique<RenderContext>(nullptr);
    seedRandom(script_.seed);
    scene_ = PhysicsScene::create(*context_, LandscapeLoadOptions{}, folder_, error);
    if (!scene_) return false;

    if (script_.hasGround) {
        std::string mesh = groundMesh(error);
        if (mesh.empty()) return false;
        auto ground = std::make_unique<SceneObject>();
        ground->setType(ObjectType::TER_SQUARE);
        std::string line = "ALPHA 0 0 0 " + mesh + " POS 0 0 0 OR 0 0 0 SC 1 1 1 TER 1 0 MISC 0 0 0 1";
        TokenReader reader(line, "ground");
        if (!ground->readSceneLine(reader, *scene_)) {
            error = reader.error();
            return false;
        }
        scene_->addObject(std::move(ground));
    }
    for (const FlightScript::Start& s : script_.starts) {
        StartPoint p;
        p.position = s.position;
        p.direction = s.direction;
        p.enabled = s.enabled;
        scene_->addStartPoint(p, s.list);
    }
    for (const FlightScript::Body& b : script_.bodies) {
        std::string mesh = boxMesh(b.edge, error);
        if (mesh.empty()) return false;
        auto part = std::make_unique<Part>(scene_->odeWorld());
        std::string line = "ALPHA 0 0 0 " + mesh + " POS " + fixed(b.position.x) + " " + fixed(b.position.y) + " " +
                           fixed(b.position.z) + " OR 0 0 0 SC 1 1 1 TER 1 0 MISC 1 0 0 1 MASS 1 MOI 1 1 1 MAT 2";
        TokenReader reader(line, b.name);
        if (!part->readSceneLine(reader, *scene_)) {
            error = reader.error();
            return false;
        }
        dBodyEnable(part->body());
        bodies_.push_back(part.get());
        bodyNames_.push_back(b.name);
        if (!scene_->addObject(std::move(part))) {
            error = "the scene is full";
            return false;
        }
    }
    for (const FlightScript::Pilot& p : script_.pilots) {
        if (!p.aircraftFolder.empty()) {
            Aircraft* loaded = loadAircraftFolder(p.aircraftFolder, error);
            if (!loaded) return false;
            pilots_.push_back(loaded);
            continue;
        }
        Aircraft* aircraft = scene_->createAircraft();
        if (p.rig) {
            buildRig(*aircraft);
            if (!aircraft->addToScene(*scene_)) {
                error = "no start slot is left for pilot " + p.name;
                return false;
            }
            pilots_.push_back(aircraft);
            continue;
        }
        auto part = std::make_unique<Part>(scene_->odeWorld());
        part->record().name = p.name;
        part->setOwnedMesh(makeBox(*context_, p.edge));
        part->setMass(p.mass, p.moi);
        part->orientationFromAngles(0, 0, 0);
        aircraft->addPart(std::move(part));
        aircraft->computeMainOffsets();
        aircraft->setPosition({0, 0, 0});
        aircraft->updatePartMatrices();
        aircraft->computeBounds();
        if (!aircraft->addToScene(*scene_)) {
            error = "no start slot is left for pilot " + p.name;
            return false;
        }
        pilots_.push_back(aircraft);
    }
    finishSceneLoad(*scene_);
    scene_->placeAllAtStart();
    return true;
}

void FlightRun::buildRig(Aircraft& aircraft) {
    OdeWorld& world = scene_->odeWorld();
    RenderContext& context = *context_;
    aircraft.addPart(rigPart(world, context, "fuselage", {0.16f, 0.16f, 1.2f}, {}, kRigMass));
    const Vec3 wheel{0.06f, 0.08f, 0.08f};
    const Vec3 wheels[3] = {{0, -0.2f, 0.4f}, {-0.2f, -0.2f, -0.05f}, {0.2f, -0.2f, -0.05f}};
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<Part> w = rigPart(world, context, "wheel", wheel, wheels[i], 0.05f);
        w->record().material = kMaterialWheel;
        w->record().maxForce = kRigWheelMaxForce;
        w->record().aeroOff = true;
        aircraft.addPart(std::move(w));
    }
    std::unique_ptr<Part> elevator = rigPart(world, context, "elevator", {0.4f, 0.01f, 0.1f}, {0, 0, -0.65f}, 0.02f);
    elevator->record().area = 0.04f;
    elevator->record().inputs[0] = {1, 1, false};
    elevator->record().inputCount = 1;
    aircraft.addPart(std::move(elevator));
    std::unique_ptr<FuelTank> tank = rigPart<FuelTank>(world, context, "tank", {0.06f, 0.06f, 0.1f}, {0, 0, 0.2f}, 0.1f);
    tank->record().aeroOff = true;
    aircraft.addPart(std::move(tank));
    for (int i = 1; i <= 3; ++i) aircraft.addJoint(fixedJoint(aircraft, i, wheels[i - 1]));
    // The elevator turns about its leading edge, trailing edge down for a
    // positive channel 1.
    std::unique_ptr<PartJoint> hinge = fixedJoint(aircraft, kRigElevator, {0, 0, -0.6f});
    hinge->addInput(1, 1);
    hinge->setMaxAngle(30);
    aircraft.addJoint(std::move(hinge));
    aircraft.addJoint(fixedJoint(aircraft, kRigTank, {0, 0, 0.2f}));
    aircraft.computeMainOffsets();
    aircraft.setPosition({0, 0, 0});
    aircraft.createJoints();
    aircraft.updatePartMatrices();
    aircraft.computeBounds();
}

Aircraft* FlightRun::loadAircraftFolder(const std::string& folder, std::string& error) {
    std::filesystem::path path = std::filesystem::absolute(folder).lexically_normal();
    if (path.has_filename() == false) path = path.parent_path();
    AircraftFolders folders;
    folders.programFolder = path.parent_path().parent_path().string();
    folders.models = path.parent_path().string();
    folders.context = context_.get();
    std::string why;
    Aircraft* aircraft = loadAircraft(*scene_, path.filename().string(), folders, why);
    if (!aircraft) error = "the aircraft " + folder + " does not load: " + why;
    return aircraft;
}

// The generated meshes are .x files named without an extension: a name
// without '.' has no lightmap for the scene to look for.
std::string FlightRun::boxMesh(float edge, std::string& error) {
    for (size_t i = 0; i < meshEdges_.size(); ++i)
        if (meshEdges_[i] == edge) return meshFiles_[i];
    std::string name = "box" + std::to_string(meshFiles_.size());
    std::unique_ptr<Mesh> mesh = makeBox(*context_, edge);
    if (!mesh || failed(mesh->saveX(folder_ + "/" + name))) {
        error = "the mesh " + name + " cannot be written";
        return {};
    }
    meshFiles_.push_back(name);
    meshEdges_.push_back(edge);
    return name;
}

std::string FlightRun::groundMesh(std::string& error) {
    std::string name = "ground";
    std::unique_ptr<Mesh> mesh = makeGround(*context_, script_.groundHeight, script_.groundSize);
    if (!mesh || failed(mesh->saveX(folder_ + "/" + name))) {
        error = "the ground mesh cannot be written";
        return {};
    }
    return name;
}

void FlightRun::step() {
    for (const FlightScript::Launch& l : script_.launches) {
        if (l.step != steps_ || l.pilot >= int(pilots_.size())) continue;
        Aircraft& a = *pilots_[size_t(l.pilot)];
        a.setPosition(a.position() - a.part(0)->record().centreOffset - a.part(0)->mainOffset() + Vec3{0, l.height, 0});
        const dReal* r = dBodyGetRotation(a.mainBody());
        a.setVelocity(Vec3{float(r[2]), float(r[6]), float(r[10])} * l.speed);
        a.setAngularVelocity({});
        a.enableBodies();
    }
    for (const FlightScript::ChannelCommand& c : script_.commands)
        if (c.step == steps_ && c.pilot < int(pilots_.size())) pilots_[size_t(c.pilot)]->mixer().setChannel(c.channel, c.value);
    scene_->step(kStepSeconds);
    scene_->updateCameras();
    ++steps_;
}

std::string FlightRun::stateText() const {
    std::ostringstream out;
    auto line = [&](const char* kind, const std::string& name, dBodyID b) {
        out << steps_ << " " << kind << " " << name << " pos";
        appendVec(out, dBodyGetPosition(b), 3);
        out << " quat";
        appendVec(out, dBodyGetQuaternion(b), 4);
        out << " vel";
        appendVec(out, dBodyGetLinearVel(b), 3);
        out << " avel";
        appendVec(out, dBodyGetAngularVel(b), 3);
        out << " enabled " << (dBodyIsEnabled(b) ? 1 : 0);
    };
    for (size_t i = 0; i < bodies_.size(); ++i) {
        line("body", bodyNames_[i], bodies_[i]->body());
        out << "\n";
    }
    for (size_t i = 0; i < pilots_.size(); ++i) {
        line("pilot", script_.pilots[i].name, pilots_[i]->mainBody());
        Aircraft& a = *pilots_[i];
        out << " status " << a.status().code << " wrecked " << (a.wrecked() ? 1 : 0) << " mixer";
        char text[40];
        for (int c = 0; c < ChannelMixer::kChannelCount; ++c) {
            std::snprintf(text, sizeof text, " %.9g", double(a.mixer().output(c)));
            out << text;
        }
        const PilotCamera& camera = scene_->camera(int(i));
        for (int v = 0; v < 4; ++v) {
            const Vec3& e = camera.views[size_t(v)].eye;
            std::snprintf(text, sizeof text, " eye%d", v);
            out << text;
            dReal eye[3] = {e.x, e.y, e.z};
            appendVec(out, eye, 3);
        }
        out << "\n";
        if (!script_.printParts) continue;
        for (int k = 0; k < a.partCount(); ++k) {
            Part& part = *a.part(k);
            line("part", script_.pilots[i].name + ":" + std::to_string(k) + ":" + part.record().name, part.body());
            out << " detached " << (part.detached() ? 1 : 0) << "\n";
        }
    }
    return out.str();
}

void FlightRun::printState(std::FILE* out) const { std::fputs(stateText().c_str(), out); }
