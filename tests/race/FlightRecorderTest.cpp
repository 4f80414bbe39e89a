#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <limits>
#include <memory>

#include "game/race/FlightRecorder.h"
#include "platform/math/Maths.h"

namespace {

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool sameVector(Vec3 a, Vec3 b) { return sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.z, b.z); }

bool sameMatrix(const Matrix& a, const Matrix& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Step i holds inputs i, -i, 2i, 3i and position (i, i/2, -i).
void recordSteps(FlightRecorder& recorder, int from, int count) {
    for (int i = from; i < from + count; ++i)
        recorder.recordStep(i, -i, 2 * i, 3 * i, static_cast<float>(i), i * 0.5f, -static_cast<float>(i));
}

void recordSnapshots(FlightRecorder& recorder, int from, int count) {
    for (int k = from; k < from + count; ++k) {
        const float f = static_cast<float>(k);
        recorder.recordSnapshot({f, 1, 2}, matrixRotationY(f * 0.01f), {0, f, 0}, {0, 0, -f});
    }
}

void expectStepAtCursor(const FlightRecorder& recorder, int i) {
    EXPECT_EQ(recorder.aileron(), i);
    EXPECT_EQ(recorder.elevator(), -i);
    EXPECT_EQ(recorder.rudder(), 2 * i);
    EXPECT_EQ(recorder.throttle(), 3 * i);
    EXPECT_EQ(recorder.recordedX(), static_cast<float>(i));
    EXPECT_EQ(recorder.recordedY(), i * 0.5f);
    EXPECT_EQ(recorder.recordedZ(), -static_cast<float>(i));
}

void expectEmptyReads(const FlightRecorder& recorder) {
    EXPECT_EQ(recorder.aileron(), 0);
    EXPECT_EQ(recorder.elevator(), 0);
    EXPECT_EQ(recorder.rudder(), 0);
    EXPECT_EQ(recorder.throttle(), 0);
    EXPECT_EQ(recorder.recordedX(), 0.0f);
    EXPECT_EQ(recorder.recordedY(), 0.0f);
    EXPECT_EQ(recorder.recordedZ(), 0.0f);
    EXPECT_TRUE(sameVector(recorder.snapshotPosition(), {}));
    EXPECT_TRUE(sameMatrix(recorder.snapshotRotation(), matrixIdentity()));
    EXPECT_TRUE(sameVector(recorder.snapshotVelocity(), {}));
    EXPECT_TRUE(sameVector(recorder.snapshotAngularVelocity(), {}));
}

// Every stored step and snapshot of both, read through the cursors (which
// are left rewound).
void expectSameRecording(FlightRecorder& a, FlightRecorder& b) {
    ASSERT_EQ(a.stepCount(), b.stepCount());
    ASSERT_EQ(a.snapshotCount(), b.snapshotCount());
    a.rewind();
    b.rewind();
    for (int i = 0; i < a.stepCount(); ++i) {
        ASSERT_EQ(a.aileron(), b.aileron()) << i;
        ASSERT_EQ(a.elevator(), b.elevator()) << i;
        ASSERT_EQ(a.rudder(), b.rudder()) << i;
        ASSERT_EQ(a.throttle(), b.throttle()) << i;
        ASSERT_TRUE(sameBits(a.recordedX(), b.recordedX())) << i;
        ASSERT_TRUE(sameBits(a.recordedY(), b.recordedY())) << i;
        ASSERT_TRUE(sameBits(a.recordedZ(), b.recordedZ())) << i;
        ASSERT_EQ(a.nextStep(), b.nextStep()) << i;
    }
    for (int k = 0; k < a.snapshotCount(); ++k) {
        ASSERT_TRUE(sameVector(a.snapshotPosition(), b.snapshotPosition())) << k;
        ASSERT_TRUE(sameMatrix(a.snapshotRotation(), b.snapshotRotation())) << k;
        ASSERT_TRUE(sameVector(a.snapshotVelocity(), b.snapshotVelocity())) << k;
        ASSERT_TRUE(sameVector(a.snapshotAngularVelocity(), b.snapshotAngularVelocity())) << k;
        ASSERT_EQ(a.nextSnapshot(), b.nextSnapshot()) << k;
    }
    a.rewind();
    b.rewind();
}

}  // namespace

TEST(FlightRecorder, EmptyRecorderReadsZerosAndKeepsItsCursors) {
    FlightRecorder recorder;
    expectEmptyReads(recorder);
    EXPECT_FALSE(recorder.nextStep());
    EXPECT_FALSE(recorder.nextSnapshot());
    EXPECT_EQ(recorder.stepCursor(), 0);
    EXPECT_EQ(recorder.snapshotCursor(), 0);
    expectEmptyReads(recorder);

    const FlightState& start = recorder.startState();
    EXPECT_TRUE(sameVector(start.position, {}));
    EXPECT_TRUE(sameVector(start.velocity, {}));
    EXPECT_TRUE(sameVector(start.angularVelocity, {}));
    EXPECT_TRUE(sameMatrix(start.rotation, matrixIdentity()));
}

TEST(FlightRecorder, CapacityDropsTheStepsAndSnapshotsPastIt) {
    auto recorder = std::make_unique<FlightRecorder>();
    recordSteps(*recorder, 0, FlightRecorder::kMaxSteps + 1);
    recordSnapshots(*recorder, 0, FlightRecorder::kMaxSnapshots + 1);
    EXPECT_EQ(recorder->stepCount(), 60000);
    EXPECT_EQ(recorder->snapshotCount(), 1200);

    // The end repeats the last kept entry, not the dropped one.
    while (recorder->nextStep()) {
    }
    EXPECT_EQ(recorder->stepCursor(), 59999);
    expectStepAtCursor(*recorder, 59999);
    while (recorder->nextSnapshot()) {
    }
    EXPECT_EQ(recorder->snapshotCursor(), 1199);
    EXPECT_EQ(recorder->snapshotPosition().x, 1199.0f);
}

