#pragma once
// The computer pilot of one aircraft in a race. Every 20 ms step it senses
// its aircraft, steers towards the current course waypoint with values
// learned per waypoint, and writes four stick commands (roll, pitch, rudder,
// throttle) into channels 0 to 3 of the aircraft's mixer. The race copies the
// course's checkpoints into its waypoints and hands it the pilot's next
// checkpoint before every step.
//
// It learns per waypoint: a crash or an approach that misses the aim lowers
// the saved slow speed there and draws the working values anew; every lap
// damps the next lesson. Nothing clamps the commands beyond what each
// operation says, so roll may grow well past 1 after the turn factors.
//
// Deterministic: the only randomness is the game's one generator
// (randomDraw), drawn in a fixed order.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "flight/aircraft/AircraftPilot.h"
#include "platform/math/MathTypes.h"

struct AircraftFolders;
class Aircraft;
class Part;
class PhysicsScene;
class Pickup;

// The parameter file's values, in the file's order.
struct AiParams {
    float takeOffAngle = 65;
    float ailStrength = 900;
    float elevStrength = 900;
    float ruddStrength = 900;
    float stallSpeed = 12;
    float stallAOA = 10;
    float lookAheadTime = 2;
    float takeoffHeight = 4;
    float responseGap = 0.3f;
    float responseRate = 0.2f;
    float rollSensitivity = 40;
    float pitchSensitivity = 40;
    float rollGain = 1;
    float pitchGain = 2;
    float rollIgnoreRoll = 50;
    float rollIgnorePitch = 30;
    float turnDistance = 2;
    float waypointGroundAvoidance = 2;
    float attackGroundAvoidance = 10;
    float waypointStability = 0.2f;
    float combatStability = 0.2f;
    float criuseThrottle = 0;
    float lowAngleAdjust = 5;
    float throUpAngle = 10;
    float targetTimeOutMax = 3;
    float shootAngle = 2;
    float velocityHeightCo = 0.02f;
    float velocityTargetCo = 0.02f;
    float attackBubble = 10;
    float strikeVelocityBubble = 100;
    float maxStrikeVelocity = 10;
    int skillLevel = 3;
    float chicken = 20;
    float getOutLift = -1;
    float timeInAttackModeMax = 5;
    float gunMinRange = 5;
    float gunMaxRange = 60;
    float missileMinRange = 20;
    float missileMaxRange = 600;
    float missileReleasedTimeMax = 5;
    float shootTimeMax = 1;
};

// One waypoint's learned values, in the order of a course data record.
// The entries named unused are kept and restored but drive nothing.
struct WaypointValues {
    enum Index {
        kGroundClearance,
        kUnused1,
        kCruiseSpeedOffset,
        kSlowSpeedOffset,
        kHeadingDivisorOffset,
        kPitchDivisorOffset,
        kRollStabilityOffset,
        kResponseGapOffset,
        kResponseRateOffset,
        kUnused2,
        kUnused3,
        kAimBlendY,
        kUnused4,
        kUnused5,
        kAimBlendXZ,
        kSwitchRadiusOffset,
        kCount
    };
    std::array<float, kCount> v{};
    float& operator[](int i) { return v[static_cast<size_t>(i)]; }
    float operator[](int i) const { return v[static_cast<size_t>(i)]; }
};

// What the pilot senses and decides; the operations read and write these
// fields, so a test may set them and call one operation.
struct AiPilotState {
    Vec3 velocity, position, forward;
    float speed = 0;
    float heightAboveGround = 0;
    float lookAheadHeight = 0;
    float angleOfAttack = 0;
    float pitchAngle = 0, rollAngle = 0;
    int invertedSign = 1;
    float fuelPercent = 0;
    float restTime = 0;
    bool stuck = false;
    int mode = 0;
    int current = 0;
    float elevationError = 0, headingError = 0, aimDistance = 0;
    bool override = false;
    float roll = 0, pitch = 0, rudder = 0, throttle = 0;
    // Seconds since the current waypoint became current.
    float segmentTimer = 0;
    bool crashHandled = false;
    bool offCourseHandled = false;
    bool resetPending = true;
};

