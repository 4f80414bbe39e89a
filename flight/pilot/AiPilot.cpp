#include "flight/pilot/AiPilot.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <unistd.h>
#include <vector>

#include "engine/system/Random.h"
#include "flight/aircraft/Aircraft.h"
#include "flight/aircraft/AircraftLoader.h"
#include "flight/aircraft/FolderNote.h"
#include "flight/parts/Part.h"
#include "flight/physics/Ode.h"
#include "flight/physics/PhysicsScene.h"
#include "flight/pickups/Missile.h"
#include "flight/pickups/Pickup.h"
#include "platform/math/Maths.h"
#include "platform/system/FileBytes.h"
#include "platform/system/TokenReader.h"
#include "world/scene/ObjectGrid.h"

namespace {

constexpr float kLargestFloat = std::numeric_limits<float>::max();
constexpr float kPi = 3.14159265358979f;

float clampUnit(float v) { return std::clamp(v, -1.0f, 1.0f); }

// (int) of a command times its strength; a value outside int (only a broken
// parameter file gives one) saturates instead of being undefined.
int truncateToInt(float v) {
    if (!std::isfinite(v)) return 0;
    if (v >= 2.0e9f) return 2000000000;
    if (v <= -2.0e9f) return -2000000000;
    return static_cast<int>(v);
}

// Truncated towards zero, as the original compares whole degrees.
int wholeDegrees(float v) { return truncateToInt(v); }

// v turned by `angle` radians about the unit `axis` (the rotation a row
// vector takes from a left-handed axis-angle matrix).
Vec3 rotateAbout(Vec3 v, Vec3 axis, float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    return v * c + vec3Cross(axis, v) * s + axis * (vec3Dot(axis, v) * (1 - c));
}

std::string joinPath(const std::string& folder, const std::string& file) {
    if (folder.empty()) return file;
    return folder.back() == '/' ? folder + file : folder + "/" + file;
}

// A temporary file beside `path`, flushed to disk, then renamed over it: the
// old file stays whole when anything fails, and the temporary goes.
bool writeDurably(const std::string& path, const std::string& text) {
    std::string temp = path + ".tmp" + std::to_string(::getpid());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const char* p = text.data();
    size_t left = text.size();
    bool ok = true;
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) std::remove(temp.c_str());
    return ok;
}

// Nine significant digits read back to the same float.
void appendFloat(std::string& out, float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(v));
    out += buffer;
}

struct ParamField {
    const char* keyword;
    float AiParams::* value;
};

// The 41 pairs in file order; skillLevel (an int) is number 32.
constexpr int kSkillLevelIndex = 31;
const ParamField kParamFields[AiPilot::kParamCount] = {
    {"takeOffAngle", &AiParams::takeOffAngle},
    {"ailStrength", &AiParams::ailStrength},
    {"elevStrength", &AiParams::elevStrength},
    {"ruddStrength", &AiParams::ruddStrength},
    {"stallSpeed", &AiParams::stallSpeed},
    {"stallAOA", &AiParams::stallAOA},
    {"lookAheadTime", &AiParams::lookAheadTime},
    {"takeoffHeight", &AiParams::takeoffHeight},
    {"responseGap", &AiParams::responseGap},
    {"responseRate", &AiParams::responseRate},
    {"rollSensitivity", &AiParams::rollSensitivity},
    {"pitchSensitivity", &AiParams::pitchSensitivity},
    {"rollGain", &AiParams::rollGain},
    {"pitchGain", &AiParams::pitchGain},
    {"rollIgnoreRoll", &AiParams::rollIgnoreRoll},
    {"rollIgnorePitch", &AiParams::rollIgnorePitch},
    {"turnDistance", &AiParams::turnDistance},
    {"waypointGroundAvoidance", &AiParams::waypointGroundAvoidance},
    {"attackGroundAvoidance", &AiParams::attackGroundAvoidance},
    {"waypointStability", &AiParams::waypointStability},
    {"combatStability", &AiParams::combatStability},
    {"criuseThrottle", &AiParams::criuseThrottle},
    {"lowAngleAdjust", &AiParams::lowAngleAdjust},
    {"throUpAngle", &AiParams::throUpAngle},
    {"targetTimeOutMax", &AiParams::targetTimeOutMax},
    {"shootAngle", &AiParams::shootAngle},
    {"velocityHeightCo", &AiParams::velocityHeightCo},
    {"velocityTargetCo", &AiParams::velocityTargetCo},
    {"attackBubble", &AiParams::attackBubble},
    {"strikeVelocityBubble", &AiParams::strikeVelocityBubble},
    {"maxStrikeVelocity", &AiParams::maxStrikeVelocity},
    {"skillLevel", nullptr},
    {"chicken", &AiParams::chicken},
    {"getOutLift", &AiParams::getOutLift},
    {"timeInAttackModeMax", &AiParams::timeInAttackModeMax},
    {"gunMinRange", &AiParams::gunMinRange},
    {"gunMaxRange", &AiParams::gunMaxRange},
    {"missileMinRange", &AiParams::missileMinRange},
    {"missileMaxRange", &AiParams::missileMaxRange},
    {"missileReleasedTimeMax", &AiParams::missileReleasedTimeMax},
    {"shootTimeMax", &AiParams::shootTimeMax},
};
// An empty line follows these pairs (1-based): the ends of the groups.
bool endsGroup(int number) { return number == 6 || number == 24 || number == 35; }

}  // namespace

// --- Construction -------------------------------------------------------------

