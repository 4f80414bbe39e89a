#include "flight/parts/PartJoint.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <numbers>
#include <ostream>

#include "flight/aircraft/Aircraft.h"
#include "flight/parts/Part.h"
#include "flight/physics/OdeWorld.h"
#include "platform/math/Maths.h"
#include "platform/system/TokenReader.h"

namespace {

constexpr double kDegrees = std::numbers::pi / 180.0;
// A gear command beyond this output starts a movement.
constexpr float kGearThreshold = 0.2f;


// Values beyond this size (or not numbers) take the physics outside what
// ODE can integrate.
constexpr float kMaxValue = 1e6f;

bool readBounded(TokenReader& r, float& v, const char* what) {
    if (!r.readFloat(v, what)) return false;
    if (!(std::fabs(v) <= kMaxValue)) return r.fail(std::string(what) + " is beyond 1000000 in size");
    return true;
}

bool readVec3(TokenReader& r, Vec3& v, const char* what) {
    return readBounded(r, v.x, what) && readBounded(r, v.y, what) && readBounded(r, v.z, what);
}

// Nine significant digits: a float reads back to itself.
std::string number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", double(v));
    return text;
}

void writeVec3(std::ostream& out, Vec3 v) { out << number(v.x) << " " << number(v.y) << " " << number(v.z); }

}  // namespace

PartJoint::~PartJoint() { destroyOdeJoints(); }

void PartJoint::destroyOdeJoints() {
    // After their world went, so did the joints.
    bool alive = OdeWorld::isAlive(worldGeneration_);
    if (odeJoint_ && alive) dJointDestroy(odeJoint_);
    if (motor_ && alive) dJointDestroy(motor_);
    odeJoint_ = nullptr;
    motor_ = nullptr;
}

void PartJoint::attach(Aircraft& aircraft, Part* parent, Part* child) {
    aircraft_ = &aircraft;
    parent_ = parent;
    child_ = child;
    if (parent) bi1_ = parent->index();
    if (child) bi2_ = child->index();
}

void PartJoint::setAxis1(Vec3 axis) {
    // A unit axis is kept as it is, so that written records read back alike.
    float lengthSquared = vec3LengthSq(axis);
    axis1_ = lengthSquared > 0 && std::fabs(lengthSquared - 1) > 1e-6f ? vec3Normalize(axis) : axis;
}

void PartJoint::setMotor(float targetVel, float fMax, float fudgeFactor) {
    targetVel_ = targetVel;
    fMax_ = fMax;
    fudgeFactor_ = fudgeFactor;
}

void PartJoint::setStrength(float strength, float defStrength, bool motorFlag) {
    strength_ = strength;
    defStrength_ = defStrength;
    motorFlag_ = motorFlag;
}

bool PartJoint::addInput(int channel, int gain) {
    if (inputCount_ >= kMaxInputs) return false;
    inputs_[size_t(inputCount_++)] = {channel, gain};
    return true;
}

void PartJoint::setGear(bool gear, float gearSpeed, float delayUp, float delayDown, bool hideRetracted) {
    gear_ = gear;
    gearSpeed_ = gearSpeed;
    gearDelayUp_ = delayUp;
    gearDelayDown_ = delayDown;
    hideRetracted_ = hideRetracted;
}

// --- Records ---------------------------------------------------------------