// The combat and pickup mode's own state. Nothing in a race enters that
// mode; tests drive it through chooseCombatMode and combatStep.
struct AiCombatState {
    Aircraft* target = nullptr;
    Aircraft* previousTarget = nullptr;
    // Indices into the pickup list; -1 none.
    int chosenPickup = -1;
    int lastChosenPickup = -1;
    int wantedKind = 0;
    bool pathFinished = true;
    bool breakOff = false;
    bool headOn = false;
    float closingSpeed = 0;
    float missileTimer = 0, gunTimer = 0, attackTimer = 0, evasionTimer = 0;
    // Set when the pilot would fire; nothing reads them, so it never fires.
    bool fireGuns = false, fireMissile = false;
    // Steps since the last draw of the evasion biases.
    int avoidCounter = 0;
    float rollBias = 0, pitchBias = 0;
    float previousRoll = 0, previousPitch = 0, previousRudder = 0, previousThrottle = 0;
};

class AiPilot : public AircraftPilot {
public:
    static constexpr int kModeTakeoff = 0;
    static constexpr int kModeAttack = 5;
    static constexpr int kModeWaypoints = 6;
    static constexpr int kMaxWaypoints = 256;
    static constexpr int kParamCount = 41;
    // Parameter and course files larger than this are refused unread.
    static constexpr size_t kMaxFileBytes = 256 * 1024;
    // Seconds at rest after which the pilot asks to be put back at the start.
    static constexpr float kStuckSeconds = 5;
    // What "tmp.txt" holds after a course file is read: the largest float.
    static constexpr const char* kTmpNoteText = "3.4028235e+38\n";

    AiPilot(PhysicsScene& scene, Aircraft& aircraft);

    // --- Files ----------------------------------------------------------------
    // NAME.ap in `folder`: 41 keyword-value pairs, keywords unchecked. A missing
    // file keeps the defaults (true); a damaged one (an early end, a value that
    // is no finite number, a sensitivity not above 0, over kMaxFileBytes) is
    // refused whole: defaults, false with the file and pair in `why`. Either
    // way the pilot is reset and the combat values drawn.
    bool loadParams(const std::string& folder, const std::string& name, std::string* why = nullptr);
    // Replacing write; false (the old file kept) when it cannot be written.
    bool saveParams(const std::string& folder, const std::string& name) const;
    // "ai<first>_<second>_.dat" in `folder`: up to 256 records of 16 saved
    // values, then the learning divisor; reading stops at the first value that
    // does not read. Then "tmp.txt" is written there (a failed write is ignored).
    void loadCourseData(const std::string& folder, int first, int second);
    bool saveCourseData(const std::string& folder, int first, int second) const;
    static std::string courseFileName(int first, int second);
    // The two readers on a file's text (`fileName` names it in errors).
    static bool parseParams(std::string_view text, const std::string& fileName, AiParams& out, std::string& why);
    // Fills `saved` record by record until a read fails; the divisor when
    // all 256 records read and it is a number of at least 1.
    static void parseCourseData(std::string_view text, const std::string& fileName, const AiParams& params,
                                std::array<WaypointValues, kMaxWaypoints>& saved, float& divisor);

    // --- Race -----------------------------------------------------------------
    void reset() override;
    // The scene's checkpoints become the waypoints (at most 256); a computer-
    // flown aircraft's mixer loses its expo.
    void setupWaypoints();
    // One step of dt seconds towards the race's target waypoint (a target
    // outside the waypoints means 0).
    void step(float dt, int targetWaypoint);
    void restoreWaypointValues(int waypoint);
    // Channels 0, 2, 1, 3 from the commands times their strengths, truncated.
    void writeMixer();
    // What writeMixer writes into mixer channel 0..3 (0 for any other).
    int channelCommand(int channel) const;

    // --- Flying (each acts on the state) -------------------------------------
    void sense(float dt);
    void isTakeoffComplete();
    void raceStep();
    void takeoff();
    void commandsFromErrors();
    void steerToWaypoint();
    void avoidGround(float clearance);
    bool probeSide(float distance, Vec3 point, float radius);
    void probeObstacles();
    void stabiliseRoll(float gain);
    void keepClearOfAircraft();
    void learnOffCourse();
    // --- Combat and pickups (reached only from these two) ---------------------
    // The pickups the pilot may choose from; the list must outlive the use.
    void setPickups(Pickup* const* pickups, int count);
    void chooseCombatMode();
    void combatStep(float dt);
    void choosePickup(float dt);
    void followWaypoint(float dt);
    void chooseTarget();
    void attack(float dt);
    void isTargetInAngle();
    void interceptPoint();
    void pursue(float dt);
    void evadeMissile(float dt);
    void avoidNearestAircraft();
    AiCombatState& combat() { return combat_; }
    const AiCombatState& combat() const { return combat_; }
    // The radius of a pickup path point; a waypoint counts as reached inside it.
    float waypointRadius(int i) const { return radii_[static_cast<size_t>(i)]; }

