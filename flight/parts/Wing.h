#pragma once
// A lifting surface (main plane, tailplane, fin, control surface): a nine-
// point aerofoil polar corrected for the surface's span and taper, control
// inputs that add lift and drag, and its force applied at five stations
// along its own x axis. Rotor derives from it and reuses the polar, the
// geometry block and the coefficient lookup.
#include <array>
#include <iosfwd>
#include <memory>

#include "flight/parts/Part.h"
#include "world/scene/RandomWobble.h"

struct PolarPoint {
    float lift = 0;
    float drag = 0;
    float cm = 0;
    // Degrees.
    float angle = 0;
};

inline constexpr int kPolarPoints = 9;
using Polar = std::array<PolarPoint, kPolarPoints>;

// The class block of a wing in the physics file.
struct WingRecord {
    // Ordered by rising angle.
    Polar polar = defaultPolar();
    Polar defaults{};
    float span = 1, rootChord = 0.5f, tipChord = 0.5f;
    float dspan = 1, drootChord = 0.5f, dtipChord = 0.5f;
    // Per control input 0 and 1. thirdGain is kept and handed on; it never
    // changes a result.
    std::array<float, 2> liftGain{0.3f, 0.3f}, thirdGain{3, 3};
    std::array<float, 2> dliftGain{0.3f, 0.3f}, dthirdGain{3, 3};

    static Polar defaultPolar();
};

// The block after the common record, no keywords. With `checkPolar` a polar
// whose angles do not rise strictly, or whose point-5 lift is 0 (it divides
// the stall limits), is refused.
bool readWingRecord(TokenReader& reader, WingRecord& out, bool checkPolar);
void writeWingRecord(std::ostream& out, const WingRecord& r);

// 0.163, 0.01, 0.035, 0.11, 0.163 at the taper ratios 0, 0.25, 0.5, 0.75, 1,
// interpolated between them.
float inducedDragFactor(float taper);

// What the record's geometry and polar give the flight model.
struct WingShape {
    float area = 0.5f;
    float aspectRatio = 2;
    float taper = 1;
    // The induced angle of the finite wing at point 5's lift, degrees.
    float inducedAngle = 0;
    // (1 + inducedDragFactor(taper)) x 0.318: induced drag over lift^2 x aspect ratio.
    float inducedDragScale = (1 + 0.163f) * 0.318f;
    Polar working{};
    // The lift coefficient at every whole degree, index 0 = -90.
    std::array<float, 181> liftTable{};

    void derive(const WingRecord& r);
    // The working polar's lift curve through a Hermite spline (point 4 skipped).
    float liftAt(float alphaDegrees) const;
    // At the angle of attack (degrees, -180..180); Cm only for role 2.
    void coefficients(float alphaDegrees, float liftIncrement, float dragIncrement, int role, float& lift,
                      float& drag, float& cm) const;
};

class Wing : public Part {
public:
    explicit Wing(OdeWorld& world);

    int readRecord(TokenReader& reader, Aircraft* aircraft, const Files& files) override;
    void writeRecord(std::ostream& out) const override;
    void storeDefaults() override;
    void restoreDefaults() override;
    std::unique_ptr<Part> cloneMirrored() override;
    void copyMirroredTo(Part& other) override;

    // Input 0's effect (and the mean with input 1's when the part has two);
    // the flag is always 0.
    void aeroCoefficients(float& lift, float& drag, int& flag) override;
    // The same at a given angle of attack (degrees).
    void aeroCoefficientsAt(float alphaDegrees, float& lift, float& drag);
    // The control inputs' lift and drag increments as they stand: the same
    // for every angle of attack taken in one step.
    struct ControlIncrements {
        std::array<float, 2> lift{}, drag{};
        bool two = false;
    };
    ControlIncrements controlIncrements();
    void aeroCoefficientsAt(float alphaDegrees, const ControlIncrements& increments, float& lift, float& drag) const;
    void step(float dt) override;
    // At the part's stored angle of attack.
    void coefficients(float& lift, float& drag, float& cm, float thirdIncrement, float liftIncrement,
                      float dragIncrement) const;
    // Area, aspect ratio, taper, working polar and lift table from the record.
    void updateDerived();

    WingRecord& wingRecord() { return wing_; }
    const WingRecord& wingRecord() const { return wing_; }
    const WingShape& shape() const { return shape_; }
    float dragGain(int input) const { return dragGain_[size_t(input)]; }

protected:
    // The common record, then the wing block and the drag gains.
    int readWingPart(TokenReader& reader, Aircraft* aircraft, const Files& files, bool checkPolar);

    WingRecord wing_;
    WingShape shape_;
    std::array<float, 2> dragGain_{0.02f, 0.02f};
    RandomWobble wobble_;
};
