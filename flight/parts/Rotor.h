#pragma once
// A spinning lifting surface driven by an engine: a plane's propeller or a
// helicopter's main or tail rotor. It keeps the wing's polar machinery with
// a rotor polar and computes its forces on 10 stations of 4 blades every
// step; it turns at its engine's shaft speed over the gear ratio and hands
// the engine the blades' load torque and inertia; it sets the blade pitch
// from its inputs (fixed, variable, or collective and cyclic), holds a tail
// rotor's heading (role 7), applies the spinning rotor's precession, breaks
// off on a blade strike, and draws a blurred disc above a speed of 20.
#include <array>
#include <iosfwd>
#include <memory>

#include "flight/parts/Wing.h"

class Engine;

// The class block after the wing block.
struct RotorRecord {
    float minPitch = -3, dminPitch = -3, maxPitch = 7, dmaxPitch = 7;
    // 1 fixed-pitch propeller, 2 pitch from input 0, 3 collective and cyclic.
    int rotorMode = 1;
    float gearRatio = 1;
    // 0 damps and 2 couples the aircraft's pitch and roll rates; 1 and 3 are
    // their defaults.
    std::array<float, 4> procession{0.001f, 0.001f, 0, 0};
    std::array<float, 2> spareA{0, 0};
    // -1: the parent's index (set by the reader when the file says so).
    int engineIndex = 0;
    std::array<float, 2> spareB{0.25f, 0.25f};
    float cyclicRollGain = 7, cyclicPitchGain = 7, dcyclicRollGain = 7, dcyclicPitchGain = 7;
    float gyro = 1, dgyro = 1;
    bool gyroFlag = false;
    float gyroSensitivity = 4, dgyroSensitivity = 4;
    std::array<float, 2> offsetPitch{0, 0};
    float torqueFeedback = 0, dtorqueFeedback = 0;
    std::array<float, 2> torqueEffect{0.05f, 0.05f};
    std::array<float, 2> bladeStiffness{1, 1};
    std::array<float, 2> response{0, 0};
    float spinDirection = -1, dspinDirection = -1;
    // Inches.
    float propDiameter = 10, propPitch = 6, dpropDiameter = 10, dpropPitch = 6;
    // Set: the rotor neither strikes nor checks its structure.
    bool propsFlag = false;
    float sideDragEffect = 0.02f, dsideDragEffect = 0.02f;
    bool ductedFan = false;
    std::array<float, 2> windAdj{3, 3};
};

// Refuses a gear ratio of 0 (the rotor's speed divides by it).
bool readRotorRecord(TokenReader& reader, RotorRecord& out);
void writeRotorRecord(std::ostream& out, const RotorRecord& r);

// A propeller's blade from its diameter and pitch in inches.
struct PropellerGeometry {
    static constexpr int kStations = 10;
    float radius = 0;
    float rootChord = 0;
    float tipChord = 0;
    float area = 0;
    // Degrees, stations 1 to 10.
    std::array<float, kStations> twist{};
};
PropellerGeometry propellerGeometry(float diameterInches, float pitchInches);

// The cyclic response to an input: 2v / (1 + |v|).
inline float cyclicResponse(float v) { return 2 * v / (1 + (v < 0 ? -v : v)); }

class Rotor : public Wing {
public:
    static constexpr int kBlades = 4;
    static constexpr int kStations = 10;
    // Above this speed the disc is drawn instead of the blades.
    static constexpr float kDiscSpeed = 20;

    explicit Rotor(OdeWorld& world);
    ~Rotor() override;

    int readRecord(TokenReader& reader, Aircraft* aircraft, const Files& files) override;
    void writeRecord(std::ostream& out) const override;
    void storeDefaults() override;
    void restoreDefaults() override;
    std::unique_ptr<Part> cloneMirrored() override;
    void copyMirroredTo(Part& other) override;

    // Drag from the plain-part curve, lift from the wing's polar without
    // control increments.
    void aeroCoefficients(float& lift, float& drag, int& flag) override;
    void step(float dt) override;
    // The blade strike: a crash that breaks the rotor off.
    void checkStructure() override;
    void reset() override;
    void updateRenderMatrix() override;
    void draw(RenderContext& context) override;
    void updateLod() override;
    void updateCameraDistance(const Vec3& eye) override;

    void bladeGeometry(float inc, float di, float sweep);
    // Rotation about y by the blade angle.
    Matrix bladeMatrix() const;
    // The blade pitch of blade b on the helicopter path, degrees.
    float bladePitchOf(int blade);

    // The engine at engineIndex, or null when that part is not an engine.
    Engine* engine() const;
    RotorRecord& rotorRecord() { return rotor_; }
    const RotorRecord& rotorRecord() const { return rotor_; }
    float rotorSpeed() const { return rotorSpeed_; }
    void setRotorSpeed(float s) { rotorSpeed_ = s; }
    float bladeAngle() const { return bladeAngle_; }
    const std::array<float, kStations>& twist() const { return twist_; }
    float tailPitchOffset() const { return tailPitchOffset_; }
    bool discShown() const { return discShown_; }
    Mesh* discMesh() const { return discMesh_.get(); }
    // The propeller thrust along the part's axis in the last step (N).
    float lastThrust() const { return lastThrust_; }

private:
    void propellerForces(Engine& engine);
    void helicopterForces(Engine& engine);
    void tailRotorGyro(Engine& engine);
    void precession(Engine& engine);
    // Lift and drag of the wing (with control increments) or of the rotor.
    void coefficientsAt(float alpha, bool wingCoefficients, float& lift, float& drag);

    RotorRecord rotor_;
    std::unique_ptr<Mesh> discMesh_;
    Mesh* bladeMesh_ = nullptr;
    float rotorSpeed_ = 0;
    float bladeAngle_ = 0;
    float bladePitch_ = 0;
    float tailPitchOffset_ = 0;
    Vec3 headingReference_{0, 0, 1};
    std::array<float, kStations> twist_{};
    std::array<Vec3, kBlades> b0_{}, b1_{}, b2_{}, b3_{};
    bool discShown_ = false;
    float lastThrust_ = 0;
};