int PartJoint::read(TokenReader& r, Aircraft& aircraft) {
    int bi1 = 0, bi2 = 0;
    if (!r.expect("bi1") || !r.readInt(bi1, "the parent part index") || !r.expect("bi2") ||
        !r.readInt(bi2, "the child part index"))
        return 1;
    // The joint follows its child's record: the child is the part just read
    // and its parent a part before it.
    int last = aircraft.partCount() - 1;
    if (bi2 != last || bi2 < 1) {
        r.fail("a joint's child (bi2) must be the part just read");
        return 1;
    }
    if (bi1 < 0 || bi1 >= bi2) {
        r.fail("a joint's parent (bi1) must be a part before its child");
        return 1;
    }
    Vec3 anchor, axis1, axis2;
    float maxAngle = 0, targetVel = 0, fMax = 0, fudge = 0;
    if (!r.skip() || !readVec3(r, anchor, "the anchor") || !r.skip() || !readVec3(r, axis1, "axis1") || !r.skip() ||
        !readVec3(r, axis2, "axis2") || !r.skip() || !readBounded(r, maxAngle, "maxAngle") || !r.skip() ||
        !readBounded(r, targetVel, "targetVel") || !r.skip() || !readBounded(r, fMax, "fMax") || !r.skip() ||
        !readBounded(r, fudge, "fudgeFactor") || !r.skip())
        return 1;
    int count = 0;
    if (!r.readIntIn(count, 0, kMaxInputs, "the joint's input count")) return 1;
    inputCount_ = 0;
    for (int i = 0; i < count; ++i) {
        int channel = 0, gain = 0;
        if (!r.readIntIn(channel, 0, ChannelMixer::kChannelCount - 1, "an input channel") ||
            !r.readIntIn(gain, -1000000, 1000000, "an input gain"))
            return 1;
        addInput(channel, gain);
    }
    float strength = 0, defStrength = 0;
    int motorFlag = 0, gear = 0, fromChild = 0, hide = 0;
    float gearSpeed = 0, delayUp = 0, delayDown = 0;
    if (!readBounded(r, strength, "the strength") || !readBounded(r, defStrength, "the default strength") ||
        !r.readInt(motorFlag, "the motor flag") || !r.skip() || !r.readInt(gear, "the gear flag") ||
        !readBounded(r, gearSpeed, "the gear speed") || !readBounded(r, delayUp, "the gear delay up") ||
        !readBounded(r, delayDown, "the gear delay down") || !r.readInt(fromChild, "the anchor-from-child flag") ||
        !r.readInt(hide, "the hide-retracted flag"))
        return 1;
    // ODE takes no joint axis of zero length, nor hinge-2 axes along one
    // line (axis1 may come from the child).
    Part* child = aircraft.part(bi2);
    Vec3 first = fromChild != 0 && child ? child->sideAxis() : axis1;
    if (vec3LengthSq(first) <= 0 || (type_ == JointType::Hinge2 && vec3LengthSq(axis2) <= 0)) {
        r.fail("a joint axis has zero length");
        return 1;
    }
    if (type_ == JointType::Hinge2 && vec3LengthSq(vec3Cross(vec3Normalize(first), vec3Normalize(axis2))) < 1e-6f) {
        r.fail("the two axes of a hinge-2 joint lie along one line");
        return 1;
    }
    attach(aircraft, aircraft.part(bi1), aircraft.part(bi2));
    anchor_ = anchor;
    axis1_ = axis1;
    axis2_ = axis2;
    setMotor(targetVel, fMax, fudge);
    maxAngle_ = maxAngle;
    setStrength(strength, defStrength, motorFlag != 0);
    setGear(gear != 0, gearSpeed, delayUp, delayDown, hide != 0);
    anchorFromChild_ = fromChild != 0;
    if (anchorFromChild_ && child_) {
        anchor_ = child_->record().offset;
        axis1_ = child_->sideAxis();
    }
    setAxis1(axis1_);
    return 0;
}

void PartJoint::write(std::ostream& out) const {
    out << int(type_) << "\n";
    out << "bi1 " << bi1_ << " bi2 " << bi2_ << "\n";
    out << "anchor ";
    writeVec3(out, anchor_);
    out << "\naxis1 ";
    writeVec3(out, axis1_);
    out << "\naxis2 ";
    writeVec3(out, axis2_);
    out << "\nmaxAngle " << number(maxAngle_) << " targetVel " << number(targetVel_) << " fMax " << number(fMax_)
        << " fudgeFactor " << number(fudgeFactor_) << "\n";
    out << "inputs " << inputCount_;
    for (int i = 0; i < inputCount_; ++i) out << " " << inputs_[size_t(i)].channel << " " << inputs_[size_t(i)].gain;
    out << "\n" << number(strength_) << " " << number(defStrength_) << " " << (motorFlag_ ? 1 : 0) << "\n";
    out << "gear " << (gear_ ? 1 : 0) << " " << number(gearSpeed_) << " " << number(gearDelayUp_) << " "
        << number(gearDelayDown_) << " " << (anchorFromChild_ ? 1 : 0) << " " << (hideRetracted_ ? 1 : 0) << "\n";
}

// --- ODE joints ----------------------------------------------------------------

void PartJoint::setupFrames() {
    Part* main = aircraft_ ? aircraft_->part(0) : nullptr;
    worldAnchor_ = main ? anchor_ - main->record().centreOffset : anchor_;
}