WaypointValues AiPilot::workingDefaults() {
    WaypointValues w;
    w[WaypointValues::kCruiseSpeedOffset] = -40;
    w[WaypointValues::kSlowSpeedOffset] = -20;
    w[WaypointValues::kSwitchRadiusOffset] = -30;
    return w;
}

WaypointValues AiPilot::savedDefaults() {
    WaypointValues w;
    w[WaypointValues::kCruiseSpeedOffset] = -10;
    w[WaypointValues::kSlowSpeedOffset] = -5;
    w[WaypointValues::kSwitchRadiusOffset] = -30;
    return w;
}

AiPilot::AiPilot(PhysicsScene& scene, Aircraft& aircraft) : scene_(scene), aircraft_(aircraft) {
    working_.fill(workingDefaults());
    saved_.fill(savedDefaults());
    probeFlags_.fill(true);
}

void AiPilot::reset() {
    state_.mode = kModeTakeoff;
    state_.current = 0;
    state_.stuck = false;
    state_.restTime = 0;
    combat_.chosenPickup = -1;
}

void AiPilot::drawCombatValues() {
    pickupWeight_ = 0.005f * static_cast<float>(randomDraw() % 200);
    targetWeight_ = static_cast<float>(randomDraw() % 300) / 300.0f;
    targetSpread_ = 0.1f * static_cast<float>(randomDraw() % 50);
    params_.timeInAttackModeMax = 0.1f * static_cast<float>(randomDraw() % 100);
    firingInterval_ = randomDraw() % 50;
    firingStep_ = firingInterval_ / 20;
}

// --- Parameter file ---------------------------------------------------------------

bool AiPilot::parseParams(std::string_view text, const std::string& fileName, AiParams& out, std::string& why) {
    TokenReader reader(text, fileName);
    AiParams read;
    for (int i = 0; i < kParamCount; ++i) {
        const ParamField& field = kParamFields[i];
        bool ok = reader.skip(field.keyword) &&
                  (field.value ? reader.readFloat(read.*field.value, field.keyword)
                               : reader.readInt(read.skillLevel, field.keyword));
        if (!ok) {
            why = reader.error();
            return false;
        }
    }
    if (!(read.rollSensitivity > 0) || !(read.pitchSensitivity > 0)) {
        why = fileName + ": rollSensitivity and pitchSensitivity must be above 0";
        return false;
    }
    out = read;
    return true;
}

bool AiPilot::loadParams(const std::string& folder, const std::string& name, std::string* why) {
    const std::string fileName = name + ".ap";
    const std::string path = joinPath(folder, fileName);
    bool ok = true;
    std::string error;
    params_ = AiParams{};
    std::vector<uint8_t> bytes;
    if (readWholeFile(path, bytes, error, kMaxFileBytes) == RC_OK) {
        std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        ok = parseParams(text, fileName, params_, error);
    } else if (::access(path.c_str(), F_OK) == 0) {
        ok = false;
    }
    if (!ok) {
        std::fprintf(stderr, "%s\n", error.c_str());
        if (why) *why = error;
    }
    reset();
    drawCombatValues();
    return ok;
}

bool AiPilot::saveParams(const std::string& folder, const std::string& name) const {
    std::string text;
    for (int i = 0; i < kParamCount; ++i) {
        const ParamField& field = kParamFields[i];
        text += field.keyword;
        text += ' ';
        if (field.value)
            appendFloat(text, params_.*field.value);
        else
            text += std::to_string(params_.skillLevel);
        text += '\n';
        if (endsGroup(i + 1)) text += '\n';
    }
    return writeDurably(joinPath(folder, name + ".ap"), text);
}

// --- Course data -----------------------------------------------------------------

std::string AiPilot::courseFileName(int first, int second) {
    return "ai" + std::to_string(first) + "_" + std::to_string(second) + "_.dat";
}

void AiPilot::parseCourseData(std::string_view text, const std::string& fileName, const AiParams& params,
                              std::array<WaypointValues, kMaxWaypoints>& saved, float& divisor) {
    TokenReader reader(text, fileName);
    // One value; false (nothing stored) at the end or on anything that is
    // not a finite number.
    auto readValue = [&reader](float& out) {
        std::string_view token;
        return reader.next(token) && parseFloatToken(token, out);
    };
    for (int w = 0; w < kMaxWaypoints; ++w) {
        for (int k = 0; k < WaypointValues::kCount; ++k) {
            float v = 0;
            if (!readValue(v)) return;
            // An offset that would turn a divisor to 0 or below is a failed
            // read, so the pilot never divides by it.
            if (k == WaypointValues::kHeadingDivisorOffset && !(params.rollSensitivity + v > 0)) return;
            if (k == WaypointValues::kPitchDivisorOffset && !(params.pitchSensitivity + v > 0)) return;
            saved[static_cast<size_t>(w)][k] = v;
        }
    }
    float d = 0;
    if (readValue(d) && d >= 1) divisor = d;
}

void AiPilot::loadCourseData(const std::string& folder, int first, int second) {
    saved_.fill(savedDefaults());
    divisor_ = 1;
    const std::string fileName = courseFileName(first, second);
    std::vector<uint8_t> bytes;
    std::string error;
    if (readWholeFile(joinPath(folder, fileName), bytes, error, kMaxFileBytes) == RC_OK)
        parseCourseData(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), fileName,
                        params_, saved_, divisor_);
    writeFolderNote(joinPath(folder, "tmp.txt"), kTmpNoteText);
}

