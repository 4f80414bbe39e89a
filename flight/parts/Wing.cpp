#include "flight/parts/Wing.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "flight/aircraft/Aircraft.h"
#include "flight/parts/Aerodynamics.h"
#include "flight/parts/RecordText.h"
#include "platform/math/Maths.h"
#include "platform/system/TokenReader.h"

namespace {

// 57.3 / pi: the induced angle of a finite wing at a given lift, degrees.
constexpr float kInducedAngleScale = 18.24f;
constexpr float kInducedDragScale = 0.318f;
constexpr float kTaperRatios[5] = {0, 0.25f, 0.5f, 0.75f, 1.0f};
constexpr float kTaperFactors[5] = {0.163f, 0.01f, 0.035f, 0.11f, 0.163f};

float fold(float alpha) {
    if (alpha < -90) return -180 - alpha;
    if (alpha > 90) return 180 - alpha;
    return alpha;
}

int segmentOf(const Polar& p, float alpha) {
    for (int i = 0; i < kPolarPoints - 1; ++i)
        if (p[size_t(i)].angle <= alpha && alpha <= p[size_t(i + 1)].angle) return i;
    return kPolarPoints - 2;
}

bool readPoint(TokenReader& reader, PolarPoint& p) {
    return readRecordFloat(reader, p.lift, "a polar lift") && readRecordFloat(reader, p.drag, "a polar drag") &&
           readRecordFloat(reader, p.cm, "a polar Cm") && readRecordFloat(reader, p.angle, "a polar angle");
}

}  // namespace

Polar WingRecord::defaultPolar() {
    const float angle[kPolarPoints] = {-90, -45, -24, -10, 0, 10, 24, 45, 90};
    const float lift[kPolarPoints] = {0, -1, -1, -1.1f, 0, 1.1f, 1, 1, 0};
    const float drag[kPolarPoints] = {2, 1, 0.2f, 0.02f, 0.012f, 0.02f, 0.2f, 1, 2};
    Polar p{};
    for (int i = 0; i < kPolarPoints; ++i) p[size_t(i)] = {lift[i], drag[i], 0, angle[i]};
    return p;
}

bool readWingRecord(TokenReader& reader, WingRecord& out, bool checkPolar) {
    WingRecord r = out;
    for (int i = 0; i < kPolarPoints; ++i)
        if (!readPoint(reader, r.polar[size_t(i)]) || !readPoint(reader, r.defaults[size_t(i)])) return false;
    if (!readRecordFloat(reader, r.span, "a span") || !readRecordFloat(reader, r.rootChord, "a root chord") ||
        !readRecordFloat(reader, r.tipChord, "a tip chord") || !readRecordFloat(reader, r.dspan, "a span") ||
        !readRecordFloat(reader, r.drootChord, "a root chord") || !readRecordFloat(reader, r.dtipChord, "a tip chord"))
        return false;
    if (!readRecordFloat(reader, r.liftGain[0], "a lift gain") ||
        !readRecordFloat(reader, r.liftGain[1], "a lift gain") ||
        !readRecordFloat(reader, r.thirdGain[0], "a third gain") ||
        !readRecordFloat(reader, r.thirdGain[1], "a third gain") ||
        !readRecordFloat(reader, r.dliftGain[0], "a lift gain") ||
        !readRecordFloat(reader, r.dliftGain[1], "a lift gain") ||
        !readRecordFloat(reader, r.dthirdGain[0], "a third gain") ||
        !readRecordFloat(reader, r.dthirdGain[1], "a third gain"))
        return false;
    if (checkPolar) {
        for (int i = 0; i + 1 < kPolarPoints; ++i)
            if (!(r.polar[size_t(i)].angle < r.polar[size_t(i + 1)].angle))
                return reader.fail("the polar's angles do not rise at point " + std::to_string(i + 1));
        if (r.polar[5].lift == 0) return reader.fail("the polar's point 5 has no lift");
    }
    out = r;
    return true;
}