void PartJoint::create() {
    OdeWorld* current = OdeWorld::current();
    if (!current || !parent_ || !child_) return;
    destroyOdeJoints();
    dWorldID world = current->world();
    worldGeneration_ = current->generation();
    dBodyID a = parent_->body(), b = child_->body();
    switch (type_) {
    case JointType::Ball:
        setupFrames();
        odeJoint_ = dJointCreateBall(world, nullptr);
        dJointAttach(odeJoint_, a, b);
        dJointSetBallAnchor(odeJoint_, worldAnchor_.x, worldAnchor_.y, worldAnchor_.z);
        break;
    case JointType::Hinge:
        setupFrames();
        odeJoint_ = dJointCreateHinge(world, nullptr);
        dJointAttach(odeJoint_, parent_->rootBody(), b);
        dJointSetHingeAnchor(odeJoint_, worldAnchor_.x, worldAnchor_.y, worldAnchor_.z);
        dJointSetHingeAxis(odeJoint_, axis1_.x, axis1_.y, axis1_.z);
        motor_ = dJointCreateAMotor(world, nullptr);
        dJointAttach(motor_, a, b);
        dJointSetAMotorMode(motor_, dAMotorUser);
        dJointSetAMotorNumAxes(motor_, 1);
        dJointSetAMotorAxis(motor_, 0, 1, axis1_.x, axis1_.y, axis1_.z);
        dJointSetAMotorParam(motor_, dParamVel, targetVel_);
        dJointSetAMotorParam(motor_, dParamFMax, fMax_);
        dJointSetAMotorParam(motor_, dParamFudgeFactor, fudgeFactor_);
        dJointSetData(motor_, this);
        setStops(float(maxAngle_ * kDegrees), float(-maxAngle_ * kDegrees));
        break;
    case JointType::Slider:
        odeJoint_ = dJointCreateSlider(world, nullptr);
        dJointAttach(odeJoint_, a, b);
        dJointSetSliderAxis(odeJoint_, axis1_.x, axis1_.y, axis1_.z);
        break;
    case JointType::Hinge2: {
        setupFrames();
        odeJoint_ = dJointCreateHinge2(world, nullptr);
        dJointAttach(odeJoint_, a, b);
        dJointSetHinge2Anchor(odeJoint_, worldAnchor_.x, worldAnchor_.y, worldAnchor_.z);
        dVector3 x1 = {axis1_.x, axis1_.y, axis1_.z, 0};
        dVector3 x2 = {axis2_.x, axis2_.y, axis2_.z, 0};
        dJointSetHinge2Axes(odeJoint_, x1, x2);
        break;
    }
    case JointType::Fixed:
        if (child_->record().useColl) {
            odeJoint_ = dJointCreateFixed(world, nullptr);
            dJointAttach(odeJoint_, a, b);
            dJointSetFixed(odeJoint_);
        }
        break;
    case JointType::None:
        break;
    }
    if (odeJoint_) dJointSetData(odeJoint_, this);
    // With no ODE joint the attached child is placed, not simulated.
    dBodySetGravityMode(b, kinematic() && !child_->detached() ? 0 : 1);
    bi1_ = parent_->index();
    bi2_ = child_->index();
}

void PartJoint::setStops(float high, float low) {
    if (!odeJoint_) return;
    if (type_ == JointType::Hinge) {
        dJointSetHingeParam(odeJoint_, dParamLoStop, low);
        dJointSetHingeParam(odeJoint_, dParamHiStop, high);
    } else if (type_ == JointType::Hinge2) {
        dJointSetHinge2Param(odeJoint_, dParamLoStop, low);
        dJointSetHinge2Param(odeJoint_, dParamHiStop, high);
    }
}

void PartJoint::fail() {
    disabled_ = true;
    destroyOdeJoints();
    if (inputCount_ > 0 && parent_) {
        parent_->setInputAttachedOnly(inputs_[0].channel);
        if (inputCount_ > 1) parent_->setInputAttachedOnly(inputs_[1].channel);
    }
    if (child_) dBodySetGravityMode(child_->body(), 1);
}

void PartJoint::reset() {
    fail();
    disabled_ = false;
    create();
    angle_ = 0;
    failed_ = false;
    gearTimer_ = 0;
    direction_ = 1;
    moving_ = false;
    if (hideRetracted_) setSubtreeHidden(false);
}

void PartJoint::setSubtreeHidden(bool hidden) {
    if (aircraft_ && child_) aircraft_->setSubtreeHidden(child_->index(), hidden);
}

// --- The step ------------------------------------------------------------------

