#pragma once
// An object a landscape scatters for aircraft to fly through: fuel,
// ammunition, repair, a teleport, a medal. It is a free part that never
// makes a physical contact: a touch raises a status code on the aircraft
// and records the pickup as its touched pickup. Taken (apply) it hides and
// shows again 30 s later. It spins and sparkles while shown.
//
// Written as a PICKUP line; a BODY object once read.
#include <array>
#include <iosfwd>
#include <memory>
#include <string>

#include "flight/parts/Part.h"

class Aircraft;
class EngineSound;
class ParticleEmitter;
class SoundDevice;

class Pickup : public Part {
public:
    static constexpr int kMaxPathPoints = 16;
    static constexpr float kReservationSeconds = 5;

    enum Kind : int { kFuel = 1, kAmmunition = 2, kRepair = 3, kTeleport = 5, kMedal = 7 };

    struct PathPoint {
        Vec3 point;
        float radius = 0;
    };

    explicit Pickup(OdeWorld& world);
    ~Pickup() override;

    bool readSceneLine(TokenReader& reader, Scene& scene) override;
    void writeSceneLine(std::ostream& out) const override;

    // The status code of the kind on the touching aircraft, and the pickup
    // as its touched pickup; always false (no physical contact).
    bool touch(Part* other);
    bool acceptsContact(Part* other) override { return touch(other); }
    // The effect of taking it: refuel, re-arm, repair, teleport; then the
    // burst and the pickup sound.
    virtual void apply(Aircraft& aircraft);
    // True while hidden and waiting; shown again once the time is up.
    virtual bool respawnTick(float dt);
    // Reservation, respawn, spin.
    void advance(float dt) override;
    void draw(RenderContext& context) override;
    void emitSparkles();
    // Ten burst particles at the pickup.
    void burst();
    // The part sound and the pickup sound from `folder` with `device`.
    virtual void loadSounds(SoundDevice* device, const std::string& folder);
    // The sounds come from the landscape's "sounds" folder with the scene
    // sounds' device.
    void onSceneLoaded() override;
    void setEffectsVolume(int volume) override;

    int kind() const { return kind_; }
    void setKind(int kind) { kind_ = kind; }
    int difficulty() const { return difficulty_; }
    void setDifficulty(int d) { difficulty_ = d; }
    int medal() const { return medal_; }
    void setMedal(int medal) { medal_ = medal; }
    const Vec3& targetPoint() const { return targetPoint_; }
    void setTargetPoint(Vec3 p) { targetPoint_ = p; }
    int pathCount() const { return pathCount_; }
    const PathPoint& pathPoint(int i) const { return path_[size_t(i)]; }
    float respawnTime() const { return respawnTime_; }
    float respawnTimer() const { return respawnTimer_; }
    float spinRate() const { return spinRate_; }
    float spinAngle() const { return spinAngle_; }
    float pickupRadius() const { return pickupRadius_; }
    bool reserved() const { return reserved_; }
    void reserve() {
        reserved_ = true;
        reservedTime_ = 0;
    }
    ParticleEmitter& burstEmitter() { return *burstEmitter_; }
    ParticleEmitter& sparkleEmitter() { return *sparkleEmitter_; }
    EngineSound* pickupSound() const { return pickupSound_.get(); }

protected:
    // The path after its keyword: a count (negative refused), then points;
    // those past 16 are read and dropped.
    bool readPath(TokenReader& reader);
    void writePath(std::ostream& out) const;
    // Common fields written under another type name.
    void writeCommonAs(std::ostream& out, ObjectType type) const;
    // The pickup sound played once where the pickup is.
    void playPickupSound();
    // The emitters' images, once the scene is known.
    virtual void makeQuads();
    static std::unique_ptr<EngineSound> loadEffect(SoundDevice* device, const std::string& folder,
                                                   const std::string& name);
    bool quadsMade_ = false;
    std::string pickupSoundName_ = "ammoclick.wav";
    std::unique_ptr<EngineSound> pickupSound_;

private:
    int kind_ = kFuel;
    int difficulty_ = 3;
    int medal_ = 0;
    Vec3 targetPoint_{0, 100, 0};
    std::array<PathPoint, kMaxPathPoints> path_{};
    int pathCount_ = 0;
    float respawnTime_ = 30;
    float respawnTimer_ = 0;
    float spinRate_ = 3;
    float spinAngle_ = 0;
    float pickupRadius_ = 2.03f;
    bool reserved_ = false;
    float reservedTime_ = 0;
    std::unique_ptr<ParticleEmitter> burstEmitter_;
    std::unique_ptr<ParticleEmitter> sparkleEmitter_;
};

// "noSound" in any letter case names no sound.
bool isNoSoundName(const std::string& name);