void writeWingRecord(std::ostream& out, const WingRecord& r) {
    for (int i = 0; i < kPolarPoints; ++i) {
        const PolarPoint& p = r.polar[size_t(i)];
        const PolarPoint& d = r.defaults[size_t(i)];
        out << recordNumber(p.lift) << " " << recordNumber(p.drag) << " " << recordNumber(p.cm) << " "
            << recordNumber(p.angle) << " " << recordNumber(d.lift) << " " << recordNumber(d.drag) << " "
            << recordNumber(d.cm) << " " << recordNumber(d.angle) << "\n";
    }
    out << recordNumber(r.span) << " " << recordNumber(r.rootChord) << " " << recordNumber(r.tipChord) << " "
        << recordNumber(r.dspan) << " " << recordNumber(r.drootChord) << " " << recordNumber(r.dtipChord) << " \n";
    out << recordNumber(r.liftGain[0]) << " " << recordNumber(r.liftGain[1]) << " " << recordNumber(r.thirdGain[0])
        << " " << recordNumber(r.thirdGain[1]) << " " << recordNumber(r.dliftGain[0]) << " "
        << recordNumber(r.dliftGain[1]) << " " << recordNumber(r.dthirdGain[0]) << " "
        << recordNumber(r.dthirdGain[1]) << "\n";
}

float inducedDragFactor(float taper) {
    if (taper < 0) taper = 0;
    if (taper >= 1) return kTaperFactors[4];
    for (int i = 0; i < 4; ++i) {
        if (taper <= kTaperRatios[i + 1]) {
            float s = (taper - kTaperRatios[i]) / (kTaperRatios[i + 1] - kTaperRatios[i]);
            return kTaperFactors[i] + s * (kTaperFactors[i + 1] - kTaperFactors[i]);
        }
    }
    return kTaperFactors[4];
}

void WingShape::derive(const WingRecord& r) {
    area = r.span * (r.rootChord + r.tipChord) / 2;
    aspectRatio = (r.span != 0 && area != 0) ? r.span * r.span / area : 0;
    aspectRatio = std::clamp(aspectRatio, 1.0f, 15.0f);
    taper = (r.tipChord != 0 && r.rootChord != 0) ? r.tipChord / r.rootChord : 0;
    if (taper > 1) taper = 1;
    if (taper < 0.3f) taper = 0.3f;
    const Polar& file = r.polar;
    inducedAngle = (1 + inducedDragFactor(taper)) * file[5].lift * kInducedAngleScale / aspectRatio;
    working = file;
    const float f = inducedAngle;
    // Without an induced angle there is nothing to limit or shift by.
    if (f != 0) {
        working[5].lift = std::min(working[5].lift, file[5].lift * file[5].angle / f);
        working[6].lift = std::min(working[6].lift, file[6].lift * file[6].angle / f);
        working[3].lift = std::max(working[3].lift, -(file[3].lift * file[3].angle / f));
        working[2].lift = std::max(working[2].lift, -(file[2].lift * file[2].angle / f));
    }
    working[2].angle -= f;
    working[3].angle -= f;
    working[5].angle += f;
    working[6].angle += f;
    working[1].angle -= f / 2;
    working[7].angle += f / 2;
    for (int j = 0; j <= 180; ++j) liftTable[size_t(j)] = liftAt(float(j - 90));
    inducedDragScale = (1 + inducedDragFactor(taper)) * kInducedDragScale;
}

float WingShape::liftAt(float alpha) const {
    alpha = fold(alpha);
    int i = segmentOf(working, alpha);
    int a = i, b = i + 1;
    if (i == 3 || i == 4) {
        a = 3;
        b = 5;
    }
    const PolarPoint& pa = working[size_t(a)];
    const PolarPoint& pb = working[size_t(b)];
    const PolarPoint& before = working[size_t(std::max(a - 1, 0))];
    const PolarPoint& after = working[size_t(std::min(b + 1, kPolarPoints - 1))];
    float ta = (pb.lift - before.lift) / 2;
    float tb = (after.lift - pa.lift) / 2;
    float width = pb.angle - pa.angle;
    float s = width != 0 ? (alpha - pa.angle) / width : 0;
    float s2 = s * s, s3 = s2 * s;
    return (2 * s3 - 3 * s2 + 1) * pa.lift + (s3 - 2 * s2 + s) * ta + (-2 * s3 + 3 * s2) * pb.lift + (s3 - s2) * tb;
}

