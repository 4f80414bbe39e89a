#include "game/race/FlightRecorder.h"

struct FlightRecorder::Storage {
    int aileron[kMaxSteps] = {};
    int elevator[kMaxSteps] = {};
    int rudder[kMaxSteps] = {};
    int throttle[kMaxSteps] = {};
    float x[kMaxSteps] = {};
    float y[kMaxSteps] = {};
    float z[kMaxSteps] = {};
    Vec3 snapPosition[kMaxSnapshots];
    Matrix snapRotation[kMaxSnapshots];
    Vec3 snapVelocity[kMaxSnapshots];
    Vec3 snapAngularVelocity[kMaxSnapshots];
};

FlightRecorder::FlightRecorder() : storage_(std::make_unique<Storage>()) {}

FlightRecorder::~FlightRecorder() = default;

void FlightRecorder::recordStep(int aileron, int elevator, int rudder, int throttle, float x, float y, float z) {
    if (stepCount_ >= kMaxSteps) return;
    Storage& s = *storage_;
    const int i = stepCount_++;
    s.aileron[i] = aileron;
    s.elevator[i] = elevator;
    s.rudder[i] = rudder;
    s.throttle[i] = throttle;
    s.x[i] = x;
    s.y[i] = y;
    s.z[i] = z;
}

void FlightRecorder::recordSnapshot(Vec3 position, const Matrix& rotation, Vec3 velocity,
                                    Vec3 angularVelocity) {
    if (snapshotCount_ >= kMaxSnapshots) return;
    Storage& s = *storage_;
    const int i = snapshotCount_++;
    s.snapPosition[i] = position;
    s.snapRotation[i] = rotation;
    s.snapVelocity[i] = velocity;
    s.snapAngularVelocity[i] = angularVelocity;
}

void FlightRecorder::clearRecording() {
    stepCount_ = 0;
    snapshotCount_ = 0;
}

void FlightRecorder::rewind() {
    stepCursor_ = 0;
    snapshotCursor_ = 0;
}

int FlightRecorder::readIndex(int cursor, int count) {
    if (count <= 0) return -1;
    return cursor < count ? cursor : count - 1;
}

bool FlightRecorder::advance(int& cursor, int count) {
    // An empty recorder keeps its cursor at 0 rather than at count - 1.
    if (count <= 0) {
        cursor = 0;
        return false;
    }
    if (cursor >= count - 1) {
        cursor = count - 1;
        return false;
    }
    ++cursor;
    return true;
}

bool FlightRecorder::nextStep() { return advance(stepCursor_, stepCount_); }

bool FlightRecorder::nextSnapshot() { return advance(snapshotCursor_, snapshotCount_); }

namespace {

// An empty recorder reads a default value: zero, or the identity rotation.
template <typename T>
T entryAt(const T* entries, int index) {
    return index < 0 ? T{} : entries[index];
}

}  // namespace

int FlightRecorder::aileron() const { return entryAt(storage_->aileron, stepIndex()); }
int FlightRecorder::elevator() const { return entryAt(storage_->elevator, stepIndex()); }
int FlightRecorder::rudder() const { return entryAt(storage_->rudder, stepIndex()); }
int FlightRecorder::throttle() const { return entryAt(storage_->throttle, stepIndex()); }
float FlightRecorder::recordedX() const { return entryAt(storage_->x, stepIndex()); }
float FlightRecorder::recordedY() const { return entryAt(storage_->y, stepIndex()); }
float FlightRecorder::recordedZ() const { return entryAt(storage_->z, stepIndex()); }

Vec3 FlightRecorder::snapshotPosition() const { return entryAt(storage_->snapPosition, snapshotIndex()); }
Matrix FlightRecorder::snapshotRotation() const { return entryAt(storage_->snapRotation, snapshotIndex()); }
Vec3 FlightRecorder::snapshotVelocity() const { return entryAt(storage_->snapVelocity, snapshotIndex()); }
Vec3 FlightRecorder::snapshotAngularVelocity() const {
    return entryAt(storage_->snapAngularVelocity, snapshotIndex());
}

void FlightRecorder::copyTo(FlightRecorder& other) const {
    if (&other == this) return;
    *other.storage_ = *storage_;
    other.stepCount_ = stepCount_;
    other.stepCursor_ = stepCursor_;
    other.snapshotCount_ = snapshotCount_;
    other.snapshotCursor_ = snapshotCursor_;
    other.startState_ = startState_;
}
