#pragma once
// A joint from a child part to its parent inside an aircraft. Every step it
// places the child relative to its parent, turned about axis1 by an angle
// from the control inputs (control surfaces, steerable wheels), from a
// retractable-gear animation, or from the measured angle of an ODE hinge.
// Ball, hinge, slider and hinge-2 joints also keep an ODE joint between the
// two bodies; those children stay dynamic. A child with no ODE joint (a
// fixed joint, or no joint at all) is kinematic while attached: gravity off,
// velocities those of part 0 at its point, set at every placement.
//
// Joints are read after their child's part record, stored in the aircraft
// under the child's index, chained under the parent (PartLink) and deleted
// by the aircraft.
#include <array>
#include <iosfwd>
#include <memory>

#include "flight/physics/Ode.h"
#include "platform/math/MathTypes.h"

class Aircraft;
class Part;
class TokenReader;

// The joint types of the physics file (ODE's joint kinds).
enum class JointType : int {
    None = 0,
    Ball = 1,
    Hinge = 2,
    Slider = 3,
    Hinge2 = 6,
    Fixed = 7,
};

struct JointInput {
    int channel = 0;
    int gain = 1;
};

class PartJoint {
public:
    static constexpr int kMaxInputs = 4;

    PartJoint() = default;
    // The ODE joints go with the joint.
    virtual ~PartJoint();
    PartJoint(const PartJoint&) = delete;
    PartJoint& operator=(const PartJoint&) = delete;

    // The record after the joint type (stored first with setType): "bi1" i
    // "bi2" j, anchor, axis1, axis2, maxAngle, targetVel, fMax, fudgeFactor,
    // inputs, strength, defStrength, motorFlag, the gear line. bi2 must be
    // the aircraft's last part (the one just read) and bi1 a part below it,
    // with at most 4 inputs on channels 0..7; else non-zero with the reason
    // in the reader. 0 on success.
    int read(TokenReader& reader, Aircraft& aircraft);
    // The type alone on a line, then the record with its keywords.
    void write(std::ostream& out) const;
    // worldAnchor := anchor - part 0's centre offset.
    void setupFrames();
    // The ODE joint of the type (none for a fixed child that has no useColl);
    // the child's gravity off when it has no ODE joint.
    void create();
    // Angle and kinematic placement of the child; nothing once disabled.
    virtual void step(float dt, bool inPhysicsStep);
    // Disabled, ODE joints destroyed, the parent's inputs on the first two
    // input channels attached-only; the child gets its gravity back.
    void fail();
    // fail, then made again at angle 0; a hidden gear's sub-tree shown.
    void reset();
    // Hinge and hinge-2 stops, in radians.
    void setStops(float high, float low);
    void restoreStrength() { strength_ = defStrength_; }
    void storeStrength() { defStrength_ = strength_; }

    // --- Setting up (the reader, tests) ------------------------------------
    void setType(JointType type) { type_ = type; }
    // Parent and child parts of the aircraft, and their indices.
    void attach(Aircraft& aircraft, Part* parent, Part* child);
    void setAnchor(Vec3 anchor) { anchor_ = anchor; }
    // Normalised on setting.
    void setAxis1(Vec3 axis);
    void setAxis2(Vec3 axis) { axis2_ = axis; }
    void setMaxAngle(float degrees) { maxAngle_ = degrees; }
    void setMotor(float targetVel, float fMax, float fudgeFactor);
    void setStrength(float strength, float defStrength, bool motorFlag);
    // False (nothing added) at 4 inputs.
    bool addInput(int channel, int gain);
    void setGear(bool gear, float gearSpeed, float delayUp, float delayDown, bool hideRetracted);
    // A jammed gear (random failures).
    void setFailed(bool on) { failed_ = on; }

    // --- State --------------------------------------------------------------
    JointType type() const { return type_; }
    Part* parent() const { return parent_; }
    Part* child() const { return child_; }
    int parentIndex() const { return bi1_; }
    int childIndex() const { return bi2_; }
    dJointID odeJoint() const { return odeJoint_; }
    dJointID motor() const { return motor_; }
    // The child is placed kinematically (no ODE joint holds it).
    bool kinematic() const { return type_ != JointType::Ball && type_ != JointType::Hinge &&
                                    type_ != JointType::Slider && type_ != JointType::Hinge2; }
    bool disabled() const { return disabled_; }
    bool gear() const { return gear_; }
    bool failed() const { return failed_; }
    bool moving() const { return moving_; }
    int direction() const { return direction_; }
    float gearTimer() const { return gearTimer_; }
    int inputCount() const { return inputCount_; }
    const JointInput& input(int i) const { return inputs_[static_cast<size_t>(i)]; }
    float maxAngle() const { return maxAngle_; }
    float strength() const { return strength_; }
    const Vec3& anchor() const { return anchor_; }
    const Vec3& worldAnchor() const { return worldAnchor_; }
    const Vec3& axis1() const { return axis1_; }
    const Vec3& axis2() const { return axis2_; }
    // Radians.
    double angle() const { return angle_; }
    void setAngle(double radians) { angle_ = radians; }

    // Places `child` at its model place relative to `parent`, turned about
    // `axis` through `anchor` (model frame) by `angle`; a kinematic child
    // takes part 0's velocity at its point. Also places parts with no joint.
    static void placeChild(Part& parent, Part& child, Vec3 anchor, Vec3 axis, double angle, bool kinematic);

private:
    void destroyOdeJoints();
    void stepGear(float dt);
    void setSubtreeHidden(bool hidden);

    Aircraft* aircraft_ = nullptr;
    Part* parent_ = nullptr;
    Part* child_ = nullptr;
    dJointID odeJoint_ = nullptr;
    dJointID motor_ = nullptr;
    // The world the ODE joints were made in.
    unsigned long worldGeneration_ = 0;
    JointType type_ = JointType::None;
    bool disabled_ = false;
    bool motorFlag_ = false;
    bool gear_ = false;
    bool failed_ = false;
    bool moving_ = false;
    bool anchorFromChild_ = false;
    bool hideRetracted_ = true;
    int bi1_ = 0, bi2_ = 0;
    std::array<JointInput, kMaxInputs> inputs_{};
    int inputCount_ = 0;
    int direction_ = 1;
    float maxAngle_ = 30;
    float targetVel_ = 0, fMax_ = 0, fudgeFactor_ = 0.1f;
    float strength_ = 1, defStrength_ = 1;
    float gearSpeed_ = 1;
    float gearTimer_ = 0;
    float gearDelayUp_ = 0, gearDelayDown_ = 0;
    Vec3 anchor_, worldAnchor_;
    Vec3 axis1_{1, 0, 0}, axis2_{0, 1, 0};
    double angle_ = 0;
};

// One node of a chain of the joints whose parent is one part; deleting a
// node deletes the rest of its chain.
struct PartLink {
    PartJoint* joint = nullptr;
    std::unique_ptr<PartLink> next;
};