void WingShape::coefficients(float alphaIn, float a, float b, int role, float& lift, float& drag, float& cm) const {
    float alpha = fold(alphaIn);
    int i = segmentOf(working, alpha);
    // Past the stall a control surface loses its grip.
    if ((i < 2 || i > 5) && alpha != 0) a = a / (0.05f * std::fabs(alpha));
    float at = alpha >= 90 ? -90 : alpha;
    float k = std::floor(at);
    int lo = std::clamp(int(k) + 90, 0, 180);
    int hi = std::min(lo + 1, 180);
    lift = liftTable[size_t(lo)] + (at - k) * (liftTable[size_t(hi)] - liftTable[size_t(lo)]) + a;
    const PolarPoint& p = working[size_t(i)];
    const PolarPoint& q = working[size_t(i + 1)];
    float width = q.angle - p.angle;
    float s = width != 0 ? (alpha - p.angle) / width : 0;
    drag = p.drag + s * (q.drag - p.drag);
    cm = role == 2 ? p.cm + s * (q.cm - p.cm) : 0;
    if (alphaIn < -90 || alphaIn > 90) lift *= 0.7f;
    drag += inducedDragScale * lift * lift / aspectRatio + std::fabs(b);
}

// --- Wing --------------------------------------------------------------------

Wing::Wing(OdeWorld& world) : Part(world) {
    setPartType(PartType::Wing);
    PartRecord& r = record();
    r.subtype = 4;
    r.inputCount = 2;
    r.inputs[0] = {7, 1, false};
    r.inputs[1] = {7, 1, false};
    r.liftCo = 1.2f;
    updateDerived();
}

int Wing::readWingPart(TokenReader& reader, Aircraft* aircraft, const Files& files, bool checkPolar) {
    int result = Part::readRecord(reader, aircraft, files);
    if (result != 0) return result;
    if (!readWingRecord(reader, wing_, checkPolar)) return Aircraft::kAddRefused;
    for (int i = 0; i < 2; ++i) dragGain_[size_t(i)] = 0.2f * wing_.liftGain[size_t(i)];
    return 0;
}

int Wing::readRecord(TokenReader& reader, Aircraft* aircraft, const Files& files) {
    int result = readWingPart(reader, aircraft, files, true);
    if (result == 0) updateDerived();
    return result;
}

void Wing::writeRecord(std::ostream& out) const {
    Part::writeRecord(out);
    writeWingRecord(out, wing_);
}

void Wing::updateDerived() {
    shape_.derive(wing_);
    record().area = shape_.area;
}

void Wing::storeDefaults() {
    Part::storeDefaults();
    wing_.defaults = wing_.polar;
    wing_.dspan = wing_.span;
    wing_.drootChord = wing_.rootChord;
    wing_.dtipChord = wing_.tipChord;
    for (int i = 0; i < std::min(record().inputCount, 2); ++i) {
        wing_.dliftGain[size_t(i)] = wing_.liftGain[size_t(i)];
        wing_.dthirdGain[size_t(i)] = wing_.thirdGain[size_t(i)];
    }
}

void Wing::restoreDefaults() {
    Part::restoreDefaults();
    wing_.polar = wing_.defaults;
    wing_.span = wing_.dspan;
    wing_.rootChord = wing_.drootChord;
    wing_.tipChord = wing_.dtipChord;
    for (int i = 0; i < std::min(record().inputCount, 2); ++i) {
        wing_.liftGain[size_t(i)] = wing_.dliftGain[size_t(i)];
        wing_.thirdGain[size_t(i)] = wing_.dthirdGain[size_t(i)];
    }
    updateDerived();
}