bool AiPilot::saveCourseData(const std::string& folder, int first, int second) const {
    std::string text;
    for (const WaypointValues& w : saved_) {
        for (int k = 0; k < WaypointValues::kCount; ++k) {
            if (k) text += ' ';
            appendFloat(text, w[k]);
        }
        text += '\n';
    }
    appendFloat(text, divisor_);
    text += '\n';
    return writeDurably(joinPath(folder, courseFileName(first, second)), text);
}

// --- Race ------------------------------------------------------------------

void AiPilot::setWaypoints(const Vec3* points, int count) {
    waypointCount_ = std::clamp(count, 0, kMaxWaypoints);
    for (int i = 0; i < waypointCount_; ++i) waypoints_[static_cast<size_t>(i)] = points[i];
}

void AiPilot::setupWaypoints() {
    waypointCount_ = std::min(scene_.checkpointCount(), kMaxWaypoints);
    for (int i = 0; i < waypointCount_; ++i) waypoints_[static_cast<size_t>(i)] = scene_.checkpoint(i)->position();
    if (aircraft_.computerFlown()) aircraft_.mixer().setExpoAll(false);
}

void AiPilot::restoreWaypointValues(int waypoint) {
    if (waypoint < 0 || waypoint >= kMaxWaypoints) return;
    WaypointValues& w = working_[static_cast<size_t>(waypoint)];
    w = saved_[static_cast<size_t>(waypoint)];
    w[WaypointValues::kGroundClearance] = std::clamp(w[WaypointValues::kGroundClearance], -4.0f, 4.0f);
}

void AiPilot::waypointReached(int index) {
    state_.segmentTimer = 0;
    // A wreck resting in takeoff mode reaches its target anew every step;
    // its crash is still learned once.
    if (!aircraft_.wrecked()) state_.crashHandled = false;
    state_.offCourseHandled = false;
    if (index == 0) divisor_ += 1;
    state_.current = index >= 0 && index < waypointCount_ ? index : 0;
    restoreWaypointValues(state_.current);
}

void AiPilot::learnCrash() {
    if (waypointCount_ == 0 || !aircraft_.wrecked() || state_.crashHandled || state_.offCourseHandled) return;
    state_.crashHandled = true;
    ++crashesLearned_;
    const int c = state_.current;
    saved_[static_cast<size_t>(previousOf(c))][WaypointValues::kSlowSpeedOffset] -= 4 / divisor_;
    saved_[static_cast<size_t>(c)][WaypointValues::kSlowSpeedOffset] -= 10 / divisor_;
    restoreWaypointValues(c);
    WaypointValues& w = working_[static_cast<size_t>(c)];
    const WaypointValues& s = saved_[static_cast<size_t>(c)];
    auto draw = [](int range) { return static_cast<float>(randomDraw() % range); };
    w[WaypointValues::kGroundClearance] = draw(10);
    w[WaypointValues::kSlowSpeedOffset] = draw(30);
    w[WaypointValues::kCruiseSpeedOffset] = draw(30);
    w[WaypointValues::kRollStabilityOffset] = draw(30) / 30.0f;
    w[WaypointValues::kUnused1] = draw(20);
    w[WaypointValues::kHeadingDivisorOffset] = s[WaypointValues::kHeadingDivisorOffset] + 0.1f * draw(10);
    w[WaypointValues::kPitchDivisorOffset] = s[WaypointValues::kPitchDivisorOffset] + 0.1f * draw(10);
    w[WaypointValues::kSwitchRadiusOffset] = -30;
    w[WaypointValues::kAimBlendXZ] = 0.01f * draw(100) - 0.5f;
    w[WaypointValues::kAimBlendY] = 0.01f * draw(100) - 0.5f;
}

void AiPilot::learnOffCourse() {
    if (waypointCount_ == 0 || state_.offCourseHandled) return;
    if (!((state_.aimDistance < 150 && state_.segmentTimer > 5) || state_.aimDistance < 50)) return;
    const int c = state_.current;
    saved_[static_cast<size_t>(previousOf(c))][WaypointValues::kSlowSpeedOffset] -= 2 / divisor_;
    saved_[static_cast<size_t>(c)][WaypointValues::kSlowSpeedOffset] -= 5 / divisor_;
    working_[static_cast<size_t>(c)][WaypointValues::kGroundClearance] = 1;
    state_.offCourseHandled = true;
    ++offCourseLearned_;
}

void AiPilot::step(float dt, int targetWaypoint) {
    if (aircraft_.partCount() == 0) return;
    state_.segmentTimer += dt;
    if (state_.resetPending) {
        state_.resetPending = false;
        aircraft_.mixer().setExpoAll(false);
        restoreWaypointValues(0);
    }
    const int target = targetWaypoint >= 0 && targetWaypoint < waypointCount_ ? targetWaypoint : 0;
    if (target != state_.current) waypointReached(target);
    if (!aircraft_.wrecked()) state_.crashHandled = false;
    learnCrash();

    state_.roll = state_.pitch = state_.rudder = state_.throttle = 0;
    combat_.fireGuns = combat_.fireMissile = false;
    sense(dt);
    isTakeoffComplete();
    raceStep();

    writeMixer();
}

void AiPilot::writeMixer() {
    ChannelMixer& mixer = aircraft_.mixer();
    for (int channel : {0, 2, 1, 3}) mixer.setChannel(channel, channelCommand(channel));
}

int AiPilot::channelCommand(int channel) const {
    switch (channel) {
    case 0: return truncateToInt(-(params_.ailStrength * state_.roll));
    case 1: return truncateToInt(params_.elevStrength * state_.pitch);
    case 2: return truncateToInt(state_.throttle * 1000);
    case 3: return truncateToInt(-(params_.ruddStrength * state_.rudder));
    default: return 0;
    }
}

