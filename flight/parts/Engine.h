#pragma once
// The power source of an aircraft: a motor whose speed is integrated against
// a power curve and the load of the rotor or propeller it drives, a rocket
// that pushes directly, or a turbine that spools towards a throttle-set
// speed and pushes directly. It draws from a fuel tank part, smokes, shows
// its rocket glow while running and drives the pitch of its part sound.
#include <array>
#include <iosfwd>
#include <memory>

#include "flight/parts/AircraftEngine.h"
#include "flight/parts/Part.h"

class FuelTank;
class RocketGlow;

// The class block after the part record.
struct EngineRecord {
    // 2 fixed throttle, 3 self-starting, 4 rocket, 5 turbine; else a motor.
    int kind = 1;
    float maxRpm = 18000, dmaxRpm = 18000;
    // Horsepower.
    float power = 1, dpower = 1;
    // Read and written; drive nothing.
    float spare1 = 10, spare2 = 0.5f;
    float fuelRate = 1, dfuelRate = 1;
    int fuelTankIndex = 0;
    float idleRpm = 2000;
    float fixedThrottle = 1;
    float minThrottle = 0.1f, dminThrottle = 0.1f;
    float rocketThrust = 1, drocketThrust = 1;
    float turbineThrust = 5.9f, dturbineThrust = 5.9f;
    float spoolTime = 3, dspoolTime = 3;
    std::array<float, 5> powerCurve{0.5f, 0.8f, 0.95f, 1.0f, 0.8f};
    std::array<float, 5> dpowerCurve{0.5f, 0.8f, 0.95f, 1.0f, 0.8f};
    bool smoke = true;
    float scale = 0.1f, rate = 0.5f, age = 0.5f, damping = 0.005f, cone = 1, vel = 10, fade = 0.1f;
    Vec3 pos;
    Vec3 dir{0, 0, -1};
    // Written from the engine's inertias; read and ignored.
    float engIn[2] = {0.0002f, 0.0005f};
    int clutch = 0;
    bool bearing = false;
};

// Refuses a power or maximum rpm of 0 or less. `engIn`'s two values are
// read as words and not kept.
bool readEngineRecord(TokenReader& reader, EngineRecord& out);
void writeEngineRecord(std::ostream& out, const EngineRecord& r);

class Engine : public Part, public AircraftEngine {
public:
    // The file's idle rpm is replaced by this.
    static constexpr float kIdleRpm = 1000;
    // Above this speed (m/s) a motor does not start.
    static constexpr float kStartSpeedLimit = 1.8f;
    // A stick throttle above this starts a stopped engine.
    static constexpr float kStartThrottle = 0.1f;

    explicit Engine(OdeWorld& world);
    ~Engine() override;

    int readRecord(TokenReader& reader, Aircraft* aircraft, const Files& files) override;
    void writeRecord(std::ostream& out) const override;
    void storeDefaults() override;
    void restoreDefaults() override;
    std::unique_ptr<Part> cloneMirrored() override;
    void copyMirroredTo(Part& other) override;
    void step(float dt) override;
    // Under water deeper than 0.0002 the engine is lost as a crash.
    void checkStructure() override;
    void reset() override;
    void draw(RenderContext& context) override;

    // --- AircraftEngine ---------------------------------------------------
    Vec3 takeThrustVector() override;
    void failEngine() override;
    void setHeld(bool held) override;
    FuelTank* fuelTank() const override;

    // Refused above 1.8 m/s for kinds other than 3 and 4 (status 1).
    void start();
    void stop();
    float throttle();
    // Power in kW, speeds in rad/s and the inertia from power and maxRpm.
    void recompute();
    void addLoad(float torque, float ignored, float inertia);
    // The thrust this step's forces gave (world axes); the engine wash takes
    // it reversed, as the slipstream.
    void addThrust(Vec3 worldThrust);
    float speedPercent() const;
    float shaftPercent() const;
    // A fraction of full power at a speed (rad/s).
    float powerAt(float speed) const;
    void integrateSpeed(float dt, float throttle);
    void rocketStep(float dt);
    void turbineStep(float dt, float throttle);
    // Only while running, and not while held.
    void playSound() override;
    // While running and not held: the sound at the part with its pitch;
    // otherwise it stops.
    void updateSound3D() override;

    EngineRecord& engineRecord() { return engine_; }
    const EngineRecord& engineRecord() const { return engine_; }
    bool running() const { return running_; }
    bool held() const { return held_; }
    float speed() const { return speed_; }
    void setSpeed(float s) { speed_ = s; }
    float shaftSpeed() const { return shaftSpeed_; }
    void setShaftSpeed(float s) { shaftSpeed_ = s; }
    float maxSpeed() const { return maxSpeed_; }
    float idleSpeed() const { return idleSpeed_; }
    float powerKw() const { return powerKw_; }
    float engineInertia() const { return engineInertia_; }
    float loadInertia() const { return loadInertia_; }
    float loadTorque() const { return loadTorque_; }
    float lastTorque() const { return lastTorque_; }
    Vec3 partDirection() const { return partDir_; }
    RocketGlow* glow() const { return glow_; }
    // The engine holds its glow until the glow joins a scene's object list
    // (releaseGlow); from then on it only places it, and takes it out of the
    // scene when the engine goes.
    void setGlow(std::unique_ptr<RocketGlow> glow);
    std::unique_ptr<RocketGlow> releaseGlow();
    ParticleEmitter* smokeEmitter() const { return smoke_.get(); }

private:
    void emitSmoke(float throttle);
    void placeGlow();
    int aircraftKind() const;

    EngineRecord engine_;
    float powerKw_ = 0.7457f;
    float maxSpeed_ = 0;
    float idleSpeed_ = 0;
    float engineInertia_ = 0.0002f;
    float loadInertia_ = 0.0005f;
    float loadTorque_ = 0;
    float lastTorque_ = 0;
    float speed_ = 0;
    float shaftSpeed_ = 0;
    bool running_ = false;
    bool held_ = false;
    Vec3 partDir_{0, 0, -1};
    Vec3 thrust_;
    std::unique_ptr<ParticleEmitter> smoke_;
    bool smokeQuadMade_ = false;
    std::string folder_;
    RocketGlow* glow_ = nullptr;
    std::unique_ptr<RocketGlow> ownedGlow_;
};
