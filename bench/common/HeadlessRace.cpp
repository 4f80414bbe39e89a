#include "bench/common/HeadlessRace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "flight/aircraft/Aircraft.h"
#include "flight/aircraft/AircraftLoader.h"
#include "flight/parts/Part.h"
#include "flight/physics/FlightSceneMakers.h"
#include "flight/pilot/AiPilot.h"
#include "flight/pilot/RaceGeometry.h"
#include "world/scene/Precipitation.h"
#include "world/scene/LandscapeLoader.h"

namespace bench {

namespace {

std::string jsonText(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) >= 0x20) out += c;
    }
    return out;
}

double statusMb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(key);
    while (std::getline(in, line))
        if (line.compare(0, n, key) == 0) return std::atof(line.c_str() + n) / 1024.0;
    return -1;
}

// Fixed inputs for an aircraft without a computer pilot: full throttle and
// a gentle turn.
void holdFixedInputs(Aircraft& a) {
    a.mixer().setChannel(0, 100);
    a.mixer().setChannel(1, 0);
    a.mixer().setChannel(2, 1000);
    a.mixer().setChannel(3, 0);
}

}  // namespace

void printFigure(const std::string& figure, double value, const std::string& unit, const std::string& note) {
    std::printf("{\"figure\": \"%s\", \"value\": %.6g, \"unit\": \"%s\", \"note\": \"%s\"}\n", jsonText(figure).c_str(),
                value, jsonText(unit).c_str(), jsonText(note).c_str());
    std::fflush(stdout);
}

std::string distFolder(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--dist") == 0) return argv[i + 1];
    return SD_DIST_DIR;
}

double peakResidentMb() { return statusMb("VmHWM:"); }
double residentMb() { return statusMb("VmRSS:"); }

HeadlessRace::HeadlessRace() = default;

HeadlessRace::~HeadlessRace() {
    if (physics_) physics_->setStepStageMark(nullptr, nullptr);
}

bool HeadlessRace::loadLandscape(const std::string& dist, const std::string& name, int variant, std::string& error) {
    if (!::loadLandscape(context_, dist, name, variant, false, LandscapeLoadOptions{}, nullptr, flightSceneMakers(),
                         scene_, error))
        return false;
    physics_ = dynamic_cast<PhysicsScene*>(scene_.get());
    if (!physics_) {
        error = "the landscape did not load into a physics scene";
        return false;
    }
    return true;
}

bool HeadlessRace::loadAircraft(const std::string& dist, const std::string& model, int count, std::string& error) {
    AircraftFolders folders;
    folders.programFolder = dist;
    folders.context = &context_;
    useComputerPilots(folders);
    for (int i = 0; i < count; ++i) {
        Aircraft* a = ::loadAircraft(*physics_, model, folders, error);
        if (!a) return false;
        aircraft_.push_back(a);
        pilots_.push_back(dynamic_cast<AiPilot*>(a->pilot()));
        if (pilots_.back()) a->setComputerFlown(true);
    }
    targets_.assign(aircraft_.size(), 0);
    return true;
}

void HeadlessRace::placeOnGrid() {
    physics_->placeAllAtStart();
    placeBehindGrid();
    physics_->resetCheckpoints();
    startHeights_.clear();
    for (size_t i = 0; i < aircraft_.size(); ++i) {
        if (pilots_[i]) pilots_[i]->setupWaypoints();
        targets_[i] = 0;
        startHeights_.push_back(aircraft_[i]->position().y);
    }
    passed_ = 0;
}

void HeadlessRace::placeBehindGrid() {
    // The start points in use, and how many aircraft each already holds.
    std::vector<Vec3> points;
    std::vector<int> held;
    Vec3 heading{0, 0, 1};
    for (size_t i = 0; i < aircraft_.size(); ++i) {
        StartPoint sp = physics_->startPoint(static_cast<int>(i));
        if (i == 0 && sp.direction.x * sp.direction.x + sp.direction.z * sp.direction.z > 0) {
            float length = std::sqrt(sp.direction.x * sp.direction.x + sp.direction.z * sp.direction.z);
            heading = {sp.direction.x / length, 0, sp.direction.z / length};
        }
        size_t k = 0;
        while (k < points.size() && !(points[k].x == sp.position.x && points[k].z == sp.position.z)) ++k;
        if (k == points.size()) {
            points.push_back(sp.position);
            held.push_back(0);
        }
        if (held[k]++ == 0) continue;
        // A further copy of the grid, kRowGap behind the last row.
        float front = 0, back = 0;
        for (const Vec3& p : points) {
            float along = (p.x - points[0].x) * heading.x + (p.z - points[0].z) * heading.z;
            front = std::max(front, along);
            back = std::min(back, along);
        }
        const float shift = static_cast<float>(held[k] - 1) * (front - back + kRowGap);
        Vec3 at = aircraft_[i]->position();
        const float x = at.x - heading.x * shift, z = at.z - heading.z * shift;
        const float y = at.y + physics_->surfaceHeight(x, z) - physics_->surfaceHeight(at.x, at.z);
        aircraft_[i]->setPosition({x, y, z});
    }
}

