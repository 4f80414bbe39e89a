#include "game/race/FlightReplay.h"

namespace {

bool snapshotStep(int stepCounter) { return stepCounter % FlightRecorder::kSnapshotInterval == 0; }

}  // namespace

void writeControls(RecordedAircraft& aircraft, const ControlInputs& inputs) {
    aircraft.setChannel(0, inputs.aileron);
    aircraft.setChannel(1, inputs.elevator);
    aircraft.setChannel(3, inputs.rudder);
    aircraft.setChannel(2, inputs.throttle);
}

void recordFlightStep(const RecordedAircraft& aircraft, FlightRecorder& recorder, int stepCounter,
                      const ControlInputs& inputs) {
    const Vec3 p = aircraft.mainPartPosition();
    recorder.recordStep(inputs.aileron, inputs.elevator, inputs.rudder, inputs.throttle, p.x, p.y, p.z);
    if (snapshotStep(stepCounter))
        recorder.recordSnapshot(aircraft.position(), aircraft.mainPartRotation(), aircraft.velocity(),
                                aircraft.angularVelocity());
}

bool playFlightStep(RecordedAircraft& aircraft, FlightRecorder& recorder, int stepCounter, bool expo) {
    aircraft.setExpoAll(expo);
    writeControls(aircraft, {recorder.aileron(), recorder.elevator(), recorder.rudder(), recorder.throttle()});
    const bool more = recorder.nextStep();
    if (snapshotStep(stepCounter)) {
        const Vec3 position = recorder.snapshotPosition();
        const Matrix rotation = recorder.snapshotRotation();
        const Vec3 velocity = recorder.snapshotVelocity();
        const Vec3 angularVelocity = recorder.snapshotAngularVelocity();
        recorder.nextSnapshot();
        if (!aircraft.crashed()) {
            aircraft.setPosition(position);
            aircraft.setRotation(rotation);
            aircraft.setVelocity(velocity);
            aircraft.setAngularVelocity(angularVelocity);
        }
    }
    return more;
}