// --- Body axes ---------------------------------------------------------------

Part* AiPilot::mainPart() const { return aircraft_.part(0); }

Vec3 AiPilot::toBody(Vec3 world) const {
    dVector3 out;
    dBodyVectorFromWorld(mainPart()->body(), world.x, world.y, world.z, out);
    return toVec3(out);
}

Vec3 AiPilot::toWorld(Vec3 body) const {
    dVector3 out;
    dBodyVectorToWorld(mainPart()->body(), body.x, body.y, body.z, out);
    return toVec3(out);
}

float AiPilot::elevation(Vec3 body) { return mainPart()->angleOfAttack(-body, {0, 1, 0}, {0, 0, 1}); }

float AiPilot::bearing(Vec3 body) { return mainPart()->angleOfAttack(-body, {-1, 0, 0}, {0, 0, 1}); }

// --- Flying ------------------------------------------------------------------

void AiPilot::sense(float dt) {
    AiPilotState& s = state_;
    s.velocity = aircraft_.velocity();
    s.speed = vec3Length(s.velocity);
    if (aircraft_.atRest()) {
        s.restTime += dt;
        if (s.restTime > kStuckSeconds) s.stuck = true;
    } else {
        s.stuck = false;
    }
    s.position = aircraft_.position();
    s.forward = toWorld({0, 0, 1});
    if (s.mode == kModeTakeoff || waypointCount_ == 0) waypoints_[0] = s.position + s.forward * 50.0f;

    const float x = s.position.x, z = s.position.z;
    float ground = std::max(std::max(scene_.surfaceHeight(x + 5, z + 5), scene_.surfaceHeight(x - 5, z - 5)),
                            std::max(scene_.surfaceHeight(x - 5, z + 5), scene_.surfaceHeight(x + 5, z - 5)));
    s.heightAboveGround = s.position.y - ground;
    Vec3 look = s.position + s.velocity * params_.lookAheadTime;
    s.lookAheadHeight = look.y - scene_.surfaceHeight(look.x, look.z);

    s.angleOfAttack = mainPart()->angleOfAttack(-mainPart()->airflow(), {0, 1, 0}, {0, 0, 1});
    s.pitchAngle = aircraft_.pitchAngle();
    s.rollAngle = aircraft_.rollAngle();
    // The roll angle stays within +-90, so upside down is read from the up axis.
    s.invertedSign = toWorld({0, 1, 0}).y < 0 ? -1 : 1;
    s.fuelPercent = aircraft_.fuelPercent();
}

void AiPilot::isTakeoffComplete() {
    if (state_.heightAboveGround < params_.takeoffHeight && state_.mode == kModeTakeoff) return;
    state_.mode = state_.speed >= 0.5f ? kModeWaypoints : kModeTakeoff;
}

void AiPilot::raceStep() {
    AiPilotState& s = state_;
    if (s.mode == kModeTakeoff) {
        takeoff();
        return;
    }
    const WaypointValues& w = working_[static_cast<size_t>(s.current)];
    commandsFromErrors();
    if (probeFlags_[static_cast<size_t>(s.current)]) probeObstacles();
    keepClearOfAircraft();
    stabiliseRoll(w[WaypointValues::kRollStabilityOffset] + params_.waypointStability);
    avoidGround(w[WaypointValues::kGroundClearance] + params_.waypointGroundAvoidance);

    const float h = s.headingError;
    if ((h < 0 && s.rollAngle > 0) || (h > 0 && s.rollAngle < 0)) {
        const float a = std::fabs(h);
        s.roll *= a < 20 ? 3.0f : a < 30 ? 2.0f : 0.5f;
    }
    if (s.aimDistance > 500 && std::fabs(h) < 45) {
        s.roll *= 0.4f;
        s.rudder *= 0.4f;
    }
}

void AiPilot::takeoff() {
    AiPilotState& s = state_;
    s.throttle = 1;
    s.current = 0;
    s.pitch = (s.pitchAngle - params_.takeOffAngle) * static_cast<float>(s.invertedSign) / params_.pitchSensitivity;
    steerToWaypoint();
    s.roll += s.rollAngle / params_.rollSensitivity;
}

void AiPilot::commandsFromErrors() {
    AiPilotState& s = state_;
    steerToWaypoint();
    const int c = s.current;
    const WaypointValues& w = working_[static_cast<size_t>(c)];
    float k = 0;
    const Vec3& here = waypoints_[static_cast<size_t>(c)];
    float ahead = vec3LengthSq(here - waypoints_[static_cast<size_t>(nextOf(c))]);
    float behind = vec3LengthSq(here - waypoints_[static_cast<size_t>(previousOf(c))]);
    if (ahead < 2500 || behind < 2500)
        k = 30;
    else if (ahead > 22500 && behind > 22500)
        k = -30;

    s.pitch = s.elevationError / (w[WaypointValues::kPitchDivisorOffset] + params_.pitchSensitivity);
    s.roll = s.headingError / (params_.rollSensitivity + w[WaypointValues::kHeadingDivisorOffset]);
    s.rudder = -s.roll;

    float v;
    const float slow = w[WaypointValues::kSlowSpeedOffset] + 40 - k;
    if (s.aimDistance > 150) {
        v = kLargestFloat;
    } else {
        v = w[WaypointValues::kCruiseSpeedOffset] + 50 - k;
        if (s.pitchAngle < -params_.throUpAngle) v = slow;
    }
    if (!s.override && s.aimDistance < 150 &&
        (std::abs(wholeDegrees(s.elevationError)) > 20 || std::abs(wholeDegrees(s.headingError)) > 20))
        v = slow;
    if (!(v > params_.stallSpeed)) v = params_.stallSpeed;
    s.throttle = v < s.speed ? -1.0f : 1.0f;
    s.roll = clampUnit(s.roll);
    s.pitch = clampUnit(s.pitch);
    s.rudder = clampUnit(s.rudder);
}