int HeadlessRace::pilotCount() const {
    int n = 0;
    for (AiPilot* p : pilots_) n += p ? 1 : 0;
    return n;
}

float HeadlessRace::meanClimb() const {
    if (aircraft_.empty()) return 0;
    float sum = 0;
    for (size_t i = 0; i < aircraft_.size(); ++i) sum += aircraft_[i]->position().y - startHeights_[i];
    return sum / static_cast<float>(aircraft_.size());
}

uint64_t HeadlessRace::stateHash(uint64_t seed) const {
    uint64_t h = seed ^ 0xcbf29ce484222325ull;
    auto mix = [&h](const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
    };
    const int objects = physics_->objectCount();
    mix(&objects, sizeof objects);
    for (int i = 0; i < objects; ++i) {
        const SceneObject* o = physics_->object(i);
        mix(&o->worldMatrix(), sizeof(Matrix));
    }
    for (Aircraft* a : aircraft_)
        for (int i = 0; i < a->partCount(); ++i) {
            dBodyID b = a->part(i)->body();
            if (!b) continue;
            mix(dBodyGetPosition(b), 3 * sizeof(dReal));
            mix(dBodyGetQuaternion(b), 4 * sizeof(dReal));
            mix(dBodyGetLinearVel(b), 3 * sizeof(dReal));
            mix(dBodyGetAngularVel(b), 3 * sizeof(dReal));
        }
    return h;
}

void HeadlessRace::stepPilots() {
    for (size_t i = 0; i < aircraft_.size(); ++i) {
        if (!pilots_[i]) {
            holdFixedInputs(*aircraft_[i]);
            continue;
        }
        // A pilot stuck at rest is put back on its start slot.
        if (pilots_[i]->stuck()) {
            physics_->placeAtStart(static_cast<int>(i));
            ++resets_;
        }
        pilots_[i]->step(kStep, targets_[i]);
    }
}

void HeadlessRace::passCheckpoints() {
    const int count = physics_->checkpointCount();
    if (count == 0) return;
    for (size_t i = 0; i < aircraft_.size(); ++i) {
        SceneObject* next = physics_->checkpoint(targets_[i]);
        if (next && touchesObject(*aircraft_[i], *next)) {
            targets_[i] = (targets_[i] + 1) % count;
            ++passed_;
        }
    }
}

void HeadlessRace::step() {
    stepPilots();
    physics_->step(kStep);
    physics_->updateCameras();
    passCheckpoints();
}

void HeadlessRace::frame(float seconds) {
    physics_->updateObjects(seconds);
    const PilotCamera& camera = physics_->camera(0);
    physics_->updatePartSounds();
    physics_->updateSounds(camera.views[static_cast<size_t>(camera.viewType)].eye,
                           static_cast<int>(seconds * 1000 + 0.5f));
    if (Precipitation* weather = physics_->precipitation()) weather->update(seconds);
}

void HeadlessRace::markStage(void* user, StepStage stage) {
    static_cast<HeadlessRace*>(user)->marks_[static_cast<size_t>(stage)] = Clock::now();
}

void HeadlessRace::timedStep(StageTimes& times) {
    physics_->setStepStageMark(&HeadlessRace::markStage, this);
    Clock::time_point start = Clock::now();
    stepPilots();
    Clock::time_point piloted = Clock::now();
    physics_->step(kStep);
    physics_->updateCameras();
    Clock::time_point cameras = Clock::now();
    passCheckpoints();
    Clock::time_point end = Clock::now();
    physics_->setStepStageMark(nullptr, nullptr);

    auto at = [this](StepStage s) { return marks_[static_cast<size_t>(s)]; };
    times.pilots += secondsBetween(start, piloted);
    times.aircraft += secondsBetween(at(StepStage::Aircraft), at(StepStage::Objects));
    times.objects += secondsBetween(at(StepStage::Objects), at(StepStage::Collision));
    times.collision += secondsBetween(at(StepStage::Collision), at(StepStage::OdeStep));
    times.odeStep += secondsBetween(at(StepStage::OdeStep), at(StepStage::Matrices));
    times.matrices += secondsBetween(at(StepStage::Matrices), at(StepStage::Done));
    times.cameras += secondsBetween(piloted, at(StepStage::Aircraft)) + secondsBetween(at(StepStage::Done), cameras);
    times.checkpoints += secondsBetween(cameras, end);
}

}  // namespace bench