std::unique_ptr<Part> Wing::cloneMirrored() {
    auto copy = std::make_unique<Wing>(odeWorld());
    copy->record().parentIndex = record().parentIndex;
    copyMirroredTo(*copy);
    return copy;
}

void Wing::copyMirroredTo(Part& other) {
    Part::copyMirroredTo(other);
    auto* target = dynamic_cast<Wing*>(&other);
    if (!target) return;
    target->wing_.span = wing_.span;
    target->wing_.rootChord = wing_.rootChord;
    target->wing_.tipChord = wing_.tipChord;
    target->wing_.polar = wing_.polar;
    for (int i = 0; i < std::min(record().inputCount, 2); ++i) {
        target->wing_.liftGain[size_t(i)] = wing_.liftGain[size_t(i)];
        target->wing_.thirdGain[size_t(i)] = wing_.thirdGain[size_t(i)];
        target->dragGain_[size_t(i)] = dragGain_[size_t(i)];
    }
}

void Wing::coefficients(float& lift, float& drag, float& cm, float thirdIncrement, float liftIncrement,
                        float dragIncrement) const {
    (void)thirdIncrement;
    shape_.coefficients(lastAngleOfAttack(), liftIncrement, dragIncrement, record().role, lift, drag, cm);
}

void Wing::aeroCoefficients(float& lift, float& drag, int& flag) {
    aeroCoefficientsAt(lastAngleOfAttack(), lift, drag);
    flag = 0;
}

void Wing::aeroCoefficientsAt(float alpha, float& lift, float& drag) {
    aeroCoefficientsAt(alpha, controlIncrements(), lift, drag);
}

Wing::ControlIncrements Wing::controlIncrements() {
    ControlIncrements c;
    const float c0 = controlInput(0);
    c.lift[0] = c0 * wing_.liftGain[0];
    c.drag[0] = c0 * dragGain_[0];
    c.two = record().inputCount > 1;
    if (c.two) {
        const float c1 = controlInput(1);
        c.lift[1] = c1 * wing_.liftGain[1];
        c.drag[1] = c1 * dragGain_[1];
    }
    return c;
}

void Wing::aeroCoefficientsAt(float alpha, const ControlIncrements& c, float& lift, float& drag) const {
    float cm = 0;
    const int role = record().role;
    shape_.coefficients(alpha, c.lift[0], c.drag[0], role, lift, drag, cm);
    if (c.two) {
        float lift1 = 0, drag1 = 0;
        shape_.coefficients(alpha, c.lift[1], c.drag[1], role, lift1, drag1, cm);
        lift = (lift + lift1) / 2;
        drag = (drag + drag1) / 2;
    }
}

void Wing::step(float dt) {
    Part::step(dt);
    Aircraft* owner = aircraft();
    if (detached() || !owner || rootPart() != owner->part(0) || record().aeroOff) return;
    if (!dBodyIsEnabled(rootBody())) return;
    float density = airDensity() * (1 + 0.1f * wobble_.next());
    const Vec3 v = airflow();
    const Vec3 w = bodyAngularVelocity();
    const Vec3 up{0, 1, 0};
    const float span = wing_.span;
    const float stations[5] = {-span / 2, -span / 4, 0, span / 4, span / 2};
    // The coefficients depend on the part's own airflow only: the same at
    // every station.
    angleOfAttack(-v, up, {0, 0, 1});
    Vec3 d = guardedUnit(-v);
    float lift = 0, drag = 0;
    int flag = 0;
    aeroCoefficients(lift, drag, flag);
    Vec3 l = vec3Cross(vec3Cross(d, up), d);
    Vec3 perUnit = l * lift + d * drag;
    ForceBatch forces(*this);
    for (float x : stations) {
        Vec3 s{x, 0, 0};
        Vec3 vi = v + vec3Cross(w, s);
        float q = 0.2f * dynamicPressure(density, vec3Length(vi), record().area);
        forces.add(perUnit * q, s);
    }
    forces.flush();
}