    // Degrees of a body-frame direction through part 0's angle of attack
    // (which they overwrite).
    float elevation(Vec3 body);
    float bearing(Vec3 body);

    // --- Access ---------------------------------------------------------------
    AiPilotState& state() { return state_; }
    const AiPilotState& state() const { return state_; }
    AiParams& params() { return params_; }
    const AiParams& params() const { return params_; }
    WaypointValues& working(int i) { return working_[static_cast<size_t>(i)]; }
    WaypointValues& saved(int i) { return saved_[static_cast<size_t>(i)]; }
    const WaypointValues& saved(int i) const { return saved_[static_cast<size_t>(i)]; }
    bool& probeFlag(int i) { return probeFlags_[static_cast<size_t>(i)]; }
    float learningDivisor() const { return divisor_; }
    void setLearningDivisor(float d) { divisor_ = d; }
    int waypointCount() const { return waypointCount_; }
    // Tests and tools place waypoints by hand; the count is cut to 256.
    void setWaypoints(const Vec3* points, int count);
    const Vec3& waypoint(int i) const { return waypoints_[static_cast<size_t>(i)]; }
    bool stuck() const { return state_.stuck; }
    // The combat values drawn after reading the parameter file.
    float pickupWeight() const { return pickupWeight_; }
    float targetWeight() const { return targetWeight_; }
    float targetSpread() const { return targetSpread_; }
    int firingInterval() const { return firingInterval_; }
    int firingStep() const { return firingStep_; }
    // Crashes and off-course lessons learned since construction.
    int crashesLearned() const { return crashesLearned_; }
    int offCourseLearned() const { return offCourseLearned_; }

    static WaypointValues workingDefaults();
    static WaypointValues savedDefaults();

private:
    // Steering needs a waypoint: a course without any steers at the point
    // sense sets 50 m ahead.
    int steerCount() const { return waypointCount_ > 0 ? waypointCount_ : 1; }
    int nextOf(int c) const { return c + 1 >= steerCount() ? 0 : c + 1; }
    int previousOf(int c) const { return c == 0 ? steerCount() - 1 : c - 1; }
    void waypointReached(int index);
    void learnCrash();
    void drawCombatValues();
    Part* mainPart() const;
    // The nearest other registered aircraft that is not wrecked; null none.
    Aircraft* nearestOtherAircraft(float& distanceSquared) const;
    // The angle in radians between the forward axis and the way to `point`.
    float angleOffNose(Vec3 point) const;
    // Pitch, roll and rudder from the errors, each clamped, as the pickup path flies.
    void commandsFromErrorsPlain();
    Vec3 toBody(Vec3 world) const;
    Vec3 toWorld(Vec3 body) const;

    PhysicsScene& scene_;
    Aircraft& aircraft_;
    AiPilotState state_;
    AiParams params_;
    std::array<Vec3, kMaxWaypoints> waypoints_{};
    int waypointCount_ = 0;
    std::array<WaypointValues, kMaxWaypoints> working_;
    std::array<WaypointValues, kMaxWaypoints> saved_;
    std::array<bool, kMaxWaypoints> probeFlags_;
    float divisor_ = 1;
    float pickupWeight_ = 0, targetWeight_ = 0, targetSpread_ = 0;
    int firingInterval_ = 0, firingStep_ = 0;
    int crashesLearned_ = 0, offCourseLearned_ = 0;
    AiCombatState combat_;
    std::array<float, kMaxWaypoints> radii_{};
    Pickup* const* pickups_ = nullptr;
    int pickupCount_ = 0;
};

// Sets the folders' pilot maker: every aircraft loadAircraft makes gets an
// AiPilot that has read its parameter file.
void useComputerPilots(AircraftFolders& folders);
