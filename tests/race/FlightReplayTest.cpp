#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/race/FlightReplay.h"
#include "platform/math/Maths.h"

namespace {

bool sameVector(Vec3 a, Vec3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool sameMatrix(const Matrix& a, const Matrix& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A craft whose "physics" is a few lines of float arithmetic driven by its
// channels: the same inputs from the same state give the same flight, bit
// for bit, unless `drift` is added to each step's speed.
class FakeAircraft : public RecordedAircraft {
public:
    FlightState state;
    int channels[8] = {};
    bool expo = false;
    bool isCrashed = false;
    float drift = 0;
    int placements = 0;

    Vec3 position() const override { return state.position; }
    Vec3 mainPartPosition() const override { return state.position + Vec3{0, 0.25f, 0}; }
    Matrix mainPartRotation() const override { return state.rotation; }
    Vec3 velocity() const override { return state.velocity; }
    Vec3 angularVelocity() const override { return state.angularVelocity; }
    void setChannel(int channel, int value) override { channels[channel] = value; }
    void setExpoAll(bool on) override { expo = on; }
    void setPosition(Vec3 p) override {
        state.position = p;
        ++placements;
    }
    void setRotation(const Matrix& m) override { state.rotation = m; }
    void setVelocity(Vec3 v) override { state.velocity = v; }
    void setAngularVelocity(Vec3 w) override { state.angularVelocity = w; }
    bool crashed() const override { return isCrashed; }

    void step() {
        const float dt = 0.02f;
        const Vec3 push{channels[0] * 1e-4f, channels[1] * 1e-4f + drift, channels[2] * 1e-3f};
        state.velocity += push * dt;
        state.angularVelocity.y += channels[3] * 1e-5f;
        state.position += state.velocity * dt;
        state.rotation = matrixMultiply(state.rotation, matrixRotationY(state.angularVelocity.y * dt));
    }
};

ControlInputs inputsOfStep(int step) {
    // Past +-1000 on purpose: the computer pilot does not clamp.
    return {(step * 37) % 2700 - 1350, 1000 - (step * 11) % 1625, (step * 53) % 900 - 450, 300 + step % 700};
}

struct Flight {
    std::vector<Vec3> mainPartPath;
    std::vector<FlightState> states;  // before each step
};

// Flies `steps` steps from `start` with the scripted inputs and records them.
Flight flyAndRecord(FakeAircraft& craft, FlightRecorder& recorder, int steps) {
    Flight flight;
    recorder.setStartState(craft.state);
    for (int counter = 0; counter < steps; ++counter) {
        const ControlInputs inputs = inputsOfStep(counter);
        writeControls(craft, inputs);
        flight.states.push_back(craft.state);
        recordFlightStep(craft, recorder, counter, inputs);
        craft.step();
        flight.mainPartPath.push_back(craft.mainPartPosition());
    }
    return flight;
}

FakeAircraft atStart(const FlightRecorder& recorder) {
    FakeAircraft craft;
    craft.state = recorder.startState();
    return craft;
}

}  // namespace

TEST(FlightReplay, RecordKeepsInputsEveryStepAndASnapshotEveryFiftieth) {
    FakeAircraft craft;
    craft.state.velocity = {0, 0, 12};
    FlightRecorder recorder;
    const Flight flight = flyAndRecord(craft, recorder, 120);
    EXPECT_EQ(recorder.stepCount(), 120);
    ASSERT_EQ(recorder.snapshotCount(), 3);

    recorder.rewind();
    for (int i = 0; i < 120; ++i) {
        const ControlInputs in = inputsOfStep(i);
        ASSERT_EQ(recorder.aileron(), in.aileron) << i;
        ASSERT_EQ(recorder.elevator(), in.elevator) << i;
        ASSERT_EQ(recorder.rudder(), in.rudder) << i;
        ASSERT_EQ(recorder.throttle(), in.throttle) << i;
        const Vec3 main = flight.states[i].position + Vec3{0, 0.25f, 0};
        ASSERT_TRUE(sameVector({recorder.recordedX(), recorder.recordedY(), recorder.recordedZ()}, main)) << i;
        recorder.nextStep();
    }
    for (int k = 0; k < 3; ++k) {
        const FlightState& s = flight.states[50 * k];
        EXPECT_TRUE(sameVector(recorder.snapshotPosition(), s.position)) << k;
        EXPECT_TRUE(sameMatrix(recorder.snapshotRotation(), s.rotation)) << k;
        EXPECT_TRUE(sameVector(recorder.snapshotVelocity(), s.velocity)) << k;
        EXPECT_TRUE(sameVector(recorder.snapshotAngularVelocity(), s.angularVelocity)) << k;
        recorder.nextSnapshot();
    }
}

TEST(FlightReplay, PlaybackFromTheStartRetracesTheFlightExactly) {
    FakeAircraft flown;
    flown.state.velocity = {1, 0, 12};
    FlightRecorder recorder;
    const Flight flight = flyAndRecord(flown, recorder, 175);

    for (bool expo : {true, false}) {
        FakeAircraft replayed = atStart(recorder);
        replayed.expo = !expo;
        recorder.rewind();
        for (int counter = 0; counter < 175; ++counter) {
            EXPECT_EQ(playFlightStep(replayed, recorder, counter, expo), counter < 174) << counter;
            const ControlInputs in = inputsOfStep(counter);
            ASSERT_EQ(replayed.expo, expo);
            ASSERT_EQ(replayed.channels[0], in.aileron) << counter;
            ASSERT_EQ(replayed.channels[1], in.elevator) << counter;
            ASSERT_EQ(replayed.channels[3], in.rudder) << counter;
            ASSERT_EQ(replayed.channels[2], in.throttle) << counter;
            replayed.step();
            ASSERT_TRUE(sameVector(replayed.mainPartPosition(), flight.mainPartPath[counter])) << counter;
        }
        EXPECT_EQ(replayed.placements, 4);  // steps 0, 50, 100, 150
    }
}

TEST(FlightReplay, SnapshotsPullADriftingReplayBack) {
    FakeAircraft flown;
    FlightRecorder recorder;
    const Flight flight = flyAndRecord(flown, recorder, 120);

    FakeAircraft replayed = atStart(recorder);
    replayed.drift = 0.5f;
    recorder.rewind();
    for (int counter = 0; counter < 120; ++counter) {
        playFlightStep(replayed, recorder, counter, false);
        if (counter % 50 == 0) {
            const FlightState& s = flight.states[counter];
            EXPECT_TRUE(sameVector(replayed.state.position, s.position)) << counter;
            EXPECT_TRUE(sameMatrix(replayed.state.rotation, s.rotation)) << counter;
            EXPECT_TRUE(sameVector(replayed.state.velocity, s.velocity)) << counter;
            EXPECT_TRUE(sameVector(replayed.state.angularVelocity, s.angularVelocity)) << counter;
        } else {
            EXPECT_FALSE(sameVector(replayed.state.velocity, flight.states[counter].velocity)) << counter;
        }
        replayed.step();
    }
    EXPECT_EQ(recorder.snapshotCursor(), 2);
}

TEST(FlightReplay, CrashedCraftIsFedButNotPlacedOntoSnapshots) {
    FakeAircraft flown;
    FlightRecorder recorder;
    flyAndRecord(flown, recorder, 101);

    FakeAircraft wreck;
    wreck.isCrashed = true;
    wreck.state.position = {5, -1, 5};
    recorder.rewind();
    for (int counter = 0; counter < 101; ++counter) playFlightStep(wreck, recorder, counter, false);
    EXPECT_EQ(wreck.placements, 0);
    EXPECT_TRUE(sameVector(wreck.state.position, {5, -1, 5}));
    EXPECT_TRUE(sameMatrix(wreck.state.rotation, matrixIdentity()));
    EXPECT_EQ(wreck.channels[0], inputsOfStep(100).aileron);
    // Its snapshot cursor still keeps pace with the recording.
    EXPECT_EQ(recorder.snapshotCursor(), 2);
    EXPECT_EQ(recorder.stepCursor(), 100);
}

TEST(FlightReplay, PastTheEndTheLastInputsRepeat) {
    FakeAircraft flown;
    FlightRecorder recorder;
    flyAndRecord(flown, recorder, 3);

    FakeAircraft replayed = atStart(recorder);
    recorder.rewind();
    EXPECT_TRUE(playFlightStep(replayed, recorder, 0, true));
    EXPECT_TRUE(playFlightStep(replayed, recorder, 1, true));
    for (int counter = 2; counter < 60; ++counter) {
        EXPECT_FALSE(playFlightStep(replayed, recorder, counter, true)) << counter;
        EXPECT_EQ(replayed.channels[0], inputsOfStep(2).aileron) << counter;
    }
    // The one snapshot is read again at step 50.
    EXPECT_EQ(replayed.placements, 2);
    EXPECT_TRUE(sameVector(replayed.state.position, recorder.startState().position));

    // An empty recorder feeds zeros and the start of nothing.
    FlightRecorder empty;
    FakeAircraft idle;
    idle.channels[2] = 700;
    idle.state.position = {1, 1, 1};
    EXPECT_FALSE(playFlightStep(idle, empty, 0, false));
    EXPECT_EQ(idle.channels[2], 0);
    EXPECT_TRUE(sameVector(idle.state.position, {0, 0, 0}));
}