void AiPilot::steerToWaypoint() {
    AiPilotState& s = state_;
    const int c = s.current;
    const int next = nextOf(c);
    const WaypointValues& w = working_[static_cast<size_t>(c)];
    const Vec3& here = waypoints_[static_cast<size_t>(c)];
    const Vec3& there = waypoints_[static_cast<size_t>(next)];
    Vec3 aim = here - s.position;
    s.aimDistance = vec3Length(aim);
    bool switched = false;
    if (!s.offCourseHandled) {
        Vec3 e = there - here;
        e.x = std::clamp(e.x, -15.0f, 15.0f);
        e.z = std::clamp(e.z, -15.0f, 15.0f);
        e.y = std::clamp(e.y, -7.0f, 7.0f);
        aim = aim + Vec3{e.x * w[WaypointValues::kAimBlendXZ], e.y * w[WaypointValues::kAimBlendY],
                         e.z * w[WaypointValues::kAimBlendXZ]};
        s.aimDistance = vec3Length(aim);
        if (w[WaypointValues::kSwitchRadiusOffset] + 30 > s.aimDistance) {
            aim = there - s.position;
            s.aimDistance = vec3Length(aim);
            switched = true;
        }
    }
    Vec3 b = toBody(aim);
    s.elevationError = elevation(b);
    s.headingError = bearing(b);
    if (s.elevationError > -80 && s.elevationError < 0 && std::fabs(s.headingError) >= 10)
        s.elevationError /= std::fabs(s.headingError);
    if (s.elevationError > 90) s.elevationError = -150;
    if (s.angleOfAttack < -params_.stallAOA || s.angleOfAttack > params_.stallAOA)
        s.elevationError = s.headingError = 0;
    s.override = false;
    if (!switched && s.aimDistance > 2 && s.aimDistance < 150 &&
        (std::fabs(s.headingError) > 70 || std::fabs(s.elevationError) > 70)) {
        s.headingError = s.rollAngle;
        s.elevationError = static_cast<float>(s.invertedSign) * s.pitchAngle;
        s.override = true;
        avoidGround(50);
        learnOffCourse();
    }
}

void AiPilot::avoidGround(float h) {
    AiPilotState& s = state_;
    const float sign = static_cast<float>(s.invertedSign);
    const bool steering = s.override || s.aimDistance >= 100 || std::abs(wholeDegrees(s.elevationError)) > 29 ||
                          std::abs(wholeDegrees(s.headingError)) > 29;
    const float scale = steering ? 1.0f : 80.0f;
    const float clearance = s.aimDistance > 100 ? 2 * h : h;
    const float delta = clearance - s.lookAheadHeight;
    if (delta >= 0) {
        s.pitch -= sign * 4 * delta / (scale * params_.pitchSensitivity);
        s.roll += s.rollAngle * 0.5f * delta / (scale * params_.rollSensitivity);
    }
    if (s.heightAboveGround < clearance) {
        s.pitch -= 10 * (clearance - s.heightAboveGround) * sign / (scale * params_.pitchSensitivity);
        s.roll += s.rollAngle * 0.5f / (scale * params_.rollSensitivity);
        s.roll = clampUnit(s.roll);
        s.pitch = clampUnit(s.pitch);
    }
}

void AiPilot::stabiliseRoll(float g) {
    AiPilotState& s = state_;
    if (s.heightAboveGround > 6 && (std::fabs(s.headingError) > 4 || std::fabs(s.elevationError) > 10) &&
        std::fabs(s.rollAngle) < 80)
        g *= 0.1f;
    s.roll += s.rollAngle * (std::fabs(s.pitchAngle) > 40 ? 2 * g : g) / params_.rollSensitivity;
    s.roll = clampUnit(s.roll);
}

void AiPilot::probeObstacles() {
    AiPilotState& s = state_;
    if (s.aimDistance < 30) return;
    const float speed = vec3Length(s.velocity);
    if (!(speed > 0)) return;
    const Vec3 u = s.velocity / speed;
    static constexpr float kDistances[6] = {5, 10, 15, 20, 25, 35};
    for (float k : kDistances)
        if (probeSide(k, s.position + u * k, k < 12 ? 2.0f : 3.0f)) return;
}

bool AiPilot::probeSide(float d, Vec3 point, float r) {
    AiPilotState& s = state_;
    ObjectGrid* grid = scene_.staticGrid();
    if (1.5f * d >= s.aimDistance || !grid || !grid->sphereTouchesObject(point, r)) return false;
    const float angle = kPi * 0.16666667f;
    Vec3 side = rotateAbout(s.forward, vec3Normalize(toWorld({0, 1, 0})), angle);
    const float rollPush = grid->sphereTouchesObject(s.position + side * d, 2 * r) ? -90.0f : 90.0f;
    Vec3 up = rotateAbout(s.forward, vec3Normalize(toWorld({-1, 0, 0})), angle);
    const float pitchPush = grid->sphereTouchesObject(s.position + up * d, 2 * r) ? 90.0f : -90.0f;
    s.pitch = clampUnit(s.pitch + pitchPush);
    s.roll = clampUnit(s.roll + rollPush);
    return true;
}

