#pragma once
// One aircraft's flight during a race, kept so that the race can be replayed
// and a time-trial run flown again as a ghost: per 20 ms physics step the
// four control inputs written into the aircraft's mixer and its main part's
// position, and every 50th step a full snapshot of its state. Memory only;
// nothing is written to disk.
//
// All storage is allocated once by the constructor (about 1.8 MB), so
// recording and playback never allocate. Past the capacity further entries
// are dropped. Reading never leaves the stored entries: a cursor beyond the
// count reads the last entry, and an empty recorder reads zeros and the
// identity rotation.
#include <memory>

#include "platform/math/MathTypes.h"

// Position, orientation (rotation only, no translation, row vectors) and
// velocities of an aircraft at one instant.
struct FlightState {
    Vec3 position;
    Matrix rotation;
    Vec3 velocity;
    Vec3 angularVelocity;
};

class FlightRecorder {
public:
    // 20 minutes of 20 ms steps, and one snapshot per kSnapshotInterval.
    static constexpr int kMaxSteps = 60000;
    static constexpr int kSnapshotInterval = 50;
    static constexpr int kMaxSnapshots = kMaxSteps / kSnapshotInterval;

    FlightRecorder();
    ~FlightRecorder();
    FlightRecorder(const FlightRecorder&) = delete;
    FlightRecorder& operator=(const FlightRecorder&) = delete;

    // Appends one step; values are kept as given, whatever their range.
    void recordStep(int aileron, int elevator, int rudder, int throttle, float x, float y, float z);
    void recordSnapshot(Vec3 position, const Matrix& rotation, Vec3 velocity, Vec3 angularVelocity);
    // Forgets the recording; the cursors stay where they are until rewind.
    void clearRecording();
    void rewind();
    // Moves the cursor on and answers true, or at the last entry (or with
    // none) stays there and answers false.
    bool nextStep();
    bool nextSnapshot();

    int aileron() const;
    int elevator() const;
    int rudder() const;
    int throttle() const;
    float recordedX() const;
    float recordedY() const;
    float recordedZ() const;

    Vec3 snapshotPosition() const;
    Matrix snapshotRotation() const;
    Vec3 snapshotVelocity() const;
    Vec3 snapshotAngularVelocity() const;

    // Copies every step and snapshot slot, the counts, the cursors and the
    // start state: how a finished run becomes the ghost.
    void copyTo(FlightRecorder& other) const;

    int stepCount() const { return stepCount_; }
    int stepCursor() const { return stepCursor_; }
    int snapshotCount() const { return snapshotCount_; }
    int snapshotCursor() const { return snapshotCursor_; }

    // The aircraft's state where the race last put it at its start, written
    // by the modes' restart and read to put a ghost at its start.
    const FlightState& startState() const { return startState_; }
    void setStartState(const FlightState& state) { startState_ = state; }

private:
    struct Storage;

    // Index of the entry a cursor reads; -1 when nothing is stored.
    static int readIndex(int cursor, int count);
    static bool advance(int& cursor, int count);
    int stepIndex() const { return readIndex(stepCursor_, stepCount_); }
    int snapshotIndex() const { return readIndex(snapshotCursor_, snapshotCount_); }

    std::unique_ptr<Storage> storage_;
    int stepCount_ = 0;
    int stepCursor_ = 0;
    int snapshotCount_ = 0;
    int snapshotCursor_ = 0;
    FlightState startState_;
};