TEST(FlightRecorder, EndOfRecordingRepeatsTheLastEntry) {
    FlightRecorder recorder;
    recordSteps(recorder, 10, 3);
    recordSnapshots(recorder, 0, 2);
    expectStepAtCursor(recorder, 10);
    EXPECT_TRUE(recorder.nextStep());
    EXPECT_TRUE(recorder.nextStep());
    expectStepAtCursor(recorder, 12);
    for (int again = 0; again < 3; ++again) {
        EXPECT_FALSE(recorder.nextStep());
        EXPECT_EQ(recorder.stepCursor(), 2);
        expectStepAtCursor(recorder, 12);
    }
    EXPECT_TRUE(recorder.nextSnapshot());
    EXPECT_FALSE(recorder.nextSnapshot());
    EXPECT_EQ(recorder.snapshotCursor(), 1);
    EXPECT_EQ(recorder.snapshotVelocity().y, 1.0f);
}

TEST(FlightRecorder, ClearRecordingKeepsTheCursorsUntilRewind) {
    FlightRecorder recorder;
    recordSteps(recorder, 0, 10);
    recordSnapshots(recorder, 0, 4);
    for (int i = 0; i < 5; ++i) recorder.nextStep();
    recorder.nextSnapshot();
    recorder.nextSnapshot();

    recorder.clearRecording();
    EXPECT_EQ(recorder.stepCount(), 0);
    EXPECT_EQ(recorder.snapshotCount(), 0);
    EXPECT_EQ(recorder.stepCursor(), 5);
    EXPECT_EQ(recorder.snapshotCursor(), 2);
    expectEmptyReads(recorder);

    // A new, shorter recording under the old cursors reads its last entry.
    recordSteps(recorder, 100, 3);
    recordSnapshots(recorder, 7, 1);
    expectStepAtCursor(recorder, 102);
    EXPECT_EQ(recorder.snapshotPosition().x, 7.0f);
    EXPECT_FALSE(recorder.nextStep());
    EXPECT_EQ(recorder.stepCursor(), 2);

    recorder.rewind();
    EXPECT_EQ(recorder.stepCursor(), 0);
    EXPECT_EQ(recorder.snapshotCursor(), 0);
    expectStepAtCursor(recorder, 100);
}

TEST(FlightRecorder, ValuesComeBackAsGiven) {
    const float tiny = std::numeric_limits<float>::denorm_min();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    FlightRecorder recorder;
    recorder.recordStep(2700, -1625, INT_MIN, INT_MAX, -0.0f, tiny, nan);
    EXPECT_EQ(recorder.aileron(), 2700);
    EXPECT_EQ(recorder.elevator(), -1625);
    EXPECT_EQ(recorder.rudder(), INT_MIN);
    EXPECT_EQ(recorder.throttle(), INT_MAX);
    EXPECT_TRUE(sameBits(recorder.recordedX(), -0.0f));
    EXPECT_TRUE(sameBits(recorder.recordedY(), tiny));
    EXPECT_TRUE(sameBits(recorder.recordedZ(), nan));

    Matrix rotation = matrixRotationYawPitchRoll(0.3f, -1.1f, 2.9f);
    recorder.recordSnapshot({1e30f, -1e-30f, 3}, rotation, {-0.0f, 7, 8}, {tiny, 0, -5});
    EXPECT_TRUE(sameVector(recorder.snapshotPosition(), {1e30f, -1e-30f, 3}));
    EXPECT_TRUE(sameMatrix(recorder.snapshotRotation(), rotation));
    EXPECT_TRUE(sameVector(recorder.snapshotVelocity(), {-0.0f, 7, 8}));
    EXPECT_TRUE(sameVector(recorder.snapshotAngularVelocity(), {tiny, 0, -5}));
}

TEST(FlightRecorder, CopyToCarriesRecordingCursorsAndStartState) {
    FlightRecorder source;
    FlightRecorder ghost;
    // The ghost held a longer, different run before.
    recordSteps(ghost, 5000, 300);
    recordSnapshots(ghost, 50, 6);
    ghost.setStartState({{9, 9, 9}, matrixRotationX(1), {1, 1, 1}, {2, 2, 2}});

    recordSteps(source, 0, 120);
    recordSnapshots(source, 0, 3);
    const FlightState start{{1, 2, 3}, matrixRotationY(0.5f), {4, 5, 6}, {-7, -8, -9}};
    source.setStartState(start);
    for (int i = 0; i < 17; ++i) source.nextStep();
    source.nextSnapshot();

    source.copyTo(ghost);
    EXPECT_EQ(ghost.stepCount(), 120);
    EXPECT_EQ(ghost.snapshotCount(), 3);
    EXPECT_EQ(ghost.stepCursor(), 17);
    EXPECT_EQ(ghost.snapshotCursor(), 1);
    expectStepAtCursor(ghost, 17);
    EXPECT_TRUE(sameVector(ghost.startState().position, start.position));
    EXPECT_TRUE(sameMatrix(ghost.startState().rotation, start.rotation));
    EXPECT_TRUE(sameVector(ghost.startState().velocity, start.velocity));
    EXPECT_TRUE(sameVector(ghost.startState().angularVelocity, start.angularVelocity));
    expectSameRecording(source, ghost);

    // The copy owns its storage: recording on into the source leaves it be.
    source.clearRecording();
    recordSteps(source, 777, 1);
    expectStepAtCursor(ghost, 0);
    EXPECT_EQ(ghost.stepCount(), 120);
}