void AiPilot::keepClearOfAircraft() {
    AiPilotState& s = state_;
    for (int i = 0; i < scene_.aircraftCount(); ++i) {
        Aircraft* other = scene_.aircraft(i);
        if (!other || other->partCount() == 0) continue;
        Vec3 d = other->position() - s.position;
        const float d2 = vec3LengthSq(d);
        if (!(d2 < 100)) continue;
        Vec3 b = toBody(d);
        float a1 = elevation(b);
        float a2 = bearing(b);
        if (!(std::fabs(a1) < 95 && std::fabs(a2) < 95)) continue;
        if (a1 < 0) a1 = -95 - a1;
        if (a2 < 0) a2 = -95 - a2;
        const float q = std::max(2.0f, std::min(s.aimDistance, 40.0f) * 0.25f);
        s.roll += a2 / (1.5f * d2 + params_.rollSensitivity) / q;
        s.pitch -= a1 / (1.5f * d2 + params_.pitchSensitivity) / q;
    }
}

// --- Combat and pickups ---------------------------------------------------------

void AiPilot::setPickups(Pickup* const* pickups, int count) {
    pickups_ = pickups;
    pickupCount_ = pickups ? std::max(count, 0) : 0;
}

Aircraft* AiPilot::nearestOtherAircraft(float& distanceSquared) const {
    Aircraft* best = nullptr;
    distanceSquared = kLargestFloat;
    for (int i = 0; i < scene_.aircraftCount(); ++i) {
        Aircraft* other = scene_.aircraft(i);
        if (!other || other == &aircraft_ || other->partCount() == 0 || other->wrecked()) continue;
        const float d2 = vec3LengthSq(other->position() - state_.position);
        if (d2 < distanceSquared) {
            distanceSquared = d2;
            best = other;
        }
    }
    return best;
}

float AiPilot::angleOffNose(Vec3 point) const {
    const Vec3 d = point - state_.position;
    const float length = vec3Length(d);
    if (!(length > 0)) return 0;
    return std::acos(std::clamp(vec3Dot(state_.forward, d / length), -1.0f, 1.0f));
}

void AiPilot::chooseCombatMode() {
    AiPilotState& s = state_;
    AiCombatState& k = combat_;
    if (s.heightAboveGround < params_.takeoffHeight && s.mode == kModeTakeoff) return;
    if (s.speed < 0.5f) {
        s.mode = kModeTakeoff;
        return;
    }
    if (s.mode == kModeWaypoints && !k.pathFinished) return;
    if (s.fuelPercent < 20) {
        s.mode = kModeWaypoints;
        k.wantedKind = Pickup::kFuel;
        return;
    }
    if (aircraft_.ammunition() <= 0 && aircraft_.storesUsed() == 0) {
        if (s.mode != kModeWaypoints) {
            s.mode = kModeWaypoints;
            k.wantedKind = Pickup::kAmmunition;
            k.chosenPickup = -1;
        }
        return;
    }
    if (aircraft_.storesPercent() < 90) {
        float aircraftD2 = 0;
        nearestOtherAircraft(aircraftD2);
        float pickupD2 = kLargestFloat;
        int nearest = -1;
        for (int i = 0; i < pickupCount_; ++i) {
            const Pickup* p = pickups_[i];
            if (!p || p->hidden() || p->reserved() || p->difficulty() > params_.skillLevel) continue;
            const float d2 = vec3LengthSq(p->bodyPosition() - s.position);
            if (d2 < pickupD2) {
                pickupD2 = d2;
                nearest = i;
            }
        }
        if (nearest >= 0) {
            k.wantedKind = pickups_[nearest]->kind();
            if (pickupD2 < aircraftD2) {
                s.mode = kModeWaypoints;
                k.chosenPickup = -1;
                return;
            }
        }
    }
    s.mode = kModeAttack;
    k.chosenPickup = -1;
    k.lastChosenPickup = -1;
}

void AiPilot::combatStep(float dt) {
    AiPilotState& s = state_;
    AiCombatState& k = combat_;
    if (s.mode == kModeTakeoff) {
        takeoff();
    } else if (s.mode == kModeAttack) {
        attack(dt);
        evadeMissile(dt);
        stabiliseRoll(params_.waypointStability);
        probeObstacles();
        avoidGround(params_.attackGroundAvoidance);
    } else if (s.mode == kModeWaypoints) {
        k.target = nullptr;
        choosePickup(dt);
        evadeMissile(dt);
        avoidNearestAircraft();
        stabiliseRoll(params_.waypointStability);
        if (s.current == 0) {
            probeObstacles();
            avoidGround(params_.waypointGroundAvoidance * std::min(0.1f * s.aimDistance, 1.0f));
            if (s.aimDistance > 100) {
                const float p = s.pitch;
                s.pitch = p > 0 ? (p + p * p) / 2 : (p - p * p) / 2;
            }
        } else {
            avoidGround(params_.waypointGroundAvoidance * 0.01f);
        }
    }
    // Roll and pitch beyond the gap move away from the last step's value at
    // most by the rate.
    const WaypointValues& w = working_[static_cast<size_t>(std::clamp(s.current, 0, kMaxWaypoints - 1))];
    const float gap = params_.responseGap + w[WaypointValues::kResponseGapOffset];
    const float rate = params_.responseRate + w[WaypointValues::kResponseRateOffset];
    auto limit = [gap, rate](float& v, float previous) {
        if ((v < -gap && v < previous) || (v > gap && v > previous)) v = std::clamp(v, previous - rate, previous + rate);
    };
    limit(s.roll, k.previousRoll);
    limit(s.pitch, k.previousPitch);
    k.previousRoll = s.roll;
    k.previousPitch = s.pitch;
    k.previousRudder = s.rudder;
    k.previousThrottle = s.throttle;
}