void PartJoint::stepGear(float dt) {
    double maxRadians = maxAngle_ * kDegrees;
    if (moving_) {
        gearTimer_ += dt;
        if ((gearTimer_ > gearDelayUp_ && direction_ == 1) || (gearTimer_ > gearDelayDown_ && direction_ == -1))
            angle_ += double(float(inputs_[0].gain) * gearSpeed_ * float(direction_) * dt);
    } else if (!aircraft_->gearMoving()) {
        float o = aircraft_->mixer().output(inputs_[0].channel);
        bool start = false;
        if (o > kGearThreshold && angle_ < maxRadians) {
            direction_ = 1;
            start = true;
        } else if (o < -kGearThreshold && angle_ > 0) {
            direction_ = -1;
            start = true;
        }
        if (start) {
            moving_ = true;
            gearTimer_ = 0;
            if (hideRetracted_) setSubtreeHidden(false);
        }
    }
    if (angle_ > maxRadians) {
        moving_ = false;
        angle_ = maxRadians;
        if (hideRetracted_) setSubtreeHidden(true);
    }
    if (angle_ < 0) {
        angle_ = 0;
        moving_ = false;
    }
}

void PartJoint::step(float dt, bool inPhysicsStep) {
    if (disabled_ || !aircraft_ || !parent_ || !child_) return;
    bool gearActive = gear_ && !failed_ && inputCount_ > 0 && !aircraft_->throttleCut() && inPhysicsStep;
    if (gearActive) {
        stepGear(dt);
    } else if (type_ == JointType::Hinge && !gear_ && odeJoint_) {
        double hinge = dJointGetHingeAngle(odeJoint_);
        angle_ = -hinge;
        if (motorFlag_) {
            double torque = (hinge - maxAngle_ * kDegrees) * strength_;
            dBodyAddRelTorque(child_->body(), axis1_.x * torque, axis1_.y * torque, axis1_.z * torque);
        }
    }
    if (inputCount_ > 0 && !gear_) {
        angle_ = 0;
        if (child_->rootPart() == aircraft_->part(0)) {
            double sum = 0;
            for (int i = 0; i < inputCount_; ++i) {
                const JointInput& in = inputs_[size_t(i)];
                sum += double(aircraft_->mixer().output(in.channel)) * in.gain * maxAngle_ * kDegrees * -1.0;
            }
            angle_ = sum;
        }
        angle_ /= inputCount_;
    }
    placeChild(*parent_, *child_, anchor_, axis1_, angle_, kinematic());
}

void PartJoint::placeChild(Part& parent, Part& child, Vec3 anchor, Vec3 axis, double angle, bool kinematic) {
    Vec3 offset = child.record().offset;
    Matrix m = child.modelOrientation();
    Vec3 t = offset - anchor;
    m.m[3][0] = t.x;
    m.m[3][1] = t.y;
    m.m[3][2] = t.z;
    if (angle != 0 && vec3LengthSq(axis) > 0) m = m * matrixRotationAxis(axis, float(angle));
    Vec3 shift = anchor - parent.record().offset;
    m.m[3][0] += shift.x;
    m.m[3][1] += shift.y;
    m.m[3][2] += shift.z;
    m = m * (parent.modelOrientationInverse() * parent.worldMatrix());
    child.setWorldMatrix(m);
    child.setPhysicsMatrix(m);

    Aircraft* owner = child.aircraft();
    Part* main = owner ? owner->part(0) : nullptr;
    Matrix model = m;
    if (main) {
        const Matrix& w = main->worldMatrix();
        model.m[3][0] -= w.m[3][0];
        model.m[3][1] -= w.m[3][1];
        model.m[3][2] -= w.m[3][2];
        Matrix turn = w;
        turn.m[3][0] = turn.m[3][1] = turn.m[3][2] = 0;
        model = model * matrixTranspose(turn);
    }
    child.setModelMatrix(model);

    Vec3 origin{m.m[3][0], m.m[3][1], m.m[3][2]};
    Vec3 centre = origin + vec3TransformNormal(child.record().centreOffset, m);
    dBodySetPosition(child.body(), centre.x, centre.y, centre.z);
    child.setRotation(m);
    if (kinematic && main && main != &child && !child.detached()) {
        // Carried by part 0: its velocity at this point, its spin.
        dVector3 v;
        dBodyGetPointVel(main->body(), centre.x, centre.y, centre.z, v);
        dBodySetLinearVel(child.body(), v[0], v[1], v[2]);
        const dReal* w = dBodyGetAngularVel(main->body());
        dBodySetAngularVel(child.body(), w[0], w[1], w[2]);
        dBodySetGravityMode(child.body(), 0);
    }
}