void AiPilot::choosePickup(float dt) {
    AiPilotState& s = state_;
    AiCombatState& k = combat_;
    if (k.chosenPickup < 0) {
        int best = -1;
        float bestDistance = kLargestFloat;
        for (int i = 0; i < pickupCount_; ++i) {
            const Pickup* p = pickups_[i];
            if (!p || p->kind() != k.wantedKind || i == k.lastChosenPickup || p->reserved() || p->hidden() ||
                !(p->difficulty() < params_.skillLevel))
                continue;
            const Vec3 point = p->pathCount() > 0 ? p->pathPoint(0).point : p->bodyPosition();
            float d = vec3Length(point - s.position);
            if (dynamic_cast<const Missile*>(p)) {
                if (aircraft_.mountCount() == 0) continue;
                d *= pickupWeight_;
            }
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        k.lastChosenPickup = best;
        if (best < 0) return;
        Pickup* chosen = pickups_[best];
        chosen->reserve();
        k.chosenPickup = best;
        if (chosen->pathCount() > 0) {
            waypointCount_ = std::min(chosen->pathCount(), kMaxWaypoints);
            for (int i = 0; i < waypointCount_; ++i) {
                waypoints_[static_cast<size_t>(i)] = chosen->pathPoint(i).point;
                radii_[static_cast<size_t>(i)] = chosen->pathPoint(i).radius;
            }
        } else {
            waypointCount_ = 1;
            waypoints_[0] = chosen->bodyPosition();
            radii_[0] = 1;
        }
        s.current = 0;
        k.pathFinished = false;
    }
    followWaypoint(dt);
}

void AiPilot::commandsFromErrorsPlain() {
    AiPilotState& s = state_;
    s.pitch = clampUnit(s.elevationError / params_.pitchSensitivity);
    const float roll = s.headingError / params_.rollSensitivity;
    s.roll = clampUnit(roll);
    s.rudder = clampUnit(-roll);
}

void AiPilot::followWaypoint(float dt) {
    AiPilotState& s = state_;
    AiCombatState& k = combat_;
    steerToWaypoint();
    commandsFromErrorsPlain();
    if (s.speed < params_.stallSpeed || s.aimDistance > 300 || s.pitchAngle > params_.throUpAngle)
        s.throttle = 1;
    else
        s.throttle = s.pitchAngle >= -params_.throUpAngle ? params_.criuseThrottle : -1.0f;
    const int c = std::clamp(s.current, 0, kMaxWaypoints - 1);
    if (s.aimDistance < radii_[static_cast<size_t>(c)] || (s.override && s.aimDistance < 30)) {
        if (++s.current >= waypointCount_) {
            k.pathFinished = true;
            s.current = 0;
            waypointCount_ = 0;
            k.chosenPickup = -1;
            s.mode = kModeTakeoff;
        }
    }
    if (s.current == 0 && (aircraft_.ammunition() > 0 || aircraft_.storesUsed() > 0) && k.wantedKind != Pickup::kFuel) {
        s.mode = kModeTakeoff;
        return;
    }
    k.missileTimer = dt;
}

void AiPilot::chooseTarget() {
    AiCombatState& k = combat_;
    k.previousTarget = k.target;
    if (k.target && !k.target->wrecked() && randomDraw() % 30 != 0) return;
    float d2 = 0;
    k.target = nearestOtherAircraft(d2);
}

void AiPilot::attack(float dt) {
    AiPilotState& s = state_;
    AiCombatState& k = combat_;
    chooseTarget();
    if (!k.target) return;
    isTargetInAngle();
    interceptPoint();
    pursue(dt);
    float window = params_.shootAngle;
    if (s.aimDistance < 20) window += (20 - s.aimDistance) * 0.5f;
    window *= 2;
    const bool storeAttached = aircraft_.storesUsed() > 0;
    if (storeAttached) window *= 10;
    if (k.missileTimer > 0) {
        k.missileTimer += dt;
        if (k.missileTimer > params_.missileReleasedTimeMax) k.missileTimer = 0;
    }
    if (k.gunTimer > 0) {
        k.gunTimer += dt;
        if (k.gunTimer > 0.2f * params_.shootTimeMax) k.gunTimer = 0;
    }
    k.breakOff = angleOffNose(k.target->position()) > 1.5f;
    if (!k.breakOff) {
        const Part* store = aircraft_.storesUsed() > 0 ? aircraft_.store(aircraft_.storesUsed() - 1) : nullptr;
        const auto* missile = dynamic_cast<const Missile*>(store);
        if (storeAttached && k.missileTimer == 0 && aircraft_.storeLockAngle() < 5 * window && missile &&
            missile->target() && missile->target() == k.target->part(0)) {
            k.fireMissile = true;
            k.missileTimer = 2;
        } else if (k.gunTimer == 0 && std::fabs(s.elevationError) < window && std::fabs(s.headingError) < window &&
                   params_.gunMinRange < s.aimDistance && s.aimDistance < params_.gunMaxRange) {
            k.fireGuns = true;
            k.gunTimer = dt;
        }
    }
    if (k.fireGuns && firingInterval_ != 0) {
        s.elevationError += static_cast<float>(firingStep_) - 0.2f * static_cast<float>(randomDraw() % firingInterval_);
        s.headingError += static_cast<float>(firingStep_) - 0.2f * static_cast<float>(randomDraw() % firingInterval_);
    }
    commandsFromErrorsPlain();
}

void AiPilot::isTargetInAngle() {
    AiPilotState& s = state_;
    AiCombatState& k = combat_;
    if (!k.target) return;
    const Vec3 tp = k.target->position(), tv = k.target->velocity();
    s.aimDistance = vec3Length(tp - s.position);
    k.closingSpeed = s.aimDistance - vec3Length((tp + tv) - (s.position + s.velocity));
    const float a = vec3Length(s.velocity), b = vec3Length(tv);
    const float cosine = a > 0 && b > 0 ? vec3Dot(s.velocity, tv) / (a * b) : 1.0f;
    k.headOn = std::acos(std::clamp(cosine, -1.0f, 1.0f)) > 120 * kPi / 180;
}

void AiPilot::interceptPoint() {
    AiPilotState& s = state_;
    AiCombatState& k = combat_;
    if (!k.target) return;
    s.current = 0;
    const Vec3 tp = k.target->position(), tv = k.target->velocity();
    const float r = std::min(s.aimDistance, 30.0f);
    const float lift = s.position.y < tp.y ? r * params_.velocityHeightCo : 0.0f;
    waypoints_[0] = tp + tv * (r * params_.velocityTargetCo) + Vec3{0, lift, 0};
    const bool tooClose = s.aimDistance < params_.attackBubble ||
                          (s.aimDistance < params_.strikeVelocityBubble && k.closingSpeed > params_.maxStrikeVelocity);
    s.throttle = tooClose ? -1.0f : 1.0f;
    if (s.speed < params_.stallSpeed) s.throttle = 1;
}

void AiPilot::pursue(float dt) {
    AiPilotState& s = state_;
    AiCombatState& k = combat_;
    k.breakOff = false;
    const Vec3 aim = waypoints_[0] - s.position;
    s.aimDistance = vec3Length(aim);
    const Vec3 b = toBody(aim);
    s.elevationError = elevation(b);
    s.headingError = bearing(b);
    k.attackTimer += dt;
    if (k.attackTimer > 10 * params_.timeInAttackModeMax) k.attackTimer = 0;
    if (s.elevationError > 90) s.elevationError = -150;
    const float sign = static_cast<float>(s.invertedSign);
    if (s.aimDistance < 200 && std::fabs(s.elevationError) > 20 && k.attackTimer > params_.timeInAttackModeMax) {
        s.headingError = 0;
        k.breakOff = true;
        s.elevationError = sign * params_.getOutLift;
    }
    if (k.headOn && s.aimDistance < params_.chicken) {
        s.elevationError = -90 * sign;
        s.headingError = 30 * sign;
    } else if (s.elevationError > -90 && s.elevationError < 90 && s.aimDistance < 0.1f * params_.chicken) {
        s.elevationError = -90 * sign;
        s.headingError = 30 * sign;
        s.throttle -= 1;
    }
    if (s.elevationError > -params_.lowAngleAdjust && s.elevationError < params_.lowAngleAdjust)
        s.elevationError *= params_.lowAngleAdjust;
}

void AiPilot::evadeMissile(float dt) {
    AiPilotState& s = state_;
    AiCombatState& k = combat_;
    const Part* part = mainPart();
    if (!part->missileHoming()) {
        k.evasionTimer = 0;
        return;
    }
    k.evasionTimer += dt;
    if (part->missileDistanceSquared() < 20000 && k.evasionTimer < 1) {
        s.roll = 0.2f;
        s.pitch = -0.8f * static_cast<float>(s.invertedSign);
    }
}

void AiPilot::avoidNearestAircraft() {
    AiPilotState& s = state_;
    AiCombatState& k = combat_;
    if (++k.avoidCounter > 100) {
        const int r1 = randomDraw();
        const int r2 = randomDraw();
        k.avoidCounter = -(r1 % 300);
        k.rollBias = 0.2f * static_cast<float>(r2 % 10) - 1;
        k.pitchBias = 0.2f * static_cast<float>(r1 % 5);
    }
    Aircraft* nearest = nullptr;
    float best = 10000;
    for (int i = 0; i < scene_.aircraftCount(); ++i) {
        Aircraft* other = scene_.aircraft(i);
        if (!other || other == &aircraft_ || other->partCount() == 0 || other == k.target || other->ammunition() <= 0 ||
            other->computerFlown())
            continue;
        const float d2 = vec3LengthSq(other->position() - s.position);
        if (d2 < best) {
            best = d2;
            nearest = other;
        }
    }
    if (!nearest || angleOffNose(nearest->position()) < 140 * kPi / 180) return;
    s.throttle += 0.2f;
    if (s.current == 0) {
        s.roll += (60 * k.rollBias + s.rollAngle) / params_.rollSensitivity;
        s.pitch -= k.pitchBias;
        s.throttle += 0.2f;
    }
    s.roll = clampUnit(s.roll);
    s.pitch = clampUnit(s.pitch);
    s.throttle = clampUnit(s.throttle);
}

void useComputerPilots(AircraftFolders& folders) {
    folders.makePilot = [](PhysicsScene& scene, Aircraft& aircraft, const std::string& name,
                           const std::string& folder) -> std::unique_ptr<AircraftPilot> {
        auto pilot = std::make_unique<AiPilot>(scene, aircraft);
        pilot->loadParams(folder, name);
        return pilot;
    };
}
